// The game-over screen's frame, drawn from the text the screen formats and its layout.
#include "render/game_over_view.h"

#include <GL/gl.h>

#include <algorithm>

#include "render/overlay.h"
#include "render/sound_notice.h"
#include "render/stroke_text.h"
#include "world/view.h"

namespace {

// Shares of the view's half-height at depth 1. The phases' lines stand between about 0.36 below the
// middle and 0.59 above it; the result line, the board's answer and the sound notice go above them,
// a line each, the table's ten rows below, each row a step apart with its capitals 0.6 of a step high,
// so that rows never touch.
constexpr float kResultLine = 0.88f;
constexpr float kBoardLine = 0.745f;
constexpr float kFirstTableLine = -0.40f;
constexpr float kTableStep = 0.0625f;
constexpr float kTableCapitals = 0.6f * kTableStep;
constexpr float kCapitalHeight = 100.0f;  // of the stroke font's capitals, in font units

// The result at the top of the view, the shared board's answer under it, and the table in its lower
// part, at depth 1, in a pale sky blue
// that none of the screen's other texts use.
void DrawStanding(const GameOverView& view)
{
    const auto t = static_cast<float>(HalfViewTangent());
    glLineWidth(std::max(1.0f, static_cast<float>(windowHeight / 200)));
    glColor4f(0.55f, 0.85f, 1.0f, 1.0f);
    DrawCenteredText(view.standing, kHudTextScale, 1.0f, kResultLine * t);
    if (view.board != nullptr && view.board[0] != '\0') {
        DrawCenteredText(view.board, kHudTextScale, 1.0f, kBoardLine * t);
    }
    const float scale = kTableCapitals * t / kCapitalHeight;
    const float capitalPixels = kTableCapitals * 0.5f * static_cast<float>(windowHeight);
    glLineWidth(std::max(1.0f, capitalPixels / 10.0f));
    for (int i = 0; i < view.tableCount; ++i) {
        glColor4f(0.55f, 0.85f, 1.0f, i == view.newEntryLine ? 1.0f : 0.6f);
        DrawCenteredText(view.table[i], scale, 1.0f, (kFirstTableLine - kTableStep * static_cast<float>(i)) * t);
    }
}

}  // namespace

void DrawGameOverView(const GameOverView& view)
{
    glClear(GL_COLOR_BUFFER_BIT);
    LoadOverlayCamera();
    glDisable(GL_DEPTH_TEST);
    for (int i = 0; i < 2; ++i) {
        glLineWidth(view.text.lineWidth);
        glColor4f(1.0f, 0.75f, 0.4f, view.text.alpha);
        // Baselines 0.1 above and 0.1 below the eye's height.
        DrawCenteredText(view.lines[i], kScreenTextScale, view.text.y, 0.1f - 0.2f * static_cast<float>(i));
    }
    DrawStanding(view);
    DrawSoundNotice();
    glEnable(GL_DEPTH_TEST);
}
