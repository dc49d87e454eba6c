// A page of the game's menus (help, options, scores): a heading, rows of a label and a value in two
// columns, a line of keys at the foot and a notice above it, in the stroke font and the game's
// colours, sized by the window's height and fitted to its width. Holds no state.
#pragma once

#include <cstdint>

struct MenuRow {
    const char* label;         // left column
    const char* value;         // right column; nullptr or "" for none
    bool quiet = false;        // drawn dimmer: a value the player cannot change here, or a note
};

struct MenuPage {
    const char* heading = "";
    const MenuRow* rows = nullptr;
    int rowCount = 0;
    int selected = -1;           // the row the keys act on, drawn lit; -1 for none (help)
    const char* notice = nullptr;  // one line above the foot, or nullptr
    const char* keys = nullptr;    // the line of keys at the foot, or nullptr
};

// Where a page's rows stand in the overlay frame at depth 1 (x across, z up, 0 at the view's middle).
struct MenuLayout {
    float halfHeight;  // of the view at depth 1
    float halfWidth;
    float headingZ;    // the heading's baseline
    float firstRowZ;   // the first row's baseline; each next one rowStep lower
    float rowStep;
    float scale;       // font units to scene units of the rows
    float noticeZ;     // baselines of the notice and the keys
    float keysZ;
};

// The layout of a page of rowCount rows in a window of that size.
MenuLayout LayoutMenuPage(int rowCount, std::int32_t width, std::int32_t height);

// The row under a window pixel (x from the left edge, y from the top, as the mouse gives them), or
// -1 for none.
int MenuRowAt(const MenuLayout& layout, int rowCount, int x, int y, std::int32_t width, std::int32_t height);

// Clears the frame and draws the page in the overlay frame with depth testing off; leaves the
// matrices, colour, line width and depth test as they were. Does not swap.
void DrawMenuPage(const MenuPage& page);
