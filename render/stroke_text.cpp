// Stroke text in the Roman stroke font, placed in the scene so it can be scaled, faded and given depth.
// Owns the glyphs' display lists, compiled on the first line drawn and kept for the whole run.
#include "render/stroke_text.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "world/geometry.h"
#include "world/view.h"

namespace {

constexpr int kGlyphCount = 256;  // one list per byte value; the font's empty ones compile to empty lists
// A centred line may fill this share of the view's width at its depth; a wider one is shrunk to it.
constexpr float kWidestLine = 0.95f;
// Half the height of the font's capitals in font units: a line shrinks about this height above its
// baseline, the middle of its letters.
constexpr float kHalfCapitalHeight = 50.0f;

// Each list draws one character and advances along the baseline by its width, exactly as
// glutStrokeCharacter does. The game has one GL context for its whole run, so the lists are built once,
// on the first line drawn; 0 if OpenGL had no names to give, and then the font draws each character.
GLuint glyphListBase = 0;
bool glyphsCompiled = false;

void CompileGlyphs()
{
    glyphsCompiled = true;
    glyphListBase = glGenLists(kGlyphCount);
    if (glyphListBase == 0) {
        return;
    }
    for (int c = 0; c < kGlyphCount; ++c) {
        glNewList(glyphListBase + static_cast<GLuint>(c), GL_COMPILE);
        glutStrokeCharacter(GLUT_STROKE_ROMAN, c);
        glEndList();
    }
}

// Stands the font's x-y plane up in the scene's x-z plane, scales it and draws the characters.
void StrokeLine(const char* text, float scale)
{
    if (!glyphsCompiled) {
        CompileGlyphs();
    }
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glScalef(scale, scale, scale);
    if (glyphListBase == 0) {
        for (const char* c = text; *c != '\0'; ++c) {
            glutStrokeCharacter(GLUT_STROKE_ROMAN, static_cast<unsigned char>(*c));
        }
        return;
    }
    glListBase(glyphListBase);
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
    glListBase(0);
}

// The width of the view at distance y in front of the eye, in scene units.
float ViewWidthAt(float y)
{
    const auto t = static_cast<float>(HalfViewTangent());
    const float aspect = static_cast<float>(windowWidth) / static_cast<float>(std::max(windowHeight, 1));
    return 2.0f * y * t * aspect;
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
    const float widest = kWidestLine * ViewWidthAt(y);
    glPushMatrix();
    if (width > 0 && widest > 0.0f && scale * static_cast<float>(width) > widest) {
        // Too wide for the window: shrunk about the middle of its letters to just fit.
        const float fitted = widest / static_cast<float>(width);
        glTranslatef(-0.5f * widest, y, z + (scale - fitted) * kHalfCapitalHeight);
        StrokeLine(text, fitted);
    } else {
        glTranslatef(-0.5f * scale * static_cast<float>(width), y, z);
        StrokeLine(text, scale);
    }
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

void DrawTextAt(const char* text, float scale, float x, float z)
{
    glPushMatrix();
    glTranslatef(x, 1.0f, z);
    StrokeLine(text, scale);
    glPopMatrix();
}
