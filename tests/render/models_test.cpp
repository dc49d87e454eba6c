// The five model lists as OpenGL replays them: face shading, the triangles each list holds, the gun's
// turn onto the walls and the missile's colours from the unseeded generator.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/gl_state.h"
#include "render/models.h"
#include "support/gl_test_window.h"
#include "world/random.h"
#include "world/world.h"

namespace {

struct ShadeCase {
    const char* facing;
    float triangle[9];
    float expected;
};

// Corners wound counter-clockwise as seen from the side they face; sizes and places vary so that only the
// direction counts.
const ShadeCase kShadeCases[] = {
    {"up", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.911f},
    {"up, large and away from the origin", {2, 3, 4, 7, 3, 4, 2, 8, 4}, 0.911f},
    {"down (the up triangle wound the other way) is clamped", {0, 0, 0, 0, 1, 0, 1, 0, 0}, 0.2f},
    {"+x is clamped", {0, 0, 0, 0, 1, 0, 0, 0, 1}, 0.2f},
    {"-x", {0, 0, 0, 0, 0, 1, 0, 1, 0}, 0.45275f},
    {"-y, toward the viewer", {0, 0, 0, 1, 0, 0, 0, 0, 1}, 0.6055f},
    {"up and back at 45 degrees, like the floor rib", {0, 0, 0, 1, 0, 0, 0, 1, 1}, 0.948063f},
};

TEST(FaceShade, LightsEachFacingFromAboveLeftAndBehind)
{
    for (const ShadeCase& c : kShadeCases) {
        EXPECT_NEAR(FaceShade(c.triangle), c.expected, 1e-5f) << c.facing;
    }
}

// One triangle as fed back by OpenGL: window positions and the colour of its first vertex.
struct FedTriangle {
    float position[3][3];
    float colour[3];
};

constexpr int kFeedbackWidth = 640;
constexpr int kFeedbackHeight = 480;

enum class Model : GLuint {
    Trench = kTrenchList,
    LeftGun = kLeftGunList,
    FloorGun = kFloorGunList,
    RightGun = kRightGunList,
    Missile = kMissileList,
};

// Replays one list in feedback mode under an oblique orthographic view that holds every model whole, with
// culling off, so every triangle comes back unclipped and in the order it was compiled. turnAboutY (degrees)
// turns the model about y before the view.
std::vector<FedTriangle> FeedBack(Model model, float turnAboutY = 0.0f)
{
    std::vector<GLfloat> buffer(16384);
    glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT);
    glViewport(0, 0, kFeedbackWidth, kFeedbackHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-2.0, 2.0, -2.0, 2.0, -2.0, 2.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(23.0f, 1.0f, 0.4f, 0.2f);
    glRotatef(turnAboutY, 0.0f, 1.0f, 0.0f);
    glDisable(GL_CULL_FACE);

    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(modelListBase + static_cast<GLuint>(model));
    const GLint used = glRenderMode(GL_RENDER);

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();

    std::vector<FedTriangle> triangles;
    EXPECT_GE(used, 0) << "feedback buffer overflowed";
    // Each vertex: x, y, z, then red, green, blue, alpha.
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        EXPECT_EQ(token, GL_POLYGON_TOKEN);
        if (token != GL_POLYGON_TOKEN) {
            break;
        }
        const auto corners = static_cast<GLint>(buffer[i++]);
        EXPECT_EQ(corners, 3);
        FedTriangle triangle{};
        for (GLint v = 0; v < corners; ++v, i += 7) {
            if (v < 3) {
                for (int axis = 0; axis < 3; ++axis) {
                    triangle.position[v][axis] = buffer[i + axis];
                }
            }
            if (v == 0) {
                for (int channel = 0; channel < 3; ++channel) {
                    triangle.colour[channel] = buffer[i + 3 + channel];
                }
            }
        }
        triangles.push_back(triangle);
    }
    return triangles;
}

// Compiles a fresh set of lists; what it says on standard error.
std::string CompileFresh()
{
    testing::internal::CaptureStderr();
    CompileModelsToDisplayLists();
    return testing::internal::GetCapturedStderr();
}

class ModelListsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        glutSetWindow(TestWindowId());
        InitializeGLDefaultState();
        compileReport = CompileFresh();
    }

    static std::string compileReport;
};

std::string ModelListsTest::compileReport;

TEST_F(ModelListsTest, CompileReportsNoOpenGLError)
{
    EXPECT_EQ(compileReport, "");
    for (GLuint i = 0; i < 5; ++i) {
        EXPECT_TRUE(glIsList(modelListBase + i)) << "list " << i;
    }
}

struct TriangleCountCase {
    Model model;
    const char* name;
    std::size_t triangles;
};

TEST_F(ModelListsTest, EachListHoldsItsModelsSeparateTriangles)
{
    const TriangleCountCase cases[] = {
        {Model::Trench, "trench segment: two strips of 8", 12},
        {Model::LeftGun, "left-wall gun", 49},
        {Model::FloorGun, "floor gun: strips of 12, 14, 14, 14 and a fan of 5", 49},
        {Model::RightGun, "right-wall gun", 49},
        {Model::Missile, "missile: 20 faces of three sides", 60},
    };
    for (const TriangleCountCase& c : cases) {
        EXPECT_EQ(FeedBack(c.model).size(), c.triangles) << c.name;
    }
}

// The wall guns are the floor gun turned a quarter about y: the left one so that its up becomes +x, the
// right one so that it becomes -x. Turning the floor gun's list must land every corner on the wall gun's.
TEST_F(ModelListsTest, WallGunsAreTheFloorGunTurnedOntoTheWall)
{
    struct WallCase {
        Model wall;
        float turn;
        const char* name;
    };
    const WallCase cases[] = {{Model::LeftGun, 90.0f, "left wall"}, {Model::RightGun, -90.0f, "right wall"}};
    for (const WallCase& c : cases) {
        const std::vector<FedTriangle> turned = FeedBack(Model::FloorGun, c.turn);
        const std::vector<FedTriangle> wall = FeedBack(c.wall);
        ASSERT_EQ(turned.size(), wall.size()) << c.name;
        for (std::size_t t = 0; t < wall.size(); ++t) {
            for (int v = 0; v < 3; ++v) {
                for (int axis = 0; axis < 2; ++axis) {  // window x and y, in pixels
                    ASSERT_NEAR(wall[t].position[v][axis], turned[t].position[v][axis], 0.01f)
                        << c.name << ", triangle " << t << ", corner " << v;
                }
            }
        }
    }
}

// Back from the feedback view to model units: the view is a rotation, so distances from the model's origin
// survive it.
double DistanceFromOrigin(const float* window)
{
    const double x = window[0] / kFeedbackWidth * 4.0 - 2.0;
    const double y = window[1] / kFeedbackHeight * 4.0 - 2.0;
    const double z = (window[2] * 2.0 - 1.0) * 2.0;
    return std::sqrt(x * x + y * y + z * z);
}

// Each side runs from its face's apex, twice the face's centroid out (0.1989), to two of the icosahedron's
// corners (0.1251 out, 2 x 0.0658 apart).
TEST_F(ModelListsTest, MissileIsASpikedIcosahedron)
{
    const std::vector<FedTriangle> sides = FeedBack(Model::Missile);
    ASSERT_EQ(sides.size(), 60u);
    for (std::size_t s = 0; s < sides.size(); ++s) {
        EXPECT_NEAR(DistanceFromOrigin(sides[s].position[0]), 0.19894, 0.001) << "apex of side " << s;
        EXPECT_NEAR(DistanceFromOrigin(sides[s].position[1]), 0.12514, 0.001) << "corner of side " << s;
        EXPECT_NEAR(DistanceFromOrigin(sides[s].position[2]), 0.12514, 0.001) << "corner of side " << s;
    }
}

// The first three draws of the unseeded generator are 41, 18467 and 6334: the first side of the first face
// takes blue from the first, green from the second and red from the third.
TEST_F(ModelListsTest, MissileColoursComeFromTheUnseededGeneratorInDrawOrder)
{
    const std::vector<FedTriangle> sides = FeedBack(Model::Missile);
    ASSERT_EQ(sides.size(), 60u);
    EXPECT_NEAR(sides[0].colour[0], (6334 * 3.0518509e-05 + 1.0) * 0.5, 1e-6);
    EXPECT_NEAR(sides[0].colour[1], 18467 * 3.0518509e-05 * 0.15, 1e-6);
    EXPECT_NEAR(sides[0].colour[2], (41 * 3.0518509e-05 + 1.0) * 0.5, 1e-6);

    RandomGenerator unseeded;
    for (std::size_t s = 0; s < sides.size(); ++s) {
        const double u1 = RandomUnit(unseeded);
        const double u2 = RandomUnit(unseeded);
        const double u3 = RandomUnit(unseeded);
        EXPECT_NEAR(sides[s].colour[0], (u3 + 1.0) * 0.5, 1e-6) << "side " << s;
        EXPECT_NEAR(sides[s].colour[1], u2 * 0.15, 1e-6) << "side " << s;
        EXPECT_NEAR(sides[s].colour[2], (u1 + 1.0) * 0.5, 1e-6) << "side " << s;
    }
}

// The colours come from a generator of their own at its first state, so two compiles give the same missile
// whatever the game has drawn between them, and the game's draws are unchanged by the models.
TEST_F(ModelListsTest, MissileColoursAreTheSameOnEveryRun)
{
    world.random.state = 12345;
    EXPECT_EQ(CompileFresh(), "");
    EXPECT_EQ(world.random.state, 12345u) << "the models drew from the game's generator";
    const std::vector<FedTriangle> first = FeedBack(Model::Missile);

    RandomDraw(world.random);

    EXPECT_EQ(CompileFresh(), "");
    const std::vector<FedTriangle> second = FeedBack(Model::Missile);

    ASSERT_EQ(first.size(), 60u);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t s = 0; s < first.size(); ++s) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(first[s].colour[channel], second[s].colour[channel]) << "side " << s;
        }
    }
}

TEST_F(ModelListsTest, DeleteModelListsFreesTheFiveLists)
{
    DeleteModelLists();
    for (GLuint i = 0; i < 5; ++i) {
        EXPECT_FALSE(glIsList(modelListBase + i)) << "list " << i;
    }
    EXPECT_EQ(CompileFresh(), "");  // later tests draw with the lists
}

}  // namespace
