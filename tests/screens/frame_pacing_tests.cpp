// Frame pacing: deadlines a period apart, no drift from frames that end late, no burst of frames
// after a stall, a real wait when a cap is set; the plan made of --max-fps and the display's rate,
// the check of vertical sync, and the frame rate each set-up gives on the title and in play.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "app/frame_pacing.h"
#include "platform/monotonic_clock.h"

namespace {

struct PaceCase {
    const char* name;
    std::int64_t deadline;
    std::int64_t now;
    std::int64_t sleep;          // expected
    std::int64_t nextDeadline;   // expected
};

class FramePaceTest : public testing::TestWithParam<PaceCase> {};

TEST_P(FramePaceTest, SleepsToTheDeadlineAndSetsTheNext)
{
    const PaceCase& c = GetParam();
    const FramePace pace = NextFramePace(c.deadline, c.now, 100);
    EXPECT_EQ(pace.sleep, c.sleep);
    EXPECT_EQ(pace.deadline, c.nextDeadline);
}

INSTANTIATE_TEST_SUITE_P(
    FramePacing, FramePaceTest,
    testing::Values(PaceCase{"FirstFrame", 0, 5000, 0, 5100},
                    PaceCase{"Early", 5100, 5040, 60, 5200},
                    PaceCase{"OnTheDeadline", 5100, 5100, 0, 5200},
                    // a little late: the next deadline stays on the grid, so the next sleep is shorter
                    PaceCase{"LateByLessThanAPeriod", 5100, 5199, 0, 5200},
                    // a stall: the deadlines start afresh from now
                    PaceCase{"LateByAPeriod", 5100, 5200, 0, 5300},
                    PaceCase{"AfterAnHour", 5100, 3600000005100, 0, 3600000005200}),
    [](const testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

// Frames whose work takes a varying part of the period, on a simulated clock.
struct Simulation {
    std::int64_t now = 1000;
    std::int64_t deadline = 0;
    std::vector<std::int64_t> frameEnds;  // clock readings when each frame's pacing returned

    void Frame(std::int64_t work)
    {
        now += work;
        const FramePace pace = NextFramePace(deadline, now, 100);
        now += pace.sleep;
        deadline = pace.deadline;
        frameEnds.push_back(now);
    }
};

TEST(FramePacing, FramesThatEndLateDoNotDriftTheRate)
{
    Simulation sim;
    sim.Frame(0);
    const std::int64_t start = sim.now;
    for (int i = 0; i < 1000; ++i) {
        sim.Frame(i % 3 == 0 ? 130 : 20);  // every third frame overruns its period by 30
    }
    EXPECT_EQ(sim.now - start, 1000 * 100 + 30) << "1000 frames take 1000 periods (the last one late)";
}

TEST(FramePacing, AStallIsNotMadeUpWithABurstOfFrames)
{
    Simulation sim;
    sim.Frame(0);
    sim.Frame(10);
    sim.Frame(5000);  // the program stalled for 50 periods
    const std::int64_t stallEnd = sim.now;
    for (int i = 0; i < 10; ++i) {
        sim.Frame(10);
    }
    // Ten frames after the stall take ten periods, not a burst of frames with no sleep.
    EXPECT_EQ(sim.now - stallEnd, 10 * 100);
    for (std::size_t i = sim.frameEnds.size() - 9; i < sim.frameEnds.size(); ++i) {
        EXPECT_EQ(sim.frameEnds[i] - sim.frameEnds[i - 1], 100);
    }
}

TEST(FramePacing, ACapHoldsFramesBackOnTheRealClock)
{
    SetFramePacing(PlanPacing(200, 60.0));  // 5 ms play frames
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 21; ++i) {
        for (std::int64_t wait = FrameWait(MonotonicNanoseconds(), FrameKind::Play); wait > 0;
             wait = FrameWait(MonotonicNanoseconds(), FrameKind::Play)) {
            SleepNanoseconds(wait);
        }
    }
    const auto took = std::chrono::steady_clock::now() - start;
    SetFramePacing(PlanPacing(0, 60.0));
    // The first frame sets the first deadline; each of the other twenty waits for its own.
    EXPECT_GE(took, std::chrono::milliseconds(95));
}

// ---- what start-up makes of --max-fps and the display ---------------------------------------------

constexpr std::int64_t kSecond = 1000000000;

TEST(PacingPlan, FromTheOptionAndTheDisplaysRate)
{
    struct Case {
        const char* what;
        int maxFps;
        double refreshHz;
        bool verticalSync;
        std::int64_t playPeriod;
        std::int64_t displayPeriod;
        bool playUncapped;
    };
    const Case cases[] = {
        {"no option, a 60 Hz display", kMaxFpsDisplayRate, 60.0, true, 0, 16666667, false},
        {"no option, a 144 Hz display", kMaxFpsDisplayRate, 144.0, true, 0, 6944444, false},
        {"no option, a display that tells no rate", kMaxFpsDisplayRate, 0.0, true, 0, 16666667, false},
        {"pacing off", 0, 75.0, false, 0, 13333333, true},
        {"a cap under the display's rate", 30, 75.0, true, 33333333, 13333333, false},
        {"a cap over it", 500, 60.0, true, 2000000, 16666667, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PacingPlan plan = PlanPacing(c.maxFps, c.refreshHz);
        EXPECT_EQ(plan.verticalSync, c.verticalSync);
        EXPECT_EQ(plan.playPeriod, c.playPeriod);
        EXPECT_EQ(plan.displayPeriod, c.displayPeriod);
        EXPECT_EQ(plan.playUncapped, c.playUncapped);
    }
}

TEST(PacingPlan, RasterizerThreadsFollowThePacedRateAndTheScreensPixels)
{
    struct Case {
        const char* what;
        int maxFps;
        double refreshHz;
        int cores;
        double pixels;
        int threads;
    };
    constexpr double k720 = 1280.0 * 720.0;
    constexpr double k1080 = 1920.0 * 1080.0;
    constexpr double k1440 = 2560.0 * 1440.0;
    const Case cases[] = {
        {"60 Hz on 16 cores, size unknown", kMaxFpsDisplayRate, 60.0, 16, 0.0, 2},
        {"an unknown rate (60) on 16 cores", kMaxFpsDisplayRate, 0.0, 16, 0.0, 2},
        {"144 Hz, size unknown", kMaxFpsDisplayRate, 144.0, 16, 0.0, 5},
        {"640 x 480 at 60 Hz: the rate's two", kMaxFpsDisplayRate, 60.0, 16, 640.0 * 480.0, 2},
        {"1280 x 720 at 60 Hz", kMaxFpsDisplayRate, 60.0, 16, k720, 2},
        {"1920 x 1080 at 60 Hz", kMaxFpsDisplayRate, 60.0, 16, k1080, 4},
        {"2560 x 1440 at 60 Hz", kMaxFpsDisplayRate, 60.0, 16, k1440, 6},
        {"1920 x 1080 at 144 Hz", kMaxFpsDisplayRate, 144.0, 16, k1080, 8},
        {"2560 x 1440 at 60 Hz on 2 cores", kMaxFpsDisplayRate, 60.0, 2, k1440, 2},
        {"--max-fps 30 at 1920 x 1080", 30, 60.0, 16, k1080, 2},
        {"--max-fps 1", 1, 60.0, 16, k1440, 1},
        {"--max-fps 1000 on 4 cores", 1000, 60.0, 4, k1080, 4},
        {"a machine that tells no cores", kMaxFpsDisplayRate, 60.0, 0, k1440, 1},
        {"a screen too large to count: all the cores", kMaxFpsDisplayRate, 60.0, 16, 1e300, 16},
        {"pacing off: Mesa's own choice", 0, 60.0, 16, k1440, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RasterizerThreadsFor(PlanPacing(c.maxFps, c.refreshHz), c.cores, c.pixels), c.threads);
    }
}

TEST(VerticalSyncCheck, TellsSwapsThatWaitFromSwapsThatDoNot)
{
    constexpr std::int64_t kRefresh = 16666667;
    constexpr std::int64_t kMs = 1000000;
    struct Case {
        const char* what;
        std::vector<std::int64_t> intervals;
        bool synced;
    };
    const Case cases[] = {
        {"every swap a refresh apart", std::vector<std::int64_t>(11, kRefresh), true},
        {"swaps that return at once (Xvfb)", std::vector<std::int64_t>(11, kMs), false},
        {"a frame too slow for one refresh takes two", {kRefresh, 2 * kRefresh, kRefresh, 2 * kRefresh, kRefresh}, true},
        {"one late frame among fast ones", {kMs, kMs, 40 * kMs, kMs, kMs}, false},
        {"a few fast swaps among synced ones", {kRefresh, kMs, kRefresh, kRefresh, kMs, kRefresh, kRefresh}, true},
        {"three quarters of a refresh", std::vector<std::int64_t>(5, kRefresh * 3 / 4 + 1), true},
        {"just under that", std::vector<std::int64_t>(5, kRefresh * 3 / 4 - 1000), false},
        {"no intervals", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IntervalsShowVerticalSync(c.intervals.data(), static_cast<int>(c.intervals.size()), kRefresh), c.synced);
    }
}

// ---- frames on a simulated clock --------------------------------------------------------------------

// Draws frames of one kind for a simulated second: each frame takes `work` nanoseconds and its swap
// returns after `swap` (a driver's vertical sync holds it to the next refresh when synced is set).
// Returns how many frames were drawn.
int FramesInASecond(FrameKind kind, std::int64_t work, bool synced, std::int64_t refresh, std::int64_t start)
{
    std::int64_t now = start;
    int frames = 0;
    while (now < start + kSecond) {
        const std::int64_t wait = FrameWait(now, kind);
        if (wait > 0) {
            now += wait;  // the shell's timer
            continue;
        }
        now += work;
        if (synced) {
            now = (now / refresh + 1) * refresh;  // the swap returns at the next refresh
        }
        FrameShown(now);
        frames += 1;
    }
    return frames;
}

TEST(FramePacing, FramesPerSecondForEachSetUp)
{
    constexpr std::int64_t k60 = 16666667;
    struct Case {
        const char* what;
        int maxFps;
        bool syncTaken;  // a swap-control extension took the request
        bool synced;     // the swaps really wait for the display
        FrameKind kind;
        int lowest;
        int highest;
    };
    // 1 ms of work a frame: unpaced, 1000 frames a second.
    const Case cases[] = {
        {"default, no extension: play at the display's rate", kMaxFpsDisplayRate, false, false, FrameKind::Play, 59, 61},
        {"default, no extension: the title too", kMaxFpsDisplayRate, false, false, FrameKind::Menu, 59, 61},
        {"default, vsync taken and working", kMaxFpsDisplayRate, true, true, FrameKind::Play, 59, 61},
        {"default, vsync taken but swaps do not wait (Xvfb)", kMaxFpsDisplayRate, true, false, FrameKind::Play, 59, 76},
        {"--max-fps 30 in play", 30, false, false, FrameKind::Play, 29, 31},
        {"--max-fps 30 on the title", 30, false, false, FrameKind::Menu, 29, 31},
        {"--max-fps 200 in play", 200, false, false, FrameKind::Play, 199, 201},
        {"--max-fps 200: the title is held to the display", 200, false, false, FrameKind::Menu, 59, 61},
        {"--max-fps 0 in play: as fast as it can", 0, false, false, FrameKind::Play, 999, 1001},
        {"--max-fps 0: the title is still held to the display", 0, false, false, FrameKind::Menu, 59, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFramePacing(PlanPacing(c.maxFps, 60.0));
        SetVerticalSyncAsked(c.syncTaken);
        const int frames = FramesInASecond(c.kind, 1000000, c.synced, k60, 5 * kSecond);
        EXPECT_GE(frames, c.lowest);
        EXPECT_LE(frames, c.highest);
    }
    SetFramePacing(PlanPacing(0, 60.0));
}

TEST(FramePacing, TheCheckOfVerticalSyncEndsAfterTheFirstFrames)
{
    constexpr std::int64_t k60 = 16666667;
    for (const bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "swaps that wait" : "swaps that return at once");
        SetFramePacing(PlanPacing(kMaxFpsDisplayRate, 60.0));
        SetVerticalSyncAsked(true);
        std::int64_t now = kSecond;
        for (int i = 0; i < 30; ++i) {
            now += synced ? k60 : 1000000;
            FrameShown(now);
        }
        EXPECT_EQ(VerticalSyncWorks(), synced);
        // Synced, the driver paces and the game waits for nothing; not, the game's deadlines do.
        EXPECT_EQ(FrameWait(now, FrameKind::Play), 0);
        EXPECT_EQ(FrameWait(now + 1000000, FrameKind::Play) > 0, !synced);
    }
    SetFramePacing(PlanPacing(0, 60.0));
}

}  // namespace
