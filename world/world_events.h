// The world's report of what just happened in it, for whoever wants to follow the game (the sound).
// The world step, the laser and the levels raise events; whoever runs a World gives it the handler.
// Reporting draws no random number and changes nothing in the World.
#pragma once

#include <cstdint>

struct World;

enum class WorldEventKind : std::uint8_t {
    BeamFired,         // a shot started: at the ship
    GunDestroyed,      // the laser hit a gun: at the gun
    MissileDestroyed,  // a missile exploded, shot down or against the ship: at the missile
    MissileLaunched,   // a gun launched a missile: at its launch point
    ShieldLost,        // a hit cost a shield: at the ship
    LevelUp,           // the level went up: at the ship
    GameOver,          // a hit with no shield left ended a player's game (the one report of it): at the ship
};

struct WorldEvent {
    WorldEventKind kind;
    float x;  // across the trench where it happened: 0 at the left wall, 1.25 at the right wall
    float y;  // rows ahead of the start of row 0; the ship is in [0, 1], a launching gun in 2..19
};

using WorldEventHandler = void (*)(const WorldEvent& event);

// Calls the World's handler, if it has one, at once: from inside the step or the click that caused it.
void ReportWorldEvent(const World& world, WorldEventKind kind, float x, float y);
