// The screen machine. Owns currentScreen, hiddenScreen and the frames flag; see the header for who
// writes them.
#include "screens/screen.h"

namespace {

const Screen* currentScreen = nullptr;  // none until start-up enters the title screen
const Screen* hiddenScreen = nullptr;   // the screen to restore when the window shows again
bool noFrames = false;  // the current screen asks for no frames (play paused); false after every switch
bool takesText = false;  // the current screen takes every key as typed text; false after every switch
ScreenHooks hooks{nullptr, nullptr, nullptr, nullptr};

}  // namespace

void SetScreenHooks(const ScreenHooks& newHooks)
{
    hooks = newHooks;
}

void SetScreen(const Screen* screen)
{
    if (screen == currentScreen) {
        return;
    }
    if (currentScreen != nullptr) {
        currentScreen->leave();  // currentScreen still names the old screen while it leaves
    }
    currentScreen = screen;
    noFrames = false;  // a screen that wants no frames says so again in its enter
    takesText = false;
    if (hooks.install != nullptr) {
        hooks.install(screen);
    }
    if (screen != nullptr) {
        screen->enter();
    }
}

const Screen* CurrentScreen()
{
    return currentScreen;
}

void StashScreenForHide()
{
    if (currentScreen != nullptr) {
        hiddenScreen = currentScreen;
    }
    SetScreen(nullptr);
}

const Screen* HiddenScreen()
{
    return hiddenScreen;
}

void RestoreHiddenScreen()
{
    SetScreen(hiddenScreen);
}

void SetScreenWantsNoFrames(bool wanted)
{
    if (currentScreen == nullptr || wanted == noFrames) {
        return;
    }
    noFrames = wanted;
    if (hooks.framesWanted != nullptr) {
        hooks.framesWanted(!noFrames);
    }
}

bool ScreenWantsNoFrames()
{
    return noFrames;
}

void SetScreenTakesText(bool takes)
{
    takesText = currentScreen != nullptr && takes;
}

bool ScreenTakesText()
{
    return takesText;
}

void PressScreen()
{
    if (currentScreen != nullptr) {
        currentScreen->press();
    }
}

void PointScreen(float x, float y)
{
    if (currentScreen != nullptr) {
        currentScreen->point(x, y);
    }
}

namespace {

// After a key or a command the screen may show something else (the paused play screen its
// caption); while it asks for no frames nothing else would draw it.
void Repaint()
{
    if (currentScreen != nullptr && hooks.repaint != nullptr) {
        hooks.repaint();
    }
}

}  // namespace

void KeyScreen(unsigned char key)
{
    if (currentScreen != nullptr) {
        currentScreen->key(key);
        Repaint();
    }
}

void CommandScreen(ScreenCommand command)
{
    if (currentScreen != nullptr) {
        currentScreen->command(command);
        Repaint();
    }
}

void QuitFromScreen()
{
    if (hooks.quit != nullptr) {
        hooks.quit();  // leaves the current screen first
    } else {
        SetScreen(nullptr);
    }
}

void DisplayNothing()
{
}

void DoNothing()
{
}

void DoNothing(unsigned char)
{
}

void DoNothing(float, float)
{
}

void DoNothing(ScreenCommand)
{
}
