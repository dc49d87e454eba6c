// Frame pacing for --max-fps. Owns the cap and the next frame's deadline; only PaceFrame moves it.
#include "app/frame_pacing.h"

#include "platform/monotonic_clock.h"

namespace {

constexpr std::int64_t kNanosPerSecond = 1000000000;

std::int64_t framePeriod = 0;   // nanoseconds a frame lasts at the cap; 0 while uncapped
std::int64_t nextDeadline = 0;  // monotonic nanoseconds at which the next frame is due; 0 for none yet

}  // namespace

void SetFrameCap(int maxFps)
{
    framePeriod = maxFps > 0 ? kNanosPerSecond / maxFps : 0;
    nextDeadline = 0;
}

void PaceFrame()
{
    if (framePeriod == 0) {
        return;
    }
    const FramePace pace = NextFramePace(nextDeadline, MonotonicNanoseconds(), framePeriod);
    SleepNanoseconds(pace.sleep);
    nextDeadline = pace.deadline;
}

FramePace NextFramePace(std::int64_t deadline, std::int64_t now, std::int64_t period)
{
    if (deadline == 0 || now - deadline >= period) {
        return {0, now + period};
    }
    if (now < deadline) {
        return {deadline - now, deadline + period};
    }
    return {0, deadline + period};
}
