// The five models (trench segment, three gun mountings, missile), built once at start-up into display lists.
// modelListBase is written here only; the lists never change until DeleteModelLists at exit.
#include "render/models.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "render/gl_error.h"
#include "world/geometry.h"
#include "world/random.h"

GLuint modelListBase = 0;

namespace {

GLuint distinctListBase = 0;  // the same five models in the distinct scheme's colours

// Points along (-1, -2, 4): mostly from above, a little from the left and from behind the viewer.
// Used as stored, never normalised (length about 0.7).
constexpr float lightDirection[3] = {-0.15275f, -0.3055f, 0.611f};

// Emits triangle (a, b, c) of the current vertex array in one colour shaded by the triangle's facing.
void EmitShadedTriangle(const float* colour, float leastShade, const float* vertices, std::uint16_t a,
                        std::uint16_t b, std::uint16_t c)
{
    float corners[9];
    const std::uint16_t order[3] = {a, b, c};
    for (int corner = 0; corner < 3; ++corner) {
        for (int axis = 0; axis < 3; ++axis) {
            corners[3 * corner + axis] = vertices[3 * order[corner] + axis];
        }
    }
    float shade = FaceShade(corners);
    if (shade < leastShade) {
        shade = leastShade;
    }
    // The colour comes before the three vertices, so flat shading gives the whole triangle this colour
    // whichever vertex provokes it.
    glColor3f(colour[0] * shade, colour[1] * shade, colour[2] * shade);
    glArrayElement(a);
    glArrayElement(b);
    glArrayElement(c);
}

// A strip as separate triangles; every odd triangle swaps its first two corners to keep the strip's winding.
void DrawShadedStrip(const float* colour, float leastShade, const float* vertices, const std::uint16_t* indices,
                     int count)
{
    for (int i = 0; i + 2 < count; ++i) {
        if (i % 2 == 0) {
            EmitShadedTriangle(colour, leastShade, vertices, indices[i], indices[i + 1], indices[i + 2]);
        } else {
            EmitShadedTriangle(colour, leastShade, vertices, indices[i + 1], indices[i], indices[i + 2]);
        }
    }
}

// A fan as separate triangles around indices[0].
void DrawShadedFan(const float* colour, float leastShade, const float* vertices, const std::uint16_t* indices,
                   int count)
{
    for (int k = 1; k + 1 < count; ++k) {
        EmitShadedTriangle(colour, leastShade, vertices, indices[0], indices[k], indices[k + 1]);
    }
}

// One row's length of trench seen from inside: a panel from y 0 to 0.9 over the right wall, the floor and
// the left wall, an open slot, then a lighter rib from y 0.95 (0.05 outside the section) to 1.
void BuildTrenchSegment(const SchemeColours& colours)
{
    static constexpr float vertices[16 * 3] = {
        1.25f, 0.0f, 1.0f,     1.25f, 0.0f, 0.0f,     0.0f, 0.0f, 0.0f,      0.0f, 0.0f, 1.0f,
        1.25f, 0.9f, 1.0f,     1.25f, 0.9f, 0.0f,     0.0f, 0.9f, 0.0f,      0.0f, 0.9f, 1.0f,
        1.3f, 0.95f, 1.0f,     1.3f, 0.95f, -0.05f,   -0.05f, 0.95f, -0.05f, -0.05f, 0.95f, 1.0f,
        1.25f, 1.0f, 1.0f,     1.25f, 1.0f, 0.0f,     0.0f, 1.0f, 0.0f,      0.0f, 1.0f, 1.0f,
    };
    static constexpr std::uint16_t panel[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    static constexpr std::uint16_t rib[8] = {8, 12, 9, 13, 10, 14, 11, 15};

    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glBegin(GL_TRIANGLES);
    // The trench keeps its full range of shading in every scheme: its dark left wall sets the guns off.
    DrawShadedStrip(colours.panel, 0.0f, vertices, panel, 8);
    DrawShadedStrip(colours.rib, 0.0f, vertices, rib, 8);
    glEnd();
}

constexpr int kGunVertexCount = 34;

// Writes point (x, y, z) as vertex index of the gun, turned onto its surface: orientation -1 stands the gun
// on the left wall (its up becomes +x), +1 on the right wall (up becomes -x), 0 leaves it on the floor.
// Both turns are rotations about y, so every triangle keeps its winding.
void SetGunVertex(float* vertices, int index, int orientation, double x, double y, double z)
{
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const auto fz = static_cast<float>(z);
    float* v = vertices + 3 * index;
    if (orientation == 0) {
        v[0] = fx;
        v[1] = fy;
        v[2] = fz;
    } else {
        v[0] = static_cast<float>(-orientation) * fz;
        v[1] = fy;
        v[2] = static_cast<float>(orientation) * fx;
    }
}

// A pentagonal base (circumradius 0.15, height 0.05, one corner toward -y) with a tilted barrel pointing
// toward -y and upward. Rings A (rear) and B (mouth) are the barrel's outside; D and C, the same rings
// scaled by 0.7, are its bore.
void BuildGun(int orientation, const SchemeColours& colours)
{
    float vertices[kGunVertexCount * 3];
    for (int k = 0; k < 5; ++k) {
        const double theta = DegToRad(72.0f * static_cast<float>(k));
        const double sx = 0.15f * std::sin(theta);
        const double sy = -0.15f * std::cos(theta);
        SetGunVertex(vertices, k, orientation, sx, sy, 0.0f);
        SetGunVertex(vertices, 5 + k, orientation, sx, sy, 0.05f);
    }
    for (int j = 0; j < 6; ++j) {
        const double phi = DegToRad(60.0f * static_cast<float>(j));
        const double c = std::cos(phi);
        const double s = std::sin(phi);
        SetGunVertex(vertices, 10 + j, orientation, 0.05f * c, 0.09f + 0.03f * s, 0.025f * (1.0 + s));
        SetGunVertex(vertices, 16 + j, orientation, 0.05f * c, -0.1f + 0.03f * s, 0.1f + 0.015f * s);
        SetGunVertex(vertices, 22 + j, orientation, 0.035f * c, -0.1f + 0.021f * s, 0.1f + 0.0105f * s);
        SetGunVertex(vertices, 28 + j, orientation, 0.035f * c, 0.09f + 0.021f * s, 0.025f + 0.0175f * s);
    }

    static constexpr std::uint16_t baseSides[12] = {5, 0, 6, 1, 7, 2, 8, 3, 9, 4, 5, 0};
    static constexpr std::uint16_t baseTop[5] = {5, 6, 7, 8, 9};
    static constexpr std::uint16_t barrel[14] = {16, 10, 17, 11, 18, 12, 19, 13, 20, 14, 21, 15, 16, 10};
    static constexpr std::uint16_t muzzle[14] = {22, 16, 23, 17, 24, 18, 25, 19, 26, 20, 27, 21, 22, 16};
    static constexpr std::uint16_t bore[14] = {28, 22, 29, 23, 30, 24, 31, 25, 32, 26, 33, 27, 28, 22};
    const float least = colours.leastShade;

    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glBegin(GL_TRIANGLES);
    DrawShadedStrip(colours.gunBase, least, vertices, baseSides, 12);
    DrawShadedFan(colours.gunBase, least, vertices, baseTop, 5);
    DrawShadedStrip(colours.gunBarrel, least, vertices, barrel, 14);
    DrawShadedStrip(colours.gunMuzzle, least, vertices, muzzle, 14);
    DrawShadedStrip(colours.gunBore, least, vertices, bore, 14);
    glEnd();
}

constexpr int kMissileFaceCount = 20;

// The icosahedron's faces, counter-clockwise as seen from outside.
constexpr std::uint16_t kMissileFaces[kMissileFaceCount][3] = {
    {0, 1, 6},  {1, 0, 4},  {2, 3, 5},  {3, 2, 7},  {4, 5, 10}, {5, 4, 8},   {6, 7, 9},
    {7, 6, 11}, {8, 9, 2},  {9, 8, 0},  {10, 3, 11}, {11, 1, 10}, {3, 7, 11}, {1, 11, 6},
    {2, 9, 7},  {0, 6, 9},  {3, 10, 5}, {1, 4, 10}, {2, 5, 8},  {0, 8, 4},
};

// A spiked ball: an icosahedron whose every face is replaced by a three-sided pyramid on it, each side in a
// colour of its own. The 180 random draws come from a generator of their own at its first state, so every
// missile of every run shows the same colours and no World's draws change. A scheme without random facets
// draws nothing: its facets alternate between its two colours.
void BuildMissile(const SchemeColours& colours)
{
    RandomGenerator facets;
    const double goldenRatio = (std::sqrt(5.0) + 1.0) * 0.5;
    constexpr float k = 0.065789476f;  // 1/15.2 in single precision: half the edge length

    float vertices[(12 + kMissileFaceCount) * 3];
    for (int t = 0; t < 3; ++t) {
        for (int s1 = -1; s1 <= 1; s1 += 2) {
            for (int s2 = -1; s2 <= 1; s2 += 2) {
                float* v = vertices + 3 * (4 * t + 2 * (s1 > 0) + (s2 > 0));
                v[t] = 0.0f;
                v[(t + 1) % 3] = static_cast<float>(s2) * k;
                v[(t + 2) % 3] = static_cast<float>(s1 * goldenRatio * k);
            }
        }
    }

    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < kMissileFaceCount; ++f) {
        const std::uint16_t* corners = kMissileFaces[f];
        const int apex = 12 + f;
        // Twice the face's centroid; written before any element refers to it, since the list copies the
        // position when the element is compiled.
        for (int axis = 0; axis < 3; ++axis) {
            float sum = 0.0f;
            for (int m = 0; m < 3; ++m) {
                sum += vertices[3 * corners[m] + axis];
            }
            vertices[3 * apex + axis] = 0.6666667f * sum;
        }
        for (int m = 0; m < 3; ++m) {
            if (colours.randomMissile) {
                // Three draws per side in this order: blue's, then green's, then red's.
                const auto u1 = static_cast<float>(RandomUnit(facets));
                const auto u2 = static_cast<float>(RandomUnit(facets));
                const auto u3 = static_cast<float>(RandomUnit(facets));
                glColor3f((u3 + 1.0f) * 0.5f, u2 * 0.15f, (u1 + 1.0f) * 0.5f);
            } else {
                glColor3fv(colours.missile[(f + m) % 2]);
            }
            glArrayElement(apex);
            glArrayElement(corners[m]);
            glArrayElement(corners[(m + 1) % 3]);
        }
    }
    glEnd();
}

}  // namespace

float FaceShade(const float* triangle)
{
    float e1[3];
    float e2[3];
    for (int axis = 0; axis < 3; ++axis) {
        e1[axis] = triangle[3 + axis] - triangle[axis];
        e2[axis] = triangle[6 + axis] - triangle[axis];
    }
    float normal[3];
    Cross3(e2, e1, normal);  // e1 x e2: outward for a triangle wound counter-clockwise as seen from outside
    Normalize3(normal);
    auto shade = static_cast<float>(Dot3(normal, lightDirection));
    if (shade < -0.1f) {
        shade = -0.1f;  // faces turned away from the light keep a little colour
    }
    return shade + 0.3f;
}

void DeleteModelLists()
{
    // This runs from exit(): the window and its context may already be gone (the main loop returned
    // after the window was closed), and then there is nothing left to delete the lists from.
    if (glutGetWindow() == 0) {
        return;
    }
    glDeleteLists(modelListBase, kModelCount);
    glDeleteLists(distinctListBase, kModelCount);
}

GLuint ModelListsFor(ColourScheme scheme)
{
    return scheme == ColourScheme::Standard ? modelListBase : distinctListBase;
}

namespace {

// The five lists from base on, in the scheme's colours.
void CompileModels(GLuint base, const SchemeColours& colours)
{
    glNewList(base + kTrenchList, GL_COMPILE);
    BuildTrenchSegment(colours);
    glEndList();

    glNewList(base + kLeftGunList, GL_COMPILE);
    BuildGun(-1, colours);
    glEndList();

    glNewList(base + kFloorGunList, GL_COMPILE);
    BuildGun(0, colours);
    glEndList();

    glNewList(base + kRightGunList, GL_COMPILE);
    BuildGun(+1, colours);
    glEndList();

    glNewList(base + kMissileList, GL_COMPILE);
    BuildMissile(colours);
    glEndList();
}

}  // namespace

void CompileModelsToDisplayLists()
{
    modelListBase = glGenLists(kModelCount);
    glEnableClientState(GL_VERTEX_ARRAY);
    CompileModels(modelListBase, ColoursOf(ColourScheme::Standard));
    distinctListBase = glGenLists(kModelCount);
    CompileModels(distinctListBase, ColoursOf(ColourScheme::Distinct));
    glDisableClientState(GL_VERTEX_ARRAY);
    CheckGLError("CompileModelsToDisplayLists");
    std::atexit(DeleteModelLists);
}
