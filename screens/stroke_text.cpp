// Stroke text in the Roman stroke font, placed in the scene so it can be scaled, faded and given depth.
#include "screens/stroke_text.h"

#include <GL/freeglut.h>

namespace {

// Stands the font's x-y plane up in the scene's x-z plane, scales it and draws the characters.
void StrokeLine(const char* text, float scale)
{
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glScalef(scale, scale, scale);
    for (const char* c = text; *c != '\0'; ++c) {
        glutStrokeCharacter(GLUT_STROKE_ROMAN, static_cast<unsigned char>(*c));
    }
}

}  // namespace

int StrokeTextWidth(const char* text)
{
    int width = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        width += glutStrokeWidth(GLUT_STROKE_ROMAN, static_cast<unsigned char>(*c));
    }
    return width;
}

void DrawCenteredText(const char* text, float scale, float y, float z)
{
    const int width = StrokeTextWidth(text);
    glPushMatrix();
    glTranslatef(-0.5f * scale * static_cast<float>(width), y, z);
    StrokeLine(text, scale);
    glPopMatrix();
}

void DrawCornerText(const char* text, float scale, int rightAligned, float halfWidth, float z)
{
    const int width = StrokeTextWidth(text);
    glPushMatrix();
    if (rightAligned == 0) {
        glTranslatef(-halfWidth, 1.0f, z);
    } else {
        glTranslatef(halfWidth - scale * static_cast<float>(width), 1.0f, z);
    }
    StrokeLine(text, scale);
    glPopMatrix();
}
