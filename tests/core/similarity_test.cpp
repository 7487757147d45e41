// Deal similarity: the score of two boards, the most alike pair of a set and
// the most alike recorded board, with their tie orders.
#include "core/board_set.h"
#include "core/history.h"
#include "core/similarity.h"
#include "deal_fixtures.h"
#include "support/reset_shared_state.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Scores pairs of deals by the cards two hands share, then checks the search for the most alike
// pair in the current set and for the most alike board in the history. Small cases have their
// results written out; for a full ring they come from a plain record-by-record walk that uses
// CompareHands, so the history tests lean on the CompareHands test. The searches read shared
// state, so their tests reset the set or load the history first. A '?' in the hand letters marks
// an output that a search left untouched.
BoardRecord SuitPerHand()
{
    BoardRecord board;
    for (int card = 1; card <= 52; ++card) board.Holder[card] = CardSuit[card];
    return board;
}

// A deal sharing cells[i][j] cards between hand i of SuitPerHand() and hand j
// of the deal (rows and columns must add up to 13).
BoardRecord DealSharing(const int (&cells)[4][4])
{
    BoardRecord board;
    for (int i = 0; i < 4; ++i) {
        // Hand i of SuitPerHand() holds cards 13 * i + 1 to 13 * i + 13, so row i deals out just
        // that block. The row {3, 4, 3, 3} for i = 0 gives cards 1-3 to hand 1, 4-7 to hand 2,
        // 8-10 to hand 3 and 11-13 to hand 4. A row adding up to more than 13 would run into the
        // next block.
        int card = i * 13 + 1;
        for (int j = 0; j < 4; ++j)
            for (int n = 0; n < cells[i][j]; ++n) board.Holder[card++] = std::uint8_t(j + 1);
    }
    return board;
}

std::string Letters(std::uint8_t handA, std::uint8_t handB) { return {char(handA), char(handB)}; }

// Runs `check` with every search kernel this processor has, then goes back to
// the fastest.
template <class Check>
void ForEachKernel(Check check)
{
    for (const QString& kernel : SimilarityKernels()) {
        SCOPED_TRACE(kernel.toStdString());
        ASSERT_TRUE(SetSimilarityKernelForTesting(kernel));
        check();
    }
    // The chosen kernel outlives this call, so without the reset later tests would run on the last
    // one of the list.
    SetSimilarityKernelForTesting(QString());
}

TEST(CompareHands, ScoreAndHandsOfTheFirstBestCell)
{
    std::mt19937 random(1);
    const BoardRecord deal = RandomDeal(random, 1);
    BoardRecord partial;  // five spades with North; five cards with a holder outside 1..4
    // All ten cards are spades, which North holds in SuitPerHand(). If the holder 9 counted for
    // North, the score would be 10 instead of 5.
    for (int card = 1; card <= 10; ++card) partial.Holder[card] = card <= 5 ? 1 : 9;
    // Five cells hold a four. Going through the hands of a first and those of b within each, the
    // first is row 0, column 1, hence "NE"; going by columns would give "EN".
    const int fourAtMost[4][4] = {{3, 4, 3, 3}, {4, 3, 3, 3}, {3, 3, 3, 4}, {3, 3, 4, 3}};

    struct Case {
        const char* what;
        BoardRecord a;
        BoardRecord b;
        int score;
        const char* letters;
    };
    // A clockwise turn by one seat puts North's cards with East, so the 13 common cards are found
    // at "NE"; three seats put them with West. With no cards each cell is 0 and the first one,
    // "NN", is still reported.
    const Case cases[] = {
        {"the same deal", deal, deal, 13, "NN"},
        {"every hand one seat clockwise", deal, Rotated(deal, 1), 13, "NE"},
        {"three seats clockwise", deal, Rotated(deal, 3), 13, "NW"},
        {"no cards", EmptyBoard, deal, 0, "NN"},
        {"at most four in common: the first cell with four", SuitPerHand(), DealSharing(fourAtMost), 4, "NE"},
        {"cards without a holder on one side", partial, SuitPerHand(), 5, "NN"},
        {"a partial board as b", SuitPerHand(), Rotated(partial, 2), 5, "NS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero is no hand letter, so the "no cards" case also proves that both letters are written
        // at score 0.
        std::uint8_t handA = 0;
        std::uint8_t handB = 0;
        EXPECT_EQ(CompareHands(c.a, c.b, handA, handB), c.score);
        EXPECT_EQ(Letters(handA, handB), c.letters);
    }
}

TEST(FindSimilarInSet, LaterBoardFirstAndTheFirstPairWinsTies)
{
    std::mt19937 random(2);
    const std::vector<BoardRecord> deals = RandomDeals(random, 2);

    struct Case {
        const char* what;
        int first;
        std::vector<BoardRecord> boards;
        int score;
        int boardI;
        int boardJ;
        const char* letters;  // "??": left as they were
    };
    // In the last case board 7 is board 5 turned one seat clockwise, which takes West's cards to
    // North: North of board 7 matches West of board 5, "NW". The first letter belongs to the later
    // board.
    const Case cases[] = {
        {"no set", 0, {}, 0, 0, 0, "??"},
        {"one board", 1, {deals[0]}, 0, 0, 0, "??"},
        {"boards without cards", 1, {EmptyBoard, EmptyBoard}, 0, 0, 0, "??"},
        // Boards 7 and 8 repeat boards 5 and 6: (7, 5) comes before (8, 6).
        {"two repeated boards", 5, {deals[0], deals[1], Rotated(deals[0], 1), deals[1]}, 13, 7, 5, "NW"},
    };
    ForEachKernel([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each case starts without a set; otherwise "no set" would search the boards left by
            // the previous kernel's last case.
            ResetSharedState();
            if (!c.boards.empty()) SetBoards(c.first, c.boards);
            // The start values differ from the expected ones on purpose: the board numbers must be
            // set to 0 when nothing is found, while the letters must stay '?'.
            int boardI = -1;
            int boardJ = -1;
            std::uint8_t handA = '?';
            std::uint8_t handB = '?';
            EXPECT_EQ(FindSimilarInSet(boardI, boardJ, handA, handB), c.score);
            EXPECT_EQ(boardI, c.boardI);
            EXPECT_EQ(boardJ, c.boardJ);
            EXPECT_EQ(Letters(handA, handB), c.letters);
        }
    });
}

struct HistoryMatch {
    int score = 0;
    int boardNo = 0;
    QString setName;
    std::string letters;
    bool operator==(const HistoryMatch&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HistoryMatch. Without it a failed comparison would not show the fields in readable form.
void PrintTo(const HistoryMatch& m, std::ostream* out)
{
    *out << m.score << " board " << m.boardNo << " \"" << m.setName.toStdString() << "\" " << m.letters;
}

HistoryMatch SearchHistory(const BoardRecord& board)
{
    HistoryMatch match;
    std::uint8_t handA = '?';
    std::uint8_t handB = '?';
    match.score = FindSimilarInHistory(board, match.boardNo, match.setName, handA, handB);
    match.letters = Letters(handA, handB);
    return match;
}

TEST(FindSimilarInHistory, EmptyHistoryFindsNothing)
{
    ScriptedPrompts prompts;
    LoadHistory();
    std::mt19937 random(3);
    EXPECT_EQ(SearchHistory(RandomDeal(random, 1)), (HistoryMatch{0, 0, QStringLiteral("<none>"), "??"}));
}

TEST(FindSimilarInHistory, OldestRecordWinsAndNewSetsAreSeen)
{
    ScriptedPrompts prompts;
    LoadHistory();
    std::mt19937 random(4);
    const std::vector<BoardRecord> deals = RandomDeals(random, 3);
    SetBoards(1, {deals[0], deals[1]});
    AppendHistory(QStringLiteral("First"));
    EXPECT_EQ(SearchHistory(deals[1]), (HistoryMatch{13, 2, QStringLiteral("First"), "NN"}));
    // This deal is not recorded yet, so a full match would be wrong. The search also runs once
    // before the second set is appended, which shows below that a later append is picked up.
    EXPECT_LT(SearchHistory(deals[2]).score, 13);

    // Board 1 of the second set is deals[1] turned, so it also scores 13 for deals[1]. The older
    // record in "First" must keep the win.
    SetBoards(1, {Rotated(deals[1], 1), deals[2]});
    AppendHistory(QStringLiteral("Second"));
    EXPECT_EQ(SearchHistory(deals[1]), (HistoryMatch{13, 2, QStringLiteral("First"), "NN"}));
    // The query is turned, not the record: its North holds what South holds in the record, so the
    // query's hand comes first in "NS".
    EXPECT_EQ(SearchHistory(Rotated(deals[2], 2)), (HistoryMatch{13, 2, QStringLiteral("Second"), "NS"}));
}

// The search as the walk of the ring reads: from the end marker, one record
// after the other, boards counted from the first set header on.
HistoryMatch WalkTheRing(const BoardRecord& board)
{
    HistoryMatch best{0, 0, QStringLiteral("<none>"), "??"};
    QString current;
    int record = HistoryWritePos;
    // Counting visits rather than comparing positions takes in each slot once. With 10 records and
    // the write position at 8 the order is 8, 9, 10, 1, up to 7, which is oldest to newest.
    for (int visited = 0; visited < HistoryMaxRecord; ++visited, ++record) {
        if (record > HistoryMaxRecord) record = 1;
        if (HistoryKinds[record] == HistoryKind::SetHeader) {
            const int session = FindSessionByRecord(record);
            // An empty name makes the boards that follow be skipped until the next header with a
            // session. The same rule skips boards met before the first header, as the name starts
            // empty.
            current = session == 0 ? QString() : HistorySessionNames[session];
        } else if (HistoryKinds[record] == HistoryKind::Board && !current.isEmpty()) {
            std::uint8_t handA = 0;
            std::uint8_t handB = 0;
            const int score = CompareHands(board, HistoryBoards[record], handA, handB);
            // Only a higher score replaces the best, so among equal scores the oldest record
            // stays.
            if (score > best.score) best = {score, HistoryBoards[record].BoardNumber, current, Letters(handA, handB)};
        }
    }
    return best;
}

TEST(FindSimilarInHistory, AgreesWithTheWalkOfAFullRing)
{
    ScriptedPrompts prompts;
    LoadHistory();
    std::mt19937 random(5);
    // 33 sets of 640 make 21120 boards besides their headers. The assertion below stops the test
    // if that did not fill the ring, since a part-filled one would not test the wrap.
    for (int set = 1; set <= 33; ++set) AppendRandomSet(random, QStringLiteral("Set %1").arg(set), 640);
    ASSERT_EQ(HistoryMaxRecord, HistoryCapacity);
    CloseHistory();
    LoadHistory();  // names of 43 characters, boards with derived fields only

    std::vector<BoardRecord> queries = RandomDeals(random, 6);
    for (int record : {HistoryWritePos + 5, 1000, 15000}) {  // an orphan, then recorded boards
        queries.push_back(HistoryBoards[record]);
        queries.push_back(Rotated(HistoryBoards[record], 3));
    }
    // Few cards: many records tie, and the oldest must win.
    for (int cards : {1, 3, 6}) {
        BoardRecord partial = RandomDeal(random, 1);
        // With only card 1 left, each complete recorded deal scores 1, because one of its hands
        // must hold that card. The result then depends on the tie order alone.
        for (int card = cards + 1; card <= 52; ++card) partial.Holder[card] = 0;
        queries.push_back(partial);
    }
    // Worked out once, before a kernel is forced, so each kernel is held to the same answers.
    std::vector<HistoryMatch> expected;
    for (const BoardRecord& query : queries) expected.push_back(WalkTheRing(query));
    ForEachKernel([&] {
        for (std::size_t i = 0; i < queries.size(); ++i) EXPECT_EQ(SearchHistory(queries[i]), expected[i]) << i;
    });
}

}  // namespace
