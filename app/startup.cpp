// Start-up once the window exists: everything the first frame needs, and the thread that starts
// SDL after it. Owns that thread; only BeginSdlStartup starts it and WaitForSdlStartup joins it.
#include "app/startup.h"

#include <GL/freeglut.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "app/frame_pacing.h"
#include "app/gl_state.h"
#include "app/input.h"
#include "app/shell_screen.h"
#include "audio/device.h"
#include "platform/gamepad.h"
#include "platform/swap_control.h"
#include "render/models.h"
#include "render/world_view.h"
#include "screens/replay.h"
#include "screens/start.h"
#include "weapons/random.h"
#include "world/world_events.h"

namespace {

// Loads SDL, opens the sound device and starts the gamepad: 15 to 35 ms of library loading and
// device opening on a loaded machine, none of which the window and the title need. Each module
// raises its own ready flag as it comes up; the gamepad's comes last, so the game's thread makes its
// first SDL call only once every SDL start-up call here is done.
std::thread sdlStartup;
bool sdlStartupBegun = false;
std::atomic<bool> sdlStartupDone{false};  // raised (release) as the start-up thread's last act

// How long the exit waits for a start-up still under way. A device can block its opening for good
// (an audio server that takes the connection and never answers, a disk driver's file that is a pipe
// nobody reads); the game then ends without it rather than hang on Esc.
constexpr std::chrono::milliseconds kExitWait{1000};

void StartSdl()
{
    OpenSound();
    StartGamepad();
    sdlStartupDone.store(true, std::memory_order_release);
}

// At exit (Esc and Q end the game with exit() from a key callback): the start-up thread is finished
// before the device closes, so the two never overlap. A start-up stuck past kExitWait is left, with
// whatever it opened, to the end of the process: nothing is closed under it.
void StopSdl()
{
    if (sdlStartup.joinable()) {
        const auto deadline = std::chrono::steady_clock::now() + kExitWait;
        while (!sdlStartupDone.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!sdlStartupDone.load(std::memory_order_acquire)) {
            sdlStartup.detach();
            return;
        }
        sdlStartup.join();
    }
    StopSound();
}

// SDL starts this long after InitializeGame if no frame has been drawn by then.
constexpr unsigned int kLatestSdlStartMs = 1000;

void BeginSdlStartup()
{
    if (!sdlStartupBegun) {
        sdlStartupBegun = true;
        std::atexit(StopSdl);  // before the thread exists, so that it is joined whenever exit comes
        sdlStartup = std::thread(StartSdl);
    }
}

}  // namespace

void InitializeGame(const GameOptions& options)
{
    // Vertical sync asked for at once, so that the first frames show whether it works.
    SetVerticalSyncAsked(RequestSwapInterval(FramePacing().verticalSync ? 1 : 0) != SwapControl::Unavailable);
    SetReducedFlashing(options.reduceFlashing);
    InitializeGLDefaultState();
    CompileModelsToDisplayLists();  // also registers the lists' deletion at exit
    // Seeded after the models: the missile colours come from the generator's unseeded state.
    SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    SetMuted(options.mute);
    SetWorldEventHandler(PlayEventSound);  // drops its sounds until the device plays
    StartInput();  // the Pause key on this window; the gamepad comes up with SDL
    ConnectScreensToGlut();
    StartScreens();  // the title: a display callback exists before the main loop starts
    if (!options.replayPath.empty()) {
        StartReplay();  // loaded by the entry point before the window was made
        SetScreen(&ReplayScreen);
    }
    // Once the first frame is on the screen, so that SDL's loading shares the processor with none
    // of it; and in any case after a while, for a window that is never drawn (started minimised).
    AfterNextFrame(BeginSdlStartup);
    glutTimerFunc(kLatestSdlStartMs, [](int) { BeginSdlStartup(); }, 0);
}

bool SdlStartupBegun()
{
    return sdlStartupBegun;
}

void WaitForSdlStartup()
{
    BeginSdlStartup();
    if (sdlStartup.joinable()) {
        sdlStartup.join();
    }
}
