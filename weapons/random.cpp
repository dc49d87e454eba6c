// The game's random generator. Its state is written only by SeedRandom and the draws.
#include "weapons/random.h"

namespace {

std::uint32_t state = 1;  // 1 until seeded

// 2^-15 + 2^-30: the single-precision value nearest to 1/32767.
constexpr float kUnitScale = 3.0518509e-05f;

}  // namespace

void SeedRandom(std::uint32_t seed)
{
    state = seed;
}

std::uint32_t RandomState()
{
    return state;
}

int RandomDraw()
{
    state = state * 214013u + 2531011u;  // modulo 2^32 by unsigned wrap
    return static_cast<int>((state >> 16) & 32767u);
}

int RandomInt(int n)
{
    // Worked in 64 bits so a large n cannot overflow; for every n whose product fits 32 bits the
    // result is the same.
    return static_cast<int>(static_cast<std::int64_t>(RandomDraw()) * n / 32768);
}

double RandomUnit()
{
    return RandomDraw() * static_cast<double>(kUnitScale);
}
