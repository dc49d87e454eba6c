// The ship against the missiles and the barrier of its row. Destroys the missiles that strike;
// never changes a barrier.
#include "weapons/collision.h"

#include "weapons/explosions.h"
#include "world/geometry.h"
#include "world/world_events.h"

namespace {

constexpr float kShipHeight = 2.0f * kShipHalfHeight;
constexpr float kNoseOffset = 0.08f;          // the ship's nose ahead of its centre
constexpr float kBarrierPlane = 0.5f;         // y of the barrier within its row

// value limited to [low, high], stored as a float: a coordinate of the box's point nearest to a missile.
float Limit(float value, double low, double high)
{
    if (value < low) {
        return static_cast<float>(low);
    }
    if (value > high) {
        return static_cast<float>(high);
    }
    return value;
}

// A cell index from a position scaled to cells, bounded to 0..4 before it becomes an int:
// the ship's edge on the right wall or at the top would give 5, where the barrier has no cell.
int CellIndex(double scaled)
{
    if (!(scaled >= 0.0)) {
        return 0;
    }
    if (scaled >= 4.0) {
        return 4;
    }
    return static_cast<int>(scaled);
}

int CheckMissiles(World& world, float prevY)
{
    // The box runs along the trench over the stretch the nose swept during the step.
    const double noseNow = static_cast<double>(world.shipY) + kNoseOffset;
    const double nosePrev = static_cast<double>(prevY) + kNoseOffset;
    const double left = static_cast<double>(world.shipX) - kShipHalfWidth;
    const double right = static_cast<double>(world.shipX) + kShipHalfWidth;
    const double bottom = static_cast<double>(world.shipZ) - kShipHalfHeight;
    const double top = static_cast<double>(world.shipZ) + kShipHalfHeight;
    int struck = 0;
    for (Missile& missile : world.missiles) {
        if (missile.active == 0) {
            continue;
        }
        const float* m = missile.position;
        if (!(m[1] - static_cast<double>(kMissileRadius) < noseNow &&
              m[1] + static_cast<double>(kMissileRadius) > nosePrev)) {
            continue;
        }
        const float nearest[3] = {Limit(m[0], left, right), Limit(m[1], nosePrev, noseNow), Limit(m[2], bottom, top)};
        const float gap[3] = {m[0] - nearest[0], m[1] - nearest[1], m[2] - nearest[2]};
        if (Dot3(gap, gap) < kMissileRadiusSquared) {
            SpawnExplosion(world, m, 0);
            missile.active = 0;
            ReportWorldEvent(world, WorldEventKind::MissileDestroyed, m[0], m[1]);
            struck = 1;  // go on: every missile that touches explodes
        }
    }
    return struck;
}

}  // namespace

BarrierCells DecodeBarrier(BarrierCode code)
{
    BarrierCells cells{};
    const BarrierCode kind = code & BarrierKindMask;
    for (int band = 0; band < 5; ++band) {
        for (int column = 0; column < 5; ++column) {
            bool blocked = false;
            if (kind == BarrierSlabs) {
                blocked = (code >> band) & 1u;
            } else if (kind == BarrierColumns) {
                blocked = (code >> column) & 1u;
            } else if (kind == BarrierGrid) {
                blocked = (code >> (5 * band + column)) & 1u;
            }
            cells.blocked[band][column] = blocked;
        }
    }
    return cells;
}

int CheckShipCollision(World& world, float prevY)
{
    if (CheckMissiles(world, prevY) != 0) {
        return 1;  // the barrier is not tested in a step in which a missile struck
    }

    const BarrierCode code = world.barrierRows[0];
    if (code == 0) {
        return 0;
    }
    // Only in the step in which the nose reaches the barrier's plane (both bounds inclusive).
    if (!(static_cast<double>(prevY) + kNoseOffset <= kBarrierPlane &&
          static_cast<double>(world.shipY) + kNoseOffset >= kBarrierPlane)) {
        return 0;
    }

    const BarrierCells cells = DecodeBarrier(code);
    const double left = static_cast<double>(world.shipX) - kShipHalfWidth;
    const int firstColumn = CellIndex(left * 4.0);
    const int lastColumn = CellIndex((left + 0.125) * 4.0);
    const float zLow = world.shipZ - kShipHalfHeight;
    const int firstBand = CellIndex(zLow * 5.0);
    const int lastBand = CellIndex((static_cast<double>(zLow) + kShipHeight) * 5.0);
    for (int band = firstBand; band <= lastBand; ++band) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (cells.blocked[band][column]) {
                return 1;
            }
        }
    }
    return 0;
}
