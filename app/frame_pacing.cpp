// Frame pacing. Owns the plan, the vertical-sync check and the next frame's deadline.
#include "app/frame_pacing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::int64_t kNanosPerSecond = 1000000000;
constexpr int kFramesPerRasterizerThread = 30;
// Pixels a second one of Mesa's rasterizer threads fills with time to spare on a loaded machine: at
// 2560 x 1440 and 60 Hz two threads held 50 to 57 frames a second and four to eight 57 to 60; at
// 1920 x 1080 and 144 Hz four held 83 to 136, six 130 and eight 144 (bench/pacing/measure.sh).
constexpr double kPixelsPerRasterizerThread = 40e6;

// The check of vertical sync: the first frames are timed; the first few of them are left out (a
// driver lets a swap or two through before it has buffers queued).
constexpr int kCheckedFrames = 16;
constexpr int kSkippedFrames = 4;

enum class SyncState {
    Unknown,  // asked and taken, the first frames not seen yet: frames are not held back meanwhile
    Works,    // the swaps wait for the display: nothing more to hold them to its rate
    Absent,   // not asked, not taken, or the swaps did not wait: the game's deadlines do it
};

PacingPlan plan = PlanPacing(0, kFallbackRefreshHz);
SyncState sync = SyncState::Absent;
std::array<std::int64_t, kCheckedFrames> shownAt{};  // monotonic ns of the first frames shown
int shownCount = 0;
std::int64_t nextDeadline = 0;  // monotonic ns at which the next frame is due; 0 for none yet

std::int64_t PeriodFor(FrameKind kind)
{
    const std::int64_t display = sync == SyncState::Absent ? plan.displayPeriod : 0;
    if (kind == FrameKind::Menu) {
        return std::max(display, plan.playPeriod);
    }
    if (plan.playUncapped) {
        return 0;
    }
    return plan.playPeriod > 0 ? plan.playPeriod : display;
}

}  // namespace

PacingPlan PlanPacing(int maxFps, double refreshHz)
{
    const double hz = refreshHz > 0.0 ? refreshHz : kFallbackRefreshHz;
    PacingPlan result{};
    result.verticalSync = maxFps != 0;
    result.playUncapped = maxFps == 0;
    result.playPeriod = maxFps > 0 ? kNanosPerSecond / maxFps : 0;
    result.displayPeriod = static_cast<std::int64_t>(std::llround(static_cast<double>(kNanosPerSecond) / hz));
    return result;
}

int RasterizerThreadsFor(const PacingPlan& plan, int cores, double pixels)
{
    if (plan.playUncapped) {
        return 0;
    }
    const std::int64_t period = plan.playPeriod > 0 ? plan.playPeriod : plan.displayPeriod;
    const double fps = static_cast<double>(kNanosPerSecond) / static_cast<double>(std::max<std::int64_t>(period, 1));
    const double forFrames = std::ceil(fps / kFramesPerRasterizerThread - 1e-6);
    const double forPixels = std::ceil(fps * std::max(pixels, 0.0) / kPixelsPerRasterizerThread - 1e-6);
    const double wanted = std::min(std::max(forFrames, forPixels), 1e6);
    return std::clamp(static_cast<int>(wanted), 1, std::max(cores, 1));
}

bool IntervalsShowVerticalSync(const std::int64_t* intervals, int count, std::int64_t displayPeriod)
{
    if (count <= 0 || displayPeriod <= 0) {
        return false;
    }
    std::array<std::int64_t, kCheckedFrames> sorted{};
    const int n = std::min(count, kCheckedFrames);
    std::copy(intervals, intervals + n, sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + n);
    const std::int64_t median = sorted[n / 2];
    return median * 4 >= displayPeriod * 3;
}

void SetFramePacing(const PacingPlan& newPlan)
{
    plan = newPlan;
    sync = SyncState::Absent;
    shownCount = 0;
    nextDeadline = 0;
}

const PacingPlan& FramePacing()
{
    return plan;
}

void SetVerticalSyncAsked(bool taken)
{
    sync = plan.verticalSync && taken ? SyncState::Unknown : SyncState::Absent;
    shownCount = 0;
}

bool VerticalSyncWorks()
{
    return sync == SyncState::Works;
}

void FrameShown(std::int64_t now)
{
    if (sync != SyncState::Unknown) {
        return;
    }
    shownAt[static_cast<std::size_t>(shownCount++)] = now;
    if (shownCount < kCheckedFrames) {
        return;
    }
    std::array<std::int64_t, kCheckedFrames> intervals{};
    int count = 0;
    for (int i = kSkippedFrames + 1; i < kCheckedFrames; ++i) {
        intervals[static_cast<std::size_t>(count++)] = shownAt[static_cast<std::size_t>(i)] - shownAt[static_cast<std::size_t>(i - 1)];
    }
    sync = IntervalsShowVerticalSync(intervals.data(), count, plan.displayPeriod) ? SyncState::Works : SyncState::Absent;
}

std::int64_t FrameWait(std::int64_t now, FrameKind kind)
{
    const std::int64_t period = PeriodFor(kind);
    if (period == 0) {
        nextDeadline = 0;
        return 0;
    }
    const FramePace pace = NextFramePace(nextDeadline, now, period);
    if (pace.sleep == 0) {
        nextDeadline = pace.deadline;
    }
    return pace.sleep;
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
