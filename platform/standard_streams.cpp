// Standard-stream hygiene over POSIX descriptors and signals.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

unsigned OpenClosedStandardStreams()
{
    unsigned opened = 0;
    // In order from 0: open returns the lowest free descriptor, which is then the one looked at.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null < 0) {
            continue;  // no /dev/null (a bare chroot): nothing better to do
        }
        if (null != fd) {
            dup2(null, fd);
            close(null);
        }
        opened |= 1u << fd;
    }
    return opened;
}

void IgnoreBrokenPipe()
{
    signal(SIGPIPE, SIG_IGN);
}
