// The view's size and projection: what the laser's ray, the drawing and the screens' text share.
// The size the rules read is the World's own (World::view); windowWidth and windowHeight are the
// window on the screen, which the drawing reads, written by the shell's reshape callback (and by the
// tests and benchmarks that draw without one); nearPlane is written by the entry point once.
#pragma once

#include <cstdint>

// A window's size in pixels, as the laser's ray reads it: the ray's aspect is width / height.
struct ViewSize {
    std::int32_t width = 640;
    std::int32_t height = 480;
};

// The largest window side, in pixels, that a recording, the replay tool's scripts and the score table
// hold: 2^16, one above the largest an X window can have (its sides are 16-bit), so that every real
// window fits and every recording the replay tool has taken stays valid.
constexpr std::int32_t kMaxWindowSide = 1 << 16;

extern std::int32_t windowWidth;   // pixels; 640 until the first reshape
extern std::int32_t windowHeight;  // pixels; 480 until the first reshape

constexpr float fieldOfView = 45.0f;  // vertical, degrees
constexpr float farPlane = 21.0f;

extern float nearPlane;  // 0 until start-up sets it from ComputeNearPlane

// tan(fieldOfView / 2): the view's half-height at distance 1 in front of the eye.
double HalfViewTangent();

// 0.1 / (tan(fieldOfView / 2) * 4): the distance at which the view's half-height is 0.025.
float ComputeNearPlane();
