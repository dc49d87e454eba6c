// The sound's own generator (xorshift32): each play's small differences, the music's choices from
// phrase to phrase. Never the game's generator, so that nothing the sound does moves the game's draws.
// Each owner keeps its own, reset with the rest of its state.
#pragma once

#include <cstdint>

struct Variation {
    std::uint32_t state;

    std::uint32_t NextBits()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Next()  // uniform in [-1, 1)
    {
        return static_cast<float>(NextBits() * (2.0 / 4294967296.0) - 1.0);
    }
    int Below(int count)  // 0 .. count - 1
    {
        return static_cast<int>(NextBits() % static_cast<std::uint32_t>(count));
    }
};
