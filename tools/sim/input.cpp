// The replay tool's command line, read and checked in full before anything runs. Writes nothing
// but the results it returns.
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

// "WxH", both parts integers of 1 or more.
std::string ParseWindowSize(std::string_view text, SimOptions& options)
{
    // Splits at the first lowercase x: "640x480" gives "640" and "480", while "640x480x2" leaves
    // "480x2" as the height for ParseField to judge. With the x at the very end, the height is an
    // empty view, since substr accepts a start equal to the length.
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        return "window size " + Quote(text) + " is not of the form WxH";
    }
    const std::string_view width = text.substr(0, cross);
    const std::string_view height = text.substr(cross + 1);
    std::string error = ParseField(width, options.windowWidth, "window width", "an int");
    // The height is parsed only after a good width, so the message names the first bad part.
    if (error.empty()) {
        error = ParseField(height, options.windowHeight, "window height", "an int");
    }
    if (!error.empty()) {
        return error;
    }
    // The range is checked after both numbers are stored, so "0x480" has already changed options
    // when it is refused. That does no harm as long as callers drop the options on an error, as
    // main does.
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
        // Each range check runs only while error is empty; a level that did not parse keeps its
        // parse message and its value is not looked at.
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
    // An empty name is refused because main takes an empty verifyPath to mean that --verify was
    // not given, and would go on to replay a script instead. When the path is set, main verifies
    // that recording and does not use the seed, level, window or script options.
    if (name == "--verify") {
        options.verifyPath = std::string(value);
        return value.empty() ? "option '--verify' needs a recording's file name" : std::string();
    }
    // Reached by elimination: whatever name did not match above is stored as the script path. An
    // option added to TakesValue without its own branch here would silently overwrite that path.
    options.scriptPath = std::string(value);  // --script
    return {};
}

// Decides which arguments consume the one after them. The list must agree with the branches of
// ApplyOption, which does not check for unknown names.
bool TakesValue(std::string_view name)
{
    return name == "--seed" || name == "--level" || name == "--window" || name == "--script" || name == "--verify";
}

}  // namespace

// Walks the arguments once from left to right, starting after the program name, and writes each
// value over the defaults in SimOptions, so with a repeated option the last one wins: "--level 2
// --level 5" starts at 5. With no arguments the defaults stand: seed 1, level 1, a 640x480 window
// and the script from standard input.
OptionsParse ParseOptions(int argc, const char* const* argv)
{
    OptionsParse result;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Returns at once, so later arguments go unread: "--help --bogus" prints the usage, while
        // "--bogus --help" reports the unknown option. For the same reason help and version are
        // never both set.
        if (argument == "--help" || argument == "-h") {
            result.options.help = true;
            return result;
        }
        if (argument == "--version" || argument == "-v") {
            result.options.version = true;
            return result;
        }
        if (argument == "--demo") {
            result.options.demo = true;
            continue;
        }
        // Names are compared whole, so "--seed=5" does not match here and ends up as an
        // unrecognized option.
        if (TakesValue(argument)) {
            // Checked before the index moves on, since the next element would be argv's
            // terminating null pointer.
            if (i + 1 >= argc) {
                result.error = "option '" + std::string(argument) + "' requires an argument";
                return result;
            }
            // The increment takes the value out of the loop's sight, so it may itself begin with a
            // dash: "--script -" selects standard input, and "--script --help" names a file called
            // --help.
            result.error = ApplyOption(argument, argv[++i], result.options);
            if (!result.error.empty()) {
                return result;
            }
            continue;
        }
        // The length test comes first so that an empty argument is not indexed. It also sends a
        // lone "-" to the other branch, where the message points to --script.
        if (argument.size() > 1 && argument[0] == '-') {
            result.error = "unrecognized option " + Quote(argument);
        } else {
            result.error = "unexpected argument " + Quote(argument) + " (the script goes in --script FILE or on standard input)";
        }
        return result;
    }
    return result;
}

// Returns one string literal joined from the adjacent pieces, so the caller has nothing to free.
// Its defaults, limits and exit statuses are typed out by hand and must be changed along with
// SimOptions, kMaxLevel and the statuses that main's Verify returns.
const char* UsageText()
{
    return "usage: vektrel-sim [--seed S] [--level L] [--demo] [--window WxH] [--script FILE]\n"
           "       vektrel-sim --verify FILE\n"
           "       vektrel-sim --help | --version\n"
           "Runs the game world without a window and prints one JSON state line per step.\n"
           "  --seed S       seed of the game's random generator, 0..4294967295 (default 1)\n"
           "  --level L      level to start at, 1 to 10000 (default 1)\n"
           "  --demo         play as the title screen's demo: a lost game restarts by itself\n"
           "  --window WxH   window size the laser's aim is measured in (default 640x480)\n"
           "  --script FILE  script to run; '-' or none reads standard input\n"
           "  --verify FILE  play a game's recording and check it against its closing line:\n"
           "                 status 0 when it proves its score (it replays to that score on this\n"
           "                 version of the game; no check can tell who made its inputs), 2 when\n"
           "                 it is no game's recording, 3 when the game differs, 4 when the\n"
           "                 recording was cut short, 5 for another version of the format, 6 for\n"
           "                 a recording of another version of the game\n"
           "  --help, -h     print this text\n"
           "  --version, -v  print the version\n"
           "Script, one command a line of at most 4096 characters (blank lines and lines\n"
           "starting with # are skipped):\n"
           "  aim X Y        set the aim, each in [0, 1] (0.5 0.5 is the centre)\n"
           "  fire           press the fire button\n"
           "  step DT [N]    advance the world N times (default 1) by DT seconds, printing a line each\n"
           "  dt I DT        store the step length DT in slot I (0 to 15)\n"
           "  s I [N]        step N times (default 1) by the length stored in slot I\n"
           "  window W H     the window is now W x H pixels (what the laser's aim is measured in)\n"
           "  p X Y          aim at pixel X, Y of that window (from the top left), as the mouse does\n"
           "  m DX DY        aim at the pixel DX, DY from the last one 'p' or 'm' gave\n"
           "A game's recording is a script that starts with a header, before the first aim,\n"
           "fire or step; its values replace --seed, --level and --window:\n"
           "  vektrel-recording 1   the format and its version (the first line)\n"
           "  version V / date D    the game's version and the game's date (UTC)\n"
           "  generator S           the generator's state as the game starts\n"
           "  level L               the level the game starts at\n"
           "and may hold 'check STEP DIGEST' (the digest of the state line after STEP steps)\n"
           "and a closing 'end SCORE LEVEL ROWS DIGEST' (the last state line's digest).\n"
           "Digests are FNV-1a 64 of the state line with its newline, in 16 hex digits.\n"
           "The run stops after the step in which a player's game ends (\"gameOver\":true).\n"
           "Bad input prints one line on standard error and exits with status 2; output that\n"
           "cannot be written (a closed pipe, a full disk) does so with status 1.\n";
}
