// How the command-line parsers of the game and of the replay tool show a piece of text a user gave
// them in a message. Holds no state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// In single quotes: printable ASCII as it is, anything else as '?', and text longer than 40
// characters cut short with "...", so that a message stays one readable line whatever was typed.
inline std::string Quote(std::string_view text)
{
    constexpr std::size_t kMaxShown = 40;
    std::string quoted = "'";
    for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        quoted += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (text.size() > kMaxShown) {
        quoted += "...";
    }
    return quoted + "'";
}
