// The fixed OpenGL state. Depth testing and blending are the resting state: the screens switch depth
// testing off around their text and the world view switches blending off around its opaque models.
#include "app/gl_state.h"

#include <GL/gl.h>

#include "render/gl_error.h"

void InitializeGLDefaultState()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT, GL_FILL);
    glFrontFace(GL_CCW);
    glDisable(GL_LIGHTING);  // all shading comes from explicit colours
    glDisable(GL_COLOR_MATERIAL);
    glShadeModel(GL_FLAT);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_FOG);
    glEnable(GL_BLEND);  // texts and overlays fade through the alpha of their colours
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CheckGLError("InitializeGLDefaultState");
}
