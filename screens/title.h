// The title screen: the text crawl and, from the end of its first pass, the attract demo behind it.
#pragma once

#include <array>
#include <cstdint>

#include "render/title_view.h"
#include "screens/screen.h"

// TitleEnter, TitleTick, TitlePaint, TitlePress and TitleCommand; paced by the display.
extern const Screen TitleScreen;

constexpr int kTitleLineCount = 8;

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
const char* TitleBestLine();  // the best game kept as the title shows it, "" when none
