// The swap interval of the game's GL drawable: how many of the display's refreshes a buffer swap
// waits for. Asked through whichever GLX swap-control extension the server and the driver list.
#pragma once

enum class SwapControl {
    Unavailable,  // no extension listed: the interval is whatever the driver does
    Ext,   // GLX_EXT_swap_control
    Mesa,  // GLX_MESA_swap_control
    Sgi,   // GLX_SGI_swap_control (cannot set 0)
};

// Asks for the interval on the current context's drawable (1: wait for the refresh; 0: do not);
// the extension that took the request, or Unavailable when none was listed or could take it.
SwapControl RequestSwapInterval(int interval);

// The extension's name as GLX lists it ("none" for Unavailable).
const char* SwapControlName(SwapControl control);

// Whether the space-separated extension list holds the name as one whole entry.
bool ExtensionListed(const char* list, const char* name);
