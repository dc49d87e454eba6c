// Reading the settings file, and changing it a line at a time. Holds no state.
#include "keep/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "keep/durable_file.h"
#include "keep/folders.h"

namespace {

// Strips blanks from both ends and keeps those inside. Counting '\r' as a blank lets a file with
// CRLF line ends read the same as one with plain newlines.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Where path leads: itself when it is not a symlink (or not there), else the absolute path of the
// file its links end at. A link to nothing is refused, as there is no file to rewrite in place.
bool LinkTarget(const std::string& path, std::string* target, std::string* reason)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        *target = path;
        return true;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        *reason = std::string("a link to no file: ") + std::strerror(errno);
        return false;
    }
    *target = resolved;
    std::free(resolved);
    return true;
}

// The setting a line names, as ParseSettings reads it; empty for a comment, a blank line, a line too
// long to be a setting, or one that names nothing.
std::string NameOnLine(const std::string& raw)
{
    if (raw.size() > kMaxSettingLine) {
        return {};
    }
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#') {
        return {};
    }
    return Trimmed(line.substr(0, line.find('=')));
}

// One line of a text: where it starts, where its words end (before any '\r' and the '\n') and
// where the next line starts.
struct LineSpan {
    std::size_t start;
    std::size_t wordsEnd;
    std::size_t next;
};

std::vector<LineSpan> LinesOf(const std::string& text)
{
    std::vector<LineSpan> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::size_t wordsEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back({start, wordsEnd, next});
        start = next;
    }
    return lines;
}

const char* kSettingsLockName = ".vektrel.conf.lock";

}  // namespace

std::string ChangeSettingsText(const std::string& text, const SettingChange& change)
{
    const std::vector<LineSpan> lines = LinesOf(text);
    std::vector<bool> naming(lines.size(), false);
    std::size_t last = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineSpan& span = lines[i];
        naming[i] = NameOnLine(text.substr(span.start, span.wordsEnd - span.start)) == change.name;
        if (naming[i]) {
            last = i;
        }
    }
    std::string changed;
    changed.reserve(text.size() + change.line.size() + 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineSpan& span = lines[i];
        if (!naming[i] || (change.present && i != last)) {
            // another setting's line, a comment, or an earlier line of a setting the last one overrides
            changed.append(text, span.start, span.next - span.start);
        } else if (change.present) {
            changed += change.line;
            changed.append(text, span.wordsEnd, span.next - span.wordsEnd);  // its own line ending
        }
        // else: a line of a setting taken out, dropped with its line ending
    }
    if (change.present && last == lines.size()) {
        if (!changed.empty() && changed.back() != '\n') {
            changed += '\n';
        }
        changed += change.line + "\n";
    }
    return changed;
}

bool ChangeSettingsFile(const std::string& path, const std::vector<SettingChange>& changes, std::string* reason)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) {
        *reason = "not a file's path: " + path;
        return false;
    }
    const std::string linkFolder = slash == 0 ? "/" : path.substr(0, slash);
    if (!MakeFolders(linkFolder, reason)) {
        return false;
    }
    const FolderLock lock(linkFolder, kSettingsLockName);  // another game may be changing it too
    if (!lock.locked()) {
        *reason = lock.reason();
        return false;
    }
    // A settings file that is a link (a dotfile manager's) is rewritten where it points, so that the
    // link stays a link; the new file is renamed into the target's own folder.
    std::string target = path;
    if (!LinkTarget(path, &target, reason)) {
        return false;
    }
    const std::size_t targetSlash = target.rfind('/');
    const std::string folder = targetSlash == 0 ? "/" : target.substr(0, targetSlash);
    const std::string name = target.substr(targetSlash + 1);
    std::string text;
    unsigned long long size = 0;
    switch (ReadFileBounded(path, kMaxSettingsBytes, &text, &size, reason)) {
    case ReadStatus::Missing:
        text.clear();
        break;
    case ReadStatus::Failed:
        *reason = "cannot be read: " + *reason;
        return false;
    case ReadStatus::TooLarge:
        *reason = "larger than a settings file holds";
        return false;
    case ReadStatus::Read:
        break;
    }
    if (text.find('\0') != std::string::npos) {
        *reason = "holds binary bytes, not text";
        return false;
    }
    std::string changed = text;
    for (const SettingChange& change : changes) {
        changed = ChangeSettingsText(changed, change);
    }
    if (changed == text) {
        return true;
    }
    return WriteFileDurably(folder, name, changed, reason);
}

SettingsFile ParseSettings(const std::string& path, const std::string& text)
{
    SettingsFile file;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        ++number;
        const std::string at = path + ":" + std::to_string(number) + ": ";
        if (raw.size() > kMaxSettingLine) {
            file.problems.push_back(at + "line longer than " + std::to_string(kMaxSettingLine) + " characters");
            file.problemLines.push_back(number);
            continue;
        }
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        SettingLine setting;
        setting.lineNumber = number;
        const std::size_t equals = line.find('=');
        setting.name = Trimmed(line.substr(0, equals));
        if (equals != std::string::npos) {
            setting.hasValue = true;
            setting.value = Trimmed(line.substr(equals + 1));
        }
        bool nameOk = !setting.name.empty() && setting.name[0] != '-';
        for (char c : setting.name) {
            nameOk = nameOk && IsNameCharacter(c);
        }
        if (!nameOk) {
            file.problems.push_back(at + "not a setting (a setting is 'name' or 'name = value')");
            file.problemLines.push_back(number);
            continue;
        }
        file.lines.push_back(setting);
    }
    return file;
}

SettingsFile ReadSettingsFile(const std::string& path)
{
    std::string text, reason;
    unsigned long long size = 0;
    switch (ReadFileBounded(path, kMaxSettingsBytes, &text, &size, &reason)) {
    case ReadStatus::Missing:
        return {};
    case ReadStatus::Failed: {
        SettingsFile file;
        file.problems.push_back(path + ": cannot be read: " + reason);
        file.problemLines.push_back(0);
        return file;
    }
    case ReadStatus::TooLarge: {
        SettingsFile file;
        file.problems.push_back(path + ": " + std::to_string(size) + " bytes, more than a settings file holds (" +
                                std::to_string(kMaxSettingsBytes) + "); it is not read");
        file.problemLines.push_back(0);
        return file;
    }
    case ReadStatus::Read:
        break;
    }
    if (text.find('\0') != std::string::npos) {
        SettingsFile file;
        file.problems.push_back(path + ": holds binary bytes, not text; it is not read");
        file.problemLines.push_back(0);
        return file;
    }
    return ParseSettings(path, text);
}
