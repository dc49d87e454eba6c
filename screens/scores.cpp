// The scores screen. Owns the chosen row, the question of a clear and the notice; the table and the
// proofs come from the score view, filled off the drawing thread, of which it takes a copy each tick.
#include "screens/scores.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "common/quote.h"
#include "keep/player_name.h"
#include "keep/score_keeper.h"
#include "keep/score_view.h"
#include "record/recording.h"
#include "render/scores_view.h"
#include "screens/replay.h"
#include "screens/texts.h"
#include "screens/title.h"
#include "world/view.h"

namespace {

// What a row shows, formatted when the view changes.
struct RowText {
    std::array<std::string, kScoreColumns> cells;
    ProofLook look = ProofLook::Checking;
};

ScoreView view;                 // the last copy taken
std::array<RowText, kTableSize> rowTexts;
std::array<ScoresViewRow, kTableSize> shownRows;
int chosen = 0;                 // a row, or the row count for the action row
int pointed = -1;               // the row under the mouse pointer, -1 for none
bool pointing = false;          // the pointer moved since the last key: a press acts on its row
bool asking = false;            // the question whether to clear the table stands
bool watching = false;          // a replay was started from here: coming back keeps the chosen row
std::string notice;             // what the screen says of its own (a recording that cannot be played)
bool noticeWarns = false;
std::string status;             // what the view says (reading, checking, a table that cannot be read)
bool statusWarns = false;

int RowCount()
{
    return static_cast<int>(std::min(view.rows.size(), kTableSize));
}

bool HasAction()
{
    return view.clearable && RowCount() > 0;
}

std::string Format(Text text, const std::string& value)
{
    char line[256];
    std::snprintf(line, sizeof line, TextOf(text), value.c_str());
    return line;
}

// "2026-12-24 12:00" from "2026-12-24T12:00:00Z".
std::string ShownDate(const std::string& date)
{
    return date.size() == 20 ? date.substr(0, 10) + " " + date.substr(11, 5) : date;
}

RowText TextOfRow(const ScoreRow& row)
{
    RowText text;
    const ScoreEntry& e = row.entry;
    text.cells = {std::to_string(row.place) + ".", std::to_string(e.score), std::to_string(e.level),
                  std::to_string(e.rows),          AsciiName(e.name),      ShownDate(e.date),
                  WindowShapeText(e.windowWidth, e.windowHeight), ""};
    switch (row.proof) {
    case RowProof::Checking:
        text.cells[7] = TextOf(Text::ProofChecking);
        break;
    case RowProof::Proven:
        text.cells[7] = TextOf(Text::ProofProven);
        text.look = ProofLook::Proven;
        break;
    case RowProof::Unproven:
        text.cells[7] = TextOf(Text::ProofUnproven);
        text.look = ProofLook::Unproven;
        break;
    case RowProof::NoRecording:
        text.cells[7] = TextOf(Text::ProofNoRecording);
        text.look = ProofLook::Missing;
        break;
    case RowProof::RecordingGone:
        text.cells[7] = TextOf(Text::ProofGone);
        text.look = ProofLook::Missing;
        break;
    }
    return text;
}

// What the view's state says in the notice line while the screen has nothing of its own to say.
void FormatStatus()
{
    statusWarns = false;
    bool checking = false;
    for (const ScoreRow& row : view.rows) {
        checking = checking || row.proof == RowProof::Checking;
    }
    if (!view.read || view.clear == ClearState::Clearing) {
        status = TextOf(Text::ScoresReading);
    } else if (view.clear == ClearState::Cleared) {
        status = Format(Text::ScoresCleared, view.clearNote);
    } else if (view.clear == ClearState::Failed) {
        status = Format(Text::ScoresNotCleared, view.clearNote);
        statusWarns = true;
    } else if (!view.problem.empty()) {
        status = PrintableLine(view.problem);
        statusWarns = true;
    } else if (checking) {
        status = TextOf(Text::ScoresChecking);
    } else {
        status.clear();
    }
}

void TakeView()
{
    const unsigned long before = view.version;
    view = CopyScoreView();
    if (view.version == before) {
        return;
    }
    for (int i = 0; i < RowCount(); ++i) {
        rowTexts[static_cast<std::size_t>(i)] = TextOfRow(view.rows[static_cast<std::size_t>(i)]);
    }
    if (view.clear == ClearState::Cleared) {
        ForgetKnownScoreTable();  // the title's best line goes with the table
    }
    if (view.read) {  // the chosen row stays in the table as it now stands
        chosen = std::max(std::min(chosen, RowCount() + (HasAction() ? 1 : 0) - 1), 0);
    }
    FormatStatus();
}

void Say(const std::string& text, bool warns)
{
    notice = text;
    noticeWarns = warns;
}

void ScoresEnter()
{
    if (!watching) {
        chosen = 0;
    }
    watching = false;
    pointed = -1;
    pointing = false;
    asking = false;
    notice.clear();
    view = ScoreView{};
    RefreshScoreView(PlayForProof);
    TakeView();
}

void ScoresTick()
{
    TakeView();
}

// Watches the chosen entry's replay, which comes back here; a recording that is gone or cannot be
// played says why and the screen stays.
void Watch(int row)
{
    const ScoreRow& entry = view.rows[static_cast<std::size_t>(row)];
    if (entry.proof == RowProof::NoRecording) {
        Say(TextOf(Text::ScoresNoRecording), true);
        return;
    }
    if (entry.recordingPath.empty()) {
        Say(TextOf(Text::ScoresRecordingGone), true);
        return;
    }
    std::string error;
    if (!LoadReplay(entry.recordingPath, &error)) {
        Say(Format(Text::ScoresCannotPlay, PrintableLine(error)), true);
        return;
    }
    notice.clear();
    StartReplay(&ScoresScreen, AsciiName(entry.entry.name));
    watching = true;
    SetScreen(&ReplayScreen);
}

// Enter, a press or the pad's south button on the chosen row: watch it, or ask about the clear, or
// (asked) clear.
void TakeChosen()
{
    if (asking) {
        asking = false;
        notice.clear();
        ClearScoresFromView(PlayForProof);
        TakeView();
        return;
    }
    if (chosen < RowCount()) {
        Watch(chosen);
    } else if (HasAction()) {
        asking = true;
        char line[160];
        std::snprintf(line, sizeof line, TextOf(Text::ScoresAskClear), RowCount());
        Say(line, true);
    }
}

void ScoresPress()
{
    if (pointing && pointed < 0 && !asking) {
        return;  // a click beside the rows does nothing
    }
    TakeChosen();
}

// The mouse pointer chooses the row it is over.
void ScoresPoint(float, float y)
{
    if (asking) {
        return;
    }
    const int row = ScoresRowAt(LayoutScores(windowHeight), RowCount(), HasAction(),
                                static_cast<int>((1.0f - y) * static_cast<float>(windowHeight)));
    pointing = true;
    pointed = row;
    if (row >= 0) {
        chosen = row;
    }
}

void Move(int step)
{
    const int count = RowCount() + (HasAction() ? 1 : 0);
    if (count > 0) {
        chosen = (chosen + step + count) % count;
    }
    notice.clear();
}

void ScoresCommand(ScreenCommand command)
{
    pointing = false;
    if (asking && (command == ScreenCommand::Back || command == ScreenCommand::PadBack)) {
        asking = false;  // not cleared
        notice.clear();
        return;
    }
    switch (command) {
    case ScreenCommand::Back:
    case ScreenCommand::PadBack:
        SetScreen(&TitleScreen);
        break;
    case ScreenCommand::Up:
        asking = false;
        Move(-1);
        break;
    case ScreenCommand::Down:
        asking = false;
        Move(+1);
        break;
    case ScreenCommand::Choose:
        TakeChosen();
        break;
    default:
        break;
    }
}

void ScoresKey(unsigned char key)
{
    if (asking && (key == 'y' || key == 'Y')) {
        TakeChosen();
    } else if (asking && (key == 'n' || key == 'N')) {
        ScoresCommand(ScreenCommand::Back);
    }
}

void ScoresPaint()
{
    const int count = RowCount();
    for (int i = 0; i < count; ++i) {
        RowText& text = rowTexts[static_cast<std::size_t>(i)];
        ScoresViewRow& row = shownRows[static_cast<std::size_t>(i)];
        for (int c = 0; c < kScoreColumns; ++c) {
            row.cells[c] = text.cells[static_cast<std::size_t>(c)].c_str();
        }
        row.proof = text.look;
    }
    ScoresView page{};
    page.heading = TextOf(Text::ScoresHeading);
    constexpr Text kTitles[kScoreColumns] = {Text::ScoresPlace, Text::ScoresScore, Text::ScoresLevel,
                                             Text::ScoresRows,  Text::ScoresName,  Text::ScoresDate,
                                             Text::ScoresWindow, Text::ScoresProof};
    for (int c = 0; c < kScoreColumns; ++c) {
        page.titles[c] = TextOf(kTitles[c]);
    }
    page.rows = shownRows.data();
    page.rowCount = count;
    page.empty = view.read && view.kept ? TextOf(Text::ScoresEmpty) : nullptr;
    page.action = HasAction() ? TextOf(Text::ScoresClear) : nullptr;
    page.chosen = chosen;
    const std::string& said = notice.empty() ? status : notice;
    page.notice = said.empty() ? nullptr : said.c_str();
    page.noticeWarns = notice.empty() ? statusWarns : noticeWarns;
    page.keys = TextOf(asking ? Text::ScoresAskKeys : Text::ScoresKeys);
    DrawScoresView(page);
}

}  // namespace

PlayedRecording PlayForProof(const std::string& path)
{
    const VerifyResult result = VerifyRecording(path);
    PlayedRecording played;
    played.matched = result.status == VerifyStatus::Proven;
    played.score = result.score;
    played.level = result.level;
    played.rows = result.rows;
    played.problem = result.message;
    return played;
}

const Screen ScoresScreen = {
    .enter = ScoresEnter,
    .leave = DoNothing,
    .tick = ScoresTick,
    .paint = ScoresPaint,
    .press = ScoresPress,
    .point = ScoresPoint,
    .key = ScoresKey,
    .command = ScoresCommand,
    .pace = ScreenPace::Display,
    .aims = false,
};

void ShowScores()
{
    if (CurrentScreen() == &TitleScreen) {
        SetScreen(&ScoresScreen);
    }
}
