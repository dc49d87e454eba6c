// Entry point of the test binaries that need a GL context: one GLUT window, 640 x 480, made
// current before any test runs, on the Xvfb that the test runner started. The game's screens keep
// files (a player's game is recorded): the tests run in a home of their own, removed at the end.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/gl_test_window.h"

namespace {
int testWindow = 0;
}

int TestWindowId()
{
    return testWindow;
}

int main(int argc, char** argv)
{
    char home[] = "/tmp/vektrel-gl-tests-XXXXXX";
    if (mkdtemp(home) == nullptr) {
        return 1;
    }
    setenv("HOME", home, 1);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        setenv(variable, (std::string(home) + "/" + variable).c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    testWindow = glutCreateWindow("Vektrel tests");
    // Returning from the main loop rather than exiting lets a test pump events and go on.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    const int status = RUN_ALL_TESTS();
    const std::string remove = std::string("rm -rf '") + home + "'";
    return std::system(remove.c_str()) == 0 ? status : 1;
}

std::vector<unsigned char> ShownFrame()
{
    std::vector<unsigned char> pixels(640 * 480 * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
