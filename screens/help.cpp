// The help screen. Owns the page's rows, formatted at entry (the paths can change between visits),
// and the screen that going back returns to.
#include "screens/help.h"

#include <array>
#include <cstdio>
#include <string>

#include "keep/folders.h"
#include "render/menu_page.h"
#include "screens/play.h"
#include "screens/texts.h"
#include "screens/title.h"

namespace {

// A control and what it does, a row each, in the order a new player needs them.
struct HelpLine {
    Text key;
    Text what;
};

constexpr HelpLine kHelpLines[] = {
    {Text::HelpMouseKey, Text::HelpMouse},
    {Text::HelpArrowsKey, Text::HelpArrows},
    {Text::HelpPadKey, Text::HelpPad},
    {Text::HelpPauseKey, Text::HelpPause},
    {Text::HelpHelpKey, Text::HelpHelp},
    {Text::HelpMenusKey, Text::HelpMenus},
    {Text::HelpSoundKey, Text::HelpSound},
    {Text::HelpVolumeKey, Text::HelpVolume},
    {Text::HelpFullScreenKey, Text::HelpFullScreen},
    {Text::HelpMinimiseKey, Text::HelpMinimise},
    {Text::HelpQuitKey, Text::HelpQuit},
    {Text::HelpHudKey, Text::HelpHud},
    {Text::HelpShieldsKey, Text::HelpShields},
    {Text::HelpFlashingKey, Text::HelpFlashing},
};
constexpr int kControlRows = static_cast<int>(std::size(kHelpLines));
constexpr int kRowCount = kControlRows + 2;  // and the two places files are kept

std::array<MenuRow, kRowCount> rows{};
std::string settingsPlace;  // the texts of the two last rows, kept for the rows' pointers
std::string dataPlace;

const Screen* returnTo = nullptr;  // where going back leads

std::string Formatted(Text text, const std::string& value)
{
    char line[512];
    std::snprintf(line, sizeof line, TextOf(text), value.c_str());
    return line;
}

void HelpEnter()
{
    for (int i = 0; i < kControlRows; ++i) {
        rows[static_cast<std::size_t>(i)] = {TextOf(kHelpLines[i].key), TextOf(kHelpLines[i].what)};
    }
    const std::string settings = SettingsFilePath();
    std::string reason;
    const std::string data = DataFolderLocation(&reason);
    settingsPlace = settings.empty() ? TextOf(Text::HelpNothingKept) : Formatted(Text::HelpSettingsFile, settings);
    dataPlace = data.empty() ? TextOf(Text::HelpNothingKept) : Formatted(Text::HelpDataFolder, data);
    rows[kControlRows] = {TextOf(Text::HelpSettingsKey), settingsPlace.c_str(), true};
    rows[kControlRows + 1] = {TextOf(Text::HelpDataKey), dataPlace.c_str(), true};
}

void HelpPaint()
{
    MenuPage page;
    page.heading = TextOf(Text::HelpHeading);
    page.rows = rows.data();
    page.rowCount = kRowCount;
    page.keys = TextOf(Text::HelpBack);
    DrawMenuPage(page);
}

void GoBack()
{
    SetScreen(returnTo != nullptr ? returnTo : &TitleScreen);
}

void HelpPress()
{
    GoBack();
}

void HelpKey(unsigned char key)
{
    if (key == kHelpKey || key == 'H') {
        GoBack();
    }
}

void HelpCommand(ScreenCommand command)
{
    switch (command) {
    case ScreenCommand::Back:
    case ScreenCommand::PadBack:
    case ScreenCommand::Choose:
        GoBack();
        break;
    case ScreenCommand::TogglePause:
    case ScreenCommand::Up:
    case ScreenCommand::Down:
    case ScreenCommand::Left:
    case ScreenCommand::Right:
        break;
    }
}

}  // namespace

const Screen HelpScreen = {
    .enter = HelpEnter,
    .leave = DoNothing,
    .tick = DoNothing,
    .paint = HelpPaint,
    .press = HelpPress,
    .point = DoNothing,
    .key = HelpKey,
    .command = HelpCommand,
    .pace = ScreenPace::Display,
    .aims = false,
};

void ShowHelp()
{
    const Screen* from = CurrentScreen();
    if (from == &HelpScreen || from == nullptr) {
        return;
    }
    if (from == &PlayScreen) {
        PausePlay();
        returnTo = &PlayScreen;
    } else {
        returnTo = &TitleScreen;  // the title, or after the game over, the title it was leading to
    }
    SetScreen(&HelpScreen);
}
