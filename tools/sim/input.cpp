// The replay tool's input: the command line and the script, read and checked in full before
// anything runs. Writes nothing but the results it returns.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <type_traits>

#include "common/quote.h"
#include "tools/sim/sim.h"

namespace {

// A gun row at level L takes L draws and the level lasts 40 L rows: 10000 is far beyond any game
// and keeps every count of the world well inside 32 bits.
constexpr int kMaxLevel = 10000;

enum class NumberStatus { Ok, NotANumber, OutOfRange };

// The whole text must be the number: no sign for unsigned types, no blanks, no trailing junk.
template <typename T>
NumberStatus ParseNumber(std::string_view text, T& value)
{
    if (text.empty()) {
        return NumberStatus::NotANumber;
    }
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() && error != std::errc::result_out_of_range) {
        return NumberStatus::NotANumber;
    }
    if (stop != end) {
        return NumberStatus::NotANumber;
    }
    if (error == std::errc::result_out_of_range) {
        if constexpr (std::is_floating_point_v<T>) {
            // Out of range also covers a value too close to 0 for a normal float: that one is
            // kept, rounded as the C library rounds it (to a subnormal or to 0).
            const std::string copy(text);
            T rounded;
            if constexpr (std::is_same_v<T, float>) {
                rounded = std::strtof(copy.c_str(), nullptr);
            } else {
                rounded = std::strtod(copy.c_str(), nullptr);
            }
            if (std::isfinite(rounded)) {
                value = rounded;
                return NumberStatus::Ok;
            }
        }
        return NumberStatus::OutOfRange;
    }
    return NumberStatus::Ok;
}

// Parses text into value; returns what is wrong, or empty. what names the number for the message,
// range the type it must fit.
template <typename T>
std::string ParseField(std::string_view text, T& value, std::string_view what, const char* range)
{
    const NumberStatus status = ParseNumber(text, value);
    if (status == NumberStatus::NotANumber) {
        const char* kind = std::is_floating_point_v<T> ? "a number"
                           : std::is_unsigned_v<T>    ? "an unsigned integer"
                                                      : "an integer";
        return std::string(what) + " " + Quote(text) + " is not " + kind;
    }
    if (status == NumberStatus::OutOfRange) {
        return std::string(what) + " " + Quote(text) + " does not fit " + range;
    }
    return {};
}

// "WxH", both parts integers of 1 or more.
std::string ParseWindowSize(std::string_view text, SimOptions& options)
{
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        return "window size " + Quote(text) + " is not of the form WxH";
    }
    const std::string_view width = text.substr(0, cross);
    const std::string_view height = text.substr(cross + 1);
    std::string error = ParseField(width, options.windowWidth, "window width", "an int");
    if (error.empty()) {
        error = ParseField(height, options.windowHeight, "window height", "an int");
    }
    if (!error.empty()) {
        return error;
    }
    if (options.windowWidth < 1 || options.windowHeight < 1) {
        return "window size " + Quote(text) + " is below 1x1";
    }
    return {};
}

// Applies one option that takes a value.
std::string ApplyOption(std::string_view name, std::string_view value, SimOptions& options)
{
    if (name == "--seed") {
        return ParseField(value, options.seed, "seed", "an unsigned 32-bit integer");
    }
    if (name == "--level") {
        std::string error = ParseField(value, options.level, "level", "an int");
        if (error.empty() && options.level < 1) {
            error = "level " + Quote(value) + " is below 1";
        }
        if (error.empty() && options.level > kMaxLevel) {
            error = "level " + Quote(value) + " is above " + std::to_string(kMaxLevel);
        }
        return error;
    }
    if (name == "--window") {
        return ParseWindowSize(value, options);
    }
    options.scriptPath = std::string(value);  // --script
    return {};
}

bool TakesValue(std::string_view name)
{
    return name == "--seed" || name == "--level" || name == "--window" || name == "--script";
}

// Splits a line at blanks (spaces, tabs, a carriage return from a CRLF file).
std::vector<std::string_view> SplitWords(std::string_view line)
{
    constexpr std::string_view kBlanks = " \t\r\v\f";
    std::vector<std::string_view> words;
    std::size_t at = line.find_first_not_of(kBlanks);
    while (at != std::string_view::npos) {
        const std::size_t end = line.find_first_of(kBlanks, at);
        words.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : line.find_first_not_of(kBlanks, end);
    }
    return words;
}

std::string ParseAim(const std::vector<std::string_view>& words, ScriptCommand& command)
{
    float* const values[2] = {&command.x, &command.y};
    const char* const names[2] = {"aim X", "aim Y"};
    for (int i = 0; i < 2; ++i) {
        const std::string_view text = words[1 + i];
        std::string error = ParseField(text, *values[i], names[i], "a float");
        if (!error.empty()) {
            return error;
        }
        // Written so that NaN fails too.
        if (!(*values[i] >= 0.0f && *values[i] <= 1.0f)) {
            return std::string(names[i]) + " " + Quote(text) + " is outside [0, 1]";
        }
    }
    return {};
}

std::string ParseStep(const std::vector<std::string_view>& words, ScriptCommand& command)
{
    std::string error = ParseField(words[1], command.dt, "step DT", "a double");
    if (!error.empty()) {
        return error;
    }
    if (!std::isfinite(command.dt)) {
        return "step DT " + Quote(words[1]) + " is not finite";
    }
    if (command.dt < 0.0) {
        return "step DT " + Quote(words[1]) + " is negative";
    }
    if (words.size() == 3) {
        error = ParseField(words[2], command.count, "step N", "an int");
        if (error.empty() && command.count < 1) {
            error = "step N " + Quote(words[2]) + " is below 1";
        }
    }
    return error;
}

// One line with at least one word and no comment mark.
std::string ParseCommand(const std::vector<std::string_view>& words, ScriptCommand& command)
{
    struct Shape {
        std::string_view name;
        CommandKind kind;
        std::size_t fewest;  // arguments after the command's name
        std::size_t most;
        const char* usage;
    };
    static constexpr Shape kShapes[] = {
        {"aim", CommandKind::Aim, 2, 2, "aim X Y"},
        {"fire", CommandKind::Fire, 0, 0, "fire"},
        {"step", CommandKind::Step, 1, 2, "step DT [N]"},
    };
    for (const Shape& shape : kShapes) {
        if (words[0] != shape.name) {
            continue;
        }
        const std::size_t arguments = words.size() - 1;
        if (arguments < shape.fewest) {
            return std::string("missing argument: the command is '") + shape.usage + "'";
        }
        if (arguments > shape.most) {
            return "extra argument " + Quote(words[shape.most + 1]) + ": the command is '" + shape.usage + "'";
        }
        command.kind = shape.kind;
        if (shape.kind == CommandKind::Aim) {
            return ParseAim(words, command);
        }
        if (shape.kind == CommandKind::Step) {
            return ParseStep(words, command);
        }
        return {};
    }
    return "unknown command " + Quote(words[0]) + " (commands: aim X Y, fire, step DT [N])";
}

// One line of the script, without its newline: a command is checked and kept; a blank line or a
// comment is skipped. Returns what is wrong, or empty.
std::string ParseLine(std::string_view line, std::uint64_t lineNumber, std::vector<ScriptCommand>& commands)
{
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') {
        return {};
    }
    ScriptCommand command{CommandKind::Fire, lineNumber};
    std::string error = ParseCommand(words, command);
    if (error.empty()) {
        commands.push_back(command);
    }
    return error;
}

}  // namespace

OptionsParse ParseOptions(int argc, const char* const* argv)
{
    OptionsParse result;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            result.options.help = true;
            return result;
        }
        if (argument == "--version") {
            result.options.version = true;
            return result;
        }
        if (argument == "--demo") {
            result.options.demo = true;
            continue;
        }
        if (TakesValue(argument)) {
            if (i + 1 >= argc) {
                result.error = "option " + std::string(argument) + " needs a value";
                return result;
            }
            result.error = ApplyOption(argument, argv[++i], result.options);
            if (!result.error.empty()) {
                return result;
            }
            continue;
        }
        if (argument.size() > 1 && argument[0] == '-') {
            result.error = "unknown option " + Quote(argument) + " (try --help)";
        } else {
            result.error = "unexpected argument " + Quote(argument) + " (the script goes in --script FILE or on standard input)";
        }
        return result;
    }
    return result;
}

const char* UsageText()
{
    return "usage: vektrel-sim [--seed S] [--level L] [--demo] [--window WxH] [--script FILE]\n"
           "       vektrel-sim --help | --version\n"
           "Runs the game world without a window and prints one JSON state line per step.\n"
           "  --seed S       seed of the game's random generator, 0..4294967295 (default 1)\n"
           "  --level L      level to start at, 1 to 10000 (default 1)\n"
           "  --demo         play as the title screen's demo: a lost game restarts by itself\n"
           "  --window WxH   window size the laser's aim is measured in (default 640x480)\n"
           "  --script FILE  script to run; '-' or none reads standard input\n"
           "  --help         print this text\n"
           "  --version      print the version\n"
           "Script, one command a line of at most 4096 characters (blank lines and lines\n"
           "starting with # are skipped):\n"
           "  aim X Y        set the aim, each in [0, 1] (0.5 0.5 is the centre)\n"
           "  fire           press the fire button\n"
           "  step DT [N]    advance the world N times (default 1) by DT seconds, printing a line each\n"
           "The run stops after the step in which a player's game ends (\"gameOver\":true).\n"
           "Bad input prints one line on standard error and exits with status 2; output that\n"
           "cannot be written (a closed pipe, a full disk) does so with status 1.\n";
}

ScriptParse ReadScript(const std::string& path)
{
    const bool fromStdin = path == "-";
    std::FILE* file = fromStdin ? stdin : std::fopen(path.c_str(), "rb");
    const std::string shown = fromStdin ? "standard input" : "script " + Quote(path);
    if (file == nullptr) {
        ScriptParse result;
        result.error = "cannot read " + shown + ": " + std::strerror(errno);
        return result;
    }
    ScriptParse result = ReadScriptFrom(file, shown, 1);
    if (!fromStdin) {
        std::fclose(file);
    }
    return result;
}

ScriptParse ReadScriptFrom(std::FILE* file, const std::string& shown, std::uint64_t firstLine)
{
    ScriptParse result;
    std::string error;    // what is wrong with line lineNumber
    // 64 bits: a script of 2^31 lines and more is only a few gigabytes from a pipe.
    std::uint64_t lineNumber = firstLine;  // the line being read
    std::size_t kept = 0;  // characters of that line read so far
    try {
        static char line[kMaxScriptLine];
        static char chunk[1 << 16];
        std::size_t got = 0;
        // Lines are taken as they come in, so that only the commands are kept, and a line is cut
        // off at the limit however long it would be.
        while (error.empty() && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            std::size_t at = 0;
            while (error.empty() && at < got) {
                const void* found = std::memchr(chunk + at, '\n', got - at);
                const std::size_t end = found != nullptr ? static_cast<const char*>(found) - chunk : got;
                if (kept + (end - at) > kMaxScriptLine) {
                    error = "longer than " + std::to_string(kMaxScriptLine) + " characters";
                    break;
                }
                std::memcpy(line + kept, chunk + at, end - at);
                kept += end - at;
                at = end;
                if (found != nullptr) {
                    error = ParseLine(std::string_view(line, kept), lineNumber, result.commands);
                    if (error.empty()) {
                        ++lineNumber;
                        kept = 0;
                    }
                    at += 1;
                }
            }
        }
        // A last line without its newline is a line too.
        if (error.empty() && std::ferror(file) == 0 && kept > 0) {
            error = ParseLine(std::string_view(line, kept), lineNumber, result.commands);
        }
    } catch (const std::bad_alloc&) {
        error = "too many commands to hold in memory";
    }
    const bool failed = error.empty() && std::ferror(file) != 0;
    const int readError = errno;
    if (!error.empty()) {
        result.commands = {};
        result.error = "script line " + std::to_string(lineNumber) + ": " + error;
    } else if (failed) {
        result.error = "cannot read " + shown + ": " + std::strerror(readError);
    }
    return result;
}
