// The world step: steering, flight, the row shift with its scoring and gun fire, the timers.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "weapons/laser.h"
#include "world/random.h"
#include "world/step.h"
#include "world_fixture.h"

namespace {

using worldtest::DrawsUsedSince;
using worldtest::ReferenceGenerator;
using worldtest::ScriptedInt;
using worldtest::SeedForDraws;

// Adds nothing to the shared fixture; it only gives the tests of the world step their own suite
// name.
class Step : public worldtest::WorldTest {};

TEST(EaseCurve, MapsKnownPoints) {
    struct Case {
        float a;
        double expected;
    };
    // The points come in mirrored pairs whose results add up to 1, such as 0.25 and 0.75 with
    // 0.175 + 0.825, or 0.1 and 0.9 with 0.0712 + 0.9288.
    const Case cases[] = {{0.0f, 0.0}, {1.0f, 1.0}, {0.5f, 0.5}, {0.25f, 0.175}, {0.75f, 0.825},
                          {0.1f, 0.0712}, {0.9f, 0.9288}};
    for (const Case& c : cases) EXPECT_NEAR(EaseCurve(c.a), c.expected, 1e-6) << c.a;
}

TEST(EaseCurve, IsSymmetricMonotonicWithSlopesPointEightAndTwo) {
    // Starts below the curve's range so that the first sample, 0 at a = 0, passes the
    // strictly-greater check.
    double previous = -1;
    for (int i = 0; i <= 1000; ++i) {
        float a = i / 1000.0f;
        double e = EaseCurve(a);
        ASSERT_GT(e, previous) << a;
        ASSERT_NEAR(e + EaseCurve(1.0f - a), 1.0, 1e-6) << a;
        previous = e;
    }
    // A power of two, so h, 1 - h and 0.5 ± h are exact floats and the difference quotients lose
    // nothing in their arguments. The ends use one-sided differences, the middle a centred one
    // over 2 * h.
    const float h = 1.0f / 1024;
    EXPECT_NEAR((EaseCurve(h) - EaseCurve(0.0f)) / h, 0.8, 0.01);
    EXPECT_NEAR((EaseCurve(1.0f) - EaseCurve(1.0f - h)) / h, 0.8, 0.01);
    EXPECT_NEAR((EaseCurve(0.5f + h) - EaseCurve(0.5f - h)) / (2 * h), 2.0, 0.01);
}

// Puts something in every timed part of the step (steering, weapon pause, explosion, missile,
// flash, message) and expects a step of zero length to leave the World's bytes alone, apart from
// the generator.
TEST_F(Step, ZeroTimeChangesNothing) {
    EmptyTrench();
    world.rowsPassed = RowsPassedWithEmptyReveal(1);
    SetAim(world, 0.9f, 0.1f);  // a target away from the ship
    world.hitFlash = 0.5f;
    world.messageFade = 0.5f;
    world.message = "Starting...";
    world.cooldown = 0.05f;
    world.explosions[1].life = 0.3f;
    world.explosions[1].center[1] = 3.0f;
    Missile& m = world.missiles[2];
    m.active = 1;
    m.position[0] = 0.6f;
    m.position[1] = 5.0f;
    m.position[2] = 0.5f;
    m.velocity[0] = 0.1f;
    m.velocity[1] = -0.5f;
    m.velocity[2] = 0.1f;
    m.spinAngle = 10.0f;
    World before;
    std::memcpy(&before, &world, sizeof world);
    UpdateWorld(world, 0.0);
    // The live explosion's particles still take their draws: only the generator moves on.
    EXPECT_NE(world.random.state, before.random.state);
    // Taking over the moved generator removes the one permitted difference, so the memcmp covers
    // all the other bytes, padding included.
    before.random = world.random;
    EXPECT_EQ(std::memcmp(&before, &world, sizeof world), 0);
}

// An aim and the ship position it leads to: x = ease(aimX) * 1.125 + 0.0625 and z = ease(aimY) *
// 0.9 + 0.05. Aim 0.25, 0.75 eases to 0.175, 0.825 and so gives x 0.259375 and z 0.7925.
struct SettleCase {
    float aimX, aimY;
    float x, z;
};

TEST_F(Step, ShipSettlesOnTheEasedAimAndStaysThere) {
    const SettleCase cases[] = {
        {1.0f, 1.0f, 1.1875f, 0.95f},
        {0.0f, 0.0f, 0.0625f, 0.05f},
        {0.5f, 0.5f, 0.625f, 0.5f},
        {0.25f, 0.75f, 0.175f * 1.125f + 0.0625f, 0.825f * 0.9f + 0.05f},
        {1.0f, 0.0f, 1.1875f, 0.05f},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "aim " << c.aimX << ", " << c.aimY);
        worldtest::ClearGame();
        EmptyTrench();
        world.rowsPassed = RowsPassedWithEmptyReveal(1);
        SetAim(world, c.aimX, c.aimY);
        // Two seconds at half of speed 1 allow 1.0 of sideways travel, more than the 0.72 from the
        // middle (0.625, 0.5) to a corner of the reachable area. The ship also flies forward 2.0
        // meanwhile and shifts rows, which is why the revealed rows must stay empty.
        for (int i = 0; i < 100; ++i) UpdateWorld(world, 0.02);
        EXPECT_NEAR(world.shipX, c.x, 1e-6f);
        EXPECT_NEAR(world.shipZ, c.z, 1e-6f);
        const float x = world.shipX, z = world.shipZ;
        UpdateWorld(world, 0.02);
        // Exact equality, not a tolerance: a ship that has arrived must not jitter around its
        // target from step to step.
        EXPECT_EQ(world.shipX, x) << "a ship on its target stays there";
        EXPECT_EQ(world.shipZ, z);
    }
    // The extremes are exact.
    worldtest::ClearGame();
    EmptyTrench();
    world.rowsPassed = RowsPassedWithEmptyReveal(1);
    SetAim(world, 1.0f, 1.0f);
    for (int i = 0; i < 100; ++i) UpdateWorld(world, 0.02);
    EXPECT_EQ(world.shipX, 1.1875f);
    EXPECT_EQ(world.shipZ, 0.95f);
}

// Checks three things on the way to the target: the length of each full step, that the path is
// straight, and that the last, shorter step lands on the target instead of overshooting it.
TEST_F(Step, ShipMovesStraightTowardItsTargetAtHalfTheSpeed) {
    struct Case {
        float aimX, aimY;
        float speed;
        double dt;
    };
    const Case cases[] = {{1.0f, 1.0f, 1.0f, 0.1}, {0.0f, 0.5f, 1.0f, 0.1}, {0.7f, 0.2f, 1.0f, 0.05},
                          {0.0f, 1.0f, 2.0f, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "aim " << c.aimX << ", " << c.aimY << ", speed " << c.speed);
        worldtest::ClearGame();
        EmptyTrench();
        world.speed = c.speed;
        world.rowsPassed = RowsPassedWithEmptyReveal(1);
        SetAim(world, c.aimX, c.aimY);
        const double targetX = EaseCurve(c.aimX) * 1.125 + 0.0625;
        const double targetZ = EaseCurve(c.aimY) * 0.9 + 0.05;
        const double startX = world.shipX, startZ = world.shipZ;
        // Speed 1 with dt 0.1 gives 0.05 per step, and speed 2 gives 0.1. This limits the combined
        // x and z movement, not each axis by itself.
        const double greatestStep = c.speed * 0.5 * c.dt;
        bool arrived = false;
        for (int i = 0; i < 60 && !arrived; ++i) {
            const double x0 = world.shipX, z0 = world.shipZ;
            // Measured before the update, since it decides whether this step can reach the target
            // or has to be a full one.
            const double remaining = std::hypot(targetX - x0, targetZ - z0);
            UpdateWorld(world, c.dt);
            const double moved = std::hypot(world.shipX - x0, world.shipZ - z0);
            if (remaining <= greatestStep) {
                EXPECT_NEAR(world.shipX, targetX, 1e-6);
                EXPECT_NEAR(world.shipZ, targetZ, 1e-6);
                arrived = true;
            } else {
                ASSERT_NEAR(moved, greatestStep, 1e-6) << "step " << i;
            }
            // On the line from the start to the target.
            const double cross = (world.shipX - startX) * (targetZ - startZ) - (world.shipZ - startZ) * (targetX - startX);
            ASSERT_NEAR(cross, 0.0, 1e-6) << "step " << i;
        }
        // Without this check, a ship that kept moving by full steps and ran out of iterations
        // would still pass.
        EXPECT_TRUE(arrived);
    }
}

TEST_F(Step, FliesForwardAndShiftsAtMostOneRowPerStep) {
    struct Case {
        float speed;
        std::vector<double> steps;
        float startY;
        int shifts;  // rows moved in all
    };
    // The cases at speed 2.16 outrun the shift: 0.9 + 2.16 = 3.06 drops only to 2.06 in the first
    // step. Each step of 0.01 then adds 0.0216 and takes off one more row, giving 1.0816 and then
    // 0.1032.
    const Case cases[] = {
        {1.0f, {0.25}, 0.5f, 0},
        {1.0f, {0.5}, 0.5f, 0},  // exactly 1 is not past the row
        {1.0f, {0.6}, 0.5f, 1},
        {2.16f, {1.0}, 0.9f, 1},
        {2.16f, {1.0, 0.01}, 0.9f, 2},
        {2.16f, {1.0, 0.01, 0.01}, 0.9f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.steps.size() << " steps");
        worldtest::ClearGame();
        EmptyTrench();
        world.speed = c.speed;
        world.shipY = c.startY;
        world.rowsPassed = 20;  // revealed rows stay empty; no level-up within three rows
        for (int i = 0; i < kRowCount; ++i) {
            // The original row number goes above the five low bits, which stay 0, so a row can be
            // recognised after the shifts without putting a wall in the ship's way.
            world.barrierRows[i] = BarrierSlabs | static_cast<BarrierCode>(i) << 5;  // unused bits: markers only
            world.gunRows[i] = static_cast<GunRow>(1u << (i % 9));
        }
        float expectedY = c.startY;
        for (double dt : c.steps) {
            expectedY = static_cast<float>(expectedY + c.speed * dt);
            // A single subtraction rather than a loop: the step takes off one row at most, and
            // what is left above 1 waits for the next step.
            if (expectedY > 1.0f) expectedY -= 1.0f;
            UpdateWorld(world, dt);
            EXPECT_NEAR(world.shipY, expectedY, 1e-6f);
        }
        for (int i = 0; i < kRowCount; ++i) {
            // After the shifts, row i holds what stood c.shifts rows further ahead. With three
            // shifts row 0 carries the marker of row 3, and the last three rows are newly revealed
            // and empty.
            int source = i + c.shifts;
            if (source < kRowCount) {
                EXPECT_EQ(world.barrierRows[i], BarrierSlabs | static_cast<BarrierCode>(source) << 5) << "row " << i;
                EXPECT_EQ(world.gunRows[i], static_cast<GunRow>(1u << (source % 9))) << "row " << i;
            } else {
                EXPECT_EQ(world.barrierRows[i], 0u) << "row " << i;
                EXPECT_EQ(world.gunRows[i], 0) << "row " << i;
            }
        }
        EXPECT_EQ(world.rowsPassed, 20 + c.shifts);
        EXPECT_EQ(world.score, c.shifts);
    }
}

// Level n lasts 40 * n rows: with 39, 79 and 119 rows passed, the next one completes level 1, 2
// and 3. That row still scores the old level, then rowsPassed returns to 0 and a shield is added.
TEST_F(Step, EachRowScoresTheLevelAndTheLastOneLevelsUp) {
    struct Case {
        std::int32_t level, rowsPassed;
        std::int32_t levelAfter, rowsPassedAfter, scoreGain, shieldGain;
        float speedAfter;
    };
    // In the row for level 2 with 50 rows passed the speed stays 1.0, because passing a row does
    // not work out the speed again; only a level-up does.
    const Case cases[] = {
        {1, 0, 1, 1, 1, 0, 1.0f},
        {1, 38, 1, 39, 1, 0, 1.0f},
        {1, 39, 2, 0, 1, 1, 1.2745606f},
        {2, 50, 2, 51, 2, 0, 1.0f},
        {2, 79, 3, 0, 2, 1, 1.4689007f},
        {3, 119, 4, 0, 3, 1, 1.6245048f},
        {9, 359, 10, 0, 9, 1, 2.2387211f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", rowsPassed " << c.rowsPassed);
        worldtest::ClearGame();
        EmptyTrench(c.level);
        world.rowsPassed = c.rowsPassed;
        world.score = 100;
        // 0.95 + 0.1 passes 1, so the step shifts exactly one row.
        world.shipY = 0.95f;
        UpdateWorld(world, 0.1);
        EXPECT_EQ(world.level, c.levelAfter);
        EXPECT_EQ(world.rowsPassed, c.rowsPassedAfter);
        EXPECT_EQ(world.score, 100 + c.scoreGain);
        EXPECT_EQ(world.shields, 5 + c.shieldGain);
        EXPECT_FLOAT_EQ(world.speed, c.speedAfter);
        if (c.levelAfter != c.level) {
            ASSERT_NE(world.message, nullptr);
            EXPECT_STREQ(world.message, (std::string("Level ") + std::to_string(c.levelAfter) + "!").c_str());
        }
    }
}

TEST_F(Step, ExplosionsAgeAndHeatUp) {
    EmptyTrench();
    world.rowsPassed = RowsPassedWithEmptyReveal(1);
    // Start life and expected outcome of one explosion. The flag tells whether its particles gain
    // heat, and with that whether they use up random draws.
    struct Slot {
        float life;
        float lifeAfter;  // negative: expect the step's own subtraction
        bool heats;
    };
    const double dt = 0.1;
    const Slot slots[kExplosionCount] = {
        {0.5f, -1, true},    // lives on: heats
        {0.05f, 0.0f, false},  // runs out: exactly 0, no heat
        {0.0f, 0.0f, false},   // free: untouched
        {0.7f, -1, true},
    };
    for (int k = 0; k < kExplosionCount; ++k) {
        world.explosions[k].life = slots[k].life;
        world.explosions[k].center[1] = 4.0f + k;
        // A different heat for each particle, so that an update applied to the wrong one is
        // noticed.
        for (int p = 0; p < kParticleCount; ++p) world.explosions[k].particles[p].heat = 0.01f * p;
    }
    const std::uint32_t seed = 8080;
    world.random.state = seed;
    // Runs on the same seed as the world and predicts each heat gain. This works only while the
    // step draws once per particle, taking explosions and particles in increasing order and
    // skipping those that do not heat.
    ReferenceGenerator reference(seed);
    UpdateWorld(world, dt);
    for (int k = 0; k < kExplosionCount; ++k) {
        SCOPED_TRACE(k);
        const Explosion& e = world.explosions[k];
        if (slots[k].lifeAfter < 0) {
            EXPECT_FLOAT_EQ(e.life, static_cast<float>(slots[k].life - dt));
        } else {
            EXPECT_EQ(e.life, slots[k].lifeAfter);
        }
        for (int p = 0; p < kParticleCount; ++p) {
            float expected = 0.01f * p;
            // The gain is a random fraction of dt * 1.4285714, so at most about 0.143 in this step
            // of 0.1.
            if (slots[k].heats) expected = static_cast<float>(expected + reference.Unit() * dt * 1.4285714528998554);
            ASSERT_FLOAT_EQ(e.particles[p].heat, expected) << "particle " << p;
        }
    }
    // Two of the four explosions live on, and only they draw; the one that runs out and the free
    // one take nothing from the generator.
    EXPECT_EQ(DrawsUsedSince(seed), 2 * kParticleCount);
}

TEST_F(Step, MissilesFlyAndDropBehindTheShip) {
    struct Case {
        float y, vy;
        double dt;
        bool activeAfter;
    };
    // A missile is dropped once its y, after it has moved, is below -0.15. The comparison is
    // strict, so one resting exactly on -0.15 stays.
    const Case cases[] = {
        {5.0f, -0.5f, 0.2, true},
        {-0.1f, -0.5f, 0.2, false},   // -0.2: behind
        {-0.1f, -0.5f, 0.09, true},   // -0.145: still there
        {-0.1f, -0.5f, 0.11, false},  // -0.155: gone
        {-0.15f, 0.0f, 0.1, true},    // exactly at the limit: still there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << ", dt " << c.dt);
        worldtest::ClearGame();
        EmptyTrench();
        world.rowsPassed = RowsPassedWithEmptyReveal(1);
        Missile& m = world.missiles[3];
        m.active = 1;
        // Well to the side of a ship near the middle, so that no strike can clear the active flag
        // in place of the limit under test.
        m.position[0] = 0.2f;
        m.position[1] = c.y;
        m.position[2] = 0.8f;
        m.velocity[0] = 0.1f;
        m.velocity[1] = c.vy;
        m.velocity[2] = -0.2f;
        m.spinAngle = 10.0f;
        UpdateWorld(world, c.dt);
        EXPECT_EQ(m.active != 0, c.activeAfter);
        // Position and spin are compared only for a missile that is still active; nothing is
        // expected of the fields of a dropped one.
        if (c.activeAfter) {
            EXPECT_FLOAT_EQ(m.position[0], static_cast<float>(0.2f + 0.1f * c.dt));
            EXPECT_FLOAT_EQ(m.position[1], static_cast<float>(c.y + c.vy * c.dt));
            EXPECT_FLOAT_EQ(m.position[2], static_cast<float>(0.8f - 0.2f * c.dt));
            EXPECT_FLOAT_EQ(m.spinAngle, static_cast<float>(10.0 + 60.0 * c.dt));
        }
    }
}

// In the shift everything moves back by 1 with the rows. An explosion ends if its y would become
// negative: 1.0 lands on 0 and lives, 0.99 does not. A missile keeps its usual limit: 0.85 lands
// on -0.15 and stays, 0.84 lands on -0.16 and goes.
TEST_F(Step, RowShiftCarriesExplosionsAndMissilesBack) {
    EmptyTrench();
    world.rowsPassed = RowsPassedWithEmptyReveal(1);
    world.shipY = 0.95f;
    const float explosionY[kExplosionCount] = {0.3f, 1.0f, 5.0f, 0.99f};
    const bool explosionLives[kExplosionCount] = {false, true, true, false};
    for (int k = 0; k < kExplosionCount; ++k) {
        world.explosions[k].life = 0.5f;
        world.explosions[k].center[1] = explosionY[k];
    }
    const float missileY[] = {0.85f, 0.84f, 3.0f};
    const bool missileStays[] = {true, false, true};
    for (int k = 0; k < 3; ++k) {
        world.missiles[k].active = 1;
        // At x 1.1 and z 0.1 the missiles pass the ship without striking it, although two of them
        // are close to it in y.
        world.missiles[k].position[0] = 1.1f;  // away from the ship
        world.missiles[k].position[1] = missileY[k];
        world.missiles[k].position[2] = 0.1f;
    }
    UpdateWorld(world, 0.1);
    ASSERT_NEAR(world.shipY, 0.05f, 1e-6f);
    for (int k = 0; k < kExplosionCount; ++k) {
        SCOPED_TRACE(testing::Message() << "explosion at y " << explosionY[k]);
        EXPECT_EQ(world.explosions[k].life > 0, explosionLives[k]);
        if (explosionLives[k]) {
            EXPECT_FLOAT_EQ(world.explosions[k].center[1], explosionY[k] - 1.0f);
        } else {
            EXPECT_EQ(world.explosions[k].life, 0.0f);
        }
    }
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "missile at y " << missileY[k]);
        EXPECT_EQ(world.missiles[k].active != 0, missileStays[k]);
        if (missileStays[k]) {
            EXPECT_FLOAT_EQ(world.missiles[k].position[1], missileY[k] - 1.0f);
        }
    }
}

// Gun fire at the row shift. Rows are given as they stand after the shift.
struct GunFireCase {
    const char* name;
    std::int32_t level;
    std::vector<std::pair<int, GunRow>> guns;  // (row after the shift, mask)
    int missilesFarAhead;                      // active missiles that stay through the shift
    bool oneMissileDrops;                      // one more active missile that the shift removes
    std::vector<ScriptedInt> script;           // draws that decide the odds, in the order asked
    int expectedDraws;
    int launchRow, launchSlot;                 // -1: no launch
};

TEST_F(Step, GunFireAtTheRowShift) {
    // expectedDraws counts one draw for each gun asked plus eight for a launch. In the case with
    // nearer rows, row 2 slot 0 draws 5 and row 9 slot 3 draws 1, both holding fire; slot 4 draws
    // 0 and launches. That makes 3 + 8 draws, and row 12 is never asked.
    const GunFireCase cases[] = {
        {"level 1 never fires", 1, {{2, 0x1FF}, {9, 0x1FF}, {19, 0x1FF}}, 0, false, {}, 0, -1, -1},
        {"rows 0 and 1 are never asked", 13, {{0, 0x1FF}, {1, 0x1FF}}, 0, false, {}, 0, -1, -1},
        {"six missiles: nobody is asked", 13, {{9, 0x1FF}}, 6, false, {}, 0, -1, -1},
        {"a missile removed by the shift frees a place", 13, {{9, 0x010}}, 5, true, {{4, 0}}, 9, 9, 4},
        {"level 2 gun fires", 2, {{9, 0x010}}, 0, false, {{15, 0}}, 9, 9, 4},
        {"level 2 gun holds fire", 2, {{9, 0x010}}, 0, false, {{15, 3}}, 1, -1, -1},
        {"nearer rows and lower slots first; the first launch ends the search", 13,
         {{2, 0x001}, {9, 0x018}, {12, 0x001}}, 0, false, {{32, 5}, {4, 1}, {4, 0}}, 3 + 8, 9, 4},
        {"all asked, none fires", 13, {{2, 0x001}, {9, 0x008}}, 0, false, {{32, 1}, {4, 2}}, 2, -1, -1},
    };
    for (const GunFireCase& c : cases) {
        SCOPED_TRACE(c.name);
        worldtest::ClearGame();
        EmptyTrench(c.level);
        world.rowsPassed = RowsPassedWithEmptyReveal(c.level);
        world.shipY = 0.95f;
        // Placed one row further ahead than listed, because the guns are asked only after the
        // shift has moved the rows down by one.
        for (const auto& [row, mask] : c.guns) world.gunRows[row + 1] = mask;
        int slot = 0;
        for (; slot < c.missilesFarAhead; ++slot) {
            world.missiles[slot].active = 1;
            world.missiles[slot].position[0] = 1.1f;
            world.missiles[slot].position[1] = 15.0f;
            world.missiles[slot].position[2] = 0.9f;
        }
        if (c.oneMissileDrops) {
            world.missiles[slot].active = 1;
            world.missiles[slot].position[0] = 1.1f;
            // The shift takes it to -0.16, past the limit. It has to be gone before the guns are
            // asked, or six active missiles would keep them from firing.
            world.missiles[slot].position[1] = 0.84f;
            world.missiles[slot].position[2] = 0.9f;
        }
        // With an empty script no draw is expected, so any seed would do.
        const std::uint32_t seed = c.script.empty() ? 5u : SeedForDraws(c.script);
        world.random.state = seed;
        UpdateWorld(world, 0.1);
        ASSERT_LT(world.shipY, 1.0f) << "the step must have shifted a row";
        EXPECT_EQ(DrawsUsedSince(seed), c.expectedDraws);

        int launched = -1;
        for (int k = 0; k < kMissileCount; ++k) {
            const Missile& m = world.missiles[k];
            // The waiting missiles go from y 15 to 14 in the shift and fail this strict test, so
            // only a missile launched in this step can match.
            if (m.active && m.position[1] < 14.0f) launched = k;
        }
        if (c.launchRow < 0) {
            EXPECT_EQ(launched, -1);
        } else {
            ASSERT_NE(launched, -1);
            const Missile& m = world.missiles[launched];
            EXPECT_EQ(m.position[0], world.gunSlots[c.launchSlot].x);  // a floor gun: no sideways offset
            // Row 9 gives 9 + 0.5 - 0.12 = 9.38. The exact match also shows that a new missile
            // does not fly in the step that launches it; at velocity -0.5 it would already be 0.05
            // nearer.
            EXPECT_EQ(m.position[1], static_cast<float>(c.launchRow + 0.5 - static_cast<double>(0.120000005f)));
            EXPECT_EQ(m.position[2], 0.09f);
            EXPECT_EQ(m.velocity[1], -0.5f);
        }
    }
}

// Follows one weapon through its cycle: a beam of 0.2 s, a pause of 0.1 s, then the shot that was
// asked for during the pause. A click during the beam is dropped, while one during the pause is
// remembered.
TEST_F(Step, WeaponCyclesBeamPauseAndPendingShot) {
    EmptyTrench();
    world.rowsPassed = RowsPassedWithEmptyReveal(1);

    FireLaser(world);
    EXPECT_EQ(world.beamTimer, 0.2f);
    EXPECT_EQ(world.cooldown, 0.0f);

    UpdateWorld(world, 0.15);
    EXPECT_NEAR(world.beamTimer, 0.05f, 1e-6f);
    EXPECT_EQ(world.cooldown, 0.0f);

    SetAim(world, 0.9f, 0.9f);
    FireLaser(world);  // during the beam: dropped
    EXPECT_NEAR(world.beamTimer, 0.05f, 1e-6f);
    EXPECT_EQ(world.firePending, 0);
    // The dropped click must not redirect the running beam either: it keeps the aim it was fired
    // with.
    EXPECT_EQ(world.shotAimX, 0.5f);

    UpdateWorld(world, 0.15);
    EXPECT_EQ(world.beamTimer, 0.0f);
    // Only 0.05 of the beam was left in a step of 0.15, but the surplus 0.1 is not taken from the
    // pause, which starts at its full length.
    EXPECT_EQ(world.cooldown, 0.1f);

    SetAim(world, 0.7f, 0.3f);
    FireLaser(world);
    FireLaser(world);
    FireLaser(world);
    // A flag and not a count: three clicks leave the same 1 as a single click.
    EXPECT_EQ(world.firePending, 1);
    EXPECT_EQ(world.beamTimer, 0.0f);
    EXPECT_EQ(world.cooldown, 0.1f);

    UpdateWorld(world, 0.05);
    EXPECT_NEAR(world.cooldown, 0.05f, 1e-6f);
    EXPECT_EQ(world.firePending, 1);
    EXPECT_EQ(world.beamTimer, 0.0f);

    // The aim changes between the click and the end of the pause, to show which of the two the
    // pending shot uses.
    SetAim(world, 0.6f, 0.4f);
    UpdateWorld(world, 0.06);
    EXPECT_EQ(world.cooldown, 0.0f);
    EXPECT_EQ(world.firePending, 0);
    EXPECT_EQ(world.beamTimer, 0.2f) << "the pending shot starts and is not counted down in its first step";
    EXPECT_EQ(world.shotAimX, 0.6f) << "aimed where the mouse is when the pause ends";
    EXPECT_EQ(world.shotAimY, 0.4f);

    UpdateWorld(world, 0.25);
    EXPECT_EQ(world.beamTimer, 0.0f);
    EXPECT_EQ(world.cooldown, 0.1f);
    UpdateWorld(world, 0.2);
    EXPECT_EQ(world.cooldown, 0.0f);
    EXPECT_EQ(world.beamTimer, 0.0f) << "three clicks in one pause gave one shot";
    EXPECT_EQ(world.firePending, 0);
}

TEST_F(Step, BeamFollowsTheShipWhileItShows) {
    EmptyTrench();
    world.rowsPassed = RowsPassedWithEmptyReveal(1);
    // Moved away from its target so that the next step steers the ship and the beam has something
    // to follow.
    world.shipX = 0.3f;
    FireLaser(world);
    EXPECT_NEAR(world.shotPoint[0], 0.3f, 1e-6f);
    UpdateWorld(world, 0.1);  // the ship steers toward x 0.625
    ASSERT_GT(world.shipX, 0.3f);
    // Matches the ship's new x, so the step has to renew the shot point after steering; the other
    // order would leave it one step behind.
    EXPECT_NEAR(world.shotPoint[0], world.shipX, 1e-6f);
    EXPECT_NEAR(world.shotPoint[1], 21.0f, 1e-4f);
    EXPECT_NEAR(world.shotPoint[2], world.shipZ, 1e-6f);
}

TEST_F(Step, HitFlashAndMessageFade) {
    struct Case {
        float hitFlash, messageFade;
        double dt;
        bool messageKept;
    };
    // The message fades by a sixth per second and the flash by 1 per second. In the second case
    // 0.4 s takes 0.067 from a fade of 0.05 and 0.4 from a flash of 0.3, so both stop at 0 and the
    // message pointer is cleared.
    const Case cases[] = {
        {1.0f, 1.0f, 0.4, true},
        {0.3f, 0.05f, 0.4, false},
        {1.6f, 1.0f, 1.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flash " << c.hitFlash << ", fade " << c.messageFade);
        worldtest::ClearGame();
        EmptyTrench();
        world.rowsPassed = RowsPassedWithEmptyReveal(1);
        world.hitFlash = c.hitFlash;
        world.messageFade = c.messageFade;
        world.message = "Starting...";
        UpdateWorld(world, c.dt);
        EXPECT_NEAR(world.hitFlash, std::max(0.0, c.hitFlash - c.dt), 1e-6);
        EXPECT_GE(world.hitFlash, 0.0f);
        if (c.messageKept) {
            EXPECT_NE(world.message, nullptr);
            EXPECT_NEAR(world.messageFade, c.messageFade - c.dt * 0.16666667f, 1e-6);
        } else {
            EXPECT_EQ(world.message, nullptr);
            EXPECT_EQ(world.messageFade, 0.0f);
        }
    }
}

TEST_F(Step, StartingMessageLastsSixSeconds) {
    world.random.state = 3;
    StartGame(world, 1);
    // After 5.9 s the fade is still about 0.017. The ship has reached only row 6 of the ten empty
    // ones, so no barrier strike interferes. Two more steps go past 6 s, which leaves room for
    // rounding in the summed steps.
    for (int i = 0; i < 59; ++i) UpdateWorld(world, 0.1);
    ASSERT_NE(world.message, nullptr);
    EXPECT_STREQ(world.message, "Starting...");
    EXPECT_GT(world.messageFade, 0.0f);
    UpdateWorld(world, 0.1);
    UpdateWorld(world, 0.1);
    EXPECT_EQ(world.message, nullptr);
    EXPECT_EQ(world.messageFade, 0.0f);
}

// State before a barrier strike, with the shields and the number of game-over reports expected
// after it.
struct HitCase {
    const char* name;
    std::int32_t shields;
    float hitFlash;
    std::int32_t demo;
    std::int32_t shieldsAfter;
    int gameOvers;
};

TEST_F(Step, BarrierStrikeCostsAShieldOutsideTheFlash) {
    // Losing the last shield does not end the game; the next hit, taken with 0 shields, does.
    // While the flash runs a hit costs nothing.
    const HitCase cases[] = {
        {"first hit", 5, 0.0f, 0, 4, 0},
        {"last shield", 1, 0.0f, 0, 0, 0},
        {"during the flash: free", 3, 0.5f, 0, 3, 0},
        {"no shield left: game over", 0, 0.0f, 0, 0, 1},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        worldtest::ClearGame();
        worldtest::gameOvers = 0;
        EmptyTrench();
        world.rowsPassed = RowsPassedWithEmptyReveal(1);
        world.shields = c.shields;
        world.hitFlash = c.hitFlash;
        world.demo = c.demo;
        world.message = "Starting...";
        world.messageFade = 1.0f;
        // With the whole row blocked, the strike does not depend on where the ship is in x and z.
        world.barrierRows[0] = BarrierSlabs | 31u;  // a full wall
        world.shipY = 0.35f;                         // the nose crosses y 0.5 in this step
        UpdateWorld(world, 0.1);
        EXPECT_EQ(world.shields, c.shieldsAfter);
        EXPECT_EQ(worldtest::gameOvers, c.gameOvers);
        // Only a hit that costs a shield starts the flash. In the other cases it just runs down:
        // 0.5 becomes 0.4, and 0 stays 0 even when the game ends.
        if (c.shields > 0 && c.hitFlash == 0.0f) {
            EXPECT_NEAR(world.hitFlash, 1.6f - 0.1, 1e-6) << "set to 1.6, then counted down in the same step";
        } else {
            EXPECT_NEAR(world.hitFlash, std::max(0.0, c.hitFlash - 0.1), 1e-6);
        }
        // The step runs to its end in every case.
        EXPECT_NEAR(world.messageFade, 1.0 - 0.1 * 0.16666667f, 1e-6);
        // The wall does not stop the ship: it still makes its full 0.1 of forward flight.
        EXPECT_NEAR(world.shipY, 0.45f, 1e-6f);
    }
}

TEST_F(Step, MissileStrikeExplodesAndIsAgedInTheSameStep) {
    // Run without and with the flash: the missile explodes both times, but the flash saves the
    // shield.
    for (float flash : {0.0f, 0.5f}) {
        SCOPED_TRACE(flash);
        worldtest::ClearGame();
        EmptyTrench();
        world.rowsPassed = RowsPassedWithEmptyReveal(1);
        world.hitFlash = flash;
        Missile& m = world.missiles[4];
        m.active = 1;
        m.position[0] = 0.625f;
        m.position[1] = 0.6f;
        m.position[2] = 0.5f;
        m.velocity[1] = -0.5f;
        UpdateWorld(world, 0.1);
        EXPECT_EQ(m.active, 0);
        EXPECT_EQ(world.shields, flash > 0 ? 5 : 4);
        // The new explosion starts at 0.7 and has already lost this step's 0.1, so strikes must be
        // handled before explosions age.
        EXPECT_FLOAT_EQ(world.explosions[0].life, static_cast<float>(0.7f - 0.1));
        EXPECT_EQ(world.explosions[0].center[1], 0.6f);
    }
}

TEST_F(Step, DemoWithNoShieldRestartsAtARandomLevelAndTheStepGoesOn) {
    // Seeds spread over the 32-bit range, so that the restart is tried with quite different draws.
    for (std::uint32_t seed : {11u, 1200000000u, 2345678901u, 3456789012u, 4000000000u}) {
        SCOPED_TRACE(seed);
        worldtest::ClearGame();
        worldtest::gameOvers = 0;
        EmptyTrench(4);
        // Progress of the old game, with values a restart has to replace; shields at 0 make the
        // coming hit the fatal one.
        world.rowsPassed = 17;
        world.score = 999;
        world.shields = 0;
        world.demo = 1;
        world.barrierRows[0] = BarrierColumns | 31u;
        world.shipY = 0.35f;
        world.random.state = seed;
        ReferenceGenerator reference(seed);
        // Int(9) yields 0 to 8, so the demo restarts at a level from 1 to 9. The reference
        // generator must take this draw first, as the step does.
        const std::int32_t expectedLevel = reference.Int(9) + 1;  // the step draws nothing before the hit
        UpdateWorld(world, 0.1);
        // A demo restarts by itself, so the end of its game is not reported.
        EXPECT_EQ(worldtest::gameOvers, 0);
        EXPECT_EQ(world.demo, 1);
        EXPECT_EQ(world.level, expectedLevel);
        EXPECT_EQ(world.shields, 5);
        EXPECT_EQ(world.score, 0);
        EXPECT_EQ(world.speed, 1.0f);
        EXPECT_EQ(world.shipY, 0.5f) << "the new game's ship, not moved again by the later steps";
        EXPECT_EQ(world.barrierRows[0], 0u);
        ASSERT_NE(world.message, nullptr);
        EXPECT_STREQ(world.message, "Starting...");
        EXPECT_NEAR(world.messageFade, 1.0 - 0.1 * 0.16666667f, 1e-6) << "the message timer of the new game ran";
    }
}

}  // namespace
