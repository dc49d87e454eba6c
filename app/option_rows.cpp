// The rows of the options screen and the changes they carry out, one for each option of the option
// table that has a label for a screen. The values in force live with their owners (the sound, the
// score keeper, the player's name, the world view's flashing, the pacing); inForce holds the options
// as they stand now, from which the settings file's lines are made, and only the rows write it.
#include "app/option_rows.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

#include "app/frame_pacing.h"
#include "app/window.h"
#include "audio/sound.h"
#include "keep/folders.h"
#include "keep/player_name.h"
#include "keep/score_keeper.h"
#include "platform/swap_control.h"
#include "render/colour_scheme.h"
#include "render/world_view.h"
#include "screens/options.h"
#include "screens/texts.h"

namespace {

GameOptions inForce;            // the options as they stand, for the settings file's lines
bool keepCommandLine = false;   // --no-keep on the command line: the keep row stays as it is

// The frame caps a step moves through, in order: the display's rate, caps, no pacing.
constexpr int kPacingSteps[] = {kMaxFpsDisplayRate, 30, 60, 120, 144, 240, 0};
constexpr int kPacingCount = static_cast<int>(std::size(kPacingSteps));

std::string OnOff(bool on)
{
    return TextOf(on ? Text::ValueOn : Text::ValueOff);
}

std::string Formatted(Text text, int value)
{
    char line[64];
    std::snprintf(line, sizeof line, TextOf(text), value);
    return line;
}

const OptionRow& TableRow(const SettingRow& row)
{
    return *static_cast<const OptionRow*>(row.owner);
}

// The file's line for the row's option as it stands, in the option table's own form.
std::string LineInForce(const SettingRow& row)
{
    inForce.mute = Muted();  // the keys change these behind the screen's back
    inForce.noMusic = !MusicOn();
    inForce.volume = Volume();
    inForce.noKeep = KeepNothing();
    inForce.name = ChosenPlayerName();
    return SettingLineFor(TableRow(row), inForce);
}

// Reduce flashing.
std::string FlashingShown(const SettingRow&) { return OnOff(inForce.reduceFlashing); }
void FlashingChange(const SettingRow&, int)
{
    inForce.reduceFlashing = !inForce.reduceFlashing;
    SetReducedFlashing(inForce.reduceFlashing);
}

// Sound and music.
std::string SoundShown(const SettingRow&) { return OnOff(!Muted()); }
void SoundChange(const SettingRow&, int) { ToggleMute(); }
std::string MusicShown(const SettingRow&) { return OnOff(MusicOn()); }
void MusicChange(const SettingRow&, int) { ToggleMusic(); }

// Volume, in the volume keys' steps; stepping up from full goes round to silence.
std::string VolumeShown(const SettingRow&) { return Formatted(Text::ValuePercent, Volume()); }
void VolumeChange(const SettingRow&, int step)
{
    if (step > 0 && Volume() >= kMaxVolume) {
        SetVolume(0);
    } else if (step < 0 && Volume() <= 0) {
        SetVolume(kMaxVolume);
    } else {
        ChangeVolume(step * kVolumeStep);
    }
}

// Frame pacing: the display's rate, a cap, or none; a cap from the file that is not a step stays
// until a step moves it to the step next to it.
std::string PacingShown(const SettingRow&)
{
    if (inForce.maxFps == kMaxFpsDisplayRate) {
        return TextOf(Text::ValueDisplayRate);
    }
    return inForce.maxFps == 0 ? TextOf(Text::ValueNoPacing) : Formatted(Text::ValueFrameCap, inForce.maxFps);
}
void PacingChange(const SettingRow&, int step)
{
    int index = 0;  // the step at or just past the cap in force
    while (index < kPacingCount - 1 && kPacingSteps[index] != inForce.maxFps &&
           !(kPacingSteps[index] > inForce.maxFps && inForce.maxFps > 0)) {
        index += 1;
    }
    const bool onStep = kPacingSteps[index] == inForce.maxFps;
    index = step > 0 ? (onStep ? index + 1 : index) % kPacingCount : (index + kPacingCount - 1) % kPacingCount;
    inForce.maxFps = kPacingSteps[index];
    const PacingPlan now = FramePacing();
    const double refreshHz = now.displayPeriod > 0 ? 1e9 / static_cast<double>(now.displayPeriod) : 0.0;
    SetFramePacing(PlanPacing(inForce.maxFps, refreshHz));
    SetVerticalSyncAsked(RequestSwapInterval(FramePacing().verticalSync ? 1 : 0) != SwapControl::Unavailable);
}

// Full screen or a window: the next start's mode, and the window goes there now.
std::string StartShown(const SettingRow&) { return TextOf(inForce.window ? Text::ValueWindow : Text::ValueFullScreen); }
void StartChange(const SettingRow&, int)
{
    inForce.window = !inForce.window;
    if ((FullScreen() != 0) == inForce.window) {
        ToggleFullScreen();
    }
}

// Keeping scores and recordings; turned back on, the table is read again.
std::string KeepShown(const SettingRow&) { return TextOf(KeepNothing() ? Text::ValueNo : Text::ValueYes); }
void KeepChange(const SettingRow&, int)
{
    if (keepCommandLine) {
        return;  // a kiosk's --no-keep is not undone from inside the game
    }
    SetKeepNothing(!KeepNothing());
    if (!KeepNothing()) {
        OpenScoreKeeping();
    }
}

// The world's colours, from the next frame on: the standard ones, or those kept apart for colour
// blindness.
std::string ColoursShown(const SettingRow&) { return ColourSchemeName(CurrentColourScheme()); }
void ColoursChange(const SettingRow&, int step)
{
    const int next = (static_cast<int>(CurrentColourScheme()) + (step < 0 ? kColourSchemeCount - 1 : 1)) %
                     kColourSchemeCount;
    SetColourScheme(static_cast<ColourScheme>(next));
    inForce.colours = next;
}

// The name in the table: the one typed, or the login name while none is.
std::string NameShown(const SettingRow&) { return PlayerName(); }
void NameChange(const SettingRow&, int) {}
std::string NameText(const SettingRow&) { return ChosenPlayerName(); }
void NameSet(const SettingRow&, const std::string& text) { ChoosePlayerName(text); }

// An option of the table that this file does not know: changed in the options and the settings
// file alone, so it takes effect at the next start.
std::string OtherShown(const SettingRow& row)
{
    const OptionRow& option = TableRow(row);
    switch (option.kind) {
    case OptionKind::Flag:
        return OnOff(inForce.*option.flag);
    case OptionKind::Number:
        return std::to_string(inForce.*option.number);
    case OptionKind::Text:
        return inForce.*option.text;
    case OptionKind::Choice:
        return option.choices[static_cast<std::size_t>(inForce.*option.choice)];
    case OptionKind::Action:
        break;
    }
    return {};
}
void OtherChange(const SettingRow& row, int step)
{
    const OptionRow& option = TableRow(row);
    if (option.kind == OptionKind::Flag) {
        inForce.*option.flag = !(inForce.*option.flag);
    } else if (option.kind == OptionKind::Number) {
        inForce.*option.number = std::clamp(inForce.*option.number + step, 0, option.limit);
    } else if (option.kind == OptionKind::Choice) {
        const int count = static_cast<int>(option.choices.size());
        inForce.*option.choice = (inForce.*option.choice + (step < 0 ? count - 1 : 1)) % count;
    }
}
std::string OtherText(const SettingRow& row) { return inForce.*TableRow(row).text; }
void OtherSet(const SettingRow& row, const std::string& text) { inForce.*TableRow(row).text = text; }

// The rows this file carries out at once, by the option's name; reduce flashing comes first, the
// one a player who needs it must find at once.
struct KnownRow {
    const char* option;
    Text label;
    SettingKind kind;
    std::string (*shown)(const SettingRow&);
    void (*change)(const SettingRow&, int);
};

constexpr KnownRow kKnownRows[] = {
    {"reduce-flashing", Text::OptionReduceFlashing, SettingKind::Switch, FlashingShown, FlashingChange},
    {"mute", Text::OptionSound, SettingKind::Switch, SoundShown, SoundChange},
    {"no-music", Text::OptionMusic, SettingKind::Switch, MusicShown, MusicChange},
    {"volume", Text::OptionVolume, SettingKind::Steps, VolumeShown, VolumeChange},
    {"max-fps", Text::OptionFramePacing, SettingKind::Steps, PacingShown, PacingChange},
    {"window", Text::OptionStartIn, SettingKind::Switch, StartShown, StartChange},
    {"colours", Text::OptionColours, SettingKind::Steps, ColoursShown, ColoursChange},
    {"no-keep", Text::OptionKeep, SettingKind::Switch, KeepShown, KeepChange},
    {"name", Text::OptionName, SettingKind::Text, NameShown, NameChange},
};

constexpr int kMostRows = 16;
std::array<SettingRow, kMostRows> rows{};
int rowCount = 0;
std::array<std::string, kMostRows> givenAs;  // "--mute", for the rows the command line set

void AddRow(const SettingRow& row)
{
    if (rowCount < kMostRows) {
        rows[static_cast<std::size_t>(rowCount++)] = row;
    }
}

}  // namespace

std::vector<std::string> GivenOptionNames(int argc, char** argv)
{
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            break;
        }
        if (argument == "-display" || argument == "-geometry") {
            i += 1;  // its value, whatever it looks like
        } else if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
            names.push_back(argument.substr(2, argument.find('=') - 2));
        }
    }
    return names;
}

void ConnectOptionRows(const GameOptions& options, const std::vector<std::string>& givenNames)
{
    inForce = options;
    rowCount = 0;
    for (const KnownRow& known : kKnownRows) {
        const OptionRow* option = FindOption(known.option);
        if (option == nullptr) {
            continue;
        }
        const bool text = known.kind == SettingKind::Text;
        AddRow({TextOf(known.label), option->name, known.kind, known.shown, known.change, LineInForce,
                text ? NameText : nullptr, text ? NameSet : nullptr, option, nullptr});
    }
    // The table's other options marked for a screen, after the known ones.
    for (const OptionRow& option : OptionRows()) {
        const bool known = std::any_of(std::begin(kKnownRows), std::end(kKnownRows),
                                       [&](const KnownRow& row) { return std::string(row.option) == option.name; });
        if (known || option.label == nullptr || option.kind == OptionKind::Action || !option.inSettingsFile) {
            continue;
        }
        const SettingKind kind = option.kind == OptionKind::Flag   ? SettingKind::Switch
                                 : option.kind == OptionKind::Text ? SettingKind::Text
                                                                   : SettingKind::Steps;
        const bool text = kind == SettingKind::Text;
        AddRow({option.label, option.name, kind, OtherShown, OtherChange, LineInForce, text ? OtherText : nullptr,
                text ? OtherSet : nullptr, &option, nullptr});
    }
    for (int i = 0; i < rowCount; ++i) {
        SettingRow& row = rows[static_cast<std::size_t>(i)];
        const bool given = std::find(givenNames.begin(), givenNames.end(), row.setting) != givenNames.end();
        givenAs[static_cast<std::size_t>(i)] = "--" + std::string(row.setting);
        row.givenAs = given ? givenAs[static_cast<std::size_t>(i)].c_str() : nullptr;
    }
    keepCommandLine = options.noKeep &&
                      std::find(givenNames.begin(), givenNames.end(), "no-keep") != givenNames.end();
    // With --no-keep on the command line nothing is written, the settings file included.
    SetOptionRows(rows.data(), rowCount, keepCommandLine ? std::string() : SettingsFileLocation());
}
