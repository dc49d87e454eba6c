// The board's work apart from HTTP. Request threads lease a connection from a small pool; each
// worker keeps a connection of its own, since a check it takes is held by that connection.
#include "board/service.h"

#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

#include "board/log.h"
#include "keep/player_name.h"

namespace {

// A submission waits this long for its check; then it is told to come back.
constexpr auto kMostWait = std::chrono::seconds(120);
// How often a waiting submission or an idle worker looks at the database for what another
// process did (its own process wakes it at once).
constexpr auto kPollEvery = std::chrono::milliseconds(100);
constexpr auto kRetryDatabase = std::chrono::seconds(1);

StoreOpener opener;
CheckLimits limits;

// Request connections at most, so that many boards on one PostgreSQL stay within its connections;
// a request waits for one (each request has a thread of its own).
constexpr int kMostRequestConnections = 16;

std::mutex poolMutex;
std::condition_variable connectionFree;
std::vector<std::unique_ptr<Store>> idle;
int leased = 0;  // request connections out now

std::mutex eventMutex;
std::condition_variable newWork;   // a recording was added
std::condition_variable settled;   // a check was written back
// Counts of each, under eventMutex: a waiter that read one before looking at the database and sees
// it changed has missed nothing, however the wake-up and the look interleave.
std::uint64_t addedCount = 0;
std::uint64_t settledCount = 0;
// Checks whose verdict could not be written (a full or lost database), by id, with the reason: the
// submission waiting for one is answered 503 at once. Under eventMutex.
std::map<std::string, std::string> unwritten;
// What keeps the workers from the database, while it does (empty when they reach it): a waiting
// submission is answered 503 with it rather than waiting for a check that cannot be taken.
std::string workerTrouble;
// Reports of workerTrouble so far, under eventMutex: a submission that reached the database itself
// takes only a report made after that as its answer, not one from before the database came back.
std::uint64_t troubleCount = 0;

std::uint64_t Count(const std::uint64_t& count)
{
    std::lock_guard<std::mutex> hold(eventMutex);
    return count;
}

void Bump(std::uint64_t& count, std::condition_variable& wake)
{
    {
        std::lock_guard<std::mutex> hold(eventMutex);
        count += 1;
    }
    wake.notify_all();
}
std::atomic<bool> stopping{false};
std::vector<std::thread> workers;

// A request connection, back to the pool when done unless it broke.
class Lease {
public:
    Lease()
    {
        std::unique_lock<std::mutex> hold(poolMutex);
        connectionFree.wait(hold, [] { return leased < kMostRequestConnections; });
        leased += 1;
        if (!idle.empty()) {
            store_ = std::move(idle.back());
            idle.pop_back();
        }
    }
    ~Lease()
    {
        {
            std::lock_guard<std::mutex> hold(poolMutex);
            leased -= 1;
            if (store_ != nullptr && !store_->Broken()) {
                idle.push_back(std::move(store_));
            }
        }
        connectionFree.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Store* Get(std::string* error)
    {
        if (store_ == nullptr || store_->Broken()) {
            store_ = opener(error);
        }
        return store_.get();
    }

private:
    std::unique_ptr<Store> store_;
};

std::string NowUtc()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A check that gives no verdict this many times in a process is refused.
constexpr int kMostTries = 3;

std::mutex triesMutex;
std::map<std::string, int> tries;  // id -> checks of it in this process that gave no verdict

// Counts a check that gave no verdict; true when it is the last try.
bool GiveUp(const std::string& id)
{
    std::lock_guard<std::mutex> hold(triesMutex);
    return ++tries[id] >= kMostTries;  // kept: a check that keeps failing is refused at once from then on
}

// A worker kept from the database: said once in the log and told to every waiting submission, then a
// second's wait, or less when a new submission shows the database may be back.
void ReportTrouble(int number, bool& down, const std::string& error)
{
    if (!down) {
        LogLine("worker " + std::to_string(number) + ": " + error + "; trying again every second");
    }
    down = true;
    std::uint64_t seenAdded = 0;
    {
        std::lock_guard<std::mutex> hold(eventMutex);
        workerTrouble = error;
        troubleCount += 1;
        seenAdded = addedCount;
    }
    Bump(settledCount, settled);
    // A new submission reached the database, so it may be back: try again at once.
    std::unique_lock<std::mutex> hold(eventMutex);
    newWork.wait_for(hold, kRetryDatabase, [&] { return stopping.load() || addedCount != seenAdded; });
}

enum class CheckEnd { Settled, Again, Unwritten };

// A taken check run and its verdict written back; a check with no verdict goes back to pending, and
// a verdict the database would not take leaves the check pending and its submission told why.
CheckEnd RunCheck(int number, Store& store, PendingCheck& check, std::string* error)
{
    Verdict verdict = CheckRecording(check.recording, limits);
    if (verdict.failed && !GiveUp(check.id)) {
        // No verdict this time (a child that died, a machine too loaded for the wall limit):
        // pending again, for this worker or another.
        LogLine("worker " + std::to_string(number) + ": " + check.id + ": " + verdict.error + "; it is checked again");
        store.Release(check);
        return CheckEnd::Again;
    }
    if (verdict.failed) {
        verdict.error = "the check could not be run to its end " + std::to_string(kMostTries) + " times: " + verdict.error;
    }
    if (verdict.proven) {
        ReadRecordingHeader(check.recording, &verdict);
    }
    if (!store.Settle(check, verdict, error)) {
        store.Release(check);
        std::lock_guard<std::mutex> hold(eventMutex);
        unwritten[check.id] = *error;
        return CheckEnd::Unwritten;
    }
    return CheckEnd::Settled;
}

// One worker: takes a pending check, runs it, writes the verdict back (the request that waits for
// it logs it); a lost database is opened again every second, said once in the log.
void Work(int number)
{
    std::unique_ptr<Store> store;
    bool down = false;
    while (!stopping) {
        std::string error;
        if (store == nullptr || store->Broken()) {
            store = opener(&error);
            if (store == nullptr) {
                ReportTrouble(number, down, error);
                continue;
            }
        }
        PendingCheck check;
        bool got = false;
        const std::uint64_t seen = Count(addedCount);
        if (!store->Take(&check, &got, &error)) {
            ReportTrouble(number, down, error);
            continue;
        }
        if (down) {
            LogLine("worker " + std::to_string(number) + ": the database answers again");
            down = false;
            std::lock_guard<std::mutex> hold(eventMutex);
            workerTrouble.clear();
        }
        if (!got) {
            std::unique_lock<std::mutex> hold(eventMutex);
            newWork.wait_for(hold, kPollEvery, [&] { return addedCount != seen || stopping; });
            continue;
        }
        const CheckEnd end = RunCheck(number, *store, check, &error);
        if (end == CheckEnd::Again) {
            continue;
        }
        Bump(settledCount, settled);
        if (end == CheckEnd::Unwritten) {
            ReportTrouble(number, down, error);
        }
    }
}

}  // namespace

std::string RecordingId(const std::string& recording)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(recording.data(), recording.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned int i = 0; i < 12 && i < size; ++i) {
        id += kHex[digest[i] >> 4];
        id += kHex[digest[i] & 15];
    }
    return id;
}

bool StartService(const StoreOpener& open, int count, const CheckLimits& checkLimits, std::string* error)
{
    opener = open;
    limits = checkLimits;
    std::unique_ptr<Store> first = opener(error);
    if (first == nullptr) {
        return false;
    }
    idle.push_back(std::move(first));
    stopping = false;
    for (int i = 0; i < count; ++i) {
        workers.emplace_back(Work, i + 1);
    }
    return true;
}

void BeginStoppingService()
{
    stopping = true;
    Bump(addedCount, newWork);
    Bump(settledCount, settled);
}

void StopService()
{
    BeginStoppingService();
    for (std::thread& worker : workers) {
        worker.join();
    }
    workers.clear();
    idle.clear();
}

SubmitResult SubmitRecording(const std::string& recording, const std::string& name)
{
    SubmitResult result;
    const std::string id = RecordingId(recording);
    {
        Lease lease;
        Store* store = lease.Get(&result.error);
        if (store == nullptr ||
            !store->Add(id, SafePlayerName(name), NowUtc(), recording, &result.added, &result.error)) {
            return result;
        }
    }
    const std::uint64_t troubleSeen = Count(troubleCount);
    Bump(addedCount, newWork);
    // The connection goes back between looks: a board with many waiting senders holds few.
    const auto deadline = std::chrono::steady_clock::now() + kMostWait;
    for (;;) {
        bool found = false;
        const std::uint64_t seen = Count(settledCount);
        {
            Lease lease;
            Store* store = lease.Get(&result.error);
            if (store == nullptr || !store->Find(id, &result.entry, &found, &result.error)) {
                return result;
            }
        }
        if (found && result.entry.state == EntryState::Proven) {
            result.status = SubmitStatus::Proven;
            return result;
        }
        if (found && result.entry.state == EntryState::Refused) {
            result.status = SubmitStatus::Refused;
            result.error = result.entry.error;
            return result;
        }
        {
            std::lock_guard<std::mutex> hold(eventMutex);
            if (const auto failed = unwritten.find(id); failed != unwritten.end()) {
                result.error = failed->second;  // Unavailable: sent again later, it is checked again
                unwritten.erase(failed);
                return result;
            }
            if (!workerTrouble.empty() && troubleCount != troubleSeen) {
                result.error = workerTrouble;
                return result;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline || stopping) {
            result.status = SubmitStatus::NotChecked;
            result.error = "the check of " + id + " has not ended yet; send it again later";
            return result;
        }
        std::unique_lock<std::mutex> hold(eventMutex);
        settled.wait_for(hold, kPollEvery, [&] { return settledCount != seen || stopping; });
    }
}

bool ListScores(const ListQuery& query, std::vector<Entry>* entries, std::int64_t* total, std::string* error)
{
    Lease lease;
    Store* store = lease.Get(error);
    return store != nullptr && store->List(query, entries, total, error);
}

bool FindRecording(const std::string& id, std::string* bytes, bool* found, std::string* error)
{
    Lease lease;
    Store* store = lease.Get(error);
    return store != nullptr && store->Recording(id, bytes, found, error);
}

std::string WindowShape(std::int32_t width, std::int32_t height)
{
    std::int32_t a = width;
    std::int32_t b = height;
    while (b != 0) {
        const std::int32_t r = a % b;
        a = b;
        b = r;
    }
    return a <= 0 ? std::string() : std::to_string(width / a) + ":" + std::to_string(height / a);
}
