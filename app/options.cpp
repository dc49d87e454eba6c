// The game's own command-line options: GNU-style long options, the rest left to GLUT.
#include "app/options.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "common/quote.h"
#include "keep/folders.h"
#include "keep/settings_file.h"

namespace {

// GLUT's X options that take the next argument as their value.
bool GlutOptionTakesValue(std::string_view argument)
{
    return argument == "-display" || argument == "-geometry";
}

// A whole number from 0 to limit, digits only.
bool ParseWholeNumber(std::string_view text, int limit, int& value)
{
    if (text.empty() || text.size() > 4) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && text[0] != '-' && text[0] != '+' && value >= 0 &&
           value <= limit;
}

// The value of an option that takes one: after its '=', or the next argument (i moves past it).
// False with the error set when there is none.
bool TakeValue(int argc, char** argv, int& i, std::string_view name, bool hasValue, std::string_view& value,
               OptionsParse& result)
{
    if (hasValue) {
        return true;
    }
    if (i + 1 >= argc) {
        result.error = "option '" + std::string(name) + "' requires an argument";
        return false;
    }
    value = argv[++i];
    return true;
}

// Applies one long option; argv[i] is the option, and i moves past a value taken from the next
// argument. Returns false with the error set when the option is unknown or its value is bad.
bool ApplyOption(int argc, char** argv, int& i, OptionsParse& result)
{
    std::string_view argument = argv[i];
    std::string_view value;
    bool hasValue = false;
    if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
        argument = argument.substr(0, equals);
        hasValue = true;
    }

    struct Flag {
        std::string_view name;
        bool GameOptions::*field;
    };
    static constexpr Flag kFlags[] = {
        {"--window", &GameOptions::window},
        {"--mute", &GameOptions::mute},
        {"--no-music", &GameOptions::noMusic},
        {"--reduce-flashing", &GameOptions::reduceFlashing},
        {"--no-keep", &GameOptions::noKeep},
    };
    for (const Flag& flag : kFlags) {
        if (argument == flag.name) {
            if (hasValue) {
                result.error = "option '" + std::string(argument) + "' doesn't allow an argument";
                return false;
            }
            result.options.*flag.field = true;
            return true;
        }
    }
    struct Action {
        std::string_view name;
        OptionsAction action;
    };
    static constexpr Action kActions[] = {
        {"--help", OptionsAction::ShowHelp},
        {"--version", OptionsAction::ShowVersion},
        {"--scores", OptionsAction::ShowScores},
    };
    for (const Action& action : kActions) {
        if (argument != action.name) {
            continue;
        }
        if (hasValue) {
            result.error = "option '" + std::string(argument) + "' doesn't allow an argument";
            return false;
        }
        // The first action on the line wins; a later error no longer matters.
        if (result.action == OptionsAction::Run) {
            result.action = action.action;
        }
        return true;
    }
    struct Number {
        std::string_view name;
        int GameOptions::*field;
        int limit;
        const char* what;  // the value's name in an error
    };
    static constexpr Number kNumbers[] = {
        {"--max-fps", &GameOptions::maxFps, kMaxFpsLimit, "frame cap"},
        {"--volume", &GameOptions::volume, kMaxVolume, "volume"},
    };
    for (const Number& number : kNumbers) {
        if (argument != number.name) {
            continue;
        }
        if (!TakeValue(argc, argv, i, argument, hasValue, value, result)) {
            return false;
        }
        if (!ParseWholeNumber(value, number.limit, result.options.*number.field)) {
            result.error = "invalid " + std::string(number.what) + " " + Quote(value) + " for '" +
                           std::string(argument) + "' (a whole number from 0 to " + std::to_string(number.limit) + ")";
            return false;
        }
        return true;
    }
    if (argument == "--name") {
        if (!TakeValue(argc, argv, i, argument, hasValue, value, result)) {
            return false;
        }
        result.options.name = std::string(value);  // made safe where it is kept
        return true;
    }
    if (argument == "--replay") {
        if (!TakeValue(argc, argv, i, argument, hasValue, value, result)) {
            return false;
        }
        if (value.empty()) {
            result.error = "option '--replay' needs a recording's file name";
            return false;
        }
        result.options.replayPath = std::string(value);
        return true;
    }
    result.error = "unrecognized option " + Quote(argv[i]);
    return false;
}

}  // namespace

OptionsParse ParseGameOptions(int& argc, char** argv, const GameOptions& start)
{
    OptionsParse result;
    result.options = start;
    int kept = 1;  // argv[0] stays
    bool ours = true;
    const char* lacksValue = nullptr;  // a GLUT option that ends the line with no value after it
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (ours && argument == "--") {
            ours = false;  // everything after a lone "--" goes to GLUT untouched
            continue;
        }
        if (ours && argument.size() > 2 && argument.substr(0, 2) == "--") {
            if (!ApplyOption(argc, argv, i, result) && result.action == OptionsAction::Run) {
                result.action = OptionsAction::Fail;
                return result;
            }
            continue;
        }
        argv[kept++] = argv[i];
        if (GlutOptionTakesValue(argument)) {
            // The next argument is the value, whatever it looks like, as GLUT takes it:
            // "-geometry -display" sets the geometry to "-display".
            if (i + 1 < argc) {
                argv[kept++] = argv[++i];
            } else {
                lacksValue = argv[i];
            }
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    // GLUT would end the process with a message of its own for this; ours says what to do.
    if (lacksValue != nullptr && result.action == OptionsAction::Run) {
        result.action = OptionsAction::Fail;
        result.error = "option '" + std::string(lacksValue) + "' requires an argument";
    }
    return result;
}

void ApplySettingsFile(const std::string& path, GameOptions& options, std::vector<std::string>& problems)
{
    const SettingsFile file = ReadSettingsFile(path);
    problems.insert(problems.end(), file.problems.begin(), file.problems.end());
    for (const SettingLine& line : file.lines) {
        // The line as the command line would give it, through the same rows.
        std::string argument = "--" + line.name + (line.hasValue ? "=" + line.value : "");
        char* argv[] = {argument.data(), nullptr};
        int i = 0;
        OptionsParse applied;
        applied.options = options;
        const std::string at = path + ":" + std::to_string(line.lineNumber) + ": ";
        if (!ApplyOption(1, argv, i, applied)) {
            problems.push_back(at + applied.error);
        } else if (applied.action != OptionsAction::Run) {
            problems.push_back(at + "'" + line.name + "' is not a setting (it is an action of the command line)");
        } else {
            options = applied.options;
        }
    }
}

OptionsParse ParseSettingsAndCommandLine(int& argc, char** argv, std::vector<std::string>& problems)
{
    // A first look at a copy of the command line: whether the settings file is to be read at all.
    std::vector<char*> copy(argv, argv + argc + 1);
    int copyCount = argc;
    const OptionsParse look = ParseGameOptions(copyCount, copy.data());
    GameOptions start;
    const bool readSettings = (look.action == OptionsAction::Run || look.action == OptionsAction::ShowScores) &&
                              !look.options.noKeep;
    if (readSettings) {
        if (const std::string path = SettingsFilePath(); !path.empty()) {
            ApplySettingsFile(path, start, problems);
        }
    }
    return ParseGameOptions(argc, argv, start);
}

const char* UsageText()
{
    return "Usage: vektrel [OPTION]... [X OPTION]...\n"
           "Fly down the trench, shoot the guns and missiles, and mind the barriers.\n"
           "\n"
           "  --window             start in a 640 x 480 window (or -geometry's) instead of\n"
           "                       full screen\n"
           "  --mute               start with the sound off (M turns it on and off)\n"
           "  --no-music           start with the music off, the effects on (N toggles it)\n"
           "  --volume N           the sound's volume in per cent, 0 to 100 (the default is\n"
           "                       100, full; - and + change it)\n"
           "  --reduce-flashing    show a hit as a soft tint that fades, not as flashes\n"
           "  --max-fps N          draw at most N frames per second in play (without it: as\n"
           "                       often as the display refreshes; 0: as fast as it can)\n"
           "  --replay FILE        watch a recorded game, then go to the title (a click or\n"
           "                       Esc leaves it sooner); nothing is recorded or kept;\n"
           "                       FILE 'last' is the last game played, 'best' the best kept\n"
           "  --no-keep            keep nothing: no settings read, no score or recording kept\n"
           "  --name NAME          the name the score table keeps for your games (without\n"
           "                       it: your login name)\n"
           "  --scores             print the score table, with whether each entry's recording\n"
           "                       still proves it, and exit\n"
           "  --help               print this help and exit\n"
           "  --version            print the version and exit\n"
           "\n"
           "Long options can also stand one a line, without their dashes, in the settings\n"
           "file $XDG_CONFIG_HOME/vektrel/vektrel.conf (~/.config/vektrel/vektrel.conf),\n"
           "for example 'mute' or 'max-fps = 60'; the command line overrides them.\n"
           "\n"
           "The X options of GLUT are passed on to it, for example -display DISPLAY,\n"
           "-geometry WxH+X+Y (the window's size and place), -iconic, -direct, -indirect,\n"
           "-sync, -gldebug.\n"
           "\n"
           "Controls: the mouse, the arrow keys or a gamepad's left stick or d-pad aims and\n"
           "steers; any mouse button, Enter or the gamepad's south button fires, starts a\n"
           "game and leaves the game-over screen; Space, Pause or the gamepad's Start pauses\n"
           "play; H shows the help (every control, and where the files are kept) and O the\n"
           "options; M mutes; N turns the music on and off; - and + (or =) lower and raise\n"
           "the volume; F1 or F4 toggles full screen; P minimises; Q quits, and Esc too but\n"
           "on the help and the options, where it goes back; the gamepad's Back quits from\n"
           "the title and the game-over screen, pauses play and leaves the other screens.\n";
}

const char* VersionText()
{
    return "vektrel " VEKTREL_VERSION "\n";
}
