// A test-only stand-in for a system without SDL2, preloaded into the game: opening SDL's library
// fails as it does where the library is not installed, with the loader's own message. Every other
// library opens as usual. Nothing in the game knows about it; only the tests load it.
#include <dlfcn.h>

#include <cstring>

namespace {

using Dlopen = void* (*)(const char*, int);
using Dlerror = char* (*)();

char missing[] = "libSDL2-2.0.so.0: cannot open shared object file: No such file or directory";
thread_local bool refused = false;  // the last dlopen on this thread was SDL's, refused

}  // namespace

extern "C" void* dlopen(const char* file, int mode)
{
    static const Dlopen real = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    if (file != nullptr && std::strncmp(file, "libSDL2", 7) == 0) {
        refused = true;
        return nullptr;
    }
    refused = false;
    return real(file, mode);
}

extern "C" char* dlerror()
{
    static const Dlerror real = reinterpret_cast<Dlerror>(dlsym(RTLD_NEXT, "dlerror"));
    if (refused) {
        refused = false;
        return missing;
    }
    return real();
}
