// The settings writer's thread and its queue of changes. The queue is guarded by one mutex; the thread
// takes the whole queue at once and writes it under the file's lock, outside the mutex.
#include "keep/settings_keeper.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Pending {
    std::string path;
    SettingChange change;
};

struct Keeper {
    std::mutex mutex;
    std::condition_variable changed;   // a change was asked for, or the last batch is done
    std::vector<Pending> pending;      // in the order asked for, one per setting and file
    bool running = false;              // the thread has been started
    int writing = 0;                   // changes taken by the thread and not yet done
    bool failed = false;               // a write has failed since start
    bool failureTaken = false;         // TakeSettingsFailure has handed the failure out
    std::string failure;
};

// Never destroyed: the thread may still be writing while the process exits, and must not find its
// mutex gone.
Keeper& TheKeeper()
{
    static Keeper* keeper = new Keeper;
    return *keeper;
}

// Writes each file's changes in one rewrite.
void WriteBatch(Keeper& keeper, const std::vector<Pending>& batch)
{
    std::vector<std::string> paths;
    for (const Pending& item : batch) {
        bool seen = false;
        for (const std::string& path : paths) {
            seen = seen || path == item.path;
        }
        if (!seen) {
            paths.push_back(item.path);
        }
    }
    for (const std::string& path : paths) {
        std::vector<SettingChange> changes;
        for (const Pending& item : batch) {
            if (item.path == path) {
                changes.push_back(item.change);
            }
        }
        std::string reason;
        if (!ChangeSettingsFile(path, changes, &reason)) {
            const std::lock_guard<std::mutex> hold(keeper.mutex);
            if (!keeper.failed) {
                keeper.failed = true;
                keeper.failure = reason;
            }
        }
    }
}

void WriterLoop()
{
    Keeper& keeper = TheKeeper();
    std::unique_lock<std::mutex> hold(keeper.mutex);
    for (;;) {
        keeper.changed.wait(hold, [&keeper] { return !keeper.pending.empty(); });
        std::vector<Pending> batch;
        batch.swap(keeper.pending);
        keeper.writing = static_cast<int>(batch.size());
        hold.unlock();
        WriteBatch(keeper, batch);
        hold.lock();
        keeper.writing = 0;
        keeper.changed.notify_all();
    }
}

}  // namespace

void KeepSetting(const std::string& path, const SettingChange& change)
{
    Keeper& keeper = TheKeeper();
    const std::lock_guard<std::mutex> hold(keeper.mutex);
    bool replaced = false;
    for (Pending& item : keeper.pending) {
        if (item.path == path && item.change.name == change.name) {
            item.change = change;
            replaced = true;
        }
    }
    if (!replaced) {
        keeper.pending.push_back({path, change});
    }
    if (!keeper.running) {
        keeper.running = true;
        std::thread(WriterLoop).detach();
    }
    keeper.changed.notify_all();
}

std::string TakeSettingsFailure()
{
    Keeper& keeper = TheKeeper();
    const std::lock_guard<std::mutex> hold(keeper.mutex);
    if (!keeper.failed || keeper.failureTaken) {
        return {};
    }
    keeper.failureTaken = true;
    return keeper.failure;
}

void WaitForSettingsKept()
{
    Keeper& keeper = TheKeeper();
    std::unique_lock<std::mutex> hold(keeper.mutex);
    keeper.changed.wait(hold, [&keeper] { return keeper.pending.empty() && keeper.writing == 0; });
}
