// Changing the settings file a setting at a time: every other byte stays, the change is the one the
// game reads back, and a file that cannot be written or read whole is left as it was.
#include <gtest/gtest.h>

#include <cerrno>

#include "keep/settings_file.h"
#include "keep/player_name.h"
#include "keep/settings_keeper.h"
#include "keep_fixture.h"

namespace {

using keeptest::KeepTest;
using keeptest::ReadAll;
using keeptest::WriteAll;

// The name picks out the lines to change; the line is the full text to write, without its ending.
SettingChange Set(const std::string& name, const std::string& line)
{
    return {name, true, line};
}

SettingChange Remove(const std::string& name)
{
    // With the flag false the setting is taken out, and there is no line to write.
    return {name, false, {}};
}

// Works on text alone, with no file. The rules differ by kind of change: setting a value rewrites
// the last matching line, the one that wins, while removing takes out every match, since an
// earlier "mute" left behind would still count.
TEST(SettingsTextTest, ChangesOnlyTheLinesOfTheSetting)
{
    const struct {
        const char* what;
        std::string text;
        SettingChange change;
        std::string expected;
    } cases[] = {
        {"a value replaced", "# mine\nvolume = 50\nmute\n", Set("volume", "volume = 70"),
         "# mine\nvolume = 70\nmute\n"},
        {"the line's own ending kept", "volume=50\r\nmute\r\n", Set("volume", "volume = 70"),
         "volume = 70\r\nmute\r\n"},
        {"indented and unspaced", "  volume=50  \n", Set("volume", "volume = 70"), "volume = 70\n"},
        {"only the last of two, the one that wins", "volume = 10\nvolume = 20\n", Set("volume", "volume = 30"),
         "volume = 10\nvolume = 30\n"},
        {"added at the end", "# mine\n\nmute\n", Set("volume", "volume = 70"), "# mine\n\nmute\nvolume = 70\n"},
        {"added after a last line with no newline", "mute", Set("volume", "volume = 70"), "mute\nvolume = 70\n"},
        {"added to an empty file", "", Set("mute", "mute"), "mute\n"},
        {"a flag taken out, every line of it", "mute\n# keep me\nmute\nwindow\n", Remove("mute"),
         "# keep me\nwindow\n"},
        {"taking out what is not there", "# mute\nwindow\n", Remove("mute"), "# mute\nwindow\n"},
        {"a comment naming it stays", "# volume = 10\n", Set("volume", "volume = 70"),
         "# volume = 10\nvolume = 70\n"},
        {"a bad value of it is replaced", "mute = please\n", Set("mute", "mute"), "mute\n"},
        {"a longer name is another setting", "volumes = 3\n", Set("volume", "volume = 7"),
         "volumes = 3\nvolume = 7\n"},
        {"a line too long to be a setting stays", "volume = " + std::string(300, '5') + "\n",
         Set("volume", "volume = 7"), "volume = " + std::string(300, '5') + "\nvolume = 7\n"},
        {"an unknown setting stays", "frobnicate = 3\nvolume = 1\n", Set("volume", "volume = 2"),
         "frobnicate = 3\nvolume = 2\n"},
    };
    for (const auto& c : cases) {
        // For "volume = 10\nvolume = 20\n" set to 30, the first line stays and the second becomes
        // "volume = 30". A rewritten line loses its indentation and spacing but keeps its "\r\n";
        // comments, longer names and overlong lines are no match, so the setting is added at the
        // end.
        EXPECT_EQ(ChangeSettingsText(c.text, c.change), c.expected) << c.what;
    }
}

using SettingsFileTest = KeepTest;

TEST_F(SettingsFileTest, ThreeChangesKeepEveryOtherLineByteForByte)
{
    const std::string path = SettingsFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Mixed on purpose: one "\r\n" ending, an unknown setting, blank lines and a last line without
    // a newline, so that a rewrite that tidied the file would show.
    WriteAll(path,
             "# Vektrel, as I like it\n"
             "\n"
             "volume = 40\r\n"
             "   # indented comment\n"
             "frobnicate = 3\n"
             "mute\n"
             "\n"
             "# the end");
    for (const SettingChange& change : {Set("volume", "volume = 60"), Remove("mute"), Set("reduce-flashing", "reduce-flashing")}) {
        KeepSetting(path, change);
        // Waiting after each change makes three separate rewrites, each starting from the file the
        // one before it left.
        WaitForSettingsKept();
    }
    // The volume line keeps its "\r\n" and the mute line goes whole. "# the end" gains a newline,
    // because the added setting would otherwise run on into the comment.
    EXPECT_EQ(ReadAll(path),
              "# Vektrel, as I like it\n"
              "\n"
              "volume = 60\r\n"
              "   # indented comment\n"
              "frobnicate = 3\n"
              "\n"
              "# the end\n"
              "reduce-flashing\n");
    EXPECT_EQ(TakeSettingsFailure(), "");
    // No temporary file is left beside it.
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        names.insert(item.path().filename().string());
    }
    // Comparing the whole set catches a leftover of any name. The lock file is expected to stay.
    EXPECT_EQ(names, (std::set<std::string>{"vektrel.conf", ".vektrel.conf.lock"}));
}

TEST_F(SettingsFileTest, AMissingFileAndFolderAreMade)
{
    const std::string path = SettingsFilePath();
    std::string reason;
    // Neither the folder nor the file exists yet. The two changes go in by one call and land in
    // the order given.
    ASSERT_TRUE(ChangeSettingsFile(path, {Set("max-fps", "max-fps = 60"), Set("mute", "mute")}, &reason)) << reason;
    EXPECT_EQ(ReadAll(path), "max-fps = 60\nmute\n");
    // Read back with the game's own reader, so that the written form is shown to be one it
    // accepts.
    const SettingsFile read = ReadSettingsFile(path);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0].value, "60");
    EXPECT_TRUE(read.problems.empty());
}

// A dotfile manager's layout: the settings file a link into another folder, relative or absolute,
// perhaps through a second link. The change lands in the file the links end at, the links stay links,
// and the file keeps the permissions its owner gave it. A link to nothing is refused and left alone.
TEST_F(SettingsFileTest, ALinkedFileIsChangedWhereItLivesAndTheLinkStays)
{
    namespace fs = std::filesystem;
    const std::string path = SettingsFilePath();
    // Beside the settings file's own folder, so that "../dotfiles/vektrel.conf" leads there. A
    // relative link is resolved from the folder that holds the link, not from the working
    // directory.
    const fs::path dotfiles = fs::path(path).parent_path().parent_path() / "dotfiles";
    fs::create_directories(fs::path(path).parent_path());
    fs::create_directories(dotfiles);
    const std::string real = (dotfiles / "vektrel.conf").string();
    const struct {
        const char* what;
        std::string linkTo;  // what the settings file links to
        std::string middle;  // a second link it goes through, made to point at real; "" for none
    } cases[] = {
        {"an absolute link", real, ""},
        {"a relative link", "../dotfiles/vektrel.conf", ""},
        {"a link to a link", (dotfiles / "current.conf").string(), (dotfiles / "current.conf").string()},
    };
    for (const auto& c : cases) {
        // Clears away the case before. Removing a link takes the link and not its target, and
        // removing what isn't there is no error, so the first case passes through as well.
        fs::remove(path);
        fs::remove(real);
        if (!c.middle.empty()) {
            fs::remove(c.middle);
            fs::create_symlink(real, c.middle);
        }
        WriteAll(real, "# mine\nvolume = 40\n");
        // Set outright, so that the starting mode does not hang on the umask. A rewrite that puts
        // a new file in place must carry this mode over, or the owner's choice is lost.
        fs::permissions(real, fs::perms(0644));
        fs::create_symlink(c.linkTo, path);
        std::string reason;
        ASSERT_TRUE(ChangeSettingsFile(path, {Set("volume", "volume = 70")}, &reason)) << c.what << ": " << reason;
        // A new file renamed over this path would take the link's place and leave the real file
        // with the old volume.
        EXPECT_TRUE(fs::is_symlink(path)) << c.what << ": the link was replaced";
        // Compares the link's text, not where it leads: a relative link made absolute would still
        // reach the file but fail here.
        EXPECT_EQ(fs::read_symlink(path).string(), c.linkTo) << c.what;
        EXPECT_EQ(ReadAll(real), "# mine\nvolume = 70\n") << c.what;
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0644)) << c.what;
        if (!c.middle.empty()) {
            EXPECT_TRUE(fs::is_symlink(c.middle)) << c.what << ": the second link was replaced";
        }
    }
    fs::remove(path);
    fs::remove(real);
    // The target was removed just above, so this link leads nowhere.
    fs::create_symlink(real, path);
    std::string reason;
    EXPECT_FALSE(ChangeSettingsFile(path, {Set("mute", "mute")}, &reason));
    EXPECT_NE(reason.find("a link to no file"), std::string::npos) << reason;
    EXPECT_TRUE(fs::is_symlink(path));
    // The refusal must not make the missing target either.
    EXPECT_FALSE(fs::exists(real));
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadWholeIsNotRewritten)
{
    const std::string path = SettingsFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The binary text is built with its length, 7 bytes, because a plain C string would end at the
    // NUL after "mute". The large one is a single byte over the limit and otherwise just a
    // comment, so its size alone can be the reason.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"binary", std::string("mute\0\x01\x02", 7), "binary"},
        {"too large", std::string(kMaxSettingsBytes + 1, '#'), "larger than"},
    };
    for (const auto& c : cases) {
        WriteAll(path, c.text);
        std::string reason;
        EXPECT_FALSE(ChangeSettingsFile(path, {Set("mute", "mute")}, &reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        // A rewrite based on part of the file would lose the rest, so the bytes must be the same
        // after the refusal.
        EXPECT_EQ(ReadAll(path), c.text) << c.what;
    }
}

TEST_F(SettingsFileTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheFileStays)
{
    const std::string path = SettingsFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteAll(path, "# mine\nvolume = 40\n");
    // Starts from the real calls and replaces open alone. It fails as the system's own does, with
    // -1 and errno set, so the message comes from a true error code.
    FileWriteCalls readOnly = RealFileWriteCalls();
    readOnly.open = [](const char*, int, mode_t) -> int {
        errno = EROFS;
        return -1;
    };
    SetFileWriteCalls(readOnly);
    KeepSetting(path, Set("volume", "volume = 50"));
    // The change must be over before the real calls return below, or it could still be written
    // with them and succeed.
    WaitForSettingsKept();
    KeepSetting(path, Set("volume", "volume = 60"));
    WaitForSettingsKept();
    // The calls are set for the whole process and would make later tests fail to write.
    SetFileWriteCalls(RealFileWriteCalls());

    EXPECT_EQ(ReadAll(path), "# mine\nvolume = 40\n");
    const std::string said = TakeSettingsFailure();
    EXPECT_NE(said.find("Read-only file system"), std::string::npos) << said;
    // Two changes failed, 50 and 60, yet the first take above empties what there is to say, so a
    // player is told once and not at each change.
    EXPECT_EQ(TakeSettingsFailure(), "") << "the failure is handed out once";
}

}  // namespace

namespace {

TEST_F(SettingsFileTest, TheChosenNameIsKeptWithTheGameAndTheLoginNameComesBackWithoutIt)
{
    // In the second case the space becomes "_" and the control character "?". An empty choice
    // gives "tester", the login name in these tests.
    const struct {
        const char* what;
        std::string chosen;
        std::string kept;
    } cases[] = {
        {"a chosen name", "Ace", "Ace"},
        {"made safe as a login name is", "two words\x01", "two_words?"},
        {"none: the login name", "", "tester"},
    };
    OpenScoreKeeping();
    int score = 100;
    for (const auto& c : cases) {
        ChoosePlayerName(c.chosen);
        // The scores run 200, 300, 400, so the game just kept is the one at entries[0]; with equal
        // or falling scores an older name would be read there.
        score += 100;  // each game ranks first
        KeepFinishedGame(RecordedGame(score));
        EXPECT_EQ(KnownScoreTable().entries[0].name, c.kept) << c.what;
    }
    // The chosen name belongs to the process and outlives the test. Clearing it here holds
    // whatever case comes last in the list.
    ChoosePlayerName("");
}

}  // namespace
