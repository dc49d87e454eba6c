// The player's name: the one chosen in the settings, else the login name. Owns the chosen name,
// which only ChoosePlayerName writes.
#include "keep/player_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD, the replacement character
constexpr const char* kNobody = "player";

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) {
            return 0;
        }
        value = (value << 6) | (byte(i + k) & 0x3Fu);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF) {
        return 0;
    }
    // C1 controls (U+0080..U+009F) are shown as '?' like the C0 ones.
    if (value >= 0x80 && value <= 0x9F) {
        return 0;
    }
    return length;
}

}  // namespace

std::string SafePlayerName(std::string_view bytes)
{
    std::string safe;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < bytes.size() && characters < kMaxNameCharacters; ++characters) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            safe += '_';
            i += 1;
        } else if (c < 0x20 || c == 0x7F) {
            safe += '?';
            i += 1;
        } else if (const std::size_t length = Utf8SequenceLength(bytes, i); length == 0) {
            // A C1 control is a whole (valid) sequence: skip it whole; a stray byte alone.
            const bool c1 = c == 0xC2 && i + 1 < bytes.size() &&
                            static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(bytes[i + 1]) <= 0x9F;
            safe += c1 ? "?" : kReplacement;
            i += c1 ? 2 : 1;
        } else {
            safe.append(bytes.substr(i, length));
            i += length;
        }
    }
    return safe.empty() ? kNobody : safe;
}

namespace {

std::mutex chosenMutex;  // guards chosenName: the table may be kept on a thread of its own
std::string chosenName;  // as the player gave it; empty: the login name

}  // namespace

void ChoosePlayerName(const std::string& name)
{
    const std::lock_guard<std::mutex> hold(chosenMutex);
    chosenName = name;
}

std::string ChosenPlayerName()
{
    const std::lock_guard<std::mutex> hold(chosenMutex);
    return chosenName;
}

std::string PlayerName()
{
    if (const std::string chosen = ChosenPlayerName(); !chosen.empty()) {
        return SafePlayerName(chosen);
    }
    if (const char* login = std::getenv("LOGNAME"); login != nullptr && login[0] != '\0') {
        return SafePlayerName(login);
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr) {
        return SafePlayerName(entry->pw_name);
    }
    return kNobody;
}

std::string AsciiName(std::string_view name)
{
    std::string ascii;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x20 && c < 0x7F) {
            ascii += static_cast<char>(c);
        } else if (c >= 0xC0 || c < 0x80) {
            ascii += '?';  // one '?' per character: continuation bytes add none
        }
    }
    return ascii;
}
