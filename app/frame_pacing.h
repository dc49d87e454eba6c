// How fast the game draws: at the display's refresh rate by default (vertical sync where the driver
// does it, the game's own frame deadlines where it does not), at most --max-fps N frames a second,
// or as fast as it can with --max-fps 0 in play. Set once at start-up; the vertical-sync check and
// the next frame's deadline are written only by FrameShown and FrameWait.
#pragma once

#include <cstdint>

// --max-fps not given: frames at the display's rate.
constexpr int kMaxFpsDisplayRate = -1;
// The refresh rate taken when the display does not tell its own.
constexpr double kFallbackRefreshHz = 60.0;

// What start-up makes of --max-fps and the display's refresh rate.
struct PacingPlan {
    bool verticalSync;           // ask for a swap interval of 1 (else 0, which --max-fps 0 wants)
    std::int64_t playPeriod;     // nanoseconds between play frames at the --max-fps cap; 0 for none
    std::int64_t displayPeriod;  // nanoseconds of one refresh of the display
    bool playUncapped;           // --max-fps 0: play draws as fast as it can
};

// maxFps: kMaxFpsDisplayRate, 0 (no pacing in play) or a cap; refreshHz 0 (or less) when unknown.
PacingPlan PlanPacing(int maxFps, double refreshHz);

// How many of Mesa's software rasterizer threads the paced rate needs for frames of that many pixels
// (the full screen's: F1 or F4 can make the window that at any time; 0 when unknown): one for every
// 30 frames a second, or one for every 40 million pixels a second, whichever asks more, at least 1
// and at most the machine's cores; 0 (Mesa's own choice, one per core) when play is not
// paced. Mesa reads the count once, as GL starts, so it is chosen for the largest frame.
int RasterizerThreadsFor(const PacingPlan& plan, int cores, double pixels);

// Whether the intervals between the first frames shown (nanoseconds; the first few left out by the
// caller) show buffer swaps that wait for the display: their median is at least three quarters of
// a refresh.
bool IntervalsShowVerticalSync(const std::int64_t* intervals, int count, std::int64_t displayPeriod);

// Sets the plan; called once at start-up, before the window's first frame.
void SetFramePacing(const PacingPlan& plan);

// The plan in force.
const PacingPlan& FramePacing();

// Whether a swap-control extension took the plan's request for vertical sync; until it is known
// to work (FrameShown has seen the first frames wait for the display) frames are not held back by
// the display's rate, and after it is known not to, the game's own deadlines hold them to it.
void SetVerticalSyncAsked(bool taken);

// True once the first frames have shown swaps that wait for the display.
bool VerticalSyncWorks();

// Called after each frame is swapped, with the monotonic clock's nanoseconds.
void FrameShown(std::int64_t now);

// The kind of screen a frame is for: menu screens (the title, the game over) never draw faster
// than the display, whatever --max-fps says.
enum class FrameKind { Play, Menu };

// Nanoseconds until the next frame of that kind is due, 0 when it may start now (and then the
// deadline after it is set). The idle loop waits that long (in GLUT's timer, so that input is
// still handled meanwhile) and asks again.
std::int64_t FrameWait(std::int64_t now, FrameKind kind);

// One frame's pacing, in nanoseconds of the monotonic clock.
struct FramePace {
    std::int64_t sleep;     // how long to wait now; 0 for not at all
    std::int64_t deadline;  // the deadline of the frame after
};

// The deadlines lie a period apart, so a frame that ends a little late takes that from the next
// wait and the rate does not drift. A frame later than a whole period (a stall, the window shown
// again) starts the deadlines afresh from now: no burst of unpaced frames to catch up. A deadline
// of 0 means none yet.
FramePace NextFramePace(std::int64_t deadline, std::int64_t now, std::int64_t period);
