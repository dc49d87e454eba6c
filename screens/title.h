// The title screen: the text crawl and, from the end of its first pass, the attract demo behind it.
#pragma once

#include <array>
#include <cstdint>

#include "screens/screen.h"

// TitleEnter, DoNothing, TitleDisplay, TitleIdle, TitleMouse, DoNothing, TitlePress, DoNothing, DoNothing.
extern const Screen TitleScreen;

constexpr int kTitleLineCount = 8;

// One line of the crawl as it is drawn.
struct CrawlLine {
    int index;         // into the crawl's texts, 0..7
    const char* text;
    float p;           // 0.2 x the line's age in seconds: 0 as it comes up, 1 after 5 s
    float d;           // distance from the eye, 2p + 1
    float z;           // height of the baseline, 1.3p - 0.55
    float lineWidth;   // pixels: window height / (100 d), at least 1
};

// The lines drawn for a crawl state, oldest first.
struct CrawlFrame {
    int count;
    std::array<CrawlLine, kTitleLineCount> lines;
};

// Which lines are drawn, and how, when the oldest shown line is firstLine at age elapsed seconds
// in a window of the given height.
CrawlFrame TitleCrawlLayout(double elapsed, int firstLine, std::int32_t windowHeight);

double TitleElapsed();     // age in seconds of the oldest line shown
int TitleFirstLine();      // index of the oldest line shown, 0..7
int TitleDemoRunning();    // 1 once the attract demo has started since the screen was entered
