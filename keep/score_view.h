// The score table as the scores screen shows it: read, and each entry's recording played to see
// whether it proves the entry, on a thread of the view's own, so that no disk or lock wait and no
// replayed game holds a frame; clearing the table goes the same way. The worker writes the view
// under its lock; the screen takes copies.
#pragma once

#include <string>
#include <vector>

#include "keep/score_keeper.h"

enum class RowProof { Checking, Proven, Unproven, NoRecording, RecordingGone };

struct ScoreRow {
    int place = 0;              // 1 for the best
    ScoreEntry entry;
    RowProof proof = RowProof::Checking;
    std::string proofText;      // as --scores says it
    std::string recordingPath;  // empty when the entry has none to watch
};

enum class ClearState { None, Clearing, Cleared, Failed };

struct ScoreView {
    bool read = false;         // false until the table has been read
    bool kept = false;         // there is a data folder (else problem says why)
    std::string folder;
    std::string problem;       // why the table cannot be read (the file stays as it is), or empty
    bool clearable = false;
    std::vector<ScoreRow> rows;
    ClearState clear = ClearState::None;
    std::string clearNote;     // the backup's file name once cleared, or why the clear failed
    unsigned long version = 0;  // grows with every change
};

// Reads the table again and checks every entry with player (which runs in a child process of its
// own, so that it may play the game's World without touching this one's). Replaces any view or
// check still running.
void RefreshScoreView(RecordingPlayer player);

// Clears the table (the player has confirmed it), then reads it again.
void ClearScoresFromView(RecordingPlayer player);

ScoreView CopyScoreView();

// A player's recording played in a child process: what player(path) gives, there. A child that dies
// gives an unmatched result that says so.
PlayedRecording PlayInChild(RecordingPlayer player, const std::string& path);
