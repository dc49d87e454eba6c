// Random generation of trench rows: which rows hold barriers or guns, and their patterns by level.
#pragma once

#include "world/world.h"

void GenerateBarrierRow(World& world, int index);
void GenerateGunRow(World& world, int index);

BarrierCode MakeBarrier(World& world);
BarrierCode MakeGridBarrier(World& world, int n);
BarrierCode PickTwoBits(World& world);
BarrierCode MakeLineBarrier(World& world);
