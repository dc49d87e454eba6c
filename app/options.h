// The game's own command-line options, read before GLUT sees the command line.
// Written once by the entry point; the other modules are handed the values they need.
#pragma once

#include <string>
#include <vector>

struct GameOptions {
    bool window = false;          // --window: start in the 640 x 480 window, not full screen
    bool mute = false;            // --mute: start with the sound off
    bool noMusic = false;         // --no-music: start with the music bed off, the effects on
    int volume = 100;             // --volume N: the sound's volume in percent, 0..100
    bool reduceFlashing = false;  // --reduce-flashing: a soft fading tint for the hit flash
    int maxFps = -1;              // --max-fps N: frames per second at most in play; 0: no pacing in
                                  // play; -1 (not given): the display's refresh rate
    std::string replayPath;       // --replay FILE: watch that recording instead of the title; empty for none
    bool noKeep = false;          // --no-keep: no settings read, no score or recording kept
    std::string name;             // --name NAME: the name the score table keeps; empty: the login name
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

// The usage text for --help, ending in a newline.
const char* UsageText();

// "vektrel VERSION", ending in a newline.
const char* VersionText();

// The line after an error: where the usage is found.
constexpr const char* kUsageHint = "Try 'vektrel --help' for more information.";
