// The game's submission of its kept games to a shared score board (vektrel-board): an outbox in the
// data folder that holds each game's recording until the board has answered for it, and the thread
// that sends them. Only that thread touches the disk and the network: the game hands it a game and
// reads its answer, neither of which waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr const char* kOutboxFolderName = "outbox";

// Whether text is a board's address the game sends to: http:// or https://, printable, no blanks,
// at most 500 characters.
bool IsBoardUrl(const std::string& text);

// Starts the sender for the board at url (one IsBoardUrl takes); it sends what the outbox holds at
// once. Does nothing when nothing is kept.
void StartBoardSender(const std::string& url);

// A kept game to send: its recording is at recordingPath or, once the table has let it go, at
// lastPath, and ends with digest (16 hex digits). Returns the game's ticket for BoardAnswerFor; 0
// when no board is set.
std::uint64_t SendGameToBoard(const std::string& recordingPath, const std::string& lastPath, const std::string& digest);

enum class BoardState {
    None,     // no board, or no answer is coming for this ticket
    Sending,  // on its way
    Placed,   // on the board, at place
    Refused,  // the board does not take it (not proven, too large)
    Later,    // the board could not be reached: it waits in the outbox for the next start or game end
};

struct BoardAnswer {
    BoardState state = BoardState::None;
    std::int64_t place = 0;
};

BoardAnswer BoardAnswerFor(std::uint64_t ticket);

// "Board: 12th", "Board: sending", "Board: not proven", "Board: later" into text; empty for None.
void FormatBoardAnswer(const BoardAnswer& answer, char* text, std::size_t size);
