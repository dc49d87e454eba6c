// A player's game as one thing, from the press that starts it to its place in the score table: the
// game's World started for it, its recording from first line to closing line, and the entry kept for
// it. The title starts it, the World's one game-over event ends it (the play screen hands the end on
// once the step that raised it has run to its end), and the game-over screen asks it, frame by frame,
// where the game stands.
#pragma once

#include <optional>

#include "keep/score_keeper.h"
#include "submit/board_sender.h"

// Starts a player's game at level 1 on the game's World, from the generator's state the title's
// demo left, with its recording beside the score table (when anything is kept; a recording that
// cannot be made is said once, and the game plays on). Called before the play screen is entered.
void StartSession();

// Whether the World reported the game's end in the step just run.
bool SessionOver();

// The game is over and its step has run to its end: the recording gets its closing line from the
// World as the step left it, and the keeper (a thread of the session's) takes it to disk, keeps the
// game in the score table, then hands it to the shared board's sender when there is a board; no disk
// or lock wait falls on the caller. Does nothing when no game is over. At the program's exit a
// keeping under way gets 0.3 s, then is left to the next run with one line saying so.
void EndSession();

// Waits until the keeper has nothing left to do: for a caller that must see a game kept before it
// goes on (a test); the game itself never waits for it.
void WaitForKeeping();

// The session's part of the program's exit, run once however many ask (the exit itself, and the sound's
// exit step, which runs it before its own wait so that a slow sound device cannot cut it off): a game
// still played keeps its prefix (its writer gets 0.5 s), a keeping under way gets 0.3 s. Past either,
// one line says what becomes of the game and the process ends at once with status 0.
void LeaveSession();

// After the table is first read at start-up: the keeper puts finished games not yet in the table
// into it (KeepPendingGames), without the title waiting for it.
void StartKeeping();

// Where the last game that ended stands in the table: nothing while its keeping is still under way
// (the game-over screen shows the standing once it is known); before any game is kept since the
// table was read, a standing not kept.
std::optional<Standing> SessionStanding();

// The shared board's answer for the last game that ended (BoardState::None with no board, or before
// any game ended); it changes as the sender's thread hears from the board.
BoardAnswer SessionBoardAnswer();
