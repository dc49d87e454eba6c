// Entry point of the test binaries that need a GL context: one GLUT window, 640 x 480, made
// current before any test runs, on the Xvfb that the test runner started. HOME and the XDG folders
// point into a temporary folder of the binary's own, removed at the end, so that what the game keeps
// never reaches the real home.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    char pattern[] = "/tmp/vektrel-gl-tests.XXXXXX";
    const std::string home = mkdtemp(pattern);
    setenv("HOME", home.c_str(), 1);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const std::string folder = home + "/" + variable;
        std::filesystem::create_directory(folder);
        setenv(variable, folder.c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    testWindow = glutCreateWindow("Vektrel tests");
    // Returning from the main loop rather than exiting lets a test pump events and go on.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
