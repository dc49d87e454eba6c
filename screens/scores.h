// The scores screen, from the title: the whole score table with each entry's proof, an entry chosen
// to watch its replay (which comes back here), and the table cleared after a confirmation.
#pragma once

#include <string>

#include "keep/score_keeper.h"
#include "screens/screen.h"

// ScoresEnter, DoNothing, ScoresTick, ScoresPaint, ScoresPress, ScoresPoint, ScoresKey, ScoresCommand.
extern const Screen ScoresScreen;

// The key that shows the scores on the title.
constexpr unsigned char kScoresKey = 's';

// Shows the scores from the title; does nothing on any other screen.
void ShowScores();

// An entry's recording played headless to its end, as vektrel-sim --verify plays it: the check of
// this screen, of --scores and of a finished game not yet in the table.
PlayedRecording PlayForProof(const std::string& path);
