// The check of one recording sent to the board: the game's own check of a recording, run in a
// child process of its own with a limit on its processor time, its memory and its wall time, so
// that no recording can hold a worker or the server. Holds no state.
#pragma once

#include <cstddef>
#include <string>

#include "board/store.h"

struct CheckLimits {
    int processorSeconds = 30;   // the child's CPU limit; an hour of play at 1000 frames a second takes about 2 s
    int wallSeconds = 90;        // then it is killed, however loaded the machine (3 times the CPU limit)
    std::size_t memoryBytes = std::size_t(512) << 20;  // beyond what the child has at its start
};

Verdict CheckRecording(const std::string& recording, const CheckLimits& limits);

// The date and the starting window a recording's header gives (zero and empty when absent).
void ReadRecordingHeader(const std::string& recording, Verdict* verdict);
