// The gamepad, driven through a virtual controller of SDL's own: the stick and the d-pad aim beside
// the mouse, the south button presses on every screen, Start pauses and resumes, and controllers come
// and go while the game runs.
#include <GL/freeglut.h>
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>

#include <cstdlib>

#include "app/input.h"
#include "app/option_rows.h"
#include "audio/sound.h"
#include "keep/score_keeper.h"
#include "record/recording.h"
#include "app/startup.h"
#include "app/window.h"
#include "platform/gamepad.h"
#include "screens/game_over.h"
#include "screens/help.h"
#include "screens/options.h"
#include "screens/play.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "world/step.h"
#include "world/world.h"

namespace {

// A virtual controller plugged in for each test and pulled out after it, on the title screen.
class GamepadTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WaitForSdlStartup();  // a game started in an earlier test may still be starting SDL
        StartGamepad();
        SetScreen(&TitleScreen);
        PlugIn();
    }

    void TearDown() override
    {
        PullOut();
        ScreenTest::TearDown();
    }

    void PlugIn()
    {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        deviceIndex = index;
        stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        PollInput();  // the game picks the controller up
    }

    void PullOut()
    {
        if (stick != nullptr) {
            SDL_JoystickClose(stick);
            stick = nullptr;
            SDL_JoystickDetachVirtual(deviceIndex);
            PollInput();  // and lets it go
        }
    }

    void Stick(int x, int y)
    {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
        PollInput();
    }

    void Hold(SDL_GameControllerButton button, bool held)
    {
        SDL_JoystickSetVirtualButton(stick, button, held ? 1 : 0);
        PollInput();
    }

    void Press(SDL_GameControllerButton button)
    {
        Hold(button, true);
        Hold(button, false);
    }

    // Into a fresh player's game, flown slowly, by the south button as a player would.
    void StartPlaying()
    {
        Press(SDL_CONTROLLER_BUTTON_A);
        ASSERT_EQ(CurrentScreen(), &PlayScreen);
        world.speed = 0.1f;
    }

    int deviceIndex = -1;
    SDL_Joystick* stick = nullptr;  // the virtual controller, as its driver sets it
};

struct StickCase {
    int x, y;      // raw axes, y growing downwards
    float aimX, aimY;
    float tolerance;  // 0: exactly (to a few units in the last place)
};

class GamepadStickTest : public GamepadTest, public testing::WithParamInterface<StickCase> {};

TEST_P(GamepadStickTest, TheLeftStickPlacesTheAimAsThePointerDoes)
{
    StartPlaying();
    Stick(GetParam().x, GetParam().y);
    if (GetParam().tolerance == 0.0f) {
        EXPECT_FLOAT_EQ(world.aimX, GetParam().aimX);
        EXPECT_FLOAT_EQ(world.aimY, GetParam().aimY);
    } else {
        EXPECT_NEAR(world.aimX, GetParam().aimX, GetParam().tolerance);
        EXPECT_NEAR(world.aimY, GetParam().aimY, GetParam().tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, GamepadStickTest,
    testing::Values(StickCase{32767, 0, 1.0f, 0.5f, 0.0f}, StickCase{-32768, 0, 0.0f, 0.5f, 0.0f},
                    StickCase{0, -32768, 0.5f, 1.0f, 0.0f}, StickCase{0, 32767, 0.5f, 0.0f, 0.0f},
                    // a square gate's corner reaches the window's
                    StickCase{32767, 32767, 1.0f, 0.0f, 0.0f},
                    // beyond the dead zone the travel is stretched: 0.62 of it is half way to the edge
                    // (20316 is the axis value nearest to 0.62 of 32767)
                    StickCase{20316, 0, 0.75f, 0.5f, 1e-4f}));

// The pad's aim reaches the play screen as a fraction of the window, not as a pixel of it: the same
// stick aims at the same point of a window of any size, a tiny one included.
TEST_F(GamepadTest, TheStickAimsAtTheSameFractionOfAWindowOfAnySize)
{
    struct WindowCase {
        std::int32_t width, height;
    };
    const WindowCase kWindows[] = {{640, 480}, {7, 5}, {3, 1}, {1, 1}, {1920, 1080}};
    StartPlaying();
    Stick(20316, -13000);
    const float aimX = world.aimX;
    const float aimY = world.aimY;
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        windowWidth = w.width;
        windowHeight = w.height;
        Stick(0, 0);
        Stick(20316, -13000);
        EXPECT_EQ(world.aimX, aimX);
        EXPECT_EQ(world.aimY, aimY);
    }
    windowWidth = 640;
    windowHeight = 480;
}

TEST_F(GamepadTest, ARestingStickLeavesTheAimToTheMouseAndTheLastMovedAims)
{
    StartPlaying();
    GlutMotion(160, 360);  // the mouse
    Stick(0, 0);
    Stick(3000, -3000);  // a stick at rest drifts within the dead zone
    EXPECT_FLOAT_EQ(world.aimX, 0.25f);
    EXPECT_FLOAT_EQ(world.aimY, 0.25f);

    Stick(32767, 0);
    EXPECT_FLOAT_EQ(world.aimX, 1.0f);
    GlutMotion(160, 360);
    EXPECT_FLOAT_EQ(world.aimX, 0.25f);
    Stick(0, 0);  // let go: the neutral stick aims at the centre
    EXPECT_FLOAT_EQ(world.aimX, 0.5f);
    EXPECT_FLOAT_EQ(world.aimY, 0.5f);
}

TEST_F(GamepadTest, TheDpadPlacesTheAimAtTheEdgeItPointsTo)
{
    StartPlaying();
    Hold(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_FLOAT_EQ(world.aimX, 0.5f);
    EXPECT_FLOAT_EQ(world.aimY, 1.0f);
    Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_FLOAT_EQ(world.aimX, 0.0f);
    EXPECT_FLOAT_EQ(world.aimY, 1.0f);
    Hold(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_FLOAT_EQ(world.aimX, 0.5f);
    EXPECT_FLOAT_EQ(world.aimY, 0.5f);
}

TEST_F(GamepadTest, TheSouthButtonStartsAGameFiresAndLeavesTheGameOverScreenAfterItsWait)
{
    world.demo = 1;
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(CurrentScreen(), &PlayScreen);
    EXPECT_EQ(world.demo, 0);
    EXPECT_FLOAT_EQ(world.beamTimer, 0.0f);  // the press that started the game fired nothing

    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FLOAT_EQ(world.beamTimer, 0.2f);
    Press(SDL_CONTROLLER_BUTTON_B);  // other buttons do nothing
    Press(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(CurrentScreen(), &PlayScreen);

    testclock::Set(0);
    PrintedBy([] { SetScreen(&GameOverScreen); });
    testclock::Set(1000);
    GameOverScreen.tick();
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(CurrentScreen(), &GameOverScreen);  // within the first 1.5 s
    testclock::Set(1600);
    GameOverScreen.tick();
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
}

// The recordings in the game's data folder (the test's own home), by name.
std::vector<std::string> Recordings()
{
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/vektrel/recordings";
    std::vector<std::string> paths;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (std::string(entry->d_name).find(".vrec") != std::string::npos) {
                paths.push_back(folder + "/" + entry->d_name);
            }
        }
        closedir(dir);
    }
    return paths;
}

// The stick, the d-pad and the mouse each aim in turn, the window is resized twice, and play is
// paused with the stick held: the recording of all of it still proves the score.
TEST_F(GamepadTest, AGamePlayedWithThePadAndTheMouseLeavesARecordingThatProvesItsScore)
{
    const std::size_t before = Recordings().size();
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(CurrentScreen(), &PlayScreen);
    ASSERT_TRUE(RecordingOpen());
    ASSERT_EQ(Recordings().size(), before + 1);
    for (int frame = 0; frame < 200000 && CurrentScreen() == &PlayScreen; ++frame) {
        if (frame % 30 == 0) {
            Stick((frame * 997) % 65536 - 32768, (frame * 331) % 65536 - 32768);
        }
        if (frame % 30 == 15) {
            GlutMotion((frame * 7) % 640, (frame * 3) % 480);
        }
        if (frame % 45 == 0) {
            Press(SDL_CONTROLLER_BUTTON_A);
        }
        if (frame == 100 || frame == 160) {
            Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, frame == 100);  // the d-pad's edge, over the stick
        }
        if (frame == 200 || frame == 350) {
            GlutReshape(frame == 200 ? 800 : 640, frame == 200 ? 450 : 480);  // another aspect: another aim
        }
        if (frame == 500) {
            Press(SDL_CONTROLLER_BUTTON_START);  // paused: the stick moves nothing, time passes
            Stick(32767, 32767);
            testclock::Advance(3000);
            Press(SDL_CONTROLLER_BUTTON_START);
        }
        testclock::Advance(frame % 3 == 0 ? 17 : 16);
        PrintedBy([] { PlayScreen.tick(); });
    }
    ASSERT_EQ(CurrentScreen(), &GameOverScreen);
    EXPECT_FALSE(RecordingOpen()) << "the game over closes the recording";
    const std::int32_t score = world.score;
    // The game just played is the last one kept, whether it made the table or not.
    const VerifyResult result = VerifyRecording(LastRecordingPath());
    EXPECT_EQ(result.status, VerifyStatus::Proven) << result.message;
    EXPECT_EQ(result.score, score);
    EXPECT_EQ(world.score, score) << "the check leaves the game's World as it was";
    std::FILE* file = std::fopen(LastRecordingPath().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    std::fclose(file);
    EXPECT_NE(text.find("\nwindow 800 450\n"), std::string::npos) << "the resize is part of the recorded game";
}

TEST_F(GamepadTest, TheTitlesDemoIsNeverRecorded)
{
    const std::size_t before = Recordings().size();
    AbandonRecording();
    for (int tick = 0; tick < 2000; ++tick) {  // 32 s: the crawl's first pass ends and the demo runs
        testclock::Advance(16);
        TitleScreen.tick();
    }
    ASSERT_NE(TitleDemoRunning(), 0);
    EXPECT_FALSE(RecordingOpen());
    EXPECT_EQ(Recordings().size(), before);
}

TEST_F(GamepadTest, StartPausesAndResumesEvenWithNoIdleCallback)
{
    StartPlaying();
    Press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(PlayPaused());
    const float pausedY = world.shipY;
    Stick(32767, 0);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FLOAT_EQ(world.aimX, 0.5f);  // paused: motion and presses do nothing
    EXPECT_FLOAT_EQ(world.beamTimer, 0.0f);

    // With the idle held, only GLUT's own loop runs; its slow timer reads the pad.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
    EXPECT_TRUE(PumpGlutEventsUntil([] { return !PlayPaused(); }, 3000)) << "still paused";
    EXPECT_EQ(world.shipY, pausedY);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 0);
    PollInput();
    EXPECT_FLOAT_EQ(world.aimX, 1.0f);  // the stick held through the pause aims once play goes on

    // Start on the title does nothing.
    SetScreen(&TitleScreen);
    Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(PlayPaused());
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
}

// Back is the pad's way out: it quits from the title and the game-over screen as Esc does, the
// screen left first so that its lines are printed once, and only pauses a game in play.
struct BackCase {
    const char* what;
    bool gameOver;       // on the game-over screen (else the title)
    int gameOverLines;   // "Game over!" lines printed until the process ends
};

// How many times a text holds a piece of text.
int Occurrences(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        count += 1;
    }
    return count;
}

class GamepadBackTest : public GamepadTest, public testing::WithParamInterface<BackCase> {};

TEST_P(GamepadBackTest, QuitsAsEscDoes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const BackCase c = GetParam();
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the lines printed are matched with standard error
            world.demo = 0;
            StartGame(world, 1);
            SetScreen(c.gameOver ? &GameOverScreen : &TitleScreen);
            Press(SDL_CONTROLLER_BUTTON_BACK);
            std::fflush(stdout);
            std::_Exit(3);  // not reached when Back quits
        },
        testing::ExitedWithCode(0), testing::Truly([c](const std::string& printed) {
            return Occurrences(printed, "Game over! Level: 1  Score: 0\n") == c.gameOverLines &&
                   Occurrences(printed, "frames per second") == 0;
        }));
}

INSTANTIATE_TEST_SUITE_P(Screens, GamepadBackTest,
                         testing::Values(BackCase{"Title", false, 0}, BackCase{"GameOver", true, 1}),
                         [](const testing::TestParamInfo<BackCase>& info) { return std::string(info.param.what); });

// On the menus the d-pad and the stick move the choice a step per push, the south button chooses and
// Back goes back; none of them starts a game.
TEST_F(GamepadTest, TheDpadAndStickMoveThroughTheOptionsSouthChangesAndBackGoesBack)
{
    SetVolume(100);
    SetMuted(false);
    ConnectOptionRows(GameOptions{}, {});
    GlutKeyboard('o', 0, 0);
    ASSERT_EQ(CurrentScreen(), &OptionsScreen);
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // sound
    Stick(0, 32767);                         // music: the stick pushed down once...
    Stick(0, 30000);                         // ...and held there moves no further
    Stick(0, 0);
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // volume
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);    // music
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // volume
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Volume(), 0) << "south chose the volume's row: up from full goes round to silence";
    Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(Volume(), 100) << "left steps down, round to full";
    EXPECT_FALSE(Muted());
    EXPECT_EQ(CurrentScreen(), &OptionsScreen);
    Press(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(CurrentScreen(), &TitleScreen) << "Back leaves the options for the title, not the game";
    GlutKeyboard('h', 0, 0);
    ASSERT_EQ(CurrentScreen(), &HelpScreen);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(CurrentScreen(), &TitleScreen) << "south leaves the help";
}

TEST_F(GamepadTest, BackInPlayPausesAndAPausedGameStaysPaused)
{
    StartPlaying();
    Press(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(PlayPaused());
    Press(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(PlayPaused());
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
    Press(SDL_CONTROLLER_BUTTON_START);  // Start resumes as ever
    EXPECT_FALSE(PlayPaused());
}

// After P with the window still up (this X server has no window manager), a button on the pad brings
// the player back as a key or a press does; GLUT's loop alone reads the pad meanwhile.
TEST_F(GamepadTest, AfterPTheSouthButtonBringsThePlayerBackWhereTheWindowStayedUp)
{
    StartPlaying();
    PrintedBy([] { GlutKeyboard('p', 0, 0); });
    ASSERT_EQ(CurrentScreen(), nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_TRUE(PumpGlutEventsUntil([] { return CurrentScreen() == &PlayScreen; }, 3000));
    EXPECT_FLOAT_EQ(world.beamTimer, 0.0f);  // the press only brought the game back
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    PollInput();
}

// While the window is hidden nothing reads the pad; what was pressed meanwhile must not fire, pause
// or start anything on the screen shown again.
TEST_F(GamepadTest, PressesMadeWhileTheWindowWasHiddenDoNothingOnceItIsShown)
{
    StartPlaying();
    PrintedBy([] { GlutVisible(GLUT_NOT_VISIBLE); });
    for (const SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START}) {
        SDL_JoystickSetVirtualButton(stick, button, 1);
        SDL_JoystickUpdate();
        SDL_JoystickSetVirtualButton(stick, button, 0);
        SDL_JoystickUpdate();
    }
    GlutVisible(GLUT_VISIBLE);
    ASSERT_EQ(CurrentScreen(), &PlayScreen);
    PollInput();
    EXPECT_FLOAT_EQ(world.beamTimer, 0.0f);
    EXPECT_FALSE(PlayPaused());
    Press(SDL_CONTROLLER_BUTTON_A);  // a press after the show fires as ever
    EXPECT_FLOAT_EQ(world.beamTimer, 0.2f);

    // On the title, a press made while hidden does not start a game.
    SetScreen(&TitleScreen);
    GlutVisible(GLUT_NOT_VISIBLE);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickUpdate();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickUpdate();
    GlutVisible(GLUT_VISIBLE);
    PollInput();
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
}

TEST_F(GamepadTest, ControllersPluggedInAndPulledOutWhileTheGameRunsComeAndGoQuietly)
{
    StartPlaying();
    testing::internal::CaptureStderr();
    const std::string printed = PrintedBy([this] {
        for (int i = 0; i < 20; ++i) {
            PullOut();
            PollInput();
            PlugIn();
        }
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(printed, "");
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FLOAT_EQ(world.beamTimer, 0.2f);

    // A second controller stands by; pulling out the first hands the game over to it.
    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(second, 0);
    PollInput();
    PullOut();
    SDL_Joystick* other = SDL_JoystickOpen(0);
    ASSERT_NE(other, nullptr);
    SDL_JoystickSetVirtualAxis(other, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    PollInput();
    EXPECT_FLOAT_EQ(world.aimX, 0.0f);
    SDL_JoystickClose(other);
    SDL_JoystickDetachVirtual(0);
    PollInput();
}

}  // namespace
