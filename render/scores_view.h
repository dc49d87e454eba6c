// The scores screen's frame: a heading, the table in columns (place, score, level, rows, name, date,
// window shape, proof) with the chosen row lit, an action row under it, a notice and a line of keys,
// in the stroke font and the game's colours, sized by the window's height and fitted to its width.
// Draws what it is given; holds no state.
#pragma once

#include <cstdint>

constexpr int kScoreColumns = 8;

enum class ProofLook { Checking, Proven, Unproven, Missing };

struct ScoresViewRow {
    const char* cells[kScoreColumns];  // place, score, level, rows, name, date, window shape, proof
    ProofLook proof;
};

struct ScoresView {
    const char* heading;
    const char* titles[kScoreColumns];  // the columns' titles
    const ScoresViewRow* rows;
    int rowCount;                       // 0 to 10
    const char* empty;                  // shown in place of the rows when there are none
    const char* action;                 // the row under the table ("Clear the table"), or nullptr
    int chosen;                         // 0..rowCount-1 a row, rowCount the action, -1 none
    const char* notice;                 // above the keys, or nullptr
    bool noticeWarns;                   // the notice in orange (a question, a failure), else sky blue
    const char* keys;
};

// Where the rows stand, in window pixels from the top: row i (i == rowCount the action row) spans
// [RowTop(i), RowTop(i) + rowHeight).
struct ScoresLayout {
    float firstRowTop;
    float rowHeight;
};
ScoresLayout LayoutScores(std::int32_t height);

// The row under a window pixel row y (from the top), 0..rowCount (the action row, when there is
// one), or -1 for none.
int ScoresRowAt(const ScoresLayout& layout, int rowCount, bool hasAction, int y);

// Clears the frame to black and draws the view; leaves the matrices, colour, line width and depth
// test as they were. Does not swap.
void DrawScoresView(const ScoresView& view);
