// The laser: the trigger's states, where the beam ends, what it destroys, and which guns it can reach.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "weapons/laser.h"
#include "world_fixture.h"

namespace {

class Laser : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        EmptyTrench();
    }
    static void Shoot(float aimX, float aimY) {
        world.shotAimX = aimX;
        world.shotAimY = aimY;
        ResolveLaserShot(world);
    }
    static void PlaceShip(float x, float z) {
        world.shipX = x;
        world.shipZ = z;
    }
};

struct PlaneCase {
    float aimX, aimY;
    int width, height;
    float x, y, z;  // where the beam must end
};

TEST_F(Laser, BeamEndsOnTheNearestTrenchSurface) {
    const PlaneCase cases[] = {
        {0.5f, 0.5f, 640, 480, 0.625f, 21.0f, 0.5f},          // straight ahead: the far limit
        {1.0f, 1.0f, 640, 480, 1.25f, 1.6316626f, 0.96875f},  // right wall before the top
        {0.0f, 0.0f, 640, 480, 0.0f, 1.6316626f, 0.03125f},   // left wall before the floor
        {0.5f, 0.0f, 640, 480, 0.625f, 1.7071068f, 0.0f},     // floor
        {0.5f, 1.0f, 640, 480, 0.625f, 1.7071068f, 1.0f},     // the open top stops it too
        {0.75f, 0.5f, 640, 480, 1.25f, 2.7633252f, 0.5f},
        {0.75f, 0.5f, 480, 480, 1.25f, 3.5177670f, 0.5f},     // the window's shape is read each time
        {0.5f, 0.52f, 640, 480, 0.625f, 21.0f, 0.8396551f},   // rises, but reaches the far limit first
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "aim " << c.aimX << ", " << c.aimY << " in " << c.width << "x"
                                        << c.height);
        world.view = ViewSize{c.width, c.height};
        Shoot(c.aimX, c.aimY);
        EXPECT_NEAR(world.shotPoint[0], c.x, 2e-5f);
        EXPECT_NEAR(world.shotPoint[1], c.y, 2e-5f);
        EXPECT_NEAR(world.shotPoint[2], c.z, 2e-5f);
        EXPECT_EQ(world.score, 0);
    }
}

TEST_F(Laser, TriggerStartsABeamOnlyWhenReady) {
    // Ready: a beam starts at once with the aim of the moment, and is resolved at once.
    world.aimX = 0.25f;
    world.aimY = 0.625f;
    FireLaser(world);
    EXPECT_EQ(world.beamTimer, 0.2f);
    EXPECT_EQ(world.shotAimX, 0.25f);
    EXPECT_EQ(world.shotAimY, 0.625f);
    EXPECT_LT(world.shotPoint[1], 21.0f);
    EXPECT_GT(world.shotPoint[1], 0.5f);

    // Beam showing: the click is dropped without a trace.
    world.aimX = 0.75f;
    World before;
    std::memcpy(&before, &world, sizeof world);
    FireLaser(world);
    EXPECT_EQ(std::memcmp(&before, &world, sizeof world), 0);

    // Pause: the click is remembered, nothing else.
    world.beamTimer = 0.0f;
    world.cooldown = 0.04f;
    std::memcpy(&before, &world, sizeof world);
    FireLaser(world);
    EXPECT_EQ(world.firePending, 1);
    world.firePending = 0;
    EXPECT_EQ(std::memcmp(&before, &world, sizeof world), 0);
}

struct Target {
    int row, slot;
};
struct Sphere {
    float x, y, z;
};

struct HitCase {
    const char* name;
    std::vector<Target> guns;          // each row holding guns gets all nine slots filled
    std::vector<Sphere> missiles;      // in slot order
    std::vector<Sphere> explosions;    // living, in slot order
    int destroyedGunRow;               // -1: no gun destroyed (slot 1 is the one on the line)
    int destroyedMissile;              // -1: none
    float endY;
};

// The ship at the left edge of its range, straight ahead: the line x = 0.0625, z = 0.5 passes
// 0.0625 from the middle guns of the left wall.
TEST_F(Laser, NearestHitByYWinsAndEarlierCandidatesKeepTies) {
    const float gunEntry = 5.5f - std::sqrt(0.0225f - 0.0625f * 0.0625f);
    const HitCase cases[] = {
        {"nothing on the line", {}, {}, {}, -1, -1, 21.0f},
        {"a gun", {{5, 1}}, {}, {}, 5, -1, gunEntry},
        {"the nearer of two guns", {{8, 1}, {5, 1}}, {}, {}, 5, -1, gunEntry},
        {"a missile in front of a gun", {{5, 1}}, {{0.0625f, 3.5f, 0.5f}}, {}, -1, 0, 3.35f},
        {"gun and missile at the same y: the gun", {{5, 1}}, {{0.0f, 5.5f, 0.5f}}, {}, 5, -1, gunEntry},
        {"the nearer of two missiles", {}, {{0.0625f, 9.0f, 0.5f}, {0.0625f, 6.0f, 0.5f}}, {}, -1, 1, 5.85f},
        {"a missile off the line", {}, {{1.1f, 5.0f, 0.5f}}, {}, -1, -1, 21.0f},
        {"a missile behind the ship", {{5, 1}}, {{0.0625f, 0.2f, 0.5f}}, {}, -1, 0, 0.05f},
        {"an explosion shields the gun", {{5, 1}}, {}, {{0.0625f, 3.0f, 0.5f}}, -1, -1, 2.8f},
        {"an explosion beyond the gun", {{5, 1}}, {}, {{0.0625f, 8.0f, 0.5f}}, 5, -1, gunEntry},
        {"an explosion around a missile", {}, {{0.0625f, 3.0f, 0.5f}}, {{0.0625f, 3.0f, 0.5f}}, -1, -1, 2.8f},
        {"an explosion behind the ship", {{5, 1}}, {}, {{0.0625f, 0.0f, 0.5f}}, -1, -1, -0.2f},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        worldtest::ClearGame();
        EmptyTrench();
        PlaceShip(0.0625f, 0.5f);
        for (const Target& g : c.guns) world.gunRows[g.row] = 0x1FF;
        for (std::size_t k = 0; k < c.missiles.size(); ++k) {
            Missile& m = world.missiles[k];
            m.active = 1;
            m.position[0] = c.missiles[k].x;
            m.position[1] = c.missiles[k].y;
            m.position[2] = c.missiles[k].z;
        }
        for (std::size_t k = 0; k < c.explosions.size(); ++k) {
            Explosion& e = world.explosions[k];
            e.life = 0.5f;
            e.center[0] = c.explosions[k].x;
            e.center[1] = c.explosions[k].y;
            e.center[2] = c.explosions[k].z;
        }
        Shoot(0.5f, 0.5f);

        EXPECT_NEAR(world.shotPoint[1], c.endY, 1e-5f);
        int expectedScore = 0;
        for (const Target& g : c.guns) {
            const bool destroyed = g.row == c.destroyedGunRow;
            EXPECT_EQ(world.gunRows[g.row], destroyed ? 0x1FD : 0x1FF) << "row " << g.row;
            if (destroyed) expectedScore += 15;
        }
        for (std::size_t k = 0; k < c.missiles.size(); ++k) {
            const bool destroyed = static_cast<int>(k) == c.destroyedMissile;
            EXPECT_EQ(world.missiles[k].active == 0, destroyed) << "missile " << k;
            if (destroyed) expectedScore += 10;
        }
        EXPECT_EQ(world.score, expectedScore);

        // A destroyed target leaves an explosion where it was.
        const Explosion& burst = world.explosions[c.explosions.size()];
        if (c.destroyedGunRow >= 0) {
            EXPECT_EQ(burst.life, 0.7f);
            EXPECT_EQ(burst.center[0], world.gunSlots[1].x);
            EXPECT_EQ(burst.center[1], c.destroyedGunRow + 0.5f);
            EXPECT_EQ(burst.center[2], world.gunSlots[1].z);
        } else if (c.destroyedMissile >= 0) {
            EXPECT_EQ(burst.life, 0.7f);
            EXPECT_EQ(burst.center[1], c.missiles[c.destroyedMissile].y);
        } else if (c.explosions.size() < kExplosionCount) {
            EXPECT_EQ(burst.life, 0.0f) << "nothing destroyed, no explosion";
        }
    }
}

TEST_F(Laser, SameShotAfterAHitStopsAtTheNewExplosion) {
    PlaceShip(0.0625f, 0.5f);
    world.gunRows[5] = 0x002;
    world.gunRows[9] = 0x002;
    Shoot(0.5f, 0.5f);
    ASSERT_EQ(world.gunRows[5], 0);
    ASSERT_EQ(world.score, 15);
    ResolveLaserShot(world);
    EXPECT_NEAR(world.shotPoint[1], 5.5f - std::sqrt(0.04f - 0.0625f * 0.0625f), 1e-5f);
    EXPECT_EQ(world.score, 15);
    EXPECT_EQ(world.gunRows[9], 0x002) << "the gun behind the explosion is safe";
}

TEST_F(Laser, DestroyedGunGivesTheExplosionOfItsSurface) {
    // For each slot, the ship flies where the gun of row 4 lies on its straight line.
    for (int slot = 0; slot < kGunSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        worldtest::ClearGame();
        EmptyTrench();
        const GunSlot& s = world.gunSlots[slot];
        if (slot < 3) {
            PlaceShip(0.0625f, s.z);
        } else if (slot < 6) {
            PlaceShip(s.x, 0.05f);
        } else {
            PlaceShip(1.1875f, s.z);
        }
        world.gunRows[4] = static_cast<GunRow>(1u << slot);
        Shoot(0.5f, 0.5f);
        ASSERT_EQ(world.gunRows[4], 0) << "the gun must be hit";
        EXPECT_EQ(world.score, 15);
        const Explosion& e = world.explosions[0];
        EXPECT_EQ(e.life, 0.7f);
        EXPECT_EQ(e.center[0], s.x);
        EXPECT_EQ(e.center[1], 4.5f);
        EXPECT_EQ(e.center[2], s.z);
        bool anyNegativeY = false;
        for (const Particle& p : e.particles) {
            if (slot < 3) {
                EXPECT_GE(p.direction[0], 0.0f) << "a left-wall burst opens into the trench";
            } else if (slot < 6) {
                EXPECT_GE(p.direction[2], 0.0f) << "a floor burst opens upward";
            } else {
                EXPECT_LE(p.direction[0], 0.0f) << "a right-wall burst opens into the trench";
            }
            anyNegativeY |= p.direction[1] < 0.0f;
        }
        EXPECT_TRUE(anyNegativeY);
    }
}

TEST_F(Laser, FloorGunInRowSevenSlotFour) {
    PlaceShip(0.625f, 0.05f);
    world.gunRows[7] = (1u << 4) | (1u << 3) | (1u << 0);
    Shoot(0.5f, 0.5f);
    EXPECT_EQ(world.gunRows[7], (1u << 3) | (1u << 0));
    EXPECT_EQ(world.score, 15);
    EXPECT_EQ(world.explosions[0].center[0], world.gunSlots[4].x);
    EXPECT_EQ(world.explosions[0].center[1], 7.5f);
    EXPECT_EQ(world.explosions[0].center[2], 0.0f);
    for (const Particle& p : world.explosions[0].particles) EXPECT_GE(p.direction[2], 0.0f);
}

struct ReachCase {
    const char* name;
    int width, height;
    float shipX, shipZ;
    float aimX, aimY;
    int row, slot;
    bool destroyed;
    float shipY = 0.5f;
};

// The line through the ship counts behind it too, so a steep ray can pass a gun just behind the
// ship; whether that gun is tested depends on the surface pruning.
TEST_F(Laser, GunsBehindTheShipCountOnlyOnTheSurfacesAndSlotsScanned) {
    const ReachCase cases[] = {
        {"ray right, ship clear of the left wall", 2000, 480, 0.2f, 0.5f, 1.0f, 0.5f, 0, 1, false},
        {"ray right, ship close to the left wall", 2000, 480, 0.14f, 0.5f, 1.0f, 0.5f, 0, 1, true},
        {"ray left toward the left wall", 2000, 480, 0.2f, 0.5f, 0.0f, 0.5f, 0, 1, true},
        {"ray left, ship clear of the right wall", 2000, 480, 1.05f, 0.5f, 0.0f, 0.5f, 0, 7, false},
        {"ray left, ship close to the right wall", 2000, 480, 1.11f, 0.5f, 0.0f, 0.5f, 0, 7, true},
        {"ray up, ship clear of the floor", 640, 480, 0.625f, 0.16f, 0.5f, 1.0f, 0, 4, false},
        {"ray up, ship close to the floor", 640, 480, 0.625f, 0.14f, 0.5f, 1.0f, 0, 4, true},
        {"ray right: floor slots left of the ship skipped", 4000, 480, 0.5f, 0.05f, 1.0f, 0.5f, 0, 3, false},
        {"ray left: floor slots left of the ship tested", 4000, 480, 0.5f, 0.05f, 0.0f, 0.5f, 0, 3, true},
        // Rising from near the top: a wall gun below reach of the ship's height is not tested.
        {"ray up from z 0.99: no wall slot", 640, 480, 0.1f, 0.99f, 0.5f, 1.0f, 0, 2, false, 0.9f},
        {"ray up from z 0.95: the top slot", 640, 480, 0.1f, 0.95f, 0.5f, 1.0f, 0, 2, true, 0.9f},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        worldtest::ClearGame();
        EmptyTrench();
        world.view = ViewSize{c.width, c.height};
        PlaceShip(c.shipX, c.shipZ);
        world.shipY = c.shipY;
        world.gunRows[c.row] = static_cast<GunRow>(1u << c.slot);
        Shoot(c.aimX, c.aimY);
        EXPECT_EQ(world.gunRows[c.row] == 0, c.destroyed);
        EXPECT_EQ(world.score, c.destroyed ? 15 : 0);
    }
}

TEST_F(Laser, GunScanStaysWithinRowsZeroToNineteen) {
    // The fields beside the gun rows hold bit patterns that would read as guns in rows -2, -1, 20
    // and 21 if a scan ever left the table.
    struct Case {
        const char* name;
        float aimX;
        int gunRow;  // -1: no gun at all
    };
    const Case cases[] = {
        {"shallow ray toward the wall: the scan starts at row 0", 0.4925f, 0},
        {"shallow ray, gun further on", 0.4925f, 6},
        {"straight ray past row 19: the scan ends at row 19", 0.5f, 19},
        {"straight ray, no gun", 0.5f, -1},
        {"shallow ray, no gun", 0.4925f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        worldtest::ClearGame();
        EmptyTrench();
        PlaceShip(0.1f, 0.5f);
        world.rowsPassed = 0x01FF01FF;
        world.barrierRows[0] = 0x01FF01FFu;
        if (c.gunRow >= 0) world.gunRows[c.gunRow] = 0x002;
        Shoot(c.aimX, 0.5f);
        EXPECT_EQ(world.rowsPassed, 0x01FF01FF);
        EXPECT_EQ(world.barrierRows[0], 0x01FF01FFu);
        if (c.gunRow >= 0) {
            EXPECT_EQ(world.gunRows[c.gunRow], 0) << "the real gun is the one destroyed";
            EXPECT_EQ(world.score, 15);
            EXPECT_LT(world.shotPoint[1], c.gunRow + 0.5f);
        } else {
            EXPECT_EQ(world.score, 0);
            EXPECT_EQ(world.explosions[0].life, 0.0f);
        }
    }
}

}  // namespace
