// The replay run: starts the game and feeds it the script's commands. The only writer of the World
// in the tool, through the scripted game's start and inputs.
#include <cerrno>
#include <cstring>

#include "record/playback.h"
#include "record/state_line.h"
#include "tools/sim/sim.h"
#include "world/step.h"
#include "world/world.h"

namespace {

bool gameOverRequested = false;  // set by the world from inside the step that ended the game

// The tool plays no sound: of the World's events only the game's end counts.
void RecordGameOver(const WorldEvent& event)
{
    if (event.kind == WorldEventKind::GameOver) {
        gameOverRequested = true;
    }
}

int writeError = 0;  // errno of the first failed write of the state lines; 0 while none failed

// Whether the state lines have failed to reach standard output (a reader gone away, a full disk).
// Asked right after each line, while errno still holds the reason.
bool OutputFailed()
{
    if (std::ferror(stdout) == 0) {
        return false;
    }
    if (writeError == 0) {
        writeError = errno;
    }
    return true;
}

// Flushes the state lines; a failed write is the one error left after the input was checked.
int Finish()
{
    if (!OutputFailed() && std::fflush(stdout) != 0) {
        writeError = errno;
    }
    if (writeError != 0 || std::ferror(stdout) != 0) {
        return ReportOutputFailure(writeError != 0 ? std::strerror(writeError) : "");
    }
    return 0;
}

}  // namespace

int RunReplay(const SimOptions& options, const ScriptParse& script)
{
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

    world.events = RecordGameOver;
    GameStart defaults;
    defaults.generator = options.seed;
    defaults.level = options.level;
    defaults.windowWidth = options.windowWidth;
    defaults.windowHeight = options.windowHeight;
    defaults.demo = options.demo;
    StartScriptedGame(world, StartFromScript(script.facts, defaults));

    std::uint64_t step = 0;
    WriteStateLine(stdout, world, step, false);
    if (OutputFailed()) {
        return Finish();
    }
    for (const ScriptCommand& command : script.commands) {
        switch (command.kind) {
        case CommandKind::Aim:
        case CommandKind::Fire:
        case CommandKind::Window:
        case CommandKind::Check:
            ApplyScriptInput(world, command);
            break;
        case CommandKind::Step:
            for (std::int32_t i = 0; i < command.count; ++i) {
                UpdateWorld(world, command.dt);
                ++step;
                // The step that ended a player's game ran to its end; its line is the last.
                WriteStateLine(stdout, world, step, gameOverRequested);
                if (gameOverRequested || OutputFailed()) {
                    return Finish();
                }
            }
            break;
        }
    }
    return Finish();
}

int ReportOutputFailure(const std::string& reason)
{
    std::fprintf(stderr, "vektrel-sim: cannot write the state lines to standard output%s%s\n",
                 reason.empty() ? "" : ": ", reason.c_str());
    return 1;
}
