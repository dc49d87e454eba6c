// A measuring shim, preloaded into the game: RandR tells of one monitor whose mode refreshes
// VEKTREL_REFRESH_HZ times a second (Xvfb tells of none), so that the game paces itself to a
// display of that rate. Only the two calls the game reads a rate through are answered; their frees
// pass anything else on. Nothing in the game knows about it; only bench/pacing/measure.sh loads it.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>

#include <cstdlib>

namespace {

constexpr unsigned int kTotal = 1000;  // the mode's horizontal and vertical totals, pixels and lines
constexpr RRMode kMode = 1;
constexpr RRCrtc kCrtc = 1;

XRRModeInfo mode{};
RRCrtc crtcs[1] = {kCrtc};
XRRScreenResources resources{};
XRRCrtcInfo crtc{};

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" XRRScreenResources* XRRGetScreenResourcesCurrent(Display* display, Window window)
{
    const char* text = std::getenv("VEKTREL_REFRESH_HZ");
    const double hz = text != nullptr ? std::atof(text) : 0.0;
    if (hz <= 0.0) {
        using Get = XRRScreenResources* (*)(Display*, Window);
        return Real<Get>("XRRGetScreenResourcesCurrent")(display, window);
    }
    mode.id = kMode;
    mode.hTotal = kTotal;
    mode.vTotal = kTotal;
    mode.dotClock = static_cast<unsigned long>(hz * kTotal * kTotal);
    resources.ncrtc = 1;
    resources.crtcs = crtcs;
    resources.nmode = 1;
    resources.modes = &mode;
    return &resources;
}

extern "C" XRRCrtcInfo* XRRGetCrtcInfo(Display* display, XRRScreenResources* screen, RRCrtc id)
{
    if (screen != &resources) {
        using Get = XRRCrtcInfo* (*)(Display*, XRRScreenResources*, RRCrtc);
        return Real<Get>("XRRGetCrtcInfo")(display, screen, id);
    }
    crtc.mode = kMode;
    return &crtc;
}

extern "C" void XRRFreeScreenResources(XRRScreenResources* screen)
{
    if (screen != &resources) {
        Real<void (*)(XRRScreenResources*)>("XRRFreeScreenResources")(screen);
    }
}

extern "C" void XRRFreeCrtcInfo(XRRCrtcInfo* info)
{
    if (info != &crtc) {
        Real<void (*)(XRRCrtcInfo*)>("XRRFreeCrtcInfo")(info);
    }
}
