// Starting a scripted game and feeding it inputs; writes only the World it is given.
#include "record/playback.h"

#include "weapons/laser.h"
#include "world/start.h"
#include "world/step.h"

GameStart StartFromScript(const RecordingFacts& facts, GameStart defaults)
{
    if (facts.hasGenerator) {
        defaults.generator = facts.generator;
    }
    if (facts.hasLevel) {
        defaults.level = facts.level;
    }
    if (facts.hasWindow) {
        defaults.windowWidth = facts.windowWidth;
        defaults.windowHeight = facts.windowHeight;
    }
    return defaults;
}

void StartScriptedGame(World& world, const GameStart& start)
{
    // StartGame leaves the shot, the free missile and explosion slots and the text buffers as the
    // last game (or the title's demo) left them. None of it changes how the game plays, but the
    // state line shows some of it: a game started from a World of zeros is the same game, and the
    // same state lines, wherever it runs.
    WorldStart fresh;
    fresh.seed = start.generator;
    fresh.level = start.level;
    fresh.demo = start.demo;
    fresh.windowWidth = start.windowWidth;
    fresh.windowHeight = start.windowHeight;
    fresh.events = world.events;
    StartWorld(world, fresh);
}

void ApplyScriptInput(World& world, const ScriptCommand& command)
{
    switch (command.kind) {
    case CommandKind::Aim:
        SetAim(world, command.x, command.y);
        break;
    case CommandKind::Fire:
        FireLaser(world);
        break;
    case CommandKind::Window:
        world.view = ViewSize{command.width, command.height};
        break;
    case CommandKind::Step:
    case CommandKind::Check:
        break;
    }
}
