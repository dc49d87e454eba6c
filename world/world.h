// The game-world state, the sizes every rule of it shares, and the start of a new game.
// A World holds everything a run depends on: its state, its view size, its random generator and its
// event handler, so that a run on a World of its own (a recording's check) leaves every other World alone.
// The rules write a World only through the World they are given: the world step and the functions it
// calls, SetAim and FireLaser (the play screen, the replay screen, the replay tool and a recording's
// check), StartGame and StartWorld. Of the one game's World, the title screen writes the demo flag,
// the shell's reshape the view size (and a replay the recorded one, before its steps), the world view
// textLine2 and the game-over screen textLine1 and textLine2 while no game runs.
#pragma once

#include <array>
#include <cstdint>

#include "world/random.h"
#include "world/view.h"
#include "world/world_events.h"

// Bit s (0..8) set: a gun stands in slot s of the row. Slots 0..2 left wall (bottom to top),
// 3..5 floor (left to right), 6..8 right wall (bottom to top); bits 9..15 are always 0.
using GunRow = std::uint16_t;

// 0: no barrier. Otherwise bits 30..31 give the kind and the low bits the solid parts.
using BarrierCode = std::uint32_t;

constexpr BarrierCode BarrierKindMask = 0xC0000000u;
constexpr BarrierCode BarrierSlabs = 0x40000000u;    // bit k: band k (z in [0.2k, 0.2k + 0.2)) solid
constexpr BarrierCode BarrierColumns = 0x80000000u;  // bit k: column k (x in [0.25k, 0.25k + 0.25)) solid
constexpr BarrierCode BarrierGrid = 0xC0000000u;     // bit 5 * band + column: that cell solid

constexpr int kRowCount = 20;         // rows 0..19 ahead of the ship; the ship is always in row 0
constexpr int kGunSlotCount = 9;
constexpr int kMissileCount = 6;
constexpr int kExplosionCount = 4;
constexpr int kParticleCount = 50;
constexpr int kTextLineSize = 64;

// Seconds of red flash after a hit, also the time in which further hits cost nothing.
constexpr float kHitFlashTime = 1.6f;

constexpr float kTrenchWidth = 1.25f;  // x of the right wall; the left wall is x = 0, floor z = 0, top z = 1

// The ship is a box of 2 x 0.0625 across by 2 x 0.05 high about its centre: what steers it clear of
// the walls, what a barrier or a missile hits and where the beam's muzzle corners are drawn.
constexpr float kShipHalfWidth = 0.0625f;
constexpr float kShipHalfHeight = 0.05f;

// A missile is a sphere of this radius for the ship and for the laser.
constexpr float kMissileRadius = 0.15f;
constexpr float kMissileRadiusSquared = 0.0225f;
static_assert(kMissileRadiusSquared == kMissileRadius * kMissileRadius);

// Seconds an explosion lives from its spawn; its particles fade and spread over that time.
constexpr float kExplosionLife = 0.7f;

// The three slots of each surface (kGunSlotCount in all): 0..2 on the left wall, 3..5 on the floor,
// 6..8 on the right wall.
enum class GunSurface { LeftWall, Floor, RightWall };
constexpr int kSlotsPerSurface = 3;
static_assert(kGunSlotCount == 3 * kSlotsPerSurface);

constexpr GunSurface SlotSurface(int slot)
{
    return slot < kSlotsPerSurface ? GunSurface::LeftWall
                                   : (slot < 2 * kSlotsPerSurface ? GunSurface::Floor : GunSurface::RightWall);
}

struct Missile {
    float position[3];   // centre in the row frame
    float velocity[3];   // per second: x and z in trench units, y in rows (always -0.5); fixed at launch
    float spinAxis[3];   // tumble axis, each component in [-1, 1], not normalised
    float spinAngle;     // degrees; grows 60 per second, never wrapped
    std::int32_t active; // nonzero while the missile exists; the slot is free while 0
};

struct Particle {
    float direction[3];  // each component in [-1, 1], fixed at the spawn
    float heat;          // colour value: [0, 0.7) at the spawn, grows while the explosion lives
};

struct Explosion {
    float center[3];     // row frame; drawn with the row its y truncates to
    float life;          // seconds left; 0.7 at the spawn; 0 or less means the slot is free
    std::array<Particle, kParticleCount> particles;
};

struct GunSlot {
    float x;  // mounting point on the trench surface
    float z;
};

struct World {
    std::int32_t score;       // points this game; 0 at start, + level per row, + 10 per missile, + 15 per gun
    std::int32_t level;       // 1 or more; set by StartGame, + 1 by NextLevel
    std::int32_t shields;     // 5 at start; - 1 per hit while above 0, + 1 per level-up, no upper bound
    std::int32_t demo;        // nonzero while the title screen's attract demo runs; never set by StartGame
    float speed;              // rows per second; 1 after StartGame, level^0.35 after each level-up
    std::int32_t rowsPassed;  // rows passed since the level began; 0 at start and after each level-up

    std::array<GunRow, kRowCount> gunRows;          // index 0 is the ship's row
    std::array<BarrierCode, kRowCount> barrierRows; // 0 = no barrier
    std::array<GunSlot, kGunSlotCount> gunSlots;    // refilled by InitGunSlots at every StartGame

    // Full-pool policy: a launch with all six in use does nothing (the step never asks for one).
    std::array<Missile, kMissileCount> missiles;
    // Full-pool policy: a spawn takes the slot with the least life left, free slots (life 0) first.
    std::array<Explosion, kExplosionCount> explosions;

    float shipX;  // 0.625 at start; steering keeps it in [0.0625, 1.1875]
    float shipY;  // along row 0, normally [0, 1]; 0.5 at start
    float shipZ;  // 0.5 at start; steering keeps it in [0.05, 0.95]
    float aimX;   // mouse aim, 0 left .. 1 right; 0.5 at start
    float aimY;   // mouse aim, 0 bottom .. 1 top; 0.5 at start

    float beamTimer;           // seconds of visible beam left; 0.2 per shot, 0 when no beam
    float cooldown;            // seconds before a new shot may start; 0.1 after each beam ends
    std::int32_t firePending;  // a click came during the cooldown: fire when it ends
    float shotAimX;            // aim frozen at the start of the current shot
    float shotAimY;
    float shotPoint[3];        // end of the current beam, recomputed every step while it shows

    float hitFlash;            // seconds of red flash left; 1.6 after a hit; hits cost nothing while > 0
    const char* message;       // "Starting..." or textLine1, or nullptr for no message
    float messageFade;         // 1 when a message is set, falls to 0 in 6 s, then the message goes

    char textLine1[kTextLineSize];  // "Level %d!" and the game-over screen's first line
    char textLine2[kTextLineSize];  // the HUD's score and shields lines and the game-over screen's second line

    // What the run was started with: StartWorld sets them all at once, StartGame keeps them.
    ViewSize view;              // pixels the laser's ray reads as the window; 640 x 480 in a new World,
                                // then the start's, changed by a window input (a reshape, a window line)
    RandomGenerator random;     // the draws of the rules, in the order they make them; state 1 until seeded
    WorldEventHandler events;   // told what happens in this World, its game's end among it; nullptr for no one
};

// The game's one World: the title's demo, a player's game and a replay in turn. Its game fields are
// zero until the first StartGame.
extern World world;

// Resets the World for a new game at the given level (1 or more), drawing its first rows from the
// World's generator. Leaves demo, the shot aim, shotPoint, the text buffers and what the run was
// started with (view, generator state, handler) as they were.
void StartGame(World& world, std::int32_t level);

// Fills the World's gunSlots with the fixed mounting points: the only place they are written down.
void InitGunSlots(World& world);

// Adds points to the score; a score past the 32-bit range wraps rather than overflowing.
void AddScore(World& world, std::int32_t points);
