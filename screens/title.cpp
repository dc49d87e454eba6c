// The title screen. Owns the crawl's timing, the demo-running flag and the best-score line; sets the
// World's demo flag and starts the demo at the end of the crawl's first pass. A press has the session
// start a player's game.
#include "screens/title.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "keep/player_name.h"
#include "keep/score_keeper.h"
#include "platform/clock.h"
#include "render/title_view.h"
#include "screens/help.h"
#include "screens/options.h"
#include "screens/play.h"
#include "screens/scores.h"
#include "screens/texts.h"
#include "screens/session.h"
#include "screens/texts.h"
#include "world/random.h"
#include "world/step.h"
#include "world/view.h"
#include "world/world.h"

namespace {

constexpr std::array<const char*, kTitleLineCount> kTitleLines = {
    "Vektrel",       "by Quenmarr",  "Click to begin", "F1 - Full Screen",
    "P - Minimize",  "Esc or Q - Quit", "Guns - 15 pts", "Missiles - 10 pts",
};

constexpr double kLineLifetime = 5.0;  // seconds a line is shown before it is dropped
constexpr float kLineInterval = 1.2f;  // seconds between two lines coming up
// The p spacing between two lines: 0.2 x the interval, so dropping a line moves no other.
constexpr float kLineStep = 0.24000001f;
static_assert(kLineStep == 0.2f * kLineInterval);
constexpr int kDemoLevels = 9;  // the demo starts at a level from 1 to 9

double titleLastTime = 0.0;  // seconds; clock reading at the previous idle tick
double titleElapsed = 0.0;   // seconds; age of the oldest line still shown
int firstLine = 0;           // index of the oldest line still shown
int demoRunning = 0;         // 1 once the demo has been started since entering

// The best game kept ("Best: 1234  alice"), empty when the table is: formatted at entry, and again
// when the table changes meanwhile (a game just ended is kept while the title shows).
char bestLine[64];
unsigned bestLineTable = 0;  // KnownScoreTableChanges() when bestLine was formatted

void FormatBestLine()
{
    bestLineTable = KnownScoreTableChanges();
    const ScoreTable& table = KnownScoreTable();
    bestLine[0] = '\0';
    if (!table.entries.empty()) {
        const ScoreEntry& best = table.entries[0];
        std::snprintf(bestLine, sizeof bestLine, TextOf(Text::TitleBest), best.score, AsciiName(best.name).c_str(),
                      WindowShapeText(best.windowWidth, best.windowHeight).c_str());
    }
}

// Every entry starts the crawl from the first line with the demo stopped; the World is left alone.
void TitleEnter()
{
    const double now = ClockSeconds();
    titleElapsed = 0.0;
    firstLine = 0;
    demoRunning = 0;
    titleLastTime = now;
    FormatBestLine();
}

void StartDemo()
{
    demoRunning = 1;
    world.demo = 1;
    world.view = ViewSize{windowWidth, windowHeight};  // the demo aims across the window as it is now
    StartGame(world, RandomInt(world.random, kDemoLevels) + 1);
}

void TitleTick()
{
    const double now = ClockSeconds();
    // A wrap of the millisecond count loses this tick's time for the crawl and the demo alike.
    const ClockTick tick = ClockTickBetween(titleLastTime, now);
    if (!tick.wrapped) {
        const double dt = tick.seconds;
        titleElapsed += dt;
        if (demoRunning != 0) {
            // Capped as play's step is: after a suspend or a clock jump the demo goes on from where
            // it was instead of taking one enormous step. The crawl keeps the full time.
            UpdateWorld(world, std::min(dt, kMaxPlayStep));
        }
    }
    titleLastTime = now;
    if (KnownScoreTableChanges() != bestLineTable) {
        FormatBestLine();
    }
    // At most one line goes per tick; after a stall the rest go on the following ticks.
    if (titleElapsed > kLineLifetime) {
        firstLine += 1;
        if (firstLine < kTitleLineCount) {
            titleElapsed -= kLineInterval;
        } else {
            firstLine = 0;
            titleElapsed = 0.0;
            if (demoRunning == 0) {
                StartDemo();
            }
        }
    }
}

void TitlePaint()
{
    const CrawlFrame frame = TitleCrawlLayout(titleElapsed, firstLine, windowHeight);
    DrawTitleView(frame.lines.data(), frame.count, demoRunning != 0, bestLine, TextOf(Text::TitleKeys));
}

// A press starts a player's game: the session starts it with its recording.
void TitlePress()
{
    StartSession();
    StartPlayUnpaused();
    SetScreen(&PlayScreen);  // its enter action starts the play timing
}

// Esc and the gamepad's Back quit the game from here; Enter starts one, as a press does.
void TitleCommand(ScreenCommand command)
{
    if (command == ScreenCommand::Back || command == ScreenCommand::PadBack) {
        QuitFromScreen();
    } else if (command == ScreenCommand::Choose) {
        TitlePress();
    }
}

// H shows the help, O the options, S the scores.
void TitleKey(unsigned char key)
{
    if (key == kHelpKey || key == 'H') {
        ShowHelp();
    } else if (key == kOptionsKey || key == 'O') {
        ShowOptions();
    } else if (key == kScoresKey || key == 'S') {
        ShowScores();
    }
}

}  // namespace

const Screen TitleScreen = {
    .enter = TitleEnter,
    .leave = DoNothing,
    .tick = TitleTick,
    .paint = TitlePaint,
    .press = TitlePress,
    .point = DoNothing,
    .key = TitleKey,
    .command = TitleCommand,
    .pace = ScreenPace::Display,
    .aims = false,
};

CrawlFrame TitleCrawlLayout(double elapsed, int first, std::int32_t height)
{
    CrawlFrame frame{};
    float p = static_cast<float>(elapsed * 0.2);
    // The oldest line is drawn whatever its p; each younger one only once it has come up.
    for (int k = std::max(first, 0); k < kTitleLineCount; ++k) {
        CrawlLine& line = frame.lines[static_cast<std::size_t>(frame.count)];
        line.index = k;
        line.text = kTitleLines[static_cast<std::size_t>(k)];
        line.p = p;
        line.d = 2.0f * p + 1.0f;
        line.z = p * 1.3f - 0.55f;
        // Thin strokes in a tiny window still show: never below one pixel.
        line.lineWidth = std::max(1.0f, static_cast<float>(height) / (line.d * 100.0f));
        frame.count += 1;
        p = p - kLineStep;
        if (p < 0.0f) {
            break;
        }
    }
    return frame;
}

double TitleElapsed()
{
    return titleElapsed;
}

int TitleFirstLine()
{
    return firstLine;
}

int TitleDemoRunning()
{
    return demoRunning;
}

const char* TitleBestLine()
{
    return bestLine;
}
