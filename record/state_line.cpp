// The state line: the World as one JSON object on one line, and its digest. Reads the World; writes
// only the stream or the buffer it is handed.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "record/state_line.h"
#include "world/world.h"

namespace {

// A fixed line buffer filled field by field; nothing is allocated per line. The largest line
// (every float at its longest, a message of escapes) is well under its size.
class LineBuffer {
public:
    // Passing the text through "%s" keeps a percent sign in it from being read as a conversion.
    void Text(const char* text) { Format("%s", text); }

    // The attribute counts the implicit this as argument 1, so the format is argument 2 and the
    // values start at 3.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list arguments;
        va_start(arguments, format);
        const int wrote = std::vsnprintf(text_ + used_, sizeof text_ - used_, format, arguments);
        va_end(arguments);
        if (wrote > 0) {
            // vsnprintf returns the length the full text would have had, which can exceed the room
            // left. The cap at 16383 keeps used_ inside the array and the remaining size at 1 or
            // more, so later calls still have room for the terminator. A negative return leaves
            // used_ as it was.
            used_ = std::min(used_ + static_cast<std::size_t>(wrote), sizeof text_ - 1);
        }
    }

    // %.9g reads back to the same single-precision value. JSON has no infinity or NaN, so a
    // non-finite value is written as null.
    void Float(float value)
    {
        if (std::isfinite(value)) {
            Format("%.9g", static_cast<double>(value));
        } else {
            Text("null");
        }
    }

    void Vector(const float* v)
    {
        Text("[");
        Float(v[0]);
        Text(",");
        Float(v[1]);
        Text(",");
        Float(v[2]);
        Text("]");
    }

    // Writes a quoted JSON string, or null for a null pointer, which keeps that case distinct from
    // an empty string.
    void String(const char* text)
    {
        if (text == nullptr) {
            Text("null");
            return;
        }
        Text("\"");
        for (const char* c = text; *c != '\0'; ++c) {
            const unsigned char u = static_cast<unsigned char>(*c);
            if (u == '"' || u == '\\') {
                Format("\\%c", *c);
            } else if (u < 0x20) {
                Format("\\u%04x", u);
            } else {
                Format("%c", *c);
            }
        }
        Text("\"");
    }

    void Key(const char* key) { Format(",\"%s\":", key); }
    void Int(std::int64_t value) { Format("%lld", static_cast<long long>(value)); }
    void Unsigned(std::uint64_t value) { Format("%llu", static_cast<unsigned long long>(value)); }
    void Flag(bool) {}  // written with the closing text

    void WriteTo(std::FILE* out) const { std::fwrite(text_, 1, used_, out); }

    // Covers the same used_ bytes that WriteTo sends out, without the terminator.
    std::uint64_t Digest() const { return Fnv1a64(text_, used_); }

private:
    char text_[16384];
    std::size_t used_ = 0;
};

// A pool as a list of objects, every slot in order, its fields written by fields(item).
template <typename Out, typename Pool, typename Fields>
void VisitPool(Out& out, const Pool& pool, Fields fields)
{
    out.Text("[");
    for (std::size_t i = 0; i < pool.size(); ++i) {
        out.Text(i == 0 ? "{" : ",{");
        fields(pool[i]);
        out.Text("}");
    }
    out.Text("]");
}

// A row table as a list of its whole numbers, the ship's row first.
template <typename Out, typename Rows>
void VisitRows(Out& out, const Rows& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out.Text(i == 0 ? "[" : ",");
        out.Unsigned(rows[i]);
    }
    out.Text("]");
}

// The missiles' and the explosions' pools, slot by slot, in the line's order.
template <typename Out>
void VisitObjects(Out& out, const World& world)
{
    out.Key("missiles");
    VisitPool(out, world.missiles, [&out](const Missile& missile) {
        out.Text("\"active\":");
        out.Int(missile.active);
        out.Key("position");
        out.Vector(missile.position);
        out.Key("velocity");
        out.Vector(missile.velocity);
    });
    out.Key("explosions");
    VisitPool(out, world.explosions, [&out](const Explosion& explosion) {
        out.Text("\"life\":");
        out.Float(explosion.life);
        out.Key("center");
        out.Vector(explosion.center);
    });
}

// The state's fields in the line's order, handed to a writer: the line's text (LineBuffer) or the
// running digest's bytes (StateFold). The one list of what "the state" is.
template <typename Out>
void VisitState(Out& out, const World& world, std::uint64_t step, bool gameOver)
{
    out.Text("{\"step\":");
    out.Unsigned(step);
    out.Key("score");
    out.Int(world.score);
    out.Key("level");
    out.Int(world.level);
    out.Key("shields");
    out.Int(world.shields);
    out.Key("speed");
    out.Float(world.speed);
    out.Key("rowsPassed");
    out.Int(world.rowsPassed);

    const struct {
        const char* key;
        float value;
    } floats[] = {
        {"shipX", world.shipX},         {"shipY", world.shipY}, {"shipZ", world.shipZ},
        {"aimX", world.aimX},           {"aimY", world.aimY},   {"beamTimer", world.beamTimer},
        {"cooldown", world.cooldown},
    };
    for (const auto& field : floats) {
        out.Key(field.key);
        out.Float(field.value);
    }
    out.Key("firePending");
    out.Int(world.firePending);
    out.Key("hitFlash");
    out.Float(world.hitFlash);
    out.Key("messageFade");
    out.Float(world.messageFade);
    out.Key("message");
    out.String(world.message);
    out.Key("shotPoint");
    out.Vector(world.shotPoint);

    out.Key("barrierRows");
    VisitRows(out, world.barrierRows);
    out.Key("gunRows");
    VisitRows(out, world.gunRows);
    VisitObjects(out, world);
    out.Key("gameOver");
    out.Text(gameOver ? "true}\n" : "false}\n");
    out.Flag(gameOver);
}

// The running digest's writer: FNV-1a over each value's bytes as the World holds them (a float's bit
// pattern, an integer's 8 bytes, a message's characters and its end), none of the line's punctuation.
// Cheap enough for every step of a game; it tells apart what the line's %.9g already does, and more.
class StateFold {
public:
    explicit StateFold(std::uint64_t hash) : hash_(hash) {}
    void Text(const char*) {}
    void Key(const char*) {}
    void Int(std::int64_t value) { Bytes(&value, sizeof value); }
    void Unsigned(std::uint64_t value) { Bytes(&value, sizeof value); }
    void Float(float value) { Bytes(&value, sizeof value); }
    void Vector(const float* v) { Bytes(v, 3 * sizeof(float)); }
    void Flag(bool value) { Int(value ? 1 : 0); }
    void String(const char* text)
    {
        if (text == nullptr) {
            Int(-1);
            return;
        }
        Bytes(text, std::strlen(text) + 1);
    }
    std::uint64_t Hash() const { return hash_; }

private:
    void Bytes(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= bytes[i];
            hash_ *= kFnvPrime;
        }
    }
    std::uint64_t hash_;
};

}  // namespace

void WriteStateLine(std::FILE* out, const World& world, std::uint64_t step, bool gameOver)
{
    LineBuffer line;
    VisitState(line, world, step, gameOver);
    line.WriteTo(out);
}

std::uint64_t StateLineDigest(const World& world, std::uint64_t step, bool gameOver)
{
    LineBuffer line;
    VisitState(line, world, step, gameOver);
    return line.Digest();
}

void WriteDigest(std::uint64_t digest, char* text)
{
    char digits[kDigestDigits];
    const char* end = std::to_chars(digits, digits + kDigestDigits, digest, 16).ptr;
    const auto size = static_cast<std::size_t>(end - digits);
    std::memset(text, '0', kDigestDigits - size);
    std::memcpy(text + kDigestDigits - size, digits, size);
}

std::string DigestText(std::uint64_t digest)
{
    char text[kDigestDigits];
    WriteDigest(digest, text);
    return std::string(text, kDigestDigits);
}

std::uint64_t FoldState(const World& world, std::uint64_t hash, std::uint64_t step, bool gameOver)
{
    StateFold fold(hash);
    VisitState(fold, world, step, gameOver);
    return fold.Hash();
}

std::uint64_t Fnv1a64(const char* bytes, std::size_t size)
{
    std::uint64_t hash = kFnvOffsetBasis;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= kFnvPrime;
    }
    return hash;
}
