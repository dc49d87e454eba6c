// How the command-line parsers of the game and of the replay tool show a piece of text a user gave
// them in a message. Holds no state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// In single quotes: printable ASCII as it is, anything else as '?', and text longer than most
// characters cut short with "...", so that a message stays one line and sends the terminal nothing
// but text.
inline std::string QuoteUpTo(std::string_view text, std::size_t most)
{
    std::string quoted = "'";
    for (std::size_t i = 0; i < text.size() && i < most; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        quoted += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (text.size() > most) {
        quoted += "...";
    }
    return quoted + "'";
}

// A whole message line that holds text from outside (a path from the environment, a settings file's
// line): printable ASCII as it is, anything else as '?', cut after 2000 characters, so that it sends
// the terminal nothing but text.
inline std::string PrintableLine(std::string_view text)
{
    constexpr std::size_t kMost = 2000;
    std::string line;
    for (std::size_t i = 0; i < text.size() && i < kMost; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        line += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (text.size() > kMost) {
        line += "...";
    }
    return line;
}

// A word a user typed: cut at 40 characters, so that a message stays a readable line.
inline std::string Quote(std::string_view text)
{
    return QuoteUpTo(text, 40);
}

// A file's path: cut only at 200 characters, since a path cut short cannot be found.
inline std::string QuotePath(std::string_view path)
{
    return QuoteUpTo(path, 200);
}
