// The dealing screen's navigation, copies and sub-range boxes, the clear
// command and the board display.
#include "dealing_fixture.h"

#include "core/deal_fixtures.h"
#include "core/messages.h"
#include "dealing/board_diagram.h"
#include "dealing/run_procedures.h"
#include "platform/settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <random>

namespace {

// Drives the dealing screen through its buttons, text boxes and handlers, and checks the board
// number, the range and copy counts, the labels and the picture that result. The fixture fills
// eight boards from board 1 with a fixed seed, so the screen tests start on the same hands. Screen
// and tests share globals such as CurrentBoard, SubRangeFirst, SubRangeLast and BoardSet: a test
// sets them before the screen opens and reads them after a press. The two BoardDiagram tests at
// the end use no screen; they call InitBoardTables themselves and draw straight from BoardSet.
class BoardNavigationTest : public DealingScreenTest {
protected:
    void SetUp() override
    {
        DealingScreenTest::SetUp();
        std::mt19937 random(3);
        // The count matters to the tests below: cmdLast lands on 8, and 9 is refused as a range
        // start.
        SetBoards(1, RandomDeals(random, 8));
    }

    bool Enabled(const char* name) const { return Control<QPushButton>(name)->isEnabled(); }
    // First, Prev, Next, Last.
    std::vector<bool> NavigationButtons() const
    {
        // The order is that of the expected vectors: {false, false, true, true} is the first board
        // of a range, {true, true, false, false} the last.
        return {Enabled("cmdFirst"), Enabled("cmdPrev"), Enabled("cmdNext"), Enabled("cmdLast")};
    }
    QString Text(const char* name) const { return Control<QLabel>(name)->text(); }
};

// Walks boards 1, 2, 8, 7 and 1, then repeats on a range of one board. First and Prev go off
// together at the range's start, Next and Last at its end.
TEST_F(BoardNavigationTest, ButtonsFollowTheBoardWithinTheRange)
{
    OpenAndIdentify();
    EXPECT_EQ(NavigationButtons(), (std::vector<bool>{false, false, true, true}));
    PressButton(*screen, "cmdNext");
    EXPECT_EQ(CurrentBoard, 2);
    EXPECT_EQ(NavigationButtons(), (std::vector<bool>{true, true, true, true}));
    PressButton(*screen, "cmdLast");
    EXPECT_EQ(CurrentBoard, 8);
    EXPECT_EQ(NavigationButtons(), (std::vector<bool>{true, true, false, false}));
    // A mark other than 99, so the next call shows whether the handler resets the status even when
    // the board cannot move.
    screen->CardStatus[3] = 0;
    // cmdNext is disabled on board 8, so its handler is called directly instead of through a
    // press.
    screen->cmdNext_Click();
    EXPECT_EQ(CurrentBoard, 8) << "no board after the range's end";
    EXPECT_EQ(screen->CardStatus[3], 99) << "the card status is still reset";
    PressButton(*screen, "cmdPrev");
    EXPECT_EQ(CurrentBoard, 7);
    PressButton(*screen, "cmdFirst");
    EXPECT_EQ(CurrentBoard, 1);
    // Prev is off at the range's start; its handler, run all the same, stays.
    ASSERT_EQ(NavigationButtons(), (std::vector<bool>{false, false, true, true}));
    screen->cmdPrev_Click();
    EXPECT_EQ(CurrentBoard, 1);
    EXPECT_FALSE(Enabled("Deal_next"));
    PressButton(*screen, "cmdExit");
    screen.reset();

    // A one-board range.
    FirstBoard = LastBoard = 5;
    // The old screen is gone and the link closed before the second opening, so the machine is
    // identified afresh for the new range.
    CloseMachineLink();
    OpenAndIdentify();
    // First and last board are both 5, so no move may turn a button on.
    for (auto move : {&DealinProg::cmdNext_Click, &DealinProg::cmdFirst_Click, &DealinProg::cmdLast_Click})
        (screen.get()->*move)();
    EXPECT_EQ(NavigationButtons(), (std::vector<bool>{false, false, false, false}));
}

// The boxes act at two moments: an accepted text changes the globals at once, and the lost-focus
// handlers fill an emptied box and bring the current board into the range.
TEST_F(BoardNavigationTest, RangeAndCopiesBoxes)
{
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Deal_Sub"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Deal_Copy"), QStringLiteral("1"));
    OpenAndIdentify();
    auto* from = Control<QLineEdit>("Subfrom");
    auto* to = Control<QLineEdit>("Subto");
    auto* copies = Control<QLineEdit>("NumberCopies");
    EXPECT_FALSE(Control<QPushButton>("cmdDeal")->isDefault()) << "the load's own texts take the default role";

    // A refused text gives way to the one that stood before: 01 and 9 both leave 1.
    from->setText(QStringLiteral("01"));
    EXPECT_EQ(from->text(), QStringLiteral("1")) << "a leading 0 is refused";
    from->setText(QStringLiteral("9"));
    EXPECT_EQ(from->text(), QStringLiteral("1")) << "not above the range's end";
    to->setText(QStringLiteral("6"));
    EXPECT_EQ(SubRangeLast, 6);
    from->setText(QStringLiteral("4"));
    EXPECT_EQ(SubRangeFirst, 4);
    // The opening left board 1 current, below the range 4 to 6. Once focus leaves the box the
    // board is 4, the range's start, so First and Prev are off.
    screen->Subfrom_LostFocus();
    EXPECT_EQ(CurrentBoard, 4) << "the current board moves into the range";
    EXPECT_EQ(NavigationButtons(), (std::vector<bool>{false, false, true, true}));
    to->setText(QStringLiteral("5"));
    PressButton(*screen, "cmdLast");
    // Emptying the box sets the range's end to 0 at once. Subto_LostFocus then fills in the
    // range's first board, 4, and the current board, taken to 5 by cmdLast, comes back to 4.
    to->setText(QString());
    EXPECT_EQ(SubRangeLast, 0);
    screen->Subto_LostFocus();
    EXPECT_EQ(to->text(), QStringLiteral("4"));
    EXPECT_EQ(CurrentBoard, 4);
    // An emptied start falls back to 1, not to the other end of the range as the emptied end did.
    from->setText(QString());
    screen->Subfrom_LostFocus();
    EXPECT_EQ(from->text(), QStringLiteral("1"));
    EXPECT_EQ(SubRangeFirst, 1);

    // With three copies, two presses go from copy 1 to copy 3, the last, where NextCopy goes off.
    copies->setText(QStringLiteral("3"));
    EXPECT_TRUE(Enabled("NextCopy"));
    PressButton(*screen, "NextCopy");
    PressButton(*screen, "NextCopy");
    EXPECT_EQ(screen->CurrentCopy, 3);
    EXPECT_FALSE(Enabled("NextCopy"));
    EXPECT_TRUE(Enabled("PrevCopy"));
    copies->setText(QStringLiteral("10"));
    copies->setText(QStringLiteral("100"));
    EXPECT_EQ(copies->text(), QStringLiteral("10"));
    copies->setText(QStringLiteral("2"));
    EXPECT_EQ(screen->CurrentCopy, 2) << "lowered to the new count";
    // An empty copies box counts as one copy straight away, unlike the range's end, which drops to
    // 0.
    copies->setText(QString());
    EXPECT_EQ(NumberOfCopies, 1);
    screen->NumberCopies_LostFocus();
    EXPECT_EQ(copies->text(), QStringLiteral("1"));
    EXPECT_EQ(screen->CurrentCopy, 1);
}

// Cancel must leave the board as it was. OK takes away the cards, the status and DdTricks, but
// keeps the dealer and the board number.
TEST_F(BoardNavigationTest, ClearEmptiesTheBoardAfterAsking)
{
    // Values set by hand tell a kept field from an emptied one: Dealer must still be 3 at the end,
    // DdTricks[4] must be 0.
    BoardSet[1].Dealer = 3;
    BoardSet[1].DdTricks[4] = 9;
    // Starts at 0, so the 1 found at the end shows that clearing marks the board set as changed.
    BoardSetModified = QStringLiteral("0");
    OpenAndIdentify(1);
    ASSERT_TRUE(Enabled("cmdClear"));
    // The answer is queued before the press, because the box opens and closes while the press is
    // being handled.
    prompts.AnswerBox(MsgResult::Cancel);
    PressButton(*screen, "cmdClear");
    EXPECT_EQ(BoardSet[1].Status, 2);
    prompts.AnswerBox(MsgResult::Ok);
    PressButton(*screen, "cmdClear");
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(prompts.boxes()[1].title, QStringLiteral("Clear Board"));
    EXPECT_EQ(prompts.boxes()[1].text, Messages[MsgConfirmClearBoard]);
    EXPECT_EQ(prompts.boxes()[1].style, MsgStyle::OkCancel | MsgStyle::Question);
    EXPECT_EQ(BoardSet[1].Status, 0);
    EXPECT_EQ(BoardSet[1].Holder[1], 0);
    EXPECT_EQ(BoardSet[1].DdTricks[4], 0);
    EXPECT_EQ(BoardSet[1].Dealer, 3);
    EXPECT_EQ(BoardSet[1].BoardNumber, 1);
    EXPECT_FALSE(Enabled("cmdClear"));
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
    EXPECT_EQ(Text("lblCnt_0"), QStringLiteral("0"));
}

TEST_F(BoardNavigationTest, CountsPointsAndTheHiddenHands)
{
    OpenAndIdentify();
    // Count boxes do not follow hand order: box 2 belongs to hand 4 and box 3 to hand 3, whereas
    // the point boxes run from 1 to 4. All counts are 13 here, so this array just names the hand
    // in a failure.
    const int handOfBox[4] = {1, 2, 4, 3};
    const char* countBoxes[4] = {"lblCnt_0", "lblCnt_1", "lblCnt_2", "lblCnt_3"};
    for (int box = 0; box < 4; ++box) EXPECT_EQ(Text(countBoxes[box]), QStringLiteral("13")) << handOfBox[box];
    EXPECT_EQ(Text("lblHCP_0"), QString()) << "hands hidden";
    PressButton(*screen, "Disp_boards");
    EXPECT_TRUE(ShowBoards);
    EXPECT_EQ(Control<QPushButton>("Disp_boards")->text(), QStringLiteral("&Hide boards"));
    const char* pointBoxes[4] = {"lblHCP_0", "lblHCP_1", "lblHCP_2", "lblHCP_3"};
    for (int hand = 1; hand <= 4; ++hand)
        EXPECT_EQ(Text(pointBoxes[hand - 1]), QString::number(BoardSet[1].Hcp[hand])) << hand;
    EXPECT_FALSE(Control<QLabel>("Picture1")->pixmap().isNull());
    EXPECT_EQ(Control<QLabel>("Picture1")->pixmap().size(), QSize(529, 281));

    // The state is set by hand and displayed directly, so no poll of the machine can change it in
    // between.
    RunState = 0;
    screen->DisplayState();
    EXPECT_EQ(Control<QLineEdit>("txtStatus")->text(), QStringLiteral("Illegal (0)"));
    RunState = 2;
    screen->DisplayState();
    EXPECT_EQ(Control<QLineEdit>("txtStatus")->text(), QStringLiteral("Down"));
}

// Opened after an earlier run that ended on board 8, the screen shows the
// board it will deal, with the hands and the card set restored, before the
// machine has said a word.
TEST_F(BoardNavigationTest, TheBoardToBeDealtShowsAsTheScreenOpens)
{
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Deal_Sub"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Deal_Show"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("National"), QStringLiteral("3"));
    // Board 8 lies outside the sub-range 3 to 6, so the opening has to move to board 3.
    CurrentBoard = 8;
    SubRangeFirst = 3;
    SubRangeLast = 6;
    Open();
    // Nothing has been sent to the machine, so what the screen shows cannot rest on an answer from
    // it.
    ASSERT_TRUE(machine.ReceivedFrames().empty());
    ASSERT_EQ(CurrentBoard, 3);

    std::array<std::uint8_t, 57> status{};
    // Status 99 leaves the cards in full ink while 0 fades them, so the reference picture needs 99
    // throughout to match a newly opened screen.
    status.fill(99);
    const QImage expected =
        DrawBoardDiagram({.board = 3, .showHands = true, .nationalSet = 3, .cardStatus = &status}).toImage();
    // QImage treats pictures of different formats as unequal, so the shown one is converted first.
    const QImage shown = Control<QLabel>("Picture1")->pixmap().toImage().convertToFormat(expected.format());
    EXPECT_EQ(shown, expected);
    // Board 8 must give another picture, or the equality above would not tell which board was
    // drawn.
    EXPECT_NE(shown,
              DrawBoardDiagram({.board = 8, .showHands = true, .nationalSet = 3, .cardStatus = &status}).toImage());
    for (const char* box : {"lblCnt_0", "lblCnt_1", "lblCnt_2", "lblCnt_3"})
        EXPECT_EQ(Text(box), QStringLiteral("13")) << box;
    EXPECT_EQ(Text("lblHCP_0"), QString::number(BoardSet[3].Hcp[1]));
}

// Each points and count box has its hand's letter just above it, and no box
// stands over the letter of another hand.
TEST_F(BoardNavigationTest, EveryNumberBoxSitsUnderItsHandLetter)
{
    OpenAndIdentify();
    // isVisible is false for a widget until its window is shown; without this, the search below
    // would skip every label.
    screen->show();
    const QList<QLabel*> labels = screen->findChildren<QLabel*>();
    // Returns the nearest visible N, E, S or W label whose width spans the box's centre, above or
    // below the box, or an empty string if there is none.
    const auto letterInColumn = [&](const QRect& box, bool above) {
        QLabel* nearest = nullptr;
        for (QLabel* label : labels) {
            const QRect place = label->geometry();
            if (!label->isVisible() || label->text().size() != 1 || !QStringLiteral("NESW").contains(label->text()) ||
                place.left() > box.center().x() || place.right() < box.center().x())
                continue;
            if (above ? place.bottom() >= box.top() : place.top() <= box.bottom()) continue;
            // y grows downwards, so above the box the largest bottom edge is nearest, and below it
            // the smallest top edge.
            if (!nearest ||
                (above ? place.bottom() > nearest->geometry().bottom() : place.top() < nearest->geometry().top()))
                nearest = label;
        }
        return nearest ? nearest->text() : QString();
    };
    const struct {
        const char* box;
        const char* hand;
    } boxes[] = {{"lblHCP_0", "N"}, {"lblHCP_1", "E"}, {"lblHCP_2", "S"}, {"lblHCP_3", "W"},
                 {"lblCnt_0", "N"}, {"lblCnt_1", "E"}, {"lblCnt_2", "W"}, {"lblCnt_3", "S"}};
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.box);
        const QRect box = Control<QLabel>(c.box)->geometry();
        EXPECT_EQ(letterInColumn(box, true), QString::fromLatin1(c.hand));
        // No letter below is fine, but another hand's letter there would make the number look like
        // that hand's.
        const QString below = letterInColumn(box, false);
        EXPECT_TRUE(below.isEmpty() || below == QString::fromLatin1(c.hand)) << below.toStdString();
    }
}

// Hands of thirteen- and ten-card suits in every seat, with and without the
// copy number, in the standard and the Swedish set: every card is drawn,
// every text lies inside the picture, and no text's ink meets another's.
TEST(BoardDiagram, LongSuitsShowEveryCardInsideThePictureAndClearOfOtherTexts)
{
    InitBoardTables();
    SetBoards(1, LongSuitDeals());
    const QRectF picture(0, 0, DiagramWidthTwips, DiagramHeightTwips);
    // Each hand's corner in twips, entry 0 unused: North top, East right, South bottom, West left.
    // These repeat the drawing's layout, so a hand moved there must be moved here too.
    const int originX[5] = {0, 2800, 4600, 2800, 400};
    const int originY[5] = {0, 150, 1500, 2850, 1500};
    for (std::int16_t board = 1; board <= 8; ++board) {
        // Set 6 writes rank 4 as two letters, Kn, which tests wider text than set 0.
        for (const int national : {0, 6}) {
            for (const bool copy : {false, true}) {
                SCOPED_TRACE(
                    QStringLiteral("board %1, set %2, copy %3").arg(board).arg(national).arg(copy).toStdString());
                // The drawing fills this with each text and its rectangle, so overlaps are found
                // by geometry rather than by pixels.
                std::vector<DiagramText> texts;
                const QPixmap drawn = DrawBoardDiagram(
                    {.board = board, .showHands = true, .showCopy = copy, .copies = 2, .nationalSet = national},
                    &texts);
                EXPECT_EQ(drawn.size(), QSize(529, 281));
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    EXPECT_TRUE(picture.contains(texts[i].place)) << texts[i].text.toStdString();
                    for (std::size_t j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(texts[i].place.intersects(texts[j].place))
                            << texts[i].text.toStdString() << " meets " << texts[j].text.toStdString();
                }
                BuildHandLayout(board);
                for (int hand = 1; hand <= 4; ++hand)
                    for (int suit = 1; suit <= 4; ++suit) {
                        // Entry 0 of a suit's layout is its card count. Cards are numbered through
                        // the suits, so 13 is taken off per earlier suit: card 18 in suit 2 is
                        // rank 5, written T in set 0.
                        QString expected;
                        for (int i = 1; i <= HandLayout[hand][suit][0]; ++i)
                            expected += NationalRankText(national, HandLayout[hand][suit][i] - (suit - 1) * 13);
                        // The cards are the texts right of the glyph on the suit's line.
                        const double line = originY[hand] + 300 * (suit - 1);
                        const double glyphRight = originX[hand] + 300;
                        // The window reaches 4000 twips past the glyph and can take in another
                        // hand. West's runs from 700 to 4700, past East's corner at 4600 on the
                        // same rows, hence the cut at 3200. Texts are joined in drawing order, so
                        // the order of the cards is checked as well.
                        QString shown;
                        for (const DiagramText& t : texts)
                            if (t.text.size() <= 2 && !t.text.contains(u' ') && t.place.left() > glyphRight &&
                                t.place.left() < glyphRight + 4000 && t.place.top() >= line &&
                                t.place.top() < line + 300 && (hand != 4 || t.place.right() < 3200) &&
                                (hand == 4 || t.place.left() > originX[hand]) && !(hand == 3 && t.place.left() >= 5850))
                                shown += t.text;
                        EXPECT_EQ(shown, expected) << "hand " << hand << " suit " << suit;
                    }
            }
        }
    }
}

// Ranks run from 1, the ace, to 13, the two; the set decides the letter.
TEST(BoardDiagram, NationalLettersAndFadedCards)
{
    EXPECT_EQ(NationalRankText(0, 5), QStringLiteral("T"));
    EXPECT_EQ(NationalRankText(1, 5), QStringLiteral("X"));
    EXPECT_EQ(NationalRankText(2, 1), QStringLiteral("1"));
    EXPECT_EQ(NationalRankText(3, 4), QStringLiteral("B"));
    EXPECT_EQ(NationalRankText(4, 2), QStringLiteral("H"));
    EXPECT_EQ(NationalRankText(6, 4), QStringLiteral("Kn"));
    EXPECT_EQ(NationalRankText(6, 13), QStringLiteral("2"));

    // North holds all spades: with every card faded no pure black is left
    // on North's spade line.
    InitBoardTables();
    BoardRecord& board = BoardSet[1];
    board = BoardRecord{};
    // Cards 1 to 13 go to hand 1 and 14 to 26 to hand 2: (14 - 1) / 13 + 1 = 2.
    for (int card = 1; card <= 52; ++card) board.Holder[card] = std::uint8_t((card - 1) / 13 + 1);
    ComputeBoardStats(board);
    std::array<std::uint8_t, 57> status{};
    status.fill(99);
    // Counts pure black pixels at 15 twips to a pixel: x starts at 186 + 20 = 206, past the suit
    // glyph, and y runs from 10 to 27.
    const auto blackOnSpadeLine = [&] {
        const QImage image = DrawBoardDiagram({.board = 1, .showHands = true, .cardStatus = &status}).toImage();
        int black = 0;
        for (int x = 2800 / 15 + 20; x < image.width(); ++x)
            for (int y = 150 / 15; y < 150 / 15 + 18; ++y)
                if (image.pixel(x, y) == qRgb(0, 0, 0)) ++black;
        return black;
    };
    // Must be above zero, or the zero below would also hold for a strip with no cards in it.
    EXPECT_GT(blackOnSpadeLine(), 0);
    // The lambda holds status by reference, so its next drawing sees these cards as faded.
    for (int card = 1; card <= 13; ++card) status[card] = 0;
    EXPECT_EQ(blackOnSpadeLine(), 0);
}

}  // namespace
