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
    std::uint64_t line;   // 1-based line of the script it came from
    float x = 0.0f;       // aim: each in [0, 1]
    float y = 0.0f;
    double dt = 0.0;      // step: seconds, finite, not negative
    std::int32_t count = 1;  // step: UpdateWorld calls, 1 or more
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;
};

// The longest script line, in characters before its newline (a carriage return counts); comment
// and blank lines are held to it too.
constexpr std::size_t kMaxScriptLine = 4096;

// Reads and checks the whole script from the file, or from standard input for "-", before anything
// runs: the first bad line (or a failed read) gives the error and no commands.
ScriptParse ReadScript(const std::string& path);

// The same from a file already open, named shown in a failed read's message, its first line numbered
// firstLine: 1 for a whole script; a test starts further on to see the count go past 2^31 and 2^32
// without feeding billions of lines. The file is left open.
ScriptParse ReadScriptFrom(std::FILE* file, const std::string& shown, std::uint64_t firstLine);

// One JSON object for the World as it is now, with the given step count and game-over flag,
// ending in a newline. Non-finite floats are written as null.
void WriteStateLine(std::FILE* out, std::uint64_t step, bool gameOver);

// Seeds, starts the game, prints step 0 and runs the commands. Returns the process status: 0, or 1
// when the state lines could not be written (the run stops at the first failed write).
int RunReplay(const SimOptions& options, const std::vector<ScriptCommand>& commands);

// The one line on standard error for state lines that cannot be written, with the reason (empty
// for none). Returns the process status for it, 1.
int ReportOutputFailure(const std::string& reason);
