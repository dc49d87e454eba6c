// Drawing and placing a menu page. Holds no state: each frame lays its page out from the window's
// size alone.
#include "render/menu_page.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "render/overlay.h"
#include "render/stroke_text.h"
#include "world/view.h"

namespace {

// Heights as shares of the view's half-height at depth 1, so that a page looks the same in any
// window and at any aspect from 4:3 to 21:9.
constexpr float kHeadingTop = 0.80f;  // the heading's baseline
constexpr float kRowsTop = 0.62f;     // the first row's baseline
constexpr float kRowsBottom = -0.66f; // no row's baseline below this
constexpr float kNoticeLine = -0.80f;
constexpr float kKeysLine = -0.92f;
constexpr float kWidestStep = 0.16f;  // rows of a short page stand no farther apart than this
constexpr float kCapitalHeight = 100.0f;  // of the stroke font's capitals, in font units
constexpr float kCapitalsPerStep = 0.55f; // a row's capitals fill this share of its step
constexpr float kHeadingCapitals = 0.12f; // the heading's capitals, as a share of the half-height, on every page
constexpr float kFootShrink = 0.8f;       // the notice's and the keys' size under a row's
constexpr float kFootCapitalsMost = 0.07f; // and their capitals at most this share of the half-height
constexpr float kUsableWidth = 0.94f;     // share of the view's width the page may fill
constexpr float kColumnGap = 2.0f;        // between the columns, in capital heights

// The game's colours: the crawl's orange for headings and labels, the table's pale sky blue for
// values, white for the chosen row.
constexpr float kOrange[3] = {1.0f, 0.75f, 0.4f};
constexpr float kSky[3] = {0.55f, 0.85f, 1.0f};
constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};

void Colour(const float (&rgb)[3], float alpha)
{
    glColor4f(rgb[0], rgb[1], rgb[2], alpha);
}

// Strokes as thick as a tenth of the capitals' height in pixels, at least one.
float LineWidthFor(float scale, const MenuLayout& layout, std::int32_t height)
{
    const float capitalPixels = kCapitalHeight * scale / (2.0f * layout.halfHeight) * static_cast<float>(height);
    return std::max(1.0f, capitalPixels / 10.0f);
}

float TextWidth(const char* text, float scale)
{
    return scale * static_cast<float>(StrokeTextWidth(text));
}

// The scale at which the text is no wider than room: its own, or smaller.
float Fitted(const char* text, float scale, float room)
{
    const float width = TextWidth(text, scale);
    return width > room && width > 0.0f ? scale * room / width : scale;
}

// Centred, shrunk to the page's width when wider.
void DrawCentred(const char* text, float scale, float z, const MenuLayout& layout)
{
    const float fitted = Fitted(text, scale, kUsableWidth * 2.0f * layout.halfWidth);
    DrawTextAt(text, fitted, -0.5f * TextWidth(text, fitted), z);
}

// A bar behind the chosen row, from just below its baseline to just above its capitals.
void DrawRowBar(float left, float right, float z, const MenuLayout& layout)
{
    const float below = 0.30f * layout.rowStep;
    const float above = 0.70f * layout.rowStep;
    glColor4f(kOrange[0], kOrange[1], kOrange[2], 0.22f);
    glBegin(GL_QUADS);
    glVertex3f(left, 1.0f, z - below);
    glVertex3f(right, 1.0f, z - below);
    glVertex3f(right, 1.0f, z + above);
    glVertex3f(left, 1.0f, z + above);
    glEnd();
}

void DrawRows(const MenuPage& page, const MenuLayout& layout, std::int32_t height)
{
    float labelWidth = 0.0f;
    float valueWidth = 0.0f;
    for (int i = 0; i < page.rowCount; ++i) {
        labelWidth = std::max(labelWidth, TextWidth(page.rows[i].label, layout.scale));
        if (page.rows[i].value != nullptr) {
            valueWidth = std::max(valueWidth, TextWidth(page.rows[i].value, layout.scale));
        }
    }
    const float gap = kColumnGap * kCapitalHeight * layout.scale;
    const float widest = kUsableWidth * 2.0f * layout.halfWidth;
    // The labels keep their size up to 60 % of the page; the values take what is left, and a value
    // too wide for it is shrunk alone (a long path in the help).
    labelWidth = std::min(labelWidth, 0.6f * widest);
    // The chosen row's bar reaches half a gap beyond the columns on either side.
    const float total = std::min(widest - gap, labelWidth + gap + valueWidth);
    const float left = -0.5f * total;
    const float valueLeft = left + labelWidth + gap;
    const float right = left + total;
    glLineWidth(LineWidthFor(layout.scale, layout, height));
    for (int i = 0; i < page.rowCount; ++i) {
        const MenuRow& row = page.rows[i];
        const float z = layout.firstRowZ - static_cast<float>(i) * layout.rowStep;
        const bool chosen = i == page.selected;
        const float alpha = row.quiet ? 0.6f : 1.0f;
        if (chosen) {
            const float margin = 0.5f * gap;
            DrawRowBar(left - margin, right + margin, z, layout);
        }
        Colour(chosen ? kWhite : kOrange, alpha);
        DrawTextAt(row.label, Fitted(row.label, layout.scale, labelWidth), left, z);
        if (row.value != nullptr && row.value[0] != '\0') {
            Colour(chosen ? kWhite : kSky, alpha);
            DrawTextAt(row.value, Fitted(row.value, layout.scale, right - valueLeft), valueLeft, z);
        }
    }
}

}  // namespace

MenuLayout LayoutMenuPage(int rowCount, std::int32_t width, std::int32_t height)
{
    MenuLayout layout{};
    const auto t = static_cast<float>(HalfViewTangent());
    layout.halfHeight = t;
    layout.halfWidth = t * static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    const int rows = std::max(rowCount, 1);
    const float span = (kRowsTop - kRowsBottom) * t;
    layout.rowStep = std::min(kWidestStep * t, rows > 1 ? span / static_cast<float>(rows - 1) : span);
    layout.scale = kCapitalsPerStep * layout.rowStep / kCapitalHeight;
    layout.headingZ = kHeadingTop * t;
    layout.firstRowZ = kRowsTop * t;
    layout.noticeZ = kNoticeLine * t;
    layout.keysZ = kKeysLine * t;
    return layout;
}

int MenuRowAt(const MenuLayout& layout, int rowCount, int x, int y, std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0 || x < 0 || x >= width || y < 0 || y >= height) {
        return -1;
    }
    // The pixel's height in the overlay frame at depth 1.
    const float z = layout.halfHeight * (1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
    for (int i = 0; i < rowCount; ++i) {
        const float baseline = layout.firstRowZ - static_cast<float>(i) * layout.rowStep;
        if (z >= baseline - 0.30f * layout.rowStep && z < baseline + 0.70f * layout.rowStep) {
            return i;
        }
    }
    return -1;
}

void DrawMenuPage(const MenuPage& page)
{
    const MenuLayout layout = LayoutMenuPage(page.rowCount, windowWidth, windowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // a page is the whole frame, on the black clear colour
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    LoadOverlayCamera();
    glDisable(GL_DEPTH_TEST);

    const float headingScale = kHeadingCapitals * layout.halfHeight / kCapitalHeight;
    glLineWidth(LineWidthFor(headingScale, layout, windowHeight));
    Colour(kOrange, 1.0f);
    DrawCentred(page.heading, headingScale, layout.headingZ, layout);

    DrawRows(page, layout, windowHeight);

    const float footScale = std::min(kFootShrink * layout.scale, kFootCapitalsMost * layout.halfHeight / kCapitalHeight);
    glLineWidth(LineWidthFor(footScale, layout, windowHeight));
    if (page.notice != nullptr && page.notice[0] != '\0') {
        Colour(kWhite, 1.0f);
        DrawCentred(page.notice, footScale, layout.noticeZ, layout);
    }
    if (page.keys != nullptr && page.keys[0] != '\0') {
        Colour(kOrange, 0.8f);
        DrawCentred(page.keys, footScale, layout.keysZ, layout);
    }

    glPopMatrix();
    glPopAttrib();
    if (depth == GL_TRUE) {
        glEnable(GL_DEPTH_TEST);
    }
}
