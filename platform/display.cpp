// The display check over Xlib: one short connection before GLUT opens its own.
#include "platform/display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

std::string DisplayName(int argc, char** argv)
{
    // GLUT reads the last -display it is given, and the argument after -geometry is the geometry
    // whatever it says ("-geometry -display :9" opens $DISPLAY); so do we.
    const char* name = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) {
            name = argv[++i];
        } else if (std::strcmp(argv[i], "-geometry") == 0) {
            ++i;
        }
    }
    if (name == nullptr) {
        name = std::getenv("DISPLAY");
    }
    return name != nullptr ? name : "";
}

namespace {

// The first monitor that shows a picture, in the order RandR lists the screen's monitors.
double FirstMonitorRefreshHz(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 3)) {
        return 0.0;
    }
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (resources == nullptr) {
        return 0.0;
    }
    double hz = 0.0;
    for (int c = 0; c < resources->ncrtc && hz == 0.0; ++c) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
        if (crtc == nullptr) {
            continue;
        }
        for (int m = 0; m < resources->nmode && crtc->mode != None; ++m) {
            const XRRModeInfo& mode = resources->modes[m];
            if (mode.id == crtc->mode) {
                hz = ModeRefreshHz(mode.dotClock, mode.hTotal, mode.vTotal, (mode.modeFlags & RR_Interlace) != 0,
                                   (mode.modeFlags & RR_DoubleScan) != 0);
                break;
            }
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return hz;
}

}  // namespace

double ModeRefreshHz(unsigned long dotClock, unsigned int hTotal, unsigned int vTotal, bool interlaced,
                     bool doubleScan)
{
    if (dotClock == 0 || hTotal == 0 || vTotal == 0) {
        return 0.0;
    }
    double lines = static_cast<double>(vTotal);
    if (doubleScan) {
        lines *= 2.0;  // each line is sent twice
    }
    if (interlaced) {
        lines /= 2.0;  // a field is half the frame's lines
    }
    return static_cast<double>(dotClock) / (static_cast<double>(hTotal) * lines);
}

namespace {

// A length asked for on the command line, kept between 1 and the screen's length: X takes no
// window of no size, and one larger than the screen can get no buffers for its pictures.
int LimitedLength(unsigned int asked, int screen)
{
    const unsigned int most = static_cast<unsigned int>(std::max(screen, 1));
    return static_cast<int>(std::clamp(asked, 1U, most));
}

// An offset from the left (or top) edge, or from the right (or bottom) one when it was given with
// a minus sign, kept so that the whole length from it is on the screen: X's coordinates are 16
// bits, so a place far off wraps round to the other side, and a frame's title bar off the screen
// cannot be reached. Worked out in 64 bits, as Xlib reads any number of digits into an int.
int LimitedOffset(int offset, bool fromFarEdge, int length, int screen)
{
    const long long most = std::max(static_cast<long long>(screen) - length, 0LL);
    const long long wanted = fromFarEdge ? static_cast<long long>(screen) + offset - length : offset;
    return static_cast<int>(std::clamp(wanted, 0LL, most));
}

}  // namespace

WindowGeometry GeometryFromArguments(int argc, char** argv, int screenWidth, int screenHeight, int defaultWidth,
                                     int defaultHeight)
{
    const char* text = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-geometry") == 0) {
            text = argv[++i];
        }
    }
    int x = 0;
    int y = 0;
    auto width = static_cast<unsigned int>(std::max(defaultWidth, 1));
    auto height = static_cast<unsigned int>(std::max(defaultHeight, 1));
    const int mask = text != nullptr ? XParseGeometry(text, &x, &y, &width, &height) : 0;
    WindowGeometry geometry;
    geometry.width = LimitedLength(width, screenWidth);
    geometry.height = LimitedLength(height, screenHeight);
    if ((mask & (XValue | YValue)) != 0) {
        geometry.placed = true;
        geometry.x = LimitedOffset(x, (mask & XNegative) != 0, geometry.width, screenWidth);
        geometry.y = LimitedOffset(y, (mask & YNegative) != 0, geometry.height, screenHeight);
    }
    return geometry;
}

DisplayProbe ProbeDisplay(const std::string& name)
{
    DisplayProbe probe;
    if (name.empty()) {
        return probe;
    }
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) {
        return probe;
    }
    probe.opened = true;
    probe.refreshHz = FirstMonitorRefreshHz(display);
    probe.screenWidth = DisplayWidth(display, DefaultScreen(display));
    probe.screenHeight = DisplayHeight(display, DefaultScreen(display));
    probe.connection = display;
    return probe;
}

namespace {

std::string displayLostLine;  // set once, before any connection that could break is used

// Xlib's handler of a broken connection must not return. Nothing of the window or GL can be used
// any more, so the line goes out by write() and the process ends without its exit handlers.
int SayDisplayLost(Display*)
{
    const char* text = displayLostLine.c_str();
    std::size_t left = displayLostLine.size();
    while (left > 0) {
        const ssize_t written = write(STDERR_FILENO, text, left);
        if (written <= 0) {
            break;
        }
        text += written;
        left -= static_cast<std::size_t>(written);
    }
    _exit(1);
}

}  // namespace

void SayWhenDisplayGoes(const std::string& line)
{
    displayLostLine = line + "\n";
    XSetIOErrorHandler(SayDisplayLost);
}

void CloseDisplayProbe(DisplayProbe& probe)
{
    if (probe.connection != nullptr) {
        XCloseDisplay(probe.connection);
        probe.connection = nullptr;
    }
}
