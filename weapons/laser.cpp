// The laser shot: the trigger and the beam's resolution. Writes the weapon timers, shotPoint, the score,
// and the guns and missiles it destroys.
#include "weapons/laser.h"

#include <cmath>
#include <cstddef>

#include "weapons/explosions.h"
#include "world/geometry.h"
#include "world/view.h"
#include "world/world.h"
#include "world/world_events.h"

namespace {

constexpr float kBeamTime = 0.2f;
constexpr float kGunRadiusSquared = 0.0225f;
constexpr float kExplosionRadiusSquared = 0.2f * 0.2f;  // 0.0400000028, the square of the float 0.2
constexpr float kGunReach = 0.15f;  // radius of a gun's sphere: how far inside a surface a gun can be hit
static_assert(kGunRadiusSquared == kGunReach * kGunReach);
constexpr float kRightWallReach = 1.1f;
constexpr int kGunScore = 15;
constexpr int kMissileScore = 10;

constexpr float kFarNormal[3] = {0.0f, -1.0f, 0.0f};
constexpr float kTopNormal[3] = {0.0f, 0.0f, -1.0f};
constexpr float kFloorNormal[3] = {0.0f, 0.0f, 1.0f};
constexpr float kLeftNormal[3] = {1.0f, 0.0f, 0.0f};
constexpr float kRightNormal[3] = {-1.0f, 0.0f, 0.0f};

const float* ShipPosition(const World& world)
{
    return &world.shipX;  // shipX, shipY, shipZ are consecutive
}
static_assert(offsetof(World, shipY) == offsetof(World, shipX) + sizeof(float));
static_assert(offsetof(World, shipZ) == offsetof(World, shipY) + sizeof(float));

// A row index from a y, bounded before the conversion: a ray nearly parallel to a surface can give
// any y at all. A y in (below, high) truncates toward zero; one at or under below gives below, one at
// or over high gives high.
int RowFromY(float y, int below, int high)
{
    if (!(y > static_cast<float>(below))) {
        return below;
    }
    if (y >= static_cast<float>(high)) {
        return high;
    }
    return static_cast<int>(y);
}

// The nearest-hit rule: a candidate point becomes the beam's end only when its y is strictly smaller,
// so on a tie the candidate tried earlier stays. Returns whether it did.
bool TakeIfNearer(World& world, const float* point)
{
    if (!(point[1] < world.shotPoint[1])) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        world.shotPoint[i] = point[i];
    }
    return true;
}

void ShotDirection(const World& world, float* direction)
{
    // A zero window size would make the aspect ratio infinite; treat it as one pixel.
    const int width = world.view.width > 0 ? world.view.width : 1;
    const int height = world.view.height > 0 ? world.view.height : 1;
    direction[0] = static_cast<float>((world.shotAimX - 0.5) * width / height);
    direction[1] = static_cast<float>(0.5 / HalfViewTangent());
    direction[2] = static_cast<float>(world.shotAimY - 0.5);
    Normalize3(direction);
}

// The first index of the slots on one surface that the ray can reach, by their positions across it.
// Toward lower positions (running < 0): first 0 and the last slot below the ship's reach; otherwise
// the first slot above the ship's reach up to the last.
void SlotRange(bool runningLower, const float* positions, float ship, int* first, int* last)
{
    if (runningLower) {
        *first = 0;
        *last = -1;
        for (int h = 2; h >= 0; --h) {
            if (positions[h] - static_cast<double>(kGunReach) < ship) {
                *last = h;
                break;
            }
        }
    } else {
        *first = 3;
        *last = 2;
        for (int h = 0; h <= 2; ++h) {
            if (positions[h] + static_cast<double>(kGunReach) > ship) {
                *first = h;
                break;
            }
        }
    }
}

}  // namespace

void FireLaser(World& world)
{
    if (world.beamTimer > 0.0f) {
        return;  // a click while the beam shows is dropped
    }
    if (world.cooldown == 0.0f) {
        world.beamTimer = kBeamTime;
        world.shotAimX = world.aimX;
        world.shotAimY = world.aimY;
        ReportWorldEvent(world, WorldEventKind::BeamFired, world.shipX, world.shipY);  // before what it hits
        ResolveLaserShot(world);
    } else {
        world.firePending = 1;
    }
}

namespace {

// Cuts the shot at a plane of the trench (a hit nearer than the one held becomes the shot's end);
// 1 when the ray meets the plane.
int ClipShotToPlane(World& world, const float* direction, const float* normal, float d)
{
    float point[3];
    const int hit = IntersectRayPlane(ShipPosition(world), direction, normal, d, point);
    if (hit != 0) {
        TakeIfNearer(world, point);
    }
    return hit;
}

// The gun the shot hits first, if any.
struct GunHit {
    int row;   // -1 for none
    int slot;
};

// Tests the guns of one surface (slots slotBase + first to slotBase + last) in rows up to endRow;
// a gun nearer than the shot's end holds becomes the hit, its centre written to hitCenter.
void ScanWallGuns(World& world, int endRow, const float* direction, const float* normal, float d, int first, int last,
                  int slotBase, float* hitCenter, GunHit* gunHit)
{
    const float* ship = ShipPosition(world);
    // Rows before the ray comes within a gun's reach of the surface hold nothing it can hit.
    int startRow = 0;
    float reachPoint[3];
    if (IntersectRayPlane(ship, direction, normal, d + kGunReach, reachPoint) != 0) {
        startRow = RowFromY(reachPoint[1], 0, kRowCount);
    }
    for (int row = startRow; row <= endRow; ++row) {
        const GunRow guns = world.gunRows[row];
        for (int s = slotBase + first; s <= slotBase + last; ++s) {
            if (((guns >> s) & 1u) == 0) {
                continue;
            }
            const float center[3] = {world.gunSlots[s].x, static_cast<float>(row + 0.5), world.gunSlots[s].z};
            float entry[3];
            if (IntersectRaySphere(ship, direction, center, kGunRadiusSquared, entry) != 0 &&
                TakeIfNearer(world, entry)) {
                for (int i = 0; i < 3; ++i) {
                    hitCenter[i] = center[i];
                }
                gunHit->row = row;
                gunHit->slot = s;
            }
        }
    }
}

// The beam's end before any target: the far plane, then the trench's top, floor and walls, then the
// living explosions, which only shorten it.
void CutShotAtTrenchAndExplosions(World& world, const float* direction)
{
    const float* ship = ShipPosition(world);
    // The far plane always meets the ray: its y component is positive.
    IntersectRayPlane(ship, direction, kFarNormal, -farPlane, world.shotPoint);

    ClipShotToPlane(world, direction, kTopNormal, -1.0f);
    ClipShotToPlane(world, direction, kFloorNormal, 0.0f);
    ClipShotToPlane(world, direction, kLeftNormal, 0.0f);
    ClipShotToPlane(world, direction, kRightNormal, -kTrenchWidth);

    for (const Explosion& explosion : world.explosions) {
        if (explosion.life > 0.0f) {
            float entry[3];
            if (IntersectRaySphere(ship, direction, explosion.center, kExplosionRadiusSquared, entry) != 0) {
                TakeIfNearer(world, entry);
            }
        }
    }
}

// The guns of the surfaces the ray runs toward: the left wall, the right wall, then the floor.
GunHit FindGunHit(World& world, const float* direction, float* hitCenter)
{
    // Computed once for all three surfaces, although a gun found on one shortens the beam further.
    const int endRow = RowFromY(world.shotPoint[1], -1, kRowCount - 1);
    GunHit gunHit{-1, -1};
    const float wallHeights[3] = {world.gunSlots[0].z, world.gunSlots[1].z, world.gunSlots[2].z};
    int first = 0;
    int last = 0;
    SlotRange(direction[2] < 0.0f, wallHeights, world.shipZ, &first, &last);
    if (direction[0] < 0.0f || world.shipX < kGunReach) {
        ScanWallGuns(world, endRow, direction, kLeftNormal, 0.0f, first, last, 0, hitCenter, &gunHit);
    }
    if (direction[0] > 0.0f || world.shipX > kRightWallReach) {
        ScanWallGuns(world, endRow, direction, kRightNormal, -kTrenchWidth, first, last, 6, hitCenter, &gunHit);
    }
    if (direction[2] < 0.0f || world.shipZ < kGunReach) {
        const float floorXs[3] = {world.gunSlots[3].x, world.gunSlots[4].x, world.gunSlots[5].x};
        SlotRange(direction[0] < 0.0f, floorXs, world.shipX, &first, &last);
        ScanWallGuns(world, endRow, direction, kFloorNormal, 0.0f, first, last, 3, hitCenter, &gunHit);
    }
    return gunHit;
}

// The missile the shot hits, or -1; a missile in front of the gun hit saves the gun.
int FindMissileHit(World& world, const float* direction, GunHit* gunHit)
{
    const float* ship = ShipPosition(world);
    int missileHit = -1;
    for (int i = 0; i < kMissileCount; ++i) {
        const Missile& missile = world.missiles[i];
        if (missile.active == 0) {
            continue;
        }
        float entry[3];
        if (IntersectRaySphere(ship, direction, missile.position, kMissileRadiusSquared, entry) != 0 &&
            TakeIfNearer(world, entry)) {
            missileHit = i;
            gunHit->row = -1;
        }
    }
    return missileHit;
}

}  // namespace

void ResolveLaserShot(World& world)
{
    float direction[3];
    ShotDirection(world, direction);
    CutShotAtTrenchAndExplosions(world, direction);
    float hitCenter[3] = {0.0f, 0.0f, 0.0f};
    GunHit gunHit = FindGunHit(world, direction, hitCenter);
    const int missileHit = FindMissileHit(world, direction, &gunHit);

    if (gunHit.row >= 0) {
        const int kind = 1 + static_cast<int>(SlotSurface(gunHit.slot));  // the explosion's wall or floor
        SpawnExplosion(world, hitCenter, kind);
        world.gunRows[gunHit.row] = static_cast<GunRow>(world.gunRows[gunHit.row] & ~(1u << gunHit.slot));
        AddScore(world, kGunScore);
        ReportWorldEvent(world, WorldEventKind::GunDestroyed, hitCenter[0], hitCenter[1]);
    } else if (missileHit >= 0) {
        Missile& missile = world.missiles[missileHit];
        SpawnExplosion(world, missile.position, 0);
        AddScore(world, kMissileScore);
        missile.active = 0;
        ReportWorldEvent(world, WorldEventKind::MissileDestroyed, missile.position[0], missile.position[1]);
    }
}
