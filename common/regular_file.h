// Opening a file the game or the replay tool reads (the settings file, the score table and its
// backup, a recording) so that nothing else at that path can hold them: a FIFO with no writer, a
// device or a socket would block a plain open or read for good. Holds no state.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

// What a path that is not a regular file is, in a few words for a message.
inline const char* FileKindName(mode_t mode)
{
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "something other than a file";
}

// Opens path for reading when it is a regular file, or a symbolic link to one: opened without
// waiting (O_NONBLOCK, so a FIFO's open returns at once), its type checked on the open descriptor,
// then put back to ordinary blocking reads. Anything else is closed again at once. Returns the
// descriptor, or -1 with errno set (ENOENT for a missing file) and reason saying why in a few words:
// "it is a FIFO, not a regular file", or the system's words.
inline int OpenRegularFile(const std::string& path, std::string* reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A socket cannot be opened at all (ENXIO): said as what it is.
        const int error = errno;
        struct stat named {};
        const bool other = error != ENOENT && ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode);
        *reason = other ? std::string("it is ") + FileKindName(named.st_mode) + ", not a regular file"
                        : std::string(std::strerror(error));
        errno = error;
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        *reason = std::strerror(error);
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = std::string("it is ") + FileKindName(info.st_mode) + ", not a regular file";
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        *reason = std::strerror(error);
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
