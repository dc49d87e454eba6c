// Reading the settings file. Holds no state.
#include "keep/settings_file.h"

#include "keep/durable_file.h"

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

}  // namespace

// A bad line adds a problem and is skipped, so the good lines around it still count. Repeated
// names are all kept, in file order.
SettingsFile ParseSettings(const std::string& path, const std::string& text)
{
    SettingsFile file;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's end; start then passes size() and the
        // loop stops.
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        // Counted before any line is skipped, so comments and blank lines keep the numbers true to
        // the file.
        ++number;
        const std::string at = path + ":" + std::to_string(number) + ": ";
        // Measured before trimming, so outer blanks and comments count towards the limit too.
        if (raw.size() > kMaxSettingLine) {
            file.problems.push_back(at + "line longer than " + std::to_string(kMaxSettingLine) + " characters");
            continue;
        }
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        SettingLine setting;
        setting.lineNumber = number;
        // Only the first '=' splits: "a = b=c" gives "a" and "b=c". Without one, equals is npos
        // and the name takes the whole line.
        const std::size_t equals = line.find('=');
        setting.name = Trimmed(line.substr(0, equals));
        if (equals != std::string::npos) {
            setting.hasValue = true;
            setting.value = Trimmed(line.substr(equals + 1));
        }
        // "max-fps" passes, but "--mute" is refused for its leading '-'.
        bool nameOk = !setting.name.empty() && setting.name[0] != '-';
        for (char c : setting.name) {
            nameOk = nameOk && IsNameCharacter(c);
        }
        if (!nameOk) {
            file.problems.push_back(at + "not a setting (a setting is 'name' or 'name = value')");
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
        return file;
    }
    case ReadStatus::TooLarge: {
        SettingsFile file;
        file.problems.push_back(path + ": " + std::to_string(size) + " bytes, more than a settings file holds (" +
                                std::to_string(kMaxSettingsBytes) + "); it is not read");
        return file;
    }
    case ReadStatus::Read:
        break;
    }
    // Looked for in the whole text first, so a binary file yields one problem and no settings.
    if (text.find('\0') != std::string::npos) {
        SettingsFile file;
        file.problems.push_back(path + ": holds binary bytes, not text; it is not read");
        return file;
    }
    return ParseSettings(path, text);
}
