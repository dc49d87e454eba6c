// Random generation of trench rows: which rows hold barriers or guns, and their patterns by level.
#pragma once

#include "world/world.h"

void GenerateBarrierRow(int index);
void GenerateGunRow(int index);

BarrierCode MakeBarrier();
BarrierCode MakeGridBarrier(int n);
BarrierCode PickTwoBits();
BarrierCode MakeLineBarrier();
