// The game's options as one table: the manual page and --help list every row as the table has it,
// and each setting reads back from the line the settings file keeps for it as from the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

struct ManualOption {
    std::string name;   // without its "--"
    std::string value;  // the value's name, empty for none
};

// "\-\-max\-fps" as the page writes it, unescaped.
std::string Unescaped(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') {
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// The game's own options on the manual page: each ".TP" of the OPTIONS section (up to its X options)
// followed by ".B --name" or ".BI --name " VALUE"".
std::vector<ManualOption> ManualOptions()
{
    std::ifstream page(VEKTREL_SOURCE_DIR "/packaging/man/vektrel.6");
    std::vector<ManualOption> options;
    std::string line;
    bool inOptions = false;
    bool afterTag = false;
    while (std::getline(page, line)) {
        if (line.rfind(".SH", 0) == 0 || line.rfind(".SS", 0) == 0) {
            inOptions = line == ".SH OPTIONS";
            continue;
        }
        if (!inOptions) {
            continue;
        }
        if (afterTag && (line.rfind(".B \\-\\-", 0) == 0 || line.rfind(".BI \\-\\-", 0) == 0)) {
            std::istringstream words(Unescaped(line.substr(line.find(' ') + 1)));
            ManualOption option;
            words >> option.name;
            option.name = option.name.substr(2);
            std::string value;
            std::getline(words, value);
            const std::size_t open = value.find('"');
            if (open != std::string::npos) {
                option.value = value.substr(open + 1, value.rfind('"') - open - 1);
                option.value.erase(0, option.value.find_first_not_of(' '));
            }
            options.push_back(option);
        }
        afterTag = line == ".TP";
    }
    return options;
}

TEST(OptionTable, TheManualPageListsEveryOptionInTheTablesOrderWithItsValue)
{
    const std::vector<ManualOption> manual = ManualOptions();
    ASSERT_FALSE(manual.empty()) << "no options read from the manual page";
    std::vector<std::string> inManual, inTable;
    for (const ManualOption& option : manual) {
        inManual.push_back("--" + option.name + (option.value.empty() ? "" : " " + option.value));
    }
    for (const OptionRow& row : OptionRows()) {
        inTable.push_back("--" + std::string(row.name) + (row.value != nullptr ? " " + std::string(row.value) : ""));
    }
    EXPECT_EQ(inManual, inTable);
}

// Every row's option starts a line at the second column, its help at one column for all, and no line
// is wider than a terminal's 80 columns.
TEST(OptionTable, HelpListsEveryRowInOneColumnWithinEightyColumns)
{
    std::istringstream usage(UsageText());
    std::vector<std::string> lines;
    for (std::string line; std::getline(usage, line);) {
        EXPECT_LE(line.size(), 79u) << line;
        lines.push_back(line);
    }
    for (const OptionRow& row : OptionRows()) {
        const std::string start =
            "  --" + std::string(row.name) + (row.value != nullptr ? " " + std::string(row.value) : "");
        bool found = false;
        for (std::size_t i = 0; i < lines.size() && !found; ++i) {
            if (lines[i].rfind(start + " ", 0) != 0) {
                continue;
            }
            found = true;
            const std::string first = std::string(row.help).substr(0, std::string(row.help).find('\n'));
            EXPECT_EQ(lines[i].find(first), 23u) << lines[i];
        }
        EXPECT_TRUE(found) << start << " is not in --help";
    }
}

// A value that is not the default for each row the settings file may hold.
GameOptions Changed(const OptionRow& row)
{
    GameOptions options;
    switch (row.kind) {
    case OptionKind::Flag:
        options.*row.flag = true;
        break;
    case OptionKind::Number:
        options.*row.number = row.limit - 1;
        break;
    case OptionKind::Text:
        // A row that checks its value gets one it takes, with the same '=' and '#' in it.
        options.*row.text = row.accepts != nullptr ? "http://board.example/a=b#c" : "a file name with = and # in it";
        break;
    case OptionKind::Choice:
        options.*row.choice = static_cast<int>(row.choices.size()) - 1;
        break;
    case OptionKind::Action:
        break;
    }
    return options;
}

class SettingLines : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vektrel-options.XXXXXX";
        root = mkdtemp(pattern);
        path = root + "/vektrel.conf";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string root, path;
};

// What an options screen writes is what the next start reads: each setting's line gives the value
// the command line's option gives, and a setting at its default writes no line.
TEST_F(SettingLines, EachSettingsLineReadsBackAsItsCommandLineOption)
{
    for (const OptionRow& row : OptionRows()) {
        if (!row.inSettingsFile) {
            continue;
        }
        SCOPED_TRACE(row.name);
        const GameOptions changed = Changed(row);
        const std::string line = SettingLineFor(row, changed);
        ASSERT_FALSE(line.empty());
        std::ofstream(path) << line << "\n";
        GameOptions read;
        std::vector<std::string> problems;
        ApplySettingsFile(path, read, problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_EQ(read, changed);

        std::string argument = "--" + std::string(row.name);
        std::string value = row.kind == OptionKind::Number ? std::to_string(changed.*row.number)
                            : row.kind == OptionKind::Text ? changed.*row.text
                            : row.kind == OptionKind::Choice
                                ? std::string(row.choices[static_cast<std::size_t>(changed.*row.choice)])
                                : "";
        std::vector<char*> argv = {argument.data()};
        if (!value.empty()) {
            argv.push_back(value.data());
        }
        argv.insert(argv.begin(), argument.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(argv.size()) - 1;
        const OptionsParse parsed = ParseGameOptions(argc, argv.data());
        EXPECT_EQ(parsed.action, OptionsAction::Run) << parsed.error;
        EXPECT_EQ(parsed.options, changed);

        EXPECT_EQ(SettingLineFor(row, GameOptions{}), "") << "a default needs no line";
    }
}

}  // namespace
