// The game-over screen: the final level and score, then back to the title.
#pragma once

#include <cstdint>

#include "render/game_over_view.h"
#include "screens/screen.h"

// GameOverEnter, GameOverTick, GameOverPaint, GameOverPress and GameOverCommand; paced by the display.
extern const Screen GameOverScreen;

// The placement of the texts elapsed seconds after entering, in a window of the given height.
GameOverText GameOverTextLayout(double elapsed, std::int32_t windowHeight);

// Seconds since the screen was last entered, as counted by its idle ticks.
double GameOverElapsed();
