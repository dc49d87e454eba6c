// Start-up once the window exists: everything the first frame needs, and the thread that starts
// SDL after it and then keeps the sound output. Owns that thread; only BeginSdlStartup starts it and
// the exit ends it.
#include "app/startup.h"

#include <GL/freeglut.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "app/frame_pacing.h"
#include "app/gl_state.h"
#include "app/input.h"
#include "app/option_rows.h"
#include "app/shell_screen.h"
#include "audio/sound.h"
#include "audio/synth.h"
#include "keep/player_name.h"
#include "keep/score_keeper.h"
#include "submit/board_sender.h"
#include "platform/gamepad.h"
#include "platform/sdl_audio.h"
#include "platform/swap_control.h"
#include "render/colour_scheme.h"
#include "render/models.h"
#include "render/world_view.h"
#include "screens/replay.h"
#include "screens/session.h"
#include "screens/start.h"
#include "world/world.h"

namespace {

// Synthesizes the effects, loads SDL, opens the sound output and starts the gamepad: 40 to 80 ms of
// synthesis, library loading and device opening on a loaded machine, none of which the window and
// the title need. Then the same thread keeps the output (pauses it while nothing is heard, opens it
// again after a failure) until the exit. Each module raises its own ready flag as it comes up; the
// gamepad's comes last, so the game's thread makes its first SDL call only once every SDL start-up
// call here is done. Only this thread makes SDL audio calls, so none that can wait (open, pause,
// close) ever runs on the game's thread.
std::thread sdlStartup;
bool sdlStartupBegun = false;
std::atomic<bool> sdlStartupDone{false};  // raised (release) once the gamepad is up
std::atomic<bool> soundKept{false};       // raised (release) as the thread's last act

// How long the exit waits for that thread. A device can block for good (an audio server that takes
// the connection and never answers, a disk driver's file that is a pipe nobody reads, a write that
// never returns); the game then ends without it rather than hang on Esc.
// An orderly close takes a few milliseconds; the wait leaves the whole exit under a second.
constexpr std::chrono::milliseconds kExitWait{750};

// The output's sample format: 512 frames at 48 kHz, so the fill runs every 10.7 ms and a sound
// starts within one buffer.
constexpr AudioOutput kSoundOutput = {kSampleRate, kSoundChannels, 512, FillSound, SoundWanted};

void StartSdl()
{
    PrepareSound();
    const bool opened = OpenAudioOutput(kSoundOutput);
    if (opened) {
        SetSoundWakeHandler(WakeAudioOutput);
        SetSoundOutputOpen(true);
    }
    StartGamepad();
    sdlStartupDone.store(true, std::memory_order_release);
    KeepAudioOutput();  // returns at once when the output did not open
    SetSoundOutputOpen(false);
    soundKept.store(true, std::memory_order_release);
}

// At exit (every way out of the game ends in the shell's QuitGame, with exit()): the thread is asked
// to close the output and shut SDL's audio, and waited for. One still busy past kExitWait is left,
// with whatever it opened, to the end of the process: nothing is closed under it. The process then
// ends at once, with the game's own streams flushed: the rest of exit() would flush every open
// stream, the disk driver's among them, and a write to a pipe nobody reads would hold the exit for
// good. Every way out of a running game ends with status 0.
void StopSdl()
{
    if (sdlStartup.joinable()) {
        StopAudioOutput();
        const auto deadline = std::chrono::steady_clock::now() + kExitWait;
        // The disk's waits run while the sound closes, and before this one can end the process: the
        // session's exit step would otherwise be cut off, its recording's line unsaid.
        LeaveSession();
        while (!soundKept.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!soundKept.load(std::memory_order_acquire)) {
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(0);
        }
        sdlStartup.join();
    }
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

void InitializeGame(const GameOptions& options, const std::vector<std::string>& givenOptions)
{
    // Vertical sync asked for at once, so that the first frames show whether it works.
    SetVerticalSyncAsked(RequestSwapInterval(FramePacing().verticalSync ? 1 : 0) != SwapControl::Unavailable);
    SetReducedFlashing(options.reduceFlashing);
    SetColourScheme(static_cast<ColourScheme>(options.colours));
    InitializeGLDefaultState();
    CompileModelsToDisplayLists();  // also registers the lists' deletion at exit
    world.random.state = static_cast<std::uint32_t>(std::time(nullptr));
    SetMuted(options.mute);
    SetMusicOn(!options.noMusic);
    SetVolume(options.volume);
    if (!options.name.empty()) {
        ChoosePlayerName(options.name);
    }
    ConnectOptionRows(options, givenOptions);
    world.events = PlayEventSound;  // drops its sounds until the output is open
    StartInput();  // the Pause key on this window; the gamepad comes up with SDL
    ConnectScreensToGlut();
    OpenScoreKeeping();  // reads the table for the title; says once when nothing can be kept
    if (options.replayPath.empty()) {
        StartKeeping();  // finished games not yet in the table go in, off this thread
    }
    StartBoardSender(options.board);  // its own thread sends what waits in the outbox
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
    while (!sdlStartupDone.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
