// Entry point of the test binaries that need a GL context: one GLUT window, 640 x 480, made
// current before any test runs, on the Xvfb that the test runner started.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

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
    testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    testWindow = glutCreateWindow("Vektrel tests");
    // Returning from the main loop rather than exiting lets a test pump events and go on.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    return RUN_ALL_TESTS();
}
