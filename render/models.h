// The five models, compiled once at start-up into consecutive display lists.
#pragma once

#include <GL/gl.h>

// First of five list names: trench segment, gun on the left wall, on the floor, on the right wall, missile.
extern GLuint modelListBase;

// The guns of one row's surface (0 left wall, 1 floor, 2 right wall) as one list per set of its three
// slots (mask bit k: slot 3 * surface + k), each gun already at its mounting point in the row frame, so a
// row's surface is one draw. Lists 0 .. kRowCount * 3 * 8 - 1 from gunRowListBase; mask 0 is empty.
extern GLuint gunRowListBase;
constexpr int kGunSurfaceCount = 3;
constexpr int kSlotsPerSurface = 3;
constexpr unsigned kSurfaceMaskCount = 8;
GLuint GunRowList(int row, int surface, unsigned mask);

// Where the gun of a slot of a row stands, in the row frame: on the left wall for slots 0..2, the floor
// for 3..5, the right wall for 6..8, at y = row + 0.5.
void GunMountingPoint(int row, int slot, float* point);

// Builds the five lists and the guns' row lists; needs a current GL context. Registers DeleteModelLists with atexit.
void CompileModelsToDisplayLists();
void DeleteModelLists();

// Shading factor of the triangle A, B, C (9 floats) from the fixed light direction: 0.2 .. about 1.
float FaceShade(const float* triangle);
