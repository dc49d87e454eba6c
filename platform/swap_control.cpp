// The GLX swap-control extensions, found through glXQueryExtensionsString and glXGetProcAddressARB.
#include "platform/swap_control.h"

#include <GL/glx.h>

#include <cstring>

namespace {

using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
using SwapIntervalInt = int (*)(int);  // the MESA and SGI forms: the current drawable, 0 on success

template <typename Function>
Function Lookup(const char* name)
{
    // A non-null pointer is no proof of support, since GLX may hand one out for a function the
    // driver lacks; the extension list has to be checked before the result is called.
    return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace

bool ExtensionListed(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || name[0] == '\0') {
        return false;
    }
    const std::size_t length = std::strlen(name);
    // A hit inside a longer name is skipped and the search resumes one character on. Looking for
    // "GLX_EXT_swap_control" in "GLX_EXT_swap_control_tear GLX_EXT_swap_control", the hit at 0 is
    // followed by '_' and rejected, the one at 26 ends the list and counts.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        // The test against list comes first, so at[-1] is never read before the string's start.
        const bool startsEntry = at == list || at[-1] == ' ';
        const bool endsEntry = at[length] == ' ' || at[length] == '\0';
        if (startsEntry && endsEntry) {
            return true;
        }
    }
    return false;
}

SwapControl RequestSwapInterval(int interval)
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0) {
        return SwapControl::Unavailable;
    }
    const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
    if (ExtensionListed(list, "GLX_EXT_swap_control")) {
        if (const auto swap = Lookup<SwapIntervalExt>("glXSwapIntervalEXT")) {
            // This form returns nothing, so finding the function is all that decides the Ext
            // result.
            swap(display, drawable, interval);
            return SwapControl::Ext;
        }
    }
    if (ExtensionListed(list, "GLX_MESA_swap_control")) {
        // A non-zero result means the request was refused, and the SGI form is tried next.
        if (const auto swap = Lookup<SwapIntervalInt>("glXSwapIntervalMESA"); swap != nullptr && swap(interval) == 0) {
            return SwapControl::Mesa;
        }
    }
    // SGI accepts only intervals above 0, so a request for 0 that neither earlier form took ends
    // as Unavailable.
    if (interval > 0 && ExtensionListed(list, "GLX_SGI_swap_control")) {
        if (const auto swap = Lookup<SwapIntervalInt>("glXSwapIntervalSGI"); swap != nullptr && swap(interval) == 0) {
            return SwapControl::Sgi;
        }
    }
    return SwapControl::Unavailable;
}

const char* SwapControlName(SwapControl control)
{
    switch (control) {
    case SwapControl::Ext:
        return "GLX_EXT_swap_control";
    case SwapControl::Mesa:
        return "GLX_MESA_swap_control";
    case SwapControl::Sgi:
        return "GLX_SGI_swap_control";
    case SwapControl::Unavailable:
        break;
    }
    return "none";
}
