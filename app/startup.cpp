// Start-up once the window exists: everything the first frame needs.
#include "app/startup.h"

#include <cstdint>
#include <ctime>

#include "app/frame_pacing.h"
#include "app/gl_state.h"
#include "app/input.h"
#include "app/screen_state.h"
#include "audio/device.h"
#include "render/models.h"
#include "render/world_view.h"
#include "screens/game_over.h"
#include "screens/title.h"
#include "weapons/random.h"
#include "world/game_over_request.h"
#include "world/world_events.h"

namespace {

// The world asks for this when a player's ship is hit with no shield left.
void ShowGameOver()
{
    SetScreen(&GameOverScreen);
}

}  // namespace

void InitializeGame(const GameOptions& options)
{
    SetFrameCap(options.maxFps);
    SetReducedFlashing(options.reduceFlashing);
    InitializeGLDefaultState();
    CompileModelsToDisplayLists();  // also registers the lists' deletion at exit
    // Seeded after the models: the missile colours come from the generator's unseeded state.
    SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    SetGameOverHandler(ShowGameOver);
    StartSound(options.mute);  // under a millisecond; silent with one line on stderr if it fails
    SetWorldEventHandler(PlayEventSound);
    StartInput();  // the gamepad, and the Pause key on this window
    SetScreen(&TitleScreen);  // a display callback exists before the main loop starts
}
