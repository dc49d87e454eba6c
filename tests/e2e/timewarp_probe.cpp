// Reads the monotonic and the wall clock around a real pause of 200 ms and prints both spans in
// seconds, monotonic first: the time-warp test runs it with and without the warp preloaded.
#include <time.h>

#include <cstdio>

namespace {

double Seconds(const timespec& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main()
{
    timespec monotonic0{}, wall0{}, monotonic1{}, wall1{};
    clock_gettime(CLOCK_MONOTONIC, &monotonic0);
    clock_gettime(CLOCK_REALTIME, &wall0);
    const timespec pause{0, 200000000};
    nanosleep(&pause, nullptr);
    clock_gettime(CLOCK_MONOTONIC, &monotonic1);
    clock_gettime(CLOCK_REALTIME, &wall1);
    std::printf("%.6f %.6f\n", Seconds(monotonic1) - Seconds(monotonic0), Seconds(wall1) - Seconds(wall0));
    return 0;
}
