// Start-up probe, preloaded into the game by startup.sh: when the game reaches GLUT's main loop
// (the window made, InitializeGame done) it prints "startup-ms N", the milliseconds since this
// library was loaded, and ends the process without entering the loop.
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

double loadedMs = 0.0;

__attribute__((constructor)) void Loaded()
{
    loadedMs = NowMs();
}

}  // namespace

extern "C" void glutMainLoop()
{
    std::fprintf(stderr, "startup-ms %.2f\n", NowMs() - loadedMs);
    std::fflush(stderr);
    _exit(0);
}
