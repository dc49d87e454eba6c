// The game-over screen's frame: the phase's pair of lines, where the game stands and the score
// table. Draws what it is given; holds no state.
#pragma once

// How both lines of a phase are drawn at a moment of the sequence.
struct GameOverText {
    float alpha;      // 1 at the start of a phase, 0 after its 5 s
    float y;          // distance from the eye: 1 at the start of a phase, 1.25 after 5 s
    float lineWidth;  // pixels: window height / 100 truncated, at least 1
};

// What one frame shows.
struct GameOverView {
    const char* lines[2];       // the phase's pair; the second may be empty
    GameOverText text;
    const char* standing;       // where the game stands, its score and level: "3rd of 10    Score 96    Level 2"
    const char* const* table;   // the table's lines, best first
    int tableCount;
    int newEntryLine;           // the line of the game just played, drawn brighter; -1 for none
    const char* board = nullptr;  // "Board: 12th" under the standing; null or empty for none
};

// Clears the frame to black and draws the view.
void DrawGameOverView(const GameOverView& view);

// Where the sound's notice goes on the game-over screen (PlaceSoundNotice): under the lines of the
// game's result and the board's answer, above the phases' lines, clear of the table below them.
constexpr float kGameOverNoticeZ = 0.253f;
