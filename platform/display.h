// Whether the X display the game would open can be opened, asked before GLUT tries (GLUT ends the
// process with a message of its own when it cannot), and how often its screen refreshes.
#pragma once

#include <string>

// The display GLUT will open: the value of a -display option on the command line, else $DISPLAY
// (empty when neither is set).
std::string DisplayName(int argc, char** argv);

struct _XDisplay;

// What a connection to the named display tells before GLUT opens its own.
struct DisplayProbe {
    bool opened = false;     // false when it cannot be opened or the name is empty
    double refreshHz = 0.0;  // the refresh rate of the screen's first lit monitor (RandR); 0 when unknown
    int screenWidth = 0;     // the default screen's size in pixels, which full screen covers
    int screenHeight = 0;
    _XDisplay* connection = nullptr;  // the probe's own, open until CloseDisplayProbe
};

// Opens the named display and reads its refresh rate. The connection stays open: an X server with no
// other client resets when its last one closes, and a GLUT connecting during the reset is refused, so
// the probe's is closed (CloseDisplayProbe) only once GLUT has its own.
DisplayProbe ProbeDisplay(const std::string& name);
void CloseDisplayProbe(DisplayProbe& probe);

// From now on a connection to the X display that breaks (the server ended, the network gone) ends the
// game at once with that line on standard error and status 1, instead of Xlib's or a driver's words.
void SayWhenDisplayGoes(const std::string& line);

// The window's size and place from the last -geometry WxH+X+Y on the command line (GLUT takes the
// last one too), for a screen of the given size: a part left out keeps the default size, or
// leaves the place to the window manager; a negative offset counts from the right or bottom edge.
// The window always fits the screen: its size is kept between 1 x 1 and the screen's, and its
// place between the screen's top-left corner and the place where the window's far edges meet the
// screen's, so that the window is on the screen, and the title bar of a window manager's frame
// (whose corner X puts at the place) with it.
struct WindowGeometry {
    int width = 0;
    int height = 0;
    bool placed = false;  // a place was given
    int x = 0;
    int y = 0;
};
WindowGeometry GeometryFromArguments(int argc, char** argv, int screenWidth, int screenHeight, int defaultWidth,
                                     int defaultHeight);

// A mode's refresh rate from its timings, in Hz; 0 for timings that give none.
double ModeRefreshHz(unsigned long dotClock, unsigned int hTotal, unsigned int vTotal, bool interlaced,
                     bool doubleScan);
