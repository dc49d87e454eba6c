// A menu page as a player sees it: inside the window from 4:3 to 21:9 whatever its rows hold, the
// chosen row lit where the mouse finds it, and the rows' text legible in a 640 x 480 window.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/gl_state.h"
#include "render/menu_page.h"
#include "support/gl_test_window.h"
#include "world/view.h"

namespace {

// Draws menu pages into the test window, reads the pixels back and judges each page by them alone.
// A test builds its rows, DrawPage renders them at a given size and returns the frame as a Page,
// and the test scans that frame through Lit or White. Where rows must be located, LayoutMenuPage
// is asked for the same row count and size as were drawn. DrawPage needs the window and OpenGL
// state that the fixture's SetUp prepares.
struct Page {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // from the bottom row up

    // Pixels are packed three bytes each with no row padding: at width 640, pixel (2, 1) starts at
    // byte 3 * 642 = 1926. There is no bounds check, so callers keep x and y inside the frame.
    const unsigned char* At(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
    bool Lit(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        // The bytes are summed as int, so the sum cannot wrap. A grey of 30 per channel gives
        // exactly 90 and counts as dark; 31 counts as lit.
        return p[0] + p[1] + p[2] > 90;
    }
    // White strokes: the chosen row's text.
    bool White(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        return p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
};

Page DrawPage(const MenuPage& page, int width, int height)
{
    // DrawMenuPage is passed no size, so the area has to be set before it runs.
    UseDrawingArea(width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    // Tests draw several frames in a row; without the clear, strokes of the previous one would be
    // counted too.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawMenuPage(page);
    Page read;
    read.width = width;
    read.height = height;
    read.rgb = ReadBackArea(width, height);
    return read;
}

class MenuPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        glutSetWindow(TestWindowId());
        InitializeGLDefaultState();
        nearPlane = ComputeNearPlane();
    }
    // Runs even after a failed assertion, so a test that shrank the area does not pass its size
    // on.
    void TearDown() override { UseDrawingArea(640, 480); }
};

const std::string kLongPath = "/home/a-player-with-a-long-name/.local/share/vektrel/recordings/and/more/folders";

TEST_F(MenuPageTest, FitsInsideTheWindowFromFourByThreeToTwentyOneByNine)
{
    const MenuRow rows[] = {
        {"Reduce flashing", "off"},
        {"Keep scores and recordings", "yes"},
        {"Scores, recordings", kLongPath.c_str()},
        {"A label far longer than any the game has, to see it held to the page", "on"},
    };
    const MenuPage page{"Options", rows, 4, 1, "A notice that is long enough to need the whole width of the window and more",
                        "Up, Down - choose    Left, Right, Enter - change    Esc - back"};
    // In order: 4:3, 16:10, 16:9, about 21:9, and a square narrower than any of them.
    const struct {
        int width, height;
    } windows[] = {{640, 480}, {640, 400}, {640, 360}, {640, 274}, {480, 480}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        const Page drawn = DrawPage(page, w.width, w.height);
        int lit = 0;
        int atEdges = 0;
        // One percent of the width, 6 pixels at 640 and 4 at 480, but at least 2.
        const int margin = std::max(2, w.width / 100);
        for (int y = 0; y < w.height; ++y) {
            for (int x = 0; x < w.width; ++x) {
                if (drawn.Lit(x, y)) {
                    lit += 1;
                    const bool edge = x < margin || x >= w.width - margin || y < margin || y >= w.height - margin;
                    atEdges += edge ? 1 : 0;
                }
            }
        }
        // A blank frame would pass the edge check below, so this one has to come with it.
        EXPECT_GT(lit, 2000) << "the page is drawn";
        EXPECT_EQ(atEdges, 0) << "nothing touches the window's edges: nothing is cut off";
    }
}

TEST_F(MenuPageTest, TheChosenRowIsLitWhereTheMouseFindsIt)
{
    const MenuRow rows[] = {{"Sound", "on"}, {"Music", "on"}, {"Volume", "100%"}, {"Frame pacing", "off"},
                            {"Start in", "full screen"}};
    const int count = 5;
    for (int chosen = 0; chosen < count; ++chosen) {
        SCOPED_TRACE("row " + std::to_string(chosen));
        const MenuPage page{"Options", rows, count, chosen, nullptr, nullptr};
        const Page drawn = DrawPage(page, 640, 480);
        const MenuLayout layout = LayoutMenuPage(count, 640, 480);
        // Both counts matter: zero white elsewhere would also hold for a frame with no white at
        // all.
        int white = 0;
        int whiteElsewhere = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (!drawn.White(x, y)) {
                    continue;
                }
                // The mouse counts pixels from the top.
                const int row = MenuRowAt(layout, count, x, 479 - y, 640, 480);
                (row == chosen ? white : whiteElsewhere) += 1;
            }
        }
        EXPECT_GT(white, 100) << "the chosen row's text is white";
        EXPECT_EQ(whiteElsewhere, 0) << "and nothing white lies where the mouse finds another row, or none";
    }
}

TEST_F(MenuPageTest, AFullPageOfRowsIsLegibleInTheSmallestWindow)
{
    // As many rows as the help has: each row's strokes stand apart from the next row's.
    std::vector<MenuRow> rows(18, MenuRow{"Arrow keys, Enter", "aim as the gamepad's d-pad does; Enter fires"});
    // Chosen is -1, which matches no row index.
    const MenuPage page{"Help", rows.data(), 18, -1, nullptr, "Esc, Enter or Back - back"};
    const Page drawn = DrawPage(page, 640, 480);
    const MenuLayout layout = LayoutMenuPage(18, 640, 480);
    // Between two rows' text there is a band of dark pixel rows, and each row has text a few pixels tall.
    std::vector<int> litPerRow(480, 0);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            litPerRow[static_cast<std::size_t>(y)] += drawn.Lit(x, y) ? 1 : 0;
        }
    }
    int bands = 0;
    int height = 0;
    int tallest = 0;
    // A dark pixel row after lit ones closes a band: lit rows 10 to 19 and a dark row 20 give one
    // band of height 10. Texts that touch merge into one band and lower the count.
    for (int y = 0; y < 480; ++y) {
        if (litPerRow[static_cast<std::size_t>(y)] > 0) {
            height += 1;
        } else if (height > 0) {
            bands += 1;
            tallest = std::max(tallest, height);
            height = 0;
        }
    }
    EXPECT_GE(bands, 18 + 2) << "the heading, every row and the keys stand apart";
    EXPECT_GE(tallest, 8) << "rows a few pixels tall are not legible";
    // Turns layout units into pixels as a share of the full height: a rowStep of 0.0625 with a
    // halfHeight of 1 gives 15 pixels.
    EXPECT_GT(layout.rowStep / (2.0f * layout.halfHeight) * 480.0f, 14.0f) << "pixels from row to row";
}

}  // namespace
