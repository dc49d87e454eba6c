// Reading a recording's header and closing line from its ends. Holds no state.
#include "keep/recording_ends.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <sstream>
#include <vector>

#include "common/regular_file.h"

namespace {

constexpr std::size_t kHeadBytes = 1024;  // the header's lines, well within it
constexpr std::size_t kTailBytes = 256;   // the closing line, well within it

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

template <typename T>
bool Whole(const std::string& text, T& value, int base = 10)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    return !text.empty() && error == std::errc() && stop == end;
}

std::string ReadAt(int fd, off_t at, std::size_t size)
{
    std::string bytes(size, '\0');
    const ssize_t got = pread(fd, bytes.data(), size, at);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// The header lines before the first input: the date and the first window.
void ReadHeader(const std::string& head, RecordingEnds& ends)
{
    std::istringstream in(head);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> words = Words(line);
        if (words.size() == 2 && words[0] == "date") {
            ends.date = words[1];
        } else if (words.size() == 3 && words[0] == "window") {
            std::int32_t w = 0, h = 0;
            if (Whole(words[1], w) && Whole(words[2], h)) {
                ends.windowWidth = w;
                ends.windowHeight = h;
            }
            return;  // the header's window is the last header line the game writes
        }
    }
}

// The last line, with or without its newline, when it is a whole closing line.
void ReadClosingLine(const std::string& tail, RecordingEnds& ends)
{
    std::string text = tail;
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const std::size_t start = text.rfind('\n');
    const std::vector<std::string> words = Words(start == std::string::npos ? text : text.substr(start + 1));
    if (words.size() != 5 || words[0] != "end" || words[4].size() != 16) {
        return;
    }
    std::uint64_t digest = 0;
    ends.finished = Whole(words[1], ends.score) && Whole(words[2], ends.level) && Whole(words[3], ends.rows) &&
                    Whole(words[4], digest, 16);
    ends.digest = words[4];
    for (char& c : ends.digest) {
        c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
}

}  // namespace

RecordingEnds ReadRecordingEnds(const std::string& path)
{
    RecordingEnds ends;
    std::string reason;
    const int fd = OpenRegularFile(path, &reason);
    if (fd < 0) {
        return ends;
    }
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        ReadHeader(ReadAt(fd, 0, std::min(size, kHeadBytes)), ends);
        const std::size_t tail = std::min(size, kTailBytes);
        ReadClosingLine(ReadAt(fd, static_cast<off_t>(size - tail), tail), ends);
    }
    ::close(fd);
    return ends;
}
