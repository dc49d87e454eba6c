// The game's random generator: a 32-bit linear congruential state giving 15-bit draws.
// Every random choice of the game goes through RandomInt or RandomUnit, one draw per call;
// the order of draws is part of the game's behaviour.
#pragma once

#include <cstdint>

struct RandomGenerator {
    std::uint32_t state = 1;  // 1 until seeded; written only by a seeding and the draws
};

// One raw draw, 0..32767.
int RandomDraw(RandomGenerator& generator);

// An integer in 0..n-1 for n >= 1 (0 for n = 0): (draw * n) / 32768. n must be small.
int RandomInt(RandomGenerator& generator, int n);

// A fraction from 0 to 1 inclusive (the last draw gives 0.99999999907).
double RandomUnit(RandomGenerator& generator);
