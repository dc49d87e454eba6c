// The screen state machine: which screen's callbacks GLUT delivers, and the pause while the window is hidden.
// The current and the remembered screen are written only by SetScreen, GlutVisible and the minimise
// and wake functions.
#pragma once

// One screen: six callbacks, every slot filled (DoNothing where a screen has nothing to do).
struct Screen {
    void (*enter)();                                    // called by SetScreen after the switch
    void (*leave)();                                    // called by SetScreen before the switch
    void (*display)();                                  // GLUT display callback
    void (*idle)();                                     // GLUT idle callback
    void (*mouse)(int button, int state, int x, int y); // GLUT mouse-button callback
    void (*motion)(int x, int y);                       // GLUT motion and passive-motion callback
};

// Leaves the current screen and enters the given one (nullptr for none). Switching to the screen
// that is already current does nothing at all.
void SetScreen(const Screen* screen);

// GLUT visibility callback: a hide pauses the current screen, a show enters the remembered one again.
void GlutVisible(int state);

// The action is run once, right after the first frame any screen draws is swapped (start-up's
// work that the first frame need not wait for).
void AfterFirstFrame(void (*action)());

// While held, GLUT calls no idle callback for the current screen (it asks for no frames, as the
// paused play screen does); a slow timer reads the input that can resume it instead. Every switch
// of screens lets go of the hold; a screen that wants it again takes it in its enter.
void HoldIdle(bool held);

// P: asks the window manager to minimise the window, and pauses the current screen at once as a
// hide report would, so that nothing runs on unseen whatever the window manager does.
void MinimiseWindow();

// After P, while no report has come of the window going away (no window manager minimised it), a
// key, a press or a gamepad button brings the remembered screen back and has it drawn again; true
// when it did. A report of the window going away ends the wait; one of it showing does not (window
// managers send one as they start to minimise).
bool WakeFromMinimise();

// The screen whose callbacks GLUT delivers now, or nullptr.
const Screen* CurrentScreen();

// The screen that was current when the window was last hidden with a screen showing, or nullptr.
const Screen* HiddenScreen();

// The display callback while no screen is current: draws, clears and swaps nothing.
void DisplayNothing();

// Empty callbacks for the slots a screen does not use.
void DoNothing();
void DoNothing(int x, int y);
