// The screen machine: which screen is current, the screen a hide put aside, and whether the current
// screen wants frames. The current and the put-aside screen are written only by SetScreen and the
// hide and restore below; the frames flag only by SetScreenWantsNoFrames and every switch.
// The shell hands GLUT's and the gamepad's input to the current screen through its slots, and is
// told of every switch through the hooks it installs; this module calls no GLUT itself.
#pragma once

// What the shell asks of a screen beyond pointing, pressing and typing.
enum class ScreenCommand {
    TogglePause,  // Space, Pause and the gamepad's Start: the play screen pauses or resumes
    // Esc: leave the way this screen leads back. The title, play and the game-over screen quit
    // the game; a screen shown from another (a replay) goes back to it.
    Back,
    // The gamepad's Back: as Back, except that a game in play is paused instead (one press of a pad
    // button, easily made by mistake, never ends a game).
    PadBack,
    Up,      // the arrow keys: a move within a screen's list or choice
    Down,
    Left,
    Right,
    Choose,  // Enter: take what the screen has chosen
};

// How often a screen's frames may come.
enum class ScreenPace {
    Display,   // never faster than the display refreshes (the title, the game over)
    FrameCap,  // as often as --max-fps lets (play)
};

// One screen: its table of slots, every one filled (DoNothing where a screen has nothing to do).
// The shell runs the frame: it ticks the current screen, has it paint, swaps and asks for the next
// frame; a screen never swaps or asks for a frame itself. All input reaches it through press,
// point, key and command.
struct Screen {
    void (*enter)();  // called by SetScreen after the switch
    void (*leave)();  // called by SetScreen before the switch
    void (*tick)();   // one step of the screen's time, from the shell's idle: it draws nothing
    void (*paint)();  // draws the screen's frame into the back buffer, which the shell then swaps
    void (*press)();  // a press, of any mouse button or the gamepad's south button
    // An aim as fractions of the window: x 0 at the left edge to 1 at the right, y 0 at the bottom to
    // 1 at the top (the mouse pointer, the gamepad's stick and d-pad).
    void (*point)(float x, float y);
    void (*key)(unsigned char key);  // a key the shell does not take for itself (a character)
    void (*command)(ScreenCommand command);
    ScreenPace pace;
    bool aims;  // the pointer over the window aims, and is drawn as a crosshair
};

// How the shell follows the machine: install is called with the screen that has just become current
// (nullptr for none), before its enter; framesWanted when the current screen stops or resumes
// asking for frames; repaint after a key or a command was handed to a screen (what it shows may
// have changed while it asks for no frames); quit when a screen ends the game. Any may be nullptr.
struct ScreenHooks {
    void (*install)(const Screen* screen);
    void (*framesWanted)(bool wanted);
    void (*repaint)();
    void (*quit)();
};

// Installs the shell's hooks; the last call wins.
void SetScreenHooks(const ScreenHooks& hooks);

// Leaves the current screen and enters the given one (nullptr for none). Switching to the screen
// that is already current does nothing at all.
void SetScreen(const Screen* screen);

// The screen whose callbacks GLUT delivers now, or nullptr.
const Screen* CurrentScreen();

// A hide (or P): the current screen is put aside and left, so that nothing runs unseen. With no
// screen current the one put aside before stays (a hide can be reported twice in a row).
void StashScreenForHide();

// The screen put aside by the last hide that found one current, or nullptr.
const Screen* HiddenScreen();

// Enters the screen put aside again, if any: after a show, or a key after P.
void RestoreHiddenScreen();

// While set, the current screen asks for no frames and no ticks (the paused play screen); the shell
// then only reads the input that can resume it. Every switch of screens clears it; a screen that
// wants it again sets it in its enter. Does nothing while no screen is current.
void SetScreenWantsNoFrames(bool noFrames);
bool ScreenWantsNoFrames();

// While set, the current screen takes every key as typed text (a name being typed): the shell hands
// it every character, the game's own keys (Q, P, M, N, the volume's, Space) included; Esc and Enter
// still reach it as Back and Choose. Every switch of screens clears it. Does nothing while no screen
// is current.
void SetScreenTakesText(bool takes);
bool ScreenTakesText();

// The shell's way in for a press, a pointed aim, a key and a command: each goes to the current
// screen, and to nowhere while none is current.
void PressScreen();
void PointScreen(float x, float y);
void KeyScreen(unsigned char key);
void CommandScreen(ScreenCommand command);

// A screen's way out of the game (the title's Back): the shell's quit hook leaves the current
// screen, so that the line it prints on leaving is printed once, and ends the process. Without
// a hook (a test's machine) the screen is only left.
void QuitFromScreen();

// The display callback while no screen is current: draws, clears and swaps nothing.
void DisplayNothing();

// Empty callbacks for the slots a screen does not use.
void DoNothing();
void DoNothing(float x, float y);
void DoNothing(unsigned char key);
void DoNothing(ScreenCommand command);
