// A test-only slow disk, preloaded into the game: each fsync and fdatasync waits
// VEKTREL_FSYNC_DELAY_MS milliseconds first, and each write to a file in a folder named recordings
// waits VEKTREL_STALL_RECORDING_MS (a disk that stalls). With VEKTREL_SWAP_TIMES naming a file, the
// wall-clock time of every glXSwapBuffers is appended to it in milliseconds, one a line, read from the
// kernel directly so that a time-warp library preloaded beside this one does not change it. Nothing
// in the game knows about it; only the tests load it.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long Milliseconds(const char* variable)
{
    const char* text = std::getenv(variable);
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

// Sleeps in real time: nanosleep is not warped.
void Wait(long ms)
{
    if (ms > 0) {
        timespec pause{ms / 1000, (ms % 1000) * 1000000};
        while (nanosleep(&pause, &pause) != 0) {
        }
    }
}

bool IsRecording(int fd)
{
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = readlink(link, target, sizeof target - 1);
    if (size <= 0) {
        return false;
    }
    target[size] = '\0';
    return std::strstr(target, "/recordings/") != nullptr;
}

template <typename T>
T Real(const char* name)
{
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd)
{
    static const auto real = Real<int (*)(int)>("fsync");
    Wait(Milliseconds("VEKTREL_FSYNC_DELAY_MS"));
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = Real<int (*)(int)>("fdatasync");
    Wait(Milliseconds("VEKTREL_FSYNC_DELAY_MS"));
    return real(fd);
}

extern "C" ssize_t writev(int fd, const iovec* pieces, int count)
{
    static const auto real = Real<ssize_t (*)(int, const iovec*, int)>("writev");
    if (IsRecording(fd)) {
        Wait(Milliseconds("VEKTREL_STALL_RECORDING_MS"));
    }
    return real(fd, pieces, count);
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (IsRecording(fd)) {
        Wait(Milliseconds("VEKTREL_STALL_RECORDING_MS"));
    }
    return real(fd, data, size);
}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const auto real = Real<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    real(display, drawable);
    static const int log = [] {
        const char* path = std::getenv("VEKTREL_SWAP_TIMES");
        return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    if (log >= 0) {
        timespec now{};
        syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
        char line[32];
        const int size = std::snprintf(line, sizeof line, "%lld\n",
                                       static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
        syscall(SYS_write, log, line, static_cast<size_t>(size));
    }
}
