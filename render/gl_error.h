// The one OpenGL error reporter: every OpenGL phase ends with one call naming the phase.
#pragma once

// Reports one pending OpenGL error as "OpenGL Error in <label>: <text>" on standard error and
// returns 1; returns 0 and prints nothing when there is none. Callers never act on the result.
int CheckGLError(const char* label);
