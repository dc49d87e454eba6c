// The check of one recording sent to the board: the game's own check of a recording, run in a
// child process of its own with a limit on its processor time, its memory and its wall time, so
// that no recording can hold a worker or the server. The children come from a small checker
// process forked before the server has any thread, so that a child starts from a process that no
// other thread could have left holding a lock.
#pragma once

#include <cstddef>
#include <string>

#include "board/store.h"

struct CheckLimits {
    int processorSeconds = 30;   // the child's CPU limit; an hour of play at 1000 frames a second takes about 2 s
    int wallSeconds = 90;        // then it is killed, however loaded the machine (3 times the CPU limit)
    std::size_t memoryBytes = std::size_t(512) << 20;  // beyond what the child has at its start
};

// Forks the checker process. Called once, before any thread starts; false with the reason when it
// cannot be made (the checks then fork from the server itself).
bool StartCheckerProcess(std::string* error);

// The verdict on the recording; failed set (and proven not) when no verdict could be had (the
// checker could not start a child, the child died, the wall limit passed): the check may be tried
// again.
Verdict CheckRecording(const std::string& recording, const CheckLimits& limits);

// The date and the starting window a recording's header gives (zero and empty when absent).
void ReadRecordingHeader(const std::string& recording, Verdict* verdict);
