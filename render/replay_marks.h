// What a replay shows over the recorded game so that it reads as a replay: the mark and its speed in
// the bottom-right corner, the recording's score, name and date above it, and its progress as a bar
// along the bottom edge. Draws what it is given; holds no state.
#pragma once

struct ReplayMarks {
    const char* mark;   // "Replay  2x"
    const char* about;  // "45678 points  alice  2026-12-24 12:00"; "" for none
    float progress;     // 0 at the recording's start to 1 at its end
};

// Where the sound's notice goes during a replay (PlaceSoundNotice): midway between the caption and
// the marks, clear of both.
constexpr float kReplayNoticeZ = -0.23f;

// Draws the marks over the frame in the overlay frame, with depth testing off; leaves the matrices,
// the colour, the line width and the depth test as they were. Does not clear or swap.
void DrawReplayMarks(const ReplayMarks& marks);
