// Opens SDL2 with dlopen and resolves the functions the game calls. Owns the library's handle and
// the function table; only the one LoadSdlLibrary call that does the work writes them.
#include "platform/sdl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The runtime library's soname, as Debian's libsdl2-2.0-0 installs it.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

SdlFunctions functions{};
bool loaded = false;
std::string failure;  // why the library could not be loaded, when it could not
std::once_flag loadOnce;

template <typename Function>
bool Resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) {
        failure = std::string(kSdlLibrary) + " has no " + name;
        return false;
    }
    return true;
}

bool ResolveAll(void* library)
{
    SdlFunctions& f = functions;
    return Resolve(library, "SDL_GetError", f.GetError) && Resolve(library, "SDL_SetHint", f.SetHint) &&
           Resolve(library, "SDL_InitSubSystem", f.InitSubSystem) &&
           Resolve(library, "SDL_QuitSubSystem", f.QuitSubSystem) &&
           Resolve(library, "SDL_LogGetOutputFunction", f.LogGetOutputFunction) &&
           Resolve(library, "SDL_LogSetOutputFunction", f.LogSetOutputFunction) &&
           Resolve(library, "SDL_OpenAudioDevice", f.OpenAudioDevice) &&
           Resolve(library, "SDL_PauseAudioDevice", f.PauseAudioDevice) &&
           Resolve(library, "SDL_CloseAudioDevice", f.CloseAudioDevice) &&
           Resolve(library, "SDL_GetAudioDeviceStatus", f.GetAudioDeviceStatus) &&
           Resolve(library, "SDL_PumpEvents", f.PumpEvents) && Resolve(library, "SDL_PeepEvents", f.PeepEvents) &&
           Resolve(library, "SDL_NumJoysticks", f.NumJoysticks) &&
           Resolve(library, "SDL_IsGameController", f.IsGameController) &&
           Resolve(library, "SDL_GameControllerOpen", f.GameControllerOpen) &&
           Resolve(library, "SDL_GameControllerClose", f.GameControllerClose) &&
           Resolve(library, "SDL_GameControllerGetJoystick", f.GameControllerGetJoystick) &&
           Resolve(library, "SDL_JoystickInstanceID", f.JoystickInstanceID) &&
           Resolve(library, "SDL_GameControllerGetButton", f.GameControllerGetButton) &&
           Resolve(library, "SDL_GameControllerGetAxis", f.GameControllerGetAxis);
}

void Load()
{
    // Every symbol bound now, so a broken library fails here and not in the middle of a game; kept
    // local, so that its names reach no other library. It stays loaded until the process ends:
    // SDL's threads run in it.
    void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        failure = error != nullptr ? error : std::string("cannot load ") + kSdlLibrary;
        return;
    }
    loaded = ResolveAll(library);
    if (!loaded) {
        functions = SdlFunctions{};
    }
}

}  // namespace

bool LoadSdlLibrary(std::string* reason)
{
    std::call_once(loadOnce, Load);
    if (!loaded && reason != nullptr) {
        *reason = failure;
    }
    return loaded;
}

const SdlFunctions& Sdl()
{
    return functions;
}
