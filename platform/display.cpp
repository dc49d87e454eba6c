// The display check over Xlib: one short connection before GLUT opens its own.
#include "platform/display.h"

#include <X11/Xlib.h>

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

bool CanOpenDisplay(const std::string& name)
{
    if (name.empty()) {
        return false;
    }
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}
