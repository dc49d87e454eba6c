// The settings file as the game reads it at start: the same option rows as the command line, one bad
// line named and skipped while the rest applies, and the command line over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "keep/folders.h"

namespace {

// Runs the settings parser against a real file in a throwaway config directory and checks both the
// options it yields and the messages it collects. Setup points XDG_CONFIG_HOME at a fresh
// temporary directory, a test writes the file's text there, and the parse helper hands made-up
// arguments to the parser, which finds the file through that variable. So a test must write its
// file before it parses. The two larger tests are tables of rows that reuse one path, and each row
// must replace what the row before it left.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, not a pointer to a literal, because mkdtemp overwrites the six X's in
        // place.
        char pattern[] = "/tmp/vektrel-settings.XXXXXX";
        root = mkdtemp(pattern);
        saved = std::getenv("XDG_CONFIG_HOME");
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        // Only the directory is made here; until a test writes the file there is none, which is
        // itself one of the cases.
        std::filesystem::create_directory(root + "/vektrel");
        path = root + "/vektrel/vektrel.conf";
    }

    void TearDown() override
    {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        std::filesystem::remove_all(root);
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next parse. Opening truncates, so a second write replaces the first, and binary mode keeps
    // each byte as given.
    void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    // The command line's options over the settings file, as the game's entry point parses them.
    OptionsParse Parse(std::vector<std::string> arguments, std::vector<std::string>& problems) const
    {
        // The program's name goes in as argv[0] before any pointer is taken, since inserting moves
        // the strings.
        arguments.insert(arguments.begin(), "vektrel");
        std::vector<char*> argv;
        // By reference, so the pointers lead into the vector's own strings, which live until the
        // parse returns, and not into a loop copy.
        for (std::string& a : arguments) {
            argv.push_back(a.data());
        }
        // argv ends in a null pointer that argc leaves out: two arguments give argc 3 and four
        // entries.
        argv.push_back(nullptr);
        int argc = static_cast<int>(arguments.size());
        return ParseSettingsAndCommandLine(argc, argv.data(), problems);
    }

    std::string root, saved, path;
};

struct SettingsCase {
    const char* what;
    std::string text;
    GameOptions expected;
    std::vector<std::string> problems;  // each after "FILE:"
};

// Starts from the default options, so a field not named here keeps its default.
GameOptions With(bool window, bool mute, bool reduceFlashing, int maxFps)
{
    GameOptions o;
    o.window = window;
    o.mute = mute;
    o.reduceFlashing = reduceFlashing;
    o.maxFps = maxFps;
    return o;
}

TEST_F(SettingsTest, EachLineIsALongOptionAndABadLineIsNamedAndSkipped)
{
    const SettingsCase cases[] = {
        {"every kind of row", "# mine\nmute\n\nreduce-flashing\n  max-fps = 60\nwindow\n", With(true, true, true, 60), {}},
        {"no file", "", With(false, false, false, GameOptions{}.maxFps), {}},
        {"an unknown option, then good lines", "volume-boost\nmute\n", With(false, true, false, GameOptions{}.maxFps),
         {"1: unrecognized option '--volume-boost'"}},
        {"a value missing", "max-fps\nwindow\n", With(true, false, false, GameOptions{}.maxFps),
         {"1: option '--max-fps' requires an argument"}},
        {"a bad value", "max-fps = fast\n", With(false, false, false, GameOptions{}.maxFps),
         {"1: invalid frame cap 'fast' for '--max-fps' (a whole number from 0 to 1000)"}},
        {"a value on a flag", "mute = yes\n", With(false, false, false, GameOptions{}.maxFps),
         {"1: option '--mute' doesn't allow an argument"}},
        {"an action", "window\nhelp\nscores\n", With(true, false, false, GameOptions{}.maxFps),
         {"2: 'help' is not a setting (it is an action of the command line)",
          "3: 'scores' is not a setting (it is an action of the command line)"}},
        {"not a setting at all", "--mute\n[section]\n", With(false, false, false, GameOptions{}.maxFps),
         {"1: not a setting (a setting is 'name' or 'name = value')",
          "2: not a setting (a setting is 'name' or 'name = value')"}},
        {"bad lines of both kinds, named in the file's order", "mute = yes\n--window\nmax-fps = x\n" + std::string(201, 'm') + "\nwindow\n",
         With(true, false, false, GameOptions{}.maxFps),
         {"1: option '--mute' doesn't allow an argument", "2: not a setting (a setting is 'name' or 'name = value')",
          "3: invalid frame cap 'x' for '--max-fps' (a whole number from 0 to 1000)",
          "4: line longer than 200 characters"}},
    };
    for (const SettingsCase& c : cases) {
        // Clears the previous row's file, so that the row with empty text really runs without one.
        // Removing a file that isn't there is no error.
        std::filesystem::remove(path);
        if (!c.text.empty()) {
            Write(c.text);
        }
        std::vector<std::string> problems;
        const OptionsParse parsed = Parse({}, problems);
        // Bad lines, even "help" or "scores", never turn the run into another action.
        EXPECT_EQ(parsed.action, OptionsAction::Run) << c.what;
        EXPECT_EQ(parsed.options.window, c.expected.window) << c.what;
        EXPECT_EQ(parsed.options.mute, c.expected.mute) << c.what;
        EXPECT_EQ(parsed.options.reduceFlashing, c.expected.reduceFlashing) << c.what;
        EXPECT_EQ(parsed.options.maxFps, c.expected.maxFps) << c.what;
        std::vector<std::string> expected;
        for (const std::string& p : c.problems) {
            expected.push_back(path + ":" + p);
        }
        // Compares the whole list, so a missing, extra or reordered message fails too.
        EXPECT_EQ(problems, expected) << c.what;
    }
}

TEST_F(SettingsTest, TheCommandLineOverridesTheFile)
{
    Write("max-fps = 60\nmute\n");
    std::vector<std::string> problems;
    // The cap is in both places and 30 beats 60; mute is only in the file and window only on the
    // command line, and both must survive.
    const OptionsParse parsed = Parse({"--max-fps", "30", "--window"}, problems);
    EXPECT_EQ(parsed.options.maxFps, 30);
    EXPECT_TRUE(parsed.options.mute);
    EXPECT_TRUE(parsed.options.window);
    EXPECT_TRUE(problems.empty());
}

// The colours come from the file or the command line by name; the command line wins, and a name
// that is neither scheme's is one problem (from the file) or a usage error (on the command line).
TEST_F(SettingsTest, ColoursAreChosenByNameAndTheCommandLineWins)
{
    struct ColoursCase {
        const char* file;
        std::vector<std::string> arguments;
        OptionsAction action;
        int colours;  // the scheme's index
        std::string said;  // the usage error, or the file's one problem after "FILE:"
    };
    // "Distinct" with a capital is refused, so names match by case. Both "--colours name" and
    // "--colours=name" are covered.
    const ColoursCase cases[] = {
        {"", {}, OptionsAction::Run, 0, ""},
        {"colours = distinct\n", {}, OptionsAction::Run, 1, ""},
        {"colours = distinct\n", {"--colours", "standard"}, OptionsAction::Run, 0, ""},
        {"", {"--colours=distinct"}, OptionsAction::Run, 1, ""},
        {"colours = pink\n", {}, OptionsAction::Run, 0,
         "1: invalid colours 'pink' for '--colours' (standard or distinct)"},
        {"", {"--colours", "Distinct"}, OptionsAction::Fail, 0,
         "invalid colours 'Distinct' for '--colours' (standard or distinct)"},
        {"", {"--colours"}, OptionsAction::Fail, 0, "option '--colours' requires an argument"},
    };
    for (const ColoursCase& c : cases) {
        // An empty text here writes an empty file, unlike the table above, where it means no file.
        Write(c.file);
        std::vector<std::string> problems;
        const OptionsParse parsed = Parse(c.arguments, problems);
        const std::string what = std::string(c.file) + (c.arguments.empty() ? "" : " " + c.arguments[0]);
        EXPECT_EQ(parsed.action, c.action) << what;
        // After a usage error only the error text is compared; that row's colours and problems go
        // unchecked.
        if (c.action == OptionsAction::Run) {
            EXPECT_EQ(parsed.options.colours, c.colours) << what;
            EXPECT_EQ(problems, c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{path + ":" + c.said})
                << what;
        } else {
            EXPECT_EQ(parsed.error, c.said) << what;
        }
    }
}

TEST_F(SettingsTest, IsNotReadForNoKeepHelpOrVersion)
{
    // Reading this file would leave two traces, mute set and a problem for the unknown name, and
    // the loop checks for both.
    Write("mute\nno-such-thing\n");
    for (const char* option : {"--no-keep", "--help", "--version", "-h", "-v"}) {
        std::vector<std::string> problems;
        const OptionsParse parsed = Parse({option}, problems);
        EXPECT_FALSE(parsed.options.mute) << option;
        EXPECT_TRUE(problems.empty()) << option;
    }
    std::vector<std::string> problems;
    // The counterpart to the loop: the same file does set mute when it is read.
    EXPECT_TRUE(Parse({"--scores"}, problems).options.mute) << "--scores reads the settings (no-keep among them)";
}

TEST_F(SettingsTest, ABinaryOrHugeFileIsOneLineAndNotRead)
{
    // The explicit length of 7 keeps the zero byte and the one after it; without it the string
    // would end at the zero. The good "mute" line comes first, so mute staying off shows that the
    // whole file is refused.
    Write(std::string("mute\n\0\x01", 7));
    std::vector<std::string> problems;
    EXPECT_FALSE(Parse({}, problems).options.mute);
    // Stops the test here if the list is empty, before the first entry is indexed.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], path + ": holds binary bytes, not text; it is not read");

    Write("mute\n" + std::string(20000, '#') + "\n");
    // The list is reused, so the first file's message must not count towards the second's.
    problems.clear();
    EXPECT_FALSE(Parse({}, problems).options.mute);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("more than a settings file holds"), std::string::npos) << problems[0];
}

}  // namespace
