// The title's frame: the crawl's lines over the attract demo's world (or black), and the best game
// kept in the corner. Draws what it is given; holds no state.
#pragma once

// One line of the crawl as it is drawn.
struct CrawlLine {
    int index;         // into the crawl's texts, 0..7
    const char* text;
    float p;           // 0.2 x the line's age in seconds: 0 as it comes up, 1 after 5 s
    float d;           // distance from the eye, 2p + 1
    float z;           // height of the baseline, 1.3p - 0.55
    float lineWidth;   // pixels: window height / (100 d), at least 1
};

// Draws the frame: the World behind the text when demoBehind (it holds the demo, which draws no
// HUD), the count lines oldest first, then bestLine (empty for none), keysLine under it (the keys
// of the menus; nullptr for none) and the sound's notice.
void DrawTitleView(const CrawlLine* lines, int count, bool demoBehind, const char* bestLine,
                   const char* keysLine = nullptr);
