// The frame cap of --max-fps: deadlines a period apart, no drift from frames that end late, no
// burst of frames after a stall, and a real sleep when a cap is set.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "app/frame_pacing.h"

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

TEST(FramePacing, ACapSleepsOnTheRealClock)
{
    SetFrameCap(200);  // 5 ms frames
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 21; ++i) {
        PaceFrame();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    SetFrameCap(0);
    // The first call sets the first deadline; each of the other twenty waits for its own.
    EXPECT_GE(took, std::chrono::milliseconds(95));
}

}  // namespace
