// The sender thread and the outbox. A game's recording is linked into the outbox (no copy) under
// its digest, then every recording the outbox holds is sent, oldest first; one the board answered
// for, taken or refused, leaves the outbox, and a board that cannot be reached ends the round with
// the rest left for the next. The thread is detached: leaving the game never waits for a board.
#include "submit/board_sender.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/quote.h"
#include "keep/durable_file.h"
#include "keep/folders.h"
#include "keep/player_name.h"
#include "submit/http_post.h"

namespace {

constexpr std::size_t kMostRecordingBytes = std::size_t(64) << 20;  // what a board takes
constexpr std::size_t kMostWaiting = 1000;   // recordings the outbox holds at most
constexpr long kSendSeconds = 180;           // a board checks for up to two minutes before it answers

struct Job {
    std::uint64_t ticket;
    std::string recordingPath, lastPath, digest;
};

// What the game and the sender share. Made once and never destroyed: the detached thread may still
// wait on it while the process exits, and a condition variable destroyed under a waiter hangs.
struct Shared {
    std::mutex mutex;  // guards what follows; never held across a disk or network wait
    std::condition_variable jobWaiting;
    std::deque<Job> jobs;
    std::map<std::string, std::uint64_t> ticketOf;  // digest -> the ticket of this run's game with it
    std::map<std::uint64_t, BoardAnswer> answers;
    std::uint64_t lastTicket = 0;
    std::string boardUrl;  // set once, before the thread starts
};

Shared& shared = *new Shared;
std::mutex& senderMutex = shared.mutex;
std::condition_variable& jobWaiting = shared.jobWaiting;
std::deque<Job>& jobs = shared.jobs;
std::map<std::string, std::uint64_t>& ticketOf = shared.ticketOf;
std::map<std::uint64_t, BoardAnswer>& answers = shared.answers;
std::uint64_t& lastTicket = shared.lastTicket;
std::string& boardUrl = shared.boardUrl;

void Answer(const std::string& digest, BoardState state, std::int64_t place = 0)
{
    std::lock_guard<std::mutex> hold(senderMutex);
    if (const auto found = ticketOf.find(digest); found != ticketOf.end()) {
        answers[found->second] = BoardAnswer{state, place};
    }
}

void Say(const std::string& line)
{
    std::fprintf(stderr, "vektrel: board %s: %s\n", QuoteUpTo(boardUrl, 200).c_str(), PrintableLine(line).c_str());
}

std::string OutboxFolder()
{
    std::string reason;
    const std::string data = DataFolder(&reason);
    return data.empty() ? std::string() : data + "/" + kOutboxFolderName;
}

// The 16 hex digits of a recording's closing line, or empty when it has none.
std::string ClosingDigest(const std::string& recording)
{
    const std::size_t end = recording.rfind("\nend ");
    if (end == std::string::npos) {
        return {};
    }
    const std::size_t stop = recording.find('\n', end + 1);
    const std::string line = recording.substr(end + 1, stop == std::string::npos ? std::string::npos : stop - end - 1);
    const std::size_t last = line.rfind(' ');
    return last == std::string::npos ? std::string() : line.substr(last + 1);
}

// Links the game's recording into the outbox as DIGEST.vrec: the first of its two places that
// holds the game with that digest.
bool Enter(const Job& job, const std::string& outbox)
{
    std::string reason;
    if (!MakeFolders(outbox, &reason)) {
        Say("cannot make the outbox " + QuotePath(outbox) + ": " + reason);
        return false;
    }
    for (const std::string& path : {job.recordingPath, job.lastPath}) {
        std::string bytes;
        unsigned long long size = 0;
        if (path.empty() || ReadFileBounded(path, kMostRecordingBytes, &bytes, &size, &reason) != ReadStatus::Read ||
            ClosingDigest(bytes) != job.digest) {
            continue;
        }
        if (LinkFileDurably(path, outbox, job.digest + ".vrec", &reason)) {
            return true;
        }
        Say("cannot put the game's recording in the outbox: " + reason);
        return false;
    }
    return false;
}

// The outbox's recordings, oldest first.
std::vector<std::string> Waiting(const std::string& outbox)
{
    std::vector<std::pair<long long, std::string>> found;
    if (DIR* dir = opendir(outbox.c_str()); dir != nullptr) {
        while (const dirent* item = readdir(dir)) {
            const std::string name = item->d_name;
            struct stat info {};
            if (name.size() == 21 && name.ends_with(".vrec") && stat((outbox + "/" + name).c_str(), &info) == 0 &&
                S_ISREG(info.st_mode)) {
                found.emplace_back(static_cast<long long>(info.st_mtime), name);
            }
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < found.size() && i < kMostWaiting; ++i) {
        names.push_back(found[i].second);
    }
    return names;
}

// Sends one recording; false when the board could not be reached (the round ends).
bool SendOne(const std::string& outbox, const std::string& name)
{
    const std::string path = outbox + "/" + name;
    const std::string digest = name.substr(0, 16);
    std::string bytes;
    std::string reason;
    unsigned long long size = 0;
    if (ReadFileBounded(path, kMostRecordingBytes, &bytes, &size, &reason) != ReadStatus::Read) {
        ::unlink(path.c_str());  // too large for any board, or gone
        Answer(digest, BoardState::Refused);
        return true;
    }
    std::string url = boardUrl;
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    const HttpAnswer answer = PostBody(url + "/api/v1/recordings?name=" + EscapeForQuery(PlayerName()), bytes, kSendSeconds);
    const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.reached && (answer.status == 200 || answer.status == 201)) {
        ::unlink(path.c_str());
        const std::int64_t place = body.is_object() && body.contains("place") && body["place"].is_number_integer()
                                       ? body["place"].get<std::int64_t>()
                                       : 0;
        Answer(digest, BoardState::Placed, place);
        return true;
    }
    if (answer.reached && answer.status >= 400 && answer.status < 500 && answer.status != 408 && answer.status != 429) {
        ::unlink(path.c_str());
        const std::string why = body.is_object() && body.contains("error") && body["error"].is_string()
                                    ? body["error"].get<std::string>()
                                    : "status " + std::to_string(answer.status);
        Say("refused a recording: " + why);
        Answer(digest, BoardState::Refused);
        return true;
    }
    Say((answer.reached ? "answers " + std::to_string(answer.status) : answer.error) +
        "; the game waits in the outbox for the next start or game end");
    Answer(digest, BoardState::Later);
    return false;
}

void SendOutbox(const std::string& outbox)
{
    const std::vector<std::string> names = Waiting(outbox);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!SendOne(outbox, names[i])) {
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                Answer(names[j].substr(0, 16), BoardState::Later);
            }
            return;
        }
    }
}

void Send()
{
    const std::string outbox = OutboxFolder();
    if (outbox.empty()) {
        return;
    }
    SendOutbox(outbox);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(senderMutex);
            jobWaiting.wait(hold, [] { return !jobs.empty(); });
            job = jobs.front();
            jobs.pop_front();
        }
        if (!Enter(job, outbox)) {
            Answer(job.digest, BoardState::None);
        }
        SendOutbox(outbox);
    }
}

bool started = false;  // set once by the drawing thread

}  // namespace

bool IsBoardUrl(const std::string& text)
{
    if (text.size() > 500 || !(text.starts_with("http://") || text.starts_with("https://"))) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

void StartBoardSender(const std::string& url)
{
    if (started || KeepNothing() || !IsBoardUrl(url)) {
        return;
    }
    started = true;
    boardUrl = url;
    std::thread(Send).detach();
}

std::uint64_t SendGameToBoard(const std::string& recordingPath, const std::string& lastPath, const std::string& digest)
{
    if (!started || digest.size() != 16) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(senderMutex);
    const std::uint64_t ticket = ++lastTicket;
    ticketOf[digest] = ticket;
    answers[ticket] = BoardAnswer{BoardState::Sending, 0};
    jobs.push_back(Job{ticket, recordingPath, lastPath, digest});
    jobWaiting.notify_one();
    return ticket;
}

BoardAnswer BoardAnswerFor(std::uint64_t ticket)
{
    std::lock_guard<std::mutex> hold(senderMutex);
    const auto found = answers.find(ticket);
    return found == answers.end() ? BoardAnswer{} : found->second;
}

void FormatBoardAnswer(const BoardAnswer& answer, char* text, std::size_t size)
{
    const std::int64_t place = answer.place;
    const std::int64_t tens = place % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : place % 10 == 1          ? "st"
                         : place % 10 == 2          ? "nd"
                         : place % 10 == 3          ? "rd"
                                                    : "th";
    switch (answer.state) {
    case BoardState::None:
        std::snprintf(text, size, "%s", "");
        return;
    case BoardState::Sending:
        std::snprintf(text, size, "%s", "Board: sending");
        return;
    case BoardState::Placed:
        std::snprintf(text, size, "Board: %lld%s", static_cast<long long>(place), suffix);
        return;
    case BoardState::Refused:
        std::snprintf(text, size, "%s", "Board: not proven");
        return;
    case BoardState::Later:
        std::snprintf(text, size, "%s", "Board: sent later");
        return;
    }
}
