// The check of a recording: the game played again headless, on a World of its own, and held against
// its check lines and its closing line. The game's own World is never touched, so a check may run
// while a game goes on.
#include <charconv>
#include <memory>

#include "record/playback.h"
#include "record/recording.h"
#include "record/script.h"
#include "record/state_line.h"
#include "world/step.h"
#include "world/world.h"

namespace {

// Set from inside the step that ended the replayed game; one per thread, as each check's World is.
thread_local bool gameEnded = false;

void NoteGameOver()
{
    gameEnded = true;
}

std::string Hex(std::uint64_t value)
{
    char digits[16];
    const char* end = std::to_chars(digits, digits + 16, value, 16).ptr;
    const std::size_t size = static_cast<std::size_t>(end - digits);
    return std::string(16 - size, '0') + std::string(digits, size);
}

std::string Standing(std::int32_t score, std::int32_t level, std::int32_t rows)
{
    return "score " + std::to_string(score) + ", level " + std::to_string(level) + ", " + std::to_string(rows) +
           " rows";
}

struct Played {
    std::uint64_t steps = 0;        // UpdateWorld calls made
    std::uint64_t lastMatch = 0;    // step count of the last check that matched (0: the start)
    bool checkFailed = false;
    std::uint64_t failedAt = 0;     // the failed check's step count
    bool inputsLeft = false;        // the game ended with inputs of the recording still to come
};

// Plays a recording's commands as they are read. The game starts at the first command that needs
// it, when the header lines (which come before the first aim, fire or step) have all been read; a
// window line before it only changes the size the game is then given.
struct Player {
    explicit Player(World& checked) : world(checked) {}

    World& world;                // the check's own
    Played played;
    bool started = false;
    bool done = false;           // a check failed, or the game ended with inputs still to come
    bool windowWaits = false;    // a window line came before the start
    ScriptCommand window{CommandKind::Window, 0};

    void Start(const RecordingFacts& facts)
    {
        started = true;
        StartScriptedGame(world, StartFromScript(facts, GameStart{}));
        if (windowWaits) {
            ApplyScriptInput(world, window);
        }
    }

    void Take(const ScriptCommand& command, const RecordingFacts& facts)
    {
        if (done) {
            return;
        }
        if (!started && command.kind == CommandKind::Window) {
            windowWaits = true;
            window = command;
            return;
        }
        if (!started) {
            Start(facts);
        }
        if (gameEnded) {
            played.inputsLeft = command.kind != CommandKind::Check;
            done = played.inputsLeft;
            return;
        }
        if (command.kind == CommandKind::Check) {
            if (StateLineDigest(world, played.steps, false) != command.digest) {
                played.checkFailed = true;
                played.failedAt = command.step;
                done = true;
                return;
            }
            played.lastMatch = command.step;
            return;
        }
        if (command.kind != CommandKind::Step) {
            ApplyScriptInput(world, command);
            return;
        }
        for (std::int32_t n = 0; n < command.count; ++n) {
            if (gameEnded) {
                played.inputsLeft = true;
                done = true;
                return;
            }
            UpdateWorld(world, command.dt);
            played.steps += 1;
        }
    }
};

// The verdict on a recording that read well, from the game played again.
VerifyResult Judge(const World& world, const RecordingFacts& facts, const Played& played)
{
    VerifyResult result{VerifyStatus::Proven, world.score, world.level, world.rowsPassed, 0, false, {}};
    const std::string since = " (it matched up to step " + std::to_string(played.lastMatch) + ")";
    if (played.checkFailed) {
        result.status = VerifyStatus::Mismatch;
        result.firstDifferentStep = played.failedAt;
        result.stepKnown = true;
        result.message = "the game played again differs from the recorded one by step " +
                         std::to_string(played.failedAt) + since;
        return result;
    }
    if (!facts.hasEnd) {
        result.status = VerifyStatus::CutShort;
        result.message = "cut short after step " + std::to_string(played.steps) +
                         ": no closing line, so no score to prove (" + Standing(result.score, result.level, result.rows) +
                         " so far)";
        return result;
    }
    const std::uint64_t digest = StateLineDigest(world, played.steps, true);
    const bool same = gameEnded && !played.inputsLeft && facts.endScore == world.score &&
                      facts.endLevel == world.level && facts.endRows == world.rowsPassed && facts.endDigest == digest;
    if (same) {
        result.message = "proves " + Standing(result.score, result.level, result.rows) + " in " +
                         std::to_string(played.steps) + " steps";
        return result;
    }
    result.status = VerifyStatus::Mismatch;
    result.firstDifferentStep = played.steps;
    result.stepKnown = true;
    if (!gameEnded) {
        result.message = "the game played again has not ended at the recording's end, step " +
                         std::to_string(played.steps) + since;
    } else if (played.inputsLeft) {
        result.message = "the game played again ended at step " + std::to_string(played.steps) +
                         ", before the recording's inputs did" + since;
    } else {
        result.message = "the game played again ends with " + Standing(world.score, world.level, world.rowsPassed) +
                         " and digest " + Hex(digest) + ", the recording says " +
                         Standing(facts.endScore, facts.endLevel, facts.endRows) + " and " + Hex(facts.endDigest) +
                         "; the difference shows by step " + std::to_string(played.steps) + since;
    }
    return result;
}

}  // namespace

VerifyResult VerifyRecording(const std::string& path)
{
    VerifyResult result{VerifyStatus::BadInput, 0, 0, 0, 0, false, {}};
    // On the heap: a World is too large for some threads' stacks.
    const auto checked = std::make_unique<World>();
    checked->events = nullptr;  // no sound from a check
    checked->gameOver = NoteGameOver;
    gameEnded = false;
    Player player(*checked);
    // Played as it is read: a recording is never held in memory, however long.
    const ScriptParse script = StreamRecording(
        path, [&player](const ScriptCommand& command, const RecordingFacts& facts) { player.Take(command, facts); });
    if (script.error.empty() && !player.started) {
        player.Start(script.facts);  // a recording with no input at all
    }
    if (script.error.empty()) {
        result = Judge(*checked, script.facts, player.played);
    } else {
        result.status = script.otherFormatVersion != 0 ? VerifyStatus::OtherFormatVersion : VerifyStatus::BadInput;
        result.message = script.error;
    }
    // Another version of the game may play the same inputs otherwise: the likely reason, said.
    if (result.status == VerifyStatus::Mismatch && !script.facts.gameVersion.empty() &&
        script.facts.gameVersion != VEKTREL_VERSION) {
        result.message += "; it was recorded by vektrel " + script.facts.gameVersion + ", this is " VEKTREL_VERSION;
    }
    return result;
}
