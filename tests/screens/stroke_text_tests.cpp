// Stroke text as a player sees it: centred lines that would not fit the window are shrunk into it, and
// every line that fits shows exactly the pixels the stroke font draws character by character.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/gl_state.h"
#include "app/window.h"
#include "render/stroke_text.h"
#include "screens/title.h"
#include "support/gl_test_window.h"
#include "world/view.h"

namespace {

constexpr float kCrawlScale = 0.0014285714f;  // 1/700, the title's and game-over screen's scale
constexpr float kHudScale = 0.00041666668f;   // 1/2400
constexpr float kMessageScale = 0.0016666667f;  // 1/600

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool Lit(int x, int y) const
    {
        const unsigned char* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
        return p[0] > 8 || p[1] > 8 || p[2] > 8;
    }
};

Frame ReadFrame()
{
    Frame frame;
    frame.width = windowWidth;
    frame.height = windowHeight;
    frame.rgb = ReadBackArea(frame.width, frame.height);
    return frame;
}

// The lit columns of a frame: the leftmost and rightmost, or -1 when nothing is lit.
struct Span {
    int left = -1;
    int right = -1;
};

Span LitColumns(const Frame& frame)
{
    Span span;
    for (int x = 0; x < frame.width; ++x) {
        for (int y = 0; y < frame.height; ++y) {
            if (frame.Lit(x, y)) {
                if (span.left < 0) {
                    span.left = x;
                }
                span.right = x;
                break;
            }
        }
    }
    return span;
}

// The stroke font's own drawing of a line from (x, y, z), one glutStrokeCharacter per character.
void StrokeByHand(const char* text, float scale, float x, float y, float z)
{
    glPushMatrix();
    glTranslatef(x, y, z);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glScalef(scale, scale, scale);
    for (const char* c = text; *c != '\0'; ++c) {
        glutStrokeCharacter(GLUT_STROKE_ROMAN, static_cast<unsigned char>(*c));
    }
    glPopMatrix();
}

class StrokeTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        glutSetWindow(TestWindowId());
        InitializeGLDefaultState();
        nearPlane = ComputeNearPlane();
        GlutReshape(640, 480);
    }
    void TearDown() override { GlutReshape(640, 480); }

    // A black frame in the overlay frame, set up as the screens set it, with the text drawn by draw.
    template <typename Draw>
    static Frame DrawText(float lineWidth, float alpha, Draw draw)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        gluLookAt(0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
        glDisable(GL_DEPTH_TEST);
        glLineWidth(lineWidth);
        glColor4f(1.0f, 0.75f, 0.4f, alpha);
        draw();
        glEnable(GL_DEPTH_TEST);
        return ReadFrame();
    }
};

struct WindowSize {
    int width;
    int height;
};

// At 4:3 and narrower every crawl line, just after it has risen fully into view (near, so wide on
// screen), lies inside the window with a margin at both edges, and centred; a line that had to shrink
// still spans most of the width.
TEST_F(StrokeTextTest, CrawlLinesStayInsideANarrowWindow)
{
    const WindowSize sizes[] = {{640, 480}, {600, 480}, {400, 480}};
    for (const WindowSize& size : sizes) {
        GlutReshape(size.width, size.height);
        for (int index = 0; index < kTitleLineCount; ++index) {
            // The oldest line of the crawl, 0.5 s old: p = 0.1, distance 1.2, its descenders just in view.
            const CrawlLine line = TitleCrawlLayout(0.5, index, size.height).lines[0];
            ASSERT_EQ(line.index, index);
            const Frame frame = DrawText(line.lineWidth, 1.0f, [&] {
                DrawCenteredText(line.text, kCrawlScale, line.d, line.z);
            });
            const Span span = LitColumns(frame);
            const int margin = size.width / 80;  // the 5 % left free, less the strokes' half width
            ASSERT_GE(span.left, 0) << "'" << line.text << "' is drawn";
            EXPECT_GE(span.left, margin) << "'" << line.text << "' in " << size.width << " x " << size.height;
            EXPECT_LE(span.right, size.width - 1 - margin)
                << "'" << line.text << "' in " << size.width << " x " << size.height;
            EXPECT_NEAR(span.left + span.right, size.width - 1, 6)
                << "'" << line.text << "' centred in " << size.width << " x " << size.height;

            // The line's own width in scene units, against the view's 2 d tan(22.5 deg) * aspect.
            const float natural = kCrawlScale * static_cast<float>(StrokeTextWidth(line.text));
            const float view =
                2.0f * line.d * 0.41421356f * static_cast<float>(size.width) / static_cast<float>(size.height);
            if (natural > 0.95f * view) {
                EXPECT_GE(span.right - span.left, size.width * 85 / 100)
                    << "'" << line.text << "' shrinks only as far as it must";
            }
        }
    }
    GlutReshape(640, 480);
    const CrawlLine longest = TitleCrawlLayout(0.5, 7, 480).lines[0];
    EXPECT_GT(kCrawlScale * static_cast<float>(StrokeTextWidth(longest.text)), 1.2f * 1.1046f * longest.d)
        << "the case of a line far wider than a 4:3 window is among them";
}

// The line shrinks about the middle of its letters: a capital-only line keeps its middle row.
TEST_F(StrokeTextTest, AShrunkLineKeepsItsMiddleHeight)
{
    const char* wide = "HHHHHHHHHHHHHHHHHH";
    const Frame shrunk = DrawText(2.0f, 1.0f, [&] { DrawCenteredText(wide, kCrawlScale, 1.0f, 0.1f); });
    const Frame fitting = DrawText(2.0f, 1.0f, [&] { DrawCenteredText("HHH", kCrawlScale, 1.0f, 0.1f); });
    auto middleRow = [](const Frame& frame) {
        int bottom = -1;
        int top = -1;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                if (frame.Lit(x, y)) {
                    bottom = bottom < 0 ? y : bottom;
                    top = y;
                    break;
                }
            }
        }
        return std::pair{(bottom + top) / 2, top - bottom};
    };
    const auto [shrunkMiddle, shrunkHeight] = middleRow(shrunk);
    const auto [fittingMiddle, fittingHeight] = middleRow(fitting);
    EXPECT_LT(shrunkHeight, fittingHeight * 9 / 10) << "the wide line is smaller";
    EXPECT_NEAR(shrunkMiddle, fittingMiddle, 2) << "and stays at the same height";
}

struct FittingCase {
    const char* name;
    WindowSize window;
    const char* text;
    float scale;
    float y;
    float z;
    float alpha;
    int corner;  // -1 centred, 0 flush left, 1 flush right
};

// Lines that fit are drawn as before, pixel for pixel: the crawl's short lines, "Game Over" (91 % of
// a 4:3 window), the long crawl lines in a wide window, a fading message whose strokes overlap, and
// the HUD's corner lines.
TEST_F(StrokeTextTest, LinesThatFitShowTheStrokeFontsOwnPixels)
{
    const float hudHalf = 0.97f * 0.41421356f * 640.0f / 480.0f;
    const FittingCase cases[] = {
        {"title", {640, 480}, "Vektrel", kCrawlScale, 1.0f, -0.55f, 1.0f, -1},
        {"receding crawl line", {640, 480}, "Esc or Q - Quit", kCrawlScale, 2.6f, 0.49f, 0.2f, -1},
        {"game over", {640, 480}, "Game Over", kCrawlScale, 1.0f, 0.1f, 1.0f, -1},
        {"long line, wide window", {640, 300}, "Missiles - 10 pts", kCrawlScale, 1.0f, -0.55f, 1.0f, -1},
        {"fading message", {640, 480}, "Level 12!", kMessageScale, 1.125f, 0.2f, 0.5f, -1},
        {"score", {640, 480}, "Score: 45678", kHudScale, 1.0f, 0.352f, 1.0f, 0},
        {"shields", {640, 480}, "Shields: 3", kHudScale, 1.0f, 0.352f, 1.0f, 1},
    };
    for (const FittingCase& c : cases) {
        GlutReshape(c.window.width, c.window.height);
        const float width = c.scale * static_cast<float>(StrokeTextWidth(c.text));
        const Frame drawn = DrawText(3.0f, c.alpha, [&] {
            if (c.corner < 0) {
                DrawCenteredText(c.text, c.scale, c.y, c.z);
            } else {
                DrawCornerText(c.text, c.scale, c.corner, hudHalf, c.z);
            }
        });
        const Frame byHand = DrawText(3.0f, c.alpha, [&] {
            const float x = c.corner < 0 ? -0.5f * width : (c.corner == 0 ? -hudHalf : hudHalf - width);
            StrokeByHand(c.text, c.scale, x, c.y, c.z);
        });
        EXPECT_GT(LitColumns(drawn).left, 0) << c.name << " is drawn";
        EXPECT_TRUE(drawn.rgb == byHand.rgb) << c.name << ": the pixels differ from the font's own drawing";
    }
}

// Drawing leaves the matrix, the line width and the list base as they were.
TEST_F(StrokeTextTest, DrawingLeavesTheStateAsItWas)
{
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    glLineWidth(3.0f);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    DrawCenteredText("Missiles - 10 pts", kCrawlScale, 1.0f, -0.55f);
    DrawCornerText("Score: 1", kHudScale, 0, 1.0f, 0.3f);
    DrawCenteredText("", kCrawlScale, 1.0f, 0.0f);
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    GLfloat lineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 3.0f);
    GLint listBase = -1;
    glGetIntegerv(GL_LIST_BASE, &listBase);
    EXPECT_EQ(listBase, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
