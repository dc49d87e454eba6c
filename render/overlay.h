// The overlay frame every text and flat overlay is drawn in: the eye at the origin looking along +y
// with z up, under the world's perspective; y is the distance in front of the eye, z the height.
#pragma once

// Font units to scene units of the small lines at depth 1: the play HUD's, the best game on the
// title, the standing on the game-over screen.
constexpr float kHudTextScale = 0.00041666668f;
static_assert(kHudTextScale == 1.0f / 2400.0f);

// Font units to scene units of the title's crawl and the game-over screen's pair of lines.
constexpr float kScreenTextScale = 0.0014285714f;
static_assert(kScreenTextScale == 1.0f / 700.0f);

// Replaces the model-view matrix with the overlay frame's camera.
void LoadOverlayCamera();
