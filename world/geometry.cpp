// Vector and ray geometry. Scalars are worked in double; every vector written is stored as floats.
#include "world/geometry.h"

#include <cmath>

double DegToRad(float degrees)
{
    return degrees * 0.017453292519943295;
}

double Dot3(const float* a, const float* b)
{
    return static_cast<double>(a[2]) * b[2] + static_cast<double>(a[1]) * b[1] + static_cast<double>(a[0]) * b[0];
}

void Normalize3(float* v)
{
    // The factor is fixed before any component is overwritten; a zero vector would make it
    // infinite and the components NaN.
    const double s = 1.0 / std::sqrt(Dot3(v, v));
    v[0] = static_cast<float>(v[0] * s);
    v[1] = static_cast<float>(v[1] * s);
    v[2] = static_cast<float>(v[2] * s);
}

void Cross3(const float* a, const float* b, float* out)
{
    // For a = (1, 0, 0) and b = (0, 1, 0) this gives (0, 0, -1), so swapping the operands flips
    // the result.
    out[0] = static_cast<float>(static_cast<double>(a[2]) * b[1] - static_cast<double>(a[1]) * b[2]);
    out[1] = static_cast<float>(static_cast<double>(a[0]) * b[2] - static_cast<double>(a[2]) * b[0]);
    out[2] = static_cast<float>(static_cast<double>(a[1]) * b[0] - static_cast<double>(a[0]) * b[1]);
}

int IntersectRayPlane(const float* origin, const float* direction, const float* normal, float d, float* out)
{
    const auto denom = static_cast<float>(Dot3(direction, normal));
    // Written as a negation so that a NaN also counts as a miss.
    if (!(denom < -1e-10)) {
        return 0;  // parallel, or leaving on the side the normal points to
    }
    // Solves n.(origin + t * direction) = d: height 0.5 over a floor at 0 with denom -0.5 gives t
    // = 1. An origin beyond the plane gives a negative t.
    const double t = -(Dot3(origin, normal) - d) / denom;
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<float>(t * direction[i] + origin[i]);
    }
    return 1;
}

float ClosestPointOnRay(const float* origin, const float* direction, const float* q, float* out)
{
    float w[3];
    for (int i = 0; i < 3; ++i) {
        w[i] = q[i] - origin[i];
    }
    // The projection is a distance only because direction has unit length; t is not clamped at 0.
    const double t = Dot3(w, direction);
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<float>(origin[i] + t * direction[i]);
    }
    float gap[3];
    for (int i = 0; i < 3; ++i) {
        gap[i] = q[i] - out[i];
    }
    return static_cast<float>(Dot3(gap, gap));
}

int IntersectRaySphere(const float* origin, const float* direction, const float* center, float radiusSquared,
                       float* out)
{
    const float d2 = ClosestPointOnRay(origin, direction, center, out);
    // A line that just touches the sphere misses, which keeps the root below positive.
    if (!(d2 < radiusSquared)) {
        return 0;
    }
    // Half the chord, by Pythagoras: 0.0225 - 0.0081 gives 0.12, the step back from the closest
    // point to the entry.
    const double s = std::sqrt(static_cast<double>(radiusSquared) - d2);
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<float>(out[i] - s * direction[i]);
    }
    return 1;
}
