// The table of the game's own words. Constant.
#include "screens/texts.h"

#include <cstddef>
#include <iterator>

namespace {

// Keeps the screens' words in one constant array and checks that array while compiling, so that
// finding a text at run time is a plain index. Each row joins an enum name, the conversions its
// words hold and the words themselves. Three static_asserts check that there are as many rows as
// names, that each row stands at its name's value, and that words and declared conversions agree.
// TextOf relies on the first two and hands the words back unformatted, so the caller supplies the
// arguments.
struct TextRow {
    // Read only by the order check; TextOf goes by position and never looks at it.
    Text text;
    // One letter per conversion, and only the character right after '%' is compared, so a width or
    // length such as "%02d" or "%ld" fails the build.
    const char* takes;  // the printf conversions the words hold, in order ("d", "s", "" for none)
    const char* words;
};

// The size comes from the rows themselves, which is what gives the count check below its meaning:
// an array sized by Text::Count would fill a forgotten row with null words. Changing a row's
// conversions also means changing the arguments where the text is formatted, since the checks here
// compare only the row with itself.
constexpr TextRow kTexts[] = {
    {Text::SoundOff, "", "Sound off"},
    {Text::SoundOn, "", "Sound on"},
    {Text::MusicOff, "", "Music off"},
    {Text::MusicOn, "", "Music on"},
    {Text::VolumePercent, "d", "Volume %d%%"},

    {Text::TitleKeys, "", "H - Help    O - Options    S - Scores"},

    {Text::Paused, "", "Paused"},
    {Text::PausedKeys, "", "Space - Resume    H - Help    Esc or Q - Quit"},

    {Text::HelpHeading, "", "Help"},
    {Text::HelpMouseKey, "", "Mouse"},
    {Text::HelpMouse, "", "steers the ship and aims the laser; a button fires"},
    {Text::HelpArrowsKey, "", "Arrow keys, Enter"},
    {Text::HelpArrows, "", "aim as the gamepad's d-pad does; Enter fires"},
    {Text::HelpPadKey, "", "Gamepad"},
    {Text::HelpPad, "", "stick or d-pad aims, south button fires, Back pauses"},
    {Text::HelpPauseKey, "", "Space, Pause, Start"},
    {Text::HelpPause, "", "pause the game, or go on"},
    {Text::HelpHelpKey, "", "H"},
    {Text::HelpHelp, "", "this help, from the title, in play (it pauses) or at the end"},
    {Text::HelpMenusKey, "", "O, S"},
    {Text::HelpMenus, "", "options, scores (on the title)"},
    {Text::HelpSoundKey, "", "M, N"},
    {Text::HelpSound, "", "sound off or on, music off or on"},
    {Text::HelpVolumeKey, "", "- and +"},
    {Text::HelpVolume, "", "volume down or up"},
    {Text::HelpFullScreenKey, "", "F1 or F4"},
    {Text::HelpFullScreen, "", "full screen or window"},
    {Text::HelpMinimiseKey, "", "P"},
    {Text::HelpMinimise, "", "minimise; the game waits until you are back"},
    {Text::HelpQuitKey, "", "Esc or Q"},
    {Text::HelpQuit, "", "quit; on help, options and scores Esc goes back"},
    {Text::HelpHudKey, "", "In play"},
    {Text::HelpHud, "", "score top left, shields top right, level bottom left"},
    {Text::HelpShieldsKey, "", "Shields"},
    {Text::HelpShields, "", "a hit costs one; a hit with none left ends the game"},
    {Text::HelpFlashingKey, "", "Reduce flashing"},
    {Text::HelpFlashing, "", "a hit tints the view once instead of flashing it seven times"},
    {Text::HelpSettingsKey, "", "Settings"},
    {Text::HelpSettingsFile, "s", "%s"},
    {Text::HelpDataKey, "", "Scores, recordings"},
    {Text::HelpDataFolder, "s", "%s"},
    {Text::HelpNothingKept, "", "nothing is kept in this run"},
    {Text::HelpBack, "", "Esc, Enter or Back - back"},

    {Text::OptionsHeading, "", "Options"},
    {Text::OptionReduceFlashing, "", "Reduce flashing"},
    {Text::OptionSound, "", "Sound"},
    {Text::OptionMusic, "", "Music"},
    {Text::OptionVolume, "", "Volume"},
    {Text::OptionFramePacing, "", "Frame pacing"},
    {Text::OptionStartIn, "", "Start in"},
    {Text::OptionKeep, "", "Keep scores and recordings"},
    {Text::OptionName, "", "Name in the table"},
    {Text::OptionColours, "", "Colours"},
    {Text::ValueOn, "", "on"},
    {Text::ValueOff, "", "off"},
    {Text::ValueYes, "", "yes"},
    {Text::ValueNo, "", "no"},
    {Text::ValuePercent, "d", "%d%%"},
    {Text::ValueDisplayRate, "", "the display's rate"},
    {Text::ValueFrameCap, "d", "at most %d a second"},
    {Text::ValueNoPacing, "", "off"},
    {Text::ValueFullScreen, "", "full screen"},
    {Text::ValueWindow, "", "a window"},
    {Text::ValueFromCommandLine, "s", "%s for this run"},
    {Text::OptionsKeys, "", "Up, Down - choose    Left, Right, Enter - change    Esc - back"},
    {Text::OptionsNameKeys, "", "Type the name    Enter - keep it    Esc - as it was"},
    {Text::OptionsNotKept, "", "Nothing is kept in this run: changes last until you quit"},
    {Text::OptionsNotWritten, "s", "Settings not saved (%s): changes last until you quit"},

    {Text::ScoresHeading, "", "Scores"},
    {Text::ScoresPlace, "", "#"},
    {Text::ScoresScore, "", "Score"},
    {Text::ScoresLevel, "", "Level"},
    {Text::ScoresRows, "", "Rows"},
    {Text::ScoresName, "", "Name"},
    {Text::ScoresDate, "", "Date (UTC)"},
    {Text::ScoresWindow, "", "Window"},
    {Text::ScoresProof, "", "Recording"},
    {Text::ProofChecking, "", "checking"},
    {Text::ProofProven, "", "proven"},
    {Text::ProofUnproven, "", "unproven"},
    {Text::ProofNoRecording, "", "none"},
    {Text::ProofGone, "", "gone"},
    {Text::ScoresEmpty, "", "No games in the table yet"},
    {Text::ScoresClear, "", "Clear the table"},
    {Text::ScoresAskClear, "d", "Clear all %d games? The cleared table is kept beside the new one."},
    {Text::ScoresAskKeys, "", "Enter or Y - clear    Esc or N - keep"},
    {Text::ScoresCleared, "s", "Cleared: the old table is kept as %s"},
    {Text::ScoresNotCleared, "s", "Not cleared: %s"},
    {Text::ScoresReading, "", "Reading the table..."},
    {Text::ScoresChecking, "", "Checking each recording against its score..."},
    {Text::ScoresNoRecording, "", "This game was not recorded"},
    {Text::ScoresRecordingGone, "", "This game's recording is gone"},
    {Text::ScoresCannotPlay, "s", "Cannot play its recording: %s"},
    {Text::ScoresKeys, "", "Up, Down - choose    Enter - watch    Esc - back"},

    {Text::ReplayMark, "s", "Replay  %s"},
    {Text::ReplaySpeedHalf, "", "0.5x"},
    {Text::ReplaySpeedOne, "", "1x"},
    {Text::ReplaySpeedTwo, "", "2x"},
    {Text::ReplaySpeedFour, "", "4x"},
    {Text::ReplayAbout, "dss", "%d points  %s  %s"},
    {Text::ReplayAboutNoName, "ds", "%d points  %s"},
    {Text::ReplayPausedKeys, "", "Space - Go on    Left, Right or [ ] - Speed    Esc - Back"},

    {Text::HudLevel, "d", "Level %d"},
    {Text::GameOverResult, "sdd", "%s    Score %d    Level %d"},
    {Text::GameOverResultAlone, "dd", "Score %d    Level %d"},
    {Text::TitleBest, "dss", "Best: %d  %s  %s"},
};

// Count stands last in an enum without explicit values, so it equals the number of names. The
// order check walks only the rows present and would not notice names missing at the end.
static_assert(std::size(kTexts) == static_cast<std::size_t>(Text::Count), "every text has its row");

// Compares each row's enum value with its index: with SoundOff (0) and SoundOn (1) swapped, row 0
// holds 1 and the result is false.
constexpr bool RowsInOrder()
{
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        if (static_cast<std::size_t>(kTexts[i].text) != i) {
            return false;
        }
    }
    return true;
}
static_assert(RowsInOrder(), "each text's row stands where its name does");

// Whether the words hold exactly the conversions the row says, in order ("%%" is a plain '%'), so
// that new words for a text can never hand printf a value of the wrong kind or one too few.
constexpr bool TakesWhatItSays(const TextRow& row)
{
    // Points at the next conversion still expected, and advances only on a match.
    const char* takes = row.takes;
    // For "Volume %d%%" with "d": the first '%' meets 'd' and uses up the expected list, the "%%"
    // is skipped, and the end is reached with nothing left over, so the row passes.
    for (const char* c = row.words; *c != '\0'; ++c) {
        if (*c != '%') {
            continue;
        }
        ++c;
        // Must return here: going on would let the loop's own step carry c past the terminator.
        if (*c == '\0') {
            return false;  // a lone '%' at the end
        }
        if (*c == '%') {
            continue;
        }
        // Once the expected letters run out, *takes is '\0', which *c cannot be here, so a surplus
        // conversion fails without reading beyond the list.
        if (*c != *takes) {
            return false;
        }
        ++takes;
    }
    // Letters left over mean the words hold fewer conversions than the row declares.
    return *takes == '\0';
}

constexpr bool EveryRowTakesWhatItSays()
{
    for (const TextRow& row : kTexts) {
        if (!TakesWhatItSays(row)) {
            return false;
        }
    }
    return true;
}
static_assert(EveryRowTakesWhatItSays(), "a text's words hold the printf conversions its row names");

}  // namespace

const char* TextOf(Text text)
{
    const auto index = static_cast<std::size_t>(text);
    // The index is unsigned, so one upper bound is enough. Text::Count, or a larger value cast to
    // Text, gives an empty string rather than null, and the words are literals, so the pointer
    // stays valid for the whole run.
    return index < std::size(kTexts) ? kTexts[index].words : "";
}
