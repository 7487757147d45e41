// The deal, read and sort sequences against the simulated machine: whole sets
// dealt and read, machine errors, lost and damaged replies, the board-number
// check, the firmware gates, and the frames the machine receives.
#include "dealing_runs_fixture.h"

#include "core/deal_fixtures.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "dealing/run_procedures.h"
#include "machine_screens/deal_sequence.h"
#include "machine_screens/error_disp.h"
#include "main_window/main_menu.h"
#include "platform/settings.h"
#include "support/received_frames.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <random>

namespace {

// The simulated operator of the program's own run waits for the first Deal,
// however long the screen polls, so its options can be set first: no board
// goes in, no start is pressed (the poll echoes neither), nothing is dealt.
// With the board check ticked, he puts board 1 in as the check asks, and
// every later board passes the check too.
TEST_F(DealingRunsTest, TheOperatorWaitsForTheFirstDealAndServesTheBoardCheck)
{
    machine.config.simulatedOperator = true;
    OpenAndIdentify();
    const std::size_t identified = machine.ReceivedFrames().size();
    for (int tick = 0; tick < 50; ++tick) screen->Timer1_Timer();
    const auto polls = FramesOf(MachineCommand::Status, identified);
    ASSERT_EQ(polls.size(), 50u);
    EXPECT_EQ(machine.ReceivedFrames().size(), identified + 50) << "nothing but polls";
    for (const ReceivedFrame& poll : polls) EXPECT_EQ(poll.bytes[1], 0) << "neither a start nor a board reported";
    EXPECT_TRUE(machine.PocketCards(Pocket::North).empty());

    ASSERT_FALSE(Control<QCheckBox>("Check_board")->isChecked());
    PressButton(*screen, "Check_board");
    prompts.AnswerBox(MsgResult::No);  // the range's end: stay at the last board
    PressButton(*screen, "cmdDeal");
    for (int tick = 0; tick < 100 && prompts.boxes().empty(); ++tick) screen->Timer1_Timer();
    EXPECT_EQ(LogLines().filter(QStringLiteral(" : ")),
              (QStringList{QStringLiteral("  001 : 0,1 0,0,0,0 OK"), QStringLiteral("  002 : 0,1 0,0,0,0 OK"),
                           QStringLiteral("  003 : 0,1 0,0,0,0 OK"), QStringLiteral("  004 : 0,1 0,0,0,0 OK")}));
    EXPECT_TRUE(errorDialogs.Texts().isEmpty()) << errorDialogs.Texts().join(u'|').toStdString();
    EXPECT_EQ(BoxTitles(), QStringList{QStringLiteral("Dealing")});
}

TEST_F(DealingRunsTest, TheOperatorDealsAWholeSetWithStartPresses)
{
    machine.config.simulatedOperator = true;
    OpenAndIdentify();
    prompts.AnswerBox(MsgResult::No);
    QStringList boardLines;
    // Keeps the board lines that `step` logs, each checked against the pockets.
    const auto collect = [&](const std::function<void()>& step) {
        const qsizetype before = LogLines().size();
        step();
        for (const QString& line : LogLines().mid(before).filter(QStringLiteral(" : "))) {
            boardLines << line;
            ExpectPocketsHold(CurrentBoard);
        }
    };
    collect([this] { PressButton(*screen, "cmdDeal"); });
    for (int tick = 0; tick < 100 && boardLines.size() < 4; ++tick) collect([this] { screen->Timer1_Timer(); });
    EXPECT_EQ(boardLines,
              (QStringList{QStringLiteral("  001 : 0,0 0,0,0,0 OK"), QStringLiteral("  002 : 0,0 0,0,0,0 OK"),
                           QStringLiteral("  003 : 0,0 0,0,0,0 OK"), QStringLiteral("  004 : 0,0 0,0,0,0 OK")}));
    ASSERT_EQ(BoxTitles(), QStringList{QStringLiteral("Dealing")});
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLastBoardDealtGoFirst]);
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::YesNo | MsgStyle::Information);
    EXPECT_EQ(CurrentBoard, 4) << "No leaves the last board current";
    EXPECT_EQ(DealSequence, 0) << "four boards, one step each";

    // The set-up frames: options, sequence and its table entries, payload.
    const auto setups = FramesOf(MachineCommand::DealSetup);
    ASSERT_EQ(setups.size(), 4u);
    for (std::size_t i = 0; i < setups.size(); ++i) {
        const auto& bytes = setups[i].bytes;
        EXPECT_EQ(std::vector<int>(bytes.begin() + 1, bytes.begin() + 7),
                  (std::vector<int>{0, 0, int(i), SetupTableOne[i], SetupTableTwo[i], 0}));
        EXPECT_EQ(bytes[8], HandToMachine[BoardSet[i + 1].Holder[13]]) << "two of spades first";
        EXPECT_EQ(bytes[20], HandToMachine[BoardSet[i + 1].Holder[1]]) << "then up to the ace";
        EXPECT_EQ(bytes[59], HandToMachine[BoardSet[i + 1].Holder[40]]) << "ace of clubs last";
    }

    // The answered question is echoed to the machine; the operator then waits.
    const std::size_t frames = machine.ReceivedFrames().size();
    for (int tick = 0; tick < 30; ++tick) screen->Timer1_Timer();
    EXPECT_EQ(machine.ReceivedFrames()[frames].bytes[1], 6);
    EXPECT_EQ(FramesOf(MachineCommand::DealSetup).size(), 4u);
    EXPECT_EQ(prompts.boxes().size(), 1u);
    EXPECT_TRUE(ScreenOpen());
    EXPECT_TRUE(Button("cmdDeal")->isEnabled());
    EXPECT_FALSE(Button("Deal_next")->isEnabled());
}

// The operator follows the screen: once a set is dealt with the board check
// on, whether the screen goes back to the first board, is closed and opened
// again, or moves on to another board, he takes out the set's last board and
// brings the one the screen shows, so a second pass deals every board it asks
// for, each passing the check and lying whole in the pockets.
TEST_F(DealingRunsTest, ASecondPassWithTheBoardCheckDealsEveryBoard)
{
    const struct {
        const char* name;
        std::function<void()> between;  // after Yes to going back to the first board
        int from;                       // the second pass's first board
    } cases[] = {
        {"dealt again at once", [] {}, 1},
        {"the screen closed and opened again",
         [this] {
             ExitScreen();
             OpenAndIdentify();
         },
         1},
        {"moved on to board 3",
         [this] {
             PressButton(*screen, "cmdNext");
             PressButton(*screen, "cmdNext");
         },
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        machine.config.simulatedOperator = true;
        machine.config.boardOnScreen = [] { return int(CurrentBoard); };
        OpenAndIdentify();
        Control<QCheckBox>("Check_board")->setChecked(true);
        // Deal pressed once; the operator brings each board and presses start
        // until the question at the range's end, which Yes answers.
        const auto pass = [&] {
            const qsizetype logged = LogLines().size();
            // Each board logged lies whole in the pockets, before the next is dealt.
            const auto watched = [&](const std::function<void()>& step) {
                const qsizetype before = LogLines().size();
                step();
                for (const QString& line : LogLines().mid(before).filter(QStringLiteral(" : ")))
                    ExpectLoggedOkIsWhole(line);
            };
            const std::size_t asked = prompts.boxes().size();
            prompts.AnswerBox(MsgResult::Yes);
            watched([this] { PressButton(*screen, "cmdDeal"); });
            for (int tick = 0; tick < 100 && prompts.boxes().size() == asked; ++tick)
                watched([this] { screen->Timer1_Timer(); });
            return LogLines().mid(logged).filter(QStringLiteral(" : "));
        };
        const auto dealtOk = [](int from) {
            QStringList lines;
            for (int board = from; board <= 4; ++board)
                lines << QStringLiteral("  %1 : 0,1 0,0,0,0 OK").arg(board, 3, 10, QLatin1Char('0'));
            return lines;
        };
        EXPECT_EQ(pass(), dealtOk(1));
        EXPECT_EQ(CurrentBoard, 1);
        c.between();
        EXPECT_EQ(pass(), dealtOk(c.from));
        EXPECT_TRUE(errorDialogs.Texts().isEmpty()) << errorDialogs.Texts().join(u'|').toStdString();
        ExitScreen();
    }
}

TEST_F(DealingRunsTest, YesGoesBackToTheRangeStartAfterTheLastCopy)
{
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Deal_Copy"), QStringLiteral("1"));
    NumberOfCopies = 3;
    FirstBoard = LastBoard = 2;
    OpenAndIdentify();
    for (int copy = 1; copy <= 3; ++copy) {
        if (copy == 3) prompts.AnswerBox(MsgResult::Yes);
        machine.PressStartButton();
        screen->Timer1_Timer();
        EXPECT_EQ(screen->CurrentCopy, copy < 3 ? copy : 1);
        EXPECT_EQ(Button("Deal_next")->isEnabled(), copy < 3) << copy;
        EXPECT_TRUE(Button("NextCopy")->isEnabled()) << "the copy after, or copy 1 again";
        EXPECT_EQ(Button("PrevCopy")->isEnabled(), copy == 2) << copy;
    }
    EXPECT_EQ(BoxTitles(), QStringList{QStringLiteral("Dealing")});
    EXPECT_EQ(CurrentBoard, 2);
    EXPECT_EQ(screen->CurrentCopy, 1);
    EXPECT_EQ(FramesOf(MachineCommand::DealSetup).size(), 3u);
}

// Copies dealt of one board do not count for the next: whichever way the
// operator moves, the new board is dealt as often as the count says.
TEST_F(DealingRunsTest, AnotherBoardStartsAtItsFirstCopy)
{
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Deal_Copy"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Deal_Sub"), QStringLiteral("1"));
    const struct {
        const char* name;
        std::function<void(DealinProg&)> move;
        int board;
    } cases[] = {
        {"Next", [](DealinProg& s) { PressButton(s, "cmdNext"); }, 2},
        {"Last", [](DealinProg& s) { PressButton(s, "cmdLast"); }, 4},
        {"range start",
         [](DealinProg& s) {
             FindControl<QLineEdit>(&s, "Subfrom")->setText(QStringLiteral("3"));
             s.Subfrom_LostFocus();
         },
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        NumberOfCopies = 3;
        SubRangeFirst = SubRangeLast = 0;
        ScriptedPrompts boxes;
        boxes.AnswerBox(MsgResult::No);
        OpenAndIdentify();
        for (int copy = 1; copy <= 2; ++copy) {
            machine.PressStartButton();
            screen->Timer1_Timer();
        }
        ASSERT_EQ(screen->CurrentCopy, 2);
        c.move(*screen);
        EXPECT_EQ(CurrentBoard, c.board);
        EXPECT_EQ(screen->CurrentCopy, 1);
        EXPECT_TRUE(Button("NextCopy")->isEnabled());
        EXPECT_FALSE(Button("PrevCopy")->isEnabled());
        const qsizetype before = LogLines().size();
        for (int press = 1; press <= 3; ++press) {
            machine.PressStartButton();
            screen->Timer1_Timer();
        }
        const QString dealt = QStringLiteral("  %1 : 0,0 0,0,0,0 OK").arg(c.board, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(LogLines().mid(before).filter(QStringLiteral(" : ")), QStringList(3, dealt));
        EXPECT_EQ(CurrentBoard, c.board);
        PressButton(*screen, "cmdExit");
        screen.reset();
    }
}

// Without the copies controls each board is dealt once.
TEST_F(DealingRunsTest, HiddenCopiesDealEachBoardOnce)
{
    NumberOfCopies = 3;
    LastBoard = 2;
    OpenAndIdentify();
    machine.PressStartButton();
    screen->Timer1_Timer();
    EXPECT_EQ(NumberOfCopies, 3) << "kept for an opening that offers copies";
    machine.PressStartButton();
    prompts.AnswerBox(MsgResult::No);
    screen->Timer1_Timer();
    EXPECT_EQ(CurrentBoard, 2);
    EXPECT_EQ(FramesOf(MachineCommand::DealSetup).size(), 2u);
    EXPECT_EQ(BoxTitles(), QStringList{QStringLiteral("Dealing")});
}

TEST_F(DealingRunsTest, ReadingFillsTheBoardsAndOffersToSave)
{
    MainMenu window;
    int saves = 0;
    SetSaveCommand([&](MainWindowView&) { ++saves; });
    LastBoard = 2;
    for (int board = 1; board <= 2; ++board) BoardSet[board] = BoardRecord{};
    BoardSetModified = QStringLiteral("0");
    machine.config.simulatedOperator = true;
    OpenAndIdentify(1);
    prompts.AnswerBox(MsgResult::Yes);
    PressButton(*screen, "cmdDeal");
    for (int tick = 0; tick < 60 && prompts.boxes().empty(); ++tick) screen->Timer1_Timer();
    ASSERT_EQ(BoxTitles(), QStringList{QStringLiteral("Reading")});
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLastBoardDealtSave]);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(BoardSetModified, QStringLiteral("1")) << "boards read are changes to the set";

    // The second board holds what the machine's pockets hold.
    for (int pocket = 1; pocket <= 4; ++pocket)
        for (std::uint8_t index : machine.PocketCards(pocket)) {
            const int suit = SuitOfMachineCard(index);
            const int card = (suit - 1) * 13 + (14 - (index - (suit - 1) * 13));
            EXPECT_EQ(BoardSet[2].Holder[card], MachineToHand[pocket]) << card;
        }
    EXPECT_EQ(BoardSet[2].Status, 2);
    const QStringList log = LogLines();
    EXPECT_EQ(log.filter(QStringLiteral(" : ")).last(),
              QStringLiteral("  002 : 0,0 0,0,0,0 OK  ") + BoardToText(BoardSet[2], 0));
    // Simulated hand dealing (the stored default): from board 2's dealer, East.
    const auto reads = FramesOf(MachineCommand::ReadSetup);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(std::vector<int>(reads[1].bytes.begin() + 8, reads[1].bytes.begin() + 13),
              (std::vector<int>{3, 4, 2, 1, 3}));
    EXPECT_EQ(FramesOf(MachineCommand::BoardCards).size(), 2u);
}

// After the save question the operator at the machine waits, as after the
// last board dealt: no further board goes in and nothing more is read.
TEST_F(DealingRunsTest, TheOperatorStopsAfterTheLastBoardRead)
{
    MainMenu window;
    SetSaveCommand([](MainWindowView&) {});
    LastBoard = 2;
    for (int board = 1; board <= 2; ++board) BoardSet[board] = BoardRecord{};
    machine.config.simulatedOperator = true;
    OpenAndIdentify(1);
    prompts.AnswerBox(MsgResult::No);
    PressButton(*screen, "cmdDeal");
    for (int tick = 0; tick < 60 && prompts.boxes().empty(); ++tick) screen->Timer1_Timer();
    ASSERT_EQ(BoxTitles(), QStringList{QStringLiteral("Reading")});
    const qsizetype logged = LogLines().size();
    for (int tick = 0; tick < 30; ++tick) screen->Timer1_Timer();
    EXPECT_EQ(BoxTitles(), QStringList{QStringLiteral("Reading")});
    EXPECT_EQ(LogLines().size(), logged);
    EXPECT_EQ(FramesOf(MachineCommand::ReadSetup).size(), 2u);
    EXPECT_EQ(FramesOf(MachineCommand::BoardNumber).size(), 0u);
    EXPECT_EQ(CurrentBoard, 2);
    EXPECT_TRUE(ScreenOpen());
}

TEST_F(DealingRunsTest, ReadNextGrowsTheRangeUpToTheLastBoardASetHolds)
{
    FirstBoard = 639;
    LastBoard = 639;
    BoardSet[639] = BoardSet[640] = BoardRecord{};
    OpenAndIdentify(1);
    prompts.AnswerBox(MsgResult::No);
    machine.PressStartButton();
    screen->Timer1_Timer();
    EXPECT_EQ(BoardSet[639].Status, 2);
    // Its handler: on a one-board range First is off, and no button the
    // operator can press offers Read next here.
    ASSERT_FALSE(Button("cmdFirst")->isEnabled());
    screen->cmdFirst_Click();
    ASSERT_TRUE(Button("Deal_next")->isEnabled()) << "reading may go on past the range's end";
    prompts.AnswerBox(MsgResult::No);
    PressButton(*screen, "Deal_next");
    EXPECT_EQ(SubRangeLast, 640);
    EXPECT_EQ(LastBoard, 640) << "the board read beyond the set is saved with it";
    EXPECT_EQ(BoardSet[640].Status, 2);
    PressButton(*screen, "cmdFirst");
    PressButton(*screen, "cmdLast");
    PressButton(*screen, "cmdPrev");
    PressButton(*screen, "cmdNext");
    EXPECT_EQ(CurrentBoard, 640);
    PressButton(*screen, "cmdPrev");
    PressButton(*screen, "cmdNext");
    EXPECT_FALSE(Button("Deal_next")->isEnabled()) << "no board after 640";
}

TEST_F(DealingRunsTest, MachineErrorsContinueOrCancel)
{
    const struct {
        const char* name;
        std::uint8_t sortMode;
        std::uint8_t code;
        ErrorDialogScript::Press press;
        const char* line;
        bool nextOffered;
    } cases[] = {
        {"continue", 0, 25, ErrorDialogScript::Press::Continue, "  001 : 0,0 0,0,0,0 25 OK", true},
        {"cancel", 0, 30, ErrorDialogScript::Press::Cancel, "  001 : 0,0 0,0,0,0 30", false},
        {"cancel only", 0, 17, ErrorDialogScript::Press::Cancel2, "  001 : 0,0 0,0,0,0 17", false},
        {"escape cancels", 0, 25, ErrorDialogScript::Press::Escape, "  001 : 0,0 0,0,0,0 25", false},
        {"sort continue", 1, 40, ErrorDialogScript::Press::Continue, "  Sort: 0,0,0,0 40 OK", false},
        {"sort cancel", 1, 40, ErrorDialogScript::Press::Cancel, "  Sort: 0,0,0,0 40", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        machine.config.machineErrors = {{.card = 20, .code = c.code}};
        OpenAndIdentify(0, c.sortMode);
        errorDialogs.Answer(c.press);
        machine.PressStartButton();
        screen->Timer1_Timer();
        EXPECT_TRUE(errorDialogs.AllAnswered());
        EXPECT_EQ(errorDialogs.Codes().last(), QStringLiteral("Error Code: %1").arg(c.code));
        EXPECT_EQ(LogLines().last(), QString::fromLatin1(c.line));
        EXPECT_EQ(DealSequence, 1);
        EXPECT_EQ(CurrentBoard, 1);
        EXPECT_TRUE(screen->Timer1->isActive());
        EXPECT_EQ(PollBusy, 0);
        EXPECT_EQ(Button("Deal_next")->isEnabled(), c.nextOffered);
        EXPECT_TRUE(Button(c.sortMode ? "cmdSort" : "cmdDeal")->isEnabled());
        EXPECT_TRUE(Button("cmdExit")->isEnabled());
        if (c.sortMode) {
            EXPECT_EQ(FramesOf(MachineCommand::Sort).back().bytes[1],
                      c.press == ErrorDialogScript::Press::Continue ? 1 : 0);
        } else if (c.press == ErrorDialogScript::Press::Continue) {
            const auto setups = FramesOf(MachineCommand::DealSetup);
            ASSERT_EQ(setups.size(), 2u);
            EXPECT_EQ(setups[1].bytes[1], 1);
            EXPECT_TRUE(
                std::equal(setups[0].bytes.begin() + 8, setups[0].bytes.begin() + 60, setups[1].bytes.begin() + 8))
                << "the continue frame carries the board again";
            ExpectPocketsHold(1);
        }
        PressButton(*screen, "cmdExit");
        screen.reset();
        DealSequence = 0;
    }
}

// A reply lost or damaged in the middle of a board: one is made good by the
// next exchange; two in a row end the screen, and the board is not done.
TEST_F(DealingRunsTest, LostAndDamagedRepliesInTheMiddleOfABoard)
{
    struct Case {
        std::string name;
        std::vector<ReplyFault> faults;  // counted among frames of one code
        bool finished;
    };
    std::vector<Case> cases = {
        {"set-up reply dropped", {{.frame = 1, .command = MachineCommand::DealSetup}}, true},
        {"poll dropped", {{.frame = 3, .kind = ReplyFaultKind::Drop, .command = MachineCommand::Status}}, true},
        {"poll truncated",
         {{.frame = 4, .kind = ReplyFaultKind::Truncate, .command = MachineCommand::Status, .keepBytes = 5}},
         true},
        {"poll bit flipped",
         {{.frame = 5, .kind = ReplyFaultKind::FlipBit, .command = MachineCommand::Status, .byteIndex = 1, .bit = 2}},
         true},
        {"card status dropped", {{.frame = 1, .command = MachineCommand::CardStatus}}, true},
        // The rest of a reply cut in two comes in while the link settles, so
        // the resend reads its own reply.
        {"set-up reply split",
         {{.frame = 1, .kind = ReplyFaultKind::Split, .command = MachineCommand::DealSetup, .keepBytes = 3}},
         true},
        {"card status split",
         {{.frame = 1, .kind = ReplyFaultKind::Split, .command = MachineCommand::CardStatus, .keepBytes = 5}},
         true},
        {"busy poll split",
         {{.frame = 4, .kind = ReplyFaultKind::Split, .command = MachineCommand::Status, .keepBytes = 2}},
         true},
        {"two polls dropped",
         {{.frame = 3, .command = MachineCommand::Status}, {.frame = 4, .command = MachineCommand::Status}},
         false},
        {"card status lost",
         {{.frame = 1, .command = MachineCommand::CardStatus}, {.frame = 2, .command = MachineCommand::CardStatus}},
         false},
    };
    // A tail later than the first settle used to end the link: the resend read
    // the tail and the head of its own reply. Cut at each byte of a short
    // reply, and at a few of the long card-status reply.
    const std::pair<const char*, int> splitReplies[] = {{"set-up", MachineCommand::DealSetup},
                                                        {"busy poll", MachineCommand::Status},
                                                        {"card status", MachineCommand::CardStatus}};
    for (int tailMs : {21, 30, 60})
        for (const auto& [replyName, command] : splitReplies)
            for (int cut : {1, 2, 3, 4, 5, 6, 7, 8, 9, 72, 135}) {
                if (cut >= 8 && command != MachineCommand::CardStatus) continue;
                cases.push_back({std::string(replyName) + " cut after byte " + std::to_string(cut) + ", tail " +
                                     std::to_string(tailMs) + " ms later",
                                 {{.frame = command == MachineCommand::Status ? 4 : 1,
                                   .kind = ReplyFaultKind::Split,
                                   .command = command,
                                   .keepBytes = cut,
                                   .tailMs = tailMs}},
                                 true});
            }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        ScriptedPrompts boxes;
        OpenAndIdentify();
        for (ReplyFault fault : c.faults) {
            if (fault.command == MachineCommand::Status)
                fault.frame += static_cast<int>(FramesOf(MachineCommand::Status).size());
            machine.config.replyFaults.push_back(fault);
        }
        const qsizetype boardLines = LogLines().filter(QStringLiteral(" : ")).size();
        machine.PressStartButton();
        screen->Timer1_Timer();
        const QString line = LogLines().filter(QStringLiteral(" : ")).last();
        if (c.finished) {
            EXPECT_EQ(line, QStringLiteral("  001 : 0,0 0,0,0,0 OK"));
            ExpectLoggedOkIsWhole(line);
            EXPECT_EQ(LogLines().filter(QStringLiteral(" : ")).size(), boardLines + 1);
            EXPECT_TRUE(Button("Deal_next")->isEnabled());
            EXPECT_TRUE(ScreenOpen());
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(DealSequence, 1);
            PressButton(*screen, "cmdExit");
        } else {
            EXPECT_EQ(line, QStringLiteral("  001 : 0,0 0,0,0,0"));
            EXPECT_FALSE(Button("Deal_next")->isEnabled());
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, Messages[MsgLostCommunicationDealing]);
            EXPECT_EQ(UsbHandle, -1);
            EXPECT_EQ(DealSequence, 0);
            EXPECT_EQ(PollBusy, 0);
        }
        screen.reset();
        CloseMachineLink();
        DealSequence = 0;
    }
}

// A late, doubled, damaged or missing reply at each step of a board never
// makes a later command take an earlier reply for its own: with the
// board-number check on, board 1 is dealt clean, board 2 meets the fault, and
// board 4 inserted in place of board 3 is caught at board 3. Every board
// logged OK lies in the pockets as the set holds it.
TEST_F(DealingRunsTest, StaleRepliesNeverDealTheWrongBoard)
{
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), QStringLiteral("1"));
    struct Step {
        const char* name;
        int command;
        int offset;  // among that command's frames from the start of board 2
    };
    const Step steps[] = {
        {"idle poll before the deal", MachineCommand::Status, 1},
        {"board-number query", MachineCommand::BoardNumber, 1},
        {"set-up", MachineCommand::DealSetup, 1},
        {"busy poll mid-board", MachineCommand::Status, 3},
    };
    const std::pair<const char*, ReplyFaultKind> kinds[] = {
        {"late", ReplyFaultKind::Delay},
        {"doubled", ReplyFaultKind::Duplicate},
        {"stray bytes", ReplyFaultKind::Stray},
        {"dropped", ReplyFaultKind::Drop},
    };
    struct Case {
        std::string name;
        std::vector<ReplyFault> faults;  // frames counted from the start of board 2
        std::vector<MachineErrorPlan> machineErrors;
        const char* board2Line;
    };
    std::vector<Case> cases;
    for (const Step& step : steps)
        for (const auto& [kindName, kind] : kinds)
            cases.push_back({std::string(kindName) + " " + step.name,
                             {{.frame = step.offset, .kind = kind, .command = step.command, .keepBytes = 3}},
                             {},
                             "  002 : 0,1 0,0,0,0 OK"});
    cases.push_back({"three doubled polls and a machine error at card 40",
                     {{.frame = 1, .kind = ReplyFaultKind::Duplicate, .command = MachineCommand::Status},
                      {.frame = 2, .kind = ReplyFaultKind::Duplicate, .command = MachineCommand::Status},
                      {.frame = 3, .kind = ReplyFaultKind::Duplicate, .command = MachineCommand::Status}},
                     {{.card = 40, .code = 40}},
                     "  002 : 0,1 0,0,0,0 40 OK"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        ScriptedPrompts boxes;
        OpenAndIdentify();
        ASSERT_TRUE(Control<QCheckBox>("Check_board")->isChecked());
        QStringList boardLines;
        // Puts `inserted` in the machine, presses start and polls until the board's log line.
        const auto runBoard = [&](int inserted) {
            machine.RemoveBoard();
            machine.InsertBoard(inserted);
            machine.PressStartButton();
            const qsizetype before = boardLines.size();
            for (int tick = 0; tick < 20 && boardLines.size() == before && ScreenOpen(); ++tick) {
                const qsizetype logged = LogLines().size();
                screen->Timer1_Timer();
                const QStringList log = LogLines().mid(logged).filter(QStringLiteral(" : "));
                boardLines << log;
                for (const QString& line : log)
                    if (line.endsWith(QStringLiteral(" OK"))) ExpectPocketsHold(CurrentBoard);
            }
        };

        runBoard(1);
        for (ReplyFault fault : c.faults) {
            fault.frame += static_cast<int>(FramesOf(fault.command).size());
            machine.config.replyFaults.push_back(fault);
        }
        machine.config.machineErrors = c.machineErrors;
        if (!c.machineErrors.empty()) errorDialogs.Answer(ErrorDialogScript::Press::Continue);
        runBoard(2);
        machine.config.replyFaults.clear();
        const std::size_t board3 = machine.ReceivedFrames().size();
        runBoard(4);

        EXPECT_EQ(boardLines, (QStringList{QStringLiteral("  001 : 0,1 0,0,0,0 OK"), QString::fromLatin1(c.board2Line),
                                           QStringLiteral("  003 : 0,1 64,4,0 ")}));
        EXPECT_EQ(FramesOf(MachineCommand::BoardNumber, board3).size(), 6u) << "a full series at board 3";
        EXPECT_TRUE(FramesOf(MachineCommand::DealSetup, board3).empty()) << "board 3 is not dealt";
        QString wrongBoard = Messages[MsgWrongBoardInserted];
        wrongBoard.replace(QStringLiteral("***"), QStringLiteral("3"))
            .replace(QStringLiteral("###"), QStringLiteral("4"));
        EXPECT_EQ(errorDialogs.Texts().last(), wrongBoard);
        EXPECT_TRUE(errorDialogs.AllAnswered());
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_TRUE(ScreenOpen());
        PressButton(*screen, "cmdExit");
        screen.reset();
        CloseMachineLink();
        DealSequence = 0;
    }
}

// Only Try again, a matching board or the operator's own choice of "Deal to
// the current board" gets past the check; leaving the dialog any other way,
// the machine's start button included, deals nothing unchecked.
TEST_F(DealingRunsTest, BoardNumberCheck)
{
    using Press = ErrorDialogScript::Press;
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), QStringLiteral("1"));
    const struct {
        const char* name;
        int inserted;
        std::vector<Press> presses;
        MessageSlot text;
        const char* code;
        const char* line;
        std::size_t queries;
    } cases[] = {
        {"unreadable, cancel",
         0,
         {Press::Cancel},
         MsgBoardNumberUnreadable,
         "Error Code: 64",
         "  001 : 0,1 64,0,0 ",
         6},
        {"wrong board, deal anyway",
         3,
         {Press::Cancel2},
         MsgWrongBoardInserted,
         "Error Code: 65",
         "  001 : 0,1 64,3,2 0,0,0,0 OK",
         6},
        {"wrong board, try again, cancel",
         3,
         {Press::Continue, Press::Cancel},
         MsgWrongBoardInserted,
         "Error Code: 65",
         "  001 : 0,1 64,3,1 64,3,0 ",
         12},
        {"unreadable, escape",
         0,
         {Press::Escape},
         MsgBoardNumberUnreadable,
         "Error Code: 64",
         "  001 : 0,1 64,0,0 ",
         6},
        {"wrong board, close box",
         3,
         {Press::CloseBox},
         MsgWrongBoardInserted,
         "Error Code: 65",
         "  001 : 0,1 64,3,0 ",
         6},
        {"wrong board, start button tries again",
         3,
         {Press::StartButton, Press::Cancel},
         MsgWrongBoardInserted,
         "Error Code: 65",
         "  001 : 0,1 64,3,1 64,3,0 ",
         12},
        {"right board, read once", 1, {}, MsgBoardNumberUnreadable, nullptr, "  001 : 0,1 0,0,0,0 OK", 1},
    };
    errorDialogs.startButton = [this] { machine.PressStartButton(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        OpenAndIdentify();
        ASSERT_TRUE(Control<QCheckBox>("Check_board")->isChecked());
        for (Press press : c.presses) errorDialogs.Answer(press);
        machine.InsertBoard(c.inserted);
        const std::size_t first = machine.ReceivedFrames().size();
        PressButton(*screen, "cmdDeal");
        EXPECT_EQ(LogLines().last(), QString::fromLatin1(c.line));
        EXPECT_EQ(FramesOf(MachineCommand::BoardNumber, first).size(), c.queries);
        const bool dealt = QString::fromLatin1(c.line).endsWith(QStringLiteral("OK"));
        EXPECT_EQ(FramesOf(MachineCommand::DealSetup, first).size(), dealt ? 1u : 0u);
        EXPECT_EQ(machine.PocketCards(1).empty(), !dealt);
        if (c.code) {
            QString text = Messages[c.text];
            text.replace(QStringLiteral("***"), QStringLiteral("1"))
                .replace(QStringLiteral("###"), QStringLiteral("3"));
            EXPECT_EQ(errorDialogs.Texts().last(), text);
            EXPECT_EQ(errorDialogs.Codes().last(), QString::fromLatin1(c.code));
        }
        EXPECT_TRUE(errorDialogs.AllAnswered());
        EXPECT_TRUE(screen->Timer1->isActive());
        EXPECT_TRUE(Button("cmdDeal")->isEnabled()) << "a cancelled check gives the commands back";
        EXPECT_TRUE(Button("cmdExit")->isEnabled());
        EXPECT_TRUE(Button("cmdNext")->isEnabled());
        PressButton(*screen, "cmdExit");
        screen.reset();
    }
}

// The check waits between its queries with events let through: commands
// that would start another run, move to another board or close the screen
// are off and refused until the run ends.
TEST_F(DealingRunsTest, NothingStartsMovesOrClosesWhileTheBoardCheckWaits)
{
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), QStringLiteral("1"));
    const struct {
        const char* name;
        std::function<void(DealinProg&)> press;
    } cases[] = {
        {"Deal button", [](DealinProg& s) { FindControl<QPushButton>(&s, "cmdDeal")->click(); }},
        {"Enter",
         [](DealinProg& s) {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(&s, &enter);
         }},
        {"Deal handler", [](DealinProg& s) { s.cmdDeal_Click(); }},
        {"Deal next handler", [](DealinProg& s) { s.Deal_next_Click(); }},
        {"Next handler", [](DealinProg& s) { s.cmdNext_Click(); }},
        {"Exit button", [](DealinProg& s) { FindControl<QPushButton>(&s, "cmdExit")->click(); }},
        {"Exit handler", [](DealinProg& s) { s.cmdExit_Click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        machine.config.unreadableBoardReads = 3;
        ScriptedPrompts boxes;
        OpenAndIdentify();
        machine.InsertBoard(1);
        std::vector<bool> offDuringCheck;
        int presses = 0;
        QTimer presser;
        presser.setInterval(0);
        QObject::connect(&presser, &QTimer::timeout, [&] {
            if (!screen->SequenceRunning() || presses == 3) return;
            for (const char* name : {"cmdDeal", "Deal_next", "cmdExit", "cmdNext", "cmdLast"})
                offDuringCheck.push_back(!Button(name)->isEnabled());
            ++presses;
            c.press(*screen);
        });
        presser.start();
        const std::size_t first = machine.ReceivedFrames().size();
        const qsizetype boardLines = LogLines().filter(QStringLiteral(" : ")).size();
        PressButton(*screen, "cmdDeal");
        presser.stop();
        EXPECT_EQ(presses, 3);
        EXPECT_EQ(offDuringCheck, std::vector<bool>(offDuringCheck.size(), true));
        EXPECT_EQ(FramesOf(MachineCommand::DealSetup, first).size(), 1u);
        EXPECT_EQ(LogLines().filter(QStringLiteral(" : ")).mid(boardLines),
                  QStringList{QStringLiteral("  001 : 0,1 0,0,0,0 OK")});
        EXPECT_TRUE(errorDialogs.Texts().isEmpty());
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(CurrentBoard, 1);
        EXPECT_TRUE(ScreenOpen());
        EXPECT_EQ(machine.Latch(), 1);
        PressButton(*screen, "cmdExit");
        screen.reset();
    }
}

TEST_F(DealingRunsTest, FirmwareGatesOfTheNationalSets)
{
    const struct {
        std::uint8_t major, minor;
        const char* national;
        int message;  // -1: dealt
        const char* shown;
    } cases[] = {
        {2, 0x20, "5", MsgNationalNeedsFirmware, "2.20"},
        {2, 0x30, "5", MsgDanishNeedsFirmware, "2.30"},
        {2, 0x8F, "6", MsgSwedishNeedsFirmware, "2.8F"},
        {3, 0x00, "6", -1, nullptr},
        {2, 0x27, "1", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.national);
        machine = SimulatedMachine();
        machine.config.firmwareMajor = c.major;
        machine.config.firmwareMinor = c.minor;
        SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("National"), QString::fromLatin1(c.national));
        ScriptedPrompts boxes;
        OpenAndIdentify();
        const std::size_t first = machine.ReceivedFrames().size();
        PressButton(*screen, "cmdDeal");
        if (c.message < 0) {
            EXPECT_TRUE(boxes.boxes().empty());
            ASSERT_EQ(FramesOf(MachineCommand::DealSetup, first).size(), 1u);
            EXPECT_EQ(FramesOf(MachineCommand::DealSetup, first)[0].bytes[2],
                      QString::fromLatin1(c.national).toInt() * 16);
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Dealing Error"));
            EXPECT_EQ(boxes.boxes()[0].text,
                      QString(Messages[c.message]).replace(QStringLiteral("***"), QString::fromLatin1(c.shown)));
            EXPECT_EQ(machine.ReceivedFrames().size(), first) << "nothing is sent";
            EXPECT_TRUE(screen->Timer1->isActive());
        }
        PressButton(*screen, "cmdExit");
        screen.reset();
    }
}

TEST_F(DealingRunsTest, RefusesBoardsThatCannotBeDealtOrRead)
{
    OpenAndIdentify();
    BoardSet[1].Holder[5] = 0;
    ComputeBoardStats(BoardSet[1]);
    PressButton(*screen, "cmdDeal");
    ASSERT_EQ(BoxTitles(), QStringList{QStringLiteral("Dealing Error")});
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgBoardIncompleteCannotDeal]);
    PressButton(*screen, "cmdExit");
    screen.reset();
    CloseMachineLink();
    OpenAndIdentify(1);
    PressButton(*screen, "cmdNext");
    PressButton(*screen, "cmdDeal");
    EXPECT_EQ(BoxTitles().last(), QStringLiteral("Reading Error"));
    EXPECT_EQ(prompts.boxes().back().text, Messages[MsgBoardNotEmptyCannotRead]);
    EXPECT_EQ(FramesOf(MachineCommand::ReadSetup).size(), 0u);
}

TEST_F(DealingRunsTest, SortLeavesTheSetAlone)
{
    const auto before = BoardSet;
    OpenAndIdentify(0, 1);
    CurrentBoard = 3;
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("National"), QStringLiteral("6"));
    Control<QRadioButton>("CardType_2")->setChecked(true);
    Control<QRadioButton>("Threshold_2")->setChecked(true);
    Control<QRadioButton>("Card_Index_sm")->setChecked(true);
    DealSequence = 2;
    for (int sort = 0; sort < 3; ++sort) {
        machine.PressStartButton();
        screen->Timer1_Timer();
        EXPECT_EQ(LogLines().last(), QStringLiteral("  Sort: 0,1,1,2 OK"));
    }
    EXPECT_EQ(DealSequence, 1);
    const auto sorts = FramesOf(MachineCommand::Sort);
    ASSERT_EQ(sorts.size(), 3u);
    EXPECT_EQ(std::vector<int>(sorts[0].bytes.begin() + 1, sorts[0].bytes.begin() + 7),
              (std::vector<int>{0, 7, 2, SetupTableOne[2], SetupTableTwo[2], 5}));
    EXPECT_EQ(Control<QLineEdit>("SortN")->text(), QStringLiteral("52"));
    EXPECT_EQ(CurrentBoard, 3);
    EXPECT_TRUE(BoardSet == before);
}

// A reply held back over one, two or three later commands at each step of a
// run never ends the run before the machine has: a done status from before
// the run meets the busy answer to the fetch, and the run goes on. Every run
// ends OK with its cards whole in the pockets, the next one too.
TEST_F(DealingRunsTest, LateRepliesNeverEndARunEarly)
{
    struct Step {
        const char* name;
        int command;
        int offset;  // among that command's frames from the start press
    };
    // The start press's idle poll, the check that the machine is idle (its
    // done, released three commands on, stands before the run's first
    // poll's reply), the run's first poll.
    const Step steps[] = {
        {"idle poll", MachineCommand::Status, 1},
        {"idle poll before the set-up", MachineCommand::Status, 2},
        {"busy poll", MachineCommand::Status, 3},
        {"card-status query", MachineCommand::CardStatus, 1},
    };
    const struct {
        const char* name;
        std::int16_t readMode;
        std::uint8_t sortMode;
    } modes[] = {{"deal", 0, 0}, {"read", 1, 0}, {"sort", 0, 1}};
    for (const auto& mode : modes)
        for (const Step& step : steps)
            for (int releaseAfter : {1, 2, 3}) {
                SCOPED_TRACE(std::string(mode.name) + ", " + step.name + ", released after " +
                             std::to_string(releaseAfter));
                machine = SimulatedMachine();
                if (mode.readMode)
                    for (int board = 1; board <= 4; ++board) BoardSet[board] = BoardRecord{};
                ScriptedPrompts boxes;
                OpenAndIdentify(mode.readMode, mode.sortMode);
                QStringList lines = RunByStartPress();
                machine.config.replyFaults = {{.frame = static_cast<int>(FramesOf(step.command).size()) + step.offset,
                                               .kind = ReplyFaultKind::Delay,
                                               .command = step.command,
                                               .releaseAfter = releaseAfter}};
                lines << RunByStartPress();
                machine.config.replyFaults.clear();
                lines << RunByStartPress();
                ASSERT_EQ(lines.size(), 3);
                for (const QString& line : lines)
                    EXPECT_TRUE(line.contains(QStringLiteral(" OK"))) << line.toStdString();
                if (!mode.sortMode) {
                    EXPECT_EQ(lines[2].mid(2, 3), QStringLiteral("003"));
                }
                EXPECT_TRUE(boxes.boxes().empty());
                EXPECT_FALSE(machine.Running());
                PressButton(*screen, "cmdExit");
                screen.reset();
                CloseMachineLink();
                DealSequence = 0;
            }
}

// The machine's counts decide: a done status or a continue answered as done
// whose counts are not the run's, or a card status that does not count the
// run's cards, ends the run without OK, told to the operator in the words of
// the mode as the machine's, not the link's. A read that fails so leaves the
// set as it was, its changed flag too, though a stop showed the cards read so far.
TEST_F(DealingRunsTest, ARunNotConfirmedByTheCountsIsNeverOk)
{
    const struct {
        const char* name;
        std::int16_t readMode;
        std::uint8_t sortMode;
        bool powerCut;  // else a card status that never counts one card, the link in order
        const char* line;
        MessageSlot box;
    } cases[] = {
        // A power cut under the error dialog: the machine comes back idle and
        // answers the continue frame, and every poll after it, as done with
        // nothing counted.
        {"deal, a power cut", 0, 0, true, "  001 : 0,0 0,0,0,0 58", MsgRunNotConfirmed},
        {"read, a power cut", 1, 0, true, "  001 : 0,0 0,0,0,0 58", MsgReadNotConfirmed},
        {"sort, a power cut", 0, 1, true, "  Sort: 0,0,0,0 58", MsgSortNotConfirmed},
        {"deal, a card never counted", 0, 0, false, "  001 : 0,0 0,0,0,0", MsgRunNotConfirmed},
        {"read, a card never counted", 1, 0, false, "  001 : 0,0 0,0,0,0", MsgReadNotConfirmed},
        {"sort, a card never counted", 0, 1, false, "  Sort: 0,0,0,0", MsgSortNotConfirmed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        if (c.powerCut)
            machine.config.machineErrors = {{.card = 20, .code = 58}};
        else
            machine.config.unreportedCard = 17;
        ScriptedPrompts boxes;
        if (c.readMode) BoardSet[1] = BoardRecord{};
        BoardSetModified = QStringLiteral("0");
        OpenAndIdentify(c.readMode, c.sortMode);
        BoardRecord shownAtTheStop;
        errorDialogs.beforeAnswer = [&] {
            shownAtTheStop = BoardSet[1];
            machine.Restart();
        };
        if (c.powerCut) errorDialogs.Answer(ErrorDialogScript::Press::Continue);
        const QStringList lines = RunByStartPress();
        errorDialogs.beforeAnswer = nullptr;
        EXPECT_EQ(lines, QStringList{QString::fromLatin1(c.line)});
        std::size_t placed = 0;
        for (int pocket = 1; pocket <= 4; ++pocket) placed += machine.PocketCards(pocket).size();
        EXPECT_EQ(placed, c.powerCut ? 19u : c.sortMode ? 208u : 52u);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, Messages[c.box]);
        EXPECT_TRUE(ScreenOpen());
        EXPECT_FALSE(machine.Running());
        if (c.readMode) {
            if (c.powerCut) {
                EXPECT_EQ(shownAtTheStop.Status, 1) << "the stop showed the cards read so far";
            }
            EXPECT_EQ(BoardSet[1].Status, 0);
            EXPECT_EQ(BoardSetModified, QStringLiteral("0"));
        }
        if (!c.sortMode) {
            EXPECT_FALSE(Button("Deal_next")->isEnabled());
            EXPECT_EQ(CurrentBoard, 1);
        }
        // Run again, the machine deals it whole.
        if (c.powerCut) {
            EXPECT_TRUE(RunByStartPress().value(0).contains(QStringLiteral(" OK")));
        }
        ExitScreen();
    }
}

// The link lost in the middle of a board leaves the machine dealing. The
// screen opened again meets its busy answers: the operator is told and waits
// for the job or stops it; only then is the machine identified, and the board
// dealt is the board logged.
TEST_F(DealingRunsTest, AScreenOpenedOnAMachineStillDealingWaitsForIt)
{
    const struct {
        const char* name;
        int answer;
        std::uint32_t boardsDealt;
    } cases[] = {
        {"wait for it", MsgResult::Retry, 1},
        {"stop it", MsgResult::Cancel, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        OpenAndIdentify();
        const int polls = static_cast<int>(FramesOf(MachineCommand::Status).size());
        machine.config.replyFaults = {{.frame = polls + 5, .command = MachineCommand::Status},
                                      {.frame = polls + 6, .command = MachineCommand::Status}};
        EXPECT_EQ(RunByStartPress(), QStringList{QStringLiteral("  001 : 0,0 0,0,0,0")});
        ASSERT_EQ(UsbHandle, -1);
        ASSERT_TRUE(machine.Running());
        machine.config.replyFaults.clear();
        screen.reset();

        prompts.AnswerBox(c.answer);
        const qsizetype logged = LogLines().size();
        const std::size_t boxes = prompts.boxes().size();
        OpenAndIdentify();
        ASSERT_EQ(prompts.boxes().size(), boxes + 1);
        EXPECT_EQ(prompts.boxes().back().text, Messages[MsgMachineBusyAtStart]);
        EXPECT_EQ(prompts.boxes().back().style, MsgStyle::RetryCancel | MsgStyle::Exclamation);
        EXPECT_FALSE(machine.Running());
        EXPECT_EQ(LogLines().mid(logged).filter(QStringLiteral("S/N")),
                  QStringList{IdentificationLogLine(1001, c.boardsDealt)});
        EXPECT_EQ(RunByStartPress(), QStringList{QStringLiteral("  001 : 0,0 0,0,0,0 OK")});
        PressButton(*screen, "cmdExit");
        screen.reset();
        CloseMachineLink();
        DealSequence = 0;
    }
}

// A board started while the machine still runs an earlier job is not dealt:
// the busy answer to its set-up would be the earlier job's.
TEST_F(DealingRunsTest, NothingIsDealtWhileTheMachineRunsAnEarlierJob)
{
    const struct {
        const char* name;
        std::uint8_t sortMode;
        bool checkBoard;
        int setupCommand;
        QStringList lines;
        MessageSlot box;  // "Nothing was dealt" only when dealing
    } cases[] = {
        {"deal", 0, false, MachineCommand::DealSetup, {QStringLiteral("  001 : 0,0 ")}, MsgMachineStillBusy},
        {"deal with the board check",
         0,
         true,
         MachineCommand::DealSetup,
         {QStringLiteral("  001 : 0,1 ")},
         MsgMachineStillBusy},
        {"sort", 1, false, MachineCommand::Sort, {}, MsgMachineStillBusySorting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"),
                    c.checkBoard ? QStringLiteral("1") : QStringLiteral("0"));
        machine = SimulatedMachine();
        ScriptedPrompts boxes;
        OpenAndIdentify(0, c.sortMode);
        machine.InsertBoard(1);
        // A job that this screen did not start: a deal of board 2.
        BuildDealPayload(BoardSet[2]);
        BuildSetupBytes(MachineCommand::DealSetup, SetupStart, CardOptions{});
        SendLongCommandFrame();
        ReadReplyFrame();
        ASSERT_TRUE(machine.Running());
        const std::size_t first = machine.ReceivedFrames().size();
        EXPECT_EQ(RunByStartPress(), c.lines);
        EXPECT_TRUE(FramesOf(c.setupCommand, first).empty());
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes()[0].text, Messages[c.box]);
        EXPECT_TRUE(ScreenOpen());
        EXPECT_TRUE(Button(c.sortMode ? "cmdSort" : "cmdDeal")->isEnabled());
        EXPECT_TRUE(Button("cmdExit")->isEnabled());
        EXPECT_EQ(PollBusy, 0);
        PressButton(*screen, "cmdExit");
        screen.reset();
        CloseMachineLink();
    }
}

// Check on, board 2 current, board 3 in the machine: a late or replayed reply
// naming board 2 stands before the query's own, at one query, at two in a
// row, or at every query of the series. An answer counts only when the poll
// right behind it finds nothing else there, so board 3 is never dealt as
// board 2: the check fails on board 3, or on no board read at all.
TEST_F(DealingRunsTest, ReplayedBoardNumberRepliesNamingTheCurrentBoardDoNotPass)
{
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), QStringLiteral("1"));
    const struct {
        const char* name;
        int replayedQueries;
        const char* line;
    } cases[] = {
        {"one", 1, "  002 : 0,1 64,3,0 "},
        {"two in a row", 2, "  002 : 0,1 64,3,0 "},
        {"every query", 6, "  002 : 0,1 64,0,0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        OpenAndIdentify();
        PressButton(*screen, "cmdNext");
        ASSERT_EQ(CurrentBoard, 2);
        machine.InsertBoard(3);
        const std::size_t first = machine.ReceivedFrames().size();
        const int queries = static_cast<int>(FramesOf(MachineCommand::BoardNumber).size());
        for (int query = 1; query <= c.replayedQueries; ++query)
            machine.config.replyFaults.push_back(
                {.frame = queries + query,
                 .kind = ReplyFaultKind::Earlier,
                 .command = MachineCommand::BoardNumber,
                 .earlier = {MachineReply::BoardNumber, BoardNumberPage, BoardReaderCode(2)}});
        errorDialogs.Answer(ErrorDialogScript::Press::Cancel);
        PressButton(*screen, "cmdDeal");
        EXPECT_EQ(LogLines().last(), QString::fromLatin1(c.line));
        EXPECT_TRUE(FramesOf(MachineCommand::DealSetup, first).empty());
        for (int pocket = 1; pocket <= 4; ++pocket) EXPECT_TRUE(machine.PocketCards(pocket).empty());
        EXPECT_TRUE(errorDialogs.AllAnswered());
        EXPECT_TRUE(ScreenOpen()) << "a replayed answer costs a query, never the link";
        ExitScreen();
    }
}

// A board-number reader slower than the read time-out: each answer comes one
// exchange late, so the query is sent again and the answer read is the one to
// the first, with the answer to the second right behind it. Both name the
// board, which ties it to the query: the board passes at its first try. A
// board that is not the current one still fails the check.
TEST_F(DealingRunsTest, ABoardNumberReaderSlowerThanTheReadTimeOutPasses)
{
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), QStringLiteral("1"));
    OpenAndIdentify();
    const int queries = static_cast<int>(FramesOf(MachineCommand::BoardNumber).size());
    for (int query = 1; query <= 30; ++query)
        machine.config.replyFaults.push_back({.frame = queries + query,
                                              .kind = ReplyFaultKind::Delay,
                                              .command = MachineCommand::BoardNumber,
                                              .releaseAfter = 1});
    machine.InsertBoard(1);
    const std::size_t first = machine.ReceivedFrames().size();
    EXPECT_EQ(RunByStartPress(), QStringList{QStringLiteral("  001 : 0,1 0,0,0,0 OK")});
    EXPECT_EQ(FramesOf(MachineCommand::BoardNumber, first).size(), 2u) << "the query and its one resend";
    EXPECT_TRUE(errorDialogs.Codes().isEmpty());

    machine.RemoveBoard();
    machine.InsertBoard(3);
    errorDialogs.Answer(ErrorDialogScript::Press::Cancel);
    EXPECT_EQ(RunByStartPress(), QStringList{QStringLiteral("  002 : 0,1 64,3,0 ")});
    EXPECT_TRUE(errorDialogs.AllAnswered());
    EXPECT_TRUE(ScreenOpen());
}

// With the check on and two copies, a check cancelled on copy 2 leaves the
// copy buttons as copy 2 of 2 has them.
TEST_F(DealingRunsTest, ACancelledCheckShowsTheCopyButtonsOfItsCopy)
{
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Deal_Copy"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), QStringLiteral("1"));
    NumberOfCopies = 2;
    OpenAndIdentify();
    machine.InsertBoard(1);
    PressButton(*screen, "cmdDeal");
    ASSERT_EQ(LogLines().last(), QStringLiteral("  001 : 0,1 0,0,0,0 OK"));
    machine.RemoveBoard();
    machine.InsertBoard(4);
    errorDialogs.Answer(ErrorDialogScript::Press::Escape);
    PressButton(*screen, "Deal_next");
    EXPECT_EQ(LogLines().last(), QStringLiteral("  001 : 0,1 64,4,0 "));
    EXPECT_EQ(screen->CurrentCopy, 2);
    EXPECT_FALSE(Button("NextCopy")->isEnabled());
    EXPECT_TRUE(Button("PrevCopy")->isEnabled());
    NumberOfCopies = 0;
}

// Without faults a board costs two queries more than the commands of its
// run: before the set-up, the poll that confirms the start and shows the
// machine idle; at the end, the poll right behind the fetches, which ties
// them to their queries and so proves the end this run's. The board check
// adds its query and the poll right behind it that ties the answer to the
// query.
TEST_F(DealingRunsTest, ABoardTakesTwoQueriesBeyondItsRun)
{
    using C = std::vector<int>;
    const int poll = MachineCommand::Status;
    const struct {
        const char* name;
        std::int16_t readMode;
        bool checkBoard;
        std::vector<int> frames;
    } cases[] = {
        {"no check", 0, false,
         C{poll, poll, MachineCommand::DealSetup, poll, poll, poll, poll, poll, poll, poll, MachineCommand::CardStatus,
           poll}},
        {"board check", 0, true,
         C{poll, poll, MachineCommand::BoardNumber, poll, MachineCommand::DealSetup, poll, poll, poll, poll, poll, poll,
           poll, MachineCommand::CardStatus, poll}},
        {"read", 1, false,
         C{poll, poll, MachineCommand::ReadSetup, poll, poll, poll, poll, poll, poll, poll, MachineCommand::BoardCards,
           MachineCommand::CardStatus, poll}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), c.checkBoard ? "1" : "0");
        machine = SimulatedMachine();
        if (c.readMode) BoardSet[1] = BoardRecord{};
        OpenAndIdentify(c.readMode);
        machine.InsertBoard(1);
        const std::size_t first = machine.ReceivedFrames().size();
        const QStringList lines = RunByStartPress();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("  001 : 0,%1 0,0,0,0 OK").arg(c.checkBoard)));
        EXPECT_EQ(FrameCodes(first), c.frames);
        PressButton(*screen, "cmdExit");
        screen.reset();
        CloseMachineLink();
    }
}

// Reading: a board-cards reply held back (the answer to board 1's fetch, or
// to the fetch at a machine error) comes in later, at the next board's fetch
// or after Continue. It never goes into the set as the board read: a board
// logged OK is the deck in the pockets, a read that cannot prove its cards
// asks the machine again, and a board read stays read.
TEST_F(DealingRunsTest, ALateBoardCardsReplyIsNeverTakenForTheBoardRead)
{
    const struct {
        const char* name;
        std::vector<MachineErrorPlan> machineErrors;
        int releasesFrom, releasesTo;
    } cases[] = {
        {"board 1's fetch late by 1 to 16 commands", {}, 1, 16},
        {"the fetch at error 40 late past Continue", {{.card = 19, .code = 40}}, 1, 8},
    };
    for (const auto& c : cases)
        for (int releaseAfter = c.releasesFrom; releaseAfter <= c.releasesTo; ++releaseAfter) {
            SCOPED_TRACE(std::string(c.name) + ", released after " + std::to_string(releaseAfter));
            machine = SimulatedMachine();
            for (int board = 1; board <= 4; ++board) BoardSet[board] = BoardRecord{};
            ScriptedPrompts boxes;
            boxes.unscriptedAnswer = MsgResult::No;
            OpenAndIdentify(1);
            machine.config.machineErrors = c.machineErrors;
            machine.config.replyFaults = {{.frame = 1,
                                           .kind = ReplyFaultKind::Delay,
                                           .command = MachineCommand::BoardCards,
                                           .releaseAfter = releaseAfter}};
            if (!c.machineErrors.empty()) errorDialogs.Answer(ErrorDialogScript::Press::Continue);
            std::map<int, BoardRecord> read;
            for (int press = 0; press < 8 && read.size() < 3 && ScreenOpen(); ++press)
                for (const QString& line : RunByStartPress()) {
                    const int board = line.mid(2, 3).toInt();
                    if (line.contains(QStringLiteral(" OK")))
                        read[board] = BoardSet[board];
                    else
                        EXPECT_EQ(BoardSet[board].Status, 0) << "a failed read leaves its board as it was";
                }
            EXPECT_EQ(read.size(), 3u);
            for (const auto& [board, record] : read)
                EXPECT_EQ(BoardSet[board].Holder, record.Holder) << "board " << board << " stays read";
            EXPECT_TRUE(boxes.boxes().empty()) << "a late board-cards reply costs a fetch again, never the read";
            EXPECT_TRUE(ScreenOpen());
            ExitScreen();
        }
}

// While a box of the screen is open the poll does nothing: a start pressed
// meanwhile waits at the machine and is taken after the answer, and the
// Clear question clears the board it asked about.
TEST_F(DealingRunsTest, NothingStartsBehindABox)
{
    const struct {
        const char* name;
        std::int16_t readMode;
        std::function<void(ScriptedPrompts&, DealinProg&)> openBox;
        std::function<void()> afterwards;
    } cases[] = {
        {"the clear question while reading", 1,
         [](ScriptedPrompts& prompts, DealinProg& screen) {
             prompts.AnswerBox(MsgResult::Ok);
             PressButton(screen, "cmdClear");
         },
         [] { EXPECT_EQ(BoardSet[1].Status, 0) << "the board asked about is cleared"; }},
        {"the firmware refusal while dealing", 0,
         [](ScriptedPrompts&, DealinProg& screen) {
             PendingRequest = 2;
             screen.Timer1_Timer();
         },
         [] { EXPECT_EQ(PendingRequest, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        std::mt19937 random(11);
        SetBoards(1, RandomDeals(random, 4));
        if (c.readMode)
            for (int board = 1; board <= 4; ++board) BoardSet[board] = BoardRecord{};
        OpenAndIdentify(c.readMode);
        QStringList lines = RunByStartPress();
        ASSERT_EQ(lines.size(), 1);
        const int setup = c.readMode ? MachineCommand::ReadSetup : MachineCommand::DealSetup;
        const std::size_t setupsBefore = FramesOf(setup).size();
        const qsizetype logged = LogLines().size();
        std::size_t setupsInTheBox = 0;
        std::int16_t boardInTheBox = 0;
        prompts.whileOpen = [&] {
            machine.PressStartButton();
            for (int tick = 0; tick < 5; ++tick) screen->Timer1_Timer();
            setupsInTheBox = FramesOf(setup).size() - setupsBefore;
            boardInTheBox = CurrentBoard;
        };
        c.openBox(prompts, *screen);
        prompts.whileOpen = nullptr;
        EXPECT_EQ(setupsInTheBox, 0u);
        EXPECT_EQ(boardInTheBox, 1);
        c.afterwards();
        // The start still waits at the machine.
        for (int tick = 0; tick < 3 && LogLines().mid(logged).filter(QStringLiteral(" : ")).isEmpty(); ++tick)
            screen->Timer1_Timer();
        const QStringList after = LogLines().mid(logged).filter(QStringLiteral(" : "));
        ASSERT_EQ(after.size(), 1);
        EXPECT_TRUE(after[0].contains(QStringLiteral(" OK")));
        ExpectLoggedOkIsWhole(after[0]);
        ExitScreen();
    }
}

// Board check off. A status reply of the board before that comes late
// carries a start the machine no longer reports, or says the machine is
// still running: the late start starts nothing, and a late running status
// neither drops a real start nor refuses the board.
TEST_F(DealingRunsTest, LateStatusRepliesNeitherStartNorRefuseABoard)
{
    const std::array<std::uint8_t, 7> lateStart{MachineReply::Status,   MachineDone, 13, 13, 13, 13,
                                                StatusFlag::StartSignal};
    const std::array<std::uint8_t, 7> lateDone{MachineReply::Status, MachineDone, 13, 13, 13, 13, 0};
    const std::array<std::uint8_t, 7> lateRunning{MachineReply::Status, MachineRunning, 4, 4, 4, 3, 0};
    enum class Act { Nothing, StartButton, DealButton };
    const struct {
        const char* name;
        Act act;
        int poll;  // the status poll after the act that the late reply stands before
        std::array<std::uint8_t, 7> late;
        bool dealt;
    } cases[] = {
        {"a late start, nobody presses", Act::Nothing, 1, lateStart, false},
        {"a late done at the poll confirming a start", Act::StartButton, 2, lateDone, true},
        {"a late running status at the poll confirming a start", Act::StartButton, 2, lateRunning, true},
        {"a late running status before the set-up of Deal", Act::DealButton, 1, lateRunning, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        ScriptedPrompts boxes;
        OpenAndIdentify();
        ASSERT_EQ(RunByStartPress().size(), 1);
        const std::size_t first = machine.ReceivedFrames().size();
        machine.config.replyFaults = {{.frame = static_cast<int>(FramesOf(MachineCommand::Status).size()) + c.poll,
                                       .kind = ReplyFaultKind::Earlier,
                                       .command = MachineCommand::Status,
                                       .earlier = c.late}};
        const qsizetype logged = LogLines().size();
        if (c.act == Act::DealButton) PressButton(*screen, "Deal_next");
        if (c.act == Act::StartButton) machine.PressStartButton();
        for (int tick = 0; tick < 5; ++tick) screen->Timer1_Timer();
        const QStringList lines = LogLines().mid(logged).filter(QStringLiteral(" : "));
        EXPECT_EQ(FramesOf(MachineCommand::DealSetup, first).size(), c.dealt ? 1u : 0u);
        EXPECT_EQ(lines, c.dealt ? QStringList{QStringLiteral("  002 : 0,0 0,0,0,0 OK")} : QStringList{});
        if (c.dealt) ExpectPocketsHold(2);
        EXPECT_TRUE(boxes.boxes().empty());
        ExitScreen();
    }
    // The reply to the poll that saw the start held back by 1 to 16
    // commands: board 1 is dealt once, and nothing after it.
    for (int releaseAfter = 1; releaseAfter <= 16; ++releaseAfter) {
        SCOPED_TRACE("start reply late by " + std::to_string(releaseAfter));
        machine = SimulatedMachine();
        ScriptedPrompts boxes;
        OpenAndIdentify();
        const std::size_t first = machine.ReceivedFrames().size();
        machine.config.replyFaults = {{.frame = static_cast<int>(FramesOf(MachineCommand::Status).size()) + 1,
                                       .kind = ReplyFaultKind::Delay,
                                       .command = MachineCommand::Status,
                                       .releaseAfter = releaseAfter}};
        EXPECT_EQ(RunByStartPress(), QStringList{QStringLiteral("  001 : 0,0 0,0,0,0 OK")});
        for (int tick = 0; tick < 20; ++tick) screen->Timer1_Timer();
        EXPECT_EQ(FramesOf(MachineCommand::DealSetup, first).size(), 1u);
        EXPECT_TRUE(boxes.boxes().empty());
        ExitScreen();
    }
}

// Two late replies together: a done with the run's counts at the first poll
// of board 2, and board 1's card status, held back, at its fetch. The second
// card-status query meets the machine still dealing, and board 2 ends only
// when it has.
TEST_F(DealingRunsTest, ALateDoneAndALateCardStatusTogetherDoNotEndARun)
{
    for (std::int16_t readMode : {0, 1})
        for (int releaseAfter = 1; releaseAfter <= 10; ++releaseAfter) {
            SCOPED_TRACE((readMode ? "read" : "deal") + std::string(", card status late by ") +
                         std::to_string(releaseAfter));
            machine = SimulatedMachine();
            if (readMode)
                for (int board = 1; board <= 4; ++board) BoardSet[board] = BoardRecord{};
            ScriptedPrompts boxes;
            OpenAndIdentify(readMode);
            machine.config.replyFaults = {{.frame = 1,
                                           .kind = ReplyFaultKind::Delay,
                                           .command = MachineCommand::CardStatus,
                                           .releaseAfter = releaseAfter}};
            QStringList lines = RunByStartPress();
            // Board 2: the tick, the poll confirming its start, the set-up, then its first poll.
            machine.config.replyFaults.push_back(
                {.frame = static_cast<int>(FramesOf(MachineCommand::Status).size()) + 3,
                 .kind = ReplyFaultKind::Earlier,
                 .command = MachineCommand::Status,
                 .earlier = {MachineReply::Status, MachineDone, 13, 13, 13, 13, 0}});
            lines << RunByStartPress();
            ASSERT_EQ(lines.size(), 2);
            for (const QString& line : lines) EXPECT_TRUE(line.contains(QStringLiteral(" OK"))) << line.toStdString();
            EXPECT_FALSE(machine.Running());
            EXPECT_TRUE(boxes.boxes().empty());
            ExitScreen();
        }
}

// A fetch answered busy ends its round at once: the machine still runs, the
// done read before it was an earlier one, and the polls go on. Reading, no
// card-status query follows the board-cards query answered busy.
TEST_F(DealingRunsTest, AFetchAnsweredBusyEndsItsRound)
{
    BoardSet[1] = BoardRecord{};
    OpenAndIdentify(1);
    // The tick, the poll confirming the start, the set-up, then the run's first poll.
    machine.config.replyFaults = {{.frame = static_cast<int>(FramesOf(MachineCommand::Status).size()) + 3,
                                   .kind = ReplyFaultKind::Earlier,
                                   .command = MachineCommand::Status,
                                   .earlier = {MachineReply::Status, MachineDone, 13, 13, 13, 13, 0}}};
    const std::size_t first = machine.ReceivedFrames().size();
    const QStringList lines = RunByStartPress();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" OK")));
    const std::vector<int> codes = FrameCodes(first);
    const auto fetch = std::find(codes.begin(), codes.end(), MachineCommand::BoardCards);
    ASSERT_LT(fetch + 1, codes.end());
    EXPECT_EQ(*(fetch + 1), MachineCommand::Status);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), MachineCommand::BoardCards), 2) << "the busy one and the end's";
}

// A seeded soak of single faults: deal and read, with the board check off
// and on; on every other board one reply at a random command is late by 1 to 12
// commands, doubled, cut with a tail up to 150 ms later, dropped, led by
// stray bytes or by an earlier status (done, running, or carrying a start);
// now and then a machine error that the operator continues. Whatever
// happens, each board logged OK is what the pockets hold (and, reading, what
// the set holds), a failed read leaves its board empty, a board read stays
// read, the link stays up and every run ends.
TEST_F(DealingRunsTest, ASeededSoakOfSingleFaultsNeverLogsAWrongBoard)
{
    constexpr int Boards = 16;
    const struct {
        const char* name;
        std::int16_t readMode;
        bool checkBoard;
    } modes[] = {
        {"deal", 0, false}, {"deal with the check", 0, true}, {"read", 1, false}, {"read with the check", 1, true}};
    errorDialogs.whenUnscripted = ErrorDialogScript::Press::Continue;
    for (const auto& mode : modes)
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(mode.name) + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            SetBoards(1, RandomDeals(random, Boards));
            if (mode.readMode)
                for (int board = 1; board <= Boards; ++board) BoardSet[board] = BoardRecord{};
            SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), mode.checkBoard ? "1" : "0");
            machine = SimulatedMachine();
            ScriptedPrompts boxes;
            boxes.unscriptedAnswer = MsgResult::No;
            OpenAndIdentify(mode.readMode);

            std::vector<int> commands{MachineCommand::Status, MachineCommand::Status, MachineCommand::CardStatus,
                                      mode.readMode ? MachineCommand::ReadSetup : MachineCommand::DealSetup};
            if (mode.readMode) commands.push_back(MachineCommand::BoardCards);
            if (mode.checkBoard) commands.push_back(MachineCommand::BoardNumber);
            const std::array<std::array<std::uint8_t, 7>, 4> earlierStatuses{{
                {MachineReply::Status, MachineDone, 13, 13, 13, 13, 0},
                {MachineReply::Status, MachineDone, 13, 13, 13, 13, StatusFlag::StartSignal},
                {MachineReply::Status, MachineRunning, 6, 5, 5, 5, 0},
                {MachineReply::Status, MachineRunning, 13, 13, 13, 12, StatusFlag::StartSignal},
            }};
            std::map<int, std::array<std::uint8_t, 53>> read;
            bool lastBoardDone = false;
            for (int press = 0; press < 2 * Boards && ScreenOpen() && !lastBoardDone; ++press) {
                const int next = Button("Deal_next")->isEnabled() ? CurrentBoard + 1 : CurrentBoard;
                machine.RemoveBoard();
                machine.InsertBoard(next);
                const int command = commands[static_cast<std::size_t>(below(static_cast<int>(commands.size())))];
                ReplyFault fault{.frame = static_cast<int>(FramesOf(command).size()) + 1 +
                                          below(command == MachineCommand::Status ? 10 : 2),
                                 .command = command};
                switch (below(6)) {
                case 0:
                    fault.kind = ReplyFaultKind::Delay;
                    fault.releaseAfter = 1 + below(12);
                    break;
                case 1: fault.kind = ReplyFaultKind::Duplicate; break;
                case 2:
                    fault.kind = ReplyFaultKind::Split;
                    fault.keepBytes = 1 + below(7);
                    fault.tailMs = 1 + below(150);
                    break;
                case 3: fault.kind = ReplyFaultKind::Drop; break;
                case 4:
                    fault.kind = ReplyFaultKind::Stray;
                    fault.keepBytes = 1 + below(5);
                    break;
                default:
                    fault.kind = ReplyFaultKind::Earlier;
                    fault.earlier = earlierStatuses[static_cast<std::size_t>(below(4))];
                    break;
                }
                // A board without a fault between two with one: a reply held back
                // is out before the next fault, so no two meet.
                machine.config.replyFaults.clear();
                if (press % 2 == 0) machine.config.replyFaults = {fault};
                machine.config.machineErrors.clear();
                if (below(6) == 0)
                    machine.config.machineErrors = {
                        {.card = 1 + below(52), .code = static_cast<std::uint8_t>(25 + below(36))}};
                for (const QString& line : RunByStartPress()) {
                    const int board = line.mid(2, 3).toInt();
                    if (board == Boards && line.contains(QStringLiteral(" OK"))) lastBoardDone = true;
                    if (!mode.readMode) continue;
                    if (line.contains(QStringLiteral(" OK")))
                        read[board] = BoardSet[board].Holder;
                    else
                        EXPECT_EQ(BoardSet[board].Status, 0) << line.toStdString();
                }
            }
            EXPECT_TRUE(ScreenOpen()) << "the link stays up";

            EXPECT_FALSE(machine.Running());
            if (mode.readMode) {
                EXPECT_GE(read.size(), static_cast<std::size_t>(Boards / 2));
                for (const auto& [board, holders] : read)
                    EXPECT_EQ(BoardSet[board].Holder, holders) << "board " << board << " stays read";
            }
            const MessageSlot failures[] = {MsgRunNotConfirmed, MsgRunLinkFailed, MsgReadNotConfirmed,
                                            MsgReadLinkFailed};
            for (const ShownBox& box : boxes.boxes())
                EXPECT_TRUE(std::any_of(std::begin(failures), std::end(failures),
                                        [&box](MessageSlot slot) { return box.text == Messages[slot]; }) ||
                            box.title == QStringLiteral("Reading") || box.title == QStringLiteral("Dealing"))
                    << box.text.toStdString();
            if (ScreenOpen()) ExitScreen();
            screen.reset();
            CloseMachineLink();
        }
}

TEST(DealingFrames, CardOptionsAndReadPayloads)
{
    EXPECT_EQ(CardOptionsByte({.national = 3, .threshold = 2, .cardIndex = 2}), 0x36);
    EXPECT_EQ(SmallIndexByte({.national = 3, .threshold = 2, .cardIndex = 2}), 6);
    EXPECT_EQ(CardOptionsCodes({.national = 3, .threshold = 2, .cardIndex = 2}), QStringLiteral("3,0,2,2"));
    EXPECT_EQ(CardOptionsByte({.cardType = 1, .threshold = 1, .cardIndex = 2}), 7);
    EXPECT_EQ(SmallIndexByte({.cardType = 1, .threshold = 1, .cardIndex = 2}), 5);
    EXPECT_EQ(CardOptionsByte({.threshold = 1, .cardIndex = 1}), 0x0A);
    EXPECT_EQ(SmallIndexByte({.threshold = 1, .cardIndex = 1}), 0);

    InitBoardTables();
    const auto payload = [](int from, int count) {
        return std::vector<int>(TxCmd.begin() + 8 + from, TxCmd.begin() + 8 + from + count);
    };
    BuildReadPayload(1, true);
    EXPECT_EQ(payload(0, 5), (std::vector<int>{4, 2, 1, 3, 4}));
    BuildReadPayload(2, true);
    EXPECT_EQ(payload(0, 5), (std::vector<int>{3, 4, 2, 1, 3}));
    EXPECT_EQ(payload(47, 5), (std::vector<int>{1, 3, 4, 2, 1}));
    BuildReadPayload(7, false);
    EXPECT_EQ(payload(0, 13), std::vector<int>(13, 1));
    EXPECT_EQ(payload(13, 13), std::vector<int>(13, 2));
    EXPECT_EQ(payload(26, 13), std::vector<int>(13, 3));
    EXPECT_EQ(payload(39, 13), std::vector<int>(13, 4));
    EXPECT_EQ(BoardLogLine(5, QStringLiteral("0,0 0,0,0,0 OK")), QStringLiteral("  005 : 0,0 0,0,0,0 OK"));
}

}  // namespace
