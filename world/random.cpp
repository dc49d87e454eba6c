// The game's random generator: the draws, each advancing the state it is given.
#include "world/random.h"

namespace {

// 2^-15 + 2^-30: the single-precision value nearest to 1/32767.
constexpr float kUnitScale = 3.0518509e-05f;

}  // namespace

int RandomDraw(RandomGenerator& generator)
{
    generator.state = generator.state * 214013u + 2531011u;  // modulo 2^32 by unsigned wrap
    return static_cast<int>((generator.state >> 16) & 32767u);
}

int RandomInt(RandomGenerator& generator, int n)
{
    // Worked in 64 bits so a large n cannot overflow; for every n whose product fits 32 bits the
    // result is the same.
    return static_cast<int>(static_cast<std::int64_t>(RandomDraw(generator)) * n / 32768);
}

double RandomUnit(RandomGenerator& generator)
{
    return RandomDraw(generator) * static_cast<double>(kUnitScale);
}
