// What a player sees of a drawn World: frames read back from the software renderer and probed, with a
// colour tolerance, at places projected from the World.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "app/gl_state.h"
#include "render/colour_scheme.h"
#include "render/models.h"
#include "render/sound_notice.h"
#include "render/world_view.h"
#include "support/gl_test_window.h"
#include "world/random.h"
#include "world/view.h"
#include "world/world.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kTolerance = 0.02f;  // about five steps of an 8-bit channel

struct Rgb {
    float r, g, b;
};

std::ostream& operator<<(std::ostream& out, Rgb c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb kBlack{0.0f, 0.0f, 0.0f};
constexpr Rgb kWhite{1.0f, 1.0f, 1.0f};
constexpr Rgb kBeamColour{0.4f, 0.6f, 1.0f};
constexpr Rgb kFlashColour{1.0f, 0.3f, 0.0f};
constexpr Rgb kPanel{0.4f, 0.4f, 0.45f};    // trench panel before shading
constexpr Rgb kRib{0.45f, 0.45f, 0.4f};     // trench rib before shading
constexpr Rgb kGunBase{1.0f, 0.4f, 0.0f};   // gun base before shading

constexpr Rgb Scaled(Rgb c, float f)
{
    return {c.r * f, c.g * f, c.b * f};
}

// top drawn with the given alpha over under.
constexpr Rgb Mix(Rgb top, float alpha, Rgb under)
{
    return {alpha * top.r + (1.0f - alpha) * under.r, alpha * top.g + (1.0f - alpha) * under.g,
            alpha * top.b + (1.0f - alpha) * under.b};
}

bool Near(Rgb a, Rgb b)
{
    return std::fabs(a.r - b.r) <= kTolerance && std::fabs(a.g - b.g) <= kTolerance &&
           std::fabs(a.b - b.b) <= kTolerance;
}

// A barrier's colour for its brightness e (1 / ((row + 1 - shipY) 0.3 + 1)); it is drawn at alpha 0.7.
constexpr Rgb BarrierColour(float e)
{
    return {0.5f * e, e, 0.0f};
}

struct Pixel {
    int x, y;  // window coordinates, (0, 0) at the bottom left
};

// One frame as read back from the drawing buffer.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    Rgb At(int x, int y) const
    {
        const unsigned char* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    bool Holds(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The back buffer after the frame, where the world view draws it (the shell swaps it afterwards).
// Every test of a frame looks for pixels only that frame draws, so a frame left unfinished fails
// them, not passes them.
Frame ReadFrame()
{
    Frame frame;
    frame.width = windowWidth;
    frame.height = std::max(windowHeight, 0);
    frame.rgb = ReadBackArea(frame.width, frame.height);
    return frame;
}

// Where a World point appears to a player: the eye at the ship looking along +y with z up, under the
// game's vertical field of view, in the current window.
Pixel Project(float x, float y, float z)
{
    const double t = std::tan(fieldOfView * 0.5 * std::numbers::pi / 180.0);
    const double aspect = static_cast<double>(windowWidth) / windowHeight;
    const double depth = y - world.shipY;
    const double ndcX = (x - world.shipX) / depth / (t * aspect);
    const double ndcY = (z - world.shipZ) / depth / t;
    return {static_cast<int>(std::floor((ndcX + 1.0) * 0.5 * windowWidth)),
            static_cast<int>(std::floor((ndcY + 1.0) * 0.5 * windowHeight))};
}

Pixel Project(const float* point)
{
    return Project(point[0], point[1], point[2]);
}

// Every pixel of the square of the given radius around p shows top drawn with alpha over what the
// background frame shows there.
testing::AssertionResult RegionShows(const Frame& frame, const Frame& background, Pixel p, Rgb top, float alpha,
                                     int radius = 1)
{
    for (int y = p.y - radius; y <= p.y + radius; ++y) {
        for (int x = p.x - radius; x <= p.x + radius; ++x) {
            if (!frame.Holds(x, y)) {
                return testing::AssertionFailure() << "probe (" << x << ", " << y << ") lies outside the window";
            }
            const Rgb expected = Mix(top, alpha, background.At(x, y));
            if (!Near(frame.At(x, y), expected)) {
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << frame.At(x, y)
                                                   << ", expected " << expected;
            }
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult RegionIs(const Frame& frame, Pixel p, Rgb expected, int radius = 1)
{
    return RegionShows(frame, frame, p, expected, 1.0f, radius);
}

// The square shows what the background frame shows there.
testing::AssertionResult RegionUnchanged(const Frame& frame, const Frame& background, Pixel p, int radius = 1)
{
    return RegionShows(frame, background, p, kBlack, 0.0f, radius);
}

// No pixel of the square shows the colour.
testing::AssertionResult RegionLacks(const Frame& frame, Pixel p, Rgb colour, int radius = 1)
{
    for (int y = p.y - radius; y <= p.y + radius; ++y) {
        for (int x = p.x - radius; x <= p.x + radius; ++x) {
            if (!frame.Holds(x, y)) {
                return testing::AssertionFailure() << "probe (" << x << ", " << y << ") lies outside the window";
            }
            if (Near(frame.At(x, y), colour)) {
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows " << colour;
            }
        }
    }
    return testing::AssertionSuccess();
}

// The pixels of the box [x0, x1) x [y0, y1) that pass the test, with the extent they cover.
struct Coverage {
    int count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

template <typename Test>
Coverage Cover(const Frame& frame, int x0, int y0, int x1, int y1, Test test)
{
    Coverage c;
    for (int y = std::max(y0, 0); y < std::min(y1, frame.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, frame.width); ++x) {
            if (test(x, y)) {
                ++c.count;
                c.minX = std::min(c.minX, x);
                c.maxX = std::max(c.maxX, x);
                c.minY = std::min(c.minY, y);
                c.maxY = std::max(c.maxY, y);
            }
        }
    }
    return c;
}

Coverage CoverWhite(const Frame& frame, int x0, int y0, int x1, int y1)
{
    return Cover(frame, x0, y0, x1, y1, [&](int x, int y) { return Near(frame.At(x, y), kWhite); });
}

class WorldViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        glutSetWindow(TestWindowId());
        InitializeGLDefaultState();
        nearPlane = ComputeNearPlane();
        UseDrawingArea(kWidth, kHeight);
        if (modelListBase == 0 || glIsList(modelListBase) == GL_FALSE) {
            world.random.state = 1;
            CompileModelsToDisplayLists();
        }
        glLineWidth(1.0f);

        // An empty trench with the ship in the middle of its section: no barrier, gun, missile, explosion,
        // beam, flash or message; the demo flag set, so that no HUD is drawn. The gun slots are where
        // every game has them.
        world = World{};
        InitGunSlots(world);
        world.shipX = 0.625f;
        world.shipY = 0.5f;
        world.shipZ = 0.5f;
        world.level = 1;
        world.shields = 5;
        world.speed = 1.0f;
        world.demo = 1;
    }

    // Draws the World and reads the frame back; anything the frame reports on standard error lands in
    // report.
    Frame Draw()
    {
        testing::internal::CaptureStderr();
        DrawWorld();
        report = testing::internal::GetCapturedStderr();
        return ReadFrame();
    }

    std::string report;
};

// ---- Trench ----

struct SurfaceProbe {
    const char* surface;
    float ship[3];
    float point[3];
    Rgb colour;
};

constexpr Rgb kFloor = Scaled(kPanel, 0.911f);
constexpr Rgb kLeftWall = Scaled(kPanel, 0.2f);
constexpr Rgb kRightWall = Scaled(kPanel, 0.45275f);
constexpr Rgb kFloorRib = Scaled(kRib, 0.948f);
constexpr Rgb kLeftRib = Scaled(kRib, 0.408f);
constexpr Rgb kRightRib = Scaled(kRib, 0.624f);

// Panels are probed mid-panel. A rib stands 0.05 outside the section, so from inside it shows only through
// the slot in front of it: a probe at the slot's plane sees the rib behind it.
const SurfaceProbe kTrenchProbes[] = {
    {"floor", {0.625f, 0.5f, 0.5f}, {0.625f, 3.45f, 0.0f}, kFloor},
    {"left wall", {0.625f, 0.5f, 0.5f}, {0.0f, 3.45f, 0.5f}, kLeftWall},
    {"right wall", {0.625f, 0.5f, 0.5f}, {1.25f, 3.45f, 0.5f}, kRightWall},
    {"floor rib", {0.625f, 0.5f, 0.5f}, {0.625f, 1.95f, 0.0f}, kFloorRib},
    {"left rib", {0.625f, 0.5f, 0.5f}, {0.0f, 1.95f, 0.5f}, kLeftRib},
    {"right rib", {0.625f, 0.5f, 0.5f}, {1.25f, 1.95f, 0.5f}, kRightRib},
    {"out of the open top", {0.625f, 0.5f, 0.5f}, {0.625f, 4.0f, 0.99f}, kBlack},

    {"floor", {0.4f, 0.2f, 0.8f}, {0.625f, 3.45f, 0.0f}, kFloor},
    {"left wall", {0.4f, 0.2f, 0.8f}, {0.0f, 3.45f, 0.5f}, kLeftWall},
    {"right wall", {0.4f, 0.2f, 0.8f}, {1.25f, 3.45f, 0.5f}, kRightWall},
    {"floor rib", {0.4f, 0.2f, 0.8f}, {0.625f, 2.95f, 0.0f}, kFloorRib},
    {"left rib", {0.4f, 0.2f, 0.8f}, {0.0f, 1.95f, 0.5f}, kLeftRib},
    {"right rib", {0.4f, 0.2f, 0.8f}, {1.25f, 1.95f, 0.5f}, kRightRib},
    {"out of the open top", {0.4f, 0.2f, 0.8f}, {0.625f, 4.0f, 0.99f}, kBlack},

    {"floor", {1.0f, 0.7f, 0.3f}, {0.625f, 3.45f, 0.0f}, kFloor},
    {"left wall", {1.0f, 0.7f, 0.3f}, {0.0f, 3.45f, 0.5f}, kLeftWall},
    {"right wall", {1.0f, 0.7f, 0.3f}, {1.25f, 3.45f, 0.5f}, kRightWall},
    {"floor rib", {1.0f, 0.7f, 0.3f}, {0.625f, 1.95f, 0.0f}, kFloorRib},
    {"left rib", {1.0f, 0.7f, 0.3f}, {0.0f, 2.95f, 0.5f}, kLeftRib},
    {"right rib", {1.0f, 0.7f, 0.3f}, {1.25f, 1.95f, 0.5f}, kRightRib},
    {"out of the open top", {1.0f, 0.7f, 0.3f}, {0.625f, 4.0f, 0.99f}, kBlack},
};

TEST_F(WorldViewTest, TrenchShowsItsShadedSurfacesFromWhereverTheShipIs)
{
    for (const SurfaceProbe& probe : kTrenchProbes) {
        world.shipX = probe.ship[0];
        world.shipY = probe.ship[1];
        world.shipZ = probe.ship[2];
        const Frame frame = Draw();
        EXPECT_TRUE(RegionIs(frame, Project(probe.point), probe.colour))
            << probe.surface << " with the ship at (" << probe.ship[0] << ", " << probe.ship[1] << ", "
            << probe.ship[2] << ")";
        EXPECT_TRUE(RegionIs(frame, {kWidth / 2, kHeight / 2}, kBlack)) << "straight ahead lies the open far end";
        EXPECT_EQ(report, "");
    }
}

// ---- Laser beam ----

struct BeamCase {
    float beamTimer;
    int corner;  // index into the corners below, or -1 for no beam
};

TEST_F(WorldViewTest, BeamRunsFromTheCornerOfItsTwentiethToTheShotPoint)
{
    // (x sign, z sign) of the corners: lower left, upper right, upper left, lower right.
    const int corners[4][2] = {{-1, -1}, {+1, +1}, {-1, +1}, {+1, -1}};
    const char* cornerNames[4] = {"lower left", "upper right", "upper left", "lower right"};
    const BeamCase cases[] = {{0.2f, 3}, {0.16f, 3}, {0.12f, 2}, {0.07f, 1}, {0.03f, 0}, {0.0f, -1}};

    world.shotPoint[0] = 0.3f;
    world.shotPoint[1] = 6.0f;
    world.shotPoint[2] = 0.7f;
    for (const BeamCase& c : cases) {
        world.beamTimer = c.beamTimer;
        const Frame frame = Draw();
        const Pixel tip = Project(world.shotPoint);
        for (int k = 0; k < 4; ++k) {
            // The corner point the beam starts from, at the near plane just outside the view.
            const Pixel corner = Project(world.shipX + 0.0625f * corners[k][0], world.shipY + nearPlane,
                                         world.shipZ + 0.05f * corners[k][1]);
            const Pixel onBeam{tip.x + (corner.x - tip.x) / 4, tip.y + (corner.y - tip.y) / 4};
            const Pixel pastTip{tip.x - (corner.x - tip.x) / 12, tip.y - (corner.y - tip.y) / 12};
            if (k == c.corner) {
                EXPECT_TRUE(RegionIs(frame, onBeam, kBeamColour, 2))
                    << "beamTimer " << c.beamTimer << ": a quarter of the way to the " << cornerNames[k];
                EXPECT_TRUE(RegionLacks(frame, pastTip, kBeamColour, 2))
                    << "beamTimer " << c.beamTimer << ": the beam ends at the shot point";
            } else {
                EXPECT_TRUE(RegionLacks(frame, onBeam, kBeamColour, 2))
                    << "beamTimer " << c.beamTimer << ": no beam toward the " << cornerNames[k];
            }
        }
    }
}

// ---- Barriers ----

struct BarrierProbe {
    float point[3];
    bool solid;  // false: the barrier leaves the background there
};

struct BarrierCase {
    const char* name;
    int row;
    float shipY;
    BarrierCode code;
    Rgb colour;  // 0.5 e, e, 0 with e = 1 / ((row + 1 - shipY) 0.3 + 1)
    BarrierProbe probes[2];
};

const BarrierCase kBarrierCases[] = {
    {"grid cell 21: column 1, band 4", 2, 0.5f, BarrierGrid | 1u << 21, BarrierColour(0.5714285f),
     {{{0.375f, 2.5f, 0.9f}, true}, {{0.625f, 2.5f, 0.9f}, false}}},
    {"grid cell 0: column 0, band 0", 2, 0.5f, BarrierGrid | 1u, BarrierColour(0.5714285f),
     {{{0.125f, 2.5f, 0.1f}, true}, {{0.375f, 2.5f, 0.1f}, false}}},
    {"top slab, across the whole width", 2, 0.5f, BarrierSlabs | 1u << 4, BarrierColour(0.5714285f),
     {{{1.1f, 2.5f, 0.9f}, true}, {{1.1f, 2.5f, 0.7f}, false}}},
    {"first column, the whole height", 1, 0.2f, BarrierColumns | 1u, BarrierColour(0.6493505f),
     {{{0.125f, 1.5f, 0.85f}, true}, {{0.375f, 1.5f, 0.5f}, false}}},
    {"row 0 just ahead of the ship, all cells", 0, 0.2f, BarrierGrid | 0x1FFFFFFu, BarrierColour(0.8064514f),
     {{{0.625f, 0.5f, 0.5f}, true}, {{0.475f, 0.5f, 0.4f}, true}}},
    {"row 19 at the far end, all cells", 19, 0.0f, BarrierGrid | 0x1FFFFFFu, BarrierColour(0.1428571f),
     {{{0.625f, 19.5f, 0.5f}, true}, {{0.625f, 19.5f, 1.3f}, false}}},
    {"solid bits without a kind draw nothing", 2, 0.5f, 0x1Fu, BarrierColour(0.5714285f),
     {{{0.625f, 2.5f, 0.5f}, false}, {{0.625f, 2.5f, 0.1f}, false}}},
};

TEST_F(WorldViewTest, BarrierCellsAreTranslucentGreenInTheirPlaces)
{
    for (const BarrierCase& c : kBarrierCases) {
        world.shipY = c.shipY;
        world.barrierRows.fill(0);
        const Frame background = Draw();
        world.barrierRows[c.row] = c.code;
        const Frame frame = Draw();
        for (const BarrierProbe& probe : c.probes) {
            EXPECT_TRUE(RegionShows(frame, background, Project(probe.point), c.colour, probe.solid ? 0.7f : 0.0f))
                << c.name << ", probe at (" << probe.point[0] << ", " << probe.point[1] << ", " << probe.point[2]
                << ")";
        }
    }
}

// ---- Colour schemes ----

constexpr Rgb FromScheme(const float* c)
{
    return {c[0], c[1], c[2]};
}

// Each object is probed once in each scheme, the distinct one between two standard ones: a change of
// scheme reaches every object at the next frame and a change back gives the standard look again.
TEST_F(WorldViewTest, ColourSchemeRecoloursEveryObjectAtTheNextFrame)
{
    const ColourScheme order[] = {ColourScheme::Standard, ColourScheme::Distinct, ColourScheme::Standard};
    const float floorPoint[3] = {0.625f, 3.45f, 0.0f};
    const float gunTop[3] = {0.715f, 2.5f, 0.05f};
    const float barrierPoint[3] = {0.375f, 4.5f, 0.9f};
    world.shotPoint[0] = 0.3f;
    world.shotPoint[1] = 6.0f;
    world.shotPoint[2] = 0.7f;
    for (const ColourScheme scheme : order) {
        SetColourScheme(scheme);
        const SchemeColours& colours = ColoursOf(scheme);
        const Rgb gun = Scaled(FromScheme(colours.gunBase), std::max(0.911f, colours.leastShade));
        const char* name = ColourSchemeName(scheme);

        world.gunRows.fill(0);
        world.barrierRows.fill(0);
        world.beamTimer = 0.0f;
        const Frame empty = Draw();
        EXPECT_TRUE(RegionIs(empty, Project(floorPoint), Scaled(FromScheme(colours.panel), 0.911f))) << name;

        world.gunRows[2] = 1u << 4;
        world.barrierRows[4] = BarrierGrid | 1u << 21;
        world.beamTimer = 0.12f;
        const Frame busy = Draw();
        EXPECT_TRUE(RegionIs(busy, Project(gunTop), gun)) << name << ": a floor gun's top";
        const float e = 1.0f / ((4 + 1.000001f - world.shipY) * 0.3f + 1.0f);
        const float brightness = colours.barrierFloor + (1.0f - colours.barrierFloor) * e;
        EXPECT_TRUE(RegionShows(busy, empty, Project(barrierPoint), Scaled(FromScheme(colours.barrier), brightness),
                                colours.barrierOpacity))
            << name << ": a barrier cell";
        const Pixel tip = Project(world.shotPoint);
        const Pixel corner = Project(world.shipX - 0.0625f, world.shipY + nearPlane, world.shipZ + 0.05f);
        EXPECT_TRUE(RegionIs(busy, {tip.x + (corner.x - tip.x) / 4, tip.y + (corner.y - tip.y) / 4},
                             FromScheme(colours.beam), 2))
            << name << ": the beam";
    }
    SetColourScheme(ColourScheme::Standard);
}

// ---- Far to near: barriers and explosion particles ----

constexpr Rgb kRed{1.0f, 0.0f, 0.0f};
constexpr BarrierCode kFullSlabs = BarrierSlabs | 0x1Fu;

// Half-spent explosion of hot (red) particles at alpha 0.5: particle 0 flies 0.2 to the right onto the view
// axis, the others 0.2 down, out of the way.
void PlaceHalfSpentExplosion(Explosion& explosion, float y)
{
    explosion.center[0] = 0.425f;
    explosion.center[1] = y;
    explosion.center[2] = 0.5f;
    explosion.life = 0.35f;
    for (Particle& particle : explosion.particles) {
        particle.direction[0] = 0.0f;
        particle.direction[1] = 0.0f;
        particle.direction[2] = -1.0f;
        particle.heat = 1.0f;
    }
    explosion.particles[0].direction[0] = 1.0f;
    explosion.particles[0].direction[2] = 0.0f;
}

struct LayerCase {
    const char* name;
    int barrierRows[2];  // -1: none
    float explosionY;    // 0: none
    Rgb (*expected)(Rgb background);
};

const Rgb kRow2 = BarrierColour(0.5714285f);
const Rgb kRow3 = BarrierColour(0.4878048f);
const Rgb kRow5 = BarrierColour(0.3773584f);

const LayerCase kLayerCases[] = {
    {"a nearer barrier is blended over a farther one", {5, 2}, 0.0f,
     [](Rgb bg) { return Mix(kRow2, 0.7f, Mix(kRow5, 0.7f, bg)); }},
    {"particles behind their row's barrier show through it", {2, -1}, 2.8f,
     [](Rgb bg) { return Mix(kRow2, 0.7f, Mix(kRed, 0.5f, bg)); }},
    {"particles in front of their row's barrier hide it", {2, -1}, 2.2f,
     [](Rgb bg) { return Mix(kRed, 0.5f, bg); }},
    {"a farther row's barrier shows through the particles", {3, -1}, 2.8f,
     [](Rgb bg) { return Mix(kRed, 0.5f, Mix(kRow3, 0.7f, bg)); }},
};

TEST_F(WorldViewTest, TranslucentRowsAreLayeredFromFarToNear)
{
    const Frame background = Draw();
    const Pixel centre{kWidth / 2, kHeight / 2};
    for (const LayerCase& c : kLayerCases) {
        world.barrierRows.fill(0);
        for (int row : c.barrierRows) {
            if (row >= 0) {
                world.barrierRows[row] = kFullSlabs;
            }
        }
        for (Explosion& explosion : world.explosions) {
            explosion.life = 0.0f;
        }
        if (c.explosionY != 0.0f) {
            PlaceHalfSpentExplosion(world.explosions[2], c.explosionY);
        }
        const Frame frame = Draw();
        EXPECT_TRUE(RegionIs(frame, centre, c.expected(background.At(centre.x, centre.y)))) << c.name;
    }
}

// ---- Explosions ----

struct BurstCase {
    const char* name;
    float life;
    float heat;
    float probeDx;  // across from the explosion's centre
    Rgb colour;
    float alpha;    // 0: nothing drawn there
};

const BurstCase kBurstCases[] = {
    {"a fresh cool burst is white", 0.7f, 0.0f, 0.0f, kWhite, 1.0f},
    {"hot particles are red", 0.7f, 1.0f, 0.0f, kRed, 1.0f},
    {"particles halfway hot are orange", 0.7f, 0.75f, 0.0f, {1.0f, 0.5f, 0.0f}, 1.0f},
    {"half-spent particles have flown 0.2 out at half alpha", 0.35f, 1.0f, 0.2f, kRed, 0.5f},
    {"half-spent particles have left the centre", 0.35f, 1.0f, 0.0f, kRed, 0.0f},
    {"a spent explosion is not drawn", 0.0f, 0.0f, 0.0f, kWhite, 0.0f},
};

TEST_F(WorldViewTest, ExplosionParticlesFlyOutAndFade)
{
    const Frame background = Draw();
    for (const BurstCase& c : kBurstCases) {
        Explosion& explosion = world.explosions[1];
        explosion.center[0] = 0.625f;
        explosion.center[1] = 2.0f;
        explosion.center[2] = 0.5f;
        explosion.life = c.life;
        for (Particle& particle : explosion.particles) {
            particle.direction[0] = 0.0f;
            particle.direction[1] = 0.0f;
            particle.direction[2] = -1.0f;
            particle.heat = c.heat;
        }
        explosion.particles[0].direction[0] = 1.0f;
        explosion.particles[0].direction[2] = 0.0f;
        const Frame frame = Draw();
        const Pixel probe = Project(0.625f + c.probeDx, 2.0f, 0.5f);
        EXPECT_TRUE(RegionShows(frame, background, probe, c.colour, c.alpha)) << c.name;
    }
}

// ---- Guns ----

struct GunCase {
    const char* name;
    int row;
    int slot;
    float onBase[3];    // a point of the base's top, clear of the barrel
    float inFront[3];   // the surface just in front of the gun
    Rgb colour;
};

// The base's top faces into the trench: up on the floor (shade 0.911), +x on the left wall (0.2) and -x on
// the right wall (0.45275).
const GunCase kGunCases[] = {
    {"floor, middle", 2, 4, {0.715f, 2.5f, 0.05f}, {0.625f, 2.2f, 0.0f}, Scaled(kGunBase, 0.911f)},
    {"floor, left", 3, 3, {0.2983f, 3.5f, 0.05f}, {0.2083f, 3.2f, 0.0f}, Scaled(kGunBase, 0.911f)},
    {"floor, right", 2, 5, {1.1317f, 2.5f, 0.05f}, {1.0417f, 2.2f, 0.0f}, Scaled(kGunBase, 0.911f)},
    {"left wall, bottom", 2, 0, {0.05f, 2.5f, 0.0767f}, {0.0f, 2.2f, 0.1667f}, Scaled(kGunBase, 0.2f)},
    {"left wall, middle", 2, 1, {0.05f, 2.5f, 0.41f}, {0.0f, 2.2f, 0.5f}, Scaled(kGunBase, 0.2f)},
    {"right wall, middle", 2, 7, {1.2f, 2.5f, 0.59f}, {1.25f, 2.2f, 0.5f}, Scaled(kGunBase, 0.45275f)},
    {"right wall, top", 3, 8, {1.2f, 3.5f, 0.9233f}, {1.25f, 3.2f, 0.8333f}, Scaled(kGunBase, 0.45275f)},
};

TEST_F(WorldViewTest, GunsStandOnTheirSurfacesAtTheirSlots)
{
    const Frame background = Draw();
    for (const GunCase& c : kGunCases) {
        world.gunRows.fill(0);
        world.gunRows[c.row] = static_cast<GunRow>(1u << c.slot);
        const Frame frame = Draw();
        EXPECT_TRUE(RegionIs(frame, Project(c.onBase), c.colour)) << c.name << ": the base's top";
        EXPECT_TRUE(RegionUnchanged(frame, background, Project(c.inFront)))
            << c.name << ": the trench in front of the gun";
    }
}

// The guns stand where the World's slot table puts them: a slot moved in the table moves its gun.
TEST_F(WorldViewTest, GunsAreDrawnAtTheWorldsSlotPositions)
{
    const Frame background = Draw();
    world.gunRows[2] = static_cast<GunRow>(1u << 4);  // the floor's middle slot
    world.gunSlots[4].x = 0.3f;
    const Frame frame = Draw();
    EXPECT_TRUE(RegionIs(frame, Project(0.39f, 2.5f, 0.05f), Scaled(kGunBase, 0.911f))) << "the moved base's top";
    EXPECT_TRUE(RegionUnchanged(frame, background, Project(0.715f, 2.5f, 0.05f))) << "where the slot was";
}

// ---- Missiles ----

// The missile's sides are magenta to purple: red and blue in 0.5 .. 1, green in 0 .. 0.15.
bool IsMissileColour(Rgb c)
{
    return c.r >= 0.5f - kTolerance && c.b >= 0.5f - kTolerance && c.g <= 0.15f + kTolerance;
}

struct MissileCase {
    float position[3];
    float spinAngle;
    float spinAxis[3];
};

void PlaceMissile(Missile& missile, const MissileCase& c)
{
    std::copy(std::begin(c.position), std::end(c.position), missile.position);
    std::copy(std::begin(c.spinAxis), std::end(c.spinAxis), missile.spinAxis);
    missile.spinAngle = c.spinAngle;
    missile.active = 1;
}

// A spiked ball: its body reaches at least 0.099 from the centre and its spikes 0.199 at most.
TEST_F(WorldViewTest, MissilesShowWhereTheyFly)
{
    const MissileCase cases[] = {
        {{0.625f, 2.5f, 0.5f}, 0.0f, {0.0f, 0.0f, 1.0f}},
        {{0.3f, 3.0f, 0.25f}, 130.0f, {1.0f, 0.0f, 0.0f}},
        {{1.0f, 2.0f, 0.8f}, 45.0f, {0.3f, -1.0f, 0.5f}},
    };
    for (const MissileCase& c : cases) {
        Missile& missile = world.missiles[3];
        PlaceMissile(missile, c);
        for (int active = 0; active <= 1; ++active) {
            missile.active = active;
            const Frame frame = Draw();
            const Pixel centre = Project(c.position);
            EXPECT_EQ(IsMissileColour(frame.At(centre.x, centre.y)), active == 1)
                << "missile at (" << c.position[0] << ", " << c.position[1] << ", " << c.position[2]
                << "), active " << active << ": its centre shows " << frame.At(centre.x, centre.y);
            for (int k = 0; k < 8 && active == 1; ++k) {
                const double a = k * std::numbers::pi / 4.0;
                for (const float r : {0.06f, 0.26f}) {
                    const Pixel p = Project(c.position[0] + r * static_cast<float>(std::cos(a)), c.position[1],
                                            c.position[2] + r * static_cast<float>(std::sin(a)));
                    EXPECT_EQ(IsMissileColour(frame.At(p.x, p.y)), r < 0.1f)
                        << "missile at (" << c.position[0] << ", " << c.position[1] << ", " << c.position[2]
                        << "), " << r << " out at " << 45 * k << " degrees shows " << frame.At(p.x, p.y);
                }
            }
        }
    }
}

struct TumbleCase {
    const char* name;
    MissileCase first;
    MissileCase second;
    bool same;
};

// The tumble turns the ball by its angle in degrees about its axis, whatever the axis' length.
TEST_F(WorldViewTest, MissilesTumbleAboutTheirSpinAxis)
{
    const TumbleCase cases[] = {
        {"a full turn", {{0.625f, 2.0f, 0.5f}, 0.0f, {0.3f, -1.0f, 0.5f}},
         {{0.625f, 2.0f, 0.5f}, 360.0f, {0.3f, -1.0f, 0.5f}}, true},
        {"the axis' length does not count", {{0.625f, 2.0f, 0.5f}, 50.0f, {0.0f, 0.0f, 1.0f}},
         {{0.625f, 2.0f, 0.5f}, 50.0f, {0.0f, 0.0f, 0.25f}}, true},
        {"a quarter turn", {{0.625f, 2.0f, 0.5f}, 0.0f, {0.3f, -1.0f, 0.5f}},
         {{0.625f, 2.0f, 0.5f}, 90.0f, {0.3f, -1.0f, 0.5f}}, false},
        {"six degrees", {{0.625f, 2.0f, 0.5f}, 0.0f, {1.0f, 0.0f, 0.0f}},
         {{0.625f, 2.0f, 0.5f}, 6.0f, {1.0f, 0.0f, 0.0f}}, false},
    };
    for (const TumbleCase& c : cases) {
        PlaceMissile(world.missiles[0], c.first);
        const Frame first = Draw();
        PlaceMissile(world.missiles[0], c.second);
        const Frame second = Draw();
        const Pixel centre = Project(c.first.position);
        const Coverage changed = Cover(first, centre.x - 80, centre.y - 80, centre.x + 80, centre.y + 80,
                                       [&](int x, int y) { return !Near(first.At(x, y), second.At(x, y)); });
        if (c.same) {
            EXPECT_LE(changed.count, 20) << c.name;
        } else {
            EXPECT_GE(changed.count, 200) << c.name;
        }
    }
}

// ---- Overlay: damage flash and HUD ----

struct FlashCase {
    const char* name;
    std::int32_t demo;
    float hitFlash;
    float alpha;  // sin(16 hitFlash^2), limited to 0 .. 1
};

TEST_F(WorldViewTest, DamageFlashCoversTheViewWithTheSineOfItsTime)
{
    const FlashCase cases[] = {
        {"no flash", 0, 0.0f, 0.0f},
        {"at the top of a pulse", 0, 0.31332853f, 1.0f},   // 16 h^2 = pi / 2
        {"halfway up a pulse", 0, 0.18090404f, 0.5f},      // 16 h^2 = pi / 6
        {"between pulses", 0, 0.54270029f, 0.0f},          // 16 h^2 = 3 pi / 2: a negative alpha
        {"never in the demo", 1, 0.31332853f, 0.0f},
    };
    const Pixel probes[] = {{3, 3}, {636, 3}, {3, 476}, {636, 476}, {kWidth / 2, kHeight / 2}};
    // The view under the overlay: the same World drawn as a demo frame.
    const Frame background = Draw();
    for (const FlashCase& c : cases) {
        world.demo = c.demo;
        world.hitFlash = c.hitFlash;
        const Frame frame = Draw();
        for (const Pixel& probe : probes) {
            EXPECT_TRUE(RegionShows(frame, background, probe, kFlashColour, c.alpha))
                << c.name << ", at (" << probe.x << ", " << probe.y << ")";
        }
    }
}

// The flash's opacity over the black far end at the centre of the view, while it runs down from a hit
// in steps of 10 ms, with the number of brightness peaks it shows (a peak: a rise and then a fall of
// more than 2 %, so that the 8-bit steps of a fade count for nothing).
struct FlashRun {
    std::vector<float> opacity;
    std::vector<float> hitFlash;
    float peakOpacity = 0.0f;
    int peaks = 0;
};

FlashRun RunFlash(const std::function<Frame()>& draw)
{
    FlashRun run;
    constexpr float kHysteresis = 0.02f;
    float low = 0.0f;   // before the hit: no flash
    float high = 0.0f;
    bool rising = true;
    for (int step = 160; step >= 0; --step) {
        world.hitFlash = 0.01f * static_cast<float>(step);
        const Frame frame = draw();
        const float opacity = frame.At(kWidth / 2, kHeight / 2).r;  // (1, 0.3, 0) over black
        run.opacity.push_back(opacity);
        run.hitFlash.push_back(world.hitFlash);
        run.peakOpacity = std::max(run.peakOpacity, opacity);
        if (rising) {
            high = std::max(high, opacity);
            if (high - low > kHysteresis && opacity < high - kHysteresis) {
                run.peaks += 1;
                rising = false;
                low = opacity;
            }
        } else {
            low = std::min(low, opacity);
            if (opacity > low + kHysteresis) {
                rising = true;
                high = opacity;
            }
        }
    }
    return run;
}

TEST_F(WorldViewTest, ReducedFlashingFadesOutOnceAtNoMoreThanFortyPercent)
{
    world.demo = 0;
    ASSERT_TRUE(RegionIs(Draw(), {kWidth / 2, kHeight / 2}, kBlack)) << "the far end shows black";

    SetReducedFlashing(true);
    const FlashRun reduced = RunFlash([&] { return Draw(); });
    SetReducedFlashing(false);
    const FlashRun standard = RunFlash([&] { return Draw(); });

    EXPECT_LE(reduced.peakOpacity, 0.4f + kTolerance);
    EXPECT_GE(reduced.peakOpacity, 0.4f - kTolerance) << "a hit still shows";
    EXPECT_LE(reduced.peaks / 1.6f, 3.0f) << reduced.peaks << " peaks in 1.6 s";
    EXPECT_EQ(reduced.peaks, 1);
    for (std::size_t i = 1; i < reduced.opacity.size(); ++i) {
        EXPECT_LE(reduced.opacity[i], reduced.opacity[i - 1] + 1.0f / 255.0f)
            << "the tint only fades, at hitFlash " << reduced.hitFlash[i];
    }
    EXPECT_GE(reduced.opacity[80], 0.2f - kTolerance) << "halfway through, half the tint";
    EXPECT_LE(reduced.opacity[80], 0.2f + kTolerance);
    EXPECT_EQ(reduced.opacity.back(), 0.0f) << "gone when the flash ends";
    EXPECT_EQ(report, "");

    // Without the option the flash is the default: sin(16 h^2) limited to 0 .. 1, seven pulses.
    for (std::size_t i = 0; i < standard.opacity.size(); ++i) {
        const float h = standard.hitFlash[i];
        const float expected = std::clamp(static_cast<float>(std::sin(16.0f * h * h)), 0.0f, 1.0f);
        EXPECT_NEAR(standard.opacity[i], expected, kTolerance) << "default flash at hitFlash " << h;
    }
    EXPECT_EQ(standard.peaks, 7);
    EXPECT_FLOAT_EQ(standard.peakOpacity, 1.0f);
}

// The HUD lines stand in the top band: baselines 85 % of the way up from the centre.
constexpr int kHudBottom = 430;

TEST_F(WorldViewTest, HudShowsScoreTopLeftAndShieldsTopRightInAPlayersGame)
{
    for (std::int32_t demo = 0; demo <= 1; ++demo) {
        world.demo = demo;
        const Frame frame = Draw();
        const Coverage left = CoverWhite(frame, 0, kHudBottom, kWidth / 2, kHeight);
        const Coverage right = CoverWhite(frame, kWidth / 2, kHudBottom, kWidth, kHeight);
        if (demo == 0) {
            EXPECT_GE(left.count, 40) << "score line";
            EXPECT_GE(right.count, 40) << "shields line";
            // 3 % of the half-width short of the edges: about 10 pixels in, less the glyphs' bearings.
            EXPECT_GE(left.minX, 6);
            EXPECT_LE(left.minX, 20);
            EXPECT_GE(right.maxX, kWidth - 20);
            EXPECT_LE(right.maxX, kWidth - 6);
            EXPECT_STREQ(world.textLine2, "Shields: 5");
        } else {
            EXPECT_EQ(left.count, 0) << "no HUD in the demo";
            EXPECT_EQ(right.count, 0) << "no HUD in the demo";
        }
        EXPECT_EQ(CoverWhite(frame, 200, 0, 440, kHeight).count, 0) << "nothing white between the lines";
        EXPECT_EQ(CoverWhite(frame, 0, 0, kWidth, kHudBottom).count, 0) << "nothing white below them";
    }
}

// The level mark: pale pixels (the HUD's white at 80 %) in the bottom-left corner of a player's game,
// at every window shape, below the lowest strokes of a sound notice and far from the HUD's lines.
struct LevelMarkCase {
    int width, height;
    std::int32_t level;
};

TEST_F(WorldViewTest, LevelMarkShowsSmallInTheBottomLeftCornerClearOfTheOtherTexts)
{
    const LevelMarkCase cases[] = {{640, 480, 1}, {640, 480, 12345}, {640, 360, 7}, {640, 274, 3}};
    const auto pale = [](Rgb c) { return c.r > 0.6f && c.g > 0.6f && c.b > 0.6f; };
    for (const LevelMarkCase& c : cases) {
        UseDrawingArea(c.width, c.height);
        world.demo = 0;
        world.level = c.level;
        ShowSoundNotice("");  // an empty notice shows nothing
        SetLevelMarkFormat(nullptr);
        const Frame without = Draw();
        SetLevelMarkFormat("Level %d");
        const Frame frame = Draw();
        ShowSoundNotice("Volume 100%");
        SetLevelMarkFormat(nullptr);
        const Frame noticeAlone = Draw();
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " level " +
                                 std::to_string(c.level);

        const Coverage mark = Cover(frame, 0, 0, c.width, c.height, [&](int x, int y) {
            return pale(frame.At(x, y)) && !pale(without.At(x, y));
        });
        EXPECT_GE(mark.count, 30) << name;
        EXPECT_LT(mark.maxX, c.width / 2) << name << ": in the left half";
        EXPECT_LT(mark.maxY, c.height / 10) << name << ": in the bottom tenth";
        EXPECT_GE(mark.minY, 1) << name << ": inside the window";
        EXPECT_GE(mark.maxY - mark.minY + 1, c.height / 40) << name << ": capitals readable at this height";
        EXPECT_LE(mark.maxY - mark.minY + 1, c.height / 15) << name << ": small";
        const Coverage notice = Cover(noticeAlone, 0, 0, c.width, c.height, [&](int x, int y) {
            return noticeAlone.At(x, y).g > without.At(x, y).g + 0.2f;
        });
        ASSERT_GT(notice.count, 0) << name;
        EXPECT_LT(mark.maxY, notice.minY) << name << ": below the notice's lowest stroke";
        ShowSoundNotice("");
    }
    UseDrawingArea(kWidth, kHeight);
}

// The score line is flush left and the shields line flush right whatever their lengths.
TEST_F(WorldViewTest, HudLinesKeepTheirOuterEdgesAsTheyGrow)
{
    world.demo = 0;
    world.score = 0;
    world.shields = 5;
    const Frame shortLines = Draw();
    world.score = 98765;
    world.shields = 12345;
    const Frame longLines = Draw();
    EXPECT_STREQ(world.textLine2, "Shields: 12345");

    const Coverage scoreShort = CoverWhite(shortLines, 0, kHudBottom, kWidth / 2, kHeight);
    const Coverage scoreLong = CoverWhite(longLines, 0, kHudBottom, kWidth / 2, kHeight);
    const Coverage shieldsShort = CoverWhite(shortLines, kWidth / 2, kHudBottom, kWidth, kHeight);
    const Coverage shieldsLong = CoverWhite(longLines, kWidth / 2, kHudBottom, kWidth, kHeight);
    EXPECT_NEAR(scoreLong.minX, scoreShort.minX, 1);
    EXPECT_GE(scoreLong.maxX, scoreShort.maxX + 60) << "four more digits";
    EXPECT_NEAR(shieldsLong.maxX, shieldsShort.maxX, 1);
    EXPECT_LE(shieldsLong.minX, shieldsShort.minX - 60) << "four more digits";
}

// ---- Overlay: message ----

struct MessageCase {
    float fade;
    Rgb colour;   // (0.5 m - 0.25, 0.9 m - 0.25, m), limited to 0 .. 1
    float alpha;  // m
    int baseline; // window row: height 0.2 at a distance of 1.25 - 0.25 m
};

TEST_F(WorldViewTest, MessageIsCentredAndRecedesAsItFades)
{
    const MessageCase cases[] = {
        {1.0f, {0.25f, 0.65f, 1.0f}, 1.0f, 356},  // 240 + 240 * 0.2 / 1 / tan(22.5 deg)
        {0.5f, {0.0f, 0.2f, 0.5f}, 0.5f, 343},    // distance 1.125
    };
    const Frame background = Draw();
    std::snprintf(world.textLine1, sizeof world.textLine1, "Level %d!", 3);
    for (const MessageCase& c : cases) {
        world.demo = 0;
        world.message = nullptr;
        const Frame none = Draw();
        world.message = world.textLine1;
        world.messageFade = c.fade;
        const Frame frame = Draw();
        // The message's colour over the view behind it, where that differs from the view.
        auto isMessage = [&](const Frame& f, int x, int y) {
            const Rgb under = background.At(x, y);
            return Near(f.At(x, y), Mix(c.colour, c.alpha, under)) && !Near(f.At(x, y), under);
        };
        const Coverage drawn =
            Cover(frame, 0, kHeight / 2, kWidth, kHeight, [&](int x, int y) { return isMessage(frame, x, y); });
        const Coverage absent =
            Cover(none, 0, kHeight / 2, kWidth, kHeight, [&](int x, int y) { return isMessage(none, x, y); });
        EXPECT_GE(drawn.count, 100) << "fade " << c.fade;
        EXPECT_EQ(absent.count, 0) << "no message, fade " << c.fade;
        EXPECT_NEAR((drawn.minX + drawn.maxX) / 2, kWidth / 2, 8) << "centred, fade " << c.fade;
        EXPECT_NEAR(drawn.minY, c.baseline, 4) << "baseline, fade " << c.fade;
    }
}

// ---- Line widths, errors and the state a frame leaves ----

struct WindowCase {
    int width;
    int height;
    bool message;
    float lineWidth;  // the width last set: the message's if there is one, else the HUD's
};

// Line widths are the height / 200 (HUD) and / 100 (message) in whole pixels, raised to 1 in windows too
// small for them: a width of 0 would be refused every frame and leave the text a stale width.
TEST_F(WorldViewTest, LineWidthsFollowTheWindowHeightAndNeverDropBelowOne)
{
    const WindowCase cases[] = {
        {640, 480, false, 2.0f}, {640, 480, true, 4.0f}, {400, 250, true, 2.0f}, {300, 150, false, 1.0f},
        {300, 150, true, 1.0f},  {160, 99, true, 1.0f},  {640, 0, true, 1.0f},
    };
    for (const WindowCase& c : cases) {
        UseDrawingArea(c.width, c.height);
        world.demo = 0;
        world.message = c.message ? "Starting..." : nullptr;
        world.messageFade = 1.0f;
        glLineWidth(3.0f);
        const Frame frame = Draw();
        GLfloat width = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, c.lineWidth) << c.width << " x " << c.height << (c.message ? " with" : " without")
                                      << " a message";
        EXPECT_EQ(report, "") << c.width << " x " << c.height;
        if (c.height >= 100) {
            EXPECT_GT(CoverWhite(frame, 0, c.height * 7 / 8, c.width / 2, c.height).count, 0)
                << "score line in a " << c.width << " x " << c.height << " window";
        }
    }
}

// Everything at once: beam, full gun rows, every missile and explosion, barriers of each kind, the flash and
// a message. Neither mode raises an OpenGL error, both leave blending and depth testing on, and the frame
// changes nothing in the World but the HUD's text buffer.
TEST_F(WorldViewTest, BusyFrameRaisesNoErrorAndLeavesTheWorldAlone)
{
    world.beamTimer = 0.12f;
    world.shotPoint[0] = 0.6f;
    world.shotPoint[1] = 7.0f;
    world.shotPoint[2] = 0.4f;
    for (int row = 0; row < kRowCount; row += 2) {
        world.gunRows[row] = 0x1FF;
    }
    const BarrierCode kinds[] = {BarrierSlabs | 0x15u, BarrierColumns | 0x0Au, BarrierGrid | 0x1555555u};
    for (int row = 1; row < kRowCount; row += 2) {
        world.barrierRows[row] = kinds[row % 3];
    }
    world.random.state = 7;
    for (int m = 0; m < kMissileCount; ++m) {
        Missile& missile = world.missiles[m];
        missile.position[0] = 0.2f + 0.15f * m;
        missile.position[1] = 1.5f + 2.0f * m;
        missile.position[2] = 0.3f + 0.08f * m;
        missile.spinAxis[0] = 0.5f;
        missile.spinAxis[1] = -0.2f;
        missile.spinAxis[2] = 0.7f;
        missile.spinAngle = 70.0f * m;
        missile.active = 1;
    }
    for (int e = 0; e < kExplosionCount; ++e) {
        Explosion& explosion = world.explosions[e];
        explosion.center[0] = 0.3f + 0.2f * e;
        explosion.center[1] = 2.3f + 4.0f * e;
        explosion.center[2] = 0.5f;
        explosion.life = 0.7f - 0.15f * e;
        for (Particle& particle : explosion.particles) {
            for (float& d : particle.direction) {
                d = static_cast<float>(RandomUnit(world.random) * 2.0 - 1.0);
            }
            particle.heat = static_cast<float>(RandomUnit(world.random));
        }
    }
    world.hitFlash = 0.3f;
    world.score = 1234;
    world.shields = 2;
    world.message = "Starting...";
    world.messageFade = 0.6f;
    std::snprintf(world.textLine2, sizeof world.textLine2, "untouched");

    for (std::int32_t demo = 1; demo >= 0; --demo) {
        world.demo = demo;
        World before;
        std::memcpy(static_cast<void*>(&before), &world, sizeof world);
        Draw();
        EXPECT_EQ(report, "") << "demo " << demo;
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "demo " << demo;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "demo " << demo;
        if (demo == 1) {
            EXPECT_STREQ(world.textLine2, "untouched") << "the demo draws no HUD";
        } else {
            EXPECT_STREQ(world.textLine2, "Shields: 2");
        }
        std::memcpy(before.textLine2, world.textLine2, sizeof world.textLine2);
        EXPECT_EQ(std::memcmp(&before, &world, sizeof world), 0) << "demo " << demo << ": the World changed";
    }
}

// The frame's one error check runs in both modes: an error left pending is reported under its label.
TEST_F(WorldViewTest, FrameReportsAPendingErrorInBothModes)
{
    for (std::int32_t demo = 0; demo <= 1; ++demo) {
        world.demo = demo;
        glEnable(0x7FFF);  // not a capability: GL_INVALID_ENUM
        Draw();
        EXPECT_EQ(report, "OpenGL Error in DrawWorld: invalid enumerant\n") << "demo " << demo;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "demo " << demo;
    }
}

}  // namespace
