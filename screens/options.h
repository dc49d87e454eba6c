// The options screen, from the title: a row for each setting the player can change here, each
// change applied at once and kept in the settings file, with the rows the command line set for this
// run marked so. The rows come from the layer that owns the settings (SetOptionRows); this screen
// shows them, moves among them and keeps what they say.
#pragma once

#include <string>

#include "screens/screen.h"

// OptionsEnter, OptionsLeave, OptionsTick, OptionsPaint, OptionsPress, OptionsPoint, OptionsKey,
// OptionsCommand.
extern const Screen OptionsScreen;

// How a row's value changes.
enum class SettingKind {
    Switch,  // two values; any change flips it
    Steps,   // an ordered range; left and right step down and up, choosing steps up and wraps
    Text,    // typed: choosing starts the typing, Enter keeps it, Esc leaves it as it was
};

// One setting as the screen shows and changes it. Each function is handed its row, so that one set
// of functions can serve many rows (through owner).
struct SettingRow {
    const char* label;    // as shown
    const char* setting;  // its name in the settings file ("volume")
    SettingKind kind;
    std::string (*shown)(const SettingRow& row);      // the value in force, as shown
    void (*change)(const SettingRow& row, int step);  // applies a step: +1 (right, choose) or -1 (left)
    // The settings file's line for the value in force ("volume = 70", "mute"); empty when the file
    // is to have no line for it (a switch that is off).
    std::string (*line)(const SettingRow& row);
    // For SettingKind::Text: the text in force, and keeps a new one.
    std::string (*text)(const SettingRow& row);
    void (*setText)(const SettingRow& row, const std::string& text);
    const void* owner = nullptr;    // what the functions need to know of the row, or nullptr
    const char* givenAs = nullptr;  // the command line's option that set it for this run ("--mute"), or nullptr
};

// The rows, in the order shown; the array must outlive the screen's use of it. settingsPath is the
// settings file that changes go to; empty when nothing is kept in this run (--no-keep), and then
// changes last only until the game ends.
void SetOptionRows(const SettingRow* rows, int count, const std::string& settingsPath);

// Shows the options from the current screen (the title); going back returns to the title.
void ShowOptions();

// The key that shows the options on the title.
constexpr unsigned char kOptionsKey = 'o';

// The most characters a typed value takes.
constexpr std::size_t kMaxTypedCharacters = 24;
