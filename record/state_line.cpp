// The state line: the World as one JSON object on one line, and its digest. Reads the World; writes
// only the stream or the buffer it is handed.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "record/state_line.h"
#include "world/world.h"

namespace {

// A fixed line buffer filled field by field; nothing is allocated per line. The largest line
// (every float at its longest, a message of escapes) is well under its size.
class LineBuffer {
public:
    void Text(const char* text) { Format("%s", text); }

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list arguments;
        va_start(arguments, format);
        const int wrote = std::vsnprintf(text_ + used_, sizeof text_ - used_, format, arguments);
        va_end(arguments);
        if (wrote > 0) {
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

    void WriteTo(std::FILE* out) const { std::fwrite(text_, 1, used_, out); }

    std::uint64_t Digest() const { return Fnv1a64(text_, used_); }

private:
    char text_[16384];
    std::size_t used_ = 0;
};

void WriteMissiles(LineBuffer& line, const World& world)
{
    line.Text("[");
    for (int i = 0; i < kMissileCount; ++i) {
        const Missile& missile = world.missiles[i];
        line.Format("%s{\"active\":%d,\"position\":", i == 0 ? "" : ",", static_cast<int>(missile.active));
        line.Vector(missile.position);
        line.Text(",\"velocity\":");
        line.Vector(missile.velocity);
        line.Text("}");
    }
    line.Text("]");
}

void WriteExplosions(LineBuffer& line, const World& world)
{
    line.Text("[");
    for (int i = 0; i < kExplosionCount; ++i) {
        const Explosion& explosion = world.explosions[i];
        line.Format("%s{\"life\":", i == 0 ? "" : ",");
        line.Float(explosion.life);
        line.Text(",\"center\":");
        line.Vector(explosion.center);
        line.Text("}");
    }
    line.Text("]");
}

void FillStateLine(LineBuffer& line, const World& world, std::uint64_t step, bool gameOver)
{
    line.Format("{\"step\":%llu", static_cast<unsigned long long>(step));
    line.Format(",\"score\":%d,\"level\":%d,\"shields\":%d", static_cast<int>(world.score),
                static_cast<int>(world.level), static_cast<int>(world.shields));
    line.Key("speed");
    line.Float(world.speed);
    line.Format(",\"rowsPassed\":%d", static_cast<int>(world.rowsPassed));

    const struct {
        const char* key;
        float value;
    } floats[] = {
        {"shipX", world.shipX},         {"shipY", world.shipY}, {"shipZ", world.shipZ},
        {"aimX", world.aimX},           {"aimY", world.aimY},   {"beamTimer", world.beamTimer},
        {"cooldown", world.cooldown},
    };
    for (const auto& field : floats) {
        line.Key(field.key);
        line.Float(field.value);
    }
    line.Format(",\"firePending\":%d", static_cast<int>(world.firePending));
    line.Key("hitFlash");
    line.Float(world.hitFlash);
    line.Key("messageFade");
    line.Float(world.messageFade);
    line.Key("message");
    line.String(world.message);
    line.Key("shotPoint");
    line.Vector(world.shotPoint);

    line.Key("barrierRows");
    for (int i = 0; i < kRowCount; ++i) {
        line.Format("%c%u", i == 0 ? '[' : ',', static_cast<unsigned>(world.barrierRows[i]));
    }
    line.Text("]");
    line.Key("gunRows");
    for (int i = 0; i < kRowCount; ++i) {
        line.Format("%c%d", i == 0 ? '[' : ',', static_cast<int>(world.gunRows[i]));
    }
    line.Text("]");
    line.Key("missiles");
    WriteMissiles(line, world);
    line.Key("explosions");
    WriteExplosions(line, world);
    line.Format(",\"gameOver\":%s}\n", gameOver ? "true" : "false");
}

}  // namespace

void WriteStateLine(std::FILE* out, const World& world, std::uint64_t step, bool gameOver)
{
    LineBuffer line;
    FillStateLine(line, world, step, gameOver);
    line.WriteTo(out);
}

std::uint64_t StateLineDigest(const World& world, std::uint64_t step, bool gameOver)
{
    LineBuffer line;
    FillStateLine(line, world, step, gameOver);
    return line.Digest();
}

std::uint64_t Fnv1a64(const char* bytes, std::size_t size)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 0x100000001b3u;
    }
    return hash;
}
