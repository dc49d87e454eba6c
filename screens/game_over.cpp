// The game-over screen. Owns its timing and the score-table lines it shows; reads the World's level
// and score and writes the World's two text buffers (no game runs while it is current).
#include "screens/game_over.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "keep/score_keeper.h"
#include "platform/clock.h"
#include "render/overlay.h"
#include "render/sound_notice.h"
#include "render/stroke_text.h"
#include "screens/title.h"
#include "world/view.h"
#include "world/world.h"

namespace {

constexpr double kPhaseLength = 5.0;       // seconds each pair of lines is shown
constexpr double kScreenLength = 15.0;     // seconds before the screen returns to the title by itself
constexpr double kPressIgnoredFor = 1.5;   // seconds after entering in which a press does nothing
constexpr float kTextScale = 0.0014285714f;  // 1/700 scene units per font unit
static_assert(kTextScale == 1.0f / 700.0f);

double gameOverLastTime = 0.0;  // seconds; clock reading at the previous idle tick
double gameOverElapsed = 0.0;   // seconds since the screen was last entered

// Where the game stands and the table, formatted at entry and drawn small above and below the two
// lines of the phases, where those never reach.
constexpr std::size_t kShownLineSize = 64;
char standingLine[kShownLineSize];                 // "New best score", "3rd of 10", or empty
char tableLines[kTableSize][kShownLineSize];       // "1.  1234  alice  level 3"
int tableLineCount = 0;                            // 0..kTableSize
int newEntryLine = -1;                             // the line of the game just played, or -1
constexpr float kStandingScale = 1.0f / 2400.0f;   // as the play HUD's lines
constexpr float kTableScale = 1.0f / 5000.0f;

void FormatStanding()
{
    const Standing standing = LastStanding();
    std::snprintf(standingLine, sizeof standingLine, "%s", StandingText(standing).c_str());
    const ScoreTable& table = KnownScoreTable();
    tableLineCount = static_cast<int>(std::min(table.entries.size(), kTableSize));
    for (int i = 0; i < tableLineCount; ++i) {
        std::snprintf(tableLines[i], kShownLineSize, "%s",
                      ScoreLine(table.entries[static_cast<std::size_t>(i)], i + 1).c_str());
    }
    newEntryLine = standing.kept ? standing.place - 1 : -1;
}

// The standing at the top of the view and the table in its lower part, at depth 1, in a pale sky blue
// that none of the screen's other texts use.
void DrawStanding()
{
    const auto t = static_cast<float>(HalfViewTangent());
    glLineWidth(std::max(1.0f, static_cast<float>(windowHeight / 200)));
    glColor4f(0.55f, 0.85f, 1.0f, 1.0f);
    DrawCenteredText(standingLine, kStandingScale, 1.0f, 0.8f * t);
    glLineWidth(std::max(1.0f, static_cast<float>(windowHeight / 400)));
    const float step = 0.055f * t;
    for (int i = 0; i < tableLineCount; ++i) {
        glColor4f(0.55f, 0.85f, 1.0f, i == newEntryLine ? 1.0f : 0.6f);
        DrawCenteredText(tableLines[i], kTableScale, 1.0f, -0.42f * t - step * static_cast<float>(i));
    }
}

// Every entry, including a restore after a hide, reports the result again and restarts the sequence.
void GameOverEnter()
{
    const double now = ClockSeconds();
    gameOverElapsed = 0.0;
    gameOverLastTime = now;
    std::printf("Game over! Level: %d  Score: %d\n", world.level, world.score);
    FormatStanding();
}

void GameOverIdle()
{
    const double now = ClockSeconds();
    const ClockTick tick = ClockTickBetween(gameOverLastTime, now);
    if (!tick.wrapped) {  // a wrap of the millisecond count loses this tick's time
        gameOverElapsed += tick.seconds;
    }
    gameOverLastTime = now;
    if (gameOverElapsed > kScreenLength) {
        SetScreen(&TitleScreen);
    } else {
        glutPostRedisplay();
    }
}

void GameOverPress()
{
    if (gameOverElapsed > kPressIgnoredFor) {
        SetScreen(&TitleScreen);
    }
}

void GameOverMouse(int, int state, int, int)
{
    if (state == GLUT_DOWN) {  // any button
        GameOverPress();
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

// The gamepad's Back quits the game from here, as Esc does.
void GameOverCommand(ScreenCommand command)
{
    if (command == ScreenCommand::Back) {
        QuitFromScreen();
    }
}

void GameOverDisplay()
{
    glClear(GL_COLOR_BUFFER_BIT);
    LoadOverlayCamera();
    glDisable(GL_DEPTH_TEST);
    FormatLines(gameOverElapsed);
    const GameOverText text = GameOverTextLayout(gameOverElapsed, windowHeight);
    const char* lines[2] = {world.textLine1, world.textLine2};
    for (int i = 0; i < 2; ++i) {
        glLineWidth(text.lineWidth);
        glColor4f(1.0f, 0.75f, 0.4f, text.alpha);
        // Baselines 0.1 above and 0.1 below the eye's height.
        DrawCenteredText(lines[i], kTextScale, text.y, 0.1f - 0.2f * static_cast<float>(i));
    }
    DrawStanding();
    DrawSoundNotice();
    glutSwapBuffers();
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

const Screen GameOverScreen = {GameOverEnter, DoNothing,     GameOverDisplay, GameOverIdle,    GameOverMouse,
                               DoNothing,     GameOverPress, DoNothing,       GameOverCommand, ScreenPace::Display};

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
