// Process entry: our options, the window, the window-level callbacks and GLUT's main loop.
#include <GL/freeglut.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame_pacing.h"
#include "app/option_rows.h"
#include "app/options.h"
#include "app/shell_screen.h"
#include "app/startup.h"
#include "app/window.h"
#include "common/quote.h"
#include "keep/folders.h"
#include "keep/score_keeper.h"
#include "platform/display.h"
#include "platform/session_bus.h"
#include "platform/standard_streams.h"
#include "platform/window_manager.h"
#include "render/gl_error.h"
#include "screens/replay.h"
#include "screens/scores.h"
#include "world/view.h"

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

// Mesa's software rasterizer wakes a thread per core for every frame, which a paced frame does
// not need: where the player has not chosen a count, the paced rate's and the screen's is taken.
// The machine's cores bound it, not the few a process may be held to (taskset): on two cores shared
// with other work, five threads held 107 to 130 frames a second at 1920 x 1080 and 144 Hz where two
// held 86. Before GL starts; other drivers do not read it.
void ChooseRasterizerThreads(const DisplayProbe& probe)
{
    const char* chosen = std::getenv("LP_NUM_THREADS");
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const double pixels = static_cast<double>(probe.screenWidth) * static_cast<double>(probe.screenHeight);
    const int threads = RasterizerThreadsFor(FramePacing(), cores > 0 ? static_cast<int>(cores) : 1, pixels);
    if ((chosen == nullptr || chosen[0] == '\0') && threads > 0) {
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    }
}

int FailUsage(const std::string& error)
{
    std::fprintf(stderr, "vektrel: %s\n%s\n", error.c_str(), kUsageHint);
    return kUsageError;
}

// --replay's recording: "best" and "last" name the kept ones, anything else is a path. Read and
// checked before any window exists; false, with one line saying why, when it cannot be played.
bool LoadAskedReplay(GameOptions& options)
{
    std::string error;
    const std::string asked = options.replayPath;
    std::string note;
    options.replayPath = ReplayPathFor(asked, &error, &note);
    if (!note.empty()) {
        std::fprintf(stderr, "vektrel: %s\n", PrintableLine(note).c_str());
    }
    if (options.replayPath.empty()) {
        std::fprintf(stderr, "vektrel: cannot replay %s: %s\n", QuotePath(asked).c_str(), error.c_str());
        return false;
    }
    if (!LoadReplay(options.replayPath, &error)) {
        std::fprintf(stderr, "vektrel: cannot replay %s: %s\n", QuotePath(options.replayPath).c_str(),
                     error.c_str());
        return false;
    }
    return true;
}

// GLUT, its window (at -geometry's size and place, full screen unless windowed) and the callbacks
// that are the window's whatever the screen.
void OpenGameWindow(int& argc, char** argv, bool windowed)
{
    const int argCount = argc;  // glutInit takes its own options out; ours reads them after it
    std::vector<char*> arguments(argv, argv + argc);
    glutInit(&argc, argv);
    // -geometry's size and place, read again: GLUT leaves a part that is not given undefined.
    const WindowGeometry geometry =
        GeometryFromArguments(argCount, arguments.data(), glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT),
                              windowWidth, windowHeight);
    glutInitWindowSize(geometry.width, geometry.height);
    if (geometry.placed) {
        glutInitWindowPosition(geometry.x, geometry.y);
    }
    // The window manager's close button ends the main loop instead of the process, so that the game
    // leaves by its one way out, as Esc does.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Vektrel by Quenmarr");
    SetWindowIdentity();
    glutReshapeFunc(GlutReshape);
    glutVisibilityFunc(GlutVisible);
    glutKeyboardFunc(GlutKeyboard);
    glutKeyboardUpFunc(GlutKeyboardUp);
    glutSpecialFunc(GlutSpecial);
    glutSpecialUpFunc(GlutSpecialUp);
    SetInitialWindowMode(windowed);
    CheckGLError("(GLUT window creation)");
}

}  // namespace

int main(int argc, char** argv)
{
    // Before GLUT opens its X connection on what may be a closed descriptor 1, where the frame-rate
    // line would then be written; a reader of standard output that has gone away loses the lines.
    const bool outputClosed = (OpenClosedStandardStreams() & 2u) != 0;
    AvoidSessionBusAutolaunch();  // before SDL's thread, and any of GL's, can exist
    IgnoreBrokenPipe();
    nearPlane = ComputeNearPlane();
    // The frame-rate and game-over lines reach a pipe or a log as they are printed, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    // Ours first, over the settings file, with no display needed; GLUT is handed what is left.
    std::vector<std::string> settingsProblems;
    const std::vector<std::string> givenOptions = GivenOptionNames(argc, argv);  // before they are taken out
    OptionsParse parsed = ParseSettingsAndCommandLine(argc, argv, settingsProblems);
    for (const std::string& problem : settingsProblems) {
        std::fprintf(stderr, "vektrel: %s\n", PrintableLine(problem).c_str());
    }
    SetKeepNothing(parsed.options.noKeep);
    SetRecordingChecker(PlayForProof);  // a finished game not yet in the table is checked before it goes in
    switch (parsed.action) {
    case OptionsAction::ShowHelp:
        return PrintText(UsageText(), outputClosed);
    case OptionsAction::ShowVersion:
        return PrintText(VersionText(), outputClosed);
    case OptionsAction::ShowScores:
        return outputClosed ? PrintText("", true) : PrintScoreTable(stdout, PlayForProof);
    case OptionsAction::Fail:
        return FailUsage(parsed.error);
    case OptionsAction::Run:
        break;
    }
    if (!parsed.options.replayPath.empty() && !LoadAskedReplay(parsed.options)) {
        return kUsageError;
    }
    const std::string display = DisplayName(argc, argv);
    SayWhenDisplayGoes("vektrel: the X display " + Quote(display) + " went away; the game ends");
    DisplayProbe probe = ProbeDisplay(display);
    if (!probe.opened) {
        // Quoted as every other message quotes what it was given: the name comes from the command
        // line or the environment and may hold a terminal escape or run to any length.
        std::fprintf(stderr, "vektrel: cannot open display %s (an X display is needed; is DISPLAY set?)\n",
                     Quote(display).c_str());
        return kNoDisplay;
    }

    SetFramePacing(PlanPacing(parsed.options.maxFps, probe.refreshHz));
    ChooseRasterizerThreads(probe);

    OpenGameWindow(argc, argv, parsed.options.window);
    CloseDisplayProbe(probe);  // GLUT is connected: the server no longer has the probe as its only client
    InitializeGame(parsed.options, givenOptions);
    CheckGLError("Initialization");

    glutMainLoop();
    QuitGame();  // the window's close button ended the main loop
}
