// Window size and projection parameters; see the header for who writes them.
#include "app/globals.h"

#include <cmath>

#include "weapons/geometry.h"

std::int32_t windowWidth = 640;
std::int32_t windowHeight = 480;
float nearPlane = 0.0f;

float ComputeNearPlane()
{
    return static_cast<float>(static_cast<double>(0.1f) / (std::tan(DegToRad(fieldOfView * 0.5f)) * 4.0));
}
