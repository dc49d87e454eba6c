// The score table on disk and the recordings beside it. Owns the table this process last read or
// wrote and the count of recordings it has named; KeepFinishedGame and OpenScoreKeeping write them.
#include "keep/score_keeper.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <atomic>
#include <mutex>
#include <vector>

#include "common/quote.h"
#include "keep/durable_file.h"
#include "keep/folders.h"
#include "keep/player_name.h"
#include "keep/recording_ends.h"
#include "world/view.h"

namespace {

// The table and the standing are written by whichever thread keeps a game and read by the screens':
// under this lock, each a copy out.
std::mutex knownMutex;
ScoreTable knownTable;
Standing lastStanding;
std::atomic<unsigned> knownTableChanges{0};  // counts every replacement of knownTable

void SetKnownTable(const ScoreTable& table)
{
    const std::lock_guard<std::mutex> lock(knownMutex);
    knownTable = table;
    knownTableChanges += 1;
}
RecordingPlayer recordingChecker = nullptr;  // what checks a finished game before it goes in; none: none go in
int recordingsNamed = 0;  // recordings this process has named, for unique names

void Say(const std::string& line)
{
    // The paths in it come from the environment: nothing of them reaches the terminal but text.
    std::fprintf(stderr, "vektrel: %s\n", PrintableLine(line).c_str());
}

std::string UtcStamp(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

enum class Usable { Yes, ReadOnly, No };

// The table as found on disk, with what happened to a damaged one.
struct LoadedTable {
    Usable usable = Usable::Yes;   // Yes: may be written; ReadOnly: shown but never written; No: none
    ScoreTable table;
    bool tableIsSound = false;     // the file named scores holds this table (a backup is worth making)
    std::string message;           // one line, when something is to be said
};

// The backup's table when it is sound. A backup that is there but cannot be read at all (not a
// file, a failed read) is said in unreadable.
bool ReadBackup(const std::string& folder, ScoreTable& table, std::string* unreadable = nullptr)
{
    std::string text, reason;
    unsigned long long size = 0;
    const std::string path = folder + "/" + kBackupFileName;
    const ReadStatus read = ReadFileBounded(path, kMaxTableBytes, &text, &size, &reason);
    if (read == ReadStatus::Failed && unreadable != nullptr) {
        *unreadable = "cannot read the score table's backup " + path + ": " + reason;
    }
    if (read != ReadStatus::Read) {
        return false;
    }
    ParsedTable parsed = ParseScoreTable(text);
    if (parsed.status != TableParse::Sound) {
        return false;
    }
    table = std::move(parsed.table);
    return true;
}

// A damaged table is renamed to a dated name beside it, never removed; the backup then stands in.
std::string SetAside(const std::string& folder, std::string* newName)
{
    const std::string from = folder + "/" + kTableFileName;
    std::string name = std::string(kTableFileName) + ".damaged-" + UtcStamp("%Y%m%dT%H%M%SZ");
    if (Exists(folder + "/" + name)) {
        name += "-" + std::to_string(getpid());
    }
    if (std::rename(from.c_str(), (folder + "/" + name).c_str()) != 0) {
        return std::strerror(errno);
    }
    std::string reason;
    FlushFolder(folder, &reason);
    *newName = name;
    return {};
}

// Reads the table. setAside: a damaged table is renamed aside (the game); otherwise it is left where
// it is and only reported (--scores, which changes nothing).
LoadedTable LoadTable(const std::string& folder, bool setAside)
{
    LoadedTable loaded;
    const std::string path = folder + "/" + kTableFileName;
    std::string text, reason;
    unsigned long long size = 0;
    const ReadStatus read = ReadFileBounded(path, kMaxTableBytes, &text, &size, &reason);
    if (read == ReadStatus::Missing) {
        // The first game, or a table set aside earlier: the backup, when there is a sound one.
        ReadBackup(folder, loaded.table, &loaded.message);
        return loaded;
    }
    if (read == ReadStatus::Failed) {
        loaded.usable = Usable::No;
        loaded.message = "cannot read the score table " + path + ": " + reason + "; no score is kept";
        return loaded;
    }
    ParsedTable parsed;
    if (read == ReadStatus::TooLarge) {
        parsed.status = TableParse::Damaged;
        parsed.problem = std::to_string(size) + " bytes, more than a table can hold";
    } else {
        parsed = ParseScoreTable(text);
    }
    if (parsed.status == TableParse::Sound) {
        loaded.table = std::move(parsed.table);
        loaded.tableIsSound = true;
        return loaded;
    }
    if (parsed.status == TableParse::OtherVersion) {
        loaded.usable = Usable::ReadOnly;
        loaded.message = "the score table " + path + " was " + parsed.problem +
                         "; it is left as it is and no score is kept";
        return loaded;
    }
    const bool backup = ReadBackup(folder, loaded.table);
    const std::string usingWhat = backup ? "the backup " + std::string(kBackupFileName) + " is used"
                                         : "there is no sound backup, so a new table starts";
    loaded.message = "the score table " + path + " is damaged (" + parsed.problem + ")";
    if (!setAside) {
        loaded.usable = Usable::ReadOnly;
        loaded.message += backup ? "; showing the backup " + std::string(kBackupFileName) : "";
        return loaded;
    }
    std::string newName;
    if (const std::string failure = SetAside(folder, &newName); !failure.empty()) {
        loaded.usable = Usable::No;
        loaded.message += "; it cannot be set aside (" + failure + "), so no score is kept";
        return loaded;
    }
    loaded.message += "; it is set aside as " + newName + " and " + usingWhat;
    return loaded;
}

std::string RecordingsFolder(const std::string& folder)
{
    return folder + "/" + kRecordingsFolderName;
}

// The recording's file name when it lies in the recordings folder, else empty.
std::string RecordingNameIn(const std::string& folder, const std::string& path)
{
    const std::string prefix = RecordingsFolder(folder) + "/";
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
        return {};
    }
    const std::string name = path.substr(prefix.size());
    return IsRecordingFileName(name) ? name : std::string();
}

bool InTable(const ScoreTable& table, const std::string& recording)
{
    return std::any_of(table.entries.begin(), table.entries.end(),
                       [&](const ScoreEntry& e) { return e.recording == recording; });
}

ScoreEntry EntryFor(const std::string& folder, const FinishedGame& game)
{
    ScoreEntry entry;
    entry.score = std::max(game.score, 0);
    entry.level = std::max(game.level, 1);
    entry.rows = std::max(game.rows, 0);
    entry.date = game.date.empty() ? UtcStamp("%Y-%m-%dT%H:%M:%SZ") : game.date;
    entry.windowWidth = std::clamp(game.windowWidth, 1, kMaxWindowSide);
    entry.windowHeight = std::clamp(game.windowHeight, 1, kMaxWindowSide);
    entry.name = PlayerName();
    entry.recording = RecordingNameIn(folder, game.recordingPath);
    entry.digest = entry.recording.empty() ? std::string() : game.digest;
    return entry;
}

// Writes the new table, the old one becoming the backup once the new one is on disk; false after
// saying why when the old table is still the one in place.
bool WriteTable(const std::string& folder, const ScoreTable& table, bool oldIsSound)
{
    const std::string path = folder + "/" + kTableFileName;
    std::string reason;
    bool inPlace = false;
    if (WriteFileDurably(folder, kTableFileName, FormatScoreTable(table), &reason, oldIsSound ? kBackupFileName : "",
                         &inPlace)) {
        return true;
    }
    if (inPlace) {
        Say("the score table " + path + " is in place, but may not be on disk yet: " + reason);
        return true;
    }
    Say("cannot write the score table " + path + ": " + reason + "; the table is left as it was");
    return false;
}

// The last game's recording as last.vrec; the file in the recordings folder is removed when no entry
// of the table names it.
void KeepLastRecording(const std::string& folder, const std::string& recordingPath, const ScoreTable& table)
{
    if (recordingPath.empty() || !Exists(recordingPath)) {
        return;
    }
    std::string reason;
    if (!LinkFileDurably(recordingPath, folder, kLastRecordingName, &reason)) {
        Say("cannot keep the last game's recording as " + folder + "/" + kLastRecordingName + ": " + reason);
        return;
    }
    const std::string name = RecordingNameIn(folder, recordingPath);
    if (!name.empty() && !InTable(table, name)) {
        ::unlink(recordingPath.c_str());
    }
}

// Recordings of entries pushed off the table, once the new table is in place.
void RemoveDropped(const std::string& folder, const std::vector<ScoreEntry>& dropped, const ScoreTable& table)
{
    bool removed = false;
    for (const ScoreEntry& entry : dropped) {
        if (!entry.recording.empty() && !InTable(table, entry.recording)) {
            removed |= ::unlink((RecordingsFolder(folder) + "/" + entry.recording).c_str()) == 0;
        }
    }
    if (removed) {
        std::string reason;
        FlushFolder(RecordingsFolder(folder), &reason);
    }
}

// Every write here happens under the lock, so a temporary file found while holding it was left by a
// process killed in the middle of one: it goes.
void RemoveStaleTemporaries(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string prefixes[] = {std::string(".") + kTableFileName + ".new-",
                                    std::string(".") + kBackupFileName + ".new-",
                                    std::string(".") + kLastRecordingName + ".new-"};
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        for (const std::string& prefix : prefixes) {
            if (name.compare(0, prefix.size(), prefix) == 0) {
                ::unlinkat(dirfd(dir), name.c_str(), 0);
            }
        }
    }
    closedir(dir);
}

// The process that streams a recording of ours, from its name (game-STAMP-PID-N.vrec); 0 when the
// name is not one of ours.
pid_t WriterOf(const std::string& name)
{
    const std::size_t first = name.find('-');
    const std::size_t second = first == std::string::npos ? first : name.find('-', first + 1);
    const std::size_t third = second == std::string::npos ? second : name.find('-', second + 1);
    if (name.rfind("game-", 0) != 0 || third == std::string::npos) {
        return 0;
    }
    const std::string digits = name.substr(second + 1, third - second - 1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(digits));
}

constexpr const char* kClearedPrefix = "scores.cleared-";

// The entries of every table the player cleared, which stay beside the table with their recordings.
ScoreTable ClearedEntries(const std::string& folder)
{
    ScoreTable cleared;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return cleared;
    }
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        std::string text, reason;
        unsigned long long size = 0;
        if (name.rfind(kClearedPrefix, 0) != 0 ||
            ReadFileBounded(folder + "/" + name, kMaxTableBytes, &text, &size, &reason) != ReadStatus::Read) {
            continue;
        }
        const ParsedTable parsed = ParseScoreTable(text);
        cleared.entries.insert(cleared.entries.end(), parsed.table.entries.begin(), parsed.table.entries.end());
    }
    closedir(dir);
    return cleared;
}

bool CouldRank(const ScoreTable& table, std::int32_t score)
{
    return table.entries.size() < kTableSize || score > table.entries.back().score;
}

bool WriterEnded(const std::string& name)
{
    const pid_t writer = WriterOf(name);
    return writer > 0 && writer != getpid() && kill(writer, 0) != 0 && errno == ESRCH;
}

// A recording no entry names whose process has ended is what a game left before its end (Esc, a
// crash, a kill) streamed, or a finished game that no longer ranks: it goes, so that such files do
// not pile up. A finished game that could still rank is a pending one and stays until it is in the
// table; a game still being played by another instance has a live writer and stays, and so does one
// a cleared table names.
void RemoveAbandonedRecordings(const std::string& folder, const ScoreTable& table)
{
    const ScoreTable cleared = ClearedEntries(folder);
    const std::string recordings = RecordingsFolder(folder);
    DIR* dir = opendir(recordings.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (!WriterEnded(name) || InTable(table, name) || InTable(cleared, name)) {
            continue;
        }
        const RecordingEnds ends = ReadRecordingEnds(recordings + "/" + name);
        if (!ends.finished || !CouldRank(table, ends.score)) {
            ::unlinkat(dirfd(dir), name.c_str(), 0);
        }
    }
    closedir(dir);
}

// At most this many finished games are checked for the table in one run: each check plays its game
// again, and ten is as many as the table takes.
constexpr std::size_t kMostPendingChecked = kTableSize;

struct PendingGame {
    std::string name;
    RecordingEnds ends;
};

// The finished games in the recordings folder that no entry names, best first: games whose end
// could not be kept (the lock held, a kill before the table's rename), or all of them when the table
// was lost. except: the game being kept now.
std::vector<PendingGame> PendingGames(const std::string& folder, const ScoreTable& table, const std::string& except)
{
    std::vector<PendingGame> pending;
    const std::string recordings = RecordingsFolder(folder);
    DIR* dir = opendir(recordings.c_str());
    if (dir == nullptr) {
        return pending;
    }
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (!IsRecordingFileName(name) || name == except || InTable(table, name)) {
            continue;
        }
        RecordingEnds ends = ReadRecordingEnds(recordings + "/" + name);
        if (ends.finished) {
            pending.push_back({name, std::move(ends)});
        }
    }
    closedir(dir);
    std::stable_sort(pending.begin(), pending.end(), [](const PendingGame& a, const PendingGame& b) {
        return a.ends.score != b.ends.score ? a.ends.score > b.ends.score : a.name < b.name;
    });
    return pending;
}

ScoreEntry PendingEntry(const PendingGame& game)
{
    ScoreEntry entry;
    entry.score = std::max(game.ends.score, 0);
    entry.level = std::max(game.ends.level, 1);
    entry.rows = std::max(game.ends.rows, 0);
    entry.date = game.ends.date.empty() ? UtcStamp("%Y-%m-%dT%H:%M:%SZ") : game.ends.date;
    entry.windowWidth = std::clamp(game.ends.windowWidth, 1, 65535);
    entry.windowHeight = std::clamp(game.ends.windowHeight, 1, 65535);
    entry.name = PlayerName();
    entry.digest = game.ends.digest;
    entry.recording = game.name;
    return entry;
}

// Puts into the table each pending game that could rank and whose recording proves it, the best
// first, checking at most kMostPendingChecked; one that does not prove is left where it is and said.
// Returns how many went in.
int TakePendingGames(const std::string& folder, ScoreTable& table, std::vector<ScoreEntry>* dropped,
                     const std::string& except = {})
{
    if (recordingChecker == nullptr) {
        return 0;
    }
    int taken = 0;
    std::size_t checked = 0;
    for (const PendingGame& game : PendingGames(folder, table, except)) {
        if (!CouldRank(table, game.ends.score) || checked == kMostPendingChecked) {
            break;
        }
        checked += 1;
        const std::string path = RecordingsFolder(folder) + "/" + game.name;
        const PlayedRecording played = recordingChecker(path);
        if (!played.matched || played.score != game.ends.score || played.level != game.ends.level ||
            played.rows != game.ends.rows) {
            Say("the finished game " + path + " is not put in the score table: " +
                (played.matched ? std::string("its recording ends at another score") : played.problem));
            continue;
        }
        InsertScore(table, PendingEntry(game), dropped);
        taken += 1;
    }
    return taken;
}

Standing KeepGame(const FinishedGame& game);

// Under the lock: the pending games put in the table as loaded, and the table written. False when
// none went in or the table could not be written (then loaded is as it was).
bool WritePendingGames(const std::string& folder, LoadedTable& loaded)
{
    if (loaded.usable != Usable::Yes) {
        return false;
    }
    ScoreTable table = loaded.table;
    std::vector<ScoreEntry> dropped;
    if (TakePendingGames(folder, table, &dropped) == 0 || !WriteTable(folder, table, loaded.tableIsSound)) {
        return false;
    }
    RemoveDropped(folder, dropped, table);
    loaded.table = std::move(table);
    return true;
}

int PlaceOf(const ScoreTable& table, const std::string& recording)
{
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        if (table.entries[i].recording == recording) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace

void OpenScoreKeeping()
{
    {
        const std::lock_guard<std::mutex> lock(knownMutex);
        knownTable = {};
        lastStanding = {};
        knownTableChanges += 1;
    }
    std::string reason;
    const std::string folder = DataFolder(&reason);
    if (folder.empty()) {
        Say("no scores or recordings are kept: " + reason);
        return;
    }
    // The title is never kept waiting for another game's keeping: with the lock held, the table is
    // read as it stands (a rename makes every change at once) and a damaged one is left for later.
    FolderLock lock(folder, kLockFileName, FolderLock::Wait::NotAtAll);
    if (!lock.locked() && !lock.heldByAnother()) {
        Say(lock.reason());
        return;
    }
    LoadedTable loaded = LoadTable(folder, lock.locked());
    if (!loaded.message.empty()) {
        Say(loaded.message);
    }
    SetKnownTable(loaded.table);
}

void SetRecordingChecker(RecordingPlayer checker)
{
    recordingChecker = checker;
}

void KeepPendingGames()
{
    std::string reason;
    const std::string folder = DataFolder(&reason);
    if (folder.empty()) {
        return;
    }
    FolderLock lock(folder, kLockFileName);
    if (!lock.locked()) {
        return;  // the next start, game end or --scores tries again
    }
    RemoveStaleTemporaries(folder);
    LoadedTable loaded = LoadTable(folder, true);
    if (!loaded.message.empty()) {
        Say(loaded.message);
    }
    if (WritePendingGames(folder, loaded)) {
        SetKnownTable(loaded.table);
    }
}

Standing KeepFinishedGame(const FinishedGame& game)
{
    const Standing standing = KeepGame(game);
    const std::lock_guard<std::mutex> lock(knownMutex);
    lastStanding = standing;
    return standing;
}

Standing LastStanding()
{
    const std::lock_guard<std::mutex> lock(knownMutex);
    return lastStanding;
}

std::string ScoreLine(const ScoreEntry& entry, int place)
{
    return std::to_string(place) + ".  " + std::to_string(entry.score) + "  " + AsciiName(entry.name) + "  level " +
           std::to_string(entry.level) + "  " + WindowShapeText(entry.windowWidth, entry.windowHeight);
}

std::string WindowShapeText(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0) {
        return "?";
    }
    constexpr std::int32_t kLargestTerm = 32;  // 21:9 and 32:9 still read as ratios
    std::int32_t a = width, b = height;
    while (b != 0) {
        const std::int32_t r = a % b;
        a = b;
        b = r;
    }
    // 2560x1080 reduces to 64:27, which players call 21:9; 1366x768 to 683:384, which they call 16:9.
    struct Known {
        double ratio;
        const char* name;
    };
    static constexpr Known kKnown[] = {{64.0 / 27.0, "21:9"}, {43.0 / 18.0, "21:9"}, {683.0 / 384.0, "16:9"}};
    const double ratio = static_cast<double>(width) / height;
    for (const Known& known : kKnown) {
        if (std::abs(ratio - known.ratio) < 1e-6) {
            return known.name;
        }
    }
    if (width / a <= kLargestTerm && height / a <= kLargestTerm) {
        return std::to_string(width / a) + ":" + std::to_string(height / a);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.2f:1", ratio);
    return text;
}

namespace {

Standing KeepGame(const FinishedGame& game)
{
    Standing standing;
    std::string reason;
    const std::string folder = DataFolder(&reason);
    if (folder.empty()) {
        return standing;  // said once at start-up
    }
    FolderLock lock(folder, kLockFileName);
    const ScoreEntry entry = EntryFor(folder, game);
    if (!lock.locked()) {
        Say(lock.reason() + (entry.recording.empty() ? "; this game's score is not kept"
                                                     : "; this game's score waits in its recording " +
                                                           game.recordingPath +
                                                           " and goes into the table at the next start, "
                                                           "game end or --scores that gets the lock"));
        return standing;
    }
    RemoveStaleTemporaries(folder);
    LoadedTable loaded = LoadTable(folder, true);
    if (!loaded.message.empty()) {
        Say(loaded.message);
    }
    SetKnownTable(loaded.table);
    if (loaded.usable != Usable::Yes) {
        KeepLastRecording(folder, game.recordingPath, loaded.table);
        return standing;
    }
    ScoreTable table = loaded.table;
    std::vector<ScoreEntry> dropped;
    // Games that ended earlier first: they keep their places on a tie.
    const bool tookPending = TakePendingGames(folder, table, &dropped, entry.recording) > 0;
    const bool already = !entry.recording.empty() && InTable(table, entry.recording);
    const int place = already ? 0 : InsertScore(table, entry, &dropped);
    if ((place > 0 || tookPending) && !WriteTable(folder, table, loaded.tableIsSound)) {
        // Nothing else is touched either: the old files stay exactly as they were, and this game's
        // recording where it streamed.
        return standing;
    }
    SetKnownTable(table);
    RemoveDropped(folder, dropped, table);
    KeepLastRecording(folder, game.recordingPath, table);
    RemoveAbandonedRecordings(folder, table);
    return {true, already ? PlaceOf(table, entry.recording) : place, static_cast<int>(table.entries.size())};
}

}  // namespace

std::string StandingText(const Standing& standing)
{
    if (!standing.kept) {
        return {};
    }
    if (standing.place == 1) {
        return "New best score";
    }
    if (standing.place == 0) {
        return "Not in the table";
    }
    return Ordinal(standing.place) + " of " + std::to_string(standing.tableSize);
}

unsigned KnownScoreTableChanges()
{
    return knownTableChanges.load();
}

ScoreTable KnownScoreTable()
{
    const std::lock_guard<std::mutex> lock(knownMutex);
    return knownTable;
}

std::string NewRecordingPath()
{
    std::string reason;
    const std::string folder = DataFolder(&reason);
    if (folder.empty() || !MakeFolders(RecordingsFolder(folder), &reason)) {
        return {};
    }
    recordingsNamed += 1;
    return RecordingsFolder(folder) + "/game-" + UtcStamp("%Y%m%dT%H%M%SZ") + "-" + std::to_string(getpid()) +
           "-" + std::to_string(recordingsNamed) + ".vrec";
}

std::string BestRecordingPath()
{
    std::string reason;
    const std::string folder = DataFolder(&reason);
    if (folder.empty()) {
        return {};
    }
    const LoadedTable loaded = LoadTable(folder, false);
    if (loaded.usable == Usable::No || loaded.table.entries.empty() || loaded.table.entries[0].recording.empty()) {
        return {};
    }
    const std::string path = RecordingsFolder(folder) + "/" + loaded.table.entries[0].recording;
    return Exists(path) ? path : std::string();
}

std::string LastRecordingPath()
{
    std::string reason;
    const std::string folder = DataFolder(&reason);
    const std::string path = folder + "/" + kLastRecordingName;
    return !folder.empty() && Exists(path) ? path : std::string();
}

namespace {

int FlushedOut(std::FILE* out)
{
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        Say(std::string("cannot write to standard output: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

namespace {

// "1234 by alice"
std::string EntryWords(const ScoreEntry& entry)
{
    return std::to_string(entry.score) + " by " + AsciiName(entry.name);
}

// The best entry whose recording is there, when the best one's is not; note names both.
std::string BestRecordedPath(std::string* reason, std::string* note)
{
    std::string why;
    const std::string folder = DataFolder(&why);
    const LoadedTable loaded = LoadTable(folder, false);
    const auto& entries = loaded.table.entries;
    if (loaded.usable == Usable::No || entries.empty()) {
        *reason = "the score table holds no recorded game";
        return {};
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const std::string path = EntryRecordingPath(entries[i], folder);
        if (!path.empty() && Exists(path)) {
            if (note != nullptr) {
                *note = "the best game (" + EntryWords(entries[0]) + ") has no recording; playing the best " +
                        "recorded one, " + Ordinal(static_cast<int>(i) + 1) + " (" + EntryWords(entries[i]) + ")";
            }
            return path;
        }
    }
    *reason = "none of the " + std::to_string(entries.size()) + " games in the score table has its recording";
    return {};
}

}  // namespace

std::string ReplayPathFor(const std::string& name, std::string* reason, std::string* note)
{
    if (name != "best" && name != "last") {
        return name;
    }
    std::string why;
    if (DataFolder(&why).empty()) {
        *reason = "no recordings are kept: " + why;
        return {};
    }
    if (name == "last") {
        const std::string path = LastRecordingPath();
        if (path.empty()) {
            *reason = "no game has been recorded yet";
        }
        return path;
    }
    const std::string best = BestRecordingPath();
    return best.empty() ? BestRecordedPath(reason, note) : best;
}

bool EntryForRecording(const std::string& path, ScoreEntry* entry)
{
    std::string why;
    const std::string folder = DataFolder(&why);
    struct stat wanted {};
    if (folder.empty() || stat(path.c_str(), &wanted) != 0) {
        return false;
    }
    const ScoreTable table = KnownScoreTable();  // a copy: the keeper may replace it meanwhile
    for (const ScoreEntry& kept : table.entries) {
        struct stat info {};
        const std::string recording = EntryRecordingPath(kept, folder);
        if (!recording.empty() && stat(recording.c_str(), &info) == 0 && info.st_dev == wanted.st_dev &&
            info.st_ino == wanted.st_ino) {
            *entry = kept;
            return true;
        }
    }
    return false;
}

std::string EntryRecordingPath(const ScoreEntry& entry, const std::string& folder)
{
    return entry.recording.empty() ? std::string() : RecordingsFolder(folder) + "/" + entry.recording;
}

EntryProof CheckEntryProof(const ScoreEntry& entry, const std::string& folder, RecordingPlayer player)
{
    if (entry.recording.empty()) {
        return {ProofKind::NoRecording, "unproven (no recording)"};
    }
    const std::string path = EntryRecordingPath(entry, folder);
    if (!Exists(path)) {
        return {ProofKind::RecordingGone, "unproven (its recording is gone)"};
    }
    if (player == nullptr) {
        return {ProofKind::NotChecked, "not checked"};
    }
    const PlayedRecording played = player(path);
    if (!played.matched) {
        return {ProofKind::Unproven, "unproven (" + played.problem + ")"};
    }
    if (played.score != entry.score || played.level != entry.level || played.rows != entry.rows) {
        return {ProofKind::Unproven, "unproven (its recording ends at score " + std::to_string(played.score) +
                                         ", level " + std::to_string(played.level) + ")"};
    }
    return {ProofKind::Proven, "proven"};
}

ShownTable ReadTableForShowing()
{
    ShownTable shown;
    std::string reason;
    shown.folder = DataFolder(&reason);
    if (shown.folder.empty()) {
        shown.problem = "no scores are kept: " + reason;
        return shown;
    }
    shown.kept = true;
    const LoadedTable loaded = LoadTable(shown.folder, false);
    shown.table = loaded.table;
    shown.problem = loaded.message;
    shown.clearable = loaded.usable == Usable::Yes && !shown.table.entries.empty();
    return shown;
}

bool ClearScoreTable(std::string* backupName, std::string* reason)
{
    std::string why;
    const std::string folder = DataFolder(&why);
    if (folder.empty()) {
        *reason = "no scores are kept: " + why;
        return false;
    }
    FolderLock lock(folder, kLockFileName);
    if (!lock.locked()) {
        *reason = lock.reason();
        return false;
    }
    const LoadedTable loaded = LoadTable(folder, false);
    if (loaded.usable != Usable::Yes || !loaded.tableIsSound) {
        *reason = loaded.message.empty() ? "there is no table to clear" : loaded.message;
        return false;
    }
    std::string name = std::string(kClearedPrefix) + UtcStamp("%Y%m%dT%H%M%SZ");
    if (Exists(folder + "/" + name)) {
        name += "-" + std::to_string(getpid());
    }
    // The backup first: once the empty table is in place the old one is already safe under its new name.
    if (!LinkFileDurably(folder + "/" + kTableFileName, folder, name, reason)) {
        return false;
    }
    if (!WriteFileDurably(folder, kTableFileName, FormatScoreTable(ScoreTable{}), reason)) {
        ::unlink((folder + "/" + name).c_str());  // only a second name of the table, which stays as it was
        return false;
    }
    *backupName = name;
    return true;
}

void ForgetKnownScoreTable()
{
    const std::lock_guard<std::mutex> lock(knownMutex);
    knownTable = {};
    knownTableChanges += 1;
}

std::string ProofOf(const ScoreEntry& entry, const std::string& folder, RecordingPlayer player)
{
    return CheckEntryProof(entry, folder, player).text;
}

int PrintScoreTable(std::FILE* out, RecordingPlayer player)
{
    std::string reason;
    const std::string folder = DataFolderLocation(&reason);
    if (folder.empty()) {
        Say("no scores are kept: " + reason);
        return 1;
    }
    if (!Exists(folder)) {
        // Nothing kept yet: an empty table, and no folder made for it.
        std::fprintf(out, "Scores kept in %s/%s\nNo games in the table yet.\n", PrintableLine(folder).c_str(), kTableFileName);
        return FlushedOut(out);
    }
    // Finished games that are not in the table yet go in first, when the lock can be had.
    const FolderLock lock(folder, kLockFileName);
    LoadedTable loaded = LoadTable(folder, false);
    if (!loaded.message.empty()) {
        Say(loaded.message);
    }
    if (loaded.usable == Usable::No) {
        return 1;
    }
    if (lock.locked()) {
        WritePendingGames(folder, loaded);
    }
    std::fprintf(out, "Scores kept in %s/%s\n", PrintableLine(folder).c_str(), kTableFileName);
    if (loaded.table.entries.empty()) {
        std::fprintf(out, "No games in the table yet.\n");
    } else {
        std::fprintf(out, "%5s %11s %6s %6s  %-20s  %-11s  %-24s  %s\n", "place", "score", "level", "rows", "date",
                     "window", "name", "recording");
    }
    int place = 0;
    for (const ScoreEntry& e : loaded.table.entries) {
        const std::string window = std::to_string(e.windowWidth) + "x" + std::to_string(e.windowHeight);
        std::fprintf(out, "%5d %11d %6d %6d  %-20s  %-11s  %-24s  %s\n", ++place, e.score, e.level, e.rows,
                     e.date.c_str(), window.c_str(), e.name.c_str(), ProofOf(e, folder, player).c_str());
    }
    if (!loaded.table.entries.empty() && player != nullptr) {
        std::fprintf(out, "proven: the entry's recording replays to its score on this version of the game; no check "
                          "can tell a player from a script that made the same inputs\n");
    }
    return FlushedOut(out);
}
