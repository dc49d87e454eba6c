// Trench row generation: each new row's barrier or guns, drawn at random and harder as the level rises.
// The order of the random draws below is the order in which the game makes them.
#include "world/rows.h"

#include "world/random.h"

namespace {

constexpr BarrierCode kAllCells = 0x1FFFFFFu;  // the 25 cells of a grid
constexpr BarrierCode kAllLines = 31u;         // the 5 lines of a slab or column barrier

// The row lies within the current level's length.
bool RowInRange(const World& world, int index)
{
    return static_cast<std::int64_t>(world.rowsPassed) + 39 - index < static_cast<std::int64_t>(world.level) * 40;
}

// Barrier rows and gun rows alternate.
bool IsBarrierRow(const World& world, int index)
{
    return ((world.rowsPassed + index) & 1) != 0;
}

// One more draw decides slabs (nonzero) or columns (zero).
BarrierCode KindDraw(World& world, BarrierCode pattern)
{
    return pattern | (RandomInt(world.random, 2) != 0 ? BarrierSlabs : BarrierColumns);
}

BarrierCode AdjacentLines(World& world, BarrierCode lines, int positions)
{
    return lines << RandomInt(world.random, positions);
}

}  // namespace

void GenerateBarrierRow(World& world, int index)
{
    world.barrierRows[index] = RowInRange(world, index) && IsBarrierRow(world, index) ? MakeBarrier(world) : 0;
}

void GenerateGunRow(World& world, int index)
{
    world.gunRows[index] = 0;
    if (!RowInRange(world, index) || IsBarrierRow(world, index)) {
        return;
    }
    if (RandomInt(world.random, world.level + 1) == 0) {
        return;  // no gun in this row
    }
    GunRow guns = 0;
    for (int i = 0; i < world.level; ++i) {
        guns = static_cast<GunRow>(guns | (1u << RandomInt(world.random, 9)));  // equal draws fall on the same slot
    }
    world.gunRows[index] = guns;
}

BarrierCode MakeBarrier(World& world)
{
    const int level = world.level;
    if (level == 1) {
        const BarrierCode pattern =
            RandomInt(world.random, 2) != 0 ? AdjacentLines(world, 3u, 4) : AdjacentLines(world, 1u, 5);
        return KindDraw(world, pattern);
    }
    if (level == 2) {
        const BarrierCode pattern =
            RandomInt(world.random, 3) != 0 ? AdjacentLines(world, 3u, 4) : AdjacentLines(world, 7u, 3);
        return KindDraw(world, pattern);
    }
    if (level == 3) {
        BarrierCode pattern = 0;
        switch (RandomInt(world.random, 3)) {
        case 0: pattern = MakeGridBarrier(world, -4); break;          // the kind draw leaves it a grid
        case 1: pattern = 15u - (6u << RandomInt(world.random, 2)); break;  // lines 0 and 3, or 0 and 1
        default: pattern = PickTwoBits(world); break;
        }
        return KindDraw(world, pattern);
    }
    if (level == 4) {
        return RandomInt(world.random, 2) != 0 ? MakeLineBarrier(world) : MakeGridBarrier(world, -3);
    }
    return RandomInt(world.random, level - 3) != 0 ? MakeGridBarrier(world, level - 3) : MakeLineBarrier(world);
}

BarrierCode MakeGridBarrier(World& world, int n)
{
    BarrierCode pattern = 0;
    for (int cell = 0; cell < 25; ++cell) {
        // n < 0: solid with chance 1 / -n; otherwise with chance (n - 1) / n.
        const bool solid = n < 0 ? RandomInt(world.random, -n) == 0 : RandomInt(world.random, n) != 0;
        if (solid) {
            pattern |= 1u << cell;
        }
    }
    pattern &= kAllCells - (1u << RandomInt(world.random, 25));  // every grid keeps at least one open cell
    return pattern | BarrierGrid;
}

BarrierCode PickTwoBits(World& world)
{
    const BarrierCode a = 1u << RandomInt(world.random, 5);
    BarrierCode b = 1u << RandomInt(world.random, 4);
    if (b >= a) {
        b <<= 1;  // the second bit is uniform over the four that are not the first
    }
    return a | b;
}

BarrierCode MakeLineBarrier(World& world)
{
    BarrierCode pattern = 0;
    if (RandomInt(world.random, 3) != 0) {
        pattern = kAllLines - PickTwoBits(world);  // three solid lines, two holes
    } else if (RandomInt(world.random, 4) != 0) {
        pattern = PickTwoBits(world);  // two solid lines
    } else {
        pattern = kAllLines - (1u << RandomInt(world.random, 5));  // four solid lines, one hole
    }
    return KindDraw(world, pattern);
}
