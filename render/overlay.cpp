// The overlay frame's camera; holds no state.
#include "render/overlay.h"

#include <GL/glu.h>

void LoadOverlayCamera()
{
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
}
