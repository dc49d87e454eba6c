// The game's side of the shared board that needs no board: which addresses it sends to, and the
// line the game-over screen shows for each answer.
#include <gtest/gtest.h>

#include <string>

#include "submit/board_sender.h"
#include "submit/http_post.h"

namespace {

// Cases are checked with EXPECT, so one wrong verdict doesn't hide the rest. The scheme must be
// spelled out: a bare host with a port is refused, and so are a space or an escape byte inside the
// host.
TEST(BoardAddress, OnlyHttpAndHttpsAddressesOfPrintableCharactersAreBoards)
{
    const struct {
        const char* text;
        bool board;
    } cases[] = {
        {"http://127.0.0.1:8080/", true},
        {"https://board.example.org", true},
        {"http://[::1]:8080/", true},
        {"ftp://board.example.org/", false},
        {"board.example.org:8080", false},
        {"file:///etc/passwd", false},
        {"http://board example/", false},
        {"http://board\x1b[31m/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsBoardUrl(c.text), c.board) << c.text;
    }
    EXPECT_TRUE(IsBoardUrl("http://" + std::string(493, 'a')));
    EXPECT_FALSE(IsBoardUrl("http://" + std::string(494, 'a')));
}

TEST(BoardAnswerLine, EachAnswerReadsAsThePlayerExpects)
{
    // The suffix follows the last digit (21st, 102nd) unless the last two are 11, 12 or 13, which
    // take "th", hence 111th. Place is 0 in the rows whose line shows no place.
    const struct {
        BoardState state;
        long long place;
        const char* line;
    } cases[] = {
        {BoardState::None, 0, ""},
        {BoardState::Sending, 0, "Board: sending"},
        {BoardState::Placed, 1, "Board: 1st"},
        {BoardState::Placed, 2, "Board: 2nd"},
        {BoardState::Placed, 3, "Board: 3rd"},
        {BoardState::Placed, 4, "Board: 4th"},
        {BoardState::Placed, 11, "Board: 11th"},
        {BoardState::Placed, 12, "Board: 12th"},
        {BoardState::Placed, 13, "Board: 13th"},
        {BoardState::Placed, 21, "Board: 21st"},
        {BoardState::Placed, 102, "Board: 102nd"},
        {BoardState::Placed, 111, "Board: 111th"},
        {BoardState::Placed, 1000000001, "Board: 1000000001st"},
        {BoardState::Refused, 0, "Board: not proven"},
        {BoardState::Later, 0, "Board: sent later"},
    };
    for (const auto& c : cases) {
        char line[64];
        FormatBoardAnswer(BoardAnswer{c.state, c.place}, line, sizeof line);
        EXPECT_STREQ(line, c.line) << c.place;
    }
}

TEST(BoardQuery, ANameIsPercentEncodedWhole)
{
    EXPECT_EQ(EscapeForQuery("ada"), "ada");
    EXPECT_EQ(EscapeForQuery("a b&c=d"), "a%20b%26c%3Dd");
    // Each byte of a multi-byte character is escaped on its own. The literal is split because "b"
    // is a hex digit and would otherwise be read as part of the \xbd escape.
    EXPECT_EQ(EscapeForQuery("\xef\xbf\xbd" "bob"), "%EF%BF%BDbob");
}

TEST(BoardSender, WithoutABoardNoGameGetsATicket)
{
    // Ticket 0 means nothing was sent, and asking for its answer gives None, which the game-over
    // screen shows as an empty line.
    EXPECT_EQ(SendGameToBoard("/nonexistent/game.vrec", "/nonexistent/last.vrec", "0123456789abcdef"), 0u);
    EXPECT_EQ(BoardAnswerFor(0).state, BoardState::None);
}

}  // namespace
