// Whole games run through the world step: properties a player would notice over a long run.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "weapons/laser.h"
#include "world/random.h"
#include "world/start.h"
#include "world/step.h"
#include "world_fixture.h"

namespace {

// Plays long games through StartWorld, SetAim, FireLaser and UpdateWorld, and checks what must
// hold after a step or at the end of a run. The tests share one global world, so a run begins with
// StartWorld; the count of lost games lives outside the world and is set to zero by hand where it
// is read. PlayScript turns a seed and a level into a repeatable session, whose final bytes are
// compared between runs.
class WholeGame : public worldtest::WorldTest {};

int ActiveMissiles() {
    int n = 0;
    for (const Missile& m : world.missiles) n += m.active != 0;
    return n;
}

bool GunsInView() {
    for (int row = 2; row < kRowCount; ++row) {
        if (world.gunRows[row] != 0) return true;
    }
    return false;
}

TEST_F(WholeGame, NoGunFiresAtLevelOne) {
    // Summed over all the seeds and checked after the loop, so one seed without a missile does not
    // fail the test.
    int missilesAtLevelTwo = 0;
    for (std::uint32_t seed : {1u, 2u, 99u, 4096u, 123456789u}) {
        SCOPED_TRACE(seed);
        StartWorld(world, {.seed = seed, .level = 1, .events = worldtest::CountGameOver});
        int stepsWithGunsInView = 0;
        int step = 0;
        // Shields are topped up so that the ship lives through the whole level, whatever it meets.
        for (; world.level == 1 && step < 10000; ++step) {
            // The aim moves every 90 steps, three seconds of game time, through 0.05, 0.5 and
            // 0.95.
            SetAim(world, 0.5f + 0.45f * static_cast<float>((step / 90) % 3 - 1), 0.5f);
            world.shields = 5;
            UpdateWorld(world, 1.0 / 30);
            // The update may just have moved the game to level 2, where missiles are allowed, so
            // the check below must not run then.
            if (world.level != 1) break;
            ASSERT_EQ(ActiveMissiles(), 0) << "step " << step;
            stepsWithGunsInView += GunsInView();
        }
        // This also fails when the loop used up its 10000 steps with the level unfinished.
        ASSERT_EQ(world.level, 2) << "the level must have been played to its end";
        EXPECT_GT(stepsWithGunsInView, 600) << "guns were in view for most of the level";
        // The same guns do fire from level 2 on: over two levels more, some missile flies.
        for (int more = 0; more < 6000 && world.level < 4; ++more) {
            world.shields = 5;
            UpdateWorld(world, 1.0 / 30);
            missilesAtLevelTwo += ActiveMissiles() > 0;
        }
    }
    EXPECT_GT(missilesAtLevelTwo, 0);
}

TEST_F(WholeGame, PlayerGameAtTheCentreWithNoInputEnds) {
    for (std::uint32_t seed : {1u, 7u, 2024u, 31337u}) {
        SCOPED_TRACE(seed);
        // Without this the count left by the seed before would stop the loop below at once.
        worldtest::gameOvers = 0;
        StartWorld(world, {.seed = seed, .level = 1, .events = worldtest::CountGameOver});
        int step = 0;
        // The cap is 36000 steps, ten minutes of game time, so a game that does not end fails the
        // next check instead of hanging.
        for (; worldtest::gameOvers == 0 && step < 60 * 60 * 10; ++step) UpdateWorld(world, 1.0 / 60);
        ASSERT_EQ(worldtest::gameOvers, 1) << "after " << step << " steps";
        EXPECT_EQ(world.shields, 0);
        EXPECT_GT(world.score, 0);
        EXPECT_EQ(world.shipX, 0.625f) << "with no input the ship holds the centre";
        EXPECT_EQ(world.shipZ, 0.5f);
    }
}

// A fixed script of aims, clicks and step lengths, as a player's session would give them.
void PlayScript(std::uint32_t seed, std::int32_t level, int steps) {
    // The demo keeps going through every lost game.
    StartWorld(world, {.seed = seed, .level = level, .demo = true, .events = worldtest::CountGameOver});
    for (int step = 0; step < steps; ++step) {
        if (step % 13 == 0) {
            // Multiplying by 37 and 53 modulo 101 scatters the aim over hundredths from 0 to 1:
            // step 13 gives 0.77 and 0.83.
            SetAim(world, static_cast<float>((step * 37) % 101) / 100.0f, static_cast<float>((step * 53) % 101) / 100.0f);
        }
        if (step % 5 == 0) {
            FireLaser(world);
        }
        // The test for 11 comes first, so step 33 lasts 0.1 and not 1/30.
        UpdateWorld(world, step % 11 == 0 ? 0.1 : (step % 3 == 0 ? 1.0 / 30 : 1.0 / 60));
    }
}

TEST_F(WholeGame, SameSeedAndInputGiveTheSameWorld) {
    std::vector<unsigned char> first(sizeof world), second(sizeof world), other(sizeof world);
    PlayScript(7, 3, 6000);
    std::memcpy(first.data(), &world, sizeof world);
    // Drawn after the copy, because the draw advances world.random and would change the bytes to
    // be compared.
    const int firstNext = RandomDraw(world.random);
    PlayScript(7, 3, 6000);
    std::memcpy(second.data(), &world, sizeof world);
    const int secondNext = RandomDraw(world.random);
    EXPECT_EQ(std::memcmp(first.data(), second.data(), sizeof world), 0);
    EXPECT_EQ(firstNext, secondNext) << "the generator ended in the same state";
    const World& w = *reinterpret_cast<const World*>(first.data());
    EXPECT_GT(w.score, 0);

    PlayScript(8, 3, 6000);
    std::memcpy(other.data(), &world, sizeof world);
    EXPECT_NE(std::memcmp(first.data(), other.data(), sizeof world), 0) << "another seed plays another game";
}

TEST_F(WholeGame, StoredStateStaysWithinItsRanges) {
    for (std::int32_t level : {1, 4, 9, 15}) {
        SCOPED_TRACE(level);
        StartWorld(world, {.seed = static_cast<std::uint32_t>(level) * 7919u,
                    .level = level,
                    .demo = true,
                    .events = worldtest::CountGameOver});
        for (int step = 0; step < 8000; ++step) {
            if (step % 40 == 0) {
                // These draws come from the game's own generator, so aiming also changes the
                // random events that follow. Dividing by 32767, the largest draw, keeps the aim
                // within 0 to 1.
                SetAim(world, static_cast<float>(RandomDraw(world.random)) / 32767.0f, static_cast<float>(RandomDraw(world.random)) / 32767.0f);
            }
            if (step % 9 == 0) {
                FireLaser(world);
            }
            UpdateWorld(world, step % 17 == 0 ? 0.3 : 1.0 / 60);
            for (int row = 0; row < kRowCount; ++row) {
                // Bits 0 to 8 are the nine gun slots, and no higher bit may be set.
                ASSERT_EQ(world.gunRows[row] & ~0x1FFu, 0) << "row " << row;
                const BarrierCode code = world.barrierRows[row];
                // Bits 25 to 29 of a barrier code must stay clear.
                ASSERT_EQ(code & 0x3E000000u, 0u) << "row " << row;
                if (code != 0) {
                    ASSERT_NE(code & BarrierKindMask, 0u) << "row " << row;
                }
                ASSERT_FALSE(code != 0 && world.gunRows[row] != 0) << "a row never holds both";
            }
            ASSERT_GE(world.shipX, 0.0625f);
            ASSERT_LE(world.shipX, 1.1875f);
            ASSERT_GE(world.shipZ, 0.05f);
            ASSERT_LE(world.shipZ, 0.95f);
            ASSERT_GE(world.level, 1);
            ASSERT_GE(world.shields, 0);
            for (const Explosion& e : world.explosions) {
                ASSERT_GE(e.life, 0.0f);
                ASSERT_LE(e.life, 0.7f);
            }
            for (const Missile& m : world.missiles) {
                if (m.active) {
                    ASSERT_EQ(m.velocity[1], -0.5f);
                }
            }
            ASSERT_GE(world.beamTimer, 0.0f);
            ASSERT_LE(world.beamTimer, 0.2f);
            ASSERT_GE(world.cooldown, 0.0f);
            ASSERT_LE(world.cooldown, 0.1f);
        }
    }
}

}  // namespace
