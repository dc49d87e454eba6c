// Durable writes, bounded reads and the folder lock. Owns the table of write calls, which only
// SetFileWriteCalls replaces.
#include "keep/durable_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/regular_file.h"

namespace {

// Replaces a file by filling a temporary one beside it, flushing that and renaming it over the old
// name, so a reader finds either the old bytes or the new. The temporary file's open, write, fsync
// and rename go through the replaceable table; reads, links and the lock go straight to the
// system. WriteFileDurably has LinkFileDurably make the backup between flush and rename, and both
// end in FlushFolder. No function here takes a FolderLock itself, so a caller that reads, merges
// and writes must hold one across all three steps.
int RealOpen(const char* path, int flags, mode_t mode)
{
    // The system's open is variadic, so its address does not fit the table's three-argument
    // pointer; this wrapper does.
    return ::open(path, flags, mode);
}

FileWriteCalls calls = RealFileWriteCalls();

// Where a new file is written before it is renamed: hidden, in the same folder, one per process.
std::string TemporaryName(const std::string& folder, const std::string& name)
{
    return folder + "/." + name + ".new-" + std::to_string(getpid());
}

std::string Failure(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// One write may take only part of the bytes: of 10, a first call that takes 6 leaves done at 6,
// and the next asks for 4 from there. Empty content makes no call and succeeds.
bool WriteAll(int fd, const std::string& content, std::string* reason)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t written = calls.write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that takes nothing is a full disk that did not say so.
            *reason = std::strerror(written < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::chrono::milliseconds lockWait = std::chrono::seconds(5);

}  // namespace

FileWriteCalls RealFileWriteCalls()
{
    return {RealOpen, ::write, ::fsync, ::rename};
}

void SetFileWriteCalls(const FileWriteCalls& replacement)
{
    calls = replacement;
}

bool FlushFolder(const std::string& folder, std::string* reason)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *reason = Failure("cannot open the folder", errno);
        return false;
    }
    const bool flushed = calls.fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!flushed) {
        *reason = Failure("cannot flush the folder", error);
    }
    return flushed;
}

bool WriteFileDurably(const std::string& folder, const std::string& name, const std::string& content,
                      std::string* reason, const std::string& backupName, bool* inPlace)
{
    if (inPlace != nullptr) {
        *inPlace = false;
    }
    const std::string temporary = TemporaryName(folder, name);
    const int fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    // A file that was there keeps the permissions its owner gave it; a new one is the owner's alone.
    struct stat old {};
    if (::stat((folder + "/" + name).c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        (void)::fchmod(fd, old.st_mode & 07777);
    }
    bool ok = WriteAll(fd, content, reason);
    if (ok && calls.fsync(fd) != 0) {
        *reason = std::strerror(errno);
        ok = false;
    }
    // close stands first in the condition so that it runs even after a failed write; ok then keeps
    // the earlier reason from being replaced.
    if (::close(fd) != 0 && ok) {
        *reason = std::strerror(errno);
        ok = false;
    }
    // Must come before the rename: the second name keeps the old bytes reachable once the first
    // one points to the new file. With a backupName there has to be an old file, since link fails
    // without one and the write is given up.
    if (ok && !backupName.empty()) {
        ok = LinkFileDurably(folder + "/" + name, folder, backupName, reason);
    }
    if (ok && calls.rename(temporary.c_str(), (folder + "/" + name).c_str()) != 0) {
        *reason = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Set before the folder's flush, so that a false return from that flush can be told from a
    // write that changed nothing.
    if (inPlace != nullptr) {
        *inPlace = true;
    }
    return FlushFolder(folder, reason);
}

bool LinkFileDurably(const std::string& fromPath, const std::string& folder, const std::string& to,
                     std::string* reason)
{
    // link refuses a name that exists, so the link gets a temporary name first and rename then
    // replaces an older file at the target in one step.
    const std::string temporary = TemporaryName(folder, to);
    ::unlink(temporary.c_str());  // one a killed run of this process id left
    if (::link(fromPath.c_str(), temporary.c_str()) != 0) {
        *reason = std::strerror(errno);
        return false;
    }
    if (calls.rename(temporary.c_str(), (folder + "/" + to).c_str()) != 0) {
        *reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return FlushFolder(folder, reason);
}

ReadStatus ReadFileBounded(const std::string& path, std::size_t limit, std::string* content,
                           unsigned long long* size, std::string* reason)
{
    content->clear();
    *size = 0;
    const int fd = OpenRegularFile(path, reason);
    if (fd < 0) {
        // Relies on OpenRegularFile setting errno again after its own clean-up calls.
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        *reason = std::strerror(errno);
        ::close(fd);
        return ReadStatus::Failed;
    }
    *size = static_cast<unsigned long long>(info.st_size);
    if (*size > limit) {
        ::close(fd);
        return ReadStatus::TooLarge;
    }
    // One byte more than the limit is asked for, so that a file that grew since fstat is caught.
    content->resize(limit + 1);
    std::size_t got = 0;
    while (got < content->size()) {
        const ssize_t n = ::read(fd, content->data() + got, content->size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *reason = std::strerror(errno);
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    content->resize(got);
    // With a limit of 100, a file that has grown to 150 stops the loop at got = 101, so size then
    // says 101 and not the full length.
    if (got > limit) {
        *size = got;
        return ReadStatus::TooLarge;
    }
    *size = got;
    return ReadStatus::Read;
}

void SetLockWait(std::chrono::milliseconds wait)
{
    lockWait = wait;
}

FolderLock::FolderLock(const std::string& folder, const std::string& name, Wait wait)
{
    const std::string path = folder + "/" + name;
    // O_CLOEXEC matters for the lock too: a flock belongs to the open file, so a program started
    // with a copy of the descriptor would keep it held. O_NOFOLLOW makes a symbolic link at this
    // name fail.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        reason_ = "cannot open the lock " + path + ": " + std::strerror(errno);
        return;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + (wait == Wait::NotAtAll ? std::chrono::milliseconds(0) : lockWait);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Only a held lock or an interrupted call is tried again; other errors end the wait at
        // once. With NotAtAll the deadline is already reached after the first try.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            heldByAnother_ = errno == EWOULDBLOCK;
            reason_ = "cannot lock " + path + ": " +
                      (errno == EWOULDBLOCK ? std::string("another game holds it") : std::strerror(errno));
            ::close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0) {
        ::close(fd_);  // closing lets go of the lock
    }
}
