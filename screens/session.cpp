// A player's game from its start to its keeping. Owns the report of the game's end that the World
// makes from inside a step, and the keeper: a thread of its own that waits for the disk and the
// table's lock, so that no frame does. The recording is begun and sealed, and the game kept, only from
// here. Writes the game's World only to start the game and give it its handler.
#include "screens/session.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "audio/sound.h"
#include "common/quote.h"
#include "record/playback.h"
#include "record/recording.h"
#include "world/view.h"
#include "world/world.h"

namespace {

bool over = false;  // the World reported the game's end in the step under way; cleared by EndSession
std::string startDate;  // when the game under way started: its entry's date, as its recording's

// How long the program's exit waits for a keeping under way before it leaves it to the next run.
constexpr int kExitWaitMs = 300;

// Where the keeping of a game stands, for the line the program's exit says when it cannot wait.
enum class Keeping { Idle, Writing, Flushing, Table };

// The keeper: jobs run in turn on one thread, started with the first, never joined (the program's
// exit waits for it a little, then leaves).
struct Keeper {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;  // under mutex
    bool busy = false;                       // under mutex: a job runs
    bool started = false;                    // under mutex
    std::atomic<Keeping> keeping{Keeping::Idle};
    std::string keepingPath;                 // the recording of the game being kept; under mutex
    std::atomic<int> gamesEnded{0};          // games handed to the keeper
    std::atomic<int> gamesKept{0};           // of those, kept (or found not to be keepable)
};

// Never destroyed: its thread may still wait on it while the program's exit runs.
Keeper& keeper = *new Keeper;

void KeeperLoop()
{
    std::unique_lock<std::mutex> lock(keeper.mutex);
    for (;;) {
        keeper.wake.wait(lock, [] { return !keeper.jobs.empty(); });
        std::function<void()> job = std::move(keeper.jobs.front());
        keeper.jobs.pop_front();
        keeper.busy = true;
        lock.unlock();
        job();
        lock.lock();
        keeper.busy = false;
    }
}

bool KeeperIdle()
{
    const std::lock_guard<std::mutex> lock(keeper.mutex);
    return keeper.jobs.empty() && !keeper.busy;
}

// At the program's exit (Esc, Q, the close button): a game still played keeps its prefix, and a
// keeping under way gets a moment; past it, the program leaves at once, saying what becomes of the
// game. The table is never torn by it (it is only ever renamed into place).
void LeaveKeeping()
{
    static bool left = false;
    if (left) {
        return;
    }
    left = true;
    const std::string abandoned = AbandonRecording();
    if (!abandoned.empty()) {
        std::fprintf(stderr, "vektrel: %s\n", abandoned.c_str());
    }
    for (int waited = 0; !KeeperIdle(); waited += 5) {
        if (waited >= kExitWaitMs) {
            std::string path;
            {
                const std::lock_guard<std::mutex> lock(keeper.mutex);
                path = keeper.keepingPath;
            }
            const std::string said =
                keeper.keeping.load() == Keeping::Writing
                    ? "leaving before the disk took the end of the recording " + QuotePath(path) +
                          ": it is cut short there, and the game is not kept"
                    : "leaving before the game just played was kept: its recording " + QuotePath(path) +
                          " goes into the table at the next start, game end or --scores";
            std::fprintf(stderr, "vektrel: %s\n", said.c_str());
            std::fflush(nullptr);
            _exit(0);  // no destructor runs under the keeper's feet
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Post(std::function<void()> job)
{
    const std::lock_guard<std::mutex> lock(keeper.mutex);
    keeper.jobs.push_back(std::move(job));
    if (!keeper.started) {
        keeper.started = true;
        std::thread(KeeperLoop).detach();
        std::atexit(LeaveKeeping);
    }
    keeper.wake.notify_one();
}
// The last ended game's ticket with the board's sender, 0 for none: written by the keeper once the
// game is kept, read by the game-over screen.
std::atomic<std::uint64_t> boardTicket{0};

// The game's World's handler while a player's game runs: every event has its sound, and the end of
// the game is acted on once the step that reported it has run to its end.
void SessionEvent(const WorldEvent& event)
{
    PlayEventSound(event);
    if (event.kind == WorldEventKind::GameOver) {
        over = true;
    }
}

// Now, as ISO 8601 in UTC to the second.
std::string UtcDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    char text[32] = "unknown";
    if (gmtime_r(&now, &parts) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    }
    return text;
}

// The keeper's part of a game's end: the recording taken to disk and closed, then the game kept.
void KeepEndedGame(FinishedGame game, SealedRecording sealed)
{
    if (sealed.stream != nullptr) {
        {
            const std::lock_guard<std::mutex> lock(keeper.mutex);
            keeper.keepingPath = sealed.facts.path;
        }
        keeper.keeping = Keeping::Writing;
        const FinishedRecording finished = CloseSealedRecording(sealed);
        if (finished.ok) {
            game.digest = finished.digest;
            game.recordingPath = finished.path;
        } else {
            // Among them a recording removed while it was played: its entry names none.
            std::fprintf(stderr, "vektrel: %s\n", finished.error.c_str());
        }
    }
    keeper.keeping = Keeping::Table;
    KeepFinishedGame(game);
    keeper.keeping = Keeping::Idle;
    // Then to the shared board, by the sender's own thread: from the table's copy of the recording
    // or, when the game did not make the table, from last.vrec.
    boardTicket = SendGameToBoard(game.recordingPath, LastRecordingPath(), game.digest);
    keeper.gamesKept += 1;
}

}  // namespace

void StartSession()
{
    const GameStart start{world.random.state, 1, windowWidth, windowHeight, false};
    const RecordingHeader header{start.generator, start.level, start.windowWidth, start.windowHeight, UtcDate()};
    const std::string path = NewRecordingPath();  // empty with nothing kept (--no-keep, no data folder)
    std::string reason;
    static bool told = false;
    if (!path.empty() && !BeginRecording(path, header, &reason) && !told) {
        told = true;
        std::fprintf(stderr, "vektrel: this game is not recorded: %s: %s\n", QuotePath(path).c_str(), reason.c_str());
    }
    over = false;
    startDate = header.date;
    world.events = SessionEvent;
    StartScriptedGame(world, start);  // the generator's state stays as it is: no draw is added or lost
}

bool SessionOver()
{
    return over;
}

void EndSession()
{
    if (!over) {
        return;
    }
    over = false;
    // From the World as the step left it, on this thread; the disk and the lock are the keeper's.
    FinishedGame game;
    game.score = world.score;
    game.level = world.level;
    game.rows = world.rowsPassed;
    game.date = startDate;
    game.windowWidth = windowWidth;
    game.windowHeight = windowHeight;
    SealedRecording sealed = SealRecording();
    if (sealed.stream != nullptr) {
        game.windowWidth = sealed.facts.windowWidth;
        game.windowHeight = sealed.facts.windowHeight;
    }
    keeper.gamesEnded += 1;
    boardTicket = 0;  // the board's answer is for the game just ended, once it is kept
    Post([game, sealed]() mutable { KeepEndedGame(game, std::move(sealed)); });
}

void WaitForKeeping()
{
    while (!KeeperIdle()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LeaveSession()
{
    LeaveKeeping();
}

void StartKeeping()
{
    Post(KeepPendingGames);
}

std::optional<Standing> SessionStanding()
{
    if (keeper.gamesKept.load() < keeper.gamesEnded.load()) {
        return std::nullopt;  // the keeper is still at it: the game-over screen asks again next frame
    }
    return LastStanding();
}

BoardAnswer SessionBoardAnswer()
{
    return BoardAnswerFor(boardTicket);
}
