// The one World and the start of a new game.
#include "world/world.h"

#include "world/rows.h"

World world{};

namespace {

constexpr float kThird = 0.33333334f;          // 1/3 in single precision: wall slot spacing
constexpr float kFloorSpacing = 0.41666666f;   // 5/12 in single precision: floor slot spacing
constexpr int kFirstGeneratedRow = 10;         // rows 0..9 of a new game stay empty

}  // namespace

void InitGunSlots(World& world)
{
    for (int k = 0; k < 3; ++k) {
        const auto height = static_cast<float>((k + 0.5) * kThird);
        world.gunSlots[k] = GunSlot{0.0f, height};
        world.gunSlots[3 + k] = GunSlot{static_cast<float>((k + 0.5) * kFloorSpacing), 0.0f};
        world.gunSlots[6 + k] = GunSlot{kTrenchWidth, height};
    }
}

void AddScore(World& world, std::int32_t points)
{
    world.score =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(world.score) + static_cast<std::uint32_t>(points));
}

void StartGame(World& world, std::int32_t level)
{
    world.shipX = 0.625f;
    world.level = level;
    world.shipY = 0.5f;
    world.shipZ = 0.5f;
    world.aimX = 0.5f;
    world.aimY = 0.5f;

    world.score = 0;
    world.rowsPassed = 0;
    world.speed = 1.0f;

    world.beamTimer = 0.0f;
    world.cooldown = 0.0f;
    world.firePending = 0;

    world.shields = 5;
    world.hitFlash = 0.0f;

    for (Missile& missile : world.missiles) {
        missile.active = 0;
    }

    // Every barrier row draws its random numbers before any gun row does.
    world.barrierRows.fill(0);
    for (int i = kFirstGeneratedRow; i < kRowCount; ++i) {
        GenerateBarrierRow(world, i);
    }
    InitGunSlots(world);
    world.gunRows.fill(0);
    for (int i = kFirstGeneratedRow; i < kRowCount; ++i) {
        GenerateGunRow(world, i);
    }

    for (Explosion& explosion : world.explosions) {
        explosion.life = 0.0f;
    }

    world.message = "Starting...";
    world.messageFade = 1.0f;
}
