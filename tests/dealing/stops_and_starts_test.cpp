// The machine's stops and starts under late and replayed replies: each stop
// is shown once, answered once and logged with its code; a start is taken
// only when the operator made it; and the screen takes no command while its
// opening waits for an earlier job.
#include "dealing_runs_fixture.h"

#include "core/messages.h"
#include "platform/settings.h"
#include "support/earlier_job.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <random>
#include <utility>

namespace {

using Press = ErrorDialogScript::Press;

// How the machine is left after a board's run: the run and its stop code, and
// the cards in its pockets.
std::size_t CardsInPockets(const SimulatedMachine& machine)
{
    std::size_t cards = 0;
    for (int pocket = 1; pocket <= 4; ++pocket) cards += machine.PocketCards(pocket).size();
    return cards;
}

// A seeded soak of machine stops: on every board the machine stops on error
// 40 at a chosen card, and one reply of the board, from its first poll to a
// few commands past the stop, comes in late by 1 to 12 commands; the dialog
// polls the machine twice before the operator answers Continue or Cancel.
// Deal and read, board check off and on, at three paces of the machine.
// Every board is judged by the machine and the screen: exactly one dialog,
// for error 40; the log line carries " 40" once, and " OK" only after
// Continue; the machine is not running when the line is written; after
// Continue the pockets hold the board, after Cancel the cards before the
// stop; no box tells of a failed run; and idle polls after the board start
// nothing the operator did not start.
TEST_F(DealingRunsTest, ASeededSoakOfStopsUnderLateRepliesAnswersEachStopOnce)
{
    constexpr int Boards = 40;
    constexpr int BoardsPerScreen = 12;
    const struct {
        const char* name;
        std::int16_t readMode;
        bool checkBoard;
    } modes[] = {
        {"deal", 0, false}, {"deal with the check", 0, true}, {"read", 1, false}, {"read with the check", 1, true}};
    const int cardsPerPoll[] = {3, 8, 26};
    static const QRegularExpression stopLine(QStringLiteral("^  \\d{3} : 0,[01] 0,0,0,0 40( OK.*)?$"));
    errorDialogs.whileUp = [](Error_disp& dialog) {
        dialog.ErrorDialogPoll();
        if (dialog.isVisible()) dialog.ErrorDialogPoll();
    };
    for (const auto& mode : modes)
        for (const int pace : cardsPerPoll) {
            SCOPED_TRACE(std::string(mode.name) + ", " + std::to_string(pace) + " cards a poll");
            std::mt19937 random(static_cast<unsigned>(pace * 10 + mode.readMode * 2 + (mode.checkBoard ? 1 : 0)));
            const auto between = [&random](int low, int high) {
                return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
            };
            SetBoards(1, RandomDeals(random, Boards));
            if (mode.readMode)
                for (int board = 1; board <= Boards; ++board) BoardSet[board] = BoardRecord{};
            SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), mode.checkBoard ? "1" : "0");
            machine = SimulatedMachine();
            machine.config.cardsPerPoll = pace;
            OpenAndIdentify(mode.readMode);
            for (int boardRun = 0; boardRun < BoardsPerScreen && ScreenOpen(); ++boardRun) {
                const int board = Button("Deal_next")->isEnabled() ? CurrentBoard + 1 : CurrentBoard;
                const int stopCard = between(1, 52);
                const Press answer = between(0, 1) ? Press::Continue : Press::Cancel;
                // The frames before the set-up: the poll, the one confirming the
                // start, the board-number query and the poll tied to it.
                const int beforeSetup = mode.checkBoard ? 4 : 2;
                const int stopFrame = beforeSetup + 1 + (stopCard - 1) / pace + 1;
                const int lateFrame = between(1, stopFrame + 6);
                const int lateBy = between(1, 12);
                SCOPED_TRACE("board " + std::to_string(board) + ", stop at card " + std::to_string(stopCard) +
                             ", reply " + std::to_string(lateFrame) + " late by " + std::to_string(lateBy) +
                             (answer == Press::Continue ? ", continue" : ", cancel"));
                machine.RemoveBoard();
                machine.InsertBoard(board);
                machine.config.machineErrors = {{.card = stopCard, .code = 40}};
                machine.config.replyFaults = {{.frame = machine.ReceivedFrameCount() + lateFrame,
                                               .kind = ReplyFaultKind::Delay,
                                               .releaseAfter = lateBy}};
                const qsizetype dialogsBefore = errorDialogs.Codes().size();
                const std::size_t boxesBefore = prompts.boxes().size();
                errorDialogs.Answer(answer);

                const QStringList lines = RunByStartPress();
                ASSERT_EQ(lines.size(), 1);
                EXPECT_EQ(lines[0].mid(2, 3).toInt(), board);
                EXPECT_TRUE(stopLine.match(lines[0]).hasMatch()) << lines[0].toStdString();
                EXPECT_EQ(lines[0].contains(QStringLiteral(" OK")), answer == Press::Continue)
                    << lines[0].toStdString();
                EXPECT_EQ(errorDialogs.Codes().mid(dialogsBefore), QStringList{QStringLiteral("Error Code: 40")});
                EXPECT_EQ(errorDialogs.closedByThemselves, 0);
                EXPECT_TRUE(errorDialogs.AllAnswered());
                EXPECT_FALSE(machine.Running()) << "the line is written while the machine deals";
                EXPECT_EQ(machine.StatusCode(), MachineDone);
                EXPECT_EQ(CardsInPockets(machine), answer == Press::Continue ? 52u : std::size_t(stopCard - 1));
                for (std::size_t box = boxesBefore; box < prompts.boxes().size(); ++box)
                    ADD_FAILURE() << prompts.boxes()[box].text.toStdString();

                // The late reply comes in by now at the latest; nothing starts.
                const std::size_t framesAfter = FrameCount();
                for (int tick = 0; tick < 12 && ScreenOpen(); ++tick) screen->Timer1_Timer();
                EXPECT_TRUE(FramesOf(mode.readMode ? MachineCommand::ReadSetup : MachineCommand::DealSetup, framesAfter)
                                .empty());
                machine.config.replyFaults.clear();
                if (mode.readMode && BoardSet[board].Status != 0 && answer == Press::Cancel) {
                    // The cards read before the stop stay on the board until it is cleared.
                    prompts.AnswerBox(MsgResult::Ok);
                    PressButton(*screen, "cmdClear");
                    ASSERT_EQ(BoardSet[board].Status, 0);
                }
            }
            EXPECT_TRUE(ScreenOpen()) << "the link stays up";
            if (ScreenOpen()) ExitScreen();
            screen.reset();
            CloseMachineLink();
        }
}

// Board 2 after board 1, each case by itself: the reply to the poll that
// confirms board 2's start (a done with board 1's full pockets) comes in 1 to
// 12 commands late, so at one of them just as the machine stops on error 40 at
// card 19, where it would end the run short; or the stop is reported twice
// more after Continue while the machine deals on (the fetch that follows
// finds it busy). Either way the stop is shown once, Continue goes on, and
// the board ends OK in the pockets.
TEST_F(DealingRunsTest, AStopIsNeitherHiddenByALateDoneNorShownTwice)
{
    const std::array<std::uint8_t, 7> stopReport{MachineReply::Status, 40, 5, 5, 5, 3, 0};
    struct Case {
        std::string name;
        std::int16_t readMode;
        std::vector<ReplyFault> faults;  // frame numbers among the status polls from the board's first
    };
    std::vector<Case> cases;
    for (std::int16_t readMode : {0, 1}) {
        for (int lateBy = 1; lateBy <= 12; ++lateBy)
            cases.push_back({std::string(readMode ? "read" : "deal") + ", a done late by " + std::to_string(lateBy),
                             readMode,
                             {{.frame = 2, .kind = ReplyFaultKind::Delay, .releaseAfter = lateBy}}});
        // The poll sees the press, one confirms it; the run polls three times
        // to card 19, confirms the stop, and polls after Continue.
        cases.push_back({std::string(readMode ? "read" : "deal") + ", the stop reported again after Continue",
                         readMode,
                         {{.frame = 7, .kind = ReplyFaultKind::Earlier, .earlier = stopReport},
                          {.frame = 8, .kind = ReplyFaultKind::Earlier, .earlier = stopReport}}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        if (c.readMode) BoardSet[1] = BoardSet[2] = BoardRecord{};
        OpenAndIdentify(c.readMode);
        machine.InsertBoard(1);
        ASSERT_EQ(RunByStartPress().size(), 1);
        machine.RemoveBoard();
        machine.InsertBoard(2);
        machine.config.machineErrors = {{.card = 19, .code = 40}};
        const int polls = static_cast<int>(FramesOf(MachineCommand::Status).size());
        for (ReplyFault fault : c.faults) {
            fault.frame += polls;
            fault.command = MachineCommand::Status;
            machine.config.replyFaults.push_back(fault);
        }
        errorDialogs.Answer(Press::Continue);
        const qsizetype dialogsBefore = errorDialogs.Codes().size();
        const QStringList lines = RunByStartPress();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("  002 : 0,0 0,0,0,0 40 OK"))) << lines[0].toStdString();
        EXPECT_EQ(errorDialogs.Codes().mid(dialogsBefore), QStringList{QStringLiteral("Error Code: 40")});
        EXPECT_FALSE(machine.Running());
        EXPECT_EQ(CardsInPockets(machine), 52u);
        EXPECT_TRUE(prompts.boxes().empty());
        ExitScreen();
    }
}

// What the run asks the machine, by what its status polls report: the fetch
// follows only a stop reported twice in a row or a done with the board's own
// counts, and the end is taken only when the poll that closes the fetch says
// done with those counts too; anything less is polled on. A report that once
// stood in place of a poll's own reply: the stop after Continue, a done with
// other counts after Continue, or that done at the closing poll. The board
// (error 40 at card 19, Continue) is dealt once either way.
TEST_F(DealingRunsTest, OnlyAStopReportedTwiceOrADoneWithTheBoardsCountsIsFollowedUp)
{
    const std::array<std::uint8_t, 7> stopReport{MachineReply::Status, 40, 5, 5, 5, 3, 0};
    const std::array<std::uint8_t, 7> otherCountsDone{MachineReply::Status, MachineDone, 5, 5, 5, 3, 0};
    // The board once, its frame numbers counted from the machine's first.
    const auto dealBoard = [this](const std::vector<ReplyFault>& faults) {
        machine = SimulatedMachine();
        OpenAndIdentify();
        machine.InsertBoard(1);
        machine.config.machineErrors = {{.card = 19, .code = 40}};
        machine.config.replyFaults = faults;
        errorDialogs.Answer(Press::Continue);
        const qsizetype dialogsBefore = errorDialogs.Codes().size();
        const QStringList lines = RunByStartPress();
        EXPECT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("  001 : 0,0 0,0,0,0 40 OK")))
            << lines.value(0).toStdString();
        EXPECT_EQ(errorDialogs.Codes().mid(dialogsBefore), QStringList{QStringLiteral("Error Code: 40")});
        EXPECT_EQ(CardsInPockets(machine), 52u);
        EXPECT_TRUE(prompts.boxes().empty());
        const std::size_t cardStatusQueries = FramesOf(MachineCommand::CardStatus).size();
        ExitScreen();
        return cardStatusQueries;
    };
    // Undisturbed: the card status at the stop and at the end.
    ASSERT_EQ(dealBoard({}), 2u);
    const auto& frames = machine.ReceivedFrames();
    int afterContinue = 0;
    int closingPoll = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (frames[i].code() == MachineCommand::DealSetup && frames[i].bytes[1] == SetupContinue)
            afterContinue = number + 1;
        if (frames[i].code() == MachineCommand::CardStatus) closingPoll = number + 1;
    }
    const struct {
        const char* name;
        int frame;
        std::array<std::uint8_t, 7> report;
        std::size_t cardStatusQueries;
    } cases[] = {
        {"the stop reported once more after Continue", afterContinue, stopReport, 2},
        {"a done with other counts after Continue", afterContinue, otherCountsDone, 2},
        {"the poll that closes the end's fetch says other counts", closingPoll, otherCountsDone, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dealBoard({{.frame = c.frame, .kind = ReplyFaultKind::Earlier, .earlier = c.report}}),
                  c.cardStatusQueries);
    }
}

// A poll whose reply comes in one command late, just before the operator's
// next step: the last poll of the error dialog before Continue, or an idle
// poll before Deal with the board check on (whose first command is the
// board-number query). The poll goes again first, so the late reply is read
// as a poll's, not as the next command's: the board is done and the link
// stays up.
TEST_F(DealingRunsTest, AReplyLateToAPollNeverCostsTheLink)
{
    const struct {
        const char* name;
        std::int16_t readMode;
        bool checkBoard;
        bool atTheDialog;
        const char* line;
    } cases[] = {
        {"the dialog's last poll, then Continue", 1, false, true, "  001 : 0,0 0,0,0,0 40 OK"},
        {"an idle poll, then Deal", 0, true, false, "  001 : 0,1 0,0,0,0 OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), c.checkBoard ? "1" : "0");
        machine = SimulatedMachine();
        if (c.readMode) BoardSet[1] = BoardRecord{};
        OpenAndIdentify(c.readMode);
        machine.InsertBoard(1);
        const auto lateNextReply = [this] {
            machine.config.replyFaults = {
                {.frame = machine.ReceivedFrameCount() + 1, .kind = ReplyFaultKind::Delay, .releaseAfter = 1}};
        };
        const qsizetype logged = LogLines().size();
        if (c.atTheDialog) {
            machine.config.machineErrors = {{.card = 19, .code = 40}};
            errorDialogs.whileUp = [&](Error_disp& dialog) {
                lateNextReply();
                dialog.ErrorDialogPoll();
            };
            errorDialogs.Answer(Press::Continue);
            machine.PressStartButton();
            screen->Timer1_Timer();
            errorDialogs.whileUp = nullptr;
        } else {
            lateNextReply();
            screen->Timer1_Timer();
            PressButton(*screen, "cmdDeal");
        }
        EXPECT_TRUE(ScreenOpen());
        const QStringList lines = LogLines().mid(logged).filter(QStringLiteral(" : "));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(QString::fromLatin1(c.line))) << lines[0].toStdString();
        EXPECT_EQ(CardsInPockets(machine), 52u);
        if (ScreenOpen()) ExitScreen();
        screen.reset();
        CloseMachineLink();
    }
}

// The screen opened on a machine still dealing an earlier job waits for it
// (the box, then Retry): meanwhile Deal and Exit are off and refuse, the
// close box is refused, and no dealing time runs for the earlier job. Then
// the machine is identified once, with its own values, and deals the board.
TEST_F(DealingRunsTest, NothingIsTakenWhileTheOpeningWaitsForAnEarlierJob)
{
    const struct {
        const char* name;
        std::function<void(DealinProg&)> press;
    } cases[] = {
        {"Deal", [](DealinProg& screen) { screen.cmdDeal_Click(); }},
        {"Exit", [](DealinProg& screen) { screen.cmdExit_Click(); }},
        {"the close box", [](DealinProg& screen) { screen.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        const qsizetype logged = LogLines().size();
        Open();
        StartEarlierDeal();
        ASSERT_TRUE(machine.Running());
        prompts.AnswerBox(MsgResult::Retry);
        const std::size_t first = FrameCount();
        bool pressed = false;
        bool scheduled = false;
        prompts.whileOpen = [&] {
            if (std::exchange(scheduled, true)) return;
            // The press comes while the wait that Retry starts lets events through.
            QTimer::singleShot(0, screen.get(), [&] {
                EXPECT_FALSE(Button("cmdDeal")->isEnabled());
                EXPECT_FALSE(Button("cmdExit")->isEnabled());
                c.press(*screen);
                pressed = true;
                EXPECT_TRUE(screen->isVisible());
                EXPECT_NE(UsbHandle, -1);
                EXPECT_TRUE(machine.Running()) << "the press came before the earlier job ended";
            });
        };
        screen->show();
        screen->Timer3d_Timer();
        prompts.whileOpen = nullptr;
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(ScreenOpen());
        EXPECT_TRUE(FramesOf(MachineCommand::DealSetup, first).empty());
        EXPECT_TRUE(Control<QLineEdit>("txtDealTime")->text().isEmpty());
        EXPECT_EQ(LogLines().mid(logged).filter(QStringLiteral("S/N")), QStringList{IdentificationLogLine(1001, 1)});
        machine.InsertBoard(1);
        EXPECT_EQ(RunByStartPress(), QStringList{QStringLiteral("  001 : 0,0 0,0,0,0 OK")});
        EXPECT_FALSE(Control<QLineEdit>("txtDealTime")->text().isEmpty()) << "the board's own run is timed";
        ExitScreen();
    }
}

// A status that carries the start of board 2 (the reply to the poll that
// sees the press, or to the one confirming it) comes in late, by 1 to 12
// commands, on a poll of board 2's run or after it. The screen never echoes
// that start after the run, so the operator's next press is not cleared by
// it: the press deals board 3.
TEST_F(DealingRunsTest, ALateStartReportNeverSwallowsTheNextPress)
{
    for (int poll = 1; poll <= 2; ++poll)
        for (int lateBy = 1; lateBy <= 12; ++lateBy) {
            SCOPED_TRACE("poll " + std::to_string(poll) + " late by " + std::to_string(lateBy));
            machine = SimulatedMachine();
            OpenAndIdentify();
            machine.InsertBoard(1);
            ASSERT_EQ(RunByStartPress(), QStringList{QStringLiteral("  001 : 0,0 0,0,0,0 OK")});
            machine.RemoveBoard();
            machine.InsertBoard(2);
            machine.config.replyFaults = {{.frame = static_cast<int>(FramesOf(MachineCommand::Status).size()) + poll,
                                           .kind = ReplyFaultKind::Delay,
                                           .command = MachineCommand::Status,
                                           .releaseAfter = lateBy}};
            ASSERT_EQ(RunByStartPress(), QStringList{QStringLiteral("  002 : 0,0 0,0,0,0 OK")});
            machine.config.replyFaults.clear();
            machine.RemoveBoard();
            machine.InsertBoard(3);
            EXPECT_EQ(RunByStartPress(), QStringList{QStringLiteral("  003 : 0,0 0,0,0,0 OK")});
            ExitScreen();
        }
}

// Board check on, two copies. After copy 1 the wallet stays in the machine;
// a start report of copy 1 comes in again, late or replayed, while the screen
// polls idle. It deals nothing (not copy 2 into the full wallet) and raises no
// alarm; the wallet of board 1 left in when board 2 is next likewise. The
// operator's own press then deals.
TEST_F(DealingRunsTest, AReplayedStartWithTheCheckOnDealsNoCopyAndRaisesNoAlarm)
{
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Deal_Copy"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CheckBoard"), QStringLiteral("1"));
    const std::array<std::uint8_t, 7> startReport{MachineReply::Status,   MachineDone, 0, 0, 0, 0,
                                                  StatusFlag::StartSignal};
    const struct {
        const char* name;
        int copiesDealt;  // of board 1 before the replay
        bool replayed;    // else copy 1's own start report comes late
        const char* next;
    } cases[] = {
        {"copy 1's start late, copy 2 next", 1, false, "  001 : 0,1 0,0,0,0 OK"},
        {"a start replayed, copy 2 next", 1, true, "  001 : 0,1 0,0,0,0 OK"},
        {"a start replayed, board 2 next", 2, true, "  002 : 0,1 0,0,0,0 OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumberOfCopies = 2;
        machine = SimulatedMachine();
        OpenAndIdentify();
        machine.InsertBoard(1);
        const int polls = static_cast<int>(FramesOf(MachineCommand::Status).size());
        if (!c.replayed)
            machine.config.replyFaults = {{.frame = polls + 1,
                                           .kind = ReplyFaultKind::Delay,
                                           .command = MachineCommand::Status,
                                           .releaseAfter = 14}};
        for (int copy = 1; copy <= c.copiesDealt; ++copy)
            ASSERT_EQ(RunByStartPress(), QStringList{QStringLiteral("  001 : 0,1 0,0,0,0 OK")});
        const std::vector<std::uint8_t> south = machine.PocketCards(Pocket::South);
        const std::size_t first = FrameCount();
        if (c.replayed)
            machine.config.replyFaults = {{.frame = static_cast<int>(FramesOf(MachineCommand::Status).size()) + 2,
                                           .kind = ReplyFaultKind::Earlier,
                                           .command = MachineCommand::Status,
                                           .earlier = startReport}};
        const qsizetype logged = LogLines().size();
        for (int tick = 0; tick < 10; ++tick) screen->Timer1_Timer();
        EXPECT_TRUE(FramesOf(MachineCommand::BoardNumber, first).empty()) << "no board started";
        EXPECT_TRUE(FramesOf(MachineCommand::DealSetup, first).empty());
        EXPECT_EQ(LogLines().size(), logged);
        EXPECT_EQ(machine.PocketCards(Pocket::South), south);
        EXPECT_TRUE(errorDialogs.Codes().isEmpty());

        machine.config.replyFaults.clear();
        machine.RemoveBoard();
        machine.InsertBoard(c.copiesDealt == 2 ? 2 : 1);
        EXPECT_EQ(RunByStartPress(), QStringList{QString::fromLatin1(c.next)});
        ExitScreen();
        NumberOfCopies = 0;
    }
}

}  // namespace
