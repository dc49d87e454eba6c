// Levels and damage: the level-up, and what a hit costs.
#include "world/levels.h"

#include <cmath>
#include <cstdio>

#include "world/random.h"
#include "world/world.h"
#include "world/world_events.h"

namespace {

constexpr double kSpeedExponent = 0.35;

}  // namespace

void NextLevel(World& world)
{
    world.level += 1;
    world.speed = static_cast<float>(std::pow(static_cast<double>(world.level), kSpeedExponent));
    std::snprintf(world.textLine1, sizeof world.textLine1, "Level %d!", world.level);
    world.message = world.textLine1;
    world.messageFade = 1.0f;
    world.shields += 1;
    ReportWorldEvent(world, WorldEventKind::LevelUp, world.shipX, world.shipY);
}

void ShipHit(World& world)
{
    if (world.shields > 0) {
        world.shields -= 1;
        world.hitFlash = kHitFlashTime;
        ReportWorldEvent(world, WorldEventKind::ShieldLost, world.shipX, world.shipY);
    } else if (world.demo != 0) {
        StartGame(world, RandomInt(world.random, 9) + 1);  // the attract demo plays on at a level from 1 to 9
    } else {
        // The one report of the game's end. The World stays as the hit left it: whoever runs it acts
        // once the step has run to its end, and the game-over screen reads its level and score.
        ReportWorldEvent(world, WorldEventKind::GameOver, world.shipX, world.shipY);
    }
}
