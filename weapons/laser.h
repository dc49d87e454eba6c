// The laser shot: the trigger and the casting of the beam against trench, explosions, guns and missiles.
#pragma once

void FireLaser();
void ResolveLaserShot();

int ClipShotToPlane(const float* direction, const float* normal, float d);

struct GunHit {
    int row;   // -1 for none
    int slot;
};

void ScanWallGuns(int endRow, const float* direction, const float* normal, float d, int first, int last,
                  int slotBase, float* hitCenter, GunHit* gunHit);
