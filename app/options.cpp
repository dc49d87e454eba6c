// The game's own command-line options: GNU-style long options from one table of rows, which the
// settings file and --help read too; the rest is left to GLUT.
#include "app/options.h"

#include <limits>
#include <optional>
#include <string_view>

#include "common/quote.h"
#include "common/result.h"
#include "common/whole_number.h"
#include "keep/folders.h"
#include "keep/settings_file.h"
#include "submit/board_sender.h"

namespace {

// --board URL: a Text row whose value must be a board's address.
constexpr OptionRow BoardOption()
{
    OptionRow row = TextOption("board", &GameOptions::board, "URL", "an http:// or https:// address", nullptr,
                               "send each kept game's recording to the shared score\n"
                               "board at URL (vektrel-board), which gives its place");
    row.accepts = IsBoardUrl;
    return row;
}

constexpr OptionRow kRows[] = {
    FlagOption("window", &GameOptions::window, "Start in a window",
               "start in a 640 x 480 window (or -geometry's) instead of\nfull screen"),
    FlagOption("mute", &GameOptions::mute, "Start with the sound off",
               "start with the sound off (M turns it on and off)"),
    FlagOption("no-music", &GameOptions::noMusic, "Start with the music off",
               "start with the music off, the effects on (N toggles it)"),
    NumberOption("volume", &GameOptions::volume, kMaxVolume, "N", "volume", "Volume",
                 "the sound's volume in per cent, 0 to 100 (the default is\n100, full; - and + change it)"),
    FlagOption("reduce-flashing", &GameOptions::reduceFlashing, "Reduce flashing",
               "show a hit as a soft tint that fades, not as flashes"),
    ChoiceOption("colours", &GameOptions::colours, kColourSchemeNames, "NAME", "colours", nullptr,
                 "the world's colours: standard, or distinct (guns,\n"
                 "barriers, missiles and the beam apart for colour-blind\neyes too)"),
    NumberOption("max-fps", &GameOptions::maxFps, kMaxFpsLimit, "N", "frame cap", "Frame cap",
                 "draw at most N frames per second in play (without it: as\n"
                 "often as the display refreshes; 0: as fast as it can)"),
    TextOption("replay", &GameOptions::replayPath, "FILE", "a recording's file name", nullptr,
               "watch a recorded game, then go to the title (a click or\n"
               "Esc leaves it sooner); nothing is recorded or kept;\n"
               "FILE 'last' is the last game played, 'best' the best\nkept"),
    FlagOption("no-keep", &GameOptions::noKeep, nullptr,
               "keep nothing: no settings read, no score or recording\nkept"),
    TextOption("name", &GameOptions::name, "NAME", "a name", "Name in the table",
               "the name the score table keeps for your games (without\nit: your login name)"),
    BoardOption(),
    ActionOption("scores", OptionsAction::ShowScores,
                 "print the score table, with whether each entry's\nrecording still proves it, and exit"),
    ActionOption("help", OptionsAction::ShowHelp, "print this help and exit (-h does the same)"),
    ActionOption("version", OptionsAction::ShowVersion, "print the version and exit (-v does the same)"),
};

constexpr std::size_t kHelpColumn = 23;  // where every row's help starts in --help

// GLUT's X options that take the next argument as their value.
bool GlutOptionTakesValue(std::string_view argument)
{
    return argument == "-display" || argument == "-geometry";
}

// GLUT's X options that stand alone. GLUT ignores any other argument, so anything else handed to it
// would be a mistyped option of ours that silently does nothing.
bool GlutFlagOption(std::string_view argument)
{
    return argument == "-iconic" || argument == "-direct" || argument == "-indirect" || argument == "-gldebug" ||
           argument == "-sync";
}

// The short forms users expect: -h and -v act as --help and --version.
const OptionRow* ShortOption(std::string_view argument)
{
    if (argument == "-h") {
        return FindOption("help");
    }
    if (argument == "-v") {
        return FindOption("version");
    }
    return nullptr;
}

// An argument that is neither ours nor one of GLUT's X options.
std::string UnknownArgument(std::string_view argument)
{
    if (!argument.empty() && argument[0] == '-') {
        return "unrecognized option " + Quote(argument);
    }
    return "unexpected argument " + Quote(argument) + " (the game takes options only)";
}

// The value of an option that takes one: after its '=', or the next argument (i moves past it).
Result<std::string_view> TakeValue(int argc, char** argv, int& i, std::string_view option,
                                   std::optional<std::string_view> given)
{
    if (given) {
        return *given;
    }
    if (i + 1 >= argc) {
        return Fail("option '" + std::string(option) + "' requires an argument");
    }
    return std::string_view(argv[++i]);
}

// Sets the row's field (or the run's action) from the value given with it, if any.
Result<Done> ApplyRow(const OptionRow& row, std::string_view option, std::optional<std::string_view> value,
                      OptionsParse& result)
{
    switch (row.kind) {
    case OptionKind::Flag:
    case OptionKind::Action:
        if (value) {
            return Fail("option '" + std::string(option) + "' doesn't allow an argument");
        }
        if (row.kind == OptionKind::Flag) {
            result.options.*row.flag = true;
        } else if (result.action == OptionsAction::Run) {
            result.action = row.action;  // the first action on the line wins; a later error no longer matters
        }
        return Done{};
    case OptionKind::Number:
        if (const auto number = ReadWholeNumber(*value, 0, row.limit)) {
            result.options.*row.number = static_cast<int>(*number);
            return Done{};
        }
        return Fail("invalid " + std::string(row.what) + " " + Quote(*value) + " for '" + std::string(option) +
                    "' (a whole number from 0 to " + std::to_string(row.limit) + ")");
    case OptionKind::Choice: {
        std::string names;
        for (std::size_t i = 0; i < row.choices.size(); ++i) {
            if (*value == row.choices[i]) {
                result.options.*row.choice = static_cast<int>(i);
                return Done{};
            }
            names += (i == 0 ? "" : (i + 1 == row.choices.size() ? " or " : ", ")) + std::string(row.choices[i]);
        }
        return Fail("invalid " + std::string(row.what) + " " + Quote(*value) + " for '" + std::string(option) +
                    "' (" + names + ")");
    }
    case OptionKind::Text:
        if (value->empty()) {
            return Fail("option '" + std::string(option) + "' needs " + row.what);
        }
        if (row.accepts != nullptr && !row.accepts(std::string(*value))) {
            return Fail("option '" + std::string(option) + "' needs " + row.what + ", not " + Quote(*value));
        }
        result.options.*row.text = std::string(*value);
        return Done{};
    }
    return Done{};
}

// Applies one long option; argv[i] is the option, and i moves past a value taken from the next
// argument.
Result<Done> ApplyOption(int argc, char** argv, int& i, OptionsParse& result)
{
    std::string_view option = argv[i];
    std::optional<std::string_view> value;
    if (const std::size_t equals = option.find('='); equals != std::string_view::npos) {
        value = option.substr(equals + 1);
        option = option.substr(0, equals);
    }
    const OptionRow* row = FindOption(option.substr(2));
    if (row == nullptr) {
        return Fail("unrecognized option " + Quote(argv[i]));
    }
    if (row->kind == OptionKind::Number || row->kind == OptionKind::Text || row->kind == OptionKind::Choice) {
        const Result<std::string_view> taken = TakeValue(argc, argv, i, option, value);
        if (!taken) {
            return Fail(taken.Reason());
        }
        value = taken.Value();
    }
    return ApplyRow(*row, option, value, result);
}

// --help's lines for one row: the option and its value's name, then its help from the help column on.
std::string UsageRow(const OptionRow& row)
{
    std::string text = "  --" + std::string(row.name) + (row.value != nullptr ? " " + std::string(row.value) : "");
    text.append(text.size() < kHelpColumn ? kHelpColumn - text.size() : 1, ' ');
    for (const char* c = row.help; *c != '\0'; ++c) {
        text += *c;
        if (*c == '\n') {
            text.append(kHelpColumn, ' ');
        }
    }
    return text + "\n";
}

}  // namespace

std::span<const OptionRow> OptionRows()
{
    return kRows;
}

const OptionRow* FindOption(std::string_view name)
{
    for (const OptionRow& row : kRows) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

std::string SettingLineFor(const OptionRow& row, const GameOptions& options)
{
    static const GameOptions defaults;
    switch (row.kind) {
    case OptionKind::Flag:
        return options.*row.flag != defaults.*row.flag ? row.name : "";
    case OptionKind::Number:
        if (options.*row.number == defaults.*row.number) {
            return "";
        }
        return std::string(row.name) + " = " + std::to_string(options.*row.number);
    case OptionKind::Text:
        return options.*row.text != defaults.*row.text ? std::string(row.name) + " = " + options.*row.text : "";
    case OptionKind::Choice:
        if (options.*row.choice == defaults.*row.choice) {
            return "";
        }
        return std::string(row.name) + " = " + row.choices[static_cast<std::size_t>(options.*row.choice)];
    case OptionKind::Action:
        break;
    }
    return "";
}

OptionsParse ParseGameOptions(int& argc, char** argv, const GameOptions& start)
{
    OptionsParse result;
    result.options = start;
    int kept = 1;  // argv[0] stays
    bool ours = true;
    const char* lacksValue = nullptr;  // a GLUT option that ends the line with no value after it
    const auto fail = [&result](const std::string& error) {
        if (result.action == OptionsAction::Run) {  // after --help or the like, a later error no longer matters
            result.action = OptionsAction::Fail;
            result.error = error;
        }
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (ours && argument == "--") {
            ours = false;  // after a lone "--" only GLUT's X options may follow
            continue;
        }
        if (ours && argument.size() > 2 && argument.substr(0, 2) == "--") {
            if (const Result<Done> applied = ApplyOption(argc, argv, i, result); !applied) {
                fail(applied.Reason());
                if (result.action == OptionsAction::Fail) {
                    return result;
                }
            }
            continue;
        }
        if (const OptionRow* row = ours ? ShortOption(argument) : nullptr) {
            (void)ApplyRow(*row, argument, std::nullopt, result);  // an action takes no value: cannot fail
            continue;
        }
        if (!GlutOptionTakesValue(argument) && !GlutFlagOption(argument)) {
            fail(UnknownArgument(argument));
            if (result.action == OptionsAction::Fail) {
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
    if (lacksValue != nullptr) {
        fail("option '" + std::string(lacksValue) + "' requires an argument");
    }
    return result;
}

void ApplySettingsFile(const std::string& path, GameOptions& options, std::vector<std::string>& problems)
{
    const SettingsFile file = ReadSettingsFile(path);
    // The file's own problems (a line too long, one that is no setting) and the options' take their
    // turn by line number, so that the lines come out in the file's order.
    std::size_t next = 0;
    const auto problemsBefore = [&](int lineNumber) {
        for (; next < file.problems.size() && file.problemLines[next] < lineNumber; ++next) {
            problems.push_back(file.problems[next]);
        }
    };
    for (const SettingLine& line : file.lines) {
        problemsBefore(line.lineNumber);
        // The line as the command line would give it, through the same rows.
        std::string argument = "--" + line.name + (line.hasValue ? "=" + line.value : "");
        char* argv[] = {argument.data(), nullptr};
        int i = 0;
        OptionsParse applied;
        applied.options = options;
        const std::string at = path + ":" + std::to_string(line.lineNumber) + ": ";
        if (const Result<Done> done = ApplyOption(1, argv, i, applied); !done) {
            problems.push_back(at + done.Reason());
        } else if (!FindOption(line.name)->inSettingsFile) {
            problems.push_back(at + "'" + line.name + "' is not a setting (it is an action of the command line)");
        } else {
            options = applied.options;
        }
    }
    problemsBefore(std::numeric_limits<int>::max());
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
    static const std::string text = [] {
        std::string usage = "Usage: vektrel [OPTION]... [X OPTION]...\n"
                            "Fly down the trench, shoot the guns and missiles, and mind the barriers.\n"
                            "\n";
        for (const OptionRow& row : kRows) {
            usage += UsageRow(row);
        }
        return usage +
               "\n"
               "Long options can also stand one a line, without their dashes, in the settings\n"
               "file $XDG_CONFIG_HOME/vektrel/vektrel.conf (~/.config/vektrel/vektrel.conf),\n"
               "for example 'mute' or 'max-fps = 60'; the command line overrides them.\n"
               "\n"
               "The X options of GLUT are passed on to it: -display DISPLAY, -geometry WxH+X+Y\n"
               "(the window's size and place), -iconic, -direct, -indirect, -sync, -gldebug.\n"
               "Any other argument is an error.\n"
               "\n"
               "Controls: the mouse, the arrow keys or a gamepad's left stick or d-pad aims\n"
               "and steers; any mouse button, Enter or the gamepad's south button fires,\n"
               "starts a game and leaves the game-over screen; Space, Pause or the gamepad's\n"
               "Start pauses play; H shows the help (every control, and where the files are\n"
               "kept) and O the options; M mutes; N turns the music on and off; - and + (or =)\n"
               "lower and raise the volume; F1 or F4 toggles full screen; P minimises; Q quits,\n"
               "and Esc too but on the help and the options, where it goes back; the gamepad's\n"
               "Back quits from the title and the game-over screen, pauses play and leaves the\n"
               "other screens.\n";
    }();
    return text.c_str();
}

const char* VersionText()
{
    return "vektrel " VEKTREL_VERSION "\n";
}
