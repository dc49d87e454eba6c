// The check of one recording in a child process: the recording goes to an anonymous in-memory
// file, the child plays it with VerifyRecording, the same check as vektrel-sim --verify, and
// writes its verdict to a pipe. The parent only reads the pipe and reaps the child.
#include "board/check.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "record/recording.h"
#include "common/quote.h"
#include "record/script.h"

namespace {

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

// The child's address space now, from /proc/self/statm: the limit is set above it, since a child
// of a server with many threads starts with their stacks mapped.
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

// The child: never returns.
[[noreturn]] void RunChild(const std::string& recording, const CheckLimits& limits, int out, pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(1);
    }
    // Nothing of the server's (its sockets, its database) stays open in the child.
    close_range(3, static_cast<unsigned>(out) - 1, 0);
    close_range(static_cast<unsigned>(out) + 1, ~0u, 0);
    const int file = memfd_create("recording", 0);
    if (file < 0 || !WriteAll(file, recording.data(), recording.size())) {
        _exit(1);
    }
    SetLimit(RLIMIT_CORE, 0, 0);
    SetLimit(RLIMIT_CPU, static_cast<rlim_t>(limits.processorSeconds), static_cast<rlim_t>(limits.processorSeconds + 1));
    SetLimit(RLIMIT_AS, AddressSpaceNow() + limits.memoryBytes, AddressSpaceNow() + limits.memoryBytes);
    SetLimit(RLIMIT_FSIZE, 0, 0);
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    VerifyResult result = VerifyRecording(path);
    // A message that names the file names this child's: the sender knows it as the recording.
    for (const std::string& name : {QuotePath(path), path}) {
        for (std::size_t at; (at = result.message.find(name)) != std::string::npos;) {
            result.message.replace(at, name.size(), "the recording");
        }
    }
    Verdict verdict;
    verdict.proven = result.status == VerifyStatus::Proven;
    verdict.score = result.score;
    verdict.level = result.level;
    verdict.rows = result.rows;
    if (verdict.proven) {
        ReadRecordingHeader(recording, &verdict);
    }
    const std::string reply = std::string(verdict.proven ? "proven" : "refused") + "\n" + std::to_string(verdict.score) +
                              " " + std::to_string(verdict.level) + " " + std::to_string(verdict.rows) + " " +
                              std::to_string(verdict.windowWidth) + " " + std::to_string(verdict.windowHeight) + "\n" +
                              verdict.date + "\n" + result.message + "\n";
    _exit(WriteAll(out, reply.data(), reply.size()) ? 0 : 1);
}

// The child's reply, read until it closes the pipe or the wall limit passes.
bool ReadReply(int in, std::chrono::steady_clock::time_point deadline, std::string* reply)
{
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd wait{in, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return false;  // the wall limit passed
        }
        if (ready < 0) {
            return true;   // the pipe cannot be waited on: the child is reaped and judged by its status
        }
        const ssize_t got = read(in, buffer, sizeof buffer);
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

Verdict Refused(const std::string& why)
{
    Verdict verdict;
    verdict.error = why;
    return verdict;
}

// The verdict from the reply of a child that ended well.
Verdict ParseReply(const std::string& reply)
{
    Verdict verdict;
    char state[16] = {};
    int consumed = 0;
    if (std::sscanf(reply.c_str(), "%15s %d %d %d %d %d%n", state, &verdict.score, &verdict.level, &verdict.rows,
                    &verdict.windowWidth, &verdict.windowHeight, &consumed) != 6) {
        return Refused("the check gave no verdict");
    }
    const std::size_t dateStart = reply.find('\n', reply.find('\n') + 1);
    const std::size_t messageStart = dateStart == std::string::npos ? dateStart : reply.find('\n', dateStart + 1);
    if (messageStart == std::string::npos) {
        return Refused("the check gave no verdict");
    }
    verdict.date = reply.substr(dateStart + 1, messageStart - dateStart - 1);
    std::string message = reply.substr(messageStart + 1);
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

Verdict CheckRecording(const std::string& recording, const CheckLimits& limits)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return Refused(std::string("cannot start the check: ") + std::strerror(errno));
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        RunChild(recording, limits, pipeFds[1], parent);
    }
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        return Refused(std::string("cannot start the check: ") + std::strerror(errno));
    }
    std::string reply;
    const bool ended = ReadReply(pipeFds[0], std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds), &reply);
    close(pipeFds[0]);
    if (!ended) {
        kill(child, SIGKILL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended) {
        return Refused("the check took longer than " + std::to_string(limits.wallSeconds) + " s");
    }
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        return Refused("the check took more than " + std::to_string(limits.processorSeconds) + " s of processor time");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return Refused("the check ran out of memory or failed");
    }
    return ParseReply(reply);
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
