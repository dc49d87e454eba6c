// Levels and damage: the speed and message of a level-up, the cost of a hit, the end of a game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "world/levels.h"
#include "world/random.h"
#include "world_fixture.h"

namespace {

using worldtest::ReferenceGenerator;

// The fixture supplies the shared world that these tests change directly, along with helpers such
// as ClearGame and EmptyTrench.
class Levels : public worldtest::WorldTest {};

TEST_F(Levels, LevelUpSpeedsUpShowsTheLevelAndGivesAShield) {
    // Entry level - 2 holds level to the power 0.35, so level 2 reads the first entry, 1.2745606,
    // and level 10 the last, 2.2387211.
    const float speedTable[] = {1.2745606f, 1.4689007f, 1.6245048f, 1.756465f, 1.872203f,
                                1.975988f,  2.07053f,   2.1576693f, 2.2387211f};
    for (std::int32_t level = 2; level <= 10; ++level) {
        SCOPED_TRACE(level);
        worldtest::ClearGame();
        // Starts one level below the expected one, because NextLevel itself raises the level.
        EmptyTrench(level - 1);
        world.shields = 2;
        world.rowsPassed = 40 * (level - 1);
        world.message = nullptr;
        world.messageFade = 0.0f;
        NextLevel(world);
        EXPECT_EQ(world.level, level);
        EXPECT_FLOAT_EQ(world.speed, speedTable[level - 2]);
        // The comparison above allows a few units of rounding; this one is exact. The power must
        // be computed in double and narrowed to float at the end, since a single-precision power
        // could differ in the last bit.
        EXPECT_EQ(world.speed, static_cast<float>(std::pow(static_cast<double>(level), 0.35)));
        EXPECT_EQ(world.shields, 3);
        EXPECT_STREQ(world.textLine1, ("Level " + std::to_string(level) + "!").c_str());
        // Compares addresses, not text: the message must point at the World's own line buffer.
        EXPECT_EQ(world.message, world.textLine1);
        EXPECT_EQ(world.messageFade, 1.0f);
    }
    // Shields have no upper bound, and the level keeps rising.
    worldtest::ClearGame();
    EmptyTrench(99);
    world.shields = 40;
    NextLevel(world);
    EXPECT_EQ(world.level, 100);
    EXPECT_EQ(world.shields, 41);
    EXPECT_STREQ(world.textLine1, "Level 100!");
}

struct HitCase {
    const char* name;
    std::int32_t shields;
    std::int32_t shieldsAfter;
    float hitFlashAfter;
};

TEST_F(Levels, HitWithShieldsLeftCostsOneAndFlashes) {
    const HitCase cases[] = {
        {"full shields", 5, 4, 1.6f},
        {"one shield left", 1, 0, 1.6f},
        {"many shields", 12, 11, 1.6f},
    };
    for (const HitCase& c : cases) {
        // While shields remain, the demo flag must make no difference.
        for (std::int32_t demo : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << (demo ? ", demo" : ", player"));
            worldtest::ClearGame();
            // The counter lives outside World, so each case sets it back before counting.
            worldtest::gameOvers = 0;
            EmptyTrench(3);
            world.demo = demo;
            world.shields = c.shields;
            world.score = 77;
            ShipHit(world);
            EXPECT_EQ(world.shields, c.shieldsAfter);
            EXPECT_EQ(world.hitFlash, c.hitFlashAfter);
            EXPECT_EQ(world.score, 77);
            EXPECT_EQ(world.level, 3);
            EXPECT_EQ(worldtest::gameOvers, 0);
        }
    }
}

TEST_F(Levels, HitWithNoShieldEndsAPlayersGameAndChangesNothing) {
    EmptyTrench(4);
    world.shields = 0;
    world.score = 1234;
    world.rowsPassed = 33;
    world.hitFlash = 0.0f;
    world.random.state = 9;
    World before;
    // A byte copy also carries over any padding, which lets memcmp below compare the whole object.
    std::memcpy(&before, &world, sizeof world);
    ShipHit(world);
    EXPECT_EQ(worldtest::gameOvers, 1);
    EXPECT_EQ(std::memcmp(&before, &world, sizeof world), 0) << "the game-over screen reads the World as it was";
    // The argument must equal the state set above, because draws are counted from that seed.
    EXPECT_EQ(worldtest::DrawsUsedSince(9), 0);
}

TEST_F(Levels, GameOverWithoutAHandlerIsHarmless) {
    world.events = nullptr;
    EmptyTrench(2);
    world.shields = 0;
    ShipHit(world);
    EXPECT_EQ(world.shields, 0);
    EXPECT_EQ(world.hitFlash, 0.0f);
    EXPECT_EQ(worldtest::gameOvers, 0);
}

TEST_F(Levels, HitWithNoShieldRestartsTheDemoAtARandomLevel) {
    std::set<std::int32_t> levels;
    for (std::uint32_t k = 1; k <= 60; ++k) {
        // Seeds 1 to 60 used directly would give first draws from 41 to 234, and all of them scale
        // to level 1. The product wraps at 32 bits, which is harmless for a seed.
        const std::uint32_t seed = k * 2654435761u;  // spread out: nearby seeds give nearby first draws
        SCOPED_TRACE(seed);
        worldtest::ClearGame();
        worldtest::gameOvers = 0;
        EmptyTrench(7);
        world.demo = 1;
        world.shields = 0;
        world.score = 500;
        world.speed = 1.975988f;
        world.rowsPassed = 100;
        for (auto& row : world.gunRows) row = 0x1FF;
        world.random.state = seed;
        // Int(9) gives 0 to 8, hence levels 1 to 9. The level must come from the first draw after
        // the hit, or this prediction fails.
        const std::int32_t expected = ReferenceGenerator(seed).Int(9) + 1;
        ShipHit(world);
        EXPECT_EQ(worldtest::gameOvers, 0);
        EXPECT_EQ(world.demo, 1);
        EXPECT_EQ(world.level, expected);
        EXPECT_EQ(world.shields, 5);
        EXPECT_EQ(world.score, 0);
        EXPECT_EQ(world.speed, 1.0f);
        EXPECT_EQ(world.rowsPassed, 0);
        EXPECT_EQ(world.hitFlash, 0.0f);
        for (int row = 0; row < 10; ++row) EXPECT_EQ(world.gunRows[row], 0) << "row " << row;
        levels.insert(world.level);
    }
    // The set is sorted, so its ends are the lowest and highest level seen; both limits must turn
    // up within the 60 restarts.
    EXPECT_EQ(*levels.begin(), 1);
    EXPECT_EQ(*levels.rbegin(), 9);
}

}  // namespace
