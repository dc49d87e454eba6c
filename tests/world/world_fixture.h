// Shared set-up for the headless world tests: a clean World per test, counted reports of the game's end,
// and an independent model of the game's generator so that tests can predict and script its draws.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "world/random.h"
#include "world/view.h"
#include "world/world.h"

namespace worldtest {

// The generator as a player's game sees it, written out separately: state 1 until seeded,
// state = state * 214013 + 2531011 (mod 2^32), draw = (state >> 16) & 32767.
struct ReferenceGenerator {
    std::uint32_t state = 1;

    explicit ReferenceGenerator(std::uint32_t seed = 1) : state(seed) {}

    int Draw() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 32767u);
    }
    int Int(int n) { return Draw() * n / 32768; }
    // 1/32767 rounded to single precision is exactly 2^-15 + 2^-30.
    double Unit() { return Draw() * (1.0 / 32768.0 + 1.0 / 1073741824.0); }
};

// One scripted outcome of RandomInt(world.random, n); n = 0 accepts any draw (a RandomUnit in the sequence).
struct ScriptedInt {
    int n;
    int value;
};

// The first seed from which the generator's next draws give the scripted RandomInt results.
inline std::uint32_t SeedForDraws(const ScriptedInt* script, std::size_t count) {
    for (std::uint32_t seed = 1; seed < 200000000u; ++seed) {
        ReferenceGenerator g(seed);
        bool ok = true;
        for (std::size_t i = 0; i < count && ok; ++i) {
            int draw = g.Draw();
            ok = script[i].n == 0 || draw * script[i].n / 32768 == script[i].value;
        }
        if (ok) return seed;
    }
    ADD_FAILURE() << "no seed gives the scripted draws";
    return 1;
}
inline std::uint32_t SeedForDraws(const std::vector<ScriptedInt>& script) {
    return SeedForDraws(script.data(), script.size());
}
inline std::uint32_t SeedForDraws(std::initializer_list<ScriptedInt> script) {
    return SeedForDraws(script.begin(), script.size());
}

// A seed whose very first draw is exactly `draw` (0..32767), found by inverting one generator step;
// `variant` picks among the many such seeds (it fills the state bits that the draw does not show).
inline std::uint32_t SeedForFirstDraw(int draw, std::uint16_t variant = 0x5a5a) {
    std::uint32_t inverse = 214013u;  // Newton's iteration for the inverse of an odd number mod 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
    std::uint32_t next = (static_cast<std::uint32_t>(draw) << 16) | variant;
    return (next - 2531011u) * inverse;
}

// How many draws the game made since its generator was seeded with seed: reads the generator's next
// draws and finds them in the reference sequence. Consumes draws; call it last.
inline int DrawsUsedSince(std::uint32_t seed) {
    int next[4];
    for (int& d : next) d = RandomDraw(world.random);
    ReferenceGenerator g(seed);
    int window[4];
    for (int& d : window) d = g.Draw();
    for (int used = 0; used < 100000; ++used) {
        if (std::memcmp(window, next, sizeof next) == 0) return used;
        window[0] = window[1];
        window[1] = window[2];
        window[2] = window[3];
        window[3] = g.Draw();
    }
    return -1;
}

// Fills every game field of the World with the byte (0: a World of zeros), keeping what the run was
// started with (its view, generator and handler) as the test set them.
inline void FillGame(int byte) {
    const World kept = world;
    std::memset(static_cast<void*>(&world), byte, sizeof world);
    world.view = kept.view;
    world.random = kept.random;
    world.events = kept.events;
}

inline void ClearGame() { FillGame(0); }

inline int gameOvers = 0;
inline void CountGameOver(const WorldEvent& event) {
    if (event.kind == WorldEventKind::GameOver) ++gameOvers;
}

// Every world test starts from an all-zero World, the unseeded generator state, the start-up
// window size and a handler that counts the reports of the game's end.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = World{};
        world.view = ViewSize{640, 480};
        gameOvers = 0;
        world.events = &CountGameOver;
    }
    void TearDown() override {
        world.events = nullptr;
        world.view = ViewSize{640, 480};
    }

    // The World of a running level-1 game with empty rows and the gun slots filled: a base for
    // focused step and weapon tests.
    static void EmptyTrench(std::int32_t level = 1) {
        InitGunSlots(world);
        world.level = level;
        world.speed = 1.0f;
        world.shields = 5;
        world.shipX = 0.625f;
        world.shipY = 0.5f;
        world.shipZ = 0.5f;
        world.aimX = 0.5f;
        world.aimY = 0.5f;
        world.shotAimX = 0.5f;
        world.shotAimY = 0.5f;
    }

    // rowsPassed at which the row revealed by the next shift lies beyond the level (so it is empty
    // and draws nothing) while the shift does not yet complete the level.
    static std::int32_t RowsPassedWithEmptyReveal(std::int32_t level) { return level * 40 - 20; }
};

// Solid bits of a code without its kind.
inline std::uint32_t Pattern(BarrierCode code) { return code & ~BarrierKindMask; }

}  // namespace worldtest
