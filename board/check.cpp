// The check of one recording in a child process. The recording goes to an anonymous in-memory
// file; the checker process, forked before any thread, is handed that file and the write end of a
// pipe over a socket, and forks a child that plays the file with VerifyRecording (the check of
// vektrel-sim --verify) under its limits and writes its process id, then its verdict, to the pipe.
// The worker only reads the pipe, and kills the child by that id when the wall limit passes. The
// checker reaps its children; it and they die with the server.
#include "board/check.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/quote.h"
#include "record/recording.h"
#include "record/script.h"

namespace {

int checkerSocket = -1;  // the server's end of the socket to the checker process; -1 for none

// What the checker is handed with the two descriptors.
struct CheckRequest {
    int processorSeconds;
    unsigned long long memoryBytes;
};

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// The child's address space now, from /proc/self/statm: the limit is set above it.
std::size_t AddressSpaceNow()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%lu", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void SetLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit{soft, hard};
    setrlimit(resource, &limit);
}

int childOut = -1;  // the pipe, in a child, for its processor-time handler

// The processor time is up: said on the pipe, and the child ends.
void OutOfTime(int)
{
    static const char kLine[] = "timeout\n";
    ssize_t ignored = write(childOut, kLine, sizeof kLine - 1);
    (void)ignored;
    _exit(0);
}

// A child: plays the recording in file and writes its id and verdict to out. Never returns.
[[noreturn]] void RunCheck(int file, int out, const CheckRequest& request, pid_t checker)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != checker) {
        _exit(1);  // the checker died before the line above took hold: nobody waits for this check
    }
    const int low = file < out ? file : out;
    const int high = file < out ? out : file;
    close_range(3, static_cast<unsigned>(low) - 1, 0);
    close_range(static_cast<unsigned>(low) + 1, static_cast<unsigned>(high) - 1, 0);
    close_range(static_cast<unsigned>(high) + 1, ~0u, 0);
    const std::string id = "pid " + std::to_string(getpid()) + "\n";
    if (!WriteAll(out, id.data(), id.size())) {
        _exit(1);
    }
    childOut = out;
    struct sigaction onTime {};
    onTime.sa_handler = OutOfTime;
    sigaction(SIGXCPU, &onTime, nullptr);
    const auto seconds = static_cast<rlim_t>(request.processorSeconds);
    SetLimit(RLIMIT_CORE, 0, 0);
    SetLimit(RLIMIT_CPU, seconds, seconds + 2);
    const std::size_t memory = AddressSpaceNow() + request.memoryBytes;
    SetLimit(RLIMIT_AS, memory, memory);
    SetLimit(RLIMIT_FSIZE, 0, 0);
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    VerifyResult result = VerifyRecording(path);
    // A message that names the file names this child's: the sender knows it as the recording.
    for (const std::string& name : {QuotePath(path), path}) {
        for (std::size_t at; (at = result.message.find(name)) != std::string::npos;) {
            result.message.replace(at, name.size(), "the recording");
        }
    }
    const bool proven = result.status == VerifyStatus::Proven;
    const std::string reply = std::string(proven ? "proven " : "refused ") + std::to_string(result.score) + " " +
                              std::to_string(result.level) + " " + std::to_string(result.rows) + "\n" +
                              result.message + "\n";
    _exit(WriteAll(out, reply.data(), reply.size()) ? 0 : 1);
}

// The checker process: forks a child for each request until the server closes its socket.
[[noreturn]] void RunChecker(int control, pid_t server)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != server) {
        _exit(1);
    }
    close_range(3, static_cast<unsigned>(control) - 1, 0);
    close_range(static_cast<unsigned>(control) + 1, ~0u, 0);
    struct sigaction reap {};
    reap.sa_handler = SIG_IGN;
    reap.sa_flags = SA_NOCLDWAIT;  // children are reaped by the system
    sigaction(SIGCHLD, &reap, nullptr);
    const pid_t checker = getpid();
    for (;;) {
        CheckRequest request{};
        iovec data{&request, sizeof request};
        alignas(cmsghdr) char space[CMSG_SPACE(2 * sizeof(int))];
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = space;
        message.msg_controllen = sizeof space;
        const ssize_t got = recvmsg(control, &message, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            _exit(0);  // the server is gone
        }
        const cmsghdr* header = CMSG_FIRSTHDR(&message);
        if (got != sizeof request || header == nullptr || header->cmsg_type != SCM_RIGHTS ||
            header->cmsg_len != CMSG_LEN(2 * sizeof(int))) {
            continue;
        }
        int fds[2];
        std::memcpy(fds, CMSG_DATA(header), sizeof fds);
        if (fork() == 0) {
            close(control);
            RunCheck(fds[0], fds[1], request, checker);
        }
        close(fds[0]);
        close(fds[1]);
    }
}

// Hands the checker the recording's file and the pipe's write end.
bool SendToChecker(int file, int out, const CheckRequest& request)
{
    if (checkerSocket < 0) {
        return false;
    }
    iovec data{const_cast<CheckRequest*>(&request), sizeof request};
    alignas(cmsghdr) char space[CMSG_SPACE(2 * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int fds[2] = {file, out};
    std::memcpy(CMSG_DATA(header), fds, sizeof fds);
    ssize_t sent;
    while ((sent = sendmsg(checkerSocket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return sent == static_cast<ssize_t>(sizeof request);
}

// The child's reply, read until it closes the pipe (true) or the wall limit passes (false).
bool ReadReply(int in, std::chrono::steady_clock::time_point deadline, std::string* reply)
{
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{in, POLLIN, 0};
        const int ready = poll(&wait, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return false;
        }
        const ssize_t got = ready < 0 ? 0 : read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return true;
        }
        if (reply->size() < 8192) {
            reply->append(buffer, static_cast<std::size_t>(got));
        }
    }
}

Verdict Failed(const std::string& why)
{
    Verdict verdict;
    verdict.failed = true;
    verdict.error = why;
    return verdict;
}

// The verdict from a child's whole reply: "pid P", then "timeout" or the verdict's two lines.
Verdict ParseReply(const std::string& reply, const CheckLimits& limits)
{
    const std::size_t first = reply.find('\n');
    const std::string rest = first == std::string::npos ? std::string() : reply.substr(first + 1);
    if (rest == "timeout\n") {
        Verdict verdict;
        verdict.error = "the check took more than " + std::to_string(limits.processorSeconds) + " s of processor time";
        return verdict;
    }
    Verdict verdict;
    char state[16] = {};
    int consumed = 0;
    const std::size_t second = rest.find('\n');
    if (second == std::string::npos ||
        std::sscanf(rest.c_str(), "%15s %d %d %d%n", state, &verdict.score, &verdict.level, &verdict.rows, &consumed) != 4) {
        return Failed("the check's process ended without a verdict");
    }
    std::string message = rest.substr(second + 1);
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    verdict.proven = std::string_view(state) == "proven";
    if (!verdict.proven) {
        verdict.error = message;
    }
    return verdict;
}

}  // namespace

bool StartCheckerProcess(std::string* error)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        *error = std::string("cannot make the checker's socket: ") + std::strerror(errno);
        return false;
    }
    const pid_t server = getpid();
    const pid_t checker = fork();
    if (checker == 0) {
        close(pair[0]);
        RunChecker(pair[1], server);
    }
    close(pair[1]);
    if (checker < 0) {
        close(pair[0]);
        *error = std::string("cannot start the checker process: ") + std::strerror(errno);
        return false;
    }
    checkerSocket = pair[0];
    return true;
}

Verdict CheckRecording(const std::string& recording, const CheckLimits& limits)
{
    const int file = memfd_create("recording", MFD_CLOEXEC);
    if (file < 0 || !WriteAll(file, recording.data(), recording.size())) {
        const std::string why = std::strerror(errno);
        if (file >= 0) {
            close(file);
        }
        return Failed("cannot hold the recording for its check: " + why);
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        close(file);
        return Failed(std::string("cannot start the check: ") + std::strerror(errno));
    }
    const CheckRequest request{limits.processorSeconds, limits.memoryBytes};
    pid_t direct = -1;  // a child forked here when there is no checker process
    if (!SendToChecker(file, pipeFds[1], request)) {
        const pid_t server = getpid();
        direct = fork();
        if (direct == 0) {
            RunCheck(file, pipeFds[1], request, server);
        }
    }
    close(file);
    close(pipeFds[1]);
    std::string reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
    const bool ended = ReadReply(pipeFds[0], deadline, &reply);
    close(pipeFds[0]);
    // Past the wall limit the child still holds its end of the pipe, so the id it gave is its own.
    long child = 0;
    if (!ended && std::sscanf(reply.c_str(), "pid %ld", &child) == 1 && child > 0) {
        kill(static_cast<pid_t>(child), SIGKILL);
    }
    if (direct > 0) {
        while (waitpid(direct, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (!ended) {
        return Failed("the check took longer than " + std::to_string(limits.wallSeconds) + " s");
    }
    return ParseReply(reply, limits);
}

void ReadRecordingHeader(const std::string& recording, Verdict* verdict)
{
    std::size_t at = 0;
    while (at < recording.size()) {
        std::size_t end = recording.find('\n', at);
        if (end == std::string::npos) {
            end = recording.size();
        }
        std::string_view line(recording.data() + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.starts_with("date ") && verdict->date.empty() && line.size() <= 69) {
            verdict->date = std::string(line.substr(5));
        } else if (line.starts_with("window ")) {
            const std::string copy(line.substr(7));
            int width = 0;
            int height = 0;
            if (std::sscanf(copy.c_str(), "%d %d", &width, &height) == 2 && width > 0 && height > 0 &&
                width <= kMaxWindowSide && height <= kMaxWindowSide) {
                verdict->windowWidth = width;
                verdict->windowHeight = height;
            }
            return;  // the first window line is the one the game started in
        } else if (!line.empty() && line[0] != '#' && !line.starts_with("vektrel-recording") &&
                   !line.starts_with("version ") && !line.starts_with("generator ") && !line.starts_with("level ")) {
            return;  // the first input: the header is over
        }
    }
}
