// The sound notice's text, its time and its place. Only ShowSoundNotice writes the text and time,
// only PlaceSoundNotice the place.
#include "render/sound_notice.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/clock.h"
#include "render/overlay.h"
#include "render/stroke_text.h"
#include "world/view.h"

namespace {

constexpr float kNoticeScale = 0.0005f;  // font units to the overlay's units: small, under the caption
constexpr double kFadeSeconds = 0.3;     // the notice fades out over its last 0.3 s

std::array<char, 32> noticeText{};  // empty while no notice has been shown
double shownAt = 0.0;               // ClockSeconds() when it was shown
float noticeZ = kSoundNoticeLow;    // baseline in the overlay frame, near the view's bottom unless placed

}  // namespace

void ShowSoundNotice(const char* text)
{
    std::strncpy(noticeText.data(), text, noticeText.size() - 1);
    noticeText.back() = '\0';
    shownAt = ClockSeconds();
}

void PlaceSoundNotice(float z)
{
    noticeZ = z;
}

void DrawSoundNotice()
{
    if (noticeText[0] == '\0') {
        return;
    }
    const double age = ClockSeconds() - shownAt;
    if (age < 0.0 || age >= kSoundNoticeSeconds) {
        return;
    }
    const auto alpha = static_cast<float>(std::min(1.0, (kSoundNoticeSeconds - age) / kFadeSeconds));
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    LoadOverlayCamera();
    glDisable(GL_DEPTH_TEST);
    glLineWidth(static_cast<float>(std::max(windowHeight / 300, std::int32_t{1})));
    glColor4f(0.6f, 1.0f, 0.7f, alpha);
    DrawCenteredText(noticeText.data(), kNoticeScale, 1.0f, noticeZ);
    glPopMatrix();
    glPopAttrib();
    if (depth == GL_TRUE) {
        glEnable(GL_DEPTH_TEST);
    }
}
