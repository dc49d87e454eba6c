// One line of GLUT stroke text in the overlay frame (eye at the origin looking along +y, z up).
// The caller sets colour, line width and depth test; these functions leave them and the matrix as they were.
#pragma once

// Centred on x = 0, baseline at height z, at depth y; scale converts font units to scene units. A line
// wider than 95 % of the window at that depth is shrunk to that width about the middle of its letters.
void DrawCenteredText(const char* text, float scale, float y, float z);

// At depth 1, starting at x = -halfWidth (rightAligned 0) or ending at x = +halfWidth (nonzero).
void DrawCornerText(const char* text, float scale, int rightAligned, float halfWidth, float z);

// At depth 1, starting at x and with its baseline at height z.
void DrawTextAt(const char* text, float scale, float x, float z);

// Sum of the stroke widths of the characters, in font units.
int StrokeTextWidth(const char* text);
