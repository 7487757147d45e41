/*
 * Loads an input through the Load command over a fixed two-board set and checks what is left in
 * the program's global set. FuzzDealFile puts that set in place, writes the input and runs the
 * command; BoardSetFileName then tells whether the file was taken. After a refusal the globals and
 * the file name box must equal the snapshot in SetState. After a load the boards are checked one
 * by one, then saved as PBN and read back, which overwrites the globals, so the next input relies
 * on PutSetBefore to restore them.
 */
#include "deal_file_target.h"

#include "fuzz_support.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "dealfiles/deal_files.h"
#include "dealfiles/deal_formats.h"
#include "dealfiles/load_save_commands.h"
#include "dealfiles/pbn_file.h"
#include "main_window/main_menu.h"
#include "support/scripted_prompts.h"

#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// What a refused load must leave as it was.
struct SetState {
    // The whole array, so a refused load that touches a board outside first..last is found too.
    decltype(BoardSet) boards;
    std::int16_t first, last, current;
    QString fileName, fileNameBox, eventName, eventSite, eventDate, modified;

    static SetState Now(const MainWindowView& window)
    {
        SetState state;
        state.boards = BoardSet;
        state.first = FirstBoard;
        state.last = LastBoard;
        state.current = CurrentBoard;
        state.fileName = BoardSetFileName;
        state.fileNameBox = window.txtFileName()->text();
        state.eventName = EventName;
        state.eventSite = EventSite;
        state.eventDate = EventDate;
        state.modified = BoardSetModified;
        return state;
    }
    // Compares every field, so a new one is checked without more code here, but Now must fill it
    // and PutSetBefore put it back.
    bool operator==(const SetState&) const = default;
};

// The set the operator has before the load: two boards amid the range, with
// event texts, saved.
const SetState& SetBefore(MainWindowView& window)
{
    // Runs on the first call only and builds the set in the globals themselves; later calls return
    // the same snapshot and ignore window.
    static const SetState before = [&window] {
        for (int b = 1; b <= MaxBoardNumber; ++b) BoardSet[b] = EmptyBoard;
        for (std::int16_t b : {7, 8}) {
            BoardRecord& board = BoardSet[b];
            // Deals the cards round the hands 1 to 4, 13 to each. On board 7 card 1 gives 8 % 4 +
            // 1 = 1; on board 8 it gives 2, so the two boards differ.
            for (int card = 1; card <= 52; ++card) board.Holder[card] = std::uint8_t((card + b) % 4 + 1);
            board.BoardNumber = b;
            ComputeBoardStats(board);
        }
        FirstBoard = 7;
        LastBoard = 8;
        CurrentBoard = 8;
        BoardSetFileName = QStringLiteral("/sets/before.pbn");
        window.txtFileName()->setText(BoardSetFileName);
        // The boxes' change handling keeps the event texts.
        window.txtEventName()->setText(QStringLiteral("Before"));
        window.txtEventSite()->setText(QStringLiteral("Hall"));
        window.txtEventDate()->setText(QStringLiteral("2026.12.17"));
        // Set after the boxes, so that nothing their change handling does to this mark lasts.
        BoardSetModified = QStringLiteral("0");
        return SetState::Now(window);
    }();
    return before;
}

void PutSetBefore(MainWindowView& window)
{
    const SetState& before = SetBefore(window);
    BoardSet = before.boards;
    FirstBoard = before.first;
    LastBoard = before.last;
    CurrentBoard = before.current;
    BoardSetFileName = before.fileName;
    window.txtFileName()->setText(before.fileNameBox);
    window.txtEventName()->setText(before.eventName);
    window.txtEventSite()->setText(before.eventSite);
    window.txtEventDate()->setText(before.eventDate);
    BoardSetModified = before.modified;
}

void RequireSoundBoard(std::int16_t number)
{
    const BoardRecord& board = BoardSet[number];
    Require(board.BoardNumber == 0 || board.BoardNumber == number, "a board stored under another number");
    // 0, a card no hand holds, passes, as a loaded board may be incomplete.
    for (int card = 1; card <= 52; ++card) Require(board.Holder[card] <= 4, "a card held by no hand of the four");
    BoardRecord counted = board;
    // Counts again on a copy and compares the whole record, so figures taken from the file or left
    // from other cards are found.
    ComputeBoardStats(counted);
    Require(counted == board, "a board whose figures are not those of its cards");
    Require(board.Dealer <= 4 && board.Vulnerability <= 4, "a dealer or vulnerability outside the four");
    for (std::uint8_t tricks : board.DdTricks) Require(tricks <= 7, "more tricks than a declarer can make");
}

void RequireSoundSet()
{
    // Checked first because the range bounds the loop's indexes into BoardSet. An empty range such
    // as 1..0 fails here.
    Require(FirstBoard >= 1 && FirstBoard <= LastBoard && LastBoard <= MaxBoardNumber,
            "a loaded set outside 1..640 or with its first board above its last");
    for (std::int16_t b = FirstBoard; b <= LastBoard; ++b) RequireSoundBoard(b);
    Require(EventName.size() < EventNameLimit && EventSite.size() < EventNameLimit && EventDate.size() < EventDateLimit,
            "an event text longer than its box keeps");
}

// What the operator gets back from a set saved and loaded again: its range,
// each board's cards, dealer, vulnerability and analysis, the event texts.
struct SetContents {
    struct Board {
        std::array<std::uint8_t, 53> holders;
        std::uint8_t dealer, vulnerability;
        std::array<std::uint8_t, 21> tricks;
        bool operator==(const Board&) const = default;
    };
    std::int16_t first, last;
    std::vector<Board> boards;
    QString eventName, eventSite, eventDate;

    static SetContents Now()
    {
        SetContents set{FirstBoard, LastBoard, {}, EventName, EventSite, EventDate};
        for (std::int16_t b = FirstBoard; b <= LastBoard; ++b) {
            const BoardRecord& board = BoardSet[b];
            // Dealer and vulnerability are compared as they take effect, so a different stored
            // value with the same effect is no difference.
            set.boards.push_back(
                {board.Holder, EffectiveDealer(board, b), EffectiveVulnerability(board, b), board.DdTricks});
        }
        return set;
    }
    bool operator==(const SetContents&) const = default;
};

// Where two sets differ, for the one who reads the finding.
void TellDifference(const SetContents& a, const SetContents& b)
{
    std::fprintf(stderr, "range %d..%d, then %d..%d\n", a.first, a.last, b.first, b.last);
    const auto text = [](const QString& t) { return t.toUtf8().toPercentEncoding(" ").toStdString(); };
    for (auto [x, y] :
         {std::pair{&a.eventName, &b.eventName}, {&a.eventSite, &b.eventSite}, {&a.eventDate, &b.eventDate}})
        if (*x != *y) std::fprintf(stderr, "event text \"%s\", then \"%s\"\n", text(*x).c_str(), text(*y).c_str());
    // Boards are paired by position, up to the end of the shorter set. With ranges 7..8 and 8..9,
    // board 7 is compared with board 8, so read the range line first.
    for (std::size_t i = 0; i < std::min(a.boards.size(), b.boards.size()); ++i)
        if (!(a.boards[i] == b.boards[i])) std::fprintf(stderr, "board %d differs\n", int(a.first + i));
}

// A text the PBN writer keeps as it is: single-byte characters on one line.
bool WritableInPbn(const QString& text)
{
    if (HasPbnForbiddenChars(text) > 0) return false;
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

void RequirePbnRoundTrip()
{
    // The writer would alter such a text, and the comparison below would then report a loss that
    // is expected.
    if (!WritableInPbn(EventName) || !WritableInPbn(EventSite) || !WritableInPbn(EventDate)) return;
    const SetContents loaded = SetContents::Now();
    ScriptedPrompts prompts;
    prompts.unscriptedAnswer = MsgResult::Yes;  // incomplete boards are saved
    const QString path = FuzzFilePath(QStringLiteral("round_trip.pbn"));
    Require(SavePbnFile(path, BuildIncompleteBoardList()) == 1, "a loaded set that cannot be saved as PBN");

    // As the Load command starts a load.
    for (int b = 1; b <= MaxBoardNumber; ++b) BoardSet[b] = EmptyBoard;
    FirstBoard = 1;
    LastBoard = 0;
    EventName.clear();
    EventSite.clear();
    EventDate.clear();
    // The reader finds the file through this global; its argument is only the format's name.
    BoardSetFileName = path;
    Require(LoadPbnFile(QStringLiteral("PBN")) == 1, "a set saved as PBN that does not load");
    const SetContents again = SetContents::Now();
    // Told first, because Require ends the process.
    if (!(again == loaded)) TellDifference(loaded, again);
    Require(again == loaded, "a set saved as PBN that loads back different");
    RequireBoxesSaySomething(prompts);
}

}  // namespace

int FuzzDealFile(const char* extension, const std::uint8_t* data, std::size_t size)
{
    const DealFileFormat* format = nullptr;
    for (const DealFileFormat& row : DealFileFormats())
        if (QLatin1StringView(row.extension) == QLatin1StringView(extension)) format = &row;
    // A misspelt extension stops the target at its first input instead of letting it test nothing.
    Require(format && format->reader, "no reader for the extension");
    // The build that offers the format.
    ServiceLevel = format->serviceOnly ? 1 : 0;

    MainMenu& window = ScreenMadeOnce<MainMenu>();
    PutSetBefore(window);
    ScriptedPrompts prompts;
    // The log reader asks about each set it finds: the first is taken.
    prompts.unscriptedAnswer = MsgResult::Yes;
    const QString path = WriteInputFile(QStringLiteral("fuzz.") + QString::fromLatin1(extension).toLower(), data, size);
    RequestedBoardFile = path;
    LoadBoardSetCommand(window);
    window.RequestTimer()->stop();
    RequireBoxesSaySomething(prompts);

    // The set before carries another name, so finding the input's path here means that the load
    // was taken.
    if (BoardSetFileName != path) {
        Require(SetState::Now(window) == SetBefore(window), "a refused file changed the set before it");
        // The last box shown counts, and the mask compares only bits 4 to 7 of its style. The
        // empty test comes first because back() needs an element.
        Require(!prompts.boxes().empty() && (prompts.boxes().back().style & 0xF0) == MsgStyle::Critical,
                "a refused file without an error box");
        return 0;
    }
    RequireSoundSet();
    Accepted();
    RequirePbnRoundTrip();
    return 0;
}
