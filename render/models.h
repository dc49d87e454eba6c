// The five models, compiled once at start-up into consecutive display lists.
#pragma once

#include <GL/gl.h>

#include "render/colour_scheme.h"

// The five models, by their list's place after a scheme's first list name.
enum ModelList : GLuint {
    kTrenchList,    // a trench segment
    kLeftGunList,   // a gun on the left wall
    kFloorGunList,  // a gun on the floor
    kRightGunList,  // a gun on the right wall
    kMissileList,   // a missile
    kModelCount,
};

// First of the five list names, in the standard colours.
extern GLuint modelListBase;

// The first of the five lists in the given scheme's colours (modelListBase for the standard one).
GLuint ModelListsFor(ColourScheme scheme);

// Builds the five lists, then the same five in the distinct colours; needs a current GL context.
// Registers DeleteModelLists with atexit.
void CompileModelsToDisplayLists();
void DeleteModelLists();

// Shading factor of the triangle A, B, C (9 floats) from the fixed light direction: 0.2 .. about 1.
float FaceShade(const float* triangle);
