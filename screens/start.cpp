// The screens' start; installs the world's game-over handler and holds no state of its own.
#include "screens/start.h"

#include "render/world_view.h"
#include "screens/play.h"
#include "screens/texts.h"
#include "screens/title.h"
#include "world/game_over_request.h"

namespace {

// The world asks for this when a player's ship is hit with no shield left, from inside the step:
// the play screen ends the game once the step has run to its end.
void ShowGameOver()
{
    EndPlayerGame();
}

}  // namespace

void StartScreens()
{
    SetGameOverHandler(ShowGameOver);
    SetLevelMarkFormat(TextOf(Text::HudLevel));
    SetScreen(&TitleScreen);
}
