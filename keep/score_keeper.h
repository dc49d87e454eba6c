// What the game keeps of the games played: the score table in the data folder with each entry's
// recording beside it, and the last game's recording. Every change goes through a read-merge-write
// under the folder's lock at the moment a game ends; the start-up only reads (and sets aside a
// damaged table). Messages are one line each on standard error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "keep/score_table.h"

constexpr const char* kTableFileName = "scores";
constexpr const char* kBackupFileName = "scores.bak";
constexpr const char* kLockFileName = "scores.lock";
constexpr const char* kLastRecordingName = "last.vrec";
constexpr const char* kRecordingsFolderName = "recordings";

// At the game's start: says once, when there is no data folder, that nothing will be kept; reads the
// table for the screens, setting a damaged one aside (one line says what). Writes no table, and
// never waits for the lock: with another game holding it, the table is read as it stands.
void OpenScoreKeeping();

// A player's game as it ended.
struct FinishedGame {
    std::int32_t score = 0;
    std::int32_t level = 1;
    std::int32_t rows = 0;
    std::string date;           // ISO 8601 UTC; now when empty
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    std::string digest;         // the recording's digest, empty when the game was not recorded
    std::string recordingPath;  // where it streamed (NewRecordingPath), empty when not recorded
};

// Where a game stands in the table once it is kept.
struct Standing {
    bool kept = false;    // the table was read and, when the game made it, written
    int place = 0;        // 1 for the best, 0 when the game is not in the table
    int tableSize = 0;    // entries in the table after the game
};

// Inserts the game under the lock (read, merge, write, then the recordings: the last game's is kept
// as last.vrec, one pushed off the table is removed once the new table is in place). A write that
// fails leaves the old table and recordings as they were and says so in one line. Pending games
// (KeepPendingGames) go in first. With the lock held by another for more than a few seconds, the
// game is not kept now: its finished recording stays, pending, and one line says so.
Standing KeepFinishedGame(const FinishedGame& game);

// A finished game's recording (with its closing line) that no entry names is a pending game: one
// whose end could not be kept (the lock held too long, a kill before the table's rename), or every
// game of a table lost or damaged with no sound backup. Each that could rank goes into the table,
// best first, once the checker says its recording proves its score (at most ten are checked a run,
// so that a folder of many never holds the table long); none is removed while it could rank. The
// entry is made from the recording: its closing line, its header's date and window, and the player's
// name. KeepFinishedGame and --scores take them too; this takes them alone, under the lock (waiting a
// few seconds at most), for a start-up that does not wait for it.
void KeepPendingGames();


// Where the game KeepFinishedGame last kept stands (not kept before any).
Standing LastStanding();

// "New best score", "3rd of 10", "Not in the table"; empty when nothing was kept.
std::string StandingText(const Standing& standing);

// The table as last read or written by this process (empty before OpenScoreKeeping). The keeping may
// run on a thread of its own: this and LastStanding hand out copies, safe on any thread.
ScoreTable KnownScoreTable();

// Goes up each time the known table is replaced, so that a screen showing it can tell when to look
// again without copying it every frame.
unsigned KnownScoreTableChanges();

// One entry as the screens show it: "1.  1234  alice  level 3  4:3", the name in plain ASCII.
std::string ScoreLine(const ScoreEntry& entry, int place);

// A window's shape as a player knows it: "4:3", "16:9", "16:10"; a shape with no small ratio as
// "2.39:1". Scores depend on it, as the laser aims across the window.
std::string WindowShapeText(std::int32_t width, std::int32_t height);

// Where a new game's recording streams while it is played (unique per process and game), in the
// recordings folder; empty when nothing is kept.
std::string NewRecordingPath();
// The recording of the best entry / of the last game, or empty when there is none.
std::string BestRecordingPath();
std::string LastRecordingPath();

// What --replay is given: "best" and "last" name those recordings (empty, with the reason, when
// there is none); anything else is a file's path as it stands (./best for a file of that name).
// When the best entry has no recording, "best" names the best entry that has one, and note says so.
std::string ReplayPathFor(const std::string& name, std::string* reason, std::string* note = nullptr);

// What playing a recording to its end gave.
struct PlayedRecording {
    bool matched = false;  // it played to its closing line and ended as that line says
    std::int32_t score = 0, level = 0, rows = 0;
    std::string problem;   // when it did not match: why, in a few words
};
using RecordingPlayer = PlayedRecording (*)(const std::string& path);

// What checks a pending game's recording: the game's and --scores' own check (none: no pending game
// goes in). Set once, before anything is kept.
void SetRecordingChecker(RecordingPlayer checker);

// vektrel --scores: the table on out, one entry a line, each saying whether its recording still
// proves it (played by player). Returns the exit status: 0, or 1 when there is no data folder or
// out cannot be written.
int PrintScoreTable(std::FILE* out, RecordingPlayer player);

// Whether an entry's recording proves it: "proven", or why not.
std::string ProofOf(const ScoreEntry& entry, const std::string& folder, RecordingPlayer player);

enum class ProofKind {
    Proven,         // its recording plays to the entry's score, level and rows
    Unproven,       // its recording plays otherwise, or cannot be played
    NoRecording,    // the entry names none
    RecordingGone,  // the entry names one that is not there
    NotChecked,     // there is a recording and no player was given
};

struct EntryProof {
    ProofKind kind = ProofKind::NotChecked;
    std::string text;  // as ProofOf says it
};

EntryProof CheckEntryProof(const ScoreEntry& entry, const std::string& folder, RecordingPlayer player);

// The entry of the table known to this process whose recording is the file at path, under any of its
// names (last.vrec is a second name of one); false when no entry's is.
bool EntryForRecording(const std::string& path, ScoreEntry* entry);

// The entry's recording in the folder's recordings, or empty when it names none.
std::string EntryRecordingPath(const ScoreEntry& entry, const std::string& folder);

// The table as it stands on disk, for showing: nothing is set aside or written, and nothing the screens
// read is touched, so it may run on a thread of its own.
struct ShownTable {
    bool kept = false;       // there is a data folder to keep scores in (else problem says why)
    std::string folder;      // the data folder
    ScoreTable table;        // the table; for one that cannot be read, its sound backup, or nothing
    std::string problem;     // a table that cannot be read: why, in one line; the file stays as it is
    bool clearable = false;  // the table was read whole and may be cleared
};
ShownTable ReadTableForShowing();

// Clears the table, which the player has confirmed: under the lock, the table is kept beside itself
// as scores.cleared-DATE (the same file under a second name) and an empty table takes its place.
// The recordings stay, as the cleared table names them. False with the reason when nothing changed.
// Safe on a thread of its own: it touches nothing the screens read.
bool ClearScoreTable(std::string* backupName, std::string* reason);

// After a clear, from the drawing thread: the table known to this process is the empty one.
void ForgetKnownScoreTable();
