// Entry point of the test binaries that need a GL context: one GLUT window, 640 x 480, made
// current before any test runs, on the Xvfb that the test runner started (listing the tests needs
// neither). The game's screens keep
// files (a player's game is recorded): the tests run in a home of their own, removed at the end.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/gl_test_window.h"
#include "world/view.h"

namespace {

int testWindow = 0;
std::string testHome;  // this process's home, until it is removed
pid_t homeOwner = 0;   // the process that made it: a forked child leaves it to its parent

// Removes the home once, in the process that made it (a forked child leaves it), also when a test
// ends the process with exit().
bool RemoveTestHome()
{
    if (testHome.empty() || getpid() != homeOwner) {
        return true;
    }
    const std::string remove = "rm -rf '" + testHome + "'";
    testHome.clear();
    return std::system(remove.c_str()) == 0;
}

}  // namespace

int TestWindowId()
{
    return testWindow;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();  // the names alone: no display and no home needed
    }
    // A death test's child runs this main again: it keeps the home of the test that started it.
    if (GTEST_FLAG_GET(internal_run_death_test).empty()) {
        char home[] = "/tmp/vektrel-gl-tests-XXXXXX";
        if (mkdtemp(home) == nullptr) {
            return 1;
        }
        testHome = home;
        homeOwner = getpid();
        std::atexit([] { RemoveTestHome(); });  // before GLUT's and Mesa's, so that it runs after them
        setenv("HOME", home, 1);
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            setenv(variable, (std::string(home) + "/" + variable).c_str(), 1);
        }
    }
    // Mesa would write its shader cache into the home as the process exits, after the home is
    // removed, and leave it behind.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    testWindow = glutCreateWindow("Vektrel tests");
    // Returning from the main loop rather than exiting lets a test pump events and go on.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    const int status = RUN_ALL_TESTS();
    return RemoveTestHome() ? status : 1;
}

void UseDrawingArea(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, static_cast<double>(width) / std::max(height, 1), nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
}

std::vector<unsigned char> ReadBackArea(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!pixels.empty()) {
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }
    return pixels;
}

std::vector<unsigned char> ShownFrame()
{
    return ReadBackArea(640, 480);
}
