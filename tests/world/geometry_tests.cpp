// Vector and ray geometry: the products, the plane and sphere tests the laser is built from.
#include <gtest/gtest.h>

#include <cmath>

#include "world/geometry.h"

namespace {

// Checks the vector and ray functions against tables of small cases with known answers. Vec wraps
// an array so that the tables can use braces while the functions still receive plain float
// pointers, and ExpectVecNear compares the results. Several tests first fill the output with a
// value that no computed result should have, to show whether the function wrote to it.
struct Vec {
    float v[3];
};

// A tolerance of 0 asks for equal values, yet lets -0 pass for 0, which a negated product can
// give.
void ExpectVecNear(const float* got, const Vec& want, float tolerance) {
    EXPECT_NEAR(got[0], want.v[0], tolerance);
    EXPECT_NEAR(got[1], want.v[1], tolerance);
    EXPECT_NEAR(got[2], want.v[2], tolerance);
}

TEST(Geometry, CrossTakesTheSecondOperandCrossedWithTheFirst) {
    struct Case {
        Vec a, b, expected;
    };
    // The result is b x a: for (1, 2, 3) and (4, 5, 6) the usual a x b is (-3, 6, -3), and the
    // table expects its negative.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
        {{1, 2, 3}, {4, 5, 6}, {3, -6, 3}},
        {{2, 0, 0}, {4, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        float out[3] = {99, 99, 99};
        Cross3(c.a.v, c.b.v, out);
        ExpectVecNear(out, c.expected, 0.0f);
    }
}

TEST(Geometry, DotSumsZThenYThenX) {
    // In double precision 1 + 1e20 - 1e20 loses the 1 when x comes first; z + y first keeps it.
    const float a[3] = {1.0f, 1e20f, -1e20f};
    const float b[3] = {1.0f, 1.0f, 1.0f};
    EXPECT_EQ(Dot3(a, b), 1.0);
    const float c[3] = {0.5f, -2.0f, 3.0f};
    const float d[3] = {4.0f, 0.25f, -1.0f};
    EXPECT_EQ(Dot3(c, d), 2.0 - 0.5 - 3.0);
}

TEST(Geometry, NormalizeScalesToUnitLength) {
    const Vec cases[] = {{3, 0, 4}, {0, 1.2071068f, 0}, {-0.6666667f, 1.2071068f, 0.5f}, {1e-3f, 0, 0}};
    for (const Vec& c : cases) {
        float v[3] = {c.v[0], c.v[1], c.v[2]};
        Normalize3(v);
        double length = std::sqrt(double(c.v[0]) * c.v[0] + double(c.v[1]) * c.v[1] + double(c.v[2]) * c.v[2]);
        ExpectVecNear(v, {{float(c.v[0] / length), float(c.v[1] / length), float(c.v[2] / length)}}, 1e-7f);
    }
}

TEST(Geometry, DegToRadUsesDoublePi) {
    EXPECT_DOUBLE_EQ(DegToRad(180.0f), 3.141592653589793);
    EXPECT_EQ(DegToRad(22.5f), 22.5 * 0.017453292519943295);
    EXPECT_EQ(DegToRad(0.0f), 0.0);
}

struct PlaneCase {
    const char* name;
    Vec origin, direction, normal;
    // The plane holds the points whose dot product with the normal equals d, so normal (-1, 0, 0)
    // with d -1.25 is the wall x = 1.25.
    float d;
    int hit;
    Vec point;  // expected when hit; otherwise the output must keep its old value
};

// A hit needs a direction that runs against the normal by more than a tiny amount; a dot product
// of -1e-11 counts as parallel. The distance is (d - normal.origin) / (normal.direction): for the
// right wall -0.625 / -s, which adds 0.625 to both x and y and ends at (1.25, 1.125).
TEST(Geometry, RayMeetsAPlaneOnlyAgainstItsNormal) {
    const float s = 1.0f / std::sqrt(2.0f);
    const PlaneCase cases[] = {
        {"far plane ahead", {0, 0.5f, 0.5f}, {0, 1, 0}, {0, -1, 0}, -21, 1, {0, 21, 0.5f}},
        {"floor below", {0.625f, 0.5f, 0.5f}, {0, s, -s}, {0, 0, 1}, 0, 1, {0.625f, 1.0f, 0}},
        {"right wall", {0.625f, 0.5f, 0.5f}, {s, s, 0}, {-1, 0, 0}, -1.25f, 1, {1.25f, 1.125f, 0.5f}},
        {"parallel to the plane", {0.625f, 0.5f, 0.5f}, {0, 1, 0}, {0, 0, 1}, 0, 0, {}},
        {"running away on the normal's side", {0.625f, 0.5f, 0.5f}, {0, s, s}, {0, 0, 1}, 0, 0, {}},
        {"too shallow to count", {0.625f, 0.5f, 0.5f}, {0, 1, -1e-11f}, {0, 0, 1}, 0, 0, {}},
        // The origin behind the plane: the meeting point lies behind the origin.
        {"origin behind the plane", {0.1f, 0.5f, 0.5f}, {-s, s, 0}, {1, 0, 0}, 0.15f, 1, {0.15f, 0.45f, 0.5f}},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        float out[3] = {-7, -7, -7};
        EXPECT_EQ(IntersectRayPlane(c.origin.v, c.direction.v, c.normal.v, c.d, out), c.hit);
        if (c.hit) {
            ExpectVecNear(out, c.point, 2e-6f);
        } else {
            ExpectVecNear(out, {{-7, -7, -7}}, 0.0f);
        }
    }
}

TEST(Geometry, ClosestPointCoversTheWholeLine) {
    struct Case {
        Vec q;
        Vec point;
        float squaredDistance;
    };
    const float origin[3] = {0, 1, 0};
    const float direction[3] = {0, 1, 0};
    const Case cases[] = {
        {{0.3f, 5, 0.4f}, {0, 5, 0}, 0.25f},
        {{0, 3, 0}, {0, 3, 0}, 0},
        {{0.5f, -2, 0}, {0, -2, 0}, 0.25f},  // behind the origin: not clamped
    };
    for (const Case& c : cases) {
        float out[3];
        // In the first case the nearest point lies 4 along the ray, at y 5, and the squared
        // distance is 0.09 + 0.16 = 0.25.
        EXPECT_NEAR(ClosestPointOnRay(origin, direction, c.q.v, out), c.squaredDistance, 1e-7f);
        ExpectVecNear(out, c.point, 1e-6f);
    }
}

// The entry lies before the nearest point by the root of radius squared less distance squared:
// sqrt(0.25 - 0.09) = 0.4 gives 5 - 0.4 = 4.6. Spheres behind the origin count as hits too, so a
// caller must expect points there.
TEST(Geometry, SphereTestGivesTheEntryPoint) {
    struct Case {
        const char* name;
        Vec center;
        float radiusSquared;
        int hit;
        Vec point;
    };
    const float origin[3] = {0, 0, 0};
    const float direction[3] = {0, 1, 0};
    const Case cases[] = {
        {"ahead, through the centre", {0, 3, 0}, 0.04f, 1, {0, 2.8f, 0}},
        {"ahead, off centre", {0.3f, 5, 0}, 0.25f, 1, {0, 4.6f, 0}},
        {"exactly tangent misses", {0.5f, 3, 0}, 0.25f, 0, {0, 3, 0}},
        {"passing outside misses", {0.6f, 3, 0}, 0.25f, 0, {0, 3, 0}},
        {"one unit behind the origin", {0, -1, 0}, 0.04f, 1, {0, -1.2f, 0}},
        {"origin inside: entry behind", {0, 0.1f, 0}, 0.04f, 1, {0, -0.1f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float out[3] = {-7, -7, -7};
        EXPECT_EQ(IntersectRaySphere(origin, direction, c.center.v, c.radiusSquared, out), c.hit);
        // Checked on a miss as well: the output then holds the point of the line nearest the
        // centre, whereas the plane test leaves its output alone.
        ExpectVecNear(out, c.point, 1e-6f);
    }
}

}  // namespace
