// The state line: the World as one JSON object on one line, printed by the replay tool after every
// step, and the digest of it that recordings carry. Reads the World it is given; changes nothing in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct World;

// Writes the line for the World as it is now, with the given step count and game-over flag,
// ending in a newline. Non-finite floats are written as null.
void WriteStateLine(std::FILE* out, const World& world, std::uint64_t step, bool gameOver);

// FNV-1a (64 bits) of the bytes WriteStateLine would write now, newline included. Allocates nothing.
std::uint64_t StateLineDigest(const World& world, std::uint64_t step, bool gameOver);

// FNV-1a, 64 bits: offset basis 0xcbf29ce484222325, prime 0x100000001b3.
std::uint64_t Fnv1a64(const char* bytes, std::size_t size);
