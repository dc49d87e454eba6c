// OpenGL error reporting for every drawing phase; the program goes on after a report.
#include "render/gl_error.h"

#include <GL/glu.h>

#include <cstdio>

int CheckGLError(const char* label)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        return 0;
    }
    const GLubyte* text = gluErrorString(error);
    std::fprintf(stderr, "OpenGL Error in %s: %s\n", label,
                 text != nullptr ? reinterpret_cast<const char*>(text) : "unknown error");
    return 1;
}
