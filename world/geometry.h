// Vector and ray geometry on three consecutive floats (x, y, z). Stateless.
#pragma once

double DegToRad(float degrees);

// a.z*b.z + a.y*b.y + a.x*b.x, summed in that order.
double Dot3(const float* a, const float* b);

// Scales v to unit length in place. v must not be the zero vector.
void Normalize3(float* v);

// Writes b x a (the second operand crossed with the first) to out; out must differ from a and b.
void Cross3(const float* a, const float* b, float* out);

// 1 and the meeting point when the ray runs against the normal of the plane n.p = d; 0 and out
// untouched otherwise. The point may lie behind the origin.
int IntersectRayPlane(const float* origin, const float* direction, const float* normal, float d, float* out);

// Squared distance from q to the nearest point of the whole line (unit direction); writes that point.
float ClosestPointOnRay(const float* origin, const float* direction, const float* q, float* out);

// 1 and the entry point when the whole line (unit direction) passes inside the sphere of the given
// squared radius; 0 otherwise, with out at the line's closest point.
int IntersectRaySphere(const float* origin, const float* direction, const float* center, float radiusSquared,
                       float* out);
