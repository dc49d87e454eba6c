// What a finished recording says of its game, read from its two ends only: the header's date and
// window and the closing line's score, level, rows and digest. Enough to make the game's entry in
// the score table; whether the recording proves it is for the check of a recording to say. Holds no
// state.
#pragma once

#include <cstdint>
#include <string>

struct RecordingEnds {
    bool finished = false;     // its last line is a whole closing line: "end SCORE LEVEL ROWS DIGEST"
    std::int32_t score = 0;
    std::int32_t level = 1;
    std::int32_t rows = 0;
    std::string digest;        // 16 lowercase hexadecimal digits
    std::string date;          // the header's "date", empty when it has none
    std::int32_t windowWidth = 0;   // the header's "window", 0 when it has none
    std::int32_t windowHeight = 0;
};

// Reads at most the first and the last few hundred bytes of the file at path, a regular file or a
// link to one (anything else is not waited on and reads as unfinished).
RecordingEnds ReadRecordingEnds(const std::string& path);
