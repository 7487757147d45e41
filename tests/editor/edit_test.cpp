// The board editor window: card entry, board operations, navigation, set
// commands, analysis hand-off, the firmware prompt and closing.
#include "core/board_set.h"
#include "core/history.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "core/set_statistics.h"
#include "core/startup.h"
#include "dealfiles/pbn_file.h"
#include "editor/board_editing.h"
#include "editor/edit.h"
#include "editor/set_editing.h"
#include "generator/log_lines.h"
#include "generator/shuffle.h"
#include "link/machine_link.h"
#include "main_window/main_menu.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "simulator/simulated_machine.h"
#include "support/file_bytes.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Numbers the cards 1 to 52 in blocks of thirteen, with suits counted from 1 (spades, hearts,
// diamonds, clubs). The letter at index 0 of RankLetters in suit 2 gives (2 - 1) * 13 + 0 + 1 =
// 14. The letter must be in RankLetters: indexOf gives -1 for any other, and the result would then
// fall into the previous suit, or be 0 for suit 1.
int Card(int suit, char letter) { return (suit - 1) * 13 + int(RankLetters.indexOf(QLatin1Char(letter))) + 1; }

// Boards first..last from the shuffle generator, numbered as a generated set is.
void GenerateSet(int first, int last)
{
    for (int n = first; n <= last; ++n) {
        BoardRecord board = ShuffleDeckRegister();
        board.BoardNumber = std::int16_t(n);
        board.Dealer = DefaultDealer(std::int16_t(n));
        board.Vulnerability = DefaultVulnerability(std::int16_t(n));
        // The statistics are computed once the cards, dealer and vulnerability are in place and
        // before the record is copied into the set.
        ComputeBoardStats(board);
        BoardSet[n] = board;
    }
    // The bounds go with the records: the editor opens at FirstBoard and counts its total from
    // both ends, so 3 to 6 shows as 4 boards.
    FirstBoard = std::int16_t(first);
    LastBoard = std::int16_t(last);
}

// Runs a real editor window against the global board set. A test prepares the globals, calls Open,
// works the window through its named controls and then compares the controls, the globals, the log
// and the boxes recorded by the scripted prompts. Hands count from 1 (North, East, South, West) in
// the records but from 0 in the control names, so lblCnt_1 belongs to hand 2, East.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock comes before the log and the window, because the time of opening is written to
        // the log and the tests compare that line literally.
        SetClock(&clock);
        InitLogFile();
        // A fixed register gives every test the same starting point for the shuffles.
        ShiftRegister = {1, 2, 3, 4};
    }
    void TearDown() override
    {
        // The window goes first, while the clock is still in place. The clock is then withdrawn
        // because it is a member of this fixture and must not be used once the fixture is gone.
        editor.reset();
        SetClock(nullptr);
    }

    // The new window is built before the assignment deletes the one held so far, so on a second
    // call both exist for a moment. A test that needs the old one gone first resets the pointer
    // itself.
    void Open() { editor = std::make_unique<Edit>(); }

    template <typename T>
    T* Control(const QString& name)
    {
        T* control = editor->findChild<T*>(name);
        // An expectation does not stop the test: a wrong name is reported here with its text, and
        // the caller still receives the null pointer.
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    // Boxes run hand by hand with four suits each: box = (hand - 1) * 4 + (suit - 1). Box 6 is
    // therefore hand 2, suit 3, East's diamonds, and box 15 is West's clubs.
    QLineEdit* Box(int box) { return editor->txtSuit(box); }
    QPushButton* Button(const char* name) { return Control<QPushButton>(QString::fromLatin1(name)); }
    QLabel* Label(const QString& name) { return Control<QLabel>(name); }
    QString Text(const char* name) { return Control<QLineEdit>(QString::fromLatin1(name))->text(); }

    // The operator puts the caret into a box and types, key by key.
    void Type(int box, const QString& keys)
    {
        // The focus event is sent directly, so the editor takes the box as active without the
        // window needing real keyboard focus. With an empty string for the keys this is all that
        // Type does to the editor's state.
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(Box(box), &focus);
        Box(box)->end(false);
        // Inserting one character at a time lets the editor react after each key, as with real
        // typing. A single setText would show it only the final text.
        for (QChar key : keys) Box(box)->insert(QString(key));
    }
    // The card button of rank `k` (0 the ace) and the swap button `k`.
    void PressCard(int k) { PressButton(*editor, ("cmdCard_" + std::to_string(k)).c_str()); }
    // Buttons 6 and 7 are opposites: 6 passes each hand on clockwise and 7 passes it back. Button
    // 0 undoes itself when pressed twice.
    void PressSwap(int k) { PressButton(*editor, ("cmdSwap_" + std::to_string(k)).c_str()); }

    // The key goes to the given widget, so a test can show that the editor handles Enter wherever
    // it arrives: in a box, on a button or on the window itself.
    void PressEnter(QWidget* target)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(target, &press);
    }

    // Board 1 as the operator left it: North all spades, East hearts, South
    // diamonds, West clubs.
    void TypeSuitHands()
    {
        // Each step of five moves one hand and one suit on, so boxes 0, 5, 10 and 15 give every
        // hand a different full suit and all 52 cards are placed.
        Type(0, QStringLiteral("AKQJT98765432"));
        // Lower case on purpose: the boxes turn it into the capital letters that the log line
        // shows.
        Type(5, QStringLiteral("akqjt98765432"));
        Type(10, QStringLiteral("AKQJT98765432"));
        Type(15, QStringLiteral("AKQJT98765432"));
    }

    // Gives the titles in the order the boxes were shown, so one comparison checks both how many
    // there were and what they were called.
    std::vector<QString> BoxTitles() const
    {
        std::vector<QString> titles;
        for (const ShownBox& box : prompts.boxes()) titles.push_back(box.title);
        return titles;
    }

    // Stands at 14:05:09, which the log writes as "2:05:09 PM".
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9))};
    // Records each box shown. A test queues the answer with AnswerBox before the action that opens
    // the box, since that action waits for the answer.
    ScriptedPrompts prompts;
    // Owns the window, except in the main window test, which only lends it a window and releases
    // it again.
    std::unique_ptr<Edit> editor;
};

TEST_F(EditTest, OpensWithoutASetOnOneEmptyBoard)
{
    Open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edit Board"));
    EXPECT_EQ(FirstBoard, 1);
    EXPECT_EQ(LastBoard, 1);
    EXPECT_EQ(CurrentBoard, 1);
    EXPECT_EQ(Text("txtCurrentBoard"), QStringLiteral("1"));
    EXPECT_EQ(Text("txtTotalBoards"), QStringLiteral("1"));
    for (int s = 0; s < 4; ++s) {
        EXPECT_FALSE(Label(QStringLiteral("lblSpare_%1").arg(s))->isHidden());
        EXPECT_EQ(Label(QStringLiteral("lblSpare_%1").arg(s))->text(), QStringLiteral("AKQJT98765432"));
    }
    EXPECT_EQ(Label(QStringLiteral("lblCnt_0"))->text(), QStringLiteral("0"));
    // The count is red for any number but 13: here for 0, further down for 14. A full hand is
    // green.
    EXPECT_EQ(Label(QStringLiteral("lblCnt_0"))->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_FALSE(Button("cmdClear")->isEnabled());
    EXPECT_TRUE(Button("cmdRandom")->isEnabled());
    EXPECT_FALSE(Button("cmdAccept")->isEnabled());
    EXPECT_FALSE(Button("cmdDelete")->isEnabled());
    EXPECT_FALSE(Button("cmdPaste")->isEnabled());
    EXPECT_TRUE(editor->Timer1Edit->isActive());
    EXPECT_EQ(LogLines().last(), QStringLiteral(" Edit: 2:05:09 PM"));

    PressButton(*editor, "cmdExit");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(LastBoard, 1);
    EXPECT_EQ(BoardSet[1].BoardNumber, 1);
    // Opening without a set creates board 1, but that alone does not mark the set as modified.
    EXPECT_EQ(BoardSetModified, QStringLiteral("0"));
}

TEST_F(EditTest, OpensAtTheFirstBoardWithTheRotationsDealerAndVulnerability)
{
    GenerateSet(3, 6);
    for (int n = 3; n <= 6; ++n) {
        // The same dealer and vulnerability on all four boards are wrong for the rotation, so the
        // checks below can only pass if opening replaces them.
        BoardSet[n].Dealer = 1;  // as a PBN file may give them
        BoardSet[n].Vulnerability = 1;
    }
    // The tricks are stored five to a hand with no trump first, so East's no trump is (2 - 1) * 5
    // + 0 = 5 and South's is 10. The DF_NR labels use the same index.
    BoardSet[3].DdTricks[5] = 4;  // East, no trump
    BoardSetFileName = QStringLiteral("/data/club.pbn");
    // A position left over from earlier; opening must ignore it and go to FirstBoard.
    CurrentBoard = 5;
    Open();

    EXPECT_EQ(CurrentBoard, 3);
    for (int n = 3; n <= 6; ++n) {
        EXPECT_EQ(BoardSet[n].Dealer, DefaultDealer(std::int16_t(n)));
        EXPECT_EQ(BoardSet[n].Vulnerability, DefaultVulnerability(std::int16_t(n)));
    }
    EXPECT_EQ(Text("txtFileName"), BoardSetFileName);
    EXPECT_EQ(Text("txtFirstBoard"), QStringLiteral("3"));
    EXPECT_EQ(Text("txtLastBoard"), QStringLiteral("6"));
    EXPECT_EQ(Text("txtTotalBoards"), QStringLiteral("4"));
    // Board 3: South deals, East-West vulnerable.
    EXPECT_EQ(Label(QStringLiteral("lblDeal"))->text(), QStringLiteral("S"));
    // Of the four dealer marks only index 2, South, is visible.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Label(QStringLiteral("lblDealer_%1").arg(i))->isHidden(), i != 2);
    EXPECT_EQ(Label(QStringLiteral("lblVul"))->text(), QStringLiteral("EW"));
    EXPECT_EQ(Label(QStringLiteral("lblHand_1"))->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(Label(QStringLiteral("lblHand_0"))->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(Label(QStringLiteral("lblS_3"))->text(), QStringLiteral("\u2660"));
    EXPECT_EQ(Label(QStringLiteral("lblC_0"))->text(), QStringLiteral("\u2663"));
    EXPECT_EQ(Label(QStringLiteral("DF_H"))->text(), QStringLiteral("\u2665"));
    EXPECT_EQ(Label(QStringLiteral("DF_NR_5"))->text(), QStringLiteral("4"));
    EXPECT_EQ(Label(QStringLiteral("DF_NR_0"))->text(), QStringLiteral(" "));
    // Each box must show the holding of the stored board 3, which ties the box numbering to the
    // record.
    for (int box = 0; box < 16; ++box) EXPECT_EQ(Box(box)->text(), HoldingText(BoardSet[3], box));
    EXPECT_EQ(Label(QStringLiteral("lblCnt_3"))->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_FALSE(Button("cmdPrev")->isEnabled());
    EXPECT_TRUE(Button("cmdNext")->isEnabled());

    PressButton(*editor, "cmdLast");
    EXPECT_EQ(CurrentBoard, 6);
    EXPECT_FALSE(Button("cmdNext")->isEnabled());
    PressButton(*editor, "cmdPrev");
    EXPECT_EQ(Text("txtCurrentBoard"), QStringLiteral("5"));
    EXPECT_EQ(editor->WorkBoard, BoardSet[5]);
}

TEST_F(EditTest, TypingMovesCardsBetweenHands)
{
    // Board 1 holds just two cards, both East's; the other fifty have holder 0 and are spares.
    FirstBoard = LastBoard = 1;
    BoardSet[1].Holder[Card(1, 'K')] = 2;  // East holds the king of spades
    BoardSet[1].Holder[Card(1, '4')] = 2;
    BoardSet[1].DdTricks[0] = 3;
    Open();
    EXPECT_EQ(Label(QStringLiteral("DF_NR_0"))->text(), QStringLiteral("3"));

    // The queen comes from the spares and the king from East, whose box drops to the 4. The box
    // shows them by rank, not in the order typed.
    Type(0, QStringLiteral("qk"));
    EXPECT_EQ(Box(0)->text(), QStringLiteral("KQ"));
    EXPECT_EQ(Box(4)->text(), QStringLiteral("4"));
    // Neither 1 nor 0 is a rank letter, so both keys are dropped and the box stays empty. The ten
    // is typed as T.
    Type(1, QStringLiteral("10"));
    EXPECT_EQ(Box(1)->text(), QString());
    Type(1, QStringLiteral("t"));
    EXPECT_EQ(Box(1)->text(), QStringLiteral("T"));

    // A changed board: Accept and Restore only, the analysis is gone.
    EXPECT_TRUE(Button("cmdAccept")->isEnabled());
    EXPECT_TRUE(Button("cmdRestore")->isEnabled());
    for (const char* name : {"cmdExit", "cmdAdd", "cmdCopy", "cmdNext", "cmdInsert", "cmdShiftRight"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_EQ(Label(QStringLiteral("DF_NR_0"))->text(), QStringLiteral(" "));

    // Deleting East's last spade puts it among the spares.
    Box(4)->clear();
    // North still has the king and queen, so 13 - 2 = 11 spades are spare, the 4 among them.
    EXPECT_EQ(Label(QStringLiteral("lblSpare_0"))->text(), QStringLiteral("AJT98765432"));

    // Restore brings the stored board and its analysis back.
    PressButton(*editor, "cmdRestore");
    EXPECT_EQ(Box(0)->text(), QString());
    EXPECT_EQ(Box(4)->text(), QStringLiteral("K4"));
    EXPECT_EQ(Label(QStringLiteral("DF_NR_0"))->text(), QStringLiteral("3"));
    EXPECT_FALSE(Button("cmdAccept")->isEnabled());

    // Card buttons type into the active box; a fourteenth card is accepted.
    PressButton(*editor, "cmdClear");
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(Box(6), &focus);
    // Yellow marks the active box; it turns white again when the focus leaves.
    EXPECT_EQ(Box(6)->palette().color(QPalette::Base), QColor(255, 255, 0));
    for (int k = 0; k < 13; ++k) PressCard(k);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Box(6), &leave);
    EXPECT_EQ(Box(6)->palette().color(QPalette::Base), QColor(255, 255, 255));
    // East already has thirteen diamonds, so this ace of clubs is the fourteenth card.
    Type(7, QStringLiteral("A"));
    EXPECT_EQ(Box(6)->text(), QStringLiteral("AKQJT98765432"));
    EXPECT_EQ(Label(QStringLiteral("lblCnt_1"))->text(), QStringLiteral("14"));
    EXPECT_EQ(Label(QStringLiteral("lblCnt_1"))->palette().color(QPalette::Window), QColor(255, 0, 0));
    // No diamond is left to place, so that row of spares disappears, while the hearts are still
    // all spare.
    EXPECT_TRUE(Label(QStringLiteral("lblSpare_2"))->isHidden());
    EXPECT_FALSE(Label(QStringLiteral("lblSpare_1"))->isHidden());
    PressButton(*editor, "cmdAccept");
    // CardCount is indexed by hand from 1, so 2 is East.
    EXPECT_EQ(BoardSet[1].CardCount[2], 14);
    // Accepting changed cards also drops the tricks computed for the old ones; this board had 3 at
    // index 0.
    EXPECT_EQ(BoardSet[1].DdTricks, EmptyBoard.DdTricks);
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
    EXPECT_FALSE(Button("cmdAccept")->isEnabled());
    EXPECT_TRUE(Button("cmdExit")->isEnabled());
    // The log lists the hands from North on, separated by spaces, with the suits of a hand
    // separated by dots.
    EXPECT_EQ(LogLines().last(), QStringLiteral("   Accept: 1  ... ..AKQJT98765432.A ... ... "));
}

TEST_F(EditTest, EnterMovesToTheNextHandClockwise)
{
    Open();
    Type(15, QStringLiteral("A"));
    PressEnter(Box(15));
    // Enter goes to the spade box of the next hand, whatever the suit it was pressed in: from 15
    // to 0, from 5 to 8 and from 8 to 12.
    EXPECT_EQ(editor->ActiveSuitBox, 0);
    EXPECT_EQ(Box(15)->text(), QStringLiteral("A"));  // the key never reached the box
    EXPECT_TRUE(editor->Timer3->isActive());
    // Called by hand instead of waiting for the timer, which must stop itself after one shot.
    editor->Timer3_Timer();
    EXPECT_FALSE(editor->Timer3->isActive());

    // No keys, so this only makes East's heart box the active one.
    Type(5, QString());
    PressEnter(Button("cmdRestore"));
    EXPECT_EQ(editor->ActiveSuitBox, 8);
    EXPECT_EQ(Box(15)->text(), QStringLiteral("A"));  // nor a button
    PressEnter(editor.get());
    EXPECT_EQ(editor->ActiveSuitBox, 12);
}

TEST_F(EditTest, RandomFillGivesEachShortHandItsCards)
{
    Open();
    Type(0, QStringLiteral("AKQJT98765432"));
    Type(5, QStringLiteral("AKQJT98765432"));
    // South gets ten cards and West none, so 52 - 36 = 16 cards are open: three for South and
    // thirteen for West.
    Type(10, QStringLiteral("AKQJT98765"));
    const BoardRecord before = editor->WorkBoard;
    const auto deckBefore = Deck;
    PressButton(*editor, "cmdRandom");

    // The fill works through the global Deck, so the deck must differ afterwards.
    EXPECT_NE(Deck, deckBefore);
    EXPECT_EQ(LastStatusText, QStringLiteral("Board generated"));
    EXPECT_EQ(Label(QStringLiteral("lblCnt_2"))->text(), QStringLiteral("13"));
    EXPECT_EQ(Label(QStringLiteral("lblCnt_3"))->text(), QStringLiteral("13"));
    EXPECT_EQ(Box(10)->text().size() + Box(8)->text().size() + Box(9)->text().size() + Box(11)->text().size(), 13);
    for (int card = 1; card <= 52; ++card) {
        // Holder 0 means not yet dealt. Cards the operator placed must stay where they were.
        if (before.Holder[card] != 0) {
            EXPECT_EQ(editor->WorkBoard.Holder[card], before.Holder[card]);
        }
    }
    // With thirteen cards in every hand there is nothing left to fill.
    EXPECT_FALSE(Button("cmdRandom")->isEnabled());
    EXPECT_EQ(Text("txtCurrentBoard"), QStringLiteral("1"));
}

TEST_F(EditTest, ClearStoresAnEmptyRecordThatTheNextCommandNumbersAgain)
{
    GenerateSet(1, 3);
    Open();
    PressButton(*editor, "cmdNext");
    PressButton(*editor, "cmdClear");
    EXPECT_FALSE(Button("cmdClear")->isEnabled());
    PressButton(*editor, "cmdAccept");
    // The whole record is emptied, its board number and dealer included.
    EXPECT_EQ(BoardSet[2], EmptyBoard);
    PressButton(*editor, "cmdFirst");
    PressButton(*editor, "cmdNext");
    // The number and the dealer shown come from the position in the set, since the stored record
    // has neither.
    EXPECT_EQ(Text("txtCurrentBoard"), QStringLiteral("2"));
    EXPECT_EQ(Label(QStringLiteral("lblDeal"))->text(), QStringLiteral("E"));
    PressButton(*editor, "cmdCopy");
    EXPECT_EQ(BoardSet[2].BoardNumber, 0);  // Copy renumbers nothing
    PressButton(*editor, "cmdAdd");
    EXPECT_EQ(BoardSet[2].BoardNumber, 2);
    EXPECT_EQ(BoardSet[2].Dealer, 2);
}

TEST_F(EditTest, ClosingNeverKeepsAnUnacceptedChangeNorLosesAnAcceptedOne)
{
    GenerateSet(1, 2);
    Open();
    const BoardRecord stored = BoardSet[1];
    PressSwap(6);
    // Exit is off while there are changes, so the window has to be closed directly to reach the
    // question.
    EXPECT_FALSE(Button("cmdExit")->isEnabled());

    prompts.AnswerBox(MsgResult::Cancel);
    editor->close();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Edit"));
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgDiscardChanges]);
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::OkCancel | MsgStyle::Information);
    EXPECT_NE(editor->WorkBoard.Holder, stored.Holder);  // the edits are still there
    EXPECT_TRUE(Button("cmdAccept")->isEnabled());

    PressButton(*editor, "cmdAccept");
    const BoardRecord accepted = BoardSet[1];
    EXPECT_NE(accepted.Holder, stored.Holder);
    // Board 1 now holds the turned cards, so turning them back is itself a change. Restore must
    // return to the accepted board, not to the one first loaded.
    PressSwap(7);  // back to the cards first stored, not accepted
    PressButton(*editor, "cmdRestore");
    EXPECT_EQ(editor->WorkBoard, accepted);

    PressSwap(4);
    prompts.AnswerBox(MsgResult::Ok);
    editor->close();
    EXPECT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(BoardSet[1], accepted);

    // No question once the cards agree with the stored board.
    Open();
    PressButton(*editor, "cmdExit");
    // The count covers the whole test, so 2 means that this exit asked nothing.
    EXPECT_EQ(prompts.boxes().size(), 2u);
}

TEST_F(EditTest, AnalyzeHandsTheStoredBoardToTheAnalysisWindow)
{
    GenerateSet(1, 4);
    std::vector<std::pair<std::int16_t, std::uint8_t>> analysed;
    // Puts a plain dialog in place of the analysis window. The zero timer fires once the dialog's
    // event loop runs; it notes which board and engine were asked for, writes a result into the
    // set and closes the dialog.
    RegisterScreen(QStringLiteral("DeepF"), [&analysed](QWidget* parent) {
        auto* screen = new QDialog(parent);
        QTimer::singleShot(0, screen, [&analysed, screen] {
            analysed.emplace_back(AnalysisBoard, AnalysisEngine);
            BoardSet[AnalysisBoard].DdTricks[10] = 6;  // South, no trump
            screen->accept();
        });
        return screen;
    });
    Open();
    PressButton(*editor, "cmdNext");
    PressButton(*editor, "Analyze");
    // The setting is changed with the editor still open, so it must be read at each press: the
    // first run uses engine 0 and the second engine 1.
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Analyzer"), QStringLiteral("1"));
    PressButton(*editor, "Analyze");
    ASSERT_EQ(analysed.size(), 2u);
    EXPECT_EQ(analysed[0], (std::pair<std::int16_t, std::uint8_t>{2, 0}));
    EXPECT_EQ(analysed[1], (std::pair<std::int16_t, std::uint8_t>{2, 1}));
    EXPECT_EQ(Label(QStringLiteral("DF_NR_10"))->text(), QStringLiteral("6"));
    // The result was written to the set behind the editor's back, so the working copy must have
    // been loaded again.
    EXPECT_EQ(editor->WorkBoard, BoardSet[2]);

    // Unaccepted changes first.
    PressSwap(0);
    PressButton(*editor, "Analyze");
    EXPECT_EQ(analysed.size(), 2u);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Analyze Error"));
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgAcceptBeforeAnalysis]);
}

// An edit the operator undoes by hand leaves the board as stored, analysis
// included: the grid shows it, and Copy, Cut and the pastes carry it into the
// set and the saved file.
TEST_F(EditTest, AnEditUndoneByHandKeepsTheBoardsAnalysis)
{
    struct Case {
        const char* name;
        std::function<void()> editAndUndo;
    };
    // Reads the stored board rather than the working copy, so it names the same hand however far
    // the edit has got.
    const auto spadeAceHand = [] { return int(BoardSet[3].Holder[Card(1, 'A')]); };
    const Case cases[] = {
        {"a swap pressed twice",
         [this] {
             PressSwap(0);
             PressSwap(0);
         }},
        {"clockwise, then counter-clockwise",
         [this] {
             PressSwap(6);
             PressSwap(7);
         }},
        {"a card taken out and typed back",
         [&] {
             const int box = (spadeAceHand() - 1) * 4;
             // The box lists the ace first, so dropping the first character removes exactly that
             // card.
             Box(box)->setText(Box(box)->text().mid(1));
             Type(box, QStringLiteral("a"));
         }},
        {"a card given to another hand and taken back",
         [&] {
             const int owner = spadeAceHand();
             // owner % 4 is the zero-based index of the next hand: owner 1 leads to box 4, and
             // owner 4 wraps round to box 0.
             Type((owner % 4) * 4, QStringLiteral("A"));
             Type((owner - 1) * 4, QStringLiteral("A"));
         }},
    };
    const QString path = QDir::homePath() + QStringLiteral("/kept.pbn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.reset();
        // The clipboard is global and outlives the window, so it is emptied before each case.
        ClipartFull = 0;
        GenerateSet(1, 4);
        // The values differ from their neighbours, so a shifted or partly lost grid would show.
        // Index 7 holds 7, which the label is checked for below.
        for (int i = 0; i < 20; ++i) BoardSet[3].DdTricks[i] = std::uint8_t(i % 8);
        Open();
        PressButton(*editor, "cmdLast");
        PressButton(*editor, "cmdPrev");
        const BoardRecord stored = BoardSet[3];

        c.editAndUndo();
        EXPECT_FALSE(Button("cmdAccept")->isEnabled());
        EXPECT_EQ(editor->WorkBoard.DdTricks, stored.DdTricks);
        EXPECT_EQ(Label(QStringLiteral("DF_NR_7"))->text(), QStringLiteral("7"));

        PressButton(*editor, "cmdCopy");
        PressButton(*editor, "cmdPaste");  // the copy at 3, the board itself moves to 4
        EXPECT_EQ(BoardSet[3].DdTricks, stored.DdTricks);
        EXPECT_EQ(BoardSet[4].DdTricks, stored.DdTricks);

        // Undone again on the copy, then cut and pasted back at board 2.
        c.editAndUndo();
        PressButton(*editor, "cmdCut");
        PressButton(*editor, "cmdPrev");
        PressButton(*editor, "cmdPaste");
        EXPECT_EQ(CurrentBoard, 2);
        EXPECT_EQ(BoardSet[2].Holder, stored.Holder);
        EXPECT_EQ(BoardSet[2].DdTricks, stored.DdTricks);
        // The set grew from 4 to 5 with the first paste, went back to 4 with the cut and is at 5
        // again. The copy is now at 2 and the original at 4.
        EXPECT_EQ(LastBoard, 5);

        ASSERT_EQ(SavePbnFile(path, QString()), 1);
        // Only the copy and the original have an analysis; the other three boards must be saved
        // without one.
        EXPECT_EQ(FileBytes(path).count("[DoubleDummyTricks "), 2);
    }
}

TEST_F(EditTest, NothingChangesWhileAnAnalysisRuns)
{
    GenerateSet(2, 8);  // from board 2, so that Shift Left is offered
    // A filled clipboard is needed for Paste to be offered.
    ClipartFull = 1;
    Open();
    PressButton(*editor, "cmdNext");
    AnalysisRunning = 1;
    const auto set = BoardSet;
    const int lines = LogLines().size();
    // The set commands, offered while the board is as stored.
    for (const char* name :
         {"cmdAdd", "cmdInsert", "cmdDelete", "cmdCut", "cmdCopy", "cmdPaste", "cmdShiftLeft", "cmdShiftRight"})
        PressButton(*editor, name);
    // The board commands, offered once it is changed.
    PressSwap(1);
    PressButton(*editor, "cmdAccept");
    PressButton(*editor, "Analyze");
    PressButton(*editor, "cmdRestore");
    // Twelve buttons are pressed and ten of them answer with this box. The swap is among the two
    // that do not, for without a change Accept would not be offered.
    EXPECT_EQ(BoxTitles(), std::vector<QString>(10, QStringLiteral("Edit Error")));
    for (const ShownBox& box : prompts.boxes()) EXPECT_EQ(box.text, Messages[MsgBusyAnalysing]);
    EXPECT_EQ(BoardSet, set);
    EXPECT_EQ(LogLines().size(), lines);
    EXPECT_EQ(BoardSetModified, QStringLiteral("0"));
}

TEST_F(EditTest, SetCommandsLogAndShowTheirResult)
{
    GenerateSet(1, 32);
    Open();
    for (int i = 0; i < 4; ++i) PressButton(*editor, "cmdNext");
    const BoardRecord fifth = BoardSet[5];
    PressButton(*editor, "cmdInsert");
    // The three numbers are the first board, the last board and the current one.
    EXPECT_EQ(LogLines().last(), QStringLiteral("   Insert: 1,33,5"));
    EXPECT_EQ(Text("txtTotalBoards"), QStringLiteral("33"));
    EXPECT_EQ(Text("txtLastBoard"), QStringLiteral("33"));
    EXPECT_EQ(Box(0)->text(), QString());
    // The empty board takes position 5 and the old fifth board moves up to 6.
    EXPECT_EQ(BoardSet[6].Holder, fifth.Holder);
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));

    // Cleared so that the check after Copy shows that copying does not count as a change.
    BoardSetModified = QStringLiteral("0");
    PressButton(*editor, "cmdNext");
    PressButton(*editor, "cmdCopy");
    EXPECT_EQ(LogLines().last(), QStringLiteral("   Copy: 1,33,6"));
    EXPECT_EQ(BoardSetModified, QStringLiteral("0"));
    EXPECT_EQ(Label(QStringLiteral("Clipart_lbl"))->text(), ClipboardText(fifth));
    EXPECT_TRUE(Button("cmdPaste")->isEnabled());
    PressButton(*editor, "cmdPaste");
    EXPECT_EQ(LogLines().last(), QStringLiteral("   Paste: 1,34,6"));
    // Delete removes the pasted copy, which brings the original back to 6, and Cut then takes that
    // one. The last board goes from 34 to 32 and the clipboard still holds the old fifth board.
    PressButton(*editor, "cmdDelete");
    PressButton(*editor, "cmdCut");
    EXPECT_EQ(LogLines().last(), QStringLiteral("   Cut: 1,32,6"));
    PressButton(*editor, "cmdShiftRight");
    // Both bounds and the current board move up by one, so the total stays at 32. With the first
    // board at 2 there is room to shift left again.
    EXPECT_EQ(LogLines().last(), QStringLiteral("   Shift_right: 2,33,7"));
    EXPECT_EQ(Text("txtTotalBoards"), QStringLiteral("32"));
    EXPECT_TRUE(Button("cmdShiftLeft")->isEnabled());
    PressButton(*editor, "cmdShiftLeft");
    PressButton(*editor, "cmdAdd");
    EXPECT_EQ(LogLines().last(), QStringLiteral("   Add: 1,33,6"));
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));

    // The clipboard outlives the window.
    PressButton(*editor, "cmdExit");
    Open();
    EXPECT_TRUE(Button("cmdPaste")->isEnabled());
    EXPECT_EQ(Label(QStringLiteral("Clipart_lbl"))->text(), ClipboardText(fifth));
}

TEST_F(EditTest, AFullSetRefusesToGrow)
{
    GenerateSet(1, 640);
    // The clipboard is filled so that Paste is off because the set is full, not because there is
    // nothing to paste.
    CopyBoard(BoardSet[1]);
    Open();
    for (const char* name : {"cmdAdd", "cmdInsert", "cmdPaste", "cmdShiftRight", "cmdShiftLeft"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_TRUE(Button("cmdDelete")->isEnabled());
    const auto set = BoardSet;
    // Their handlers, fired with the buttons off, refuse as well.
    editor->cmdInsert_Click();
    editor->cmdPaste_Click();
    editor->cmdAdd_Click();
    editor->cmdShiftRight_Click();
    // Four handlers are called but only two show a box; the other two refuse silently.
    EXPECT_EQ(BoxTitles(), std::vector<QString>(2, QStringLiteral("Edit Error")));
    EXPECT_EQ(BoardSet, set);
    EXPECT_EQ(LastBoard, 640);
    EXPECT_EQ(LogLines().last(), QStringLiteral(" Edit: 2:05:09 PM"));
}

TEST_F(EditTest, AForwardedFirmwareFileIsOfferedOverTheEditor)
{
    SimulatedMachine machine;
    SetMachineApiForTesting(&machine);
    std::vector<bool> maintenanceLinkOpen;
    RegisterScreen(QStringLiteral("Maintenance"), [&maintenanceLinkOpen](QWidget* parent) {
        auto* screen = new QDialog(parent);
        QTimer::singleShot(0, screen, [&maintenanceLinkOpen, screen] {
            // Noted while the screen is open: the link must be up and the file name still set at
            // that moment, although both are gone afterwards.
            maintenanceLinkOpen.push_back(UsbHandle != -1 && !RequestedFirmwareFile.isEmpty());
            screen->accept();
        });
        return screen;
    });
    Open();

    // The editor's timer takes only request 2 and must leave this one untouched.
    PendingRequest = 1;  // a board-set request waits for the main window
    editor->Timer1Edit_Timer();
    EXPECT_EQ(PendingRequest, 1);
    EXPECT_TRUE(prompts.boxes().empty());

    PendingRequest = 2;
    RequestedFirmwareFile = QStringLiteral("/media/new_3_10.adc");
    prompts.AnswerBox(MsgResult::Cancel);
    editor->Timer1Edit_Timer();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Download New Firmware"));
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("Firmware file: /media/new_3_10.adc")));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::OkCancel | MsgStyle::Information);
    // Cancel uses up the request and the file name too, so the next tick does not ask again.
    EXPECT_EQ(PendingRequest, 0);
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
    EXPECT_TRUE(maintenanceLinkOpen.empty());
    EXPECT_TRUE(editor->Timer1Edit->isActive());

    PendingRequest = 2;
    RequestedFirmwareFile = QStringLiteral("/media/new_3_10.adc");
    prompts.AnswerBox(MsgResult::Ok);
    editor->Timer1Edit_Timer();
    EXPECT_EQ(maintenanceLinkOpen, std::vector<bool>{true});
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
    // The simulated machine is a local of this test, so it is withdrawn before it is destroyed.
    SetMachineApiForTesting(nullptr);
}

// The operator's round from the main window: edit a generated set, accept,
// and find the change in the set, its statistics and the log.
TEST_F(EditTest, EditingFromTheMainWindow)
{
    SetCursorSourceForTesting([] { return QPoint(300, 200); });
    MainMenu window;
    ASSERT_TRUE(window.Form_Load({QStringLiteral("quorvel")}));
    GenerateSet(1, 16);
    BoardSetModified = QStringLiteral("0");
    QTimer* requestTimer = window.Timer2mm;
    RegisterScreen(QStringLiteral("Edit"), [this, requestTimer](QWidget* parent) {
        auto* screen = new Edit(parent);
        QTimer::singleShot(0, screen, [this, screen, requestTimer] {
            // The main window's request timer rests while the editor is open and runs again once
            // it has closed.
            EXPECT_FALSE(requestTimer->isActive());
            EXPECT_EQ(LastStatusText, QStringLiteral("Edit Board"));
            // Lends the window to the fixture so that its helpers work on it. The release at the
            // end gives it up without deleting it, as it was created for the main window.
            editor.reset(screen);
            PressButton(*editor, "cmdClear");
            TypeSuitHands();
            Type(4, QStringLiteral("A"));  // East takes the ace of spades from North
            Type(1, QStringLiteral("A"));  // North takes the ace of hearts from East
            PressSwap(6);                  // clockwise
            PressButton(*editor, "cmdAccept");
            PressButton(*editor, "cmdExit");
            editor.release();
        });
        return screen;
    });
    // The edit takes place within this press: the queued steps run while the screen is open, and
    // the checks below see the finished result.
    PressButton(window, "menuEdit");

    EXPECT_TRUE(window.Timer2mm->isActive());
    EXPECT_EQ(LastStatusText, QStringLiteral("Ready"));
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
    const BoardRecord& board = BoardSet[1];
    EXPECT_EQ(board.Holder[Card(1, 'A')], 3);  // North, then East, then South
    EXPECT_EQ(board.Holder[Card(1, 'K')], 2);
    EXPECT_EQ(board.Holder[Card(2, 'A')], 2);
    // Each hand moved on by one: the hearts went from East to South, the diamonds from South to
    // West and the clubs from West to North.
    EXPECT_EQ(board.Holder[Card(2, 'K')], 3);
    EXPECT_EQ(board.Holder[Card(3, '2')], 4);
    EXPECT_EQ(board.Holder[Card(4, 'A')], 1);
    EXPECT_EQ(board.Status, 2);

    // The statistics panel counted the edited board.
    float northHcp = 0;
    for (int n = 1; n <= 16; ++n) northHcp += BoardSet[n].Hcp[1];
    // The average must match the sum taken over the set as it is now, so the statistics were
    // computed again after the edit.
    EXPECT_FLOAT_EQ(StatAverageHcp[1], northHcp / 16);
    // North has all the clubs, so the honours count 4 + 3 + 2 + 1 = 10.
    EXPECT_EQ(BoardSet[1].Hcp[1], 10);  // the clubs

    const QStringList lines = LogLines();
    ASSERT_GE(lines.size(), 3);
    // The opening line stands directly before the Accept line, so the typing, the swap and the
    // exit logged nothing.
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral(" Edit: 2:05:09 PM"));
    EXPECT_EQ(lines.last(),
              QStringLiteral("   Accept: 1  ...AKQJT98765432 KQJT98765432.A.. A.KQJT98765432.. ..AKQJT98765432. "));
    CloseHistory();
}

}  // namespace
