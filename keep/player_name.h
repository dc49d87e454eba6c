// The player's name as the score table keeps it: the login name, made safe to store and to show.
#pragma once

#include <string>
#include <string_view>

// At most this many characters (code points) of a name are kept.
constexpr std::size_t kMaxNameCharacters = 24;

// The name made safe: invalid UTF-8 bytes become U+FFFD, control characters become '?', blanks
// (space, tab, newline) become '_', so that no field separator ever stands in a name; cut to
// kMaxNameCharacters; "player" when nothing is left.
std::string SafePlayerName(std::string_view bytes);

// The name the player chose (the settings' "name"), made safe; else the login name (LOGNAME, else
// the password entry of the user), made safe. From any thread.
std::string PlayerName();

// The name the player chose for the table; empty to go back to the login name. From any thread.
void ChoosePlayerName(const std::string& name);

// The name chosen, as it was given; empty while none is.
std::string ChosenPlayerName();

// A kept name as the stroke font can draw it: printable ASCII as it is, anything else as '?'.
std::string AsciiName(std::string_view name);
