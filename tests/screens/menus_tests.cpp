// The help and the options as a player reaches and uses them: by the keys the help names, by the
// mouse and the keyboard's arrows, each change kept in the settings file with every other line as it
// was; and keyboard-only play, the arrows aiming as the d-pad does and Enter firing.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/option_rows.h"
#include "app/shell_screen.h"
#include "app/window.h"
#include "audio/sound.h"
#include "keep/durable_file.h"
#include "keep/folders.h"
#include "keep/player_name.h"
#include "keep/settings_keeper.h"
#include "render/menu_page.h"
#include "render/sound_notice.h"
#include "screens/game_over.h"
#include "screens/help.h"
#include "screens/options.h"
#include "screens/play.h"
#include "screens/start.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "support/gl_test_window.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

constexpr unsigned char kEsc = 27;
constexpr unsigned char kEnter = 13;
constexpr unsigned char kBackspace = 8;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the current screen shows: its frame read back, and its pixels sorted by the game's colours.
struct Shown {
    std::vector<unsigned char> rgb;  // 640 x 480, bottom row first

    const unsigned char* At(int x, int y) const { return &rgb[static_cast<std::size_t>((y * 640 + x) * 3)]; }
    bool Lit(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        return p[0] + p[1] + p[2] > 150;
    }
    bool White(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        return p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
    // The values' pale sky blue: blue above green above red.
    bool Sky(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        return p[2] > 90 && p[2] >= p[1] && p[1] > p[0] + 20;
    }
    int Count(int rowFrom, int rowTo, bool (Shown::*kind)(int, int) const) const
    {
        int count = 0;
        for (int y = rowFrom; y < rowTo; ++y) {
            for (int x = 0; x < 640; ++x) {
                count += (this->*kind)(x, y) ? 1 : 0;
            }
        }
        return count;
    }
    // Bands of rows holding lit pixels, separated by dark rows: the lines of text, bottom up.
    int LitBands() const
    {
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < 480; ++y) {
            bool lit = false;
            for (int x = 0; x < 640 && !lit; ++x) {
                lit = Lit(x, y);
            }
            bands += lit && !inBand ? 1 : 0;
            inBand = lit;
        }
        return bands;
    }
    // The middle row of the white pixels (the chosen row's text), or -1.
    int WhiteMiddle() const
    {
        long sum = 0;
        int count = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (White(x, y)) {
                    sum += y;
                    count += 1;
                }
            }
        }
        return count == 0 ? -1 : static_cast<int>(sum / count);
    }
};

Shown Paint()
{
    CurrentScreen()->paint();
    return {ShownFrame()};
}

void Key(unsigned char key)
{
    GlutKeyboard(key, 0, 0);
}

void Arrow(int key)
{
    GlutSpecial(key, 0, 0);
    GlutSpecialUp(key, 0, 0);
}

// The mouse pointer to the middle of an options row, as the page lays it out in this window.
void PointAtRow(int row, int rowCount)
{
    const MenuLayout layout = LayoutMenuPage(rowCount, 640, 480);
    const float z = layout.firstRowZ - static_cast<float>(row) * layout.rowStep + 0.2f * layout.rowStep;
    const int y = static_cast<int>(240.0f - z / layout.halfHeight * 240.0f);
    GlutMotion(200, y);
}

constexpr int kOptionRows = 9;

class MenusTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        glutReshapeWindow(640, 480);
        PumpGlutEvents(50);
        GlutReshape(640, 480);
        SetKeepNothing(false);
        SetFileWriteCalls(RealFileWriteCalls());
        settingsPath = SettingsFileLocation();
        std::filesystem::create_directories(std::filesystem::path(settingsPath).parent_path());
        std::filesystem::remove(settingsPath);
        SetMuted(false);
        SetMusicOn(true);
        SetVolume(100);
        ChoosePlayerName("");
        ConnectOptionRows(GameOptions{}, {});
        StartScreens();  // the title, with the game-over handler start-up installs
    }

    void TearDown() override
    {
        WaitForSettingsKept();
        SetFileWriteCalls(RealFileWriteCalls());
        TakeSettingsFailure();
        ShowSoundNotice("");  // M's notice would still show in the next test, on its clock
        ChoosePlayerName("");
        SetMuted(false);
        SetVolume(100);
        ScreenTest::TearDown();
    }

public:
    // Into a player's game from the title, by a click as a player starts one.
    void StartPlaying()
    {
        SetScreen(&TitleScreen);
        GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
        ASSERT_EQ(CurrentScreen(), &PlayScreen);
        world.speed = 0.1f;
    }

    // A player's game ended: the ship hit with no shield left.
    void EndAGame()
    {
        StartPlaying();
        world.shields = 0;
        ShipHit(world);
        testclock::Advance(20);
        PlayScreen.tick();  // the step that ended the game runs to its end, then the game-over screen comes
        ASSERT_EQ(CurrentScreen(), &GameOverScreen);
    }

    std::string settingsPath;
};

TEST_F(MenusTest, HelpOpensOnHFromTheTitlePlayAndTheEndAndGoesBackWhereItLeads)
{
    const struct {
        const char* from;
        void (MenusTest::*reach)();
        const Screen* backTo;
    } cases[] = {
        {"title", nullptr, &TitleScreen},
        {"play", &MenusTest::StartPlaying, &PlayScreen},
        {"game over", &MenusTest::EndAGame, &TitleScreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        SetScreen(&TitleScreen);
        if (c.reach != nullptr) {
            PrintedBy([&] { (this->*c.reach)(); });
        }
        PrintedBy([] { Key('h'); });
        ASSERT_EQ(CurrentScreen(), &HelpScreen);
        const Shown help = Paint();
        // The heading, a row for each control, the two places files are kept, and the way back.
        EXPECT_GE(help.LitBands(), 1 + 13 + 2 + 1);
        EXPECT_GT(help.Count(420, 480, &Shown::Lit), 300) << "the heading at the top";
        EXPECT_GT(help.Count(0, 480, &Shown::Sky), 1500) << "what each control does, in the values' blue";
        PrintedBy([] { Key(kEsc); });
        EXPECT_EQ(CurrentScreen(), c.backTo);
        if (c.backTo == &PlayScreen) {
            EXPECT_TRUE(PlayPaused()) << "the game waits, paused, behind the help and after it";
            SetScreen(nullptr);
        }
    }
}

TEST_F(MenusTest, EveryWayBackLeavesTheHelpAndPlayStaysStillBehindIt)
{
    StartPlaying();
    const int rowsBefore = world.rowsPassed;
    const float shipYBefore = world.shipY;
    const struct {
        const char* way;
        void (*back)();
    } ways[] = {
        {"Esc", [] { Key(kEsc); }},
        {"Enter", [] { Key(kEnter); }},
        {"H again", [] { Key('H'); }},
        {"a click", [] { GlutMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 5, 5); }},
        {"the pad's Back", [] { CommandScreen(ScreenCommand::PadBack); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        PrintedBy([] { Key('h'); });
        ASSERT_EQ(CurrentScreen(), &HelpScreen);
        testclock::Advance(2000);
        HelpScreen.tick();
        PrintedBy(way.back);
        EXPECT_EQ(CurrentScreen(), &PlayScreen);
        EXPECT_TRUE(PlayPaused());
    }
    EXPECT_EQ(world.rowsPassed, rowsBefore);
    EXPECT_EQ(world.shipY, shipYBefore) << "no time passed for the World behind the help";
    SetScreen(nullptr);
}

TEST_F(MenusTest, ThreeChangesFromTheOptionsKeepEveryOtherLineOfTheSettingsByteForByte)
{
    const std::string before =
        "# my settings\n"
        "\n"
        "volume = 80\r\n"
        "frobnicate = 7\n"
        "   # an indented comment\n"
        "max-fps = 60";
    std::ofstream(settingsPath, std::ios::binary) << before;
    GameOptions fromFile;
    fromFile.volume = 80;
    fromFile.maxFps = 60;
    ConnectOptionRows(fromFile, {});
    SetVolume(80);
    Key('o');
    ASSERT_EQ(CurrentScreen(), &OptionsScreen);
    const int chosenFirst = Paint().WhiteMiddle();
    Key(kEnter);                // reduce flashing: on
    Arrow(GLUT_KEY_DOWN);       // sound
    Key(kEnter);                // off
    const int chosenSecond = Paint().WhiteMiddle();
    Arrow(GLUT_KEY_DOWN);
    Arrow(GLUT_KEY_DOWN);       // volume
    Arrow(GLUT_KEY_LEFT);       // 70
    WaitForSettingsKept();
    EXPECT_LT(chosenSecond, chosenFirst) << "the lit row moves down the page";
    EXPECT_TRUE(Muted());
    EXPECT_EQ(Volume(), 70);
    EXPECT_EQ(ReadAll(settingsPath),
              "# my settings\n"
              "\n"
              "volume = 70\r\n"
              "frobnicate = 7\n"
              "   # an indented comment\n"
              "max-fps = 60\n"
              "reduce-flashing\n"
              "mute\n");
    Key(kEsc);
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
}

TEST_F(MenusTest, ASettingsFolderThatCannotBeWrittenIsSaidOnceAndTheGamePlaysOn)
{
    FileWriteCalls readOnly = RealFileWriteCalls();
    readOnly.open = [](const char*, int, mode_t) -> int {
        errno = EROFS;
        return -1;
    };
    SetFileWriteCalls(readOnly);
    Key('o');
    ASSERT_EQ(CurrentScreen(), &OptionsScreen);
    const int noticeBefore = Paint().Count(30, 70, &Shown::White);
    Key(kEnter);
    WaitForSettingsKept();
    OptionsScreen.tick();
    const Shown once = Paint();
    EXPECT_EQ(noticeBefore, 0);
    EXPECT_GT(once.Count(30, 70, &Shown::White), 200) << "the notice above the keys";
    // Two more changes that cannot be kept either: the one notice stays as it was.
    Arrow(GLUT_KEY_DOWN);
    Key(kEnter);
    Key(kEnter);
    WaitForSettingsKept();
    OptionsScreen.tick();
    EXPECT_EQ(Paint().Count(30, 70, &Shown::White), once.Count(30, 70, &Shown::White));
    EXPECT_FALSE(std::filesystem::exists(settingsPath));
    // The change holds for this run, and the game plays on.
    EXPECT_FALSE(Muted());
    Key(kEsc);
    ASSERT_EQ(CurrentScreen(), &TitleScreen);
    StartPlaying();
    SetScreen(nullptr);
}

TEST_F(MenusTest, TheMouseChoosesTheRowItPointsAtAndAClickChangesIt)
{
    Key('o');
    ASSERT_EQ(CurrentScreen(), &OptionsScreen);
    // The pointer where it stood as the options came up (over the frame pacing's row) chooses
    // nothing: Enter changes the first row.
    GlutMotion(320, 240);
    Key(kEnter);
    WaitForSettingsKept();
    EXPECT_EQ(ReadAll(settingsPath), "reduce-flashing\n");
    PointAtRow(3, kOptionRows);  // once it moves, the row under it: the volume
    GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 200, 0);
    EXPECT_EQ(Volume(), 0) << "stepping up from full goes round to silence";
    const int lit = Paint().WhiteMiddle();
    Arrow(GLUT_KEY_DOWN);
    Arrow(GLUT_KEY_UP);
    EXPECT_EQ(Paint().WhiteMiddle(), lit) << "the keys go on from the row the mouse chose";
    // A click where no row stands changes nothing.
    GlutMotion(200, 2);
    GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 200, 2);
    EXPECT_EQ(Volume(), 0);
    EXPECT_EQ(CurrentScreen(), &OptionsScreen) << "and starts no game";
}

TEST_F(MenusTest, TheNameIsTypedWithEveryKeyAndKeptForTheTable)
{
    Key('o');
    Arrow(GLUT_KEY_UP);  // round to the last row, the name
    Key(kEnter);
    for (int i = 0; i < 30; ++i) {
        Key(kBackspace);  // the login name, taken as the start, cleared
    }
    for (unsigned char c : std::string("Qm p+")) {
        Key(c);  // the game's own keys are letters now: none quits, mutes, minimises or pauses
    }
    EXPECT_EQ(CurrentScreen(), &OptionsScreen);
    EXPECT_FALSE(Muted());
    EXPECT_EQ(Volume(), 100);
    Key(kEnter);
    WaitForSettingsKept();
    EXPECT_EQ(PlayerName(), "Qmp+") << "a name has no blank";
    EXPECT_EQ(ReadAll(settingsPath), "name = Qmp+\n");
    // Typing again and leaving with Esc keeps the name as it was; the keys are the game's again.
    Key(kEnter);
    Key('x');
    Key(kEsc);
    EXPECT_EQ(PlayerName(), "Qmp+");
    EXPECT_EQ(CurrentScreen(), &OptionsScreen);
    Key('m');
    EXPECT_TRUE(Muted());
}

// The rightmost lit pixel of an options row (0 the first), as the page lays its rows out.
int RowRightEdge(const Shown& shown, int row)
{
    const MenuLayout layout = LayoutMenuPage(kOptionRows, 640, 480);
    const float baseline = layout.firstRowZ - static_cast<float>(row) * layout.rowStep;
    const int from = static_cast<int>(240.0f + baseline / layout.halfHeight * 240.0f);
    const int to = static_cast<int>(240.0f + (baseline + 0.6f * layout.rowStep) / layout.halfHeight * 240.0f);
    int right = -1;
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (shown.Lit(x, y)) {
                right = std::max(right, x);
            }
        }
    }
    return right;
}

TEST_F(MenusTest, TheCommandLinesOptionsAreMarkedAsSetForThisRun)
{
    Key('o');
    const Shown plain = Paint();
    Key(kEsc);
    GameOptions given;
    given.noKeep = true;
    ConnectOptionRows(given, {"mute", "no-keep"});
    Key('o');
    const Shown marked = Paint();
    const struct {
        const char* row;
        int index;
        bool marked;
    } rows[] = {{"sound", 1, true}, {"music", 2, false}, {"keep", 7, true}};  // the first, lit, is left out
    for (const auto& row : rows) {
        const int widened = RowRightEdge(marked, row.index) - RowRightEdge(plain, row.index);
        if (row.marked) {
            EXPECT_GT(widened, 60) << row.row << ": its value carries the option that set it";
        } else {
            EXPECT_LE(std::abs(widened), 2) << row.row;
        }
    }
}

TEST_F(MenusTest, TheTitleNamesTheMenusKeysInALineTheCrawlNeverReaches)
{
    // The line's band of rows, the same at every moment of the crawl and over the demo.
    std::vector<unsigned char> band;
    for (int step = 0; step < 30; ++step) {
        testclock::Advance(500);
        TitleScreen.tick();
        const Shown title = Paint();
        if (step == 0) {
            EXPECT_GT(title.Count(414, 434, &Shown::Sky), 150) << "the keys' line, high on the left";
        }
        const auto from = title.rgb.begin() + 414 * 640 * 3;
        const std::vector<unsigned char> now(from, from + 20 * 640 * 3);
        if (band.empty()) {
            band = now;
        } else if (TitleDemoRunning() == 0) {
            EXPECT_TRUE(now == band) << "at " << step * 0.5 << " s the crawl reached the keys' line";
        }
    }
}

TEST_F(MenusTest, TheArrowsAimAsTheDpadDoesAndEnterFires)
{
    StartPlaying();
    const struct {
        const char* held;
        std::vector<int> down;
        float aimX, aimY;
    } chords[] = {
        {"right", {GLUT_KEY_RIGHT}, 1.0f, 0.5f},
        {"left", {GLUT_KEY_LEFT}, 0.0f, 0.5f},
        {"up", {GLUT_KEY_UP}, 0.5f, 1.0f},
        {"down and left", {GLUT_KEY_DOWN, GLUT_KEY_LEFT}, 0.0f, 0.0f},
        {"left and right", {GLUT_KEY_LEFT, GLUT_KEY_RIGHT}, 0.5f, 0.5f},
    };
    for (const auto& chord : chords) {
        SCOPED_TRACE(chord.held);
        for (int key : chord.down) {
            GlutSpecial(key, 0, 0);
        }
        EXPECT_FLOAT_EQ(world.aimX, chord.aimX);
        EXPECT_FLOAT_EQ(world.aimY, chord.aimY);
        for (int key : chord.down) {
            GlutSpecialUp(key, 0, 0);
        }
        EXPECT_FLOAT_EQ(world.aimX, 0.5f) << "let go, the aim goes back to the middle";
        EXPECT_FLOAT_EQ(world.aimY, 0.5f);
    }
    EXPECT_EQ(world.beamTimer, 0.0f);
    Key(kEnter);
    EXPECT_GT(world.beamTimer, 0.0f) << "Enter fires";
    SetScreen(nullptr);
}

}  // namespace
