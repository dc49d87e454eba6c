// The scores screen's view of the table and the worker threads that fill it. The view and the number
// of the newest request live under one lock in a record that is never destroyed, so that a worker
// still running when the game exits touches nothing that is gone; a worker whose request is no
// longer the newest stops at its next entry and publishes nothing.
#include "keep/score_view.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

struct Shared {
    std::mutex lock;
    ScoreView view;
    unsigned long request = 0;  // the newest request
};

Shared& TheShared()
{
    static Shared* shared = new Shared;  // never destroyed: see above
    return *shared;
}

bool IsNewest(unsigned long request)
{
    Shared& shared = TheShared();
    const std::lock_guard<std::mutex> hold(shared.lock);
    return shared.request == request;
}

void Publish(unsigned long request, const std::function<void(ScoreView&)>& change)
{
    Shared& shared = TheShared();
    const std::lock_guard<std::mutex> hold(shared.lock);
    if (shared.request == request) {
        change(shared.view);
        shared.view.version += 1;
    }
}

RowProof RowProofOf(ProofKind kind)
{
    switch (kind) {
    case ProofKind::Proven:
        return RowProof::Proven;
    case ProofKind::NoRecording:
        return RowProof::NoRecording;
    case ProofKind::RecordingGone:
        return RowProof::RecordingGone;
    case ProofKind::Unproven:
    case ProofKind::NotChecked:
        break;
    }
    return RowProof::Unproven;
}

// The player handed to CheckEntryProof, which takes a plain function: each worker sets its own.
thread_local RecordingPlayer workerPlayer = nullptr;

PlayedRecording PlayWorkersRecording(const std::string& path)
{
    return PlayInChild(workerPlayer, path);
}

void ReadAndCheck(unsigned long request, RecordingPlayer player)
{
    const ShownTable shown = ReadTableForShowing();
    // First what needs no playing: whether each recording is there (one that is can be watched at
    // once), then the proofs one by one.
    std::vector<ScoreRow> rows;
    for (std::size_t i = 0; i < shown.table.entries.size(); ++i) {
        const ScoreEntry& entry = shown.table.entries[i];
        const EntryProof there = CheckEntryProof(entry, shown.folder, nullptr);
        const bool checking = there.kind == ProofKind::NotChecked;
        rows.push_back({static_cast<int>(i) + 1, entry, checking ? RowProof::Checking : RowProofOf(there.kind),
                        checking ? "checking" : there.text,
                        checking ? EntryRecordingPath(entry, shown.folder) : std::string()});
    }
    Publish(request, [&](ScoreView& view) {
        view.read = true;
        view.kept = shown.kept;
        view.folder = shown.folder;
        view.problem = shown.problem;
        view.clearable = shown.clearable;
        view.rows = rows;
    });
    workerPlayer = player;
    for (std::size_t i = 0; i < rows.size() && IsNewest(request); ++i) {
        if (rows[i].proof != RowProof::Checking) {
            continue;
        }
        const EntryProof proof =
            CheckEntryProof(rows[i].entry, shown.folder, player == nullptr ? nullptr : PlayWorkersRecording);
        const bool watchable = proof.kind == ProofKind::Proven || proof.kind == ProofKind::Unproven ||
                               proof.kind == ProofKind::NotChecked;
        Publish(request, [&](ScoreView& view) {
            if (i < view.rows.size()) {
                view.rows[i].proof = RowProofOf(proof.kind);
                view.rows[i].proofText = proof.text;
                view.rows[i].recordingPath = watchable ? EntryRecordingPath(rows[i].entry, shown.folder) : "";
            }
        });
    }
}

// A new request: every older worker stops; the view starts over with the given clear state.
unsigned long BeginRequest(ClearState clear)
{
    Shared& shared = TheShared();
    const std::lock_guard<std::mutex> hold(shared.lock);
    shared.request += 1;
    const unsigned long version = shared.view.version + 1;
    shared.view = ScoreView{};
    shared.view.clear = clear;
    shared.view.version = version;
    return shared.request;
}

bool WriteWhole(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ReadToEnd(int fd)
{
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

void RefreshScoreView(RecordingPlayer player)
{
    const unsigned long request = BeginRequest(ClearState::None);
    std::thread([request, player] { ReadAndCheck(request, player); }).detach();
}

void ClearScoresFromView(RecordingPlayer player)
{
    const unsigned long request = BeginRequest(ClearState::Clearing);
    std::thread([request, player] {
        std::string backup, reason;
        const bool cleared = ClearScoreTable(&backup, &reason);
        ReadAndCheck(request, player);
        Publish(request, [&](ScoreView& view) {
            view.clear = cleared ? ClearState::Cleared : ClearState::Failed;
            view.clearNote = cleared ? backup : reason;
        });
    }).detach();
}

ScoreView CopyScoreView()
{
    Shared& shared = TheShared();
    const std::lock_guard<std::mutex> hold(shared.lock);
    return shared.view;
}

PlayedRecording PlayInChild(RecordingPlayer player, const std::string& path)
{
    PlayedRecording played;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        played.problem = std::string("cannot start the check: ") + std::strerror(errno);
        return played;
    }
    const pid_t child = fork();
    if (child == 0) {
        // Only this thread lives on in the child; it plays, writes what it found and leaves at once,
        // running none of the game's exit handlers.
        ::close(fds[0]);
        const PlayedRecording result = player(path);
        const std::string text = std::to_string(result.matched ? 1 : 0) + " " + std::to_string(result.score) + " " +
                                 std::to_string(result.level) + " " + std::to_string(result.rows) + "\n" +
                                 result.problem;
        _exit(WriteWhole(fds[1], text) ? 0 : 1);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        played.problem = std::string("cannot start the check: ") + std::strerror(errno);
        return played;
    }
    const std::string text = ReadToEnd(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int matched = 0;
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos ||
        std::sscanf(text.c_str(), "%d %d %d %d", &matched, &played.score, &played.level, &played.rows) != 4) {
        played.problem = WIFSIGNALED(status) ? "the check stopped on signal " + std::to_string(WTERMSIG(status))
                                             : "the check gave no answer";
        return played;
    }
    played.matched = matched == 1;
    played.problem = text.substr(newline + 1);
    return played;
}
