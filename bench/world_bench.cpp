// Benchmarks of the world step on a busy state and of the laser's resolution on its worst case.
// Each sets up the global World itself; nothing else runs in this process.
#include <benchmark/benchmark.h>

#include <cmath>

#include "weapons/explosions.h"
#include "weapons/laser.h"
#include "world/gun_fire.h"
#include "world/random.h"
#include "world/rows.h"
#include "world/start.h"
#include "world/step.h"
#include "world/view.h"
#include "world/world.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;  // one idle call at 60 frames per second
constexpr GunRow kAllGuns = 0x1FF;     // all nine slots

void StartFreshGame(std::int32_t level)
{
    WorldStart start;
    start.seed = 20240601u;
    start.level = level;
    StartWorld(world, start);
}

// Level 12 deep into the level (every row generated, the speed of level 12), six missiles in
// flight, four live explosions and the beam showing, the ship steering toward a new aim. With
// rowShift the step also carries the ship into the next row, so it generates a row (the gun fire
// search is skipped: six missiles are already in flight).
World BusyWorld(bool rowShift)
{
    StartFreshGame(12);
    world.speed = static_cast<float>(std::pow(12.0, 0.35));
    world.rowsPassed = 100;
    for (int row = 1; row < kRowCount; ++row) {
        GenerateBarrierRow(world, row);
        GenerateGunRow(world, row);
    }
    world.barrierRows[0] = 0;  // nothing to fly into in this step

    for (int i = 0; i < kMissileCount; ++i) {
        const float position[3] = {0.2f + 0.15f * i, 3.0f + 2.0f * i, 0.2f + 0.12f * i};
        const float velocity[3] = {0.08f - 0.03f * i, -0.5f, 0.05f};
        LaunchMissile(world, position, velocity);
    }
    for (int i = 0; i < kExplosionCount; ++i) {
        const float center[3] = {0.25f + 0.25f * i, 2.5f + 3.0f * i, 0.3f + 0.15f * i};
        SpawnExplosion(world, center, i);
    }

    world.shipY = rowShift ? 0.995f : 0.6f;
    SetAim(world, 0.7f, 0.3f);
    world.beamTimer = 0.2f;
    world.shotAimX = 0.55f;
    world.shotAimY = 0.45f;
    return world;
}

// The World copied back before each step, so every iteration times the same busy step. The copy
// is part of the figure; BM_CopyWorld gives its cost to subtract.
void BM_UpdateWorldBusy(benchmark::State& state)
{
    const World prepared = BusyWorld(state.range(0) != 0);
    for (auto _ : state) {
        world = prepared;
        UpdateWorld(world, kFrame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateWorldBusy)->ArgName("rowShift")->Arg(0)->Arg(1);

// The worst case of a resolution is the one that tests the most candidates and then destroys one:
// - the ship in the bottom-left corner of its range (0.0625, 0.5, 0.05), closer than 0.15 to the
//   left wall and the floor, so both are scanned although the ray runs away from them, from row 0
//   (a ray running away never meets the plane 0.15 inside the surface);
// - aimed level (z = 0) and a little to the right, so that the ray also runs toward the right wall
//   and meets it only beyond row 19: the scans end at the last row, and the right wall is scanned
//   from where the ray comes within 0.15 of it (row 16);
// - level and moving right, every wall and floor slot range is the full three slots;
// - every row has all nine guns, so each scanned row and slot is a sphere test;
// - four live explosions and six active missiles, all off the line: each costs its test and none
//   cuts the beam short;
// - the line passes within reach of a gun in row 0, so the outcome spawns an explosion and clears
//   the gun (200 random draws more than a miss).
World WorstCaseShot()
{
    StartFreshGame(12);
    world.gunRows.fill(kAllGuns);
    for (int i = 0; i < kMissileCount; ++i) {
        const float position[3] = {0.3f + 0.12f * i, 2.5f + 3.0f * i, 0.75f};
        const float velocity[3] = {0.0f, -0.5f, 0.0f};
        LaunchMissile(world, position, velocity);
    }
    for (int i = 0; i < kExplosionCount; ++i) {
        const float center[3] = {0.9f, 4.5f + 4.0f * i, 0.7f};
        SpawnExplosion(world, center, 0);
    }
    world.shipX = 0.0625f;
    world.shipY = 0.5f;
    world.shipZ = 0.05f;
    world.beamTimer = 0.2f;
    world.shotAimX = 0.558f;
    world.shotAimY = 0.5f;
    return world;
}

// Checks that the prepared shot is the case described: without guns the beam reaches the last
// row, and with them it destroys one.
const char* WorstCaseFault(const World& prepared)
{
    world = prepared;
    world.gunRows.fill(0);
    ResolveLaserShot(world);
    if (world.shotPoint[1] < static_cast<float>(kRowCount - 1)) {
        return "the beam stops before the last row";
    }
    world = prepared;
    ResolveLaserShot(world);
    if (world.score != prepared.score + 15) {
        return "the shot destroys no gun";
    }
    return nullptr;
}

void BM_ResolveLaserShotWorstCase(benchmark::State& state)
{
    const World prepared = WorstCaseShot();
    if (const char* fault = WorstCaseFault(prepared)) {
        state.SkipWithError(fault);
        return;
    }
    for (auto _ : state) {
        world = prepared;  // the shot destroys a gun; BM_CopyWorld gives this copy's cost
        ResolveLaserShot(world);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResolveLaserShotWorstCase);

// The copy of the whole World that the benchmarks above make before each iteration.
void BM_CopyWorld(benchmark::State& state)
{
    const World prepared = BusyWorld(false);
    for (auto _ : state) {
        world = prepared;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyWorld);

}  // namespace
