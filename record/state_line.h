// The state line: the World as one JSON object on one line, printed by the replay tool after every
// step, the digest of it that recordings of the first format carry, and the running digest of every
// step's state that later ones carry. Reads the World it is given; changes nothing in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct World;

// Writes the line for the World as it is now, with the given step count and game-over flag,
// ending in a newline. Non-finite floats are written as null.
void WriteStateLine(std::FILE* out, const World& world, std::uint64_t step, bool gameOver);

// FNV-1a (64 bits) of the bytes WriteStateLine would write now, newline included. Allocates nothing.
std::uint64_t StateLineDigest(const World& world, std::uint64_t step, bool gameOver);

// A digest as recordings and the score table write it: 16 lower-case hex digits, zeros in front.
constexpr std::size_t kDigestDigits = 16;

// Writes the digest's 16 digits (no terminating zero) to text. Allocates nothing.
void WriteDigest(std::uint64_t digest, char* text);

// The digest's 16 digits as a string.
std::string DigestText(std::uint64_t digest);

// FNV-1a, 64 bits.
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325u;
constexpr std::uint64_t kFnvPrime = 0x100000001b3u;
std::uint64_t Fnv1a64(const char* bytes, std::size_t size);

// The running digest of a game: hash folded (FNV-1a 64 on) with the World's state as it is now, the
// same fields in the same order as the state line but as the bytes the World holds, so that a step
// costs well under a microsecond. A game's digest after N steps is kFnvOffsetBasis folded with the
// state each of them started from (its step count before it, every input before it applied, gameOver
// false); the closing line's folds in the state the game ended in, gameOver true. A change of course
// at any step changes every digest after it, even where the game later comes back to the same state.
std::uint64_t FoldState(const World& world, std::uint64_t hash, std::uint64_t step, bool gameOver);
