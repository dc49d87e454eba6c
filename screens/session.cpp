// A player's game from its start to its keeping. Owns the report of the game's end that the World
// makes from inside a step; the recording is begun and finished, and the game kept, only from here.
// Writes the game's World only to start the game and give it its handler.
#include "screens/session.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "audio/sound.h"
#include "common/quote.h"
#include "record/playback.h"
#include "record/recording.h"
#include "world/view.h"
#include "world/world.h"

namespace {

bool over = false;  // the World reported the game's end in the step under way; cleared by EndSession
std::uint64_t boardTicket = 0;  // the last ended game's ticket with the board's sender; 0 for none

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

// The recording's closing line, from the World as the step left it; what it says of the game
// (its date, the window it started in, its digest) goes with the entry.
FinishedGame FinishGame()
{
    FinishedGame game;
    game.score = world.score;
    game.level = world.level;
    game.rows = world.rowsPassed;
    game.windowWidth = windowWidth;
    game.windowHeight = windowHeight;
    if (RecordingOpen()) {
        const FinishedRecording finished = FinishRecording();
        if (finished.ok) {
            game.date = finished.date;
            game.windowWidth = finished.windowWidth;
            game.windowHeight = finished.windowHeight;
            game.digest = finished.digest;
            game.recordingPath = finished.path;
        } else {
            std::fprintf(stderr, "vektrel: %s\n", finished.error.c_str());
        }
    }
    return game;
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
    const FinishedGame game = FinishGame();
    KeepFinishedGame(game);  // the table written under its lock, before the game-over screen comes
    // Then to the shared board, by the sender's own thread: from the table's copy of the recording
    // or, when the game did not make the table, from last.vrec.
    boardTicket = SendGameToBoard(game.recordingPath, LastRecordingPath(), game.digest);
}

std::optional<Standing> SessionStanding()
{
    return LastStanding();  // kept at once, in EndSession: known as soon as it is asked for
}

BoardAnswer SessionBoardAnswer()
{
    return BoardAnswerFor(boardTicket);
}
