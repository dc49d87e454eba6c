// The window's size and the view's projection: what the laser's ray, the drawing and the screens'
// text share. windowWidth and windowHeight are written by the shell's reshape callback, by StartWorld
// (the replay tool and the tests, which have no window), and by the playing of a recording (its check,
// and the replay screen, which feeds the World the window size the game was recorded at); nearPlane by
// the entry point once.
#pragma once

#include <cstdint>

extern std::int32_t windowWidth;   // pixels; 640 until the first reshape
extern std::int32_t windowHeight;  // pixels; 480 until the first reshape

constexpr float fieldOfView = 45.0f;  // vertical, degrees
constexpr float farPlane = 21.0f;

extern float nearPlane;  // 0 until start-up sets it from ComputeNearPlane

// tan(fieldOfView / 2): the view's half-height at distance 1 in front of the eye.
double HalfViewTangent();

// 0.1 / (tan(fieldOfView / 2) * 4): the distance at which the view's half-height is 0.025.
float ComputeNearPlane();
