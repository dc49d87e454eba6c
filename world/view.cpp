// The window on the screen and the view's projection; see the header for who writes them.
#include "world/view.h"

#include <cmath>

#include "world/geometry.h"

std::int32_t windowWidth = 640;
std::int32_t windowHeight = 480;
float nearPlane = 0.0f;

double HalfViewTangent()
{
    return std::tan(DegToRad(fieldOfView * 0.5f));
}

float ComputeNearPlane()
{
    return static_cast<float>(static_cast<double>(0.1f) / (HalfViewTangent() * 4.0));
}
