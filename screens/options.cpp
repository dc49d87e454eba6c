// The options screen. Owns the chosen row, the text being typed and the notice; the settings
// themselves belong to the rows' owners, which the rows' functions change.
#include "screens/options.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "keep/folders.h"
#include "keep/settings_keeper.h"
#include "render/menu_page.h"
#include "screens/texts.h"
#include "screens/title.h"
#include "world/view.h"

namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kDelete = 127;
constexpr int kMostRows = 16;  // rows beyond these are not shown

const SettingRow* optionRows = nullptr;
int rowCount = 0;
std::string settingsPath;  // empty: nothing kept in this run

int chosen = 0;
int pointed = -1;           // the row under the mouse pointer, -1 for none
bool pointing = false;      // the pointer moved since the last key or pad move: a press acts on its row
// Where the pointer was last reported, as fractions of the window, once a report has come since
// entering, which only says where the pointer stands (a window shown or focused under a pointer
// that has not moved reports it too).
float pointerX = 0.0f;
float pointerY = 0.0f;
bool pointerKnown = false;
bool typing = false;        // the chosen row's text is being typed
std::string typed;          // what has been typed so far
std::string notice;         // shown above the keys from the first failure on; empty while none
std::array<bool, kMostRows> changedHere{};  // a row changed on this screen: the command line's mark goes

// What the page shows, rebuilt for each frame from the rows' owners.
std::array<std::string, kMostRows> values;
std::array<MenuRow, kMostRows> shownRows;

int ShownCount()
{
    return std::min(rowCount, kMostRows);
}

// The row's change into the settings file, from the value in force now.
void KeepRow(int index)
{
    const SettingRow& row = optionRows[index];
    changedHere[static_cast<std::size_t>(index)] = true;
    if (settingsPath.empty()) {
        if (notice.empty()) {
            notice = TextOf(Text::OptionsNotKept);
        }
        return;
    }
    const std::string line = row.line(row);
    KeepSetting(settingsPath, SettingChange{row.setting, !line.empty(), line});
}

// A step of the chosen row: left (-1) or right (+1), or chosen (Enter, a press), which steps up
// and starts the typing of a text.
void ChangeChosen(int step, bool choose)
{
    if (chosen < 0 || chosen >= ShownCount()) {
        return;
    }
    const SettingRow& row = optionRows[chosen];
    if (row.kind == SettingKind::Text) {
        if (choose && row.text != nullptr) {
            typing = true;
            typed = row.text(row);
            SetScreenTakesText(true);  // Q, M, a blank and the rest are letters of the name now
        }
        return;
    }
    row.change(row, step);
    KeepRow(chosen);
}

void FinishTyping(bool keep)
{
    typing = false;
    SetScreenTakesText(false);
    if (keep && optionRows[chosen].setText != nullptr) {
        optionRows[chosen].setText(optionRows[chosen], typed);
        KeepRow(chosen);
    }
}

// A failure of the settings writer is said once, and stays on this screen from then on.
void TakeFailure()
{
    const std::string failure = TakeSettingsFailure();
    if (!failure.empty()) {
        char line[256];
        std::snprintf(line, sizeof line, TextOf(Text::OptionsNotWritten), failure.c_str());
        notice = line;
    }
}

void OptionsEnter()
{
    chosen = 0;
    pointed = -1;
    pointing = false;
    pointerKnown = false;
    typing = false;
}

void OptionsLeave()
{
    typing = false;
}

void OptionsTick()
{
    TakeFailure();
}

// "on", or "on (--mute for this run)" while the command line's value stands.
std::string ShownValue(int index)
{
    const SettingRow& row = optionRows[index];
    std::string value = typing && index == chosen ? typed + "_" : row.shown(row);
    if (row.givenAs != nullptr && !changedHere[static_cast<std::size_t>(index)]) {
        char note[96];
        std::snprintf(note, sizeof note, TextOf(Text::ValueFromCommandLine), row.givenAs);
        value += "  (" + std::string(note) + ")";
    }
    return value;
}

void OptionsPaint()
{
    const int count = ShownCount();
    for (int i = 0; i < count; ++i) {
        values[static_cast<std::size_t>(i)] = ShownValue(i);
        shownRows[static_cast<std::size_t>(i)] = {optionRows[i].label, values[static_cast<std::size_t>(i)].c_str(),
                                                  optionRows[i].givenAs != nullptr &&
                                                      !changedHere[static_cast<std::size_t>(i)]};
    }
    MenuPage page;
    page.heading = TextOf(Text::OptionsHeading);
    page.rows = shownRows.data();
    page.rowCount = count;
    page.selected = chosen;
    page.notice = notice.empty() ? nullptr : notice.c_str();
    page.keys = TextOf(typing ? Text::OptionsNameKeys : Text::OptionsKeys);
    DrawMenuPage(page);
}

// A press changes the chosen row: after the mouse moved, the row under the pointer, and nothing
// when it points at none (a stray click changes no setting); after a key or the pad, the row they
// chose (the gamepad's south button).
void OptionsPress()
{
    if (typing) {
        FinishTyping(true);
        return;
    }
    if (pointing && pointed < 0) {
        return;
    }
    ChangeChosen(1, true);
}

// The mouse pointer, once it moves, chooses the row it is over; the gamepad's stick and d-pad
// reach the screen as moves (commands), not here.
void OptionsPoint(float x, float y)
{
    const bool moved = pointerKnown && (x != pointerX || y != pointerY);
    pointerKnown = true;
    pointerX = x;
    pointerY = y;
    if (typing || !moved) {
        return;
    }
    const MenuLayout layout = LayoutMenuPage(ShownCount(), windowWidth, windowHeight);
    const int row = MenuRowAt(layout, ShownCount(), static_cast<int>(x * static_cast<float>(windowWidth)),
                              static_cast<int>((1.0f - y) * static_cast<float>(windowHeight)), windowWidth,
                              windowHeight);
    pointing = true;
    pointed = row;
    if (row >= 0) {
        chosen = row;
    }
}

void OptionsKey(unsigned char key)
{
    if (!typing) {
        return;
    }
    if (key == kBackspace || key == kDelete) {
        if (!typed.empty()) {
            typed.pop_back();
        }
    } else if (key >= 0x20 && key < 0x7f && key != ' ' && typed.size() < kMaxTypedCharacters) {
        typed += static_cast<char>(key);  // what the stroke font draws; a blank has no place in a name
    }
}

void OptionsCommand(ScreenCommand command)
{
    if (typing) {
        if (command == ScreenCommand::Choose) {
            FinishTyping(true);
        } else if (command == ScreenCommand::Back || command == ScreenCommand::PadBack) {
            FinishTyping(false);
        }
        return;
    }
    pointing = false;
    const int count = ShownCount();
    switch (command) {
    case ScreenCommand::Back:
    case ScreenCommand::PadBack:
        SetScreen(&TitleScreen);
        break;
    case ScreenCommand::Up:
        chosen = count > 0 ? (chosen + count - 1) % count : 0;
        break;
    case ScreenCommand::Down:
        chosen = count > 0 ? (chosen + 1) % count : 0;
        break;
    case ScreenCommand::Left:
        ChangeChosen(-1, false);
        break;
    case ScreenCommand::Right:
        ChangeChosen(1, false);
        break;
    case ScreenCommand::Choose:
        ChangeChosen(1, true);
        break;
    case ScreenCommand::TogglePause:
        break;
    }
}

}  // namespace

const Screen OptionsScreen = {
    .enter = OptionsEnter,
    .leave = OptionsLeave,
    .tick = OptionsTick,
    .paint = OptionsPaint,
    .press = OptionsPress,
    .point = OptionsPoint,
    .key = OptionsKey,
    .command = OptionsCommand,
    .pace = ScreenPace::Display,
    .aims = false,
};

void SetOptionRows(const SettingRow* rows, int count, const std::string& path)
{
    optionRows = rows;
    rowCount = std::max(count, 0);
    settingsPath = path;
    changedHere.fill(false);
}

void ShowOptions()
{
    if (CurrentScreen() == &TitleScreen && rowCount > 0) {
        SetScreen(&OptionsScreen);
    }
}
