// The title's frame, drawn from the crawl's layout; reads the World only through the world view.
#include "render/title_view.h"

#include <GL/gl.h>

#include <algorithm>

#include "render/overlay.h"
#include "render/sound_notice.h"
#include "render/stroke_text.h"
#include "render/world_view.h"
#include "world/view.h"

namespace {

// Drawn in the top-left corner, above the highest the crawl's lines ever rise.
void DrawBestLine(const char* bestLine)
{
    const auto t = static_cast<float>(HalfViewTangent());
    const float aspect = static_cast<float>(windowWidth) / static_cast<float>(std::max(windowHeight, 1));
    glLineWidth(std::max(1.0f, static_cast<float>(windowHeight / 200)));
    glColor4f(0.55f, 0.85f, 1.0f, 0.8f);
    DrawCornerText(bestLine, kHudTextScale, 0, 0.97f * t * aspect, 0.85f * t);
}

// A line under the best game's, in its pale sky blue: its baseline at 0.75 of the half-height, its
// lowest strokes above 0.72, where no visible stroke of the crawl ever reaches (a line's top climbs
// to 0.717 as it fades out), its highest below the best line's lowest (0.817).
constexpr float kKeysLineHeight = 0.75f;
constexpr float kKeysLineScale = 1.0f / 4000.0f;

void DrawKeysLine(const char* keysLine)
{
    const auto t = static_cast<float>(HalfViewTangent());
    const float aspect = static_cast<float>(windowWidth) / static_cast<float>(std::max(windowHeight, 1));
    glLineWidth(std::max(1.0f, static_cast<float>(windowHeight / 300)));
    glColor4f(0.55f, 0.85f, 1.0f, 0.8f);
    DrawCornerText(keysLine, kKeysLineScale, 0, 0.97f * t * aspect, kKeysLineHeight * t);
}

}  // namespace

void DrawTitleView(const CrawlLine* lines, int count, bool demoBehind, const char* bestLine, const char* keysLine)
{
    if (demoBehind) {
        DrawWorld();  // with the demo flag set: the world alone, no HUD
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    LoadOverlayCamera();
    glDisable(GL_DEPTH_TEST);
    for (int i = 0; i < count; ++i) {
        glLineWidth(lines[i].lineWidth);
        glColor4f(1.0f, 0.75f, 0.4f, 1.0f - lines[i].p);
        DrawCenteredText(lines[i].text, kScreenTextScale, lines[i].d, lines[i].z);
    }
    DrawBestLine(bestLine);
    if (keysLine != nullptr) {
        DrawKeysLine(keysLine);
    }
    DrawSoundNotice();
    glEnable(GL_DEPTH_TEST);
}
