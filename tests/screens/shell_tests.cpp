// The application shell: the fixed GL state, reshape, the keys that work on every screen, and start-up.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "app/gl_state.h"
#include "app/shell_screen.h"
#include "app/startup.h"
#include "app/window.h"
#include "audio/sound.h"
#include "platform/sdl_audio.h"
#include "screens/game_over.h"
#include "screens/play.h"
#include "screens/screen.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "world/levels.h"
#include "world/view.h"
#include "world/world.h"

namespace {

GLint Integer(GLenum name)
{
    GLint value[4] = {};
    glGetIntegerv(name, value);
    return value[0];
}

struct StateCase {
    const char* name;
    bool (*holds)();
};

class GLDefaultStateTest : public testing::TestWithParam<StateCase> {};

// Starts from the opposite of every setting, so that each one must be made by the call.
void ScrambleGLState()
{
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClearDepth(0.25);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glFrontFace(GL_CW);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_POLYGON_STIPPLE);
    glEnable(GL_FOG);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
}

TEST_P(GLDefaultStateTest, SetsTheFixedState)
{
    ScrambleGLState();
    InitializeGLDefaultState();
    EXPECT_TRUE(GetParam().holds()) << GetParam().name;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GLDefaultStateTest,
    testing::Values(
        StateCase{"clear colour black, alpha 0.5",
                  [] {
                      GLfloat c[4];
                      glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
                      return c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f && c[3] == 0.5f;
                  }},
        StateCase{"clear depth 1",
                  [] {
                      GLfloat d = 0.0f;
                      glGetFloatv(GL_DEPTH_CLEAR_VALUE, &d);
                      return d == 1.0f;
                  }},
        StateCase{"depth test on", [] { return glIsEnabled(GL_DEPTH_TEST) == GL_TRUE; }},
        StateCase{"depth func LEQUAL", [] { return Integer(GL_DEPTH_FUNC) == GL_LEQUAL; }},
        StateCase{"culling on", [] { return glIsEnabled(GL_CULL_FACE) == GL_TRUE; }},
        StateCase{"back faces culled", [] { return Integer(GL_CULL_FACE_MODE) == GL_BACK; }},
        StateCase{"front faces filled", [] { return Integer(GL_POLYGON_MODE) == GL_FILL; }},
        StateCase{"counter-clockwise front", [] { return Integer(GL_FRONT_FACE) == GL_CCW; }},
        StateCase{"lighting off", [] { return glIsEnabled(GL_LIGHTING) == GL_FALSE; }},
        StateCase{"colour material off", [] { return glIsEnabled(GL_COLOR_MATERIAL) == GL_FALSE; }},
        StateCase{"flat shading", [] { return Integer(GL_SHADE_MODEL) == GL_FLAT; }},
        StateCase{"polygon smoothing off", [] { return glIsEnabled(GL_POLYGON_SMOOTH) == GL_FALSE; }},
        StateCase{"stipple off", [] { return glIsEnabled(GL_POLYGON_STIPPLE) == GL_FALSE; }},
        StateCase{"fog off", [] { return glIsEnabled(GL_FOG) == GL_FALSE; }},
        StateCase{"blending on", [] { return glIsEnabled(GL_BLEND) == GL_TRUE; }},
        StateCase{"source-alpha blending",
                  [] {
                      return Integer(GL_BLEND_SRC) == GL_SRC_ALPHA && Integer(GL_BLEND_DST) == GL_ONE_MINUS_SRC_ALPHA;
                  }}));

struct ReshapeCase {
    int width;
    int height;
    std::int32_t recordedWidth;  // the size the screens and the view then work with
    std::int32_t recordedHeight;
};

class ReshapeTest : public testing::TestWithParam<ReshapeCase> {
protected:
    void SetUp() override { nearPlane = ComputeNearPlane(); }
    void TearDown() override { GlutReshape(640, 480); }
};

TEST_P(ReshapeTest, SetsViewportAndProjectionFromTheNewAspectRatio)
{
    const ReshapeCase& c = GetParam();
    glMatrixMode(GL_TEXTURE);
    GlutReshape(c.width, c.height);
    EXPECT_EQ(windowWidth, c.recordedWidth);
    EXPECT_EQ(windowHeight, c.recordedHeight);
    EXPECT_EQ(world.view.width, c.recordedWidth) << "the game's World aims across the new window";
    EXPECT_EQ(world.view.height, c.recordedHeight);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], c.width);
    EXPECT_EQ(viewport[3], c.height);

    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);  // 45 degrees vertical, whatever the shape
    const double aspect = static_cast<double>(c.recordedWidth) / c.recordedHeight;
    const double n = nearPlane;
    const double far = 21.0;
    EXPECT_NEAR(m[5], f, 1e-5);
    EXPECT_NEAR(m[0], f / aspect, 1e-5 * f / aspect);
    EXPECT_NEAR(m[10], (far + n) / (n - far), 1e-5);
    EXPECT_NEAR(m[14], 2.0 * far * n / (n - far), 1e-6);
    EXPECT_EQ(m[11], -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReshapeTest,
                         testing::Values(ReshapeCase{640, 480, 640, 480}, ReshapeCase{800, 600, 800, 600},
                                         // not divided as integers: 1000 / 600 is not 1
                                         ReshapeCase{1000, 600, 1000, 600}, ReshapeCase{300, 900, 300, 900},
                                         // a window shrunk to nothing counts as one pixel high or wide
                                         ReshapeCase{640, 0, 640, 1}, ReshapeCase{0, 480, 1, 480},
                                         ReshapeCase{0, 0, 1, 1}));

TEST(NearPlane, GivesAQuarterOfTheTenthAsTheHalfHeight)
{
    EXPECT_NEAR(ComputeNearPlane(), 0.0603553f, 1e-7);
}

// A key press delivered as GLUT delivers it.
class KeyTest : public ScreenTest {};

struct QuitCase {
    unsigned char key;
    bool playing;
    const char* printed;  // on the way out
};

class QuitKeyTest : public KeyTest, public testing::WithParamInterface<QuitCase> {};

TEST_P(QuitKeyTest, LeavesTheCurrentScreenThenEndsWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QuitCase c = GetParam();
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            testclock::Use(0);
            world.demo = 0;
            StartGame(world, 1);
            SetScreen(c.playing ? &PlayScreen : &TitleScreen);
            for (int i = 0; i < 50; ++i) {
                CurrentScreen()->paint();
            }
            testclock::Set(2000);
            CurrentScreen()->tick();
            GlutKeyboard(c.key, 100, 100);
        },
        testing::ExitedWithCode(0), c.printed);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKeyTest,
                         testing::Values(QuitCase{27, true, "^25 frames per second\n$"},
                                         QuitCase{'Q', true, "^25 frames per second\n$"},
                                         QuitCase{'q', true, "^25 frames per second\n$"},
                                         // the title's leave prints nothing
                                         QuitCase{27, false, "^$"}, QuitCase{'q', false, "^$"}));

TEST_F(KeyTest, OtherKeysDoNothing)
{
    SetScreen(&PlayScreen);
    const std::string printed = PrintedBy([] {
        for (const char key : {'a', 'x', '\r', '1', 'E', '\x1a'}) {  // (Space pauses play)
            GlutKeyboard(static_cast<unsigned char>(key), 0, 0);
        }
        for (int key : {GLUT_KEY_F2, GLUT_KEY_F3, GLUT_KEY_F5, GLUT_KEY_F12, GLUT_KEY_LEFT, GLUT_KEY_UP}) {
            GlutSpecial(key, 0, 0);
        }
    });
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(FullScreen(), 1);
}

// Pumps GLUT's events until the X server has reported the window at the given size (GLUT then
// calls GlutReshape, which records it), or gives up after two seconds.
bool WindowBecomes(int width, int height)
{
    for (int i = 0; i < 200; ++i) {
        glutMainLoopEvent();
        if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height &&
            windowWidth == width && windowHeight == height) {
            return true;
        }
        usleep(10000);
    }
    ADD_FAILURE() << "the window stayed " << windowWidth << " x " << windowHeight;
    return false;
}

// The game starts full screen (the flag starts at 1), so the first F1 gives a 640 x 480 window;
// full screen then fills the screen, and F1 gives back the window size of the moment full screen
// was entered. (Under a bare X server full screen is a window resized to the screen.)
TEST_F(KeyTest, FunctionKeysToggleBetweenFullScreenAndTheSavedWindowSize)
{
    glutReshapeFunc(GlutReshape);  // as the entry point registers it
    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    ASSERT_EQ(FullScreen(), 1);
    glutReshapeWindow(500, 400);
    ASSERT_TRUE(WindowBecomes(500, 400));

    GlutSpecial(GLUT_KEY_F1, 0, 0);
    EXPECT_EQ(FullScreen(), 0);
    EXPECT_TRUE(WindowBecomes(640, 480));

    GlutSpecial(GLUT_KEY_F4, 0, 0);
    EXPECT_EQ(FullScreen(), 1);
    EXPECT_TRUE(WindowBecomes(screenWidth, screenHeight));

    GlutSpecial(GLUT_KEY_F1, 0, 0);
    EXPECT_TRUE(WindowBecomes(640, 480));

    // The player resizes the window; the next round trip through full screen keeps that size.
    glutReshapeWindow(720, 540);
    ASSERT_TRUE(WindowBecomes(720, 540));
    GlutSpecial(GLUT_KEY_F1, 0, 0);
    EXPECT_TRUE(WindowBecomes(screenWidth, screenHeight));
    GlutSpecial(GLUT_KEY_F4, 0, 0);
    EXPECT_EQ(FullScreen(), 0);
    EXPECT_TRUE(WindowBecomes(720, 540));

    // Back to the state the other tests expect: the flag set, a 640 x 480 window.
    glutReshapeWindow(640, 480);
    ASSERT_TRUE(WindowBecomes(640, 480));
    GlutSpecial(GLUT_KEY_F1, 0, 0);
    EXPECT_TRUE(WindowBecomes(screenWidth, screenHeight));
    glutReshapeWindow(640, 480);
    EXPECT_TRUE(WindowBecomes(640, 480));
    glutReshapeFunc(nullptr);
    windowWidth = 640;
    windowHeight = 480;
}

// Has GLUT draw the current screen's frame, as its main loop would, until SDL's start-up has begun
// after it or five seconds have passed.
void DrawAFrame()
{
    glutPostRedisplay();
    for (int i = 0; i < 5000 && !SdlStartupBegun(); ++i) {
        glutMainLoopEvent();
        usleep(1000);
    }
}

// The game plays on while SDL starts beside it; the tests after one of these find it started.
class StartUpTest : public ScreenTest {
protected:
    void TearDown() override
    {
        WaitForSdlStartup();
        ScreenTest::TearDown();
    }
};

// SDL's loading shares the processor with none of the first frame: it begins once that frame is
// swapped. In a process of its own, where nothing has started SDL before.
TEST_F(StartUpTest, SdlStartsOnlyOnceTheFirstFrameIsSwapped)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InitializeGame(GameOptions{});
            if (SdlStartupBegun()) {
                std::fprintf(stderr, "SDL began before the first frame\n");
                std::_Exit(1);
            }
            DrawAFrame();
            std::fprintf(stderr, SdlStartupBegun() ? "began after the frame\n" : "not begun after the frame\n");
            WaitForSdlStartup();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "began after the frame");
}

TEST_F(StartUpTest, ShowsTheTitleAndAnEndedGameShowsTheGameOverScreen)
{
    // SDL starts on a thread of its own as the title runs; what the game's thread writes on standard
    // error meanwhile (a GL error's line, say) all reaches it.
    testing::internal::CaptureStderr();
    InitializeGame(GameOptions{});
    DrawAFrame();  // SDL's start-up begins after the first frame
    int written = 0;
    for (; written < 200; ++written) {
        std::fprintf(stderr, "line %d\n", written);
        usleep(250);
    }
    WaitForSdlStartup();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), written) << err;

    EXPECT_EQ(CurrentScreen(), &TitleScreen);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);

    GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 1, 1);
    ASSERT_EQ(CurrentScreen(), &PlayScreen);
    testclock::Advance(1000);
    PlayScreen.tick();
    world.level = 2;
    world.score = 99;
    // The ship hit with no shield left: once the step has run to its end, the play screen is left
    // (its frame-rate line) before the game-over screen reports the result.
    world.shields = 0;
    ShipHit(world);
    const std::string printed = PrintedBy([] { PlayScreen.tick(); });
    EXPECT_EQ(CurrentScreen(), &GameOverScreen);
    EXPECT_EQ(printed, "0 frames per second\nGame over! Level: 2  Score: 99\n");
}

// Whether the sound output's pause comes to the state wanted within the time: the thread that keeps
// it looks a few times a second.
bool OutputPausedBecomes(bool paused, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (AudioOutputPaused() != paused) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST_F(StartUpTest, TheSoundOutputIsPausedWhileNothingIsToBeHeard)
{
    InitializeGame(GameOptions{});  // the SDL thread starts once per process, here or earlier
    WaitForSdlStartup();
    SetScreen(&TitleScreen);
    // The output pauses once the last sound has rung out: an earlier test's game may have ended
    // with the game-over sound, almost two seconds long.
    EXPECT_TRUE(OutputPausedBecomes(true, 5000)) << "the silent title";
    GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 1, 1);
    ASSERT_EQ(CurrentScreen(), &PlayScreen);
    EXPECT_TRUE(OutputPausedBecomes(false, 1000)) << "play, with its music";
    TogglePlayPause();
    EXPECT_TRUE(OutputPausedBecomes(true, 2000)) << "play paused";
    TogglePlayPause();
    EXPECT_TRUE(OutputPausedBecomes(false, 1000)) << "play resumed";
    ToggleMute();
    EXPECT_TRUE(OutputPausedBecomes(true, 2000)) << "muted";
    ToggleMute();
    EXPECT_TRUE(OutputPausedBecomes(false, 1000)) << "unmuted";
    GlutVisible(GLUT_NOT_VISIBLE);
    EXPECT_TRUE(OutputPausedBecomes(true, 2000)) << "hidden";
    GlutVisible(GLUT_VISIBLE);
    EXPECT_TRUE(OutputPausedBecomes(false, 1000)) << "shown again";
    SetScreen(nullptr);
}

}  // namespace
