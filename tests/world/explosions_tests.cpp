// Explosions: which slot a new burst takes, and how its particles are drawn and shaped by kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "weapons/explosions.h"
#include "world/random.h"
#include "world_fixture.h"

namespace {

using worldtest::DrawsUsedSince;
using worldtest::ReferenceGenerator;

// Spawns bursts in the shared world and checks which slot is overwritten and what the particles
// hold. The slot tests set the lives, or spawn twice, and read the slots back. The particle test
// seeds world.random, calls SpawnExplosion, and replays the same seed through a
// ReferenceGenerator, so the order of the draws is checked along with the values.
class Explosions : public worldtest::WorldTest {};

TEST_F(Explosions, NewBurstTakesTheSlotWithTheLeastLifeLeft) {
    struct Case {
        float lives[kExplosionCount];
        int chosen;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0},
        {{0.7f, 0.0f, 0.0f, 0.0f}, 1},
        {{0.7f, 0.6f, 0.0f, 0.5f}, 2},
        {{0.5f, 0.3f, 0.3f, 0.6f}, 1},  // equal least: the lower slot
        {{0.4f, 0.6f, 0.5f, 0.05f}, 3},
        {{0.1f, 0.2f, 0.3f, 0.4f}, 0},
        {{0.7f, 0.7f, 0.7f, 0.7f}, 0},
        {{0.2f, 0.1f, 0.1f, 0.1f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lives " << c.lives[0] << " " << c.lives[1] << " " << c.lives[2] << " "
                                        << c.lives[3]);
        worldtest::ClearGame();
        for (int k = 0; k < kExplosionCount; ++k) {
            world.explosions[k].life = c.lives[k];
            // Centres of 10, 11, 12 and so on make the slots differ, so a write into the wrong one
            // shows.
            world.explosions[k].center[1] = 10.0f + k;
        }
        // Copied after the setup and before the spawn, so the memcmp below covers every byte of
        // the slots that were not chosen.
        const auto before = world.explosions;
        const float center[3] = {0.3f, 6.5f, 0.2f};
        SpawnExplosion(world, center, 0);
        for (int k = 0; k < kExplosionCount; ++k) {
            if (k == c.chosen) {
                EXPECT_EQ(world.explosions[k].life, 0.7f);
                EXPECT_EQ(world.explosions[k].life, 0.699999988f);
                EXPECT_EQ(world.explosions[k].center[0], 0.3f);
                EXPECT_EQ(world.explosions[k].center[1], 6.5f);
                EXPECT_EQ(world.explosions[k].center[2], 0.2f);
            } else {
                EXPECT_EQ(std::memcmp(&before[k], &world.explosions[k], sizeof before[k]), 0) << "slot " << k;
            }
        }
    }
}

TEST_F(Explosions, SecondSpawnRightAfterTheFirstTakesTheNextSlot) {
    const float a[3] = {0.1f, 2.0f, 0.1f};
    const float b[3] = {0.9f, 3.0f, 0.9f};
    SpawnExplosion(world, a, 0);
    // The first burst holds life 0.7 in slot 0, so the rest tie at 0 and the lowest of them, slot
    // 1, is taken.
    SpawnExplosion(world, b, 2);
    EXPECT_EQ(world.explosions[0].center[1], 2.0f);
    EXPECT_EQ(world.explosions[1].center[1], 3.0f);
    EXPECT_EQ(world.explosions[1].life, 0.7f);
    EXPECT_EQ(world.explosions[2].life, 0.0f);
}

TEST_F(Explosions, ParticlesComeFromTheGeneratorShapedByKind) {
    struct Case {
        int kind;
        int absAxis;  // -1: none; 0: x; 2: z
        float sign;   // sign forced on that axis
    };
    const Case cases[] = {{0, -1, 0}, {1, 0, 1}, {2, 2, 1}, {3, 0, -1}, {4, -1, 0}, {-1, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        worldtest::ClearGame();
        // The + 1 keeps the product from going negative for kind -1: the seeds run from 4000 up to
        // 8885 for kind 4.
        const std::uint32_t seed = 4000u + static_cast<std::uint32_t>(c.kind + 1) * 977u;
        world.random.state = seed;
        ReferenceGenerator g(seed);
        const float center[3] = {0.5f, 4.5f, 0.5f};
        SpawnExplosion(world, center, c.kind);
        const Explosion& e = world.explosions[0];
        bool negative[3] = {false, false, false};
        for (int p = 0; p < kParticleCount; ++p) {
            SCOPED_TRACE(p);
            const Particle& particle = e.particles[p];
            // Heat is drawn before the three direction parts; another order would shift the whole
            // sequence.
            EXPECT_FLOAT_EQ(particle.heat, static_cast<float>(g.Unit() * 0.7));
            EXPECT_GE(particle.heat, 0.0f);
            EXPECT_LT(particle.heat, 0.7f);
            for (int axis = 0; axis < 3; ++axis) {
                float d = static_cast<float>(g.Unit() * 2 - 1);
                // Shaping changes the sign alone and still uses up the draw: a unit value of 0.2
                // becomes -0.6, which kind 1 turns into 0.6 and kind 3 leaves.
                if (axis == c.absAxis) d = c.sign * std::fabs(d);
                EXPECT_FLOAT_EQ(particle.direction[axis], d) << "axis " << axis;
                negative[axis] |= particle.direction[axis] < 0.0f;
            }
        }
        // Unshaped axes keep both signs: the burst is a cube, not a half.
        EXPECT_TRUE(negative[1]);
        if (c.absAxis != 0) {
            EXPECT_TRUE(negative[0]);
        }
        // At four draws a particle this means 50 particles, so a new kParticleCount needs a new
        // number here.
        EXPECT_EQ(DrawsUsedSince(seed), 200);
    }
}

}  // namespace
