// The replay tool's pieces: its command line, its script, the state line and the run itself.
// Private to vektrel-sim; only the run writes the World.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct SimOptions {
    std::uint32_t seed = 1;
    std::int32_t level = 1;
    bool demo = false;
    std::int32_t windowWidth = 640;   // what the laser's ray reads as the window size
    std::int32_t windowHeight = 480;
    std::string scriptPath = "-";     // "-" reads the script from standard input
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

enum class CommandKind { Aim, Fire, Step };

struct ScriptCommand {
    CommandKind kind;
    int line;             // 1-based line of the script it came from
    float x = 0.0f;       // aim: each in [0, 1]
    float y = 0.0f;
    double dt = 0.0;      // step: seconds, finite, not negative
    std::int32_t count = 1;  // step: UpdateWorld calls, 1 or more
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;
};

// Reads the whole script from the file, or from standard input for "-". Empty on success.
std::string ReadScript(const std::string& path, std::string& text);

// Checks every line before anything runs: the first bad line gives the error and no commands.
ScriptParse ParseScript(std::string_view text);

// One JSON object for the World as it is now, with the given step count and game-over flag,
// ending in a newline. Non-finite floats are written as null.
void WriteStateLine(std::FILE* out, std::uint64_t step, bool gameOver);

// Seeds, starts the game, prints step 0 and runs the commands. Returns the process status.
int RunReplay(const SimOptions& options, const std::vector<ScriptCommand>& commands);
