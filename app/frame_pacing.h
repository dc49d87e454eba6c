// The frame cap of --max-fps: the idle loop sleeps to the next frame's deadline. Set once at
// start-up; read only by PaceFrame.
#pragma once

#include <cstdint>

// Frames per second at most; 0 (the default) leaves the idle loop uncapped.
void SetFrameCap(int maxFps);

// Called at the start of every idle tick: with a cap, sleeps until the next frame's deadline on the
// monotonic clock. Without one it returns at once and reads no clock.
void PaceFrame();

// One frame's pacing, in nanoseconds of the monotonic clock.
struct FramePace {
    std::int64_t sleep;     // how long to sleep now; 0 for not at all
    std::int64_t deadline;  // the deadline of the frame after
};

// The deadlines lie a period apart, so a frame that ends a little late takes that from the next
// sleep and the rate does not drift. A frame later than a whole period (a stall, the window shown
// again) starts the deadlines afresh from now: no burst of unpaced frames to catch up. A deadline
// of 0 means none yet.
FramePace NextFramePace(std::int64_t deadline, std::int64_t now, std::int64_t period);
