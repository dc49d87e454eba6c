// The window's identity properties and its placement, over Xlib on GLUT's connection.
#include "platform/window_manager.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "window_icon_words.h"  // generated at build time from the committed icon PNGs

namespace {

struct GameWindow {
    Display* display = nullptr;
    Window window = 0;
};

// Display and window come from the current GL context, null and 0 when there is none, so callers
// test both before any Xlib call. The cast relies on the context being current on the X window
// itself, as a separately created GLX window has an id of its own.
GameWindow CurrentGameWindow()
{
    return {glXGetCurrentDisplay(), static_cast<Window>(glXGetCurrentDrawable())};
}

void SetClass(const GameWindow& game)
{
    // Writable arrays, because XClassHint holds plain char pointers; XSetClassHint copies the text
    // to the server, so they may end with this function.
    char name[] = "vektrel";
    char className[] = "Vektrel";
    XClassHint hint{name, className};
    XSetClassHint(game.display, game.window, &hint);
}

// _NET_WM_PID means something only beside the machine's name, which GLUT sets only under some
// window managers.
void SetProcess(const GameWindow& game)
{
    // Zero-filled and one byte longer than gethostname is told, so strlen below finds an end even
    // if the name fills the rest.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XChangeProperty(game.display, game.window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<unsigned char*>(host), static_cast<int>(std::strlen(host)));
    }
    const long pid = static_cast<long>(getpid());  // format 32 properties are handed over as longs
    XChangeProperty(game.display, game.window, XInternAtom(game.display, "_NET_WM_PID", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

void SetIcon(const GameWindow& game)
{
    constexpr std::size_t kWords = sizeof kWindowIconWords / sizeof kWindowIconWords[0];
    // Xlib steps through format 32 data one long at a time, 8 bytes on 64-bit Linux, so the icon
    // goes over as longs; packed 32-bit words would be read past their end.
    const std::vector<long> words(kWindowIconWords, kWindowIconWords + kWords);
    XChangeProperty(game.display, game.window, XInternAtom(game.display, "_NET_WM_ICON", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(words.data()),
                    static_cast<int>(words.size()));
}

void SetStaticGravity(const GameWindow& game)
{
    XSizeHints hints{};
    long supplied = 0;
    // XSetWMNormalHints replaces the whole property, so the hints already there are read first and
    // kept, with only the gravity changed. If none are set, the zeroed structure carries the
    // gravity alone.
    XGetWMNormalHints(game.display, game.window, &hints, &supplied);
    hints.flags |= PWinGravity;
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(game.display, game.window, &hints);
}

// A window's property of 32-bit items of the given type, at most the given number of them; empty
// when it is not set or is of another type.
std::vector<unsigned long> ReadProperty(Display* display, Window window, Atom property, Atom type, long most)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    // The call also succeeds when the property is missing or has another type, so format and type
    // are checked before the data is used. Items beyond the limit stay on the server, counted in
    // after, and are not fetched.
    if (XGetWindowProperty(display, window, property, 0, most, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32 && actualType == type) {
        const auto* values = reinterpret_cast<unsigned long*>(data);  // Xlib hands format 32 as longs
        items.assign(values, values + count);
    }
    // Xlib can allocate data even when the checks above reject it, so it is freed on every path,
    // after the items have been copied out.
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

// The window manager's _NET_SUPPORTING_WM_CHECK window, or 0 when none is set.
Window SupportingWindow(Display* display, Window window)
{
    const std::vector<unsigned long> check =
        ReadProperty(display, window, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 1);
    return check.size() == 1 ? static_cast<Window>(check[0]) : 0;
}

// Reads at most 4096 atoms; one listed beyond that would count as unsupported. Each call asks the
// server for the whole list again.
bool RootSupports(Display* display, Window root, Atom wanted)
{
    const std::vector<unsigned long> atoms =
        ReadProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 4096);
    return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

}  // namespace

void SetWindowIdentity()
{
    const GameWindow game = CurrentGameWindow();
    if (game.display == nullptr || game.window == 0) {
        return;
    }
    SetClass(game);
    SetProcess(game);
    SetIcon(game);
    // The property changes only sit in Xlib's buffer until something sends them; the flush does so
    // without waiting for an answer.
    XFlush(game.display);
}

bool WindowManagerRuns()
{
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return false;
    }
    XWindowAttributes root{};
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    // all_event_masks joins what every client has selected on the root, and X grants substructure
    // redirection to one client at a time, so this bit shows that a manager holds it.
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

bool WindowManagerDoesFullScreen()
{
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr || !WindowManagerRuns()) {
        return false;
    }
    const Window root = DefaultRootWindow(display);
    const Window check = SupportingWindow(display, root);
    // The window named on the root must name itself too: if the root says 0x400001, the same
    // property on 0x400001 has to hold 0x400001.
    if (check == 0 || SupportingWindow(display, check) != check) {
        return false;  // left behind by a window manager that has gone
    }
    return RootSupports(display, root, XInternAtom(display, "_NET_WM_STATE", False)) &&
           RootSupports(display, root, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

WindowRect ScreenRect()
{
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return {};
    }
    const int screen = DefaultScreen(display);
    // These sizes come from the connection's own record of the screen, without asking the server,
    // and cover the whole X screen, which may span several monitors.
    return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

WindowPlace GameWindowPlace()
{
    const GameWindow game = CurrentGameWindow();
    WindowPlace place;
    if (game.display == nullptr || game.window == 0) {
        // Without a current window the place is all zeros, so a width of 0 tells the caller that
        // nothing was measured.
        return place;
    }
    const Window root = DefaultRootWindow(game.display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(game.display, game.window, &attributes);
    Window child = 0;
    // The position in attributes is relative to the parent, which is a frame under most window
    // managers, so the window's own origin is translated to root coordinates instead.
    XTranslateCoordinates(game.display, game.window, root, 0, 0, &place.area.x, &place.area.y, &child);
    place.area.width = attributes.width;
    place.area.height = attributes.height;
    // The frame is the window's ancestor just below the root (the window itself without a manager).
    Window frame = game.window;
    // Climbs one parent per turn, since a manager may nest the window several levels deep. If a
    // query fails, the highest ancestor reached so far serves as the frame.
    for (;;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(game.display, frame, &rootReturn, &parent, &children, &count) == 0) {
            break;
        }
        // The list of children is not needed, but XQueryTree allocates it on each turn and leaves
        // it to the caller to free.
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == 0 || parent == root) {
            break;
        }
        frame = parent;
    }
    int frameX = 0;
    int frameY = 0;
    XTranslateCoordinates(game.display, frame, root, 0, 0, &frameX, &frameY, &child);
    // With the drawing area at (105, 130) and the frame at (100, 100), this gives 5 on the left
    // and 30 at the top. Without a frame both points are the same and the result is 0.
    place.frameLeft = place.area.x - frameX;
    place.frameTop = place.area.y - frameY;
    return place;
}

void MoveResizeGameWindow(const WindowRect& area)
{
    const GameWindow game = CurrentGameWindow();
    if (game.display == nullptr || game.window == 0) {
        return;
    }
    // Sent before the move, so that the gravity is already set when the window manager handles the
    // request.
    SetStaticGravity(game);
    // Width and height must be at least 1: X rejects 0, and a negative value would turn into a
    // huge unsigned one.
    XMoveResizeWindow(game.display, game.window, area.x, area.y, static_cast<unsigned>(area.width),
                      static_cast<unsigned>(area.height));
    XFlush(game.display);
}
