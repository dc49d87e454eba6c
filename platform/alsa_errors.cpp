// ALSA's error handler, swapped for a silent one while SDL opens the sound device; only the thread
// that opens the sound sets it.
#include "platform/alsa_errors.h"

#include <dlfcn.h>

namespace {

// ALSA's handler type and setter (a null handler restores its default, which writes to stderr).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

SetAlsaErrorHandler setHandler = nullptr;  // null where ALSA's library is not installed

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// SDL opens ALSA's library itself; a process gets the one library back however often it opens it,
// so the handler set here is the one SDL's ALSA calls report through. Only ALSA's lines are held:
// whatever else the process writes on standard error meanwhile, from any thread, goes out as ever.
void HoldAlsaErrors()
{
    if (setHandler == nullptr) {
        // Kept loaded, as SDL keeps it while its ALSA driver runs.
        if (void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
        }
    }
    if (setHandler != nullptr) {
        setHandler(IgnoreAlsaError);
    }
}

void ReleaseAlsaErrors()
{
    if (setHandler != nullptr) {
        setHandler(nullptr);
    }
}
