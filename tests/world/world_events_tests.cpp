// The world's events: each is reported once, where it happened, by the rule that makes it; and
// following them changes nothing in the game.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "weapons/collision.h"
#include "weapons/laser.h"
#include "world/gun_fire.h"
#include "world/levels.h"
#include "world/step.h"
#include "world/world_events.h"
#include "world_fixture.h"

namespace {

// Follows the World's events through a recording handler and compares the kinds and positions it
// was given with what each rule should report. The fixture starts each test from an empty level-3
// trench with an empty list and the handler attached. A test then fires, steps, launches or hits,
// and the handler appends to the shared list from inside those calls, so the list's order is the
// order of the reports. Tests with a second part clear the list between the parts, because the
// expectations count the whole list.
struct Seen {
    WorldEventKind kind;
    float x, y;
};

// Kept at file scope because the handler is a plain function that receives only the event, so it
// has no fixture to write to.
std::vector<Seen> seen;

void Record(const WorldEvent& event)
{
    seen.push_back({event.kind, event.x, event.y});
}

class WorldEvents : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        EmptyTrench(3);
        seen.clear();
        // Must follow the base SetUp, which installs its own counting handler and would otherwise
        // replace this one.
        world.events = Record;
    }
    void TearDown() override {
        world.events = nullptr;
        WorldTest::TearDown();
    }
    static void ExpectOnly(WorldEventKind kind, float x, float y) {
        // The count is asserted first because seen[0] does not exist in an empty list. A failure
        // here leaves only this helper; the calling test carries on.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, kind);
        EXPECT_EQ(seen[0].x, x);
        EXPECT_EQ(seen[0].y, y);
    }
};

TEST_F(WorldEvents, ABeamIsReportedWhenItStartsNotWhileItShowsOrWaits) {
    world.shipX = 0.3f;
    world.shipY = 0.7f;
    FireLaser(world);
    ExpectOnly(WorldEventKind::BeamFired, 0.3f, 0.7f);
    FireLaser(world);                // during the beam: dropped
    UpdateWorld(world, 0.25);          // the beam ends, the cooldown starts
    FireLaser(world);                // during the cooldown: remembered, not yet fired
    EXPECT_EQ(seen.size(), 1u);
    UpdateWorld(world, 0.15);          // the cooldown ends and the remembered shot starts
    // Three shots give two reports: the one dropped during the beam does not come back after the
    // cooldown.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, WorldEventKind::BeamFired);
}

TEST_F(WorldEvents, AShotGunAndAShotMissileAreReportedWhereTheyWere) {
    world.shipZ = 0.05f;
    // Bit 4 of row 7 stands for the gun in slot 4, so the report is expected at that slot's x and
    // at y 7.5, the middle of the row (7 + 0.5).
    world.gunRows[7] = 1u << 4;
    FireLaser(world);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, WorldEventKind::BeamFired);
    EXPECT_EQ(seen[1].kind, WorldEventKind::GunDestroyed);
    EXPECT_EQ(seen[1].x, world.gunSlots[4].x);
    EXPECT_EQ(seen[1].y, 7.5f);
    // The same beam, recast while it shows, ends at the explosion and reports nothing more.
    UpdateWorld(world, 0.01);
    EXPECT_EQ(seen.size(), 2u);

    // Clearing keeps the handler but zeroes the gun slots, ship and aim, so the trench has to be
    // set up again before the missile is placed.
    worldtest::ClearGame();
    EmptyTrench(3);
    seen.clear();
    Missile& m = world.missiles[3];
    m.active = 1;
    m.position[0] = 0.625f;
    m.position[1] = 6.0f;
    m.position[2] = 0.5f;
    world.shotAimX = world.shotAimY = 0.5f;
    // Resolving the shot directly skips FireLaser, so no BeamFired precedes the missile's report
    // and exactly one event is expected.
    ResolveLaserShot(world);
    ExpectOnly(WorldEventKind::MissileDestroyed, 0.625f, 6.0f);
}

TEST_F(WorldEvents, AMissileThatStrikesTheShipIsReportedDestroyedAndTheHitCostsAShield) {
    Missile& m = world.missiles[0];
    m.active = 1;
    m.position[0] = 0.6f;
    m.position[1] = 0.5f;
    m.position[2] = 0.5f;
    world.shipY = 0.4f;
    UpdateWorld(world, 0.05);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, WorldEventKind::MissileDestroyed);
    EXPECT_EQ(seen[0].x, 0.6f);
    EXPECT_EQ(seen[1].kind, WorldEventKind::ShieldLost);
    // The lost shield is reported at the ship's x (0.625), not at the missile's (0.6).
    EXPECT_EQ(seen[1].x, world.shipX);
    EXPECT_EQ(world.shields, 4);
}

TEST_F(WorldEvents, ALaunchIsReportedAtItsLaunchPointAndAFullPoolReportsNothing) {
    const float position[3] = {1.16f, 12.38f, 0.5f};
    const float velocity[3] = {-0.1f, -0.5f, 0.0f};
    LaunchMissile(world, position, velocity);
    ExpectOnly(WorldEventKind::MissileLaunched, 1.16f, 12.38f);

    // With each missile slot active there is no free one for the launch to take.
    for (Missile& m : world.missiles) m.active = 1;
    seen.clear();
    LaunchMissile(world, position, velocity);
    EXPECT_TRUE(seen.empty());
}

TEST_F(WorldEvents, HitsAndLevelsReportTheirOutcome) {
    struct Case {
        const char* name;
        std::int32_t shields;
        std::int32_t demo;
        bool levelUp;
        std::vector<WorldEventKind> expected;
    };
    const Case cases[] = {
        {"a hit with shields", 2, 0, false, {WorldEventKind::ShieldLost}},
        {"a hit with none ends the game", 0, 0, false, {WorldEventKind::GameOver}},
        {"a hit with none in the demo restarts it", 0, 1, false, {}},
        {"a level-up", 2, 0, true, {WorldEventKind::LevelUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        world.shields = c.shields;
        world.demo = c.demo;
        // The cases share one World, so the flash left by an earlier hit is reset before the next.
        world.hitFlash = 0.0f;
        if (c.levelUp) {
            NextLevel(world);
        } else {
            ShipHit(world);
        }
        // Equal sizes are asserted first because the loop indexes the expected list by the length
        // of the seen one.
        ASSERT_EQ(seen.size(), c.expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].kind, c.expected[i]);
    }
}

}  // namespace
