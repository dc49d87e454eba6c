// The replay tool's pieces: its command line and the run itself.
// Private to vektrel-sim; only the run writes the World.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "record/script.h"

struct SimOptions {
    std::uint32_t seed = 1;
    std::int32_t level = 1;
    bool demo = false;
    std::int32_t windowWidth = 640;   // what the laser's ray reads as the window size
    std::int32_t windowHeight = 480;
    std::string scriptPath = "-";     // "-" reads the script from standard input
    std::string verifyPath;           // --verify FILE: check the recording instead of printing lines
    bool help = false;                // --help: print the usage and do nothing else
    bool version = false;             // --version: print the version and do nothing else
};

// An error is one line of text without the trailing newline; empty means none.
struct OptionsParse {
    SimOptions options;
    std::string error;
};

// Reads the arguments in order; the first bad one, or --help, ends the reading.
OptionsParse ParseOptions(int argc, const char* const* argv);

// The usage text printed by --help, ending in a newline.
const char* UsageText();

// Seeds, starts the game (as the script's header says, where it says it), prints step 0 and runs the
// commands. Returns the process status: 0, or 1
// when the state lines could not be written (the run stops at the first failed write).
int RunReplay(const SimOptions& options, const ScriptParse& script);

// The one line on standard error for state lines that cannot be written, with the reason (empty
// for none). Returns the process status for it, 1.
int ReportOutputFailure(const std::string& reason);
