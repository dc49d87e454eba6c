// The GLUT window that the GL test binaries open before their tests run.
#pragma once

#include <vector>

int TestWindowId();

// The pixels of the 640 x 480 frame just drawn, RGB from the bottom row up. Mesa's software renderer
// keeps the back buffer's content through a swap (its front buffer cannot be read back under Xvfb).
std::vector<unsigned char> ShownFrame();
