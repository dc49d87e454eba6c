// The screen state machine: switching, re-entry, and the pause and restore around a hidden window.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell_screen.h"
#include "app/window.h"
#include "screens/play.h"
#include "screens/screen.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "world/step.h"
#include "world/world.h"

namespace {

// Two screens that log every callback, and which screen was current when each leave ran.
std::vector<std::string> calls;

const char* CommandName(ScreenCommand command)
{
    switch (command) {
    case ScreenCommand::TogglePause: return "pause";
    case ScreenCommand::Back: return "back";
    case ScreenCommand::PadBack: return "pad back";
    case ScreenCommand::Up: return "up";
    case ScreenCommand::Down: return "down";
    case ScreenCommand::Left: return "left";
    case ScreenCommand::Right: return "right";
    case ScreenCommand::Choose: return "choose";
    }
    return "?";
}

template <char Name>
struct LoggingScreen {
    static void Enter() { calls.push_back(std::string(1, Name) + ".enter"); }
    static void Leave()
    {
        calls.push_back(std::string(1, Name) + ".leave" + (CurrentScreen() == &screen ? "" : "(not current)"));
    }
    static void Tick() { calls.push_back(std::string(1, Name) + ".tick"); }
    static void Paint() { calls.push_back(std::string(1, Name) + ".paint"); }
    static void Press() { calls.push_back(std::string(1, Name) + ".press"); }
    static void Point(float x, float y)
    {
        calls.push_back(std::string(1, Name) + ".point(" + std::to_string(x) + "," + std::to_string(y) + ")");
    }
    static void Key(unsigned char key) { calls.push_back(std::string(1, Name) + ".key(" + char(key) + ")"); }
    static void Command(ScreenCommand command)
    {
        calls.push_back(std::string(1, Name) + ".command(" + CommandName(command) + ")");
    }
    static const Screen screen;
};

template <char Name>
const Screen LoggingScreen<Name>::screen = {Enter, Leave, Tick, Paint, Press, Point, Key, Command,
                                               ScreenPace::Display, false};

const Screen* const screenA = &LoggingScreen<'A'>::screen;
const Screen* const screenB = &LoggingScreen<'B'>::screen;

std::string Joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items) {
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

// Runs a script of words: A, B or none switch screens; hide and show are visibility reports.
void RunScript(const std::string& script)
{
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        if (word == "A") {
            SetScreen(screenA);
        } else if (word == "B") {
            SetScreen(screenB);
        } else if (word == "none") {
            SetScreen(nullptr);
        } else if (word == "hide") {
            GlutVisible(GLUT_NOT_VISIBLE);
        } else if (word == "show") {
            GlutVisible(GLUT_VISIBLE);
        } else if (word == "press") {
            PressScreen();
        } else if (word == "point") {
            PointScreen(0.25f, 0.75f);
        } else if (word == "pause") {
            CommandScreen(ScreenCommand::TogglePause);
        } else if (word == "key") {
            KeyScreen('k');
        } else if (word == "esc") {
            GlutKeyboard(27, 0, 0);
        } else if (word == "enter") {
            GlutKeyboard('\r', 0, 0);
        } else if (word == "space") {
            GlutKeyboard(' ', 0, 0);
        } else if (word == "type") {
            GlutKeyboard('a', 0, 0);
            GlutKeyboard('7', 0, 0);
        } else if (word == "arrows") {
            for (const int key : {GLUT_KEY_UP, GLUT_KEY_DOWN, GLUT_KEY_LEFT, GLUT_KEY_RIGHT, GLUT_KEY_F5}) {
                GlutSpecial(key, 0, 0);
            }
        } else if (word == "click") {
            GlutMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 5, 5);
        } else if (word == "release") {
            GlutMouse(GLUT_LEFT_BUTTON, GLUT_UP, 5, 5);
        } else if (word == "move") {
            GlutMotion(160, 360);  // in the test's 640 x 480 window
        } else {
            FAIL() << "unknown word " << word;
        }
    }
}

const char* NameOf(const Screen* screen)
{
    if (screen == nullptr) {
        return "none";
    }
    if (screen == screenA) {
        return "A";
    }
    if (screen == screenB) {
        return "B";
    }
    return "another screen";
}

class ScreenStateTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        calls.clear();
    }
};

struct ScriptCase {
    const char* setup;     // brings the machine into the state under test; its calls are not checked
    const char* script;    // the steps under test
    const char* expected;  // the callbacks they run, in order
    const char* current;   // the screen current afterwards
};

class SwitchingTest : public ScreenStateTest, public testing::WithParamInterface<ScriptCase> {};

TEST_P(SwitchingTest, RunsLeaveAndEnterOnlyOnARealSwitch)
{
    const ScriptCase& c = GetParam();
    RunScript(c.setup);
    calls.clear();
    RunScript(c.script);
    EXPECT_EQ(Joined(calls), c.expected);
    EXPECT_STREQ(NameOf(CurrentScreen()), c.current);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchingTest,
    testing::Values(
        ScriptCase{"", "A", "A.enter", "A"},
        // The old screen is still current while it leaves.
        ScriptCase{"A", "B", "A.leave B.enter", "B"},
        ScriptCase{"A", "A", "", "A"},                 // no re-entry of the current screen
        ScriptCase{"A", "none", "A.leave", "none"},
        ScriptCase{"A", "none none", "A.leave", "none"},  // none twice: the second does nothing
        ScriptCase{"", "none", "", "none"},
        ScriptCase{"A", "B A B", "A.leave B.enter B.leave A.enter A.leave B.enter", "B"}));

INSTANTIATE_TEST_SUITE_P(
    Visibility, SwitchingTest,
    testing::Values(
        ScriptCase{"A", "hide", "A.leave", "none"},
        ScriptCase{"A", "hide show", "A.leave A.enter", "A"},
        // A second hide report (covered, then unmapped) keeps the screen the first one paused.
        ScriptCase{"A", "hide hide show", "A.leave A.enter", "A"},
        // A show while a screen is current (as after a full-screen toggle) changes nothing.
        ScriptCase{"A", "show", "", "A"},
        ScriptCase{"A hide", "show show", "A.enter", "A"},
        ScriptCase{"A hide show", "B show", "A.leave B.enter", "B"},
        // Hidden with no screen current: the remembered screen stays the one from before.
        ScriptCase{"A hide show none", "hide show", "A.enter", "A"},
        ScriptCase{"B hide show A", "hide show", "A.leave A.enter", "A"}));

// The shell's press, aim and command reach the current screen's slots, and nowhere while none is.
INSTANTIATE_TEST_SUITE_P(
    Input, SwitchingTest,
    testing::Values(
        ScriptCase{"A", "press point pause key", "A.press A.point(0.250000,0.750000) A.command(pause) A.key(k)", "A"},
        ScriptCase{"A", "B press", "A.leave B.enter B.press", "B"},
        ScriptCase{"", "press point pause key", "", "none"},
        ScriptCase{"A hide", "press point pause key", "", "none"},
        ScriptCase{"A hide", "show press", "A.enter A.press", "A"}));

// What GLUT delivers reaches the current screen only through its slots: a press of any button (not
// a release), the pointer as fractions of the window from the bottom-left, Esc as Back, Enter,
// Space and the arrows as commands, any other character as a key; nothing while no screen is current.
INSTANTIATE_TEST_SUITE_P(
    Glut, SwitchingTest,
    testing::Values(ScriptCase{"A", "click release", "A.press", "A"},
                    ScriptCase{"A", "move", "A.point(0.250000,0.250000)", "A"},
                    ScriptCase{"A", "esc", "A.command(back)", "A"},
                    ScriptCase{"A", "enter space", "A.command(choose) A.command(pause)", "A"},
                    ScriptCase{"A", "arrows", "A.command(up) A.command(down) A.command(left) A.command(right)", "A"},
                    ScriptCase{"A", "type", "A.key(a) A.key(7)", "A"},
                    ScriptCase{"A hide", "click move enter type arrows", "", "none"}));

// A screen's wish for no frames lasts until the next switch: the next screen runs without asking,
// and a wish made with no screen current is not kept for a later one.
TEST_F(ScreenStateTest, AWishForNoFramesEndsWithTheScreen)
{
    SetScreen(screenA);
    SetScreenWantsNoFrames(true);
    EXPECT_TRUE(ScreenWantsNoFrames());
    SetScreen(screenB);
    EXPECT_FALSE(ScreenWantsNoFrames());

    SetScreenWantsNoFrames(true);
    GlutVisible(GLUT_NOT_VISIBLE);
    EXPECT_FALSE(ScreenWantsNoFrames());
    GlutVisible(GLUT_VISIBLE);  // B is entered again, and its enter did not ask
    EXPECT_FALSE(ScreenWantsNoFrames());

    SetScreen(nullptr);
    SetScreenWantsNoFrames(true);
    EXPECT_FALSE(ScreenWantsNoFrames());
    SetScreen(screenA);
    EXPECT_FALSE(ScreenWantsNoFrames());
    SetScreen(nullptr);
}

TEST_F(ScreenStateTest, RestoreRemembersTheScreenForLaterHides)
{
    RunScript("A hide show");
    EXPECT_EQ(HiddenScreen(), screenA);
    RunScript("B hide");
    EXPECT_EQ(HiddenScreen(), screenB);
    RunScript("hide");
    EXPECT_EQ(HiddenScreen(), screenB);
}

TEST_F(ScreenStateTest, GlutDrawsTheCurrentScreenAndNothingWithoutOne)
{
    SetScreen(screenA);
    PumpGlutEvents(100);
    calls.clear();
    glutPostRedisplay();
    EXPECT_TRUE(PumpGlutEventsUntil([] { return !calls.empty(); }, 5000));
    EXPECT_EQ(Joined(calls), "A.paint");

    // With no screen, GLUT still has a display callback to call, and it draws nothing of A's.
    SetScreen(nullptr);
    calls.clear();
    glutPostRedisplay();
    PumpGlutEvents(100);
    EXPECT_EQ(Joined(calls), "");
}

// While a screen asks for no frames only a key or a command has it painted again (the paused play
// screen's caption comes and goes); presses and aims, which it ignores then, do not.
TEST_F(ScreenStateTest, AHeldScreenIsPaintedAgainAfterAKeyOrACommand)
{
    SetScreen(screenA);
    SetScreenWantsNoFrames(true);
    PumpGlutEvents(100);
    calls.clear();
    CommandScreen(ScreenCommand::TogglePause);
    EXPECT_TRUE(PumpGlutEventsUntil([] { return Joined(calls) == "A.command(pause) A.paint"; }, 5000))
        << Joined(calls);
    calls.clear();
    KeyScreen('k');
    EXPECT_TRUE(PumpGlutEventsUntil([] { return Joined(calls) == "A.key(k) A.paint"; }, 5000)) << Joined(calls);
    calls.clear();
    PressScreen();
    PointScreen(0.5f, 0.5f);
    PumpGlutEvents(100);
    EXPECT_EQ(Joined(calls), "A.press A.point(0.500000,0.500000)");
    SetScreen(nullptr);
}

// The shell runs the frame: the current screen's tick, then its paint, then the swap, again and
// again; the screen asks for none of it. GLUT's main loop shuts GLUT down when it returns, so it
// runs in a process of its own.
std::vector<std::string> frameCalls;
int ticks = 0;

void CountingTick()
{
    frameCalls.push_back("tick");
    ticks += 1;
}

void CountingPaint()
{
    frameCalls.push_back("paint");
    if (ticks >= 3) {
        glutLeaveMainLoop();
    }
}

const Screen countingScreen = {DoNothing, DoNothing, CountingTick, CountingPaint, DoNothing,
                               DoNothing, DoNothing, DoNothing,    ScreenPace::Display, false};

TEST_F(ScreenStateTest, TheShellTicksTheScreenThenHasItPaintTheFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetScreen(&countingScreen);
            glutMainLoop();
            std::fprintf(stderr, "%s\n", Joined(frameCalls).c_str());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^(paint )*tick paint tick paint tick paint\n$");
}

// The two sequences with the real screens in which a stale remembered screen used to cost the game.
TEST_F(ScreenStateTest, AShowAfterAFullScreenToggleKeepsTheGameGoing)
{
    SetScreen(&TitleScreen);
    GlutVisible(GLUT_NOT_VISIBLE);  // minimised on the title
    GlutVisible(GLUT_VISIBLE);      // restored
    ASSERT_EQ(CurrentScreen(), &TitleScreen);
    GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);  // starts a game
    ASSERT_EQ(CurrentScreen(), &PlayScreen);
    testclock::Advance(2000);
    PlayScreen.tick();

    // F1 reports the window visible again: the player stays in the game, and the play screen is not
    // left (leaving would print its frame-rate line).
    const std::string printed = PrintedBy([] { GlutVisible(GLUT_VISIBLE); });
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(world.demo, 0);
}

TEST_F(ScreenStateTest, TwoHidesInARowThenAShowResumeThePlayScreen)
{
    SetScreen(&PlayScreen);
    GlutVisible(GLUT_NOT_VISIBLE);
    GlutVisible(GLUT_NOT_VISIBLE);
    GlutVisible(GLUT_VISIBLE);
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
}

// An unexpected visibility value ends the process with status 0 after the message, leaving the
// current screen as every way out does: the play screen's frame-rate line follows, once.
TEST_F(ScreenStateTest, AnUnexpectedVisibilityStateEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            SetScreen(&TitleScreen);
            GlutVisible(2);
        },
        testing::ExitedWithCode(0), "^Should not get to default case in GlutVisible\\(\\)\n$");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            testclock::Use(0);
            SetScreen(&PlayScreen);
            testclock::Set(2000);
            PlayScreen.tick();
            GlutVisible(-1);
        },
        testing::ExitedWithCode(0), "^Should not get to default case in GlutVisible\\(\\)\n0 frames per second\n$");
}

// P pauses at once, whatever the window manager does with the request to minimise (the test's X
// server has none, so the window stays up).
class MinimiseTest : public ScreenStateTest {
protected:
    void SetUp() override
    {
        ScreenStateTest::SetUp();
        world.demo = 0;
        StartGame(world, 1);
        testclock::Set(1000);
        SetScreen(&PlayScreen);
        testclock::Set(3000);
        PlayScreen.tick();
    }
};

TEST_F(MinimiseTest, PPausesAtOnceAndTheNextKeyBringsTheGameBackWhereTheWindowStayedUp)
{
    const std::string printed = PrintedBy([] { GlutKeyboard('p', 0, 0); });
    EXPECT_EQ(printed, "0 frames per second\n");
    EXPECT_EQ(CurrentScreen(), nullptr);
    EXPECT_EQ(HiddenScreen(), &PlayScreen);

    GlutVisible(GLUT_VISIBLE);  // a window manager's show as it starts to minimise changes nothing
    EXPECT_EQ(CurrentScreen(), nullptr);
    GlutKeyboard('x', 0, 0);
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
    EXPECT_FALSE(WakeFromMinimise());  // the wait is over

    // The key that brings the game back does only that: Space does not pause it as well.
    GlutKeyboard('P', 0, 0);
    GlutKeyboard(' ', 0, 0);
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
    EXPECT_FALSE(PlayPaused());
    GlutSpecial(GLUT_KEY_F5, 0, 0);
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
}

TEST_F(MinimiseTest, OnceTheWindowIsReportedGoneOnlyAShowBringsTheGameBack)
{
    PrintedBy([] { GlutKeyboard('p', 0, 0); });
    GlutVisible(GLUT_NOT_VISIBLE);
    GlutKeyboard('x', 0, 0);  // typed into a window that is not to be seen
    GlutSpecial(GLUT_KEY_F5, 0, 0);
    EXPECT_EQ(CurrentScreen(), nullptr);
    GlutVisible(GLUT_VISIBLE);
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
}

TEST_F(MinimiseTest, PInAHiddenWindowWaitsForTheShow)
{
    // Covered whole (a hide report), then P: a key reaching the covered window must not resume.
    PrintedBy([] { GlutVisible(GLUT_NOT_VISIBLE); });
    GlutKeyboard('p', 0, 0);
    GlutKeyboard('x', 0, 0);
    EXPECT_EQ(CurrentScreen(), nullptr);
    GlutVisible(GLUT_VISIBLE);
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
}

TEST_F(MinimiseTest, PTwiceKeepsWaitingAndAPausedGameComesBackPaused)
{
    GlutKeyboard(' ', 0, 0);
    ASSERT_TRUE(PlayPaused());
    PrintedBy([] {
        GlutKeyboard('p', 0, 0);
        GlutKeyboard('p', 0, 0);
    });
    GlutKeyboard('x', 0, 0);
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
    EXPECT_TRUE(PlayPaused());
    GlutKeyboard(' ', 0, 0);
    EXPECT_FALSE(PlayPaused());
}

}  // namespace
