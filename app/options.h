// The game's own command-line options, read before GLUT sees the command line.
// Written once by the entry point; the other modules are handed the values they need.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/colour_scheme.h"

struct GameOptions {
    bool window = false;          // --window: start in the 640 x 480 window, not full screen
    bool mute = false;            // --mute: start with the sound off
    bool noMusic = false;         // --no-music: start with the music bed off, the effects on
    int volume = 100;             // --volume N: the sound's volume in percent, 0..100
    bool reduceFlashing = false;  // --reduce-flashing: a soft fading tint for the hit flash
    int colours = 0;              // --colours NAME: the world's colours, an index into kColourSchemeNames
    int maxFps = -1;              // --max-fps N: frames per second at most in play; 0: no pacing in
                                  // play; -1 (not given): the display's refresh rate
    std::string replayPath;       // --replay FILE: watch that recording instead of the title; empty for none
    bool noKeep = false;          // --no-keep: no settings read, no score or recording kept
    std::string name;             // --name NAME: the name the score table keeps; empty: the login name
    std::string board;            // --board URL: the shared score board each kept game is sent to; empty for none

    bool operator==(const GameOptions&) const = default;
};

enum class OptionsAction {
    Run,        // start the game with the options and what is left of the command line
    ShowHelp,   // print UsageText on standard output, status 0
    ShowVersion,  // print VersionText on standard output, status 0
    ShowScores, // print the score table on standard output, no display needed
    Fail,       // print the error and the hint on standard error, status 2
};

struct OptionsParse {
    OptionsAction action = OptionsAction::Run;
    GameOptions options;
    std::string error;  // one line, without its newline, when the action is Fail
};

// The highest frame cap --max-fps takes.
constexpr int kMaxFpsLimit = 1000;
// The highest volume --volume takes.
constexpr int kMaxVolume = 100;

// What an option is given as, and what it sets.
enum class OptionKind {
    Flag,    // no value; sets its bool field
    Number,  // a whole number from 0 to the row's limit, into its int field
    Text,    // any text but the empty one, into its string field
    Choice,  // one of the row's names, its index into its int field
    Action,  // no value; the run does this instead of playing (the first on the line wins)
};

// One option: the command line, the settings file, --help and the manual page all come from these
// rows. Made with FlagOption, NumberOption, TextOption and ActionOption below, so that a row's
// field always fits its kind.
struct OptionRow {
    const char* name;      // the long option without its "--", also its name in the settings file
    OptionKind kind;
    bool GameOptions::*flag = nullptr;          // Flag: the field it sets
    int GameOptions::*number = nullptr;         // Number: the field it sets
    std::string GameOptions::*text = nullptr;   // Text: the field it sets
    int GameOptions::*choice = nullptr;         // Choice: the field it sets
    std::span<const char* const> choices = {};  // Choice: the names it takes, the first the default
    OptionsAction action = OptionsAction::Run;  // Action: what the run does
    int limit = 0;               // Number: the largest value
    const char* value = nullptr; // Number, Text and Choice: the value's name in the usage ("N", "FILE")
    // Number and Choice: the value's name in an error ("frame cap"); Text: what an empty value lacks
    // ("a recording's file name").
    const char* what = nullptr;
    bool (*accepts)(const std::string& value) = nullptr;  // Text: which values it takes; nullptr: any
    const char* label = nullptr;  // a few words for a screen of options ("Frame cap"); nullptr: not shown there
    bool inSettingsFile = true;   // the settings file may hold it (never an action)
    const char* help = "";        // --help's text for it, lines of at most 56 characters split by '\n'
};

constexpr OptionRow FlagOption(const char* name, bool GameOptions::*field, const char* label, const char* help)
{
    OptionRow row{name, OptionKind::Flag};
    row.flag = field;
    row.label = label;
    row.help = help;
    return row;
}

constexpr OptionRow NumberOption(const char* name, int GameOptions::*field, int limit, const char* value,
                                 const char* what, const char* label, const char* help)
{
    OptionRow row{name, OptionKind::Number};
    row.number = field;
    row.limit = limit;
    row.value = value;
    row.what = what;
    row.label = label;
    row.help = help;
    return row;
}

constexpr OptionRow TextOption(const char* name, std::string GameOptions::*field, const char* value,
                               const char* what, const char* label, const char* help)
{
    OptionRow row{name, OptionKind::Text};
    row.text = field;
    row.value = value;
    row.what = what;
    row.label = label;
    row.help = help;
    return row;
}

constexpr OptionRow ChoiceOption(const char* name, int GameOptions::*field, std::span<const char* const> choices,
                                 const char* value, const char* what, const char* label, const char* help)
{
    OptionRow row{name, OptionKind::Choice};
    row.choice = field;
    row.choices = choices;
    row.value = value;
    row.what = what;
    row.label = label;
    row.help = help;
    return row;
}

constexpr OptionRow ActionOption(const char* name, OptionsAction action, const char* help)
{
    OptionRow row{name, OptionKind::Action};
    row.action = action;
    row.inSettingsFile = false;
    row.help = help;
    return row;
}

// Every option of the game, in the order --help lists them.
std::span<const OptionRow> OptionRows();

// The row of the named option (without its "--"), or nullptr.
const OptionRow* FindOption(std::string_view name);

// The settings file's line for the row's value in the options ("volume = 70", "mute"); empty when
// the value is the default, which needs no line (a flag that is off, the full volume).
std::string SettingLineFor(const OptionRow& row, const GameOptions& options);

// Reads our options (every argument starting with "--", up to a lone "--") and takes them out of
// argv, so that GLUT is handed only its own X options. argv[argc] stays a null pointer. A value
// that follows one of GLUT's options that take one (-display, -geometry) is never read as ours;
// such an option with no value after it is an error here, before GLUT would end the process on it.
// The options start from start (what the settings file gave), so the command line overrides it.
OptionsParse ParseGameOptions(int& argc, char** argv, const GameOptions& start = GameOptions{});

// The settings file's lines applied through the same rows as the command line, over options; each
// bad line (an unknown option, a bad value, an action such as help) adds one problem naming the file
// and the line, and the rest apply.
void ApplySettingsFile(const std::string& path, GameOptions& options, std::vector<std::string>& problems);

// The command line over the settings file: the file is read unless the command line says --no-keep
// or asks for --help or --version. Each problem with the file is one line for standard error.
OptionsParse ParseSettingsAndCommandLine(int& argc, char** argv, std::vector<std::string>& problems);

// The usage text for --help, ending in a newline: the rows' help between a head and a foot.
const char* UsageText();

// "vektrel VERSION", ending in a newline.
const char* VersionText();

// The line after an error: where the usage is found.
constexpr const char* kUsageHint = "Try 'vektrel --help' for more information.";
