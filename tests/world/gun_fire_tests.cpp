// Gun fire: the odds by level and row, where a missile starts, how it is aimed, and its slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "world/gun_fire.h"
#include "world/random.h"
#include "world_fixture.h"

namespace {

using worldtest::DrawsUsedSince;
using worldtest::ReferenceGenerator;
using worldtest::SeedForDraws;
using worldtest::SeedForFirstDraw;

// Calls GunTryFire and LaunchMissile directly on an emptied trench and checks the missile they
// leave in the pool. A shot uses the generator in a fixed order: one odds draw, four aim draws,
// then four spin draws made by the launch. The tests choose seeds whose first draw makes the gun
// fire or hold, and either replay the sequence in a ReferenceGenerator or count the draws used, so
// a change in that order breaks them even if the odds stay the same.
class GunFire : public worldtest::WorldTest {};

// How much rarer a gun fires by its distance from row 9, written out row by row.
int RowFactor(int row) {
    switch (row) {
    case 7: case 8: case 9: case 10: case 11: return 1;
    case 5: case 6: case 12: case 13: return 2;
    case 3: case 4: case 14: case 15: return 4;
    case 2: case 16: case 17: return 8;
    // Rows 0 and 1 would land here too, but the tests start at row 2.
    default: return 16;  // rows 18 and 19
    }
}

struct Normal {
    int nx, nz;
};
// Slots 0 to 2 are on the left wall, 3 to 5 on the floor and 6 to 8 on the right wall; the normal
// points from the surface into the trench.
Normal InwardNormal(int slot) {
    if (slot < 3) return {1, 0};
    if (slot < 6) return {0, 1};
    return {-1, 0};
}

int ActiveMissiles() {
    int n = 0;
    for (const Missile& m : world.missiles) n += m.active != 0;
    return n;
}

TEST_F(GunFire, OddsFollowTheLevelAndTheRowTable) {
    for (std::int32_t level : {1, 2, 5, 12, 13, 14, 15, 16, 25}) {
        // The base falls from 16 at level 1 to 4 at level 13 and stays there. GunTryFire does fire
        // at level 1, so the silence of that level in whole games is not its doing.
        const int base = std::max(17 - level, 4);
        for (int row = 2; row < kRowCount; ++row) {
            const int b = base * RowFactor(row);
            // The largest draw that still gives RandomInt(world.random, b) = 0, and the one after it.
            const int lastFiring = 32767 / b;
            SCOPED_TRACE(testing::Message() << "level " << level << ", row " << row << ", one in " << b);

            worldtest::ClearGame();
            EmptyTrench(level);
            world.random.state = SeedForFirstDraw(lastFiring);
            EXPECT_EQ(GunTryFire(world, row, 4), 1);
            EXPECT_EQ(ActiveMissiles(), 1);

            worldtest::ClearGame();
            EmptyTrench(level);
            const std::uint32_t seed = SeedForFirstDraw(lastFiring + 1);
            world.random.state = seed;
            EXPECT_EQ(GunTryFire(world, row, 4), 0);
            EXPECT_EQ(ActiveMissiles(), 0);
            EXPECT_EQ(DrawsUsedSince(seed), 1) << "a gun that holds fire makes one draw";
        }
    }
}

TEST_F(GunFire, MissileStartsOffTheSurfaceAndNearerTheShip) {
    struct Case {
        int row, slot;
    };
    const Case cases[] = {{9, 1}, {9, 0}, {2, 2}, {5, 3}, {9, 4}, {19, 5}, {9, 6}, {12, 7}, {3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", slot " << c.slot);
        worldtest::ClearGame();
        EmptyTrench(13);
        // A first draw of 0 fires at any odds, so the same seed serves every row in the table.
        world.random.state = SeedForFirstDraw(0);
        ASSERT_EQ(GunTryFire(world, c.row, c.slot), 1);
        const Missile& m = world.missiles[0];
        const Normal n = InwardNormal(c.slot);
        const double offset = 0.09f;
        // Worked out in double from the widened float 0.09f and rounded once at the end, because
        // EXPECT_EQ allows no difference in the last bit.
        EXPECT_EQ(m.position[0], static_cast<float>(world.gunSlots[c.slot].x + offset * n.nx));
        EXPECT_EQ(m.position[1], static_cast<float>(c.row + 0.5 - static_cast<double>(0.120000005f)));
        EXPECT_EQ(m.position[2], static_cast<float>(world.gunSlots[c.slot].z + offset * n.nz));
        EXPECT_EQ(m.velocity[1], -0.5f);
        EXPECT_NE(m.active, 0);
    }
    // The middle gun of the left wall in row 9.
    worldtest::ClearGame();
    EmptyTrench(13);
    world.random.state = SeedForFirstDraw(0);
    GunTryFire(world, 9, 1);
    // Plain numbers here do not lean on world.gunSlots, which the loop above uses for its expected
    // values.
    EXPECT_FLOAT_EQ(world.missiles[0].position[0], 0.09f);
    EXPECT_FLOAT_EQ(world.missiles[0].position[1], 9.38f);
    EXPECT_FLOAT_EQ(world.missiles[0].position[2], 0.5f);
}

// The aim point and velocity, worked out from the four aim draws that follow the odds draw.
struct AimCase {
    int row, slot;
    float speed;
    std::uint32_t seed;
};

TEST_F(GunFire, MissileDriftsTowardItsAimPointWithinTheLimit) {
    // A floor gun in row 2 whose second aim draw is the largest: it would need V.z near 0.47.
    std::uint32_t steep = 1;
    for (;; ++steep) {
        ReferenceGenerator g(steep);
        // Row 2 at level 13 fires one time in 4 * 8 = 32. The next draw only moves wall guns
        // across, so it is skipped; the one after sets how far up a floor gun aims.
        if (g.Int(32) != 0) continue;
        g.Draw();
        if (g.Draw() >= 32700) break;
    }
    const AimCase cases[] = {
        {9, 1, 1.2745606f, SeedForDraws({{4, 0}})},
        {9, 4, 1.2745606f, SeedForDraws({{4, 0}})},
        {9, 7, 1.0f, SeedForDraws({{4, 0}})},
        {2, 4, 1.0f, steep},
        {2, 7, 1.0f, SeedForDraws({{32, 0}, {0, 0}, {0, 0}})},
        {19, 0, 2.2387211f, SeedForDraws({{64, 0}})},
        {14, 3, 1.756465f, SeedForDraws({{16, 0}})},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", slot " << c.slot << ", speed " << c.speed);
        worldtest::ClearGame();
        EmptyTrench(13);
        world.speed = c.speed;
        ReferenceGenerator g(c.seed);
        ASSERT_EQ(g.Int(4 * RowFactor(c.row)), 0) << "the seed must make the gun fire";
        // Declarators in one declaration are evaluated from left to right, so these names follow
        // the draw order.
        const double r1 = g.Unit(), r2 = g.Unit(), r3 = g.Unit(), r4 = g.Unit();
        const double ax = g.Unit(), ay = g.Unit(), az = g.Unit(), angle = g.Unit();

        world.random.state = c.seed;
        ASSERT_EQ(GunTryFire(world, c.row, c.slot), 1);
        const Missile& m = world.missiles[0];
        const Normal n = InwardNormal(c.slot);
        const double px = m.position[0], py = m.position[1], pz = m.position[2];
        // The normal picks the axis: a wall gun aims up to 1.16 across in x, a floor gun up to
        // 0.91 upward in z. The draw for the other axis is multiplied by 0 but still used up.
        double tx = px + r1 * n.nx * 1.16f;
        double tz = pz + r2 * n.nz * 0.909999967f;  // 1 - 0.09 in single precision
        // The spread runs along the gun's own surface, about 0.208 either way in x for the floor
        // and 0.167 in z for the walls. On the right wall nx is -1, so the same draw shifts the
        // aim the opposite way from the left wall.
        tx += (r3 - 0.5) * n.nz * 0.41666666f;
        tz += (r4 - 0.5) * n.nx * 0.33333334f;
        // The time to reach y = -0.5 with the missile's own 0.5 added to world.speed. From row 2
        // at speed 1 it is 2.88 / 1.5 = 1.92, so a climb of 0.91 would need about 0.47.
        const double flight = (py + 0.5) / (c.speed + 0.5);
        const double limit = c.speed * 0.2f;
        // The drift is cut to a fifth of world.speed, so a missile that needs more falls short of
        // its aim point.
        const double vx = std::clamp((tx - px) / flight, -limit, limit);
        const double vz = std::clamp((tz - pz) / flight, -limit, limit);
        EXPECT_NEAR(m.velocity[0], vx, 1e-5);
        EXPECT_EQ(m.velocity[1], -0.5f);
        EXPECT_NEAR(m.velocity[2], vz, 1e-5);
        EXPECT_FLOAT_EQ(m.spinAxis[0], static_cast<float>(2 * ax - 1));
        EXPECT_FLOAT_EQ(m.spinAxis[1], static_cast<float>(2 * ay - 1));
        EXPECT_FLOAT_EQ(m.spinAxis[2], static_cast<float>(2 * az - 1));
        EXPECT_FLOAT_EQ(m.spinAngle, static_cast<float>(angle * 360));
        EXPECT_EQ(DrawsUsedSince(c.seed), 9);
    }
    // The steep case hits the limit: 0.2 at speed 1, upward.
    worldtest::ClearGame();
    EmptyTrench(13);
    world.random.state = steep;
    GunTryFire(world, 2, 4);
    EXPECT_FLOAT_EQ(world.missiles[0].velocity[2], 0.2f);
}

TEST_F(GunFire, VelocityNeverExceedsTheLimitAndKeepsItsSide) {
    for (float speed : {1.0f, 1.2745606f, 2.2387211f}) {
        const float limit = speed * 0.2f;
        for (int slot = 0; slot < kGunSlotCount; ++slot) {
            for (int row = 2; row < kRowCount; row += 3) {
                SCOPED_TRACE(testing::Message() << "speed " << speed << ", slot " << slot << ", row " << row);
                for (int shot = 0; shot < 20; ++shot) {
                    worldtest::ClearGame();
                    EmptyTrench(13);
                    world.speed = speed;
                    // The odds draw is 0, so the gun fires; the aim draws differ from shot to shot.
                    world.random.state = SeedForFirstDraw(0, static_cast<std::uint16_t>(slot * 1000 + row * 20 + shot));
                    ASSERT_EQ(GunTryFire(world, row, slot), 1);
                    const Missile& m = world.missiles[0];
                    ASSERT_LE(std::fabs(m.velocity[0]), limit);
                    ASSERT_LE(std::fabs(m.velocity[2]), limit);
                    ASSERT_EQ(m.velocity[1], -0.5f);
                    const Normal n = InwardNormal(slot);
                    // Wall guns shoot across toward the far wall, floor guns upward.
                    if (n.nx != 0) {
                        // Multiplying by the normal turns the right wall's negative velocity
                        // positive, so one check serves both walls. Zero is allowed, for an aim
                        // draw of 0.
                        ASSERT_GE(m.velocity[0] * n.nx, 0.0f);
                    } else {
                        ASSERT_GE(m.velocity[2], 0.0f);
                    }
                    for (float a : m.spinAxis) {
                        ASSERT_GE(a, -1.0f);
                        ASSERT_LE(a, 1.0f);
                    }
                    ASSERT_GE(m.spinAngle, 0.0f);
                    ASSERT_LE(m.spinAngle, 360.0f);
                }
            }
        }
    }
}

TEST_F(GunFire, LaunchTakesTheFirstFreeSlot) {
    EmptyTrench(5);
    // The gap at slot 2 lies between busy slots, so taking the slot after the last busy one would
    // fail.
    world.missiles[0].active = 1;
    world.missiles[1].active = 1;
    world.missiles[3].active = 1;
    const float position[3] = {0.2f, 7.38f, 0.09f};
    const float velocity[3] = {0.05f, -0.5f, 0.1f};
    const std::uint32_t seed = 606;
    world.random.state = seed;
    ReferenceGenerator g(seed);
    LaunchMissile(world, position, velocity);
    const Missile& m = world.missiles[2];
    EXPECT_NE(m.active, 0);
    EXPECT_EQ(world.missiles[4].active, 0);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(m.position[axis], position[axis]);
        EXPECT_EQ(m.velocity[axis], velocity[axis]);
        EXPECT_FLOAT_EQ(m.spinAxis[axis], static_cast<float>(2 * g.Unit() - 1));
    }
    EXPECT_FLOAT_EQ(m.spinAngle, static_cast<float>(g.Unit() * 360));
    // Only the spin is random in a launch: three draws for the axis and one for the angle.
    EXPECT_EQ(DrawsUsedSince(seed), 4);
}

TEST_F(GunFire, FullPoolLaunchesNothingButTheGunStillCountsAsFiring) {
    EmptyTrench(13);
    for (int k = 0; k < kMissileCount; ++k) {
        world.missiles[k].active = 1;
        world.missiles[k].position[1] = 10.0f + k;
    }
    const auto before = world.missiles;
    const float position[3] = {0.2f, 7.38f, 0.09f};
    const float velocity[3] = {0.05f, -0.5f, 0.1f};
    world.random.state = 77;
    LaunchMissile(world, position, velocity);
    EXPECT_EQ(std::memcmp(&before, &world.missiles, sizeof before), 0);
    // The search for a free slot comes before the spin draws, so a full pool leaves the generator
    // where it was.
    EXPECT_EQ(DrawsUsedSince(77), 0);

    const std::uint32_t seed = SeedForFirstDraw(0);
    world.random.state = seed;
    // The return value reports that the gun fired, not that a missile exists, so a caller cannot
    // use it to count missiles.
    EXPECT_EQ(GunTryFire(world, 9, 4), 1);
    EXPECT_EQ(std::memcmp(&before, &world.missiles, sizeof before), 0);
    EXPECT_EQ(DrawsUsedSince(seed), 5) << "the odds and the four aim draws, then no slot";
}

}  // namespace
