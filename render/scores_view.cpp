// Drawing and placing the scores screen's frame. Holds no state: each frame lays its page out from the
// window's size and the texts' widths alone.
#include "render/scores_view.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>

#include "render/overlay.h"
#include "render/stroke_text.h"
#include "world/view.h"

namespace {

// Heights as shares of the view's half-height at depth 1, so that the page looks the same in any
// window and at any aspect: the heading, the columns' titles, ten rows and the action row under
// them, then the notice and the keys at the foot.
constexpr float kHeadingLine = 0.80f;
constexpr float kTitlesLine = 0.62f;
constexpr float kFirstRowLine = 0.50f;
constexpr float kRowStep = 0.115f;
constexpr float kNoticeLine = -0.80f;
constexpr float kKeysLine = -0.92f;
constexpr float kCapitalHeight = 100.0f;   // of the stroke font's capitals, in font units
constexpr float kCapitalsPerStep = 0.5f;   // a row's capitals fill this share of its step
constexpr float kHeadingGrowth = 1.6f;     // the heading's size over a row's
constexpr float kFootShrink = 0.8f;        // the notice's and the keys' under a row's
constexpr float kUsableWidth = 0.94f;      // share of the view's width the page may fill
constexpr float kColumnGap = 1.4f;         // between the columns, in capital heights
constexpr float kBarBelow = 0.30f;         // the chosen row's bar, in row steps below its baseline
constexpr float kBarAbove = 0.70f;         // and above it
// Place, score, level and rows are numbers, right-aligned in their columns.
constexpr std::array<bool, kScoreColumns> kRightAligned = {true, true, true, true, false, false, false, false};

constexpr float kOrange[3] = {1.0f, 0.75f, 0.4f};
constexpr float kSky[3] = {0.55f, 0.85f, 1.0f};
constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};
constexpr float kGreen[3] = {0.6f, 1.0f, 0.7f};
constexpr float kGrey[3] = {0.6f, 0.6f, 0.6f};

void Colour(const float (&rgb)[3], float alpha)
{
    glColor4f(rgb[0], rgb[1], rgb[2], alpha);
}

struct Page {
    float t;          // the view's half-height at depth 1
    float halfWidth;  // and half-width
    float scale;      // font units to scene units of the rows
    std::array<float, kScoreColumns> left;   // each column's left edge
    std::array<float, kScoreColumns> width;  // and width
};

// The text with its baseline starting at x, at height z, at depth 1.
void At(const char* text, float scale, float x, float z)
{
    DrawCornerText(text, scale, 0, -x, z);
}

float Width(const char* text)
{
    return text == nullptr ? 0.0f : static_cast<float>(StrokeTextWidth(text));
}

// The columns as wide as their widest cell, the rows' size shrunk until all of them fit the width.
Page LayOut(const ScoresView& view)
{
    Page page{};
    page.t = static_cast<float>(HalfViewTangent());
    const float aspect = static_cast<float>(windowWidth) / static_cast<float>(std::max(windowHeight, 1));
    page.halfWidth = page.t * aspect;
    std::array<float, kScoreColumns> units{};
    for (int c = 0; c < kScoreColumns; ++c) {
        units[c] = Width(view.titles[c]);
        for (int r = 0; r < view.rowCount; ++r) {
            units[c] = std::max(units[c], Width(view.rows[r].cells[c]));
        }
    }
    float total = kColumnGap * kCapitalHeight * static_cast<float>(kScoreColumns - 1);
    for (const float u : units) {
        total += u;
    }
    const float room = kUsableWidth * 2.0f * page.halfWidth;
    page.scale = std::min(kCapitalsPerStep * kRowStep * page.t / kCapitalHeight, room / total);
    float x = -0.5f * page.scale * total;
    for (int c = 0; c < kScoreColumns; ++c) {
        page.left[c] = x;
        page.width[c] = units[c] * page.scale;
        x += page.width[c] + kColumnGap * kCapitalHeight * page.scale;
    }
    return page;
}

// Strokes a tenth of the capitals' height in pixels, at least one.
void LineWidthFor(float scale, const Page& page)
{
    const float capitalPixels = kCapitalHeight * scale / (2.0f * page.t) * static_cast<float>(windowHeight);
    glLineWidth(std::max(1.0f, capitalPixels / 10.0f));
}

// Centred, shrunk to the page's width when wider.
void DrawCentred(const char* text, float scale, float z, const Page& page)
{
    const float room = kUsableWidth * 2.0f * page.halfWidth;
    const float width = Width(text) * scale;
    const float fitted = width > room ? scale * room / width : scale;
    LineWidthFor(fitted, page);
    At(text, fitted, -0.5f * Width(text) * fitted, z);
}

void DrawCells(const char* const* cells, const Page& page, float z)
{
    for (int c = 0; c < kScoreColumns; ++c) {
        if (cells[c] == nullptr) {
            continue;
        }
        const float x = kRightAligned[c] ? page.left[c] + page.width[c] - Width(cells[c]) * page.scale : page.left[c];
        At(cells[c], page.scale, x, z);
    }
}

void DrawBar(float z, const Page& page)
{
    const float step = kRowStep * page.t;
    const float left = -kUsableWidth * page.halfWidth;
    const float right = kUsableWidth * page.halfWidth;
    glColor4f(kOrange[0], kOrange[1], kOrange[2], 0.22f);
    glBegin(GL_QUADS);
    glVertex3f(left, 1.0f, z - kBarBelow * step);
    glVertex3f(right, 1.0f, z - kBarBelow * step);
    glVertex3f(right, 1.0f, z + kBarAbove * step);
    glVertex3f(left, 1.0f, z + kBarAbove * step);
    glEnd();
}

const float (&ProofColour(ProofLook look))[3]
{
    switch (look) {
    case ProofLook::Proven:
        return kGreen;
    case ProofLook::Unproven:
        return kOrange;
    case ProofLook::Checking:
    case ProofLook::Missing:
        break;
    }
    return kGrey;
}

void DrawRows(const ScoresView& view, const Page& page)
{
    const float step = kRowStep * page.t;
    LineWidthFor(page.scale, page);
    Colour(kSky, 0.6f);
    DrawCells(view.titles, page, kTitlesLine * page.t);
    if (view.rowCount == 0 && view.empty != nullptr) {
        Colour(kSky, 0.9f);
        DrawCentred(view.empty, page.scale, kFirstRowLine * page.t, page);
    }
    for (int r = 0; r < view.rowCount; ++r) {
        const float z = kFirstRowLine * page.t - step * static_cast<float>(r);
        const bool chosen = r == view.chosen;
        if (chosen) {
            DrawBar(z, page);
        }
        LineWidthFor(page.scale, page);
        Colour(chosen ? kWhite : kSky, chosen ? 1.0f : 0.9f);
        const ScoresViewRow& row = view.rows[r];
        const char* cells[kScoreColumns] = {};
        std::copy(row.cells, row.cells + kScoreColumns - 1, cells);
        DrawCells(cells, page, z);
        Colour(ProofColour(row.proof), 1.0f);
        const char* proof[kScoreColumns] = {};
        proof[kScoreColumns - 1] = row.cells[kScoreColumns - 1];
        DrawCells(proof, page, z);
    }
    if (view.action != nullptr) {
        const float z = kFirstRowLine * page.t - step * static_cast<float>(view.rowCount);
        if (view.chosen == view.rowCount) {
            DrawBar(z, page);
        }
        Colour(view.chosen == view.rowCount ? kWhite : kOrange, 1.0f);
        DrawCentred(view.action, page.scale, z, page);
    }
}

}  // namespace

ScoresLayout LayoutScores(std::int32_t height)
{
    // z at depth 1 runs from t at the top of the window to -t at its bottom.
    const float h = static_cast<float>(height);
    return {(1.0f - (kFirstRowLine + kBarAbove * kRowStep)) * 0.5f * h, kRowStep * 0.5f * h};
}

int ScoresRowAt(const ScoresLayout& layout, int rowCount, bool hasAction, int y)
{
    const float from = static_cast<float>(y) - layout.firstRowTop;
    if (from < 0.0f || layout.rowHeight <= 0.0f) {
        return -1;
    }
    const int row = static_cast<int>(from / layout.rowHeight);
    return row < rowCount || (hasAction && row == rowCount) ? row : -1;
}

void DrawScoresView(const ScoresView& view)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    LoadOverlayCamera();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);  // the chosen row's bar lies under its text, a faint orange
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Page page = LayOut(view);
    Colour(kOrange, 1.0f);
    DrawCentred(view.heading, kHeadingGrowth * kCapitalsPerStep * kRowStep * page.t / kCapitalHeight,
                kHeadingLine * page.t, page);
    DrawRows(view, page);
    const float foot = kFootShrink * kCapitalsPerStep * kRowStep * page.t / kCapitalHeight;
    if (view.notice != nullptr) {
        Colour(view.noticeWarns ? kOrange : kSky, 1.0f);
        DrawCentred(view.notice, foot, kNoticeLine * page.t, page);
    }
    if (view.keys != nullptr) {
        Colour(kSky, 0.8f);
        DrawCentred(view.keys, foot, kKeysLine * page.t, page);
    }
    glPopMatrix();
    glPopAttrib();
}
