// The screens' start; installs the world's game-over handler and holds no state of its own.
#include "screens/start.h"

#include "keep/score_keeper.h"
#include "screens/game_over.h"
#include "screens/title.h"
#include "world/game_over_request.h"
#include "world/view.h"
#include "world/world.h"

namespace {

// The world asks for this when a player's ship is hit with no shield left, from inside the step:
// the game is kept (the table written under its lock) before the game-over screen shows where it
// stands.
void ShowGameOver()
{
    FinishedGame game;
    game.score = world.score;
    game.level = world.level;
    game.rows = world.rowsPassed;
    game.windowWidth = windowWidth;
    game.windowHeight = windowHeight;
    KeepFinishedGame(game);
    SetScreen(&GameOverScreen);
}

}  // namespace

void StartScreens()
{
    SetGameOverHandler(ShowGameOver);
    SetScreen(&TitleScreen);
}
