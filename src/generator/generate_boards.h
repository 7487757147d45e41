#pragma once
// Making a new board set. For every board of the range the run draws deals
// from the generator that HashGenerator.GeneratorKind names and keeps the
// first one that passes the rejection rules switched on: odd hand shapes, a
// hand repeated from an earlier board of the set, a hand repeated from the
// history. In the empty mode it makes boards that carry only their number,
// dealer and vulnerability.
//
// The generation window drives a run through GenerationControls; anything
// else (tests, benchmarks) can do the same without a window.
#include "core/board.h"

#include <QString>
#include <cstdint>
#include <optional>

constexpr int CandidatesPerBoard = 50;
constexpr int ShapeFactor = 8;
// More shape rejects than this make the result box red.
constexpr int ShapeRejectsTolerated = 5;

struct RejectRules {
    bool shape = false;
    bool inner = false;
    bool history = false;
};

// What a run reads from its window while it goes on, and what it shows there.
class GenerationControls {
public:
    virtual ~GenerationControls() = default;
    // Random boards (true) or empty ones: read when the run chooses its path
    // and again when it logs.
    virtual bool RandomBoards() = 0;
    // Read anew for every candidate: a change during the run applies from the
    // next candidate on.
    virtual RejectRules Rules() = 0;
    // The range is good and the set is about to be replaced.
    virtual void RunStarted() {}
    // Boards made so far.
    virtual void ShowBoardsMade(int /*count*/) {}
};

// The most alike pair of hands a run has seen. A number never set shows as
// nothing and a letter never set as a blank.
struct SimilarityMaximum {
    std::uint8_t score = 0;
    std::optional<int> newBoard;
    std::uint8_t newHand = ' ';
    std::optional<int> otherBoard;  // earlier board of the set, or history board
    std::uint8_t otherHand = ' ';
    QString setName;  // the recorded set of the history board
};

// Score, comma and blank, the new board and its hand letter, a colon, the
// other board and its hand letter: "9, 5N:12E".
QString SimilarityText(const SimilarityMaximum& maximum);

enum class GenerationOutcome {
    RangeRefused,  // a box was shown, nothing changed
    Generated,     // random boards first..last
    EmptyBoards,   // empty boards first..last
    Failed,        // a board's candidates were all rejected: no set
};

enum class RangeBox { First, Last };

struct GenerationResult {
    GenerationOutcome outcome = GenerationOutcome::RangeRefused;
    RangeBox refusedBox = RangeBox::First;  // the box to correct after a refusal
    // Rejected candidates (not boards) per rule.
    int shapeRejects = 0;
    int innerRejects = 0;
    int historyRejects = 0;
    SimilarityMaximum inner;  // its new board starts as 0, not as nothing
    SimilarityMaximum history;
};

// The number of hands of pattern `index` that a set may hold when board
// `boardNumber` is made: frequency x 8 x board number in single precision,
// rounded to the nearest integer, halves to even.
int ShapeAllowance(int index, int boardNumber);

// True when a hand of `candidate` has a pattern that the set may take no more
// of on board b: more than its allowance so far, or none allowed and a rarer
// pattern already there. Judged against ShapeCounts as they stand, with the
// pattern indexes that ComputeBoardStats put in the candidate.
bool BreaksShapeRule(const BoardRecord& candidate, int boardNumber);

// Empties record n of BoardSet: cards, derived fields, tricks and status;
// BoardNumber becomes n. Dealer, vulnerability and deal id stay.
void ClearBoard(int boardNumber);

// Replaces the board set with boards first..last. Refuses a bad range with a
// warning box before anything changes; logs every run that passes the checks.
GenerationResult GenerateBoards(int first, int last, GenerationControls& controls);
