// A player's game recorded as a script of the replay tool's language, and the check that a recording
// proves its score. The recorder owns its file, its buffer and the thread that writes it; a player's
// session begins and finishes it, the play screen feeds it. The check plays a World of its own.
#pragma once

#include <cstdint>
#include <string>

struct RecordingHeader {
    std::uint32_t generatorState;  // the generator's state just before the game's StartGame
    std::int32_t level;            // the level the game starts at
    std::int32_t windowWidth;      // pixels, as the laser reads them when the game starts
    std::int32_t windowHeight;
    std::string date;              // ISO 8601 UTC, e.g. 2026-12-24T12:00:00Z
};

// Starts streaming a player's game to path (the folder exists; the file is made with mode 0600 or
// emptied). False with the reason when it cannot be opened: the game plays on, unrecorded. A
// recording still open is abandoned first.
bool BeginRecording(const std::string& path, const RecordingHeader& header, std::string* reason);

// The inputs the World is handed, each just before or as it is handed: a dt just before
// UpdateWorld, the floats SetAim receives, a FireLaser, a new window size. Nothing is allocated and
// nothing waits for the disk; each does nothing while no recording is open.
void RecordStep(double dt);
void RecordAim(float x, float y);
void RecordFire();
void RecordWindow(int width, int height);

// Whether a recording is open (between BeginRecording and its finish or abandon).
bool RecordingOpen();

struct FinishedRecording {
    bool ok;                 // the file holds the whole game and its closing line, on disk
    std::string path;
    std::string digest;      // 16 hex digits: the end line's, every step's state and the last folded
    std::int32_t score, level, rows;
    std::string date;
    std::int32_t windowWidth, windowHeight;  // as the game started
    std::string error;       // why not ok: one line naming the file and the reason
};

// Writes the closing line from the World as it is now, flushes and fsyncs, closes. Called once the
// game is over, after the step that ended it has returned (the session finishes the game only
// then). Without an open recording: ok false, error says so.
FinishedRecording FinishRecording();

// A game left before its end (Esc or Q mid-game): flushed and closed, no closing line. Does nothing
// while no recording is open.
void AbandonRecording();

// Proven: the recording replays on this version of the game to the score its closing line says. It
// says nothing of who or what made the inputs: a patient script makes the same file as a player.
enum class VerifyStatus { Proven, Mismatch, CutShort, OtherFormatVersion, BadInput, OtherGameVersion };

struct VerifyResult {
    VerifyStatus status;
    std::int32_t score, level, rows;  // what the played game ended with (or reached, cut short)
    std::uint64_t firstDifferentStep; // Mismatch: the step by which the first difference showed
    bool stepKnown;                   // whether firstDifferentStep is known
    std::string message;              // one line, without its newline, for a person
};

// Plays the recording headless on a World of its own and compares it with its checks and its closing
// line. The game's World is left alone, so the game may call it while a game goes on, from any
// thread; no sound plays and no game-over screen comes.
VerifyResult VerifyRecording(const std::string& path);
