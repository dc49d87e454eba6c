// The game's own words on screen beyond the crawl and the game-over lines: every caption, label, key
// name and notice the screens show, in one table, so that a translation has one place to go.
// Constant; nothing writes it.
#pragma once

#include <cstdint>

// One text of the table. A row is added by naming it here and giving its words in the table beside
// TextOf; the build refuses a name without its row, or rows out of this order. Texts that take values
// are printf formats, the value's place marked as printf marks it.
enum class Text : std::uint16_t {
    // Sound, shown for a moment over any screen when a key or the options change it.
    SoundOff,
    SoundOn,
    MusicOff,
    MusicOn,
    VolumePercent,  // %d: the volume in percent

    // The title's line of keys, clear of the crawl.
    TitleKeys,

    // The paused game.
    Paused,
    PausedKeys,

    // The help screen: its heading, then a key (or control) and what it does, a row each.
    HelpHeading,
    HelpMouseKey,
    HelpMouse,
    HelpArrowsKey,
    HelpArrows,
    HelpPadKey,
    HelpPad,
    HelpPauseKey,
    HelpPause,
    HelpHelpKey,
    HelpHelp,
    HelpMenusKey,
    HelpMenus,
    HelpSoundKey,
    HelpSound,
    HelpVolumeKey,
    HelpVolume,
    HelpFullScreenKey,
    HelpFullScreen,
    HelpMinimiseKey,
    HelpMinimise,
    HelpQuitKey,
    HelpQuit,
    HelpHudKey,
    HelpHud,
    HelpShieldsKey,
    HelpShields,
    HelpFlashingKey,
    HelpFlashing,
    HelpSettingsKey,
    HelpSettingsFile,  // %s: the settings file's path
    HelpDataKey,
    HelpDataFolder,    // %s: the folder of the score table and the recordings
    HelpNothingKept,   // in place of a path when nothing is kept
    HelpBack,

    // The options screen: its heading, a label a row, the values they show, and its notices.
    OptionsHeading,
    OptionReduceFlashing,
    OptionSound,
    OptionMusic,
    OptionVolume,
    OptionFramePacing,
    OptionStartIn,
    OptionKeep,
    OptionName,
    OptionColours,
    ValueOn,
    ValueOff,
    ValueYes,
    ValueNo,
    ValuePercent,      // %d: percent
    ValueDisplayRate,
    ValueFrameCap,     // %d: frames a second at most
    ValueNoPacing,
    ValueFullScreen,
    ValueWindow,
    ValueFromCommandLine,  // %s: the option as it was given, e.g. "--mute"
    OptionsKeys,
    OptionsNameKeys,
    OptionsNotKept,        // --no-keep: the changes last for this run
    OptionsNotWritten,     // %s: why the settings file could not be written

    // The scores screen.
    ScoresHeading,
    ScoresPlace,
    ScoresScore,
    ScoresLevel,
    ScoresRows,
    ScoresName,
    ScoresDate,
    ScoresWindow,
    ScoresProof,
    ProofChecking,
    ProofProven,
    ProofUnproven,
    ProofNoRecording,
    ProofGone,
    ScoresEmpty,
    ScoresClear,          // the row under the table that clears it
    ScoresAskClear,       // %d: the games in the table
    ScoresAskKeys,
    ScoresCleared,        // %s: the file the cleared table is kept in
    ScoresNotCleared,     // %s: why
    ScoresReading,
    ScoresChecking,
    ScoresNoRecording,
    ScoresRecordingGone,
    ScoresCannotPlay,     // %s: why the recording cannot be played
    ScoresKeys,

    // Replays.
    ReplayMark,        // %s: the speed, one of the four below
    ReplaySpeedHalf,
    ReplaySpeedOne,
    ReplaySpeedTwo,
    ReplaySpeedFour,
    ReplayAbout,       // %d %s %s: the recording's score, the player's name and the date
    ReplayAboutNoName, // %d %s: the score and the date, for a recording no entry of the table names
    ReplayPausedKeys,  // under "Paused" in a paused replay

    // Play's HUD and the game over.
    HudLevel,  // %d: the level, small in the bottom-left corner of play
    GameOverResult,       // %s %d %d: where the game stands, its score and level, atop every game over
    GameOverResultAlone,  // %d %d: the score and level when nothing was kept
    TitleBest,            // %d %s %s: the best score, its player and its window's shape

    Count
};

// The words of one text, in the game's language.
const char* TextOf(Text text);
