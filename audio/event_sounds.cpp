// The world events' sounds: the effect, the gain and the pan for each kind of event.
#include "audio/event_sounds.h"

#include <algorithm>
#include <cmath>

#include "world/world.h"

namespace {

// A sound half the trench's width to one side of the ship is heard from that side alone.
constexpr float kPanSpan = kTrenchWidth * 0.5f;
constexpr float kFalloff = 0.2f;         // per row beyond the near distance
constexpr float kNearDistance = 2.0f;    // rows within which a sound is heard at its full level
// The level a sound falls toward with distance (-6 dB): a gun blown up at the far end of the view
// is still heard over the beam.
constexpr float kFarthestGain = 0.5f;

// -1 to the ship's left .. 1 to its right.
float PanFromShip(float x)
{
    return std::clamp((x - world.shipX) / kPanSpan, -1.0f, 1.0f);
}

// A sound where it happened: panned from the ship and fallen off with the distance.
SoundRequest Placed(Effect effect, const WorldEvent& event)
{
    const float across = event.x - world.shipX;
    const float ahead = event.y - world.shipY;
    return {effect, DistanceGain(std::sqrt(across * across + ahead * ahead)), PanFromShip(event.x)};
}

}  // namespace

float DistanceGain(float distance)
{
    const float falling = 1.0f / (1.0f + kFalloff * std::max(0.0f, distance - kNearDistance));
    return kFarthestGain + (1.0f - kFarthestGain) * falling;
}

bool SoundForEvent(const WorldEvent& event, SoundRequest* request)
{
    if (world.demo != 0) {
        return false;
    }
    switch (event.kind) {
    case WorldEventKind::BeamFired:
        *request = {Effect::Beam, 1.0f, 0.0f};
        return true;
    case WorldEventKind::GunDestroyed:
        *request = Placed(Effect::GunExplosion, event);
        return true;
    case WorldEventKind::MissileDestroyed:
        *request = Placed(Effect::MissileExplosion, event);
        return true;
    case WorldEventKind::MissileLaunched:
        *request = Placed(Effect::Launch, event);
        return true;
    case WorldEventKind::ShieldLost:
        *request = {Effect::ShieldLost, 1.0f, 0.0f};
        return true;
    case WorldEventKind::LevelUp:
        *request = {Effect::LevelUp, 1.0f, 0.0f};
        return true;
    case WorldEventKind::GameOver:
        *request = {Effect::GameOver, 1.0f, 0.0f};
        return true;
    }
    return false;
}
