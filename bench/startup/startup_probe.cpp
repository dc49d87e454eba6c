// Start-up probe, preloaded into the game by startup.sh: when the game reaches GLUT's main loop
// (the window made, InitializeGame done) it prints "startup-ms N", the milliseconds since this
// library's constructor ran, and ends the process without entering the loop. With VEKTREL_STARTUP_T0
// set to the wall-clock time the process was started (bash's EPOCHREALTIME), it also prints
// "startup-exec-ms N", the milliseconds since then: that one counts what the loader does before any
// constructor runs (mapping and relocating every library the game links).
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

}  // namespace

extern "C" void glutMainLoop()
{
    const double now = NowMs(CLOCK_MONOTONIC);
    const double wall = NowMs(CLOCK_REALTIME);
    std::fprintf(stderr, "startup-ms %.2f\n", now - loadedMs);
    // EPOCHREALTIME is seconds with six decimals after a point, or after a comma in some locales
    // (which strtod in the C locale stops at).
    if (const char* start = std::getenv("VEKTREL_STARTUP_T0")) {
        char* end = nullptr;
        double startMs = std::strtod(start, &end) * 1000.0;
        if (*end == ',') {
            startMs += std::strtod(end + 1, nullptr) / 1000.0;
        }
        std::fprintf(stderr, "startup-exec-ms %.2f\n", wall - startMs);
    }
    std::fflush(stderr);
    _exit(0);
}
