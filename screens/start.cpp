// The screens' start; installs the world's game-over handler and holds no state of its own.
#include "screens/start.h"

#include "screens/game_over.h"
#include "screens/title.h"
#include "world/game_over_request.h"

namespace {

// The world asks for this when a player's ship is hit with no shield left, from inside the step.
void ShowGameOver()
{
    SetScreen(&GameOverScreen);
}

}  // namespace

void StartScreens()
{
    SetGameOverHandler(ShowGameOver);
    SetScreen(&TitleScreen);
}
