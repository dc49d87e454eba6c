// The laser shot: the trigger and the casting of the beam against trench, explosions, guns and missiles.
#pragma once

struct World;

void FireLaser(World& world);
void ResolveLaserShot(World& world);

int ClipShotToPlane(World& world, const float* direction, const float* normal, float d);

struct GunHit {
    int row;   // -1 for none
    int slot;
};

void ScanWallGuns(World& world, int endRow, const float* direction, const float* normal, float d, int first, int last,
                  int slotBase, float* hitCenter, GunHit* gunHit);
