// Process entry: our options, the window, the window-level callbacks and GLUT's main loop.
#include <GL/freeglut.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/options.h"
#include "app/shell_screen.h"
#include "app/startup.h"
#include "app/window.h"
#include "common/quote.h"
#include "platform/display.h"
#include "platform/standard_streams.h"
#include "render/gl_error.h"
#include "screens/screen.h"
#include "world/view.h"
#include "screens/replay.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 1;

// --help and --version: the text on standard output, and status 1 with one line if it cannot be
// written (a full disk, a reader that has gone away, a standard output closed at start, which
// /dev/null stands in for).
int PrintText(const char* text, bool outputClosed)
{
    if (outputClosed) {
        std::fprintf(stderr, "vektrel: cannot write to standard output: %s\n", std::strerror(EBADF));
        return 1;
    }
    std::fputs(text, stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "vektrel: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

int FailUsage(const std::string& error)
{
    std::fprintf(stderr, "vektrel: %s\n%s\n", error.c_str(), kUsageHint);
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before GLUT opens its X connection on what may be a closed descriptor 1, where the frame-rate
    // line would then be written; a reader of standard output that has gone away loses the lines.
    const bool outputClosed = (OpenClosedStandardStreams() & 2u) != 0;
    IgnoreBrokenPipe();
    nearPlane = ComputeNearPlane();
    // The frame-rate and game-over lines reach a pipe or a log as they are printed, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    // Ours first, with no display needed; GLUT is handed what is left.
    const OptionsParse parsed = ParseGameOptions(argc, argv);
    switch (parsed.action) {
    case OptionsAction::ShowHelp:
        return PrintText(UsageText(), outputClosed);
    case OptionsAction::ShowVersion:
        return PrintText(VersionText(), outputClosed);
    case OptionsAction::Fail:
        return FailUsage(parsed.error);
    case OptionsAction::Run:
        break;
    }
    if (!parsed.options.replayPath.empty()) {
        std::string error;
        if (!LoadReplay(parsed.options.replayPath, &error)) {
            std::fprintf(stderr, "vektrel: cannot replay '%s': %s\n", parsed.options.replayPath.c_str(), error.c_str());
            return kUsageError;
        }
    }
    const std::string display = DisplayName(argc, argv);
    if (!CanOpenDisplay(display)) {
        // Quoted as every other message quotes what it was given: the name comes from the command
        // line or the environment and may hold a terminal escape or run to any length.
        std::fprintf(stderr, "vektrel: cannot open display %s (an X display is needed; is DISPLAY set?)\n",
                     Quote(display).c_str());
        return kNoDisplay;
    }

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
    glutKeyboardUpFunc(GlutKeyboardUp);
    glutSpecialFunc(GlutSpecial);
    SetInitialWindowMode(parsed.options.window);
    CheckGLError("(GLUT window creation)");

    InitializeGame(parsed.options);
    CheckGLError("Initialization");

    glutMainLoop();

    SetScreen(nullptr);
    return 0;
}
