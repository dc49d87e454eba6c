// The overlay frame every text and flat overlay is drawn in: the eye at the origin looking along +y
// with z up, under the world's perspective; y is the distance in front of the eye, z the height.
#pragma once

// Replaces the model-view matrix with the overlay frame's camera.
void LoadOverlayCamera();
