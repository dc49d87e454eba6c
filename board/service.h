// The board's work, apart from HTTP: taking a recording, waiting for its check, and the pool of
// workers that check pending recordings. Owns the request connections and the workers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/check.h"
#include "board/store.h"

using StoreOpener = std::function<std::unique_ptr<Store>(std::string* error)>;

// The largest body taken as a recording: an hour of play at 1000 frames a second is under 40 MB.
constexpr std::size_t kMaxRecordingBody = std::size_t(64) << 20;

// Opens one connection to see that the database is there, then starts workers checkers. False
// with the reason when the database cannot be opened.
bool StartService(const StoreOpener& opener, int workers, const CheckLimits& limits, std::string* error);
// Tells the workers and every waiting submission to stop (a waiting one is answered 503: sent again,
// it is answered by another process or the next start), before the HTTP server waits for its
// connections; then StopService joins the workers.
void BeginStoppingService();
void StopService();

enum class SubmitStatus {
    Proven,       // on the board: 201 when this request put it there, 200 when it was already
    Refused,      // the check refused it: 422
    NotChecked,   // the check has not ended in time: 503, sent again later it is answered
    Unavailable,  // the database failed: 503
};

struct SubmitResult {
    SubmitStatus status = SubmitStatus::Unavailable;
    bool added = false;  // this request put the recording on the board (or in its queue)
    Entry entry;
    std::string error;   // Refused, Unavailable: why, one line
};

// Takes the recording (cleaning the name), waits for its check and says where it stands.
SubmitResult SubmitRecording(const std::string& recording, const std::string& name);

// The 24 hex digits of the recording's SHA-256 that name it on the board.
std::string RecordingId(const std::string& recording);

// The same over a request connection; false with the reason when the database fails.
bool ListScores(const ListQuery& query, std::vector<Entry>* entries, std::int64_t* total, std::string* error);
bool FindRecording(const std::string& id, std::string* bytes, bool* found, std::string* error);
