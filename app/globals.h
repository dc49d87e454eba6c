// Window size and projection parameters shared by the shell, the screens, the laser and the view.
// windowWidth and windowHeight are written by the reshape callback only (and by the replay tool,
// which has no window); nearPlane by the entry point once.
#pragma once

#include <cstdint>

extern std::int32_t windowWidth;   // pixels; 640 until the first reshape
extern std::int32_t windowHeight;  // pixels; 480 until the first reshape

constexpr float fieldOfView = 45.0f;  // vertical, degrees
constexpr float farPlane = 21.0f;

extern float nearPlane;  // 0 until start-up sets it from ComputeNearPlane

// 0.1 / (tan(fieldOfView / 2) * 4): the distance at which the view's half-height is 0.025.
float ComputeNearPlane();
