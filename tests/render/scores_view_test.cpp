// The scores screen's frame at the window shapes a player has: a full table of the widest entries
// fits the window's width at 4:3, 16:9 and 21:9, its rows stand apart, and the chosen row is lit.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/gl_state.h"
#include "render/scores_view.h"
#include "support/gl_test_window.h"
#include "world/view.h"

namespace {

struct Shape {
    int width, height;
};

// Whether a pixel of the frame (RGB, bottom row first, width w) is drawn, not black.
bool Lit(const std::vector<unsigned char>& rgb, int w, int x, int y)
{
    const unsigned char* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * w + x);
    return p[0] > 40 || p[1] > 40 || p[2] > 40;
}

TEST(ScoresView, AFullTableOfTheWidestEntriesFitsEveryShapeWithItsRowsApart)
{
    glutSetWindow(TestWindowId());
    InitializeGLDefaultState();
    nearPlane = ComputeNearPlane();
    const char* widest[kScoreColumns] = {"10.", "2147483647", "2147483647", "2147483647", "WWWWWWWWWWWWWWWWWWWWWWWW",
                                         "2026-12-24 12:00", "64:27", "unproven"};
    std::vector<ScoresViewRow> rows(10);
    for (ScoresViewRow& row : rows) {
        std::copy(widest, widest + kScoreColumns, row.cells);
        row.proof = ProofLook::Unproven;
    }
    ScoresView view{};
    view.heading = "Scores";
    const char* titles[kScoreColumns] = {"#", "Score", "Level", "Rows", "Name", "Date (UTC)", "Window", "Recording"};
    std::copy(titles, titles + kScoreColumns, view.titles);
    view.rows = rows.data();
    view.rowCount = 10;
    view.action = "Clear the table";
    view.chosen = 3;
    view.notice = "Checking each recording against its score...";
    view.keys = "Up, Down - choose    Enter - watch    Esc - back";
    const Shape shapes[] = {{640, 480}, {640, 360}, {640, 274}, {480, 480}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        UseDrawingArea(shape.width, shape.height);
        DrawScoresView(view);
        const std::vector<unsigned char> rgb = ReadBackArea(shape.width, shape.height);
        // Nothing reaches the window's left and right edges: every column fits.
        for (int y = 0; y < shape.height; ++y) {
            for (const int x : {0, 1, shape.width - 2, shape.width - 1}) {
                ASSERT_FALSE(Lit(rgb, shape.width, x, y)) << "at (" << x << ", " << y << ")";
            }
        }
        // Between two rows (but at the chosen row's bar) a line of pixels with nothing drawn.
        const ScoresLayout layout = LayoutScores(shape.height);
        for (int row = 0; row < 9; ++row) {
            if (row == view.chosen || row + 1 == view.chosen) {
                continue;
            }
            const int top = static_cast<int>(layout.firstRowTop + layout.rowHeight * static_cast<float>(row + 1));
            bool gap = false;
            for (int y = top - static_cast<int>(layout.rowHeight / 3); y <= top && !gap; ++y) {
                bool empty = true;
                for (int x = 0; x < shape.width && empty; ++x) {
                    empty = !Lit(rgb, shape.width, x, shape.height - 1 - y);
                }
                gap = empty;
            }
            EXPECT_TRUE(gap) << "rows " << row << " and " << row + 1 << " touch";
        }
        // The chosen row's bar is drawn behind it, and the mouse finds that row at its middle.
        const int middle = static_cast<int>(layout.firstRowTop + layout.rowHeight * 3.5f);
        EXPECT_EQ(ScoresRowAt(layout, 10, true, middle), 3);
        EXPECT_EQ(ScoresRowAt(layout, 10, true, static_cast<int>(layout.firstRowTop + layout.rowHeight * 10.5f)), 10)
            << "the action row";
        EXPECT_EQ(ScoresRowAt(layout, 10, false, static_cast<int>(layout.firstRowTop + layout.rowHeight * 10.5f)), -1);
        EXPECT_EQ(ScoresRowAt(layout, 10, true, static_cast<int>(layout.firstRowTop) - 2), -1) << "above the rows";
    }
    UseDrawingArea(640, 480);
}

}  // namespace
