// A new game: what StartGame resets, what it leaves alone, and the gun mounting table.
#include <gtest/gtest.h>

#include <cstring>

#include "weapons/laser.h"
#include "world/random.h"
#include "world/rows.h"
#include "world/levels.h"
#include "world/start.h"
#include "world/step.h"
#include "world_fixture.h"

namespace {

// Fixture for the StartGame, InitGunSlots, SetAim and StartWorld tests. Its helper dirties the
// shared world, so that a field the code under test forgets to reset shows up as a mismatch.
class StartGameTest : public worldtest::WorldTest {
protected:
    // Leftovers of a game in progress that StartGame must clear.
    static void FillWithAGameInProgress() {
        // The fill comes first because the lines after it overwrite chosen fields: message must
        // not stay a filler pointer, since a later string check reads through it, and the rows,
        // missiles and explosions get values that mean "in use".
        worldtest::FillGame(0x5A);
        world.message = nullptr;
        world.demo = 0;
        for (Missile& m : world.missiles) m.active = 1;
        for (Explosion& e : world.explosions) e.life = 0.5f;
        // Nine set bits, one for each gun slot, so the row claims a gun at every mounting place.
        for (auto& row : world.gunRows) row = 0x1FF;
        for (auto& row : world.barrierRows) row = BarrierSlabs | 31u;
    }
};

TEST_F(StartGameTest, ResetsTheGameAtAnyLevel) {
    for (std::int32_t level : {1, 2, 3, 5, 9, 12, 40}) {
        SCOPED_TRACE(level);
        FillWithAGameInProgress();
        world.random.state = static_cast<std::uint32_t>(level);
        StartGame(world, level);

        EXPECT_EQ(world.level, level);
        EXPECT_EQ(world.shipX, 0.625f);
        EXPECT_EQ(world.shipY, 0.5f);
        EXPECT_EQ(world.shipZ, 0.5f);
        EXPECT_EQ(world.aimX, 0.5f);
        EXPECT_EQ(world.aimY, 0.5f);
        EXPECT_EQ(world.score, 0);
        EXPECT_EQ(world.rowsPassed, 0);
        EXPECT_EQ(world.speed, 1.0f) << "the speed changes only at the next level-up";
        EXPECT_EQ(world.beamTimer, 0.0f);
        EXPECT_EQ(world.cooldown, 0.0f);
        EXPECT_EQ(world.firePending, 0);
        EXPECT_EQ(world.shields, 5);
        EXPECT_EQ(world.hitFlash, 0.0f);
        for (const Missile& m : world.missiles) EXPECT_EQ(m.active, 0);
        for (const Explosion& e : world.explosions) EXPECT_EQ(e.life, 0.0f);
        ASSERT_NE(world.message, nullptr);
        EXPECT_STREQ(world.message, "Starting...");
        EXPECT_EQ(world.messageFade, 1.0f);

        // Rows 0 to 9 stay empty, so a new ship at y 0.5 has free flight at first: the nearest
        // barrier is in row 11.
        for (int row = 0; row < 10; ++row) {
            EXPECT_EQ(world.barrierRows[row], 0u) << "row " << row;
            EXPECT_EQ(world.gunRows[row], 0) << "row " << row;
        }
        for (int row = 10; row < kRowCount; ++row) {
            SCOPED_TRACE(row);
            // No bit above the nine slots may be set. An even row with mask 0 passes too: nothing
            // here demands a gun.
            EXPECT_EQ(world.gunRows[row] & ~0x1FFu, 0);
            if (row % 2 == 1) {
                EXPECT_NE(world.barrierRows[row], 0u) << "odd rows of a new game hold barriers";
                EXPECT_EQ(world.gunRows[row], 0);
            } else {
                EXPECT_EQ(world.barrierRows[row], 0u) << "even rows of a new game hold guns only";
            }
        }
    }
}

TEST_F(StartGameTest, LeavesDemoShotAndTextsAsTheyWere) {
    for (std::int32_t demo : {0, 1}) {
        SCOPED_TRACE(demo);
        FillWithAGameInProgress();
        // Set after the fill, which puts demo back to 0. Running both values shows that StartGame
        // neither sets nor clears the flag.
        world.demo = demo;
        world.shotAimX = 0.25f;
        world.shotAimY = 0.75f;
        world.shotPoint[0] = 1.0f;
        world.shotPoint[1] = 7.5f;
        world.shotPoint[2] = 0.25f;
        std::strcpy(world.textLine1, "Level 4!");
        std::strcpy(world.textLine2, "Score: 120");
        StartGame(world, 3);
        EXPECT_EQ(world.demo, demo);
        EXPECT_EQ(world.shotAimX, 0.25f);
        EXPECT_EQ(world.shotAimY, 0.75f);
        EXPECT_EQ(world.shotPoint[0], 1.0f);
        EXPECT_EQ(world.shotPoint[1], 7.5f);
        EXPECT_EQ(world.shotPoint[2], 0.25f);
        EXPECT_STREQ(world.textLine1, "Level 4!");
        EXPECT_STREQ(world.textLine2, "Score: 120");
    }
}

TEST_F(StartGameTest, BarrierRowsDrawBeforeGunRows) {
    // Rows 10..19 must hold what the generators give when all barrier rows draw first, in
    // increasing order, with the new game's level and rowsPassed.
    for (std::int32_t level : {1, 3, 6}) {
        SCOPED_TRACE(level);
        const std::uint32_t seed = 31337u + static_cast<std::uint32_t>(level);
        FillWithAGameInProgress();
        world.random.state = seed;
        StartGame(world, level);
        const auto barriers = world.barrierRows;
        const auto guns = world.gunRows;
        // The next draw stands for the generator's position: if StartGame took one draw more or
        // less than the replay below, the two sequences would be out of step here.
        const int nextDraw = RandomDraw(world.random);

        worldtest::ClearGame();
        world.level = level;
        world.rowsPassed = 0;
        world.random.state = seed;
        for (int row = 10; row < kRowCount; ++row) GenerateBarrierRow(world, row);
        // This has to be a second loop: drawing barrier and gun rows alternately would hand the
        // same random numbers to different rows.
        for (int row = 10; row < kRowCount; ++row) GenerateGunRow(world, row);
        for (int row = 10; row < kRowCount; ++row) {
            EXPECT_EQ(barriers[row], world.barrierRows[row]) << "row " << row;
            EXPECT_EQ(guns[row], world.gunRows[row]) << "row " << row;
        }
        EXPECT_EQ(nextDraw, RandomDraw(world.random)) << "StartGame made draws of its own";
    }
}

TEST_F(StartGameTest, GunSlotsHoldTheMountingTable) {
    struct Slot {
        float x, z;
    };
    // (k + 0.5) times the single-precision 1/3 and 5/12, each product rounded once.
    const Slot expected[kGunSlotCount] = {
        {0.0f, 0.16666667f},       {0.0f, 0.5f},   {0.0f, 0.83333337f},
        {0.20833333f, 0.0f},       {0.625f, 0.0f}, {1.0416666f, 0.0f},
        {1.25f, 0.16666667f},      {1.25f, 0.5f},  {1.25f, 0.83333337f},
    };
    // Every byte becomes 0x7F, about 3.4e38 when read as a float, so a coordinate that
    // InitGunSlots fails to write cannot match the table.
    std::memset(&world.gunSlots, 0x7F, sizeof world.gunSlots);
    InitGunSlots(world);
    for (int s = 0; s < kGunSlotCount; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(world.gunSlots[s].x, expected[s].x);
        EXPECT_EQ(world.gunSlots[s].z, expected[s].z);
        // The slots come in groups of three, and k is the middle of the slot's third. Slot 5 gives
        // k = 2.5 and x = 2.5 * 0.41666666 = 1.0416666; slot 7 gives k = 1.5 and z = 0.5.
        const float k = static_cast<float>(s % 3) + 0.5f;
        // Slots 3 to 5 lie at z 0 and vary in x; the others lie at x 0 or 1.25 and vary in z.
        if (s >= 3 && s < 6) {
            EXPECT_EQ(world.gunSlots[s].x, k * 0.41666666f);
        } else {
            EXPECT_EQ(world.gunSlots[s].z, k * 0.33333334f);
        }
    }
    // StartGame refills the table.
    std::memset(&world.gunSlots, 0, sizeof world.gunSlots);
    StartGame(world, 1);
    EXPECT_EQ(world.gunSlots[8].x, 1.25f);
    EXPECT_EQ(world.gunSlots[5].x, 1.0416666f);
}

TEST_F(StartGameTest, SetAimChangesOnlyTheAim) {
    StartGame(world, 2);
    World before;
    // Copied as raw bytes, padding included, so that the memcmp below cannot fail on padding that
    // a member-wise copy need not carry over.
    std::memcpy(&before, &world, sizeof world);
    SetAim(world, 0.125f, 0.875f);
    EXPECT_EQ(world.aimX, 0.125f);
    EXPECT_EQ(world.aimY, 0.875f);
    // With the two aim fields put back, the comparison can fail only if SetAim changed some other
    // byte.
    world.aimX = before.aimX;
    world.aimY = before.aimY;
    EXPECT_EQ(std::memcmp(&before, &world, sizeof world), 0);
}

// StartWorld: whatever the World, the window and the handler held before, the game it starts is the
// one a fresh process starts with the same seed and level, with the given window and handler.
struct WorldStartCase {
    const char* name;
    WorldStart start;
};

// Counts the calls of CountStartEvent. It outlives a single call or world, so it is set to 0
// before each part that is measured.
int startEvents = 0;
void CountStartEvent(const WorldEvent&) { ++startEvents; }

TEST_F(StartGameTest, StartWorldGivesTheGameOfAFreshProcessWhateverCameBefore) {
    const WorldStartCase kCases[] = {
        {"level 1", {.seed = 1, .level = 1}},
        {"a demo at level 7", {.seed = 4242, .level = 7, .demo = true}},
        {"a tiny window", {.seed = 99, .level = 3, .windowWidth = 1, .windowHeight = 1}},
    };
    for (const WorldStartCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // What a fresh process holds: a zero World with the start's view and handler, its generator seeded.
        worldtest::ClearGame();
        world.view = ViewSize{c.start.windowWidth, c.start.windowHeight};
        world.events = c.start.events;
        world.random.state = c.start.seed;
        world.demo = c.start.demo ? 1 : 0;
        StartGame(world, c.start.level);
        World fresh;
        std::memcpy(&fresh, &world, sizeof world);
        // Drawn after the copy, because a draw moves world.random, which is part of the compared
        // bytes.
        const int freshNextDraw = RandomDraw(world.random);

        FillWithAGameInProgress();
        world.view = ViewSize{17, 3};
        world.random.state = 77;
        StartWorld(world, c.start);
        // StartGame leaves demo, the shot and the text lines alone, so StartWorld has to replace
        // their leftovers itself for the whole World to match.
        EXPECT_EQ(std::memcmp(&fresh, &world, sizeof world), 0) << "the World differs";
        EXPECT_EQ(RandomDraw(world.random), freshNextDraw) << "the generator differs";
        EXPECT_EQ(world.view.width, c.start.windowWidth);
        EXPECT_EQ(world.view.height, c.start.windowHeight);
    }
}

TEST_F(StartGameTest, StartWorldInstallsTheHandlerItIsGiven) {
    startEvents = 0;
    StartWorld(world, {.seed = 5, .level = 1, .events = CountStartEvent});
    FireLaser(world);
    EXPECT_GT(startEvents, 0) << "the shot was not reported";
    startEvents = 0;
    // With no shield left the hit ends the game instead of costing a shield.
    world.shields = 0;
    ShipHit(world);
    EXPECT_EQ(startEvents, 1) << "the game's end is reported through the same handler";

    // None given: nobody is told any more.
    StartWorld(world, {.seed = 5, .level = 1});
    startEvents = 0;
    FireLaser(world);
    world.shields = 0;
    ShipHit(world);
    EXPECT_EQ(startEvents, 0);
}

}  // namespace
