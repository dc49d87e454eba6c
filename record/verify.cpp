// The check of a recording: the game played again headless, on a World of its own, and held against
// its check lines and its closing line. The game's own World is never touched, so a check may run
// while a game goes on.
#include <cmath>
#include <memory>

#include "platform/clock.h"
#include "record/playback.h"
#include "record/recording.h"
#include "record/script.h"
#include "record/state_line.h"
#include "world/step.h"
#include "world/world.h"

namespace {

// Set from inside the step that ended the replayed game; one per thread, as each check's World is.
thread_local bool gameEnded = false;

// A check plays no sound: of the World's events only the game's end counts.
void NoteGameOver(const WorldEvent& event)
{
    if (event.kind == WorldEventKind::GameOver) {
        gameEnded = true;
    }
}

std::string Standing(std::int32_t score, std::int32_t level, std::int32_t rows)
{
    return "score " + std::to_string(score) + ", level " + std::to_string(level) + ", " + std::to_string(rows) +
           " rows";
}

struct Played {
    std::uint64_t steps = 0;        // UpdateWorld calls made
    std::uint64_t digest = kFnvOffsetBasis;  // the running digest of the states stepped from
    std::uint64_t lastMatch = 0;    // step count of the last check that matched (0: the start)
    bool checkFailed = false;
    std::uint64_t failedAt = 0;     // the failed check's step count
    bool inputsLeft = false;        // the game ended with inputs of the recording still to come
    std::string refusal;            // why the recording cannot be a game's; empty while none
    std::string otherVersion;       // the game's version the recording names, when not this one
};

// Whether the game's clock can give dt as a step: the difference of two readings of a millisecond
// count, each taken as count * 0.001 in double precision (with the count's wrap added back), cut to
// kMaxPlayStep. Such a difference lies within a few billionths of a second of a whole number of
// milliseconds; a tenth of a microsecond is far outside that rounding and far inside any other length.
bool ClockCanGive(double dt)
{
    if (!(dt >= 0.0 && dt <= kMaxPlayStep)) {
        return false;
    }
    const double milliseconds = std::round(dt * 1000.0);
    return std::fabs(dt - milliseconds * 0.001) <= 1e-7;
}

std::string StepRefusal(const ScriptCommand& command)
{
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.17g", command.dt);
    return "line " + std::to_string(command.line) + ": the step length " + shown +
           " s is not one the game's clock gives (a whole number of milliseconds, from 0 to " +
           std::to_string(static_cast<int>(kMaxPlayStep * 1000.0)) + ")";
}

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
    bool running = false;        // the format's running digest is kept (every format after the first)

    void Start(const RecordingFacts& facts)
    {
        started = true;
        running = facts.formatVersion >= 2;
        // A game proves its score on the version of the rules that played it: another version's
        // recording is named as such and not played.
        if (!facts.gameVersion.empty() && facts.gameVersion != VEKTREL_VERSION) {
            played.otherVersion = facts.gameVersion;
            done = true;
            return;
        }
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
        if (done) {
            return;
        }
        if (gameEnded) {
            played.inputsLeft = command.kind != CommandKind::Check;
            done = played.inputsLeft;
            return;
        }
        if (command.kind == CommandKind::Check) {
            if ((running ? played.digest : StateLineDigest(world, played.steps, false)) != command.digest) {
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
        if (!ClockCanGive(command.dt)) {
            played.refusal = StepRefusal(command);
            done = true;
            return;
        }
        for (std::int32_t n = 0; n < command.count; ++n) {
            if (gameEnded) {
                played.inputsLeft = true;
                done = true;
                return;
            }
            if (running) {
                played.digest = FoldState(world, played.digest, played.steps, false);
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
    if (!played.otherVersion.empty()) {
        result.status = VerifyStatus::OtherGameVersion;
        result.message = "recorded by vektrel " + played.otherVersion + "; this is vektrel " VEKTREL_VERSION
                         ", and a recording is checked only by the version that played it";
        return result;
    }
    if (!played.refusal.empty()) {
        result.status = VerifyStatus::BadInput;
        result.message = played.refusal;
        return result;
    }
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
    const std::uint64_t digest = facts.formatVersion >= 2 ? FoldState(world, played.digest, played.steps, true)
                                                          : StateLineDigest(world, played.steps, true);
    const bool same = gameEnded && !played.inputsLeft && facts.endScore == world.score &&
                      facts.endLevel == world.level && facts.endRows == world.rowsPassed && facts.endDigest == digest;
    if (same) {
        // What proving is, said where it is claimed: the inputs replay to the score, on this version.
        result.message = "proves " + Standing(result.score, result.level, result.rows) + " in " +
                         std::to_string(played.steps) + " steps: its inputs replay to that score on vektrel " VEKTREL_VERSION;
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
                         " and digest " + DigestText(digest) + ", the recording says " +
                         Standing(facts.endScore, facts.endLevel, facts.endRows) + " and " + DigestText(facts.endDigest) +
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
    checked->events = NoteGameOver;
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
        result.status = script.otherFormat ? VerifyStatus::OtherFormatVersion : VerifyStatus::BadInput;
        result.message = script.error;
    }
    return result;
}
