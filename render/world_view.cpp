// One frame of the World as seen from the ship, with the flash, HUD and message of a player's game.
// Reads the World and writes only its textLine2 buffer, where the HUD lines are formatted.
#include "render/world_view.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "render/colour_scheme.h"
#include "render/gl_error.h"
#include "render/models.h"
#include "render/overlay.h"
#include "render/sound_notice.h"
#include "render/stroke_text.h"
#include "world/geometry.h"
#include "world/view.h"
#include "world/world.h"

namespace {

// The corner (x sign, z sign) the beam starts from, indexed by the beam's remaining twentieths of a second:
// lower right first, then upper left, upper right and lower left in the last 0.05 s.
constexpr std::int32_t beamMuzzleOffsets[4][2] = {{-1, -1}, {+1, +1}, {-1, +1}, {+1, -1}};

constexpr float kMessageScale = 0.0016666667f;   // 1/600
constexpr float kCaptionScale = 0.00083333335f;  // 1/1200: "Paused" over some two fifths of a 4:3 view
constexpr float kCaptionZ = -0.05f;  // the caption's baseline: its capitals (0.1 high) span the view's middle
constexpr float kLevelMarkScale = 0.0003125f;  // 1/3200: a little smaller than the score's line
// The level mark's baseline as a share of the view's half-height below the middle: its capitals end
// under the sound notice's lowest strokes, and the bottom edge is as far below it as the score's top
// is above the score.
constexpr float kLevelMarkDepth = -0.94f;
constexpr float kCaptionKeysScale = 1.0f / 4000.0f;  // the keys under the caption, well inside a 4:3 view
constexpr float kCaptionKeysZ = -0.14f;              // their baseline, a line below the caption's
constexpr float kReducedFlashPeak = 0.4f;         // opacity of the reduced tint right after a hit
constexpr float kExplosionFade = 1.0f / kExplosionLife;  // per second of an explosion's life left

bool reducedFlashing = false;  // set once at start-up from the command line
const char* levelMarkFormat = nullptr;  // set once at start-up; nullptr: no level mark

// The flash's opacity with hitFlash seconds of it left. The default pulses seven times, each pulse
// longer than the last; the reduced tint starts at 40 % and fades out evenly over the same time.
float FlashAlpha(float hitFlash)
{
    if (reducedFlashing) {
        return kReducedFlashPeak * hitFlash / kHitFlashTime;
    }
    return static_cast<float>(std::sin(16.0f * hitFlash * hitFlash));
}

// The window's height for aspect ratios: a height of 0 (a window rolled up to nothing) counts as 1.
float AspectHeight()
{
    return static_cast<float>(std::max(windowHeight, std::int32_t{1}));
}

// An integer division of the window height as a line width, never below 1: OpenGL refuses a width of 0
// and would keep whatever width was set before.
float LineWidthFor(std::int32_t divisor)
{
    return static_cast<float>(std::max(windowHeight / divisor, std::int32_t{1}));
}

// The row an explosion is drawn with: its centre's y truncated, or -1 when that lies outside the twenty rows
// (the float is bounded before it becomes an int).
int ExplosionRow(const Explosion& explosion)
{
    const float y = explosion.center[1];
    if (!(y > -1.0f && y < static_cast<float>(kRowCount))) {
        return -1;
    }
    return static_cast<int>(y);
}

// The first model list in the colours being drawn.
GLuint Models()
{
    return ModelListsFor(CurrentColourScheme());
}

void DrawTrench()
{
    const GLuint models = Models();
    glPushMatrix();
    for (int row = 0; row < kRowCount; ++row) {
        glCallList(models + kTrenchList);
        glTranslatef(0.0f, 1.0f, 0.0f);
    }
    glPopMatrix();
}

// One thin triangle from a base just outside a screen corner, at the near plane, to the shot's end point.
void DrawBeam()
{
    if (world.beamTimer == 0.0f) {
        return;
    }
    // The remaining twentieths truncated, 3 at most (a fresh 0.2 s beam gives 4); bounded before it
    // becomes an index.
    const float twentieths = world.beamTimer * 20.0f;
    int corner = 0;
    if (twentieths >= 3.0f) {
        corner = 3;
    } else if (twentieths > 0.0f) {
        corner = static_cast<int>(twentieths);
    }
    const auto ox = static_cast<float>(beamMuzzleOffsets[corner][0]);
    const auto oz = static_cast<float>(beamMuzzleOffsets[corner][1]);

    const float mx = world.shipX + kShipHalfWidth * ox;
    const float my = world.shipY + nearPlane;
    const float mz = world.shipZ + kShipHalfHeight * oz;
    // The base runs across the line from the screen centre to the corner, so Q1, Q2, shotPoint turn
    // counter-clockwise on screen.
    glColor3fv(ColoursOf(CurrentColourScheme()).beam);
    glBegin(GL_TRIANGLES);
    glVertex3f(mx + 0.005f * oz, my, mz - 0.00625f * ox);
    glVertex3f(mx - 0.005f * oz, my, mz + 0.00625f * ox);
    glVertex3fv(world.shotPoint);
    glEnd();
}

// Each gun's model is built for the surface it stands on, at the slot's mounting point.
GLuint GunList(int slot)
{
    switch (SlotSurface(slot)) {
    case GunSurface::LeftWall:
        return kLeftGunList;
    case GunSurface::Floor:
        return kFloorGunList;
    case GunSurface::RightWall:
        break;
    }
    return kRightGunList;
}

void DrawGun(int row, int slot)
{
    const GunSlot& mount = world.gunSlots[static_cast<std::size_t>(slot)];
    glPushMatrix();
    glTranslatef(mount.x, static_cast<float>(row) + 0.5f, mount.z);
    glCallList(Models() + GunList(slot));
    glPopMatrix();
}

void DrawGuns()
{
    for (int row = kRowCount - 1; row >= 0; --row) {
        const GunRow guns = world.gunRows[row];
        if (guns == 0) {
            continue;
        }
        for (int slot = 0; slot < kGunSlotCount; ++slot) {
            if ((guns >> slot) & 1u) {
                DrawGun(row, slot);
            }
        }
    }
}

void DrawMissiles()
{
    const GLuint models = Models();
    for (const Missile& missile : world.missiles) {
        if (missile.active == 0) {
            continue;
        }
        glPushMatrix();
        glTranslatef(missile.position[0], missile.position[1], missile.position[2]);
        glRotatef(missile.spinAngle, missile.spinAxis[0], missile.spinAxis[1], missile.spinAxis[2]);
        glCallList(models + kMissileList);
        glPopMatrix();
    }
}

// Each particle is a square facing the ship, flying out from the centre and shrinking as the
// explosion fades; white when cool, through yellow to red as its heat grows.
void DrawExplosion(const Explosion& explosion)
{
    const float f = explosion.life * kExplosionFade;  // 1 at the start, falling to 0
    const float s = (f + 1.0f) * 0.0075f;
    const float spread = 1.0f - f;
    glBegin(GL_QUADS);
    for (const Particle& particle : explosion.particles) {
        // Green and blue above 1 or below 0 are limited by OpenGL.
        glColor4f(1.0f, 2.0f - 2.0f * particle.heat, 1.0f - 2.0f * particle.heat, f);
        float p[3];
        for (int axis = 0; axis < 3; ++axis) {
            p[axis] = explosion.center[axis] + spread * particle.direction[axis] * 0.4f;
        }
        glVertex3f(p[0] - s, p[1], p[2] + s);
        glVertex3f(p[0] - s, p[1], p[2] - s);
        glVertex3f(p[0] + s, p[1], p[2] - s);
        glVertex3f(p[0] + s, p[1], p[2] + s);
    }
    glEnd();
}

void DrawBarrierCell(float x0, float x1, float y, float z0, float z1)
{
    glBegin(GL_QUADS);
    glVertex3f(x0, y, z0);
    glVertex3f(x1, y, z0);
    glVertex3f(x1, y, z1);
    glVertex3f(x0, y, z1);
    glEnd();
}

// The row's barrier in the plane y = row + 0.5, translucent (green in the standard colours), brighter the
// nearer it stands.
void DrawBarrier(int row)
{
    const BarrierCode code = world.barrierRows[row];
    if (code == 0) {
        return;
    }
    const auto e = static_cast<float>(1.0 / ((row + 1.000001 - world.shipY) * 0.3 + 1.0));
    const SchemeColours& colours = ColoursOf(CurrentColourScheme());
    const float brightness = colours.barrierFloor + (1.0f - colours.barrierFloor) * e;  // e itself when the floor is 0
    glColor4f(colours.barrier[0] * brightness, colours.barrier[1] * brightness, colours.barrier[2] * brightness,
              colours.barrierOpacity);

    const float y = static_cast<float>(row) + 0.5f;
    const BarrierCode kind = code & BarrierKindMask;
    const int cells = kind == BarrierGrid ? 25 : 5;
    for (int k = 0; k < cells; ++k) {
        if (((code >> k) & 1u) == 0) {
            continue;
        }
        const auto fk = static_cast<float>(k);
        if (kind == BarrierSlabs) {
            DrawBarrierCell(0.0f, kTrenchWidth, y, 0.2f * fk, 0.2f * fk + 0.2f);
        } else if (kind == BarrierColumns) {
            DrawBarrierCell(0.25f * fk, 0.25f * fk + 0.25f, y, 0.0f, 1.0f);
        } else if (kind == BarrierGrid) {
            const auto column = static_cast<float>(k % 5);
            const auto band = static_cast<float>(k / 5);
            DrawBarrierCell(0.25f * column, 0.25f * column + 0.25f, y, 0.2f * band, 0.2f * band + 0.2f);
        }
        // kind bits 00 with solid bits: nothing to draw
    }
}

// Far to near, each row's explosions before its barrier, so every translucent barrier is blended over
// everything beyond it.
void DrawTranslucentRows()
{
    for (int row = kRowCount - 1; row >= 0; --row) {
        for (const Explosion& explosion : world.explosions) {
            if (explosion.life > 0.0f && ExplosionRow(explosion) == row) {
                DrawExplosion(explosion);
            }
        }
        DrawBarrier(row);
    }
}

// The level, small in the bottom-left corner, in the HUD's white a little dimmed; hx is the HUD lines'
// half-width, t the view's half-height.
void DrawLevelMark(float hx, float t)
{
    if (levelMarkFormat == nullptr) {
        return;
    }
    std::snprintf(world.textLine2, sizeof world.textLine2, levelMarkFormat, world.level);
    glLineWidth(LineWidthFor(300));
    glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
    DrawCornerText(world.textLine2, kLevelMarkScale, 0, hx, kLevelMarkDepth * t);
}

// The flash, the score and shields lines, the level, the message and the caption with its keys,
// flat in front of the eye.
void DrawOverlay(const char* caption, const char* captionKeys)
{
    glDisable(GL_DEPTH_TEST);
    LoadOverlayCamera();

    const auto t = static_cast<float>(HalfViewTangent());
    const float aspect = static_cast<float>(windowWidth) / AspectHeight();
    const float w = t * aspect;

    // An opacity of 0 or less would leave every pixel as it is (OpenGL limits it to 0), so nothing is drawn.
    const float flashAlpha = world.hitFlash != 0.0f ? FlashAlpha(world.hitFlash) : 0.0f;
    if (flashAlpha > 0.0f) {
        glColor4f(1.0f, 0.3f, 0.0f, flashAlpha);
        glBegin(GL_QUADS);
        glVertex3f(-w, 1.0f, t);
        glVertex3f(-w, 1.0f, -t);
        glVertex3f(w, 1.0f, -t);
        glVertex3f(w, 1.0f, t);
        glEnd();
    }

    const float hx = 0.97f * t * aspect;
    const float hz = 0.85f * t;
    glLineWidth(LineWidthFor(200));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    std::snprintf(world.textLine2, sizeof world.textLine2, "Score: %d", world.score);
    DrawCornerText(world.textLine2, kHudTextScale, 0, hx, hz);
    std::snprintf(world.textLine2, sizeof world.textLine2, "Shields: %d", world.shields);
    DrawCornerText(world.textLine2, kHudTextScale, 1, hx, hz);
    DrawLevelMark(hx, t);

    if (world.message != nullptr) {
        // Light blue turning transparent while it recedes from distance 1 to 1.25.
        const float m = world.messageFade;
        glLineWidth(LineWidthFor(100));
        glColor4f(0.5f * m - 0.25f, 0.9f * m - 0.25f, m, m);
        DrawCenteredText(world.message, kMessageScale, 1.25f - 0.25f * m, 0.2f);
    }

    if (caption != nullptr) {
        glLineWidth(LineWidthFor(200));
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawCenteredText(caption, kCaptionScale, 1.0f, kCaptionZ);
        if (captionKeys != nullptr) {
            glLineWidth(LineWidthFor(300));
            DrawCenteredText(captionKeys, kCaptionKeysScale, 1.0f, kCaptionKeysZ);
        }
    }

    DrawSoundNotice();
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

void SetLevelMarkFormat(const char* format)
{
    levelMarkFormat = format;
}

void SetReducedFlashing(bool on)
{
    reducedFlashing = on;
}

void DrawWorld(const char* caption, const char* captionKeys)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(world.shipX, world.shipY, world.shipZ, world.shipX, world.shipY + 1.0f, world.shipZ, 0.0, 0.0, 1.0);

    glDisable(GL_BLEND);
    DrawTrench();
    DrawBeam();
    DrawGuns();
    DrawMissiles();

    glEnable(GL_BLEND);
    DrawTranslucentRows();

    if (world.demo == 0) {
        DrawOverlay(caption, captionKeys);
    }
    CheckGLError("DrawWorld");
}
