// Making a board set with rejection, without the window.
#include "generator/generate_boards.h"

#include "../core/deal_fixtures.h"
#include "core/board_set.h"
#include "core/history.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/set_statistics.h"
#include "core/similarity.h"
#include "core/startup.h"
#include "generator/deal_numbering.h"
#include "generator/entropy_pool.h"
#include "generator/hash_generator.h"
#include "generator/log_lines.h"
#include "generator/shuffle.h"
#include "platform/clock.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The window's choices, fixed or changed by the test as the run goes on.
struct FixedControls final : GenerationControls {
    bool random = true;
    // The second rule is inner, the one against likeness within the set: a run with only that one
    // on logs its rules as 0,1,0.
    RejectRules rules{false, true, true};
    // The counts in the order the run reported them, which also shows how often it did.
    std::vector<int> shown;
    // Lets a test step in between two boards; it may be left empty.
    std::function<void(int)> onBoardMade;

    bool RandomBoards() override { return random; }
    RejectRules Rules() override { return rules; }
    void ShowBoardsMade(int count) override
    {
        // The count is noted before the hook runs, and the hook may change rules, which the run
        // asks for again as it goes on.
        shown.push_back(count);
        if (onBoardMade) onBoardMade(count);
    }
};

bool CountingBytes(std::uint8_t* buffer, std::size_t length, RandomSourceError*)
{
    for (std::size_t i = 0; i < length; ++i) buffer[i] = static_cast<std::uint8_t>(i * 11);
    return true;
}

// Seeds the generator of `kind` from fixed inputs, as its button would.
void SeedGenerator(std::uint8_t kind)
{
    for (int i = 1; i <= 64; ++i) SeedPool[i] = static_cast<std::uint8_t>(i);
    HashGenerator.GeneratorKind = kind;
    // The hash generator needs the binomial table, the hashed pool, the system's random bytes and
    // a counter at 0, so that each run starts alike. The shuffle generator needs only its four
    // register words, which are set here without pool or clock.
    if (kind == 1) {
        BuildBinomialTable();
        SetRandomSourceForTesting(CountingBytes);
        HashSeedPool();
        // A failed ASSERT leaves only this helper, with the counter not yet set; the calling test
        // goes on.
        ASSERT_TRUE(FetchSystemRandom());
        HashGenerator.HashCounter = 0;
    } else {
        ShiftRegister = {0x01020304, 0x05060708, 0x090A0B0C, 0x00040064};
    }
}

// Dealer, vulnerability and deal id are copied from the board itself, so they are not judged here,
// and a test that cares about them must check them separately. Everything else must equal a new
// record with number n.
bool IsCleared(const BoardRecord& board, int n)
{
    BoardRecord empty;
    empty.BoardNumber = std::int16_t(n);
    empty.Dealer = board.Dealer;
    empty.Vulnerability = board.Vulnerability;
    empty.DealId = board.DealId;
    return board == empty;
}

// Gives each test a fixed clock, a log, scripted message boxes and its own controls. The board
// set, its names, the similarity limits and the generator state are globals outside the fixture,
// so a test sets those it depends on.
class GenerateBoardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the log is started, so that any date read there is the fixed one.
        SetClock(&clock);
        InitLogFile();
    }
    void TearDown() override
    {
        CloseHistory();
        // The clock is a member and dies with the fixture, so the global pointer to it must be
        // dropped first.
        SetClock(nullptr);
    }

    // A set of `count` random boards from 1, saved.
    void LoadOldSet(int count)
    {
        // The fixed seed gives the same boards at every call. File name, event name and the saved
        // mark "0" are there so that a test can see whether a run replaced or kept them.
        std::mt19937 random(7);
        SetBoards(1, RandomDeals(random, count));
        BoardSetFileName = QStringLiteral("old.pbn");
        EventName = QStringLiteral("Club night");
        BoardSetModified = QStringLiteral("0");
    }

    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0))};
    ScriptedPrompts prompts;
    FixedControls controls;
};

}  // namespace

TEST(ShapeRule, AllowancesOfTheFirstTwoBoards)
{
    ASSERT_EQ(ShapeNames[1], "4432");
    for (int index = 1; index <= ShapePatternCount; ++index) {
        SCOPED_TRACE(ShapeNames[index].toStdString());
        // Pattern 1 may occur twice by board 1 and three times by board 2; patterns 2 to 5 once
        // and twice; 6 to 9 not at all and once; the rest not at all on either board.
        const int board1 = index == 1 ? 2 : index <= 5 ? 1 : 0;
        const int board2 = index == 1 ? 3 : index <= 5 ? 2 : index <= 9 ? 1 : 0;
        EXPECT_EQ(ShapeAllowance(index, 1), board1);
        EXPECT_EQ(ShapeAllowance(index, 2), board2);
    }
    EXPECT_EQ(ShapeNames[9], "5521");  // 0.507...: rounds up on board 2
    // The figures agree with twice the number of such hands to be expected: about 21.55 percent of
    // hands are 4432, and 640 boards have 2560 hands, so 2 * 2560 * 0.2155 = 1103.
    EXPECT_EQ(ShapeAllowance(1, 640), 1103);
}

TEST(ShapeRule, RarePatternsOnlyWhileNothingRarerOccurred)
{
    // North 6322, East 4441 (allowance 0 on board 2), South and West 4432.
    BoardRecord candidate;
    // Entry 0 is not a hand; entries 1 to 4 are North, East, South and West.
    candidate.ShapeIndex = {0, 6, 10, 1, 1};
    // The counts are global and may hold the hands of an earlier run.
    ShapeCounts.fill(0);
    EXPECT_FALSE(BreaksShapeRule(candidate, 1)) << "all counts 0: the first board always passes";
    EXPECT_FALSE(BreaksShapeRule(candidate, 2));

    // East's 4441 has allowance 0 on board 2, so a single earlier hand of a rarer pattern is
    // enough to refuse the candidate. North's 6322 has allowance 1 there and would still pass.
    ShapeCounts[11] = 1;  // 7321, rarer than 4441, occurred already
    EXPECT_TRUE(BreaksShapeRule(candidate, 2));
    ShapeCounts[11] = 0;

    ShapeCounts[10] = 1;  // 4441 itself
    EXPECT_TRUE(BreaksShapeRule(candidate, 2));
    // A count equal to the allowance passes; only one above it breaks the rule.
    EXPECT_FALSE(BreaksShapeRule(candidate, 3)) << "4441 allows 1 on board 3";
    ShapeCounts[10] = 0;

    // Both 4432 hands are judged against the count before the candidate.
    ShapeCounts[1] = 3;
    // The allowance of 4432 on board 2 is 3. A count of 3 passes although the candidate would
    // bring it to 5, and 4 is refused.
    EXPECT_FALSE(BreaksShapeRule(candidate, 2));
    ShapeCounts[1] = 4;
    EXPECT_TRUE(BreaksShapeRule(candidate, 2));
}

TEST(SimilarityText, ScoreBoardsAndHands)
{
    EXPECT_EQ(SimilarityText({9, 5, 'N', 12, 'E', {}}), "9, 5N:12E");
    GenerationResult fresh;
    // With no boards found yet, numbers and hands print as blanks, not as 0; only the score is a
    // figure.
    EXPECT_EQ(SimilarityText(fresh.history), "0,  : ");
}

TEST(ClearBoard, KeepsDealerVulnerabilityAndDealId)
{
    std::mt19937 random(3);
    BoardRecord board = RandomDeal(random, 9);
    board.Dealer = 2;
    board.Vulnerability = 3;
    board.DealId[15] = 7;
    // Something that clearing must wipe, unlike the three fields set above.
    board.DdTricks[19] = 4;
    BoardSet[12] = board;
    ClearBoard(12);
    EXPECT_TRUE(IsCleared(BoardSet[12], 12));
    // IsCleared takes these fields from the board itself, so only these checks show that they were
    // kept.
    EXPECT_EQ(BoardSet[12].Dealer, 2);
    EXPECT_EQ(BoardSet[12].Vulnerability, 3);
    EXPECT_EQ(BoardSet[12].DealId[15], 7);
}

TEST_F(GenerateBoardsTest, BadRangesAreRefusedBeforeTheSetChanges)
{
    // The order of the checks shows in the ranges that break two rules: 700,800 is told for its
    // first board, and so is 1,0, whose last board is also below 1. For 0,0 the last is not before
    // the first, so the range of the first board is what is told.
    struct Case {
        int first, last;
        MessageSlot message;
        RangeBox box;
    } cases[] = {
        {5, 3, MsgLastBeforeFirst, RangeBox::First},
        {700, 800, MsgFirstBoardMax, RangeBox::First},
        {1, 641, MsgLastBoardMax, RangeBox::Last},
        {1, 0, MsgLastBeforeFirst, RangeBox::First},       // an emptied last box
        {0, 12, MsgPrefFirstBoardRange, RangeBox::First},  // an emptied first box
        {0, 0, MsgPrefFirstBoardRange, RangeBox::First},
    };
    LoadOldSet(8);
    const auto before = BoardSet;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "," << c.last);
        // The boxes of all cases pile up in the same prompts, so each case counts from where the
        // one before it ended.
        const std::size_t shown = prompts.boxes().size();
        const GenerationResult result = GenerateBoards(c.first, c.last, controls);
        EXPECT_EQ(result.outcome, GenerationOutcome::RangeRefused);
        EXPECT_EQ(result.refusedBox, c.box);
        ASSERT_EQ(prompts.boxes().size(), shown + 1);
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.text, Messages[c.message]);
        EXPECT_EQ(box.style, MsgStyle::OkOnly | MsgStyle::Exclamation);
        EXPECT_EQ(box.title, "Generate New Board Set");
    }
    EXPECT_EQ(BoardSet, before);
    EXPECT_EQ(LastBoard, 8);
    EXPECT_EQ(BoardSetModified, "0");
    EXPECT_EQ(BoardSetFileName, "old.pbn");
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(GenerateBoardsTest, EitherGeneratorMakesACompleteSet)
{
    for (std::uint8_t kind : {0, 1}) {
        SCOPED_TRACE(int(kind));
        // Longer than the 32 boards to be made, so that boards 33 to 40 show whether the rest of
        // an old set is cleared.
        LoadOldSet(40);
        // Both rounds write to the same log; without this the second would find the 33 lines of
        // the first ahead of its own.
        QFile::remove(LogFilePath);
        SeedGenerator(kind);
        controls.shown.clear();
        // Read after the old set is loaded, so the change seen below is the run's own.
        const std::uint64_t oldSet = CurrentSetIdentity.serial;

        const GenerationResult result = GenerateBoards(1, 32, controls);

        ASSERT_EQ(result.outcome, GenerationOutcome::Generated);
        EXPECT_EQ(FirstBoard, 1);
        EXPECT_EQ(LastBoard, 32);
        EXPECT_EQ(BoardSetModified, "1");
        EXPECT_TRUE(BoardSetFileName.isEmpty());
        EXPECT_NE(CurrentSetIdentity.serial, oldSet);  // another set, for what is printed of it
        EXPECT_TRUE(CurrentSetIdentity.fileName.isEmpty());
        EXPECT_TRUE(EventName.isEmpty());
        int hands = 0;
        for (int n = 1; n <= 32; ++n) {
            const BoardRecord& board = BoardSet[n];
            EXPECT_EQ(board.Status, 2) << n;
            EXPECT_EQ(board.BoardNumber, n);
            EXPECT_EQ(board.Dealer, DefaultDealer(std::int16_t(n)));
            EXPECT_EQ(board.Vulnerability, DefaultVulnerability(std::int16_t(n)));
            // Only the hash generator gives its boards a deal id; the shuffle generator leaves the
            // empty one.
            EXPECT_EQ(board.DealId == EmptyBoard.DealId, kind == 0) << n;
        }
        for (int i = 1; i <= ShapePatternCount; ++i) hands += ShapeCounts[i];
        // Four hands for each of 32 boards, each counted once under its pattern.
        EXPECT_EQ(hands, 128);
        // Boards of the longer old set do not survive.
        for (int n = 33; n <= 40; ++n) EXPECT_TRUE(IsCleared(BoardSet[n], n)) << n;
        EXPECT_EQ(controls.shown.size(), 32u);
        EXPECT_EQ(controls.shown.back(), 32);

        // No rejects: the largest inner similarity is the set's own, and an
        // empty history scores nothing.
        int boardI = 0, boardJ = 0;
        std::uint8_t handA = 0, handB = 0;
        EXPECT_EQ(result.inner.score, FindSimilarInSet(boardI, boardJ, handA, handB));
        // The score is the number of cards two hands share, so 13 would be the same hand twice.
        EXPECT_LT(result.inner.score, 13);
        EXPECT_EQ(SimilarityText(result.history), "0,  : ");
        EXPECT_TRUE(result.history.setName.isEmpty());

        const QStringList lines = LogLines();
        // One line for the run and one for each of the 32 boards.
        ASSERT_EQ(lines.size(), 33);
        EXPECT_EQ(lines[0], "  Generate: 1,32 : 0,1,1 : 0,0,0");
        EXPECT_EQ(lines[1], "   001 : " + BoardToText(BoardSet[1], kind));
        EXPECT_EQ(lines[32], "   032 : " + BoardToText(BoardSet[32], kind));
    }
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(GenerateBoardsTest, SimilarityRulesRejectRepeatedHands)
{
    // Lower limits make rejects common, so both rules can be seen at work.
    LoadHistory();
    std::mt19937 random(11);
    AppendRandomSet(random, QStringLiteral("Monday pairs"), 200);
    // A score must stay below its limit, so hands of the new set may share at most 7 cards with
    // each other and at most 8 with a hand in the history.
    InnerSimilarityLimit = 8;
    HistorySimilarityLimit = 9;
    SeedGenerator(0);
    controls.rules = {true, true, true};

    const GenerationResult result = GenerateBoards(1, 24, controls);

    ASSERT_EQ(result.outcome, GenerationOutcome::Generated);
    EXPECT_GT(result.innerRejects, 0);
    EXPECT_GT(result.historyRejects, 0);
    EXPECT_LT(result.inner.score, 8);
    EXPECT_LT(result.history.score, 9);
    EXPECT_EQ(result.history.setName, "Monday pairs");
    for (int b = 1; b <= 24; ++b) {
        int boardNo = 0;
        QString setName;
        std::uint8_t handA = 0, handB = 0;
        // The finished set is searched again, board by board against the history and pair by pair
        // within itself, 276 pairs for 24 boards, so that the result does not rest on the run's
        // own maxima.
        EXPECT_LT(FindSimilarInHistory(BoardSet[b], boardNo, setName, handA, handB), 9) << b;
        for (int j = 1; j < b; ++j) EXPECT_LT(CompareHands(BoardSet[j], BoardSet[b], handA, handB), 8);
    }
    // The maximum names real boards and hands.
    std::uint8_t handA = 0, handB = 0;
    // Both are set by now: any two deals have some hands that share cards, so the second board
    // already gives a score above 0.
    const int newBoard = *result.inner.newBoard;
    const int earlier = *result.inner.otherBoard;
    EXPECT_EQ(CompareHands(BoardSet[earlier], BoardSet[newBoard], handA, handB), result.inner.score);
    // The first line carries the final reject counts, which are known only at the end of the run,
    // yet it stands ahead of the boards.
    EXPECT_EQ(LogLines()[0], QStringLiteral("  Generate: 1,24 : 1,1,1 : %1,%2,%3")
                                 .arg(result.shapeRejects)
                                 .arg(result.innerRejects)
                                 .arg(result.historyRejects));
}

// Any two deals share at least four cards between some pair of hands, so a
// limit of 4 rejects every candidate. Switched on once six boards are made,
// as a box checked during the run would be, it stops the run on board 7.
TEST_F(GenerateBoardsTest, ABoardThatCannotBeMadeLeavesNoSet)
{
    LoadOldSet(40);
    // Neither 0 nor the 1 asked for, so it shows that a failed run leaves FirstBoard alone.
    FirstBoard = 3;
    SeedGenerator(0);
    // The 13 cards of one hand lie in four hands of the other deal, and 13 / 4 is more than 3, so
    // one of those holds at least 4 of them.
    InnerSimilarityLimit = 4;
    controls.rules = {false, false, false};
    controls.onBoardMade = [this](int made) {
        if (made == 6) controls.rules.inner = true;
    };

    const GenerationResult result = GenerateBoards(1, 32, controls);

    EXPECT_EQ(result.outcome, GenerationOutcome::Failed);
    // All the candidates allowed for one board, 50 as the log line below shows, were spent on
    // board 7.
    EXPECT_EQ(result.innerRejects, CandidatesPerBoard);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, "    Cannot generate!      ");
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::OkOnly | MsgStyle::Critical);
    EXPECT_EQ(prompts.boxes()[0].title, "Generate New Board Set");
    // Last board 0 means that there is no set, although boards 1 to 6 stay filled in the array.
    // The set still counts as modified, since the old boards are gone.
    EXPECT_EQ(LastBoard, 0);
    EXPECT_EQ(FirstBoard, 3);
    EXPECT_EQ(BoardSetModified, "1");
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(BoardSet[n].Status, 2) << n;
    for (int n = 7; n <= 40; ++n) EXPECT_TRUE(IsCleared(BoardSet[n], n)) << n;
    const QStringList lines = LogLines();
    // The log has a line for each of the 32 boards asked for, also for those from 7 on that were
    // not made.
    ASSERT_EQ(lines.size(), 33);
    // The rules are logged as they stood at the end of the run: inner was off when it began.
    EXPECT_EQ(lines[0], "  Generate: 1,32 : 0,1,0 : 0,50,0");
    EXPECT_TRUE(lines[32].startsWith("   032 : "));
}

TEST_F(GenerateBoardsTest, AllRulesOffAcceptsEveryFirstCandidate)
{
    SeedGenerator(0);
    InnerSimilarityLimit = 4;  // would reject everything if the rule ran
    HistorySimilarityLimit = 4;
    controls.rules = {false, false, false};
    // Both are kept because each shuffle starts from the deck and the register that the one before
    // it left.
    const auto deck = Deck;
    const auto shiftRegister = ShiftRegister;
    const GenerationResult result = GenerateBoards(1, 20, controls);
    EXPECT_EQ(result.outcome, GenerationOutcome::Generated);
    EXPECT_EQ(result.shapeRejects + result.innerRejects + result.historyRejects, 0);
    // Every board came from one shuffle: the deck of the last one is board 20's.
    Deck = deck;
    ShiftRegister = shiftRegister;
    BoardRecord twentieth;
    // Replays 20 shuffles from the same start. A candidate rejected on the way would have used up
    // a shuffle, and board 20 would then not match the 20th.
    for (int i = 0; i < 20; ++i) twentieth = ShuffleDeckRegister();
    EXPECT_EQ(twentieth.Holder, BoardSet[20].Holder);
}

TEST_F(GenerateBoardsTest, EmptyBoardsCarryNumberDealerAndVulnerabilityOnly)
{
    LoadOldSet(20);
    // The run then makes boards without cards and asks no generator for a deal.
    controls.random = false;
    const auto deck = Deck;

    const GenerationResult result = GenerateBoards(1, 16, controls);

    EXPECT_EQ(result.outcome, GenerationOutcome::EmptyBoards);
    EXPECT_EQ(FirstBoard, 1);
    EXPECT_EQ(LastBoard, 16);
    EXPECT_EQ(BoardSetModified, "1");
    // One report for all 16 boards together, not one for each as in a random run.
    EXPECT_EQ(controls.shown, std::vector<int>{16});
    // Goes on to 20, so that the old set's last four boards are seen to be cleared as well.
    for (int n = 1; n <= 20; ++n) {
        EXPECT_TRUE(IsCleared(BoardSet[n], n)) << n;
        if (n <= 16) {
            EXPECT_EQ(BoardSet[n].Dealer, DefaultDealer(std::int16_t(n)));
            EXPECT_EQ(BoardSet[n].Vulnerability, DefaultVulnerability(std::int16_t(n)));
        }
    }
    EXPECT_EQ(Deck, deck);  // no generator ran
    // The line has neither rules nor reject counts, and no board lines follow it.
    EXPECT_EQ(LogLines(), QStringList{"  Generate: 1,16"});
}
