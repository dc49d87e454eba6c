// SDL2 loaded at run time: the library is opened on first use, not at process start, and the game
// calls it only through this table. LoadSdlLibrary fills the table once; nothing writes it after.
#pragma once

#include <SDL.h>

#include <string>

// The SDL functions the sound device and the gamepad call, with SDL's own signatures.
struct SdlFunctions {
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_LogGetOutputFunction) LogGetOutputFunction;
    decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction;
    // Sound
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus;
    // Gamepad
    decltype(&SDL_PumpEvents) PumpEvents;
    decltype(&SDL_PeepEvents) PeepEvents;
    decltype(&SDL_NumJoysticks) NumJoysticks;
    decltype(&SDL_IsGameController) IsGameController;
    decltype(&SDL_GameControllerOpen) GameControllerOpen;
    decltype(&SDL_GameControllerClose) GameControllerClose;
    decltype(&SDL_GameControllerGetJoystick) GameControllerGetJoystick;
    decltype(&SDL_JoystickInstanceID) JoystickInstanceID;
    decltype(&SDL_GameControllerGetButton) GameControllerGetButton;
    decltype(&SDL_GameControllerGetAxis) GameControllerGetAxis;
};

// Opens "libSDL2-2.0.so.0" and resolves every function of the table; the first call does the work
// and later ones, from any thread, return its result. A process that links SDL already gets that
// same library back. False, with the reason in *reason, when the library or a function is missing;
// the table is then unusable.
bool LoadSdlLibrary(std::string* reason);

// The table; only after LoadSdlLibrary returned true, on a thread that call happened before.
const SdlFunctions& Sdl();
