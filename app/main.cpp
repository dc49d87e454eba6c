// Process entry: the window, the window-level callbacks and GLUT's main loop.
#include <GL/freeglut.h>

#include <cstdio>

#include "app/gl_error.h"
#include "app/globals.h"
#include "app/screen_state.h"
#include "app/startup.h"
#include "app/window.h"

int main(int argc, char** argv)
{
    nearPlane = ComputeNearPlane();
    // The frame-rate and game-over lines reach a pipe or a log as they are printed, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    glutInit(&argc, argv);
    // The window manager's close button ends the main loop instead of the process, so the current
    // screen is left below just as Esc leaves it.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    glutCreateWindow("Vektrel by Quenmarr");
    glutReshapeFunc(GlutReshape);
    glutVisibilityFunc(GlutVisible);
    glutKeyboardFunc(GlutKeyboard);
    glutSpecialFunc(GlutSpecial);
    glutFullScreen();
    CheckGLError("(GLUT window creation)");

    InitializeGame();
    CheckGLError("Initialization");

    glutMainLoop();

    SetScreen(nullptr);
    return 0;
}
