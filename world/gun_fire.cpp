// Gun fire: the odds of one gun firing, its missile's launch point, aim and velocity, and the launch.
#include "world/gun_fire.h"

#include <cstdlib>

#include "world/random.h"
#include "world/world.h"
#include "world/world_events.h"

namespace {

constexpr int kFewestOdds = 4;              // the best odds a gun ever gets: 1 in 4
constexpr int kNearestRow = 9;              // guns about this far ahead fire most
constexpr float kMuzzleOffset = 0.09f;      // the missile starts this far off the surface...
// ...and this much nearer the ship than the row's centre (one float above the one nearest 0.12).
constexpr float kMuzzleForward = 0.120000005f;
constexpr float kAcrossWidth = 1.25f - kMuzzleOffset;  // 1.15999997: from the muzzle to the far wall
constexpr float kAcrossHeight = 1.0f - kMuzzleOffset;  // 0.909999967: from the muzzle to the open top
static_assert(kAcrossWidth == 1.16f && kAcrossHeight < 0.91f);
constexpr float kFloorSpread = 0.41666666f; // 5/12: sideways spread of a floor gun's aim
constexpr float kWallSpread = 0.33333334f;  // 1/3: vertical spread of a wall gun's aim
constexpr float kMissileSpeed = 0.5f;       // rows per second toward the ship
constexpr float kDriftLimit = 0.2f;         // sideways speed limit per unit of the ship's speed

struct Normal {
    float x;
    float z;
};

// The inward normal of the surface a slot is on.
Normal SlotNormal(int slot)
{
    switch (SlotSurface(slot)) {
    case GunSurface::LeftWall:
        return {1.0f, 0.0f};
    case GunSurface::Floor:
        return {0.0f, 1.0f};
    case GunSurface::RightWall:
        break;
    }
    return {-1.0f, 0.0f};
}

// 1 in b: b = 17 - level (at least 4), doubled for every two rows beyond two from row 9.
int FireOdds(const World& world, int row)
{
    int odds = 17 - world.level;
    if (odds < kFewestOdds) {
        odds = kFewestOdds;
    }
    const int distance = std::abs(row - kNearestRow);
    if (distance > 2) {
        for (int i = 0; i < (distance - 1) / 2; ++i) {
            odds *= 2;
        }
    }
    return odds;
}

float LimitDrift(float v, float limit)
{
    if (v > limit) {
        return limit;
    }
    if (v < -limit) {
        return -limit;
    }
    return v;
}

}  // namespace

int GunTryFire(World& world, int row, int slot)
{
    if (RandomInt(world.random, FireOdds(world, row)) != 0) {
        return 0;
    }

    const Normal n = SlotNormal(slot);
    const GunSlot& mount = world.gunSlots[slot];
    const float launch[3] = {
        static_cast<float>(mount.x + static_cast<double>(kMuzzleOffset) * n.x),
        static_cast<float>(row + 0.5 - kMuzzleForward),
        static_cast<float>(mount.z + static_cast<double>(kMuzzleOffset) * n.z),
    };

    // The aim point in the section: four draws, in this order.
    float targetX = static_cast<float>(launch[0] + RandomUnit(world.random) * n.x * kAcrossWidth);
    float targetZ = static_cast<float>(launch[2] + RandomUnit(world.random) * n.z * kAcrossHeight);
    targetX = static_cast<float>(targetX + (RandomUnit(world.random) - 0.5) * n.z * kFloorSpread);
    targetZ = static_cast<float>(targetZ + (RandomUnit(world.random) - 0.5) * n.x * kWallSpread);

    // Reach the aim point's x and z in the time the missile takes to meet the ship.
    const double flightTime = (launch[1] + 0.5) / (world.speed + 0.5);
    const auto limit = static_cast<float>(static_cast<double>(world.speed) * kDriftLimit);
    const float velocity[3] = {
        LimitDrift(static_cast<float>((targetX - static_cast<double>(launch[0])) / flightTime), limit),
        -kMissileSpeed,
        LimitDrift(static_cast<float>((targetZ - static_cast<double>(launch[2])) / flightTime), limit),
    };

    LaunchMissile(world, launch, velocity);
    return 1;
}

void LaunchMissile(World& world, const float* position, const float* velocity)
{
    for (Missile& missile : world.missiles) {
        if (missile.active != 0) {
            continue;
        }
        missile.active = 1;
        for (int axis = 0; axis < 3; ++axis) {
            missile.position[axis] = position[axis];
            missile.velocity[axis] = velocity[axis];
            missile.spinAxis[axis] = static_cast<float>(2.0 * RandomUnit(world.random) - 1.0);
        }
        missile.spinAngle = static_cast<float>(RandomUnit(world.random) * 360.0);
        ReportWorldEvent(world, WorldEventKind::MissileLaunched, position[0], position[1]);
        return;
    }
}
