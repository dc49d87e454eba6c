// Files the game keeps, written so that no crash, kill or full disk leaves one torn: a new file in the
// same folder, written whole, flushed, renamed over the old one, the folder flushed. Reading is
// bounded. The lock serialises read-merge-write between instances sharing one data folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

// The system calls the writer goes through. Tests replace them to inject a full disk, a failing
// flush or a read-only folder; the game uses the real ones.
struct FileWriteCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

FileWriteCalls RealFileWriteCalls();
// Replaces the calls until the next SetFileWriteCalls; from one thread, outside any write.
void SetFileWriteCalls(const FileWriteCalls& calls);

// Replaces folder/name with content as described above. With a backupName, the old file takes that
// name too once the new one is safely on disk, just before the rename. On failure the old file and
// its backup are untouched, no new file is left behind, and reason says what failed ("No space left
// on device") — unless only the folder's flush after the rename failed: then inPlace is set, the new
// file is the one named name, and it may not be on disk yet.
bool WriteFileDurably(const std::string& folder, const std::string& name, const std::string& content,
                      std::string* reason, const std::string& backupName = {}, bool* inPlace = nullptr);

// Gives the file at fromPath the name folder/to as well (a hard link made under a temporary name and
// renamed over to), then flushes the folder. The file's bytes are not copied.
bool LinkFileDurably(const std::string& fromPath, const std::string& folder, const std::string& to,
                     std::string* reason);

// Flushes a folder's entries (renames, new and removed names) to disk.
bool FlushFolder(const std::string& folder, std::string* reason);

enum class ReadStatus { Read, Missing, TooLarge, Failed };

// Reads a whole file of at most limit bytes. A larger one is not read at all (its size is in size).
// A symbolic link to a regular file is followed; anything else (a FIFO, a directory, a socket, a
// device) fails at once, reason naming what it is.
ReadStatus ReadFileBounded(const std::string& path, std::size_t limit, std::string* content,
                           unsigned long long* size, std::string* reason);

// An exclusive lock on folder/name (made if missing), held until destroyed. Waits for another
// holder a few seconds at most (LockWait), or not at all when asked not to; locked() is false when it
// could not be had.
class FolderLock {
public:
    enum class Wait { AFewSeconds, NotAtAll };
    FolderLock(const std::string& folder, const std::string& name, Wait wait = Wait::AFewSeconds);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool locked() const { return fd_ >= 0; }
    bool heldByAnother() const { return heldByAnother_; }
    const std::string& reason() const { return reason_; }

private:
    int fd_ = -1;
    bool heldByAnother_ = false;
    std::string reason_;
};

// How long a FolderLock waits for another holder: 5 s unless a test sets another.
void SetLockWait(std::chrono::milliseconds wait);
