// A test-only counter of the frames the game shows, preloaded into it: every glXSwapBuffers is
// counted, and the count and the seconds between the first and the last swap are written to the
// file VEKTREL_SWAP_LOG names, as "swaps N seconds S": a tenth of a second after the last write
// (VEKTREL_SWAP_LOG_EVERY_MS, when set, gives another interval; 0 writes at every swap, for the tests
// that wait for frames drawn after an input), and when the process ends. With VEKTREL_SWAP_TIMES
// naming a file as well, the moments of the last 65536 swaps (monotonic nanoseconds, one a line)
// are written to it when the process ends, for the pacing measure's intervals. Each write goes to a new file renamed over the old one, so a reader
// never sees half of one. Nothing in the game knows about it; only the tests and
// tools/cpu-use.sh load it.
#include <GL/glx.h>
#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

std::atomic<std::int64_t> swaps{0};
std::atomic<std::int64_t> firstNanos{0};
std::atomic<std::int64_t> lastNanos{0};
std::int64_t writtenNanos = 0;  // when the log was last written; the game swaps on one thread
constexpr std::size_t kKeptTimes = 65536;
std::vector<std::int64_t> times;  // the moments of the last swaps, a ring once full (swap thread only)
constexpr std::int64_t kDefaultWriteEvery = 100000000;

std::int64_t WriteEvery()
{
    static const std::int64_t every = [] {
        const char* text = std::getenv("VEKTREL_SWAP_LOG_EVERY_MS");
        char* end = nullptr;
        const long long ms = text != nullptr ? std::strtoll(text, &end, 10) : -1;
        return text != nullptr && end != text && *end == '\0' && ms >= 0 ? ms * 1000000 : kDefaultWriteEvery;
    }();
    return every;
}

std::int64_t NowNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void WriteLog()
{
    const char* path = std::getenv("VEKTREL_SWAP_LOG");
    if (path == nullptr) {
        return;
    }
    const std::string fresh = std::string(path) + ".new";
    std::FILE* log = std::fopen(fresh.c_str(), "w");
    if (log == nullptr) {
        return;
    }
    std::fprintf(log, "swaps %lld seconds %.3f\n", static_cast<long long>(swaps.load()),
                 static_cast<double>(lastNanos.load() - firstNanos.load()) / 1e9);
    if (std::fclose(log) == 0) {
        std::rename(fresh.c_str(), path);
    }
}

void WriteTimes()
{
    const char* path = std::getenv("VEKTREL_SWAP_TIMES");
    if (path == nullptr || times.empty()) {
        return;
    }
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        return;
    }
    const std::size_t count = times.size();
    const std::size_t first = static_cast<std::size_t>(swaps.load()) % count;  // the oldest, once the ring is full
    for (std::size_t i = 0; i < count; ++i) {
        std::fprintf(out, "%lld\n", static_cast<long long>(times[(first + i) % count]));
    }
    std::fclose(out);
}

__attribute__((destructor)) void Report()
{
    WriteLog();
    WriteTimes();
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    const std::int64_t now = NowNanos();
    std::int64_t none = 0;
    firstNanos.compare_exchange_strong(none, now);
    lastNanos.store(now);
    static const bool keepTimes = std::getenv("VEKTREL_SWAP_TIMES") != nullptr;
    if (keepTimes) {
        const auto n = static_cast<std::size_t>(swaps.load());
        if (times.size() < kKeptTimes) {
            times.push_back(now);
        } else {
            times[n % kKeptTimes] = now;
        }
    }
    swaps.fetch_add(1);
    if (now - writtenNanos >= WriteEvery()) {
        writtenNanos = now;
        WriteLog();
    }
}
