// The world step: steering, flight, collisions, explosions, missiles, the row shift, the laser's
// timers, the damage flash and the message. Reads no clock and calls no GL: a function of the World
// and its input alone.
#include "world/step.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "weapons/collision.h"
#include "weapons/laser.h"
#include "world/gun_fire.h"
#include "world/levels.h"
#include "world/random.h"
#include "world/rows.h"
#include "world/world.h"

namespace {

constexpr double kSteerRate = 0.5;  // section units per second per unit of speed; the step is reckoned in double
constexpr float kShipMinX = kShipHalfWidth;   // the ship's half-width from the left wall
constexpr float kSteerWidth = 1.125f;          // 1.25 less the ship's width
static_assert(kSteerWidth == kTrenchWidth - 2.0f * kShipHalfWidth);
constexpr float kShipMinZ = kShipHalfHeight;  // the ship's half-height from the floor
constexpr float kSteerHeight = 0.9f;          // 1 less the ship's height
static_assert(kSteerHeight == 1.0f - 2.0f * kShipHalfHeight);
constexpr double kHeatRate = 1.0 / static_cast<double>(kExplosionLife);  // per second, in double
constexpr float kSpinRate = 60.0f;          // degrees per second
constexpr float kMissileGone = -0.15f;      // a missile this far behind row 0's start is dropped
constexpr float kCooldownTime = 0.1f;
constexpr float kMessageFadeRate = 0.16666667f;  // 1/6: a message lasts 6 seconds
constexpr int kFirstFiringRow = 2;          // guns in rows 0 and 1 never fire
constexpr int kRowsPerLevel = 40;

void Steer(World& world, double dt)
{
    const auto targetX = static_cast<float>(EaseCurve(world.aimX) * kSteerWidth + kShipMinX);
    // Only the target x is rounded to a float; the target z stays exact until the ship is placed on it.
    const double targetZ = EaseCurve(world.aimY) * kSteerHeight + kShipMinZ;
    const auto greatestStep = static_cast<float>(world.speed * kSteerRate * dt);
    const auto dx = static_cast<float>(static_cast<double>(targetX) - world.shipX);
    const auto dz = static_cast<float>(targetZ - world.shipZ);
    const double distanceSquared = static_cast<double>(dx) * dx + static_cast<double>(dz) * dz;
    if (distanceSquared <= static_cast<double>(greatestStep) * greatestStep) {
        world.shipX = targetX;
        world.shipZ = static_cast<float>(targetZ);
    } else {
        // Straight toward the target by exactly the greatest step.
        const double k = greatestStep / std::sqrt(distanceSquared);
        world.shipX = static_cast<float>(world.shipX + k * dx);
        world.shipZ = static_cast<float>(world.shipZ + k * dz);
    }
}

void AgeExplosions(World& world, double dt)
{
    for (Explosion& explosion : world.explosions) {
        if (!(explosion.life > 0.0f)) {
            continue;
        }
        explosion.life = static_cast<float>(explosion.life - dt);
        if (explosion.life <= 0.0f) {
            explosion.life = 0.0f;
            continue;
        }
        for (Particle& particle : explosion.particles) {  // one draw per particle, in order
            particle.heat = static_cast<float>(particle.heat + RandomUnit(world.random) * dt * kHeatRate);
        }
    }
}

void MoveMissiles(World& world, double dt)
{
    for (Missile& missile : world.missiles) {
        if (missile.active == 0) {
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            missile.position[axis] = static_cast<float>(missile.position[axis] + missile.velocity[axis] * dt);
        }
        missile.spinAngle = static_cast<float>(missile.spinAngle + kSpinRate * dt);
        if (missile.position[1] < kMissileGone) {
            missile.active = 0;
        }
    }
}

// At most one launch per shift: nearer rows and lower slots get the first chance.
void OfferGunsToFire(World& world)
{
    for (int row = kFirstFiringRow; row < kRowCount; ++row) {
        const GunRow guns = world.gunRows[row];
        if (guns == 0) {
            continue;
        }
        for (int slot = 0; slot < kGunSlotCount; ++slot) {
            if (((guns >> slot) & 1u) != 0 && GunTryFire(world, row, slot) != 0) {
                return;
            }
        }
    }
}

// The ship has left row 0: everything moves one row nearer and a new row 19 comes into view.
void ShiftRows(World& world)
{
    world.shipY -= 1.0f;

    std::copy(world.barrierRows.begin() + 1, world.barrierRows.end(), world.barrierRows.begin());
    GenerateBarrierRow(world, kRowCount - 1);
    std::copy(world.gunRows.begin() + 1, world.gunRows.end(), world.gunRows.begin());
    GenerateGunRow(world, kRowCount - 1);

    for (Explosion& explosion : world.explosions) {
        if (explosion.life > 0.0f) {
            explosion.center[1] -= 1.0f;
            if (explosion.center[1] < 0.0f) {
                explosion.life = 0.0f;
            }
        }
    }

    int missilesInFlight = 0;
    for (Missile& missile : world.missiles) {
        if (missile.active == 0) {
            continue;
        }
        missile.position[1] -= 1.0f;
        if (missile.position[1] < kMissileGone) {
            missile.active = 0;
        } else {
            ++missilesInFlight;
        }
    }
    if (missilesInFlight < kMissileCount && world.level > 1) {
        OfferGunsToFire(world);
    }

    // The row is scored at the level in force before any level-up.
    AddScore(world, world.level);
    world.rowsPassed += 1;
    if (world.rowsPassed >= static_cast<std::int64_t>(world.level) * kRowsPerLevel) {
        NextLevel(world);
        world.rowsPassed = 0;
    }
}

void RunLaserTimers(World& world, double dt)
{
    if (world.beamTimer > 0.0f) {
        ResolveLaserShot(world);  // recast from the ship's new position along the frozen aim
        world.beamTimer = static_cast<float>(world.beamTimer - dt);
        if (world.beamTimer <= 0.0f) {
            world.beamTimer = 0.0f;
            world.cooldown = kCooldownTime;
        }
    } else if (world.cooldown > 0.0f) {
        world.cooldown = static_cast<float>(world.cooldown - dt);
        if (world.cooldown <= 0.0f) {
            world.cooldown = 0.0f;
            if (world.firePending != 0) {
                world.firePending = 0;
                FireLaser(world);  // aimed where the mouse is now; not counted down in this step
            }
        }
    }
}

}  // namespace

void SetAim(World& world, float x, float y)
{
    world.aimX = x;
    world.aimY = y;
}

float ClampAim(float a)
{
    if (!(a >= 0.0f)) {
        return 0.0f;
    }
    return a > 1.0f ? 1.0f : a;
}

double EaseCurve(float a)
{
    if (a > 0.5f) {
        return 1.0 - EaseCurve(static_cast<float>(1.0 - a));
    }
    return ((3.2f * static_cast<double>(a) - 1.2f) * a + 0.8f) * a;
}

void UpdateWorld(World& world, double dt)
{
    const float oldY = world.shipY;
    Steer(world, dt);
    world.shipY = static_cast<float>(world.shipY + world.speed * dt);

    // A hit may end the game or restart the demo; the step still runs to its end.
    if (CheckShipCollision(world, oldY) != 0 && world.hitFlash <= 0.0f) {
        ShipHit(world);
    }

    AgeExplosions(world, dt);
    MoveMissiles(world, dt);
    if (world.shipY > 1.0f) {
        ShiftRows(world);  // once per step, however far the ship flew
    }
    RunLaserTimers(world, dt);

    if (world.hitFlash > 0.0f) {
        world.hitFlash = static_cast<float>(world.hitFlash - dt);
        if (world.hitFlash <= 0.0f) {
            world.hitFlash = 0.0f;
        }
    }
    if (world.messageFade > 0.0f) {
        world.messageFade = static_cast<float>(world.messageFade - dt * kMessageFadeRate);
        if (world.messageFade <= 0.0f) {
            world.messageFade = 0.0f;
            world.message = nullptr;
        }
    }
}
