// What the keep tests share: a home of the test's own (HOME and every XDG folder in a temporary
// folder that is removed afterwards), file helpers, and a capture of standard error.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "keep/durable_file.h"
#include "keep/folders.h"
#include "keep/score_keeper.h"

namespace keeptest {

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first bytes of a file, at most size of them: a large (sparse) file is not read whole.
inline std::string ReadHead(const std::string& path, std::size_t size)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(size, '\0');
    in.read(head.data(), static_cast<std::streamsize>(size));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

inline void WriteAll(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Stands in for playing a recording: every recording ends at score 500, level 2, rows 7, except one
// whose bytes say it does not play to its closing line; one that says "crash" ends the process that
// plays it.
inline PlayedRecording StandInPlayer(const std::string& path)
{
    const std::string bytes = ReadAll(path);
    if (bytes == "crash\n") {
        std::abort();
    }
    PlayedRecording played;
    if (bytes == "tampered\n") {
        played.problem = "it ends otherwise at step 12";
        return played;
    }
    played.matched = true;
    played.score = 500;
    played.level = 2;
    played.rows = 7;
    return played;
}

// What fn wrote on standard error (file descriptor 2).
inline std::string StderrOf(const std::function<void()>& fn)
{
    std::fflush(stderr);
    char name[] = "/tmp/vektrel-keep-stderr.XXXXXX";
    const int fd = mkstemp(name);
    const int saved = dup(2);
    dup2(fd, 2);
    fn();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(fd);
    std::string text = ReadAll(name);
    unlink(name);
    return text;
}

inline int CountLines(const std::string& text)
{
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// A test with a home of its own; the data folder is data/vektrel in it.
class KeepTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vektrel-keep.XXXXXX";
        root = mkdtemp(pattern);
        for (const char* name : {"home", "data", "config", "cache", "state", "runtime"}) {
            std::filesystem::create_directory(root + "/" + name);
        }
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
        setenv("LOGNAME", "tester", 1);
        SetKeepNothing(false);
        SetFileWriteCalls(RealFileWriteCalls());
        folder = root + "/data/vektrel";
    }

    void TearDown() override
    {
        SetFileWriteCalls(RealFileWriteCalls());
        SetKeepNothing(false);
        std::error_code ignored;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }

    std::string TablePath() const { return folder + "/" + kTableFileName; }
    std::string BackupPath() const { return folder + "/" + kBackupFileName; }
    std::string RecordingsPath() const { return folder + "/" + kRecordingsFolderName; }

    // A game that ended with that score, recorded into a new recording of the given bytes.
    FinishedGame RecordedGame(std::int32_t score, const std::string& bytes = "a recording\n")
    {
        FinishedGame game;
        game.score = score;
        game.level = 2;
        game.rows = 7;
        game.date = "2026-12-24T12:00:00Z";
        game.windowWidth = 640;
        game.windowHeight = 480;
        game.digest = "0123abcd";
        game.recordingPath = NewRecordingPath();
        WriteAll(game.recordingPath, bytes);
        return game;
    }

    // The names in the data folder and its recordings folder, without the lock file.
    std::set<std::string> Listing() const
    {
        std::set<std::string> names;
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string name = std::filesystem::relative(item.path(), folder).string();
            if (name != kLockFileName) {
                names.insert(name);
            }
        }
        return names;
    }

    std::string root;
    std::string folder;
};

}  // namespace keeptest
