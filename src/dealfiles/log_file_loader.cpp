/*
 * Picks one set of boards out of a text log in which board lines stand among other text.
 * Neighbouring board lines form a run; the operator is asked about each run until one is accepted,
 * and reading stops at the first other line after it. FirstBoard, LastBoard and the records are
 * written while lines are still being read, so a return of 0 can leave a partly changed set that
 * the caller has to put back.
 */
#include "dealfiles/log_file_loader.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "dealfiles/deal_file_common.h"
#include "platform/prompts.h"

#include <string_view>

namespace {

// 9 columns before the hands and 4 times 17 for the hands make 77.
constexpr int LineWithoutDealId = 77;
constexpr int LineWithDealId = 112;
constexpr int FirstHandColumn = 9;  // 0-based
// The hands start at columns 9, 26, 43 and 60. Thirteen cards and three dots fill the 16
// characters.
constexpr int HandColumns = 17;     // 16 characters and a blank
constexpr int HandCharacters = 16;

// Skipping lasts until the refused run ends, so its remaining lines raise no further question.
enum class RunState { None, Taking, Skipping };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Columns 3 to 5 are the digits that BeginsAsLogBoardLine looks for. Text that is no number gives
// 0, which the range check in LoadLogFile refuses.
std::int16_t BoardNumberOf(const QByteArray& line) { return std::int16_t(line.mid(3, 3).toInt()); }

// The board of a taken line, or false on a syntax error.
bool ParseLogBoard(const QByteArray& line, BoardRecord& record)
{
    // Starting from an empty board lets the duplicate test below work across all four hands.
    record = EmptyBoard;
    for (int hand = 0; hand < 4; ++hand) {
        int suit = 0;
        const QByteArray text = line.mid(FirstHandColumn + HandColumns * hand, HandCharacters);
        for (char c : text) {
            if (c == '.') {
                // Dots separate the suits, so a fourth dot would start a fifth suit.
                if (++suit > 3) return false;
                continue;
            }
            const int rank = RankOfLetter(c);
            if (rank == 0) return false;
            // The suit counts from 0 here: rank 3 after one dot is 13 + 3 = 16.
            const int card = suit * 13 + rank;
            if (record.Holder[card] != 0) return false;
            record.Holder[card] = std::uint8_t(hand + 1);
        }
    }
    return true;
}

void ShowLogFormatError(const QString& text)
{
    ShowMessage(FirstLineNamingFile(text, BoardSetFileName), MsgStyle::Critical, QStringLiteral("Load Log Error"));
}

void ShowSyntaxError(int lineNumber)
{
    ShowLogFormatError(FilledMessage(MsgLogSyntaxError, QString::number(lineNumber)));
}

void ShowReadFailure(const FileFailure& failure, int lineNumber)
{
    if (failure.number == 0) {
        // Refused by the program itself: no number of the system to show.
        ShowMessage(QString(Messages[MsgLoadRefused]).replace(QStringLiteral("###"), DescriptionWithFile(failure)),
                    MsgStyle::Critical, QStringLiteral("Load Log Error"));
        return;
    }
    QString text = Messages[MsgLogLoadError];
    text.replace(QStringLiteral("***"), QString::number(failure.number));
    text.replace(QStringLiteral("###"), DescriptionWithFile(failure));
    text.replace(QStringLiteral("^^^"), QString::number(lineNumber));
    ShowMessage(text, MsgStyle::Critical, QStringLiteral("Load Log Error"));
}

}  // namespace

bool BeginsAsLogBoardLine(const QByteArray& line)
{
    // A line shorter than the pattern is compared as far as it goes, with three blanks and one
    // digit as the minimum. A cut line such as "   017" therefore counts as a board line and is
    // later reported as a syntax error.
    constexpr std::string_view Start = "   ddd :";  // d: a digit
    if (line.size() < 4) return false;
    for (qsizetype i = 0; i < line.size() && i < qsizetype(Start.size()); ++i)
        if (Start[std::size_t(i)] == 'd' ? !IsDigit(line[i]) : line[i] != Start[std::size_t(i)]) return false;
    return true;
}

// The strict test: the full beginning and one of the two exact lengths.
bool IsLogBoardLine(const QByteArray& line)
{
    return (line.size() == LineWithoutDealId || line.size() == LineWithDealId) && BeginsAsLogBoardLine(line);
}

std::uint8_t LoadLogFile(const QString& /*formatName*/)
{
    if (BoardSetFileName.isEmpty()) return 0;
    TextLineReader reader(BoardSetFileName);
    FileFailure failure;
    if (!reader.Open(&failure)) {
        ShowReadFailure(failure, 0);
        return 0;
    }
    // Checked before any line is read, so text in such an encoding is reported as that and not as
    // a file without boards.
    if (const QString encoding = UnreadableEncodingOf(reader.FirstBytes(4)); !encoding.isEmpty()) {
        ShowLogFormatError(UnreadableEncodingText(encoding));
        return 0;
    }
    RunState state = RunState::None;
    bool boardFound = false;
    int lineNumber = 0;
    std::int16_t previous = 0;  // the board of the taken line before
    QByteArray line;
    while (NextLine(reader, line)) {
        ++lineNumber;
        // A board line cut short still belongs to its set: the set is not
        // taken as ending before it.
        if (!BeginsAsLogBoardLine(line)) {
            // The first other line completes an accepted run, and the rest of the file stays
            // unread. After a refused run the state returns to None, so the next run gets its own
            // question.
            if (state == RunState::Taking) break;
            state = RunState::None;
            continue;
        }
        // Set before the question, so a file whose runs are all refused is not reported as having
        // no boards.
        boardFound = true;
        if (state == RunState::None) {
            QString question = Messages[MsgLogSetFound];
            question.replace(QStringLiteral("***"), QString::number(lineNumber));
            const int answer =
                MsgBox(question, MsgStyle::YesNoCancel | MsgStyle::Information, QStringLiteral("Read Log File"));
            if (answer == MsgResult::Cancel) return 0;
            if (answer != MsgResult::Yes) {
                state = RunState::Skipping;
                continue;
            }
            state = RunState::Taking;
            // Taken before the line is fully checked; a bad number is refused further down in the
            // same pass.
            FirstBoard = BoardNumberOf(line);
        }
        if (state == RunState::Skipping) continue;
        const std::int16_t n = BoardNumberOf(line);
        // Numbers may have gaps, such as 5 and then 7, but may not repeat or go back.
        // ParseLogBoard comes last because it relies on the line having its full length.
        BoardRecord record;
        // A logged set runs upwards: a board not above the one before cannot belong to it.
        if (!IsLogBoardLine(line) || n < 1 || n > MaxBoardNumber || n <= previous || !ParseLogBoard(line, record)) {
            ShowSyntaxError(lineNumber);
            return 0;
        }
        previous = n;
        LastBoard = n;
        StoreLoadedBoard(record, n);
    }
    // NextLine ends the loop both at the end of the file and on a failed read, so the failure has
    // to be asked for separately.
    if (reader.Failed(&failure)) {
        ShowReadFailure(failure, lineNumber);
        return 0;
    }
    if (!boardFound) {
        ShowLogFormatError(NoBoardFoundText());
        return 0;
    }
    // A file whose every run the operator passed over loads nothing.
    return state == RunState::Taking ? 1 : 0;
}
