// The world events' sounds: the effect, the gain and the pan for each kind of event.
#include "audio/event_sounds.h"

#include <algorithm>

#include "world/world.h"

namespace {

constexpr float kExplosionPanWidth = 0.5f;  // explosions lean toward their side, half way
constexpr float kLaunchFalloff = 0.2f;      // per row beyond the nearest firing row
constexpr float kNearestLaunchRow = 2.0f;   // guns in rows 0 and 1 never fire

// -1 at the left wall to 1 at the right wall.
float PanAcross(float x)
{
    return std::clamp(x / kTrenchWidth * 2.0f - 1.0f, -1.0f, 1.0f);
}

// 1 for a gun in the nearest firing row, about 0.4 at row 9 and 0.23 at row 19.
float LaunchGain(float y)
{
    const float rowsAway = std::max(0.0f, y - kNearestLaunchRow);
    return 1.0f / (1.0f + kLaunchFalloff * rowsAway);
}

}  // namespace

bool SoundForEvent(const WorldEvent& event, SoundRequest* request)
{
    if (world.demo != 0) {
        return false;
    }
    switch (event.kind) {
    case WorldEventKind::BeamFired:
        *request = {Effect::Beam, 0.7f, 0.0f};
        return true;
    case WorldEventKind::GunDestroyed:
        *request = {Effect::GunExplosion, 1.0f, PanAcross(event.x) * kExplosionPanWidth};
        return true;
    case WorldEventKind::MissileDestroyed:
        *request = {Effect::MissileExplosion, 0.9f, PanAcross(event.x) * kExplosionPanWidth};
        return true;
    case WorldEventKind::MissileLaunched:
        *request = {Effect::Launch, LaunchGain(event.y), PanAcross(event.x)};
        return true;
    case WorldEventKind::ShieldLost:
        *request = {Effect::ShieldLost, 1.0f, 0.0f};
        return true;
    case WorldEventKind::LevelUp:
        *request = {Effect::LevelUp, 0.8f, 0.0f};
        return true;
    case WorldEventKind::GameOver:
        *request = {Effect::GameOver, 1.0f, 0.0f};
        return true;
    }
    return false;
}
