/*
 * Replaces the global board set with a new range. After the range check it empties every record,
 * then either stamps empty boards or draws candidates for one board after another until one passes
 * the rules in force. Each accepted board shapes what follows: its patterns go into ShapeCounts
 * and its hand masks into AcceptedBoards, so boards must be made in ascending order. Nothing here
 * seeds a generator; the caller does that first. LastBoard stays 0 until a run succeeds, so a
 * failed run leaves no valid range behind.
 */
#include "generator/generate_boards.h"

#include "core/board.h"
#include "core/board_set.h"
#include "core/log.h"
#include "core/main_window_view.h"
#include "core/messages.h"
#include "core/set_statistics.h"
#include "core/similarity.h"
#include "core/startup.h"
#include "generator/hash_generator.h"
#include "generator/shuffle.h"
#include "platform/clock.h"
#include "platform/prompts.h"

#include <QLineEdit>
#include <cmath>
#include <vector>

namespace {

const QString BoxTitle = QStringLiteral("Generate New Board Set");

QString NumberText(const std::optional<int>& number) { return number ? QString::number(*number) : QString(); }

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The range checks; true when the run may go on.
bool RangeAccepted(int first, int last, GenerationResult& result)
{
    struct Check {
        bool refused;
        MessageSlot message;
        RangeBox box;
    };
    // A first board of 0 (an emptied box) would make a set outside the board
    // numbers the rest of the program knows.
    const Check checks[] = {
        {first > last, MsgLastBeforeFirst, RangeBox::First},
        {first < 1, MsgPrefFirstBoardRange, RangeBox::First},
        {first > MaxBoardNumber, MsgFirstBoardMax, RangeBox::First},
        {last > MaxBoardNumber, MsgLastBoardMax, RangeBox::Last},
    };
    // The first refused check decides the message, so the order of the table matters: 5 to 3
    // reports the last board before the first, 0 to 0 the bad first board. A last board below 1
    // needs no check of its own, because it is then either below the first board or the first
    // board is below 1 too.
    for (const Check& check : checks) {
        if (!check.refused) continue;
        MsgBox(Messages[check.message], MsgStyle::OkOnly | MsgStyle::Exclamation, BoxTitle);
        result.refusedBox = check.box;
        return false;
    }
    return true;
}

// The new set has no file and no event yet. The main window's boxes pass
// their change through to the event fields and mark the set as modified.
void ForgetFileAndEvent()
{
    BoardSetFileName.clear();
    StartNewBoardSet(QString());
    if (MainWindowView* window = CurrentMainWindow()) {
        for (QLineEdit* box :
             {window->txtFileName(), window->txtEventName(), window->txtEventSite(), window->txtEventDate()})
            box->clear();
    } else {
        // Without a window no box passes the change on, so the event fields are emptied directly.
        EventName.clear();
        EventSite.clear();
        EventDate.clear();
    }
}

// The boards accepted so far, as masks, for the inner rule.
struct AcceptedBoards {
    int first = 0;
    // One entry for each accepted board, in order, so masks[k] belongs to board first + k.
    std::vector<HandMasks> masks;
};

// True when a hand of the candidate repeats one of an earlier board. Records
// a new maximum only while the candidate still stands. Only boards that score
// above the maximum so far can change anything, and the search kernel finds
// those; a rejecting score is always above it.
bool BreaksInnerRule(const HandMasks& candidate, int b, const AcceptedBoards& accepted, SimilarityMaximum& maximum)
{
    const std::size_t count = accepted.masks.size();
    // The threshold is read again on each search, so a maximum raised by one hit narrows the rest
    // of the scan. The ++k steps past the board just compared.
    for (std::size_t k = 0;
         (k = FindFirstScoreAbove(candidate, accepted.masks.data(), k, count, maximum.score)) < count; ++k) {
        std::uint8_t earlierHand = 0;
        std::uint8_t candidateHand = 0;
        const std::uint8_t score = CompareHandMasks(accepted.masks[k], candidate, earlierHand, candidateHand);
        // Returning before the record is made keeps maximum.score below InnerSimilarityLimit, and
        // that is what allows the search to skip everything at or below the maximum.
        if (score >= InnerSimilarityLimit) return true;
        // With first = 5 and k = 2 the other board is 7. The set name stays empty because both
        // hands are in the new set.
        maximum = {score, b, candidateHand, accepted.first + int(k), earlierHand, QString()};
    }
    return false;
}

// Judges the candidate by the one best match that the history search reports. An equal score does
// not replace the maximum, so the earliest pair with the highest score is kept.
bool BreaksHistoryRule(const BoardRecord& candidate, int b, SimilarityMaximum& maximum)
{
    int historyBoard = 0;
    QString setName;
    std::uint8_t candidateHand = 0;
    std::uint8_t historyHand = 0;
    const std::uint8_t score = FindSimilarInHistory(candidate, historyBoard, setName, candidateHand, historyHand);
    if (score >= HistorySimilarityLimit) return true;
    if (score > maximum.score) maximum = {score, b, candidateHand, historyBoard, historyHand, setName};
    return false;
}

// Draws candidates for board b until one passes; false when all are rejected.
bool MakeBoard(int b, GenerationControls& controls, AcceptedBoards& accepted, GenerationResult& result)
{
    // Every rejection, whatever the rule, uses up one of the board's draws; the count starts again
    // for the next board.
    for (int left = CandidatesPerBoard; left > 0; --left) {
        BoardRecord candidate = HashGenerator.GeneratorKind == 1 ? NextHashDeal() : ShuffleDeckRegister();
        // Must come before the shape rule and the counting below, since both read the ShapeIndex
        // values it fills in.
        ComputeBoardStats(candidate);
        const HandMasks masks = MakeHandMasks(candidate);
        // Read once per candidate, so that all three tests of a candidate see the same switches.
        const RejectRules rules = controls.Rules();
        // The first rule that fails ends the tests, so a candidate adds to one reject count at
        // most, and the history is searched only for candidates that passed the other rules.
        if (rules.shape && BreaksShapeRule(candidate, b)) {
            ++result.shapeRejects;
            continue;
        }
        if (rules.inner && BreaksInnerRule(masks, b, accepted, result.inner)) {
            ++result.innerRejects;
            continue;
        }
        if (rules.history && BreaksHistoryRule(candidate, b, result.history)) {
            ++result.historyRejects;
            continue;
        }
        candidate.Vulnerability = DefaultVulnerability(std::int16_t(b));
        candidate.Dealer = DefaultDealer(std::int16_t(b));
        candidate.BoardNumber = std::int16_t(b);
        BoardSet[b] = candidate;
        // Only accepted boards are counted, four hands each; rejected candidates leave the shape
        // allowances untouched.
        for (int hand = 1; hand <= 4; ++hand) ++ShapeCounts[candidate.ShapeIndex[hand]];
        // Stored even while the inner rule is off, so that switching it on during the run compares
        // new candidates with all earlier boards, and masks[k] keeps matching its board number.
        accepted.masks.push_back(masks);
        controls.ShowBoardsMade(b - accepted.first + 1);
        return true;
    }
    return false;
}

// Relies on ClearBoard having emptied the records already; only the fields that follow from the
// board number are set.
void MakeEmptyBoards(int first, int last)
{
    for (int b = first; b <= last; ++b) {
        BoardSet[b].Vulnerability = DefaultVulnerability(std::int16_t(b));
        BoardSet[b].Dealer = DefaultDealer(std::int16_t(b));
        BoardSet[b].BoardNumber = std::int16_t(b);
    }
}

// A random run gives a line such as "  Generate: 1,16 : 1,0,1 : 3,0,2": range, switches, rejects
// per rule. The switches are read again here, so they show the state at the end of the run. An
// empty run logs the range alone.
void LogRun(int first, int last, GenerationControls& controls, const GenerationResult& result)
{
    QString line = QStringLiteral("  Generate: %1,%2").arg(first).arg(last);
    if (!controls.RandomBoards()) {
        WriteLogLine(line);
        return;
    }
    const RejectRules rules = controls.Rules();
    line += QStringLiteral(" : ") + Flag(rules.shape) + u',' + Flag(rules.inner) + u',' + Flag(rules.history) +
            QStringLiteral(" : %1,%2,%3").arg(result.shapeRejects).arg(result.innerRejects).arg(result.historyRejects);
    WriteLogLine(line);
    LogBoardRange(first, last, HashGenerator.GeneratorKind);
}

}  // namespace

QString SimilarityText(const SimilarityMaximum& maximum)
{
    return QString::number(maximum.score) + QStringLiteral(", ") + NumberText(maximum.newBoard) +
           QLatin1Char(char(maximum.newHand)) + u':' + NumberText(maximum.otherBoard) +
           QLatin1Char(char(maximum.otherHand));
}

// With a frequency of 0.01, board 6 gives 0.48 and allows 0, board 10 gives 0.8 and allows 1. The
// board number itself counts, not the number of boards made, so a range starting at 101 begins
// with the allowance of board 101.
int ShapeAllowance(int index, int boardNumber)
{
    if (index < 1 || index > ShapePatternCount) return 0;
    const float allowance = ShapeFrequency[index] * float(ShapeFactor) * float(boardNumber);
    return int(std::nearbyint(allowance));
}

bool BreaksShapeRule(const BoardRecord& candidate, int boardNumber)
{
    for (int hand = 1; hand <= 4; ++hand) {
        const int index = candidate.ShapeIndex[hand];
        const int allowance = ShapeAllowance(index, boardNumber);
        // The count does not yet include the candidate, and its four hands are not counted against
        // each other. With an allowance of 1, a count of 1 still passes and a count of 2 rejects.
        if (ShapeCounts[index] > allowance) return true;
        // A count of 0 passes the test above even when nothing is allowed, so such a pattern can
        // still enter, but only while no pattern with a higher index is in the set.
        if (allowance == 0)
            for (int rarer = index + 1; rarer <= ShapePatternCount; ++rarer)
                if (ShapeCounts[rarer] > 0) return true;
    }
    return false;
}

void ClearBoard(int boardNumber)
{
    BoardRecord& board = BoardSet[boardNumber];
    board.Holder.fill(0);
    board.CardCount.fill(0);
    board.ShapeIndex.fill(0);
    board.Hcp.fill(0);
    board.DistPoints.fill(0);
    board.DdTricks.fill(0);
    board.Status = 0;
    board.BoardNumber = std::int16_t(boardNumber);
}

GenerationResult GenerateBoards(int first, int last, GenerationControls& controls)
{
    GenerationResult result;
    // Without any inner match the text therefore reads "0, 0 : ", with a board number in front of
    // the colon.
    result.inner.newBoard = 0;
    if (!RangeAccepted(first, last, result)) return result;

    controls.RunStarted();
    LastBoard = 0;
    // Set here too, because without a window no box marks the set as modified.
    BoardSetModified = QStringLiteral("1");
    ForgetFileAndEvent();
    // Clears all records, not just the range, so that no board of a larger earlier set survives
    // outside it.
    for (int b = 1; b <= MaxBoardNumber; ++b) ClearBoard(b);
    for (int i = 1; i <= ShapePatternCount; ++i) ShapeCounts[i] = 0;

    if (!controls.RandomBoards()) {
        FirstBoard = std::int16_t(first);
        LastBoard = std::int16_t(last);
        controls.ShowBoardsMade(last - first + 1);
        MakeEmptyBoards(first, last);
        result.outcome = GenerationOutcome::EmptyBoards;
    } else {
        AcceptedBoards accepted{first, {}};
        accepted.masks.reserve(std::size_t(last - first + 1));
        result.outcome = GenerationOutcome::Generated;
        for (int b = first; b <= last; ++b) {
            // Lets waiting events through once per board, so that a switch changed in the window
            // can reach the next call of Rules.
            CurrentClock().PumpEvents();
            if (!MakeBoard(b, controls, accepted, result)) {
                MsgBox(QStringLiteral("    Cannot generate!      "), MsgStyle::OkOnly | MsgStyle::Critical, BoxTitle);
                // Boards already made stay in BoardSet, but LastBoard remains 0 and FirstBoard
                // keeps its earlier value.
                result.outcome = GenerationOutcome::Failed;
                break;
            }
        }
        if (result.outcome == GenerationOutcome::Generated) {
            LastBoard = std::int16_t(last);
            FirstBoard = std::int16_t(first);
        }
    }
    LogRun(first, last, controls, result);
    return result;
}
