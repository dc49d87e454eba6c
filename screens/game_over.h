// The game-over screen: the final level and score, then back to the title.
#pragma once

#include <cstdint>

#include "screens/screen.h"

// GameOverEnter, DoNothing, GameOverDisplay, GameOverIdle, GameOverMouse, DoNothing, GameOverPress,
// DoNothing, DoNothing.
extern const Screen GameOverScreen;

// How both text lines are drawn at a moment of the sequence.
struct GameOverText {
    float alpha;      // 1 at the start of a phase, 0 after its 5 s
    float y;          // distance from the eye: 1 at the start of a phase, 1.25 after 5 s
    float lineWidth;  // pixels: window height / 100 truncated, at least 1
};

// The placement of the texts elapsed seconds after entering, in a window of the given height.
GameOverText GameOverTextLayout(double elapsed, std::int32_t windowHeight);

// Seconds since the screen was last entered, as counted by its idle ticks.
double GameOverElapsed();
