// The GLUT window that the GL test binaries open before their tests run.
#pragma once

#include <vector>

int TestWindowId();

// What the game's reshape sets up for a drawing area of width x height: the size the game reads,
// the viewport in the bottom left of the test's window, and the game's perspective for it.
void UseDrawingArea(int width, int height);

// The back buffer's bottom-left width x height once drawing has finished, RGB from the bottom row
// up; empty for an area of no pixels.
std::vector<unsigned char> ReadBackArea(int width, int height);

// The pixels of the 640 x 480 frame just drawn, RGB from the bottom row up. Mesa's software renderer
// keeps the back buffer's content through a swap (its front buffer cannot be read back under Xvfb).
std::vector<unsigned char> ShownFrame();
