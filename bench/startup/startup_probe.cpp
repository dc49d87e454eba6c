// Start-up probe, preloaded into the game by startup.sh: when the game reaches GLUT's main loop
// (the window made, InitializeGame done) it prints "loop-ms N", the milliseconds since this
// library's constructor ran; when the game's first frame is swapped it prints "startup-ms N" the
// same way and ends the process at once. With VEKTREL_STARTUP_T0 set to the wall-clock time the
// process was started (bash's EPOCHREALTIME), it also prints "loop-exec-ms N" and
// "startup-exec-ms N", the milliseconds since then: those count what the loader does before any
// constructor runs (mapping and relocating every library the game links).
#include <GL/glx.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double NowMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

double loadedMs = 0.0;

__attribute__((constructor)) void Loaded()
{
    loadedMs = NowMs(CLOCK_MONOTONIC);
}

// Prints "NAME-ms" since the constructor and, with the start time given, "NAME-exec-ms" since exec.
void PrintSince(const char* name)
{
    const double now = NowMs(CLOCK_MONOTONIC);
    const double wall = NowMs(CLOCK_REALTIME);
    std::fprintf(stderr, "%s-ms %.2f\n", name, now - loadedMs);
    // EPOCHREALTIME is seconds with six decimals after a point, or after a comma in some locales
    // (which strtod in the C locale stops at).
    if (const char* start = std::getenv("VEKTREL_STARTUP_T0")) {
        char* end = nullptr;
        double startMs = std::strtod(start, &end) * 1000.0;
        if (*end == ',') {
            startMs += std::strtod(end + 1, nullptr) / 1000.0;
        }
        std::fprintf(stderr, "%s-exec-ms %.2f\n", name, wall - startMs);
    }
    std::fflush(stderr);
}

}  // namespace

extern "C" void glutMainLoop()
{
    PrintSince("loop");
    using MainLoop = void (*)();
    static const auto real = reinterpret_cast<MainLoop>(dlsym(RTLD_NEXT, "glutMainLoop"));
    real();
}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    using SwapBuffers = void (*)(Display*, GLXDrawable);
    static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    XSync(display, False);  // the frame has reached the server
    PrintSince("startup");
    _exit(0);
}
