// The start of an explosion; the world step ages it and the row shift moves it.
#include "weapons/explosions.h"

#include <cmath>

#include "world/random.h"
#include "world/world.h"

namespace {

// The slot with the least life left; a free slot has 0, and the lowest index keeps a tie.
int PickExplosionSlot(const World& world)
{
    int chosen = 0;
    for (int k = 1; k < kExplosionCount; ++k) {
        if (world.explosions[k].life < world.explosions[chosen].life) {
            chosen = k;
        }
    }
    return chosen;
}

}  // namespace

void SpawnExplosion(World& world, const float* center, int kind)
{
    Explosion& explosion = world.explosions[PickExplosionSlot(world)];
    for (int i = 0; i < 3; ++i) {
        explosion.center[i] = center[i];
    }
    explosion.life = kExplosionLife;

    // 200 draws: for each particle its heat, then its direction x, y, z.
    for (Particle& particle : explosion.particles) {
        particle.heat = static_cast<float>(RandomUnit(world.random) * 0.7f);
        for (float& component : particle.direction) {
            component = static_cast<float>(RandomUnit(world.random) * 2.0 - 1.0);
        }
    }

    // A burst on a surface opens into the trench.
    for (Particle& particle : explosion.particles) {
        switch (kind) {
        case 1: particle.direction[0] = std::fabs(particle.direction[0]); break;
        case 2: particle.direction[2] = std::fabs(particle.direction[2]); break;
        case 3: particle.direction[0] = -std::fabs(particle.direction[0]); break;
        default: break;
        }
    }
}
