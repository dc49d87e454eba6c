// The rows of the options screen and the changes they carry out. The values in force live with
// their owners (the sound, the score keeper, the player's name); the three kept here are copies the
// rows alone write.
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
#include "render/world_view.h"
#include "screens/options.h"
#include "screens/texts.h"

namespace {

bool reduceFlashing = false;
int maxFps = kMaxFpsDisplayRate;
bool startWindowed = false;
bool keepCommandLine = false;  // --no-keep on the command line: the keep row stays as it is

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

// Reduce flashing.
std::string FlashingShown() { return OnOff(reduceFlashing); }
void FlashingChange(int)
{
    reduceFlashing = !reduceFlashing;
    SetReducedFlashing(reduceFlashing);
}
std::string FlashingLine() { return reduceFlashing ? "reduce-flashing" : ""; }

// Sound and music.
std::string SoundShown() { return OnOff(!Muted()); }
void SoundChange(int) { ToggleMute(); }
std::string SoundLine() { return Muted() ? "mute" : ""; }
std::string MusicShown() { return OnOff(MusicOn()); }
void MusicChange(int) { ToggleMusic(); }
std::string MusicLine() { return MusicOn() ? "" : "no-music"; }

// Volume, in the volume keys' steps; stepping up from full goes round to silence.
std::string VolumeShown() { return Formatted(Text::ValuePercent, Volume()); }
void VolumeChange(int step)
{
    if (step > 0 && Volume() >= kMaxVolume) {
        SetVolume(0);
    } else if (step < 0 && Volume() <= 0) {
        SetVolume(kMaxVolume);
    } else {
        ChangeVolume(step * kVolumeStep);
    }
}
std::string VolumeLine() { return "volume = " + std::to_string(Volume()); }

// Frame pacing: the display's rate, a cap, or none; a cap from the file that is not a step stays
// until a step moves it to the next step past it.
std::string PacingShown()
{
    if (maxFps == kMaxFpsDisplayRate) {
        return TextOf(Text::ValueDisplayRate);
    }
    return maxFps == 0 ? TextOf(Text::ValueNoPacing) : Formatted(Text::ValueFrameCap, maxFps);
}
int PacingIndex()
{
    // The step at or just past the cap in force, in the steps' order.
    if (maxFps == kMaxFpsDisplayRate) {
        return 0;
    }
    if (maxFps == 0) {
        return kPacingCount - 1;
    }
    int index = 1;
    while (index < kPacingCount - 2 && kPacingSteps[index] < maxFps) {
        index += 1;
    }
    return index;
}
void PacingChange(int step)
{
    int index = PacingIndex();
    const bool onStep = kPacingSteps[index] == maxFps;
    if (step > 0) {
        index = onStep ? (index + 1) % kPacingCount : index;
    } else {
        index = (index + kPacingCount - 1) % kPacingCount;
    }
    maxFps = kPacingSteps[index];
    const PacingPlan now = FramePacing();
    const double refreshHz = now.displayPeriod > 0 ? 1e9 / static_cast<double>(now.displayPeriod) : 0.0;
    SetFramePacing(PlanPacing(maxFps, refreshHz));
    SetVerticalSyncAsked(RequestSwapInterval(FramePacing().verticalSync ? 1 : 0) != SwapControl::Unavailable);
}
std::string PacingLine()
{
    return maxFps == kMaxFpsDisplayRate ? "" : "max-fps = " + std::to_string(maxFps);
}

// Full screen or a window: the next start's mode, and the window goes there now.
std::string StartShown() { return TextOf(startWindowed ? Text::ValueWindow : Text::ValueFullScreen); }
void StartChange(int)
{
    startWindowed = !startWindowed;
    if ((FullScreen() != 0) == startWindowed) {
        ToggleFullScreen();
    }
}
std::string StartLine() { return startWindowed ? "window" : ""; }

// Keeping scores and recordings; turned back on, the table is read again.
std::string KeepShown() { return TextOf(KeepNothing() ? Text::ValueNo : Text::ValueYes); }
void KeepChange(int)
{
    if (keepCommandLine) {
        return;  // a kiosk's --no-keep is not undone from inside the game
    }
    SetKeepNothing(!KeepNothing());
    if (!KeepNothing()) {
        OpenScoreKeeping();
    }
}
std::string KeepLine() { return KeepNothing() ? "no-keep" : ""; }

// The name in the table: the one typed, or the login name while none is.
std::string NameShown() { return PlayerName(); }
void NameChange(int) {}
std::string NameLine()
{
    const std::string chosen = ChosenPlayerName();
    return chosen.empty() ? "" : "name = " + chosen;
}
std::string NameText() { return ChosenPlayerName(); }
void NameSet(const std::string& text) { ChoosePlayerName(text); }

// Reduce flashing comes first: it is the one a player who needs it must find at once.
std::array<OptionRow, 8> rows = {{
    {TextOf(Text::OptionReduceFlashing), "reduce-flashing", OptionKind::Switch, FlashingShown, FlashingChange,
     FlashingLine, nullptr, nullptr, nullptr},
    {TextOf(Text::OptionSound), "mute", OptionKind::Switch, SoundShown, SoundChange, SoundLine, nullptr, nullptr,
     nullptr},
    {TextOf(Text::OptionMusic), "no-music", OptionKind::Switch, MusicShown, MusicChange, MusicLine, nullptr, nullptr,
     nullptr},
    {TextOf(Text::OptionVolume), "volume", OptionKind::Steps, VolumeShown, VolumeChange, VolumeLine, nullptr,
     nullptr, nullptr},
    {TextOf(Text::OptionFramePacing), "max-fps", OptionKind::Steps, PacingShown, PacingChange, PacingLine, nullptr,
     nullptr, nullptr},
    {TextOf(Text::OptionStartIn), "window", OptionKind::Switch, StartShown, StartChange, StartLine, nullptr, nullptr,
     nullptr},
    {TextOf(Text::OptionKeep), "no-keep", OptionKind::Switch, KeepShown, KeepChange, KeepLine, nullptr, nullptr,
     nullptr},
    {TextOf(Text::OptionName), "name", OptionKind::Text, NameShown, NameChange, NameLine, NameText, NameSet,
     nullptr},
}};

// The command line's spelling of each row's option, for the mark.
constexpr const char* kGivenAs[] = {"--reduce-flashing", "--mute",   "--no-music", "--volume",
                                    "--max-fps",         "--window", "--no-keep",  "--name"};
static_assert(std::size(kGivenAs) == std::tuple_size_v<decltype(rows)>);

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
    reduceFlashing = options.reduceFlashing;
    maxFps = options.maxFps;
    startWindowed = options.window;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string name = rows[i].setting;
        const bool given = std::find(givenNames.begin(), givenNames.end(), name) != givenNames.end();
        rows[i].givenAs = given ? kGivenAs[i] : nullptr;
    }
    keepCommandLine = options.noKeep && rows[6].givenAs != nullptr;
    // With --no-keep on the command line nothing is written, the settings file included.
    SetOptionRows(rows.data(), static_cast<int>(rows.size()), keepCommandLine ? std::string() : SettingsFileLocation());
}
