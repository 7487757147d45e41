// The dealing screen: load and exit, identification, status poll and start
// rule, Break and Test, lost communication, every injectable fault.
#include "dealing_fixture.h"

#include "core/deal_fixtures.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "dealing/run_procedures.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <random>

namespace {

// Drives the dealing screen against a simulated machine and checks the controls, message boxes,
// log lines and received frames that result. A test sets globals, settings and machine
// configuration first, then opens the screen through the fixture. It steps the screen by calling
// the handlers directly: Timer3d_Timer once for the identification, then Timer1_Timer once per
// poll tick, so no test waits for real time. Much of the state checked, such as UsbHandle,
// RunState and StartupBusy, is global and outlives a screen, so tests that loop over cases set it
// again or close the link between screens.
QString Init(const char* key)
{
    // A key that was never saved reads as "?", so an expectation of "0" or "1" fails instead of
    // passing on a missing value.
    return GetSetting(QStringLiteral("Init_settings"), QString::fromLatin1(key), QStringLiteral("?"));
}
// Call it before Open, since the values have to be in place when the screen loads.
void SetSetup(const char* key, const char* value)
{
    SaveSetting(QStringLiteral("Setup"), QString::fromLatin1(key), QString::fromLatin1(value));
}

// Checks the screen as it stands between loading and identification: Timer3d is armed, StartupBusy
// is set, Exit is disabled and nothing has been sent to the machine yet. Timer3d_Timer is
// deliberately not called here.
TEST_F(DealingScreenTest, LoadLaysOutEachMode)
{
    const struct {
        const char* name;
        std::int16_t readMode;
        std::uint8_t sortMode;
        const char* title;
        const char* dealCaption;
        const char* logStart;
        // Expected visibility in each mode, in order: read_mode1, Start_from_box, cmdClear,
        // Picture1, and last SortN together with cmdSort.
        bool readPair, startBox, clear, picture, sortBoxes;
    } cases[] = {
        {"deal", 0, 0, " Dealing Boards ", "&Deal", " Deal: ", false, true, false, true, false},
        {"read", 1, 0, " Reading Boards ", "&Read", " Read: ", true, true, true, true, false},
        {"sort", 0, 1, " Dealing Boards ", "&Deal", " Deal: ", false, false, false, false, true},
    };
    for (const auto& c : cases) {
        // Set on each pass because loading in read mode zeroes it, and the sort case that follows
        // expects to find 3 again.
        NumberOfCopies = 3;
        Open(c.readMode, c.sortMode);
        // A child widget's isVisible() is true only while its window is shown, so without this
        // each visibility check would see false.
        screen->show();
        EXPECT_EQ(screen->windowTitle(), QString::fromLatin1(c.title)) << c.name;
        EXPECT_EQ(Control<QPushButton>("cmdDeal")->text(), QString::fromLatin1(c.dealCaption)) << c.name;
        EXPECT_EQ(Control<QRadioButton>("read_mode1")->isVisible(), c.readPair) << c.name;
        EXPECT_EQ(Control<QCheckBox>("Start_from_box")->isVisible(), c.startBox) << c.name;
        EXPECT_EQ(Control<QPushButton>("cmdClear")->isVisible(), c.clear) << c.name;
        EXPECT_FALSE(Control<QPushButton>("cmdClear")->isEnabled()) << c.name;
        EXPECT_EQ(Control<QLabel>("Picture1")->isVisible(), c.picture) << c.name;
        EXPECT_EQ(Control<QLineEdit>("SortN")->isVisible(), c.sortBoxes) << c.name;
        EXPECT_EQ(Control<QPushButton>("cmdSort")->isVisible(), c.sortBoxes) << c.name;
        EXPECT_FALSE(Control<QPushButton>("cmdSort")->isEnabled()) << c.name;
        EXPECT_FALSE(Control<QPushButton>("cmdExit")->isEnabled()) << c.name;
        EXPECT_FALSE(Control<QRadioButton>("National_3")->isEnabled()) << c.name;
        EXPECT_EQ(NumberOfCopies, c.readMode ? 0 : 3) << c.name;
        // The time is exact because the screen runs under the fixture's manual clock.
        EXPECT_EQ(LogLines().last(), QString::fromLatin1(c.logStart) + QStringLiteral("2:05:06 PM")) << c.name;
        EXPECT_EQ(machine.Latch(), 1) << c.name;
        EXPECT_EQ(StartupBusy, 1) << c.name;
        EXPECT_TRUE(screen->Timer3d->isActive()) << c.name;
        EXPECT_EQ(screen->Timer3d->interval(), 2000) << c.name;
        EXPECT_FALSE(screen->Timer1->isActive()) << c.name;
        EXPECT_EQ(Control<QLineEdit>("txtStatus")->text(), QStringLiteral("Down")) << c.name;
        EXPECT_TRUE(machine.ReceivedFrames().empty()) << c.name;
        EXPECT_TRUE(screen->close()) << c.name << ": the close box, while Exit waits for the identification";
        screen.reset();
    }
}

// Loading fits the saved sub-range into the board range and starts at its first board and at copy
// 1.
TEST_F(DealingScreenTest, DealModeSubRangeAndCopies)
{
    SetSetup("Deal_Sub", "1");
    SetSetup("Deal_Copy", "1");
    SetSetup("Deal_Show", "yes");
    FirstBoard = 10;
    LastBoard = 32;
    // Both ends lie outside the boards 10 to 32: 5 is raised to 10 and 40 is lowered to 32.
    SubRangeFirst = 5;
    SubRangeLast = 40;
    NumberOfCopies = 3;
    Open();
    EXPECT_EQ(SubRangeFirst, 10);
    EXPECT_EQ(SubRangeLast, 32);
    EXPECT_EQ(CurrentBoard, 10);
    EXPECT_EQ(Control<QLineEdit>("Subfrom")->text(), QStringLiteral("10"));
    EXPECT_EQ(Control<QLineEdit>("Sublast")->text(), QStringLiteral("32"));
    EXPECT_EQ(Control<QLineEdit>("NumberCopies")->text(), QStringLiteral("3"));
    // Copy 1 of 3 is current, so there is a next copy but no previous one.
    EXPECT_TRUE(Control<QPushButton>("NextCopy")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("PrevCopy")->isEnabled());
    EXPECT_EQ(screen->CurrentCopy, 1);
    EXPECT_FALSE(ShowBoards);
    EXPECT_EQ(Control<QPushButton>("Disp_boards")->text(), QStringLiteral("&Show boards"));
    screen.reset();

    // A sub-range of 0 to 0 stands for none chosen, and loading replaces it with the whole range,
    // still 10 to 32 from above.
    SubRangeFirst = SubRangeLast = 0;
    // The first screen was destroyed without Exit or close(), so the link is closed by hand before
    // it is opened again.
    CloseMachineLink();
    Open();
    EXPECT_EQ(SubRangeFirst, 10);
    EXPECT_EQ(SubRangeLast, 32);
}

// One call of Timer3d_Timer does the whole hand-over: it stops its own timer, exchanges five
// frames, logs the machine, clears StartupBusy, enables the controls and starts the 100 ms poll on
// Timer1.
TEST_F(DealingScreenTest, IdentificationLogsTheMachineAndStartsThePoll)
{
    machine.config.serialNumber = 4321;
    machine.config.boardsDealt = 77;
    machine.config.firmwareMajor = 2;
    // Each half of this byte is printed as a decimal number of its own: 0x2A gives 2 and 10, so
    // version 2 is logged as "2.210". A byte such as 0x23 gives the plain "2.23".
    machine.config.firmwareMinor = 0x2A;
    Open();
    EXPECT_EQ(screen->Timer3d->interval(), 2000);
    screen->Timer3d_Timer();
    EXPECT_FALSE(screen->Timer3d->isActive());
    EXPECT_TRUE(screen->Timer1->isActive());
    EXPECT_EQ(screen->Timer1->interval(), 100);
    EXPECT_EQ(StartupBusy, 0);
    // The order matters as well as the set: Version and Identity are each sent twice, and the two
    // Identity requests differ in byte 1, which is 1 and then 2.
    EXPECT_EQ(FrameCodes(),
              (std::vector<int>{MachineCommand::Version, MachineCommand::Version, MachineCommand::Identity,
                                MachineCommand::Identity, MachineCommand::Counters}));
    EXPECT_EQ(machine.ReceivedFrames()[0].bytes[1], 0) << "the information request";
    EXPECT_EQ(machine.ReceivedFrames()[2].bytes[1], 1);
    EXPECT_EQ(machine.ReceivedFrames()[3].bytes[1], 2);
    EXPECT_EQ(LogLines().last(), QStringLiteral("  S/N:4321 Dealt:77 Firmware:2.210"));
    EXPECT_EQ(HardwareId, 0x0C);
    EXPECT_EQ(RunState, RunStateIdle);
    EXPECT_EQ(Control<QLineEdit>("txtStatus")->text(), QStringLiteral("Idle"));
    EXPECT_TRUE(Control<QPushButton>("cmdDeal")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("cmdExit")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("Deal_next")->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>("National_3")->isEnabled());
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(DealingScreenTest, FirmwareGatesOfReadingAndSorting)
{
    const struct {
        std::int16_t readMode;
        std::uint8_t sortMode;
        std::uint8_t major, minor;
        const char* title;  // nullptr: passes
        const char* shown;
    } cases[] = {
        {1, 0, 2, 0x23, "Reading Error", "2.23"}, {1, 0, 2, 0x24, nullptr, nullptr},
        {1, 0, 1, 0x99, "Reading Error", "1.99"}, {0, 1, 2, 0x68, "Sort Error", "2.68"},
        {0, 1, 2, 0x69, nullptr, nullptr},        {1, 0, 3, 0x00, nullptr, nullptr},
        {0, 1, 3, 0x00, nullptr, nullptr},        {0, 0, 1, 0x05, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.major) << "." << std::hex << int(c.minor) << " read " << c.readMode);
        machine.config.firmwareMajor = c.major;
        machine.config.firmwareMinor = c.minor;
        // The boxes of earlier cases stay in the list, so each case counts from the number already
        // there.
        const std::size_t boxes = prompts.boxes().size();
        OpenAndIdentify(c.readMode, c.sortMode);
        if (!c.title) {
            EXPECT_TRUE(ScreenOpen());
            EXPECT_EQ(prompts.boxes().size(), boxes);
            // A passing case still holds the link, and Exit gives it up before the next case
            // opens. A refused screen has already closed the link itself.
            PressButton(*screen, "cmdExit");
        } else {
            EXPECT_EQ(UsbHandle, -1);
            EXPECT_EQ(machine.Latch(), 0);
            ASSERT_EQ(prompts.boxes().size(), boxes + 1);
            const ShownBox& box = prompts.boxes().back();
            EXPECT_EQ(box.title, QString::fromLatin1(c.title));
            // This is a copy, so filling in the version below leaves the shared message with its
            // *** placeholder for the next case.
            QString text = Messages[c.readMode ? MsgReadNeedsFirmware : MsgSortNeedsFirmware];
            EXPECT_EQ(box.text, text.replace(QStringLiteral("***"), QString::fromLatin1(c.shown)));
            EXPECT_EQ(LogLines().last(), MessageLogLine(box.text, box.title));
        }
        screen.reset();
    }
}

// With no answers the screen reports the machine, closes the link, lowers the latch and never
// starts the poll. StartupBusy stays 1, because only a completed identification clears it.
TEST_F(DealingScreenTest, SilentMachineAtIdentification)
{
    machine.config.replyFaults.clear();
    // Frames are numbered from 1, and each entry spoils the reply to one frame, so eight entries
    // silence the first eight, repeats included.
    for (int frame = 1; frame <= 8; ++frame) machine.config.replyFaults.push_back({.frame = frame});
    OpenAndIdentify();
    EXPECT_EQ(RunState, RunStateDown);
    ASSERT_EQ(BoxTitles(), QStringList{QStringLiteral("Communication Error")});
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgMachineNotAnswering]);
    EXPECT_EQ(prompts.boxes()[0].style & MsgStyle::Critical, MsgStyle::Critical);
    const QStringList log = LogLines();
    ASSERT_GE(log.size(), 2);
    // The identification line is logged even when nothing was received, with zeros in place of the
    // values, and one more log line follows it.
    EXPECT_EQ(log[log.size() - 2], QStringLiteral("  S/N:0 Dealt:0 Firmware:0.00"));
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_EQ(machine.Latch(), 0);
    EXPECT_FALSE(screen->Timer1->isActive());
    EXPECT_EQ(StartupBusy, 1);
}

// Byte 1 of a status frame carries the flags back to the machine: StartSignal adds 2 and
// BoardSensed adds 4, so both set give 6 and neither gives 0.
TEST_F(DealingScreenTest, PollEchoesTheFlagsOfTheLastReply)
{
    OpenAndIdentify();
    const struct {
        std::uint8_t start, sensed, echo;
    } cases[] = {{1, 1, 6}, {0, 1, 4}, {1, 0, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        StartSignal = c.start;
        BoardSensed = c.sensed;
        PollBusy = 1;  // a tick that finds the link taken sends nothing
        const std::size_t before = machine.ReceivedFrames().size();
        screen->Timer1_Timer();
        EXPECT_EQ(machine.ReceivedFrames().size(), before);
        PollBusy = 0;
        // With automatic start on, a sensed board could start a deal, whose frames would upset the
        // count of exactly one below.
        AutoStartEnabled = false;
        screen->Timer1_Timer();
        ASSERT_EQ(machine.ReceivedFrames().size(), before + 1);
        EXPECT_EQ(machine.ReceivedFrames().back().code(), MachineCommand::Status);
        EXPECT_EQ(machine.ReceivedFrames().back().bytes[1], c.echo);
        prompts.AnswerBox(MsgResult::Ok);
    }
}

// The start button and an inserted board start a board; here the board is
// empty, so the Deal command refuses it with its message.
TEST_F(DealingScreenTest, StartSignalAndSettledBoardStartTheBoard)
{
    // Saved before the screen is opened, because AutoStartEnabled takes its value from this
    // setting at loading.
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("Init_start_from_box"), QStringLiteral("1"));
    OpenAndIdentify();
    ASSERT_TRUE(AutoStartEnabled);
    const QStringList refused{QStringLiteral("Dealing Error")};

    machine.PressStartButton();
    screen->Timer1_Timer();
    EXPECT_EQ(BoxTitles(), refused) << "the start button starts at once";
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgBoardIncompleteCannotDeal]);
    // The tick above received the start signal; this one echoes it, and the reply to the echo
    // brings it back as 0. The unchanged box list shows that one press starts one board.
    screen->Timer1_Timer();
    EXPECT_EQ(StartSignal, 0) << "the echo clears it";
    EXPECT_EQ(BoxTitles(), refused);

    machine.InsertBoard(1);
    int ticks = 0;
    // One box is already there from the start button, so the loop ends when a second appears. The
    // limit of 30 keeps a board that never starts from hanging the test.
    while (prompts.boxes().size() == 1 && ticks < 30) {
        screen->Timer1_Timer();
        ++ticks;
    }
    // The poll runs every 100 ms, so 11 ticks are 1.1 seconds.
    EXPECT_EQ(ticks, 11) << "about a second after the board settled";
    EXPECT_EQ(prompts.boxes().size(), 2u);
    // Thirty ticks are well over the eleven that started the board, so a repeated start would show
    // up here.
    for (int i = 0; i < 30; ++i) screen->Timer1_Timer();
    EXPECT_EQ(prompts.boxes().size(), 2u) << "a refused board does not start again";
    EXPECT_TRUE(ScreenOpen());

    // Without automatic start a sensed board never starts.
    Control<QCheckBox>("Start_from_box")->setChecked(false);
    // Clearing the check box saves the setting at once, without waiting for the screen to close.
    EXPECT_EQ(Init("Init_start_from_box"), QStringLiteral("0"));
    // Taking the refused board out and putting in another gives a fresh insertion; otherwise the
    // silence could be due to the earlier refusal.
    machine.RemoveBoard();
    machine.InsertBoard(2);
    for (int i = 0; i < 30; ++i) screen->Timer1_Timer();
    EXPECT_EQ(prompts.boxes().size(), 2u);
}

// A board that settles anew has to wait its full time again. The count is preset to 9, and after
// the tick it is 1 and not 10, so polls from before the report do not bring the start forward.
TEST_F(DealingScreenTest, SettleReportRestartsTheCount)
{
    OpenAndIdentify();
    AutoStartEnabled = true;
    SensePollCount = 9;
    machine.InsertBoard(1);  // settles again at the next reply
    screen->Timer1_Timer();
    EXPECT_EQ(SensePollCount, 1);
    EXPECT_EQ(SenseLatchedCount, 0);
}

TEST_F(DealingScreenTest, LostCommunicationClosesAndLeavesTheLatch)
{
    OpenAndIdentify();
    const int frame = machine.ReceivedFrameCount();
    // A failed poll is not repeated within its tick, so the next two frames belong to the next two
    // ticks. The first failure is only counted; the second in a row ends the screen.
    machine.config.replyFaults = {{.frame = frame + 1}, {.frame = frame + 2}};
    screen->Timer1_Timer();
    EXPECT_EQ(CommErrorCount, 1);
    EXPECT_TRUE(ScreenOpen()) << "one failed poll: the next tick polls again";
    EXPECT_TRUE(prompts.boxes().empty());
    screen->Timer1_Timer();
    ASSERT_EQ(BoxTitles(), QStringList{QStringLiteral("Dealing Error")});
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLostCommunicationDealing]);
    EXPECT_EQ(LogLines().last(), MessageLogLine(prompts.boxes()[0].text, QStringLiteral("Dealing Error")));
    EXPECT_EQ(CommunicationLost, 1);
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_FALSE(screen->Timer1->isActive());
    // The latch stays raised here, unlike after Exit or a failed identification, which both leave
    // it at 0.
    EXPECT_EQ(machine.Latch(), 1);
    // The failing poll must still give up the link: a tick that finds PollBusy set sends nothing.
    EXPECT_EQ(PollBusy, 0);
}

TEST_F(DealingScreenTest, ExitLowersTheLatchTwiceAndClosesTheLink)
{
    OpenAndIdentify();
    // Counted after opening, so that only the writes made by Exit are compared.
    const int latches = machine.CallCount(SiCall::WriteLatch);
    PressButton(*screen, "cmdExit");
    EXPECT_EQ(machine.CallCount(SiCall::WriteLatch), latches + 2);
    EXPECT_EQ(machine.Latch(), 0);
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_FALSE(screen->Timer1->isActive());
}

TEST_F(DealingScreenTest, RefusesToCloseWhileASequenceRuns)
{
    OpenAndIdentify();
    {
        // The sequence counts as running for as long as this object lives. close() is refused
        // inside the block with the link kept open, and accepted once the block ends.
        DealinProg::RunningSequence running(*screen);
        EXPECT_FALSE(screen->close());
        EXPECT_NE(UsbHandle, -1);
    }
    EXPECT_TRUE(screen->close());
    EXPECT_EQ(UsbHandle, -1);
}

TEST_F(DealingScreenTest, BreakAndTestReachTheMachine)
{
    // A fixed seed gives the same four boards on every run.
    std::mt19937 random(5);
    SetBoards(1, RandomDeals(random, 4));
    ServiceLevel = 2;  // the factory build, which shows Test
    OpenAndIdentify();
    EXPECT_FALSE(Control<QPushButton>("cmdBreak")->isEnabled()) << "Break is offered while a run goes on";

    // Break pressed once while a deal runs: the break poll goes out at once.
    std::size_t breakFrame = 0;
    bool cardStatusReset = false;
    QTimer presser;
    presser.setInterval(0);
    // The deal runs inside the press of cmdDeal further down, so Break has to be pressed from
    // within it. A timer with interval 0 fires whenever the run lets events through, and the
    // handler waits until a sequence is running and Break is enabled.
    QObject::connect(&presser, &QTimer::timeout, [&] {
        // A nonzero breakFrame also means that Break was already pressed. That works because the
        // identification has sent frames by now, so the count stored below cannot be 0.
        if (breakFrame != 0 || !screen->SequenceRunning() || !Control<QPushButton>("cmdBreak")->isEnabled()) return;
        // Zero is a marker: finding 99 right after the press proves that Break itself reset the
        // entry. It is read at once, before the run can change it again.
        screen->CardStatus[5] = 0;
        // The number of frames received so far is the index of the next one, which should be the
        // break poll.
        breakFrame = machine.ReceivedFrames().size();
        PressButton(*screen, "cmdBreak");
        cardStatusReset = screen->CardStatus[5] == 99;
    });
    presser.start();
    PressButton(*screen, "cmdDeal");
    presser.stop();
    ASSERT_NE(breakFrame, 0u) << "no run offered Break";
    ASSERT_LT(breakFrame, machine.ReceivedFrames().size());
    EXPECT_EQ(machine.ReceivedFrames()[breakFrame].code(), MachineCommand::Status);
    // The value 1 tells the break poll from an ordinary one, whose echoed flags give 0, 2, 4 or 6.
    EXPECT_EQ(machine.ReceivedFrames()[breakFrame].bytes[1], 1);
    EXPECT_TRUE(cardStatusReset);
    EXPECT_EQ(RunState, RunStateIdle);

    auto* box = Control<QPlainTextEdit>("TestText");
    PressButton(*screen, "Command1");
    EXPECT_EQ(machine.ReceivedFrames().back().code(), MachineCommand::Test);
    EXPECT_FALSE(box->isHidden());
    const QStringList lines = box->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 127);
    EXPECT_EQ(lines[0], QStringLiteral("1  4")) << "frame byte 9 first";
    EXPECT_EQ(lines[126], QStringLiteral("127  126"));
}

// A firmware file handed over while the dealing screen is open is turned down at the next poll
// tick, and the request and its file name are both cleared, so it is answered once.
TEST_F(DealingScreenTest, ForwardedFirmwareFileIsRefused)
{
    OpenAndIdentify();
    PendingRequest = 2;
    RequestedFirmwareFile = QStringLiteral("/fw/new.adc");
    const std::size_t frames = machine.ReceivedFrames().size();
    screen->Timer1_Timer();
    ASSERT_EQ(BoxTitles(), QStringList{QStringLiteral("Download New Firmware")});
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgNoUpdateWhileDealing]);
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Exclamation);
    EXPECT_EQ(PendingRequest, 0);
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
    EXPECT_EQ(machine.ReceivedFrames().size(), frames + 1) << "the poll goes on";
    // This box is shown but not logged, unlike the firmware and lost communication messages.
    EXPECT_NE(LogLines().last(),
              MessageLogLine(Messages[MsgNoUpdateWhileDealing], QStringLiteral("Download New Firmware")));
}

// Every SI_* failure and reply fault the simulator can inject, at the
// identification and in the poll, ends in the screen's message or retry.
TEST_F(DealingScreenTest, EveryInjectedFaultEndsInAMessageOrARetry)
{
    // Faults are put in either before Timer3d_Timer runs or after a clean identification, when
    // only the poll can meet them.
    enum class Phase { Identification, Poll };
    // Open means no box and a screen that can still deal. The other two end with a closed link and
    // differ in the box: Communication Error from the identification, Dealing Error from the poll.
    enum class Outcome { Open, NotAnswering, LostCommunication };
    const auto fault = [](ReplyFaultKind kind, int frame, int command = -1) {
        // Each kind gets the same keepBytes, byteIndex and bit, so a case names only the kind, the
        // frame and, where needed, the command.
        return ReplyFault{.frame = frame, .kind = kind, .command = command, .keepBytes = 3, .byteIndex = 3, .bit = 5};
    };
    struct Case {
        const char* name;
        Phase phase;
        // In the cases below the last number is 1 where the call fails once and 0 where it keeps
        // failing.
        std::vector<SiFailure> si;
        std::vector<ReplyFault> replies;  // frames counted from the phase's first frame
        Outcome outcome;
    };
    // Several cases sit on either side of a retry limit: two lost Version replies still identify
    // the machine while four do not, and one lost poll is retried while two in a row close the
    // screen.
    const std::vector<Case> cases = {
        {"read fails once", Phase::Identification, {{SiCall::Read, SiStatus::ReadError, 0, 1}}, {}, Outcome::Open},
        {"reads fail", Phase::Identification, {{SiCall::Read, SiStatus::ReadError, 0, 0}}, {}, Outcome::NotAnswering},
        {"writes fail",
         Phase::Identification,
         {{SiCall::Write, SiStatus::WriteError, 0, 0}},
         {},
         Outcome::NotAnswering},
        {"flush fails",
         Phase::Identification,
         {{SiCall::FlushBuffers, SiStatus::InvalidHandle, 0, 0}},
         {},
         Outcome::Open},
        {"dropped version", Phase::Identification, {}, {fault(ReplyFaultKind::Drop, 1)}, Outcome::Open},
        {"two dropped versions",
         Phase::Identification,
         {},
         {fault(ReplyFaultKind::Drop, 1), fault(ReplyFaultKind::Drop, 2)},
         Outcome::Open},
        {"every version dropped",
         Phase::Identification,
         {},
         {fault(ReplyFaultKind::Drop, 1, MachineCommand::Version),
          fault(ReplyFaultKind::Drop, 2, MachineCommand::Version),
          fault(ReplyFaultKind::Drop, 3, MachineCommand::Version),
          fault(ReplyFaultKind::Drop, 4, MachineCommand::Version)},
         Outcome::NotAnswering},
        {"truncated identity",
         Phase::Identification,
         {},
         {fault(ReplyFaultKind::Truncate, 1, MachineCommand::Identity)},
         Outcome::Open},
        {"flipped counter bit",
         Phase::Identification,
         {},
         {fault(ReplyFaultKind::FlipBit, 1, MachineCommand::Counters)},
         Outcome::Open},
        {"late version", Phase::Identification, {}, {fault(ReplyFaultKind::Delay, 1)}, Outcome::Open},
        {"doubled version", Phase::Identification, {}, {fault(ReplyFaultKind::Duplicate, 2)}, Outcome::Open},
        {"stray bytes", Phase::Identification, {}, {fault(ReplyFaultKind::Stray, 3)}, Outcome::Open},
        {"poll read fails once", Phase::Poll, {{SiCall::Read, SiStatus::ReadError, 0, 1}}, {}, Outcome::Open},
        {"poll reads fail", Phase::Poll, {{SiCall::Read, SiStatus::ReadError, 0, 0}}, {}, Outcome::LostCommunication},
        {"poll writes fail",
         Phase::Poll,
         {{SiCall::Write, SiStatus::WriteError, 0, 0}},
         {},
         Outcome::LostCommunication},
        {"latch fails", Phase::Poll, {{SiCall::WriteLatch, SiStatus::InvalidHandle, 0, 0}}, {}, Outcome::Open},
        {"poll dropped", Phase::Poll, {}, {fault(ReplyFaultKind::Drop, 1)}, Outcome::Open},
        {"poll dropped twice",
         Phase::Poll,
         {},
         {fault(ReplyFaultKind::Drop, 1), fault(ReplyFaultKind::Drop, 2)},
         Outcome::LostCommunication},
        {"poll truncated", Phase::Poll, {}, {fault(ReplyFaultKind::Truncate, 1)}, Outcome::Open},
        {"poll bit flipped", Phase::Poll, {}, {fault(ReplyFaultKind::FlipBit, 2)}, Outcome::Open},
        {"poll late", Phase::Poll, {}, {fault(ReplyFaultKind::Delay, 1)}, Outcome::Open},
        {"poll doubled", Phase::Poll, {}, {fault(ReplyFaultKind::Duplicate, 1)}, Outcome::Open},
        {"poll stray bytes", Phase::Poll, {}, {fault(ReplyFaultKind::Stray, 1)}, Outcome::Open},
    };
    std::mt19937 random(3);
    SetBoards(1, RandomDeals(random, 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine starts with no received frames, no calls counted and no faults left from
        // the case before.
        machine = SimulatedMachine();
        ScriptedPrompts boxes;
        // The screen is opened before any fault is added, so opening the link and loading stay out
        // of the test.
        Open();
        if (c.phase == Phase::Poll) screen->Timer3d_Timer();
        const int first = machine.ReceivedFrameCount();
        for (SiFailure failure : c.si) {
            // The failure is placed relative to the calls already made, so 0 means the next call
            // of that kind.
            failure.after += machine.CallCount(failure.call);
            machine.config.siFailures.push_back(failure);
        }
        for (ReplyFault reply : c.replies) {
            // A fault without a command counts all frames, so it is moved past those already
            // received: after the five frames of a clean identification, frame 1 becomes 6. A
            // fault tied to a command keeps its number as given.
            if (reply.command < 0) reply.frame += first;
            machine.config.replyFaults.push_back(reply);
        }
        // The identification is a single call. The poll gets up to five ticks, enough for a second
        // failure, and stops early once the screen has stopped Timer1, since a stopped timer would
        // not tick either.
        if (c.phase == Phase::Identification)
            screen->Timer3d_Timer();
        else
            for (int tick = 0; tick < 5 && screen->Timer1->isActive(); ++tick) screen->Timer1_Timer();

        QStringList titles;
        for (const ShownBox& box : boxes.boxes()) titles << box.title;
        switch (c.outcome) {
        case Outcome::Open: {
            EXPECT_TRUE(titles.isEmpty()) << titles.join(QLatin1Char(',')).toStdString();
            EXPECT_TRUE(ScreenOpen());
            // Failures that keep going, such as those of the latch and the flush, would otherwise
            // reach into the deal below.
            machine.config.siFailures.clear();
            for (int tick = 0; tick < 3; ++tick) screen->Timer1_Timer();
            EXPECT_EQ(RunState, RunStateIdle);
            // The next board is dealt as the set holds it, whatever came late or twice.
            machine.InsertBoard(CurrentBoard);
            machine.PressStartButton();
            // Only lines added after this point count, so nothing logged while opening can pass
            // for the board's result.
            const qsizetype logged = LogLines().size();
            // The " : " after the board number picks out the result line. The loop ends at the
            // first one, or after five ticks if the board never runs.
            for (int tick = 0; tick < 5 && LogLines().mid(logged).filter(QStringLiteral(" : ")).isEmpty(); ++tick)
                screen->Timer1_Timer();
            EXPECT_EQ(LogLines().mid(logged).filter(QStringLiteral(" : ")),
                      QStringList{BoardLogLine(CurrentBoard, QStringLiteral("0,0 0,0,0,0 OK"))});
            // The log line alone could say OK over misplaced cards, so each card is also looked up
            // in the pocket of the hand that holds it.
            ExpectPocketsHold(CurrentBoard);
            PressButton(*screen, "cmdExit");
            break;
        }
        case Outcome::NotAnswering:
            EXPECT_EQ(titles, QStringList{QStringLiteral("Communication Error")});
            EXPECT_EQ(UsbHandle, -1);
            break;
        case Outcome::LostCommunication:
            EXPECT_EQ(titles, QStringList{QStringLiteral("Dealing Error")});
            EXPECT_EQ(CommunicationLost, 1);
            EXPECT_EQ(UsbHandle, -1);
            break;
        }
        // True for each outcome: Exit stopped the poll in the open case, and in the others the
        // screen stopped it or never started it.
        EXPECT_FALSE(screen->Timer1->isActive());
        screen.reset();
        // Cleared before the link is closed, so a failure that keeps going cannot affect the
        // closing or the next case.
        machine.config.siFailures.clear();
        CloseMachineLink();
    }
}

}  // namespace
