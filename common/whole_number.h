// Whole numbers as a user or a file writes them: decimal digits only (no sign, no blank, no other
// character), within a range. The one reader of them for the options, the settings file and the
// score table. Holds no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The number the text is, when it is digits alone and lies in [low, high] (low >= 0); nothing
// otherwise. Any number of leading zeros is fine; a value too large for 64 bits is out of range.
inline std::optional<std::int64_t> ReadWholeNumber(std::string_view text, std::int64_t low, std::int64_t high)
{
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        if (value > (INT64_MAX - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}
