// The fixed OpenGL state the whole game draws with.
#pragma once

// Sets depth test, back-face culling, flat shading and source-alpha blending, with everything
// else that could change a colour (lighting, fog, smoothing, stipple) off.
void InitializeGLDefaultState();
