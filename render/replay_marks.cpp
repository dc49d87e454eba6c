// The replay's marks over the world view, laid out from the window's size alone.
#include "render/replay_marks.h"

#include <GL/gl.h>

#include <algorithm>

#include "render/overlay.h"
#include "render/stroke_text.h"
#include "world/view.h"

namespace {

constexpr float kMarkScale = 1.0f / 3200.0f;   // as the level mark, which stands opposite
constexpr float kAboutScale = 1.0f / 3600.0f;
// Baselines as shares of the view's half-height below the middle: the mark level with the level
// mark, the line about the recording above it and below the sound notice's usual place (which a
// replay moves up), and the bar under both, at the bottom edge.
constexpr float kMarkDepth = -0.94f;
constexpr float kAboutDepth = -0.84f;
constexpr float kBarTop = -0.968f;
constexpr float kBarBottom = -0.99f;
constexpr float kEdge = 0.97f;  // the texts and the bar end this share of the half-width from the middle
constexpr float kOrange[3] = {1.0f, 0.75f, 0.4f};
constexpr float kSky[3] = {0.55f, 0.85f, 1.0f};

void Bar(float left, float right, float bottom, float top)
{
    glBegin(GL_QUADS);
    glVertex3f(left, 1.0f, bottom);
    glVertex3f(right, 1.0f, bottom);
    glVertex3f(right, 1.0f, top);
    glVertex3f(left, 1.0f, top);
    glEnd();
}

// Right-aligned at the edge, shrunk to the width of the view's right three quarters when wider, so
// that it never reaches the level mark in the bottom-left corner.
void DrawRightText(const char* text, float scale, float halfWidth, float z)
{
    const float room = 1.5f * halfWidth;
    const float width = scale * static_cast<float>(StrokeTextWidth(text));
    const float fitted = width > room ? scale * room / width : scale;
    DrawCornerText(text, fitted, 1, halfWidth, z);
}

}  // namespace

void DrawReplayMarks(const ReplayMarks& marks)
{
    const auto t = static_cast<float>(HalfViewTangent());
    const float aspect = static_cast<float>(windowWidth) / static_cast<float>(std::max(windowHeight, 1));
    const float w = kEdge * t * aspect;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    LoadOverlayCamera();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    const float progress = std::clamp(marks.progress, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 0.18f);
    Bar(-w, w, kBarBottom * t, kBarTop * t);
    glColor4f(kOrange[0], kOrange[1], kOrange[2], 0.9f);
    Bar(-w, -w + 2.0f * w * progress, kBarBottom * t, kBarTop * t);

    glLineWidth(static_cast<float>(std::max(windowHeight / 300, 1)));
    glColor4f(kOrange[0], kOrange[1], kOrange[2], 1.0f);
    DrawRightText(marks.mark, kMarkScale, w, kMarkDepth * t);
    glColor4f(kSky[0], kSky[1], kSky[2], 0.9f);
    DrawRightText(marks.about, kAboutScale, w, kAboutDepth * t);

    glPopMatrix();
    glPopAttrib();
}
