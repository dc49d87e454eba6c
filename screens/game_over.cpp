// The game-over screen. Owns its timing and the score-table lines it shows, which it asks the session
// for; reads the World's level and score and writes the World's two text buffers (no game runs
// while it is current).
#include "screens/game_over.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "keep/score_keeper.h"
#include "platform/clock.h"
#include "render/game_over_view.h"
#include "render/sound_notice.h"
#include "screens/help.h"
#include "screens/texts.h"
#include "screens/session.h"
#include "screens/title.h"
#include "submit/board_sender.h"
#include "world/view.h"
#include "world/world.h"

namespace {

constexpr double kPhaseLength = 5.0;       // seconds each pair of lines is shown
constexpr double kScreenLength = 15.0;     // seconds before the screen returns to the title by itself
constexpr double kPressIgnoredFor = 1.5;   // seconds after entering in which a press does nothing

double gameOverLastTime = 0.0;  // seconds; clock reading at the previous idle tick
double gameOverElapsed = 0.0;   // seconds since the screen was last entered

// Where the game stands and the table, formatted once the session knows the standing (asked every
// frame until then) and drawn small above and below the two lines of the phases, where those never
// reach; empty until then.
constexpr std::size_t kShownLineSize = 64;
bool standingShown = false;                        // the lines below hold the standing since entering
char standingLine[kShownLineSize];                 // "3rd of 10    Score 96    Level 2"
char tableLines[kTableSize][kShownLineSize];       // "1.  1234  alice  level 3"
const char* tableLineTexts[kTableSize];            // tableLines, as the view takes them
int tableLineCount = 0;                            // 0..kTableSize
int newEntryLine = -1;                             // the line of the game just played, or -1
BoardAnswer boardAnswer;                           // the shared board's answer as last shown
char boardLine[kShownLineSize];                    // "Board: 12th", or empty

// The shared board's answer for the game, asked of the session each tick: a new one is formatted,
// and one that is final is said once on standard output too, as the game-over line is.
void FollowBoard()
{
    const BoardAnswer answer = SessionBoardAnswer();
    if (answer.state == boardAnswer.state && answer.place == boardAnswer.place) {
        return;
    }
    boardAnswer = answer;
    FormatBoardAnswer(answer, boardLine, sizeof boardLine);
    if (answer.state != BoardState::Sending && answer.state != BoardState::None) {
        std::printf("%s\n", boardLine);
        std::fflush(stdout);
    }
}

// The game's score and level, and where it stands once that is known.
void FormatResult(const std::string& where)
{
    if (where.empty()) {
        std::snprintf(standingLine, sizeof standingLine, TextOf(Text::GameOverResultAlone), world.score, world.level);
    } else {
        std::snprintf(standingLine, sizeof standingLine, TextOf(Text::GameOverResult), where.c_str(), world.score,
                      world.level);
    }
}

void FormatStanding(const Standing& standing)
{
    FormatResult(StandingText(standing));
    const ScoreTable& table = KnownScoreTable();
    tableLineCount = static_cast<int>(std::min(table.entries.size(), kTableSize));
    for (int i = 0; i < tableLineCount; ++i) {
        std::snprintf(tableLines[i], kShownLineSize, "%s",
                      ScoreLine(table.entries[static_cast<std::size_t>(i)], i + 1).c_str());
        tableLineTexts[i] = tableLines[i];
    }
    newEntryLine = standing.kept ? standing.place - 1 : -1;
}

// The standing and the table, once the session knows where the game stands.
void FollowStanding()
{
    if (standingShown) {
        return;
    }
    const std::optional<Standing> standing = SessionStanding();
    if (standing.has_value()) {
        FormatStanding(*standing);
        standingShown = true;
    }
}

// Every entry, including a restore after a hide, reports the result again and restarts the sequence.
void GameOverEnter()
{
    const double now = ClockSeconds();
    gameOverElapsed = 0.0;
    gameOverLastTime = now;
    std::printf("Game over! Level: %d  Score: %d\n", world.level, world.score);
    standingShown = false;
    FormatResult({});  // the score and level from the first frame on, where it stands once known
    tableLineCount = 0;
    newEntryLine = -1;
    FollowStanding();
    boardAnswer = BoardAnswer{};
    boardLine[0] = '\0';
    FollowBoard();
    PlaceSoundNotice(kGameOverNoticeZ);  // the table stands where it usually goes
}

void GameOverLeave()
{
    PlaceSoundNotice(kSoundNoticeLow);
}

void GameOverTick()
{
    const double now = ClockSeconds();
    const ClockTick tick = ClockTickBetween(gameOverLastTime, now);
    if (!tick.wrapped) {  // a wrap of the millisecond count loses this tick's time
        gameOverElapsed += tick.seconds;
    }
    gameOverLastTime = now;
    FollowBoard();
    if (gameOverElapsed > kScreenLength) {
        SetScreen(&TitleScreen);
    }
}

void GameOverPress()
{
    if (gameOverElapsed > kPressIgnoredFor) {
        SetScreen(&TitleScreen);
    }
}

// Fills the two text buffers with the lines of the phase that e falls in.
void FormatLines(double e)
{
    if (e < kPhaseLength) {
        std::snprintf(world.textLine1, sizeof world.textLine1, "%s", "Game Over");
        world.textLine2[0] = '\0';
    } else if (e < 2.0 * kPhaseLength) {
        std::snprintf(world.textLine1, sizeof world.textLine1, "Level: %d", world.level);
        std::snprintf(world.textLine2, sizeof world.textLine2, "Score: %d", world.score);
    } else {
        std::snprintf(world.textLine1, sizeof world.textLine1, "%s", "Q or Esc");
        std::snprintf(world.textLine2, sizeof world.textLine2, "%s", "to Quit");
    }
}

// Esc and the gamepad's Back quit the game from here.
void GameOverCommand(ScreenCommand command)
{
    if (command == ScreenCommand::Back || command == ScreenCommand::PadBack) {
        QuitFromScreen();
    } else if (command == ScreenCommand::Choose) {
        GameOverPress();  // Enter, as a press: back to the title once 1.5 s have passed
    }
}

// H shows the help; going back from it leads to the title, where the game over was leading.
void GameOverKey(unsigned char key)
{
    if (key == kHelpKey || key == 'H') {
        ShowHelp();
    }
}

void GameOverPaint()
{
    FollowStanding();
    FormatLines(gameOverElapsed);
    GameOverView view{};
    view.lines[0] = world.textLine1;
    view.lines[1] = world.textLine2;
    view.text = GameOverTextLayout(gameOverElapsed, windowHeight);
    view.standing = standingLine;
    view.table = tableLineTexts;
    view.tableCount = tableLineCount;
    view.newEntryLine = newEntryLine;
    view.board = boardLine;
    DrawGameOverView(view);
}

}  // namespace

const Screen GameOverScreen = {
    .enter = GameOverEnter,
    .leave = GameOverLeave,
    .tick = GameOverTick,
    .paint = GameOverPaint,
    .press = GameOverPress,
    .point = DoNothing,
    .key = GameOverKey,
    .command = GameOverCommand,
    .pace = ScreenPace::Display,
    .aims = false,
};

GameOverText GameOverTextLayout(double e, std::int32_t height)
{
    double t = e;  // time within the phase
    if (e >= 2.0 * kPhaseLength) {
        t = e - 2.0 * kPhaseLength;
    } else if (e >= kPhaseLength) {
        t = e - kPhaseLength;
    }
    GameOverText text{};
    text.alpha = static_cast<float>(1.0 - 0.2 * t);
    text.y = static_cast<float>(1.0 + 0.25 * (0.2 * t));
    // An integer division, as the strokes are whole pixels wide; a window under 100 pixels still gets 1.
    text.lineWidth = std::max(1.0f, static_cast<float>(height / 100));
    return text;
}

double GameOverElapsed()
{
    return gameOverElapsed;
}
