// The replay screen: a recording made in process played again on the hand-set clock, at its own
// pace, to the same end as the headless check; pausing, leaving, and keeping nothing.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/window.h"
#include "support/gl_test_window.h"
#include "record/playback.h"
#include "keep/score_keeper.h"
#include "record/recording.h"
#include "record/state_line.h"
#include "screens/play.h"
#include "screens/replay.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "weapons/laser.h"
#include "world/random.h"
#include "world/step.h"
#include "world/world.h"

namespace {

// Records scripted games in process, loads them into the replay screen and steps that screen on
// the hand-set clock, comparing the World with what was recorded. RecordGame writes a game, Watch
// makes its replay the current screen, and Tick moves time and screen together. Window size,
// game-over handler and environment belong to the whole process, so the code that changes them
// here also puts them back. The flag below is how the handler tells RecordGame's loop that the
// game has ended.
bool recordedGameOver = false;

void NoteGameOver(const WorldEvent& event)
{
    if (event.kind == WorldEventKind::GameOver) {
        recordedGameOver = true;
    }
}

struct Recorded {
    std::string path;
    FinishedRecording finished;
    std::uint64_t steps = 0;
    std::uint64_t lastState = 0;  // the digest of the game's last state line
};

// A game recorded in a 1000 x 600 window, 10 ms a step, aiming and firing now and then, played to
// its end; stopAfter > 0 leaves it (no closing line) after that many steps.
Recorded RecordGame(const std::string& name, int stopAfter = 0)
{
    Recorded game;
    game.path = std::string(std::getenv("HOME")) + "/" + name;
    const WorldEventHandler shell = world.events;
    world.events = NoteGameOver;
    recordedGameOver = false;
    const RecordingHeader header{4242, 1, 1000, 600, "2026-12-24T12:00:00Z"};
    std::string reason;
    EXPECT_TRUE(BeginRecording(game.path, header, &reason)) << reason;
    StartScriptedGame(world, GameStart{4242, 1, 1000, 600, false});
    for (int i = 0; i < 100000 && !recordedGameOver && (stopAfter == 0 || i < stopAfter); ++i) {
        if (i % 40 == 0) {
            const float x = static_cast<float>(i % 97) / 97.0f;
            SetAim(world, x, 0.6f);
            RecordAim(x, 0.6f);
            FireLaser(world);
            RecordFire();
        }
        RecordStep(0.01);
        UpdateWorld(world, 0.01);
        game.steps += 1;
    }
    game.lastState = StateLineDigest(world, game.steps, recordedGameOver);
    if (stopAfter == 0) {
        game.finished = FinishRecording();
    } else {
        AbandonRecording();
    }
    world.events = shell;
    windowWidth = 640;
    windowHeight = 480;
    return game;
}

// Names starting with a dot, "." and ".." among them, are not counted, and a folder that cannot be
// opened counts as 0.
std::size_t FilesIn(const std::string& folder)
{
    std::size_t count = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            count += entry->d_name[0] != '.';
        }
        closedir(dir);
    }
    return count;
}

class ReplayTest : public ScreenTest {
protected:
    void Watch(const Recorded& game)
    {
        std::string error;
        ASSERT_TRUE(LoadReplay(game.path, &error)) << error;
        StartReplay();
        SetScreen(&ReplayScreen);
    }

    // The hand-set clock moves on by ms, then the replay's idle tick runs.
    void Tick(std::uint32_t ms)
    {
        testclock::Advance(ms);
        CurrentScreen()->tick();
    }
};

TEST_F(ReplayTest, PlaysTheRecordedGameToItsRecordedEndThenShowsTheTitle)
{
    const Recorded game = RecordGame("whole.vrec");
    ASSERT_TRUE(game.finished.ok) << game.finished.error;
    Watch(game);
    int ticks = 0;
    while (CurrentScreen() == &ReplayScreen && ticks < 200000) {
        Tick(16);
        ticks += 1;
        EXPECT_EQ(windowWidth, 640) << "the window on the screen is the shell's alone";
    }
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
    EXPECT_EQ(world.score, game.finished.score);
    EXPECT_EQ(world.level, game.finished.level);
    EXPECT_EQ(StateLineDigest(world, game.steps, true), game.lastState)
        << "the replay, fed the recorded 1000x600, is the recorded game";
    // It took the recorded game's time, and held the last frame a little: 10 ms a step, 16 ms a tick.
    EXPECT_GE(ticks * 16, static_cast<int>(game.steps) * 10);
    EXPECT_LE(ticks * 16, static_cast<int>(game.steps) * 10 + 2500);
}

// The window changing under a replay is the watcher's: the recorded game still aims across the
// recorded window, and plays to the same end.
TEST_F(ReplayTest, AResizedWindowLeavesTheRecordedGameAsItWas)
{
    const Recorded game = RecordGame("resized.vrec");
    ASSERT_TRUE(game.finished.ok) << game.finished.error;
    Watch(game);
    const std::pair<int, int> kSizes[] = {{300, 900}, {1, 1}, {1600, 200}};
    int ticks = 0;
    while (CurrentScreen() == &ReplayScreen && ticks < 200000) {
        if (ticks % 40 == 0) {
            const auto& size = kSizes[static_cast<std::size_t>(ticks / 40) % 3];
            GlutReshape(size.first, size.second);
        }
        Tick(16);
        ticks += 1;
    }
    GlutReshape(640, 480);
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
    EXPECT_EQ(StateLineDigest(world, game.steps, true), game.lastState);
    EXPECT_EQ(world.score, game.finished.score);
}

TEST_F(ReplayTest, KeepsToTheRecordedPaceAndStandsStillWhilePaused)
{
    const Recorded game = RecordGame("pace.vrec");
    // The World after 100 recorded steps, as the headless check plays them.
    StartScriptedGame(world, GameStart{4242, 1, 1000, 600, false});
    const WorldEventHandler shell = world.events;
    world.events = nullptr;
    SetAim(world, 0.0f, 0.6f);
    FireLaser(world);
    for (int i = 0; i < 100; ++i) {
        if (i == 40 || i == 80) {
            SetAim(world, static_cast<float>(i % 97) / 97.0f, 0.6f);
            FireLaser(world);
        }
        UpdateWorld(world, 0.01);
    }
    const std::uint64_t atOneSecond = StateLineDigest(world, 100, false);
    world.events = shell;
    windowWidth = 640;
    windowHeight = 480;

    Watch(game);
    Tick(0);
    for (int i = 0; i < 20; ++i) {
        Tick(50);  // a second of watching in 20 ticks
    }
    EXPECT_EQ(StateLineDigest(world, 100, false), atOneSecond) << "a second watched is a second of the game";

    ToggleReplayPause();
    Tick(5000);
    EXPECT_EQ(StateLineDigest(world, 100, false), atOneSecond) << "nothing moves while paused";
    ToggleReplayPause();
    Tick(20);
    EXPECT_NE(StateLineDigest(world, 100, false), atOneSecond) << "and the game goes on after";
}

// The speed keys as a player presses them, and the speed they come to: it stops at either end.
struct SpeedCase {
    const char* presses;  // [ and ] are keys; < and > the left and right arrows
    double speed;
};

TEST_F(ReplayTest, EverySpeedPlaysTheRecordedStepsToTheRecordedEnd)
{
    const Recorded game = RecordGame("speeds.vrec");
    ASSERT_TRUE(game.finished.ok) << game.finished.error;
    const SpeedCase cases[] = {{"", 1.0}, {"[", 0.5}, {"[[[", 0.5}, {"]", 2.0}, {"]]", 4.0},
                               {"]]]]", 4.0}, {">>", 4.0}, {">><", 2.0}, {"<", 0.5}};
    for (const SpeedCase& c : cases) {
        Watch(game);
        for (const char* p = c.presses; *p != '\0'; ++p) {
            if (*p == '<' || *p == '>') {
                CommandScreen(*p == '<' ? ScreenCommand::Left : ScreenCommand::Right);
            } else {
                KeyScreen(static_cast<unsigned char>(*p));
            }
        }
        EXPECT_EQ(kReplaySpeeds[ReplaySpeed()], c.speed) << c.presses;
        int ticks = 0;
        while (CurrentScreen() == &ReplayScreen && ticks < 200000) {
            Tick(16);
            ticks += 1;
        }
        EXPECT_EQ(world.score, game.finished.score) << c.presses;
        EXPECT_EQ(StateLineDigest(world, game.steps, true), game.lastState)
            << c.presses << ": the recorded end at every speed";
        // The recorded time over the speed, then the last frame held two real seconds.
        const double watched = ticks * 0.016;
        const double expected = static_cast<double>(game.steps) * 0.01 / c.speed + 2.0;
        EXPECT_NEAR(watched, expected, 0.1) << c.presses;
    }
}

// What the marks look like: the mark in the crawl's orange at the bottom right, and the bar along the
// bottom edge lit from the left as far as the replay has come.
TEST_F(ReplayTest, MarksSayItIsAReplayAndHowFarItHasCome)
{
    const Recorded game = RecordGame("marks.vrec");
    GlutReshape(640, 480);  // as the window's reshape does: the viewport and projection of the frame
    Watch(game);
    const auto orangeIn = [](const std::vector<unsigned char>& rgb, int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * 640 + x);
                count += p[0] > 200 && p[1] > 140 && p[1] < 215 && p[2] < 140;
            }
        }
        return count;
    };
    const double half = static_cast<double>(game.steps) * 0.01 / 2.0;
    for (int i = 0; i * 0.05 < half; ++i) {
        Tick(50);
    }
    EXPECT_NEAR(ReplayProgress(), 0.5f, 0.02f);
    CurrentScreen()->paint();
    const std::vector<unsigned char> frame = ShownFrame();
    // The bar: rows 1 to 4 from the bottom of a 480-pixel window, from x = 10 to 630.
    EXPECT_GE(orangeIn(frame, 20, 300, 1, 4), 400) << "the left half of the bar is lit";
    EXPECT_EQ(orangeIn(frame, 340, 620, 1, 4), 0) << "its right half is not yet";
    EXPECT_GE(orangeIn(frame, 480, 635, 8, 30), 30) << "the mark, bottom right";
    EXPECT_EQ(orangeIn(frame, 0, 320, 8, 30), 0) << "nothing of it at the level mark's side";
}

enum class Way { Escape, Click, PadBack };

struct Leaving {
    const char* name;
    Way way;
};

class ReplayLeaveTest : public ReplayTest, public testing::WithParamInterface<Leaving> {};

TEST_P(ReplayLeaveTest, LeavesForTheTitleAndKeepsNothing)
{
    const Recorded game = RecordGame("leave.vrec");
    const std::string data = std::string(std::getenv("XDG_DATA_HOME")) + "/vektrel";
    const std::size_t kept = FilesIn(data);
    Watch(game);
    for (int i = 0; i < 50; ++i) {
        Tick(16);
    }
    switch (GetParam().way) {
    case Way::Escape:
        GlutKeyboard(27, 0, 0);
        break;
    case Way::Click:
        GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
        break;
    case Way::PadBack:
        CommandScreen(ScreenCommand::PadBack);
        break;
    }
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
    EXPECT_FALSE(RecordingOpen());
    EXPECT_EQ(FilesIn(data), kept);
}

INSTANTIATE_TEST_SUITE_P(Replay, ReplayLeaveTest,
                         testing::Values(Leaving{"ByEscape", Way::Escape}, Leaving{"ByAClick", Way::Click},
                                         Leaving{"ByThePadsBack", Way::PadBack}),
                         [](const testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

TEST_F(ReplayTest, ACutShortRecordingPlaysAsFarAsItGoes)
{
    const Recorded game = RecordGame("cut.vrec", 300);
    Watch(game);
    // The 300 steps last 3000 ms and the ticks allow 6400 ms, which leaves room for a hold on the
    // last frame.
    for (int i = 0; i < 400 && CurrentScreen() == &ReplayScreen; ++i) {
        Tick(16);
    }
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
    EXPECT_NEAR(world.shipY + static_cast<float>(world.rowsPassed), 0.5f + 300 * 0.01f, 1e-4)
        << "three seconds of the game at one row a second";
}

// With no folder for recordings the game plays unrecorded and says so once, at start-up.
TEST_F(ReplayTest, WithNoHomeAPlayersGameIsNotRecordedAndOneLineSaysSo)
{
    // Copied into strings because the pointers from getenv need not outlive the changes to the
    // environment below.
    const std::string home = std::getenv("HOME");
    const std::string data = std::getenv("XDG_DATA_HOME");
    unsetenv("HOME");
    setenv("XDG_DATA_HOME", "relative/data", 1);  // a relative path is not a folder to keep things in
    testing::internal::CaptureStderr();
    OpenScoreKeeping();  // as start-up does
    // Two games are started so that a message repeated for each game would break the exact
    // comparison below.
    for (int game = 0; game < 2; ++game) {
        SetScreen(&TitleScreen);
        TitleScreen.press();
        EXPECT_EQ(CurrentScreen(), &PlayScreen);
        EXPECT_FALSE(RecordingOpen());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Put back, and score keeping opened again, before the checks, so later tests find their
    // folders even if one of these fails.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    OpenScoreKeeping();
    EXPECT_EQ(err, "vektrel: no scores or recordings are kept: neither XDG_DATA_HOME nor HOME names a folder\n");
    EXPECT_NE(access("relative", F_OK), 0) << "nothing is made beside the game";
}

TEST(ReplayLoad, WhatIsNotARecordingIsRefusedWithOneLine)
{
    const std::string path = std::string(std::getenv("HOME")) + "/plain.txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("step 0.1 3\n", file);
    std::fclose(file);
    std::string error;
    EXPECT_FALSE(LoadReplay(path, &error));
    EXPECT_NE(error.find("not a recording"), std::string::npos) << error;
    EXPECT_FALSE(LoadReplay(path + ".missing", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
