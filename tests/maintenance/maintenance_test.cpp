// The maintenance screen: load, start-up identification and its trace, the
// exchange with its one resend and the lost communication, the reply decoder
// and the poll's commands.
#include "maintenance_fixture.h"

#include "core/messages.h"
#include "platform/settings.h"
#include "protocol/machine_protocol.h"
#include "support/earlier_job.h"
#include "support/file_bytes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

namespace Cmd = MachineCommand;

// The start-up's frames up to the parameter pages.
const FrameList IdentificationFrames{{Cmd::Version, -1}, {Cmd::Identity, 1}, {Cmd::Identity, 2}, {Cmd::Counters, 0}};

// Frames with the filler of the version query's byte 1 left out.
FrameList WithoutFiller(FrameList frames)
{
    // A byte on the wire is 0 to 255, so -1 cannot be mistaken for a real page, and the expected
    // lists write the version query with the same -1. Other commands keep byte 1, because there it
    // names the page or is part of what the test checks.
    for (auto& frame : frames)
        if (frame.first == Cmd::Version) frame.second = -1;
    return frames;
}

// The start-up ends with these two queries, whether or not the parameter pages were read before
// them. The flash-block reply supplies the boot version.
const FrameList VersionFrames{{Cmd::FlashBlock, 0}, {Cmd::FpgaVersion, 0}};

// Opening only arms Timer3m; the queries wait for its tick. The test therefore sees a screen whose
// link is open (latch 1) but which has sent no frame, is not online and has its poll timer
// stopped.
TEST_F(MaintenanceScreenTest, LoadShowsTheScreenWithNoMachineKnown)
{
    Open();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Quorvel Maintenance"));
    for (const char* box : {"Serial_number", "Hardware_ID", "Manuf_date", "Boards_dealed", "Soft_ver", "Down_ID",
                            "Flash_ID_text", "Boot_ver", "FPGA_ver"})
        EXPECT_TRUE(Control<QLineEdit>(box)->text().isEmpty()) << box;
    // This box is filled at load although no frame has gone out, so its text does not depend on a
    // reply, unlike Serial_number above, which stays empty until the machine is identified.
    EXPECT_EQ(Control<QLineEdit>("txtUSB_ID")->text(), QStringLiteral("1001"));
    for (const char* button : {"Download", "Get_param", "save_param", "Capture", "Showb", "Feed_card", "DealTest",
                               "Reco", "AutoSetup_command", "Calibrate_Board_Switch", "National_1", "Card_Index_st",
                               "Video_Brightness", "Board_Sen", "Ignore_flip", "Use_Board", "Advance"})
        EXPECT_FALSE(Control<QWidget>(button)->isEnabled()) << button;
    EXPECT_EQ(FlashId, 256);
    // The flip-plate box waits on the button face, as without the camera LEDs.
    EXPECT_EQ(Control<QLineEdit>("Flip_Switch")->palette().color(QPalette::Base), QPalette().color(QPalette::Button));
    EXPECT_EQ(MaintenanceOnline, 0);
    EXPECT_EQ(screen->StartupPending, 1);
    EXPECT_EQ(machine.Latch(), 1);
    EXPECT_TRUE(screen->Timer3m->isActive());
    EXPECT_EQ(screen->Timer3m->interval(), 2000);
    EXPECT_FALSE(screen->Timer1m->isActive());
    EXPECT_EQ(LogLines().last(), QStringLiteral(" Maintenance: 2:05:06 PM"));
    EXPECT_EQ(FrameCount(), 0u);
}

// Closing must stop Timer3m as well as release the link. A start-up tick left pending would
// otherwise run for a screen whose handle is already -1.
TEST_F(MaintenanceScreenTest, ClosedBeforeItsStartUpTheScreenSendsNothing)
{
    Open();
    screen->close();
    EXPECT_EQ(FrameCount(), 0u);
    EXPECT_FALSE(screen->Timer3m->isActive());
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_EQ(machine.Latch(), 0);
}

TEST_F(MaintenanceScreenTest, StartUpIdentifiesTheMachineAndStartsThePoll)
{
    machine.config.hardwareId = 0x4C;
    machine.config.parameterPages[4][2] = 1;   // flip-plate switch disabled
    // This is 2 to the power 32 minus 6. Read as a signed 32-bit number it would show as -6, so
    // the box and MachineCounters[0] must both treat the counter as unsigned.
    machine.config.boardsDealt = 4294967290u;  // past the signed range
    OpenAndIdentify();
    EXPECT_EQ(WithoutFiller(Frames()),
              Concat({IdentificationFrames, ParameterPages({1, 2, 3, 4, 9, 14}), VersionFrames}));
    // The two version queries carry no parameters. The query before them asked for page 14, so a
    // byte left over from building that frame would show here as a value other than 0.
    for (std::size_t i : {FrameCount() - 2, FrameCount() - 1})
        for (int b = 1; b <= 6; ++b) EXPECT_EQ(machine.ReceivedFrames()[i].bytes[b], 0) << i << " " << b;

    // Values arrive in different forms: hardware ID 0x4C is shown in decimal as 76, while the
    // download ID joins two bytes, 1 * 256 + 2 = 258, and appears in both Down_ID and param_ID.
    const struct {
        const char* box;
        const char* text;
    } shown[] = {
        {"Serial_number", "1001"},
        {"Hardware_ID", "76"},
        {"Manuf_date", "14/6/2011"},
        {"Boards_dealed", "4294967290"},
        {"Soft_ver", "03.00"},
        {"Down_ID", "258"},
        {"Flash_ID_text", "33"},
        {"USB_driver", "3.5.0.0"},
        {"DLLver", "3.5.0.0"},
        {"txtUSB_ID", "1001"},
        {"Boot_ver", "01.0A"},
        {"FPGA_ver", "2.3"},
        {"pos_x", "40"},
        {"Sym_y_max", "86"},
        {"Suit_y_max", "76"},
        {"Bold_th_txt", "40"},
        {"Video_Brightness", "128"},
        {"Board_Sen", "100"},
        {"param_ID", "258"},
    };
    for (const auto& s : shown) EXPECT_EQ(Control<QLineEdit>(s.box)->text(), QString::fromLatin1(s.text)) << s.box;
    EXPECT_EQ(screen->SerialNumberText, QStringLiteral("1001"));
    EXPECT_EQ(screen->MachineCounters[0], 4294967290u);
    EXPECT_EQ(HardwareId, 0x4C);
    // Only the flip-plate switch was set in parameter page 4 above, so one box is ticked and the
    // other clear. A decoder that mixed up the two switches would fail one of these two checks.
    EXPECT_TRUE(Control<QCheckBox>("Ignore_flip")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("Ignore_box")->isChecked());
    for (const char* enabled : {"Download", "Get_param", "save_param", "Capture", "National_3", "Card_Index_sm",
                                "Motors", "Email", "Board_Sen", "Calibrate_Board_Switch", "Label37"})
        EXPECT_TRUE(Control<QWidget>(enabled)->isEnabled()) << enabled;
    EXPECT_EQ(MaintenanceOnline, 1);
    EXPECT_EQ(screen->StartupPending, 0);
    EXPECT_EQ(MaintenanceBusy, 0);
    EXPECT_TRUE(screen->Timer1m->isActive());
    EXPECT_EQ(screen->Timer1m->interval(), 50);
    EXPECT_TRUE(prompts.boxes().empty());

    // The poll: the outputs, then every status page firmware 3.00 serves.
    const std::size_t before = FrameCount();
    // The two ticked boxes together make 17, which is 16 + 1. With neither ticked the outputs byte
    // is 0, as the later poll tests expect.
    Control<QCheckBox>("Motors")->setChecked(true);
    Control<QCheckBox>("Cam_leds")->setChecked(true);
    // The handler is called directly, so the test runs one poll without waiting for the 50 ms
    // interval.
    screen->Timer1m_Timer();
    EXPECT_EQ(Frames(before), Concat({{{Cmd::Outputs, 17}}, StatusPages({0, 1, 2, 3, 4})}));
    EXPECT_EQ(machine.OutputBits(), 17);
    EXPECT_EQ(UsbHandle != -1, true);

    screen->close();
    EXPECT_FALSE(screen->Timer1m->isActive());
    EXPECT_EQ(machine.Latch(), 0);
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_EQ(MaintenanceOnline, 0) << "the exchange is closed with the screen";
}

// With both bytes of the download ID at zero, the start-up skips every parameter page but still
// asks for the boot and FPGA versions. It counts as complete: the screen is online and polling,
// with Download enabled and the controls checked below off.
TEST_F(MaintenanceScreenTest, AMachineWithoutDownloadIdOffersOnlyTheDownload)
{
    machine.config.downIdHigh = 0;
    machine.config.downIdLow = 0;
    OpenAndIdentify();
    EXPECT_EQ(WithoutFiller(Frames()), Concat({IdentificationFrames, VersionFrames}));
    EXPECT_TRUE(Control<QPushButton>("Download")->isEnabled());
    for (const char* disabled : {"Get_param", "Capture", "National_1", "Card_Index_st", "Ignore_flip", "Motors"})
        EXPECT_FALSE(Control<QWidget>(disabled)->isEnabled()) << disabled;
    EXPECT_EQ(Control<QLineEdit>("Down_ID")->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLineEdit>("Boot_ver")->text(), QStringLiteral("01.0A"));
    EXPECT_TRUE(screen->Timer1m->isActive());
    EXPECT_EQ(MaintenanceOnline, 1);
    EXPECT_EQ(screen->StartupPending, 0);
}

// Minor versions are compared as hexadecimal bytes, and only after the major version: 1.99 gets
// four pages although 0x99 is above the 0x80 that brings page 14 in major 2. The hardware ID
// decides controls too, so 2.80 on 0x4C has the board switch while 3.00 on 0x08 does not.
TEST_F(MaintenanceScreenTest, FirmwareAndHardwareGateTheStartUp)
{
    const struct {
        std::uint8_t major, minor;
        std::uint16_t hardware;
        FrameList pages;
        bool switches, boardReader, video, boardSwitch;
    } cases[] = {
        {2, 0x1F, 0x0C, ParameterPages({1, 2, 3, 4}), false, false, false, false},
        {2, 0x44, 0x2C, ParameterPages({1, 2, 3, 4, 9}), true, false, true, false},
        {2, 0x80, 0x4C, ParameterPages({1, 2, 3, 4, 9, 14}), true, true, false, true},
        {1, 0x99, 0x0C, ParameterPages({1, 2, 3, 4}), false, false, false, false},
        {3, 0x00, 0x08, ParameterPages({1, 2, 3, 4, 9, 14}), true, true, true, false},
    };
    for (const auto& c : cases) {
        // The failure label prints the minor version in decimal, so the case 2, 0x44 is reported
        // as 2.68.
        const std::string name = std::to_string(c.major) + "." + std::to_string(c.minor);
        machine.config.firmwareMajor = c.major;
        machine.config.firmwareMinor = c.minor;
        machine.config.hardwareId = c.hardware;
        // The same simulated machine serves all the cases and keeps its list of received frames,
        // so each case compares only what arrives from here on.
        const std::size_t first = FrameCount();
        OpenAndIdentify();
        EXPECT_EQ(WithoutFiller(Frames(first)), Concat({IdentificationFrames, c.pages, VersionFrames})) << name;
        EXPECT_EQ(Control<QCheckBox>("Ignore_flip")->isEnabled(), c.switches) << name;
        EXPECT_EQ(Control<QCheckBox>("Ignore_box")->isEnabled(), c.switches) << name;
        EXPECT_EQ(Control<QCheckBox>("Use_Board")->isEnabled(), c.boardReader) << name;
        EXPECT_EQ(Control<QLineEdit>("Video_Brightness")->isEnabled(), c.video) << name;
        EXPECT_EQ(Control<QLabel>("Label36")->isEnabled(), c.video) << name;
        EXPECT_EQ(Control<QLineEdit>("Board_Sen")->isEnabled(), c.boardSwitch) << name;
        EXPECT_EQ(Control<QPushButton>("Calibrate_Board_Switch")->isEnabled(), c.boardSwitch) << name;
        screen->close();
    }
}

// Each row sits at a version where the list of pages grows: 2.20 brings pages 0 and 1, 2.24 page
// 2, 2.36 page 3, and 3.00 is served page 4 as well. At 2.1F the poll still sends the outputs
// frame, but asks for no status page.
TEST_F(MaintenanceScreenTest, ThePollReadsTheStatusPagesTheFirmwareServes)
{
    const struct {
        std::uint8_t major, minor;
        FrameList pages;
    } cases[] = {
        {2, 0x1F, {}},
        {2, 0x20, StatusPages({0, 1})},
        {2, 0x24, StatusPages({0, 1, 2})},
        {2, 0x36, StatusPages({0, 1, 2, 3})},
        {3, 0x00, StatusPages({0, 1, 2, 3, 4})},
    };
    for (const auto& c : cases) {
        machine.config.firmwareMajor = c.major;
        machine.config.firmwareMinor = c.minor;
        OpenAndIdentify();
        const std::size_t before = FrameCount();
        screen->Timer1m_Timer();
        // The cast makes the minor version print as a number; a std::uint8_t would be written to
        // the message as a character.
        EXPECT_EQ(Frames(before), Concat({{{Cmd::Outputs, 0}}, c.pages})) << int(c.minor);
        // A poll finds the screen busy while another sequence runs and sends nothing.
        MaintenanceBusy = 1;
        screen->Timer1m_Timer();
        MaintenanceBusy = 0;
        // The total still holds one outputs frame and the pages of the first poll, so the busy
        // poll added nothing, not even the outputs.
        EXPECT_EQ(FrameCount(), before + 1 + c.pages.size());
        screen->close();
    }
}

// While the gates test is on, a poll sends one outputs frame and no status pages. The bits go 2,
// 4, 8 and then start again at 2, which is why four polls are run.
TEST_F(MaintenanceScreenTest, TheGatesTestPulsesOneGateAtATime)
{
    machine.config.hardwareId = 0x0C;
    // The GateTest box is hidden below service level 1, and the level is read when the screen
    // loads, so it must be set before opening.
    ServiceLevel = 1;
    OpenAndIdentify();
    Control<QCheckBox>("GateTest")->setChecked(true);
    const std::size_t before = FrameCount();
    for (int i = 0; i < 4; ++i) screen->Timer1m_Timer();
    EXPECT_EQ(Frames(before), PagesOf(Cmd::Outputs, {2, 4, 8, 2}));
    EXPECT_EQ(Control<QLineEdit>("GateTestText")->text(), QStringLiteral("2"));
}

// An unanswered first version query is not resent, unlike a failure later in the start-up: one
// frame goes out, then one box, and the screen closes. CommunicationLost stays 0, since there was
// no communication yet to lose.
TEST_F(MaintenanceScreenTest, AMachineThatNeverAnswersClosesTheScreenAfterOneBox)
{
    machine.config.replyFaults = {{1, ReplyFaultKind::Drop}};
    OpenAndIdentify();
    EXPECT_EQ(WithoutFiller(Frames()), (FrameList{{Cmd::Version, -1}}));
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgMachineNotAnswering]);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Communication Error"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Critical);
    EXPECT_EQ(CommunicationLost, 0);
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_EQ(machine.Latch(), 0);
    EXPECT_FALSE(screen->Timer1m->isActive());
    const QStringList log = LogLines();
    ASSERT_GE(log.size(), 2);
    // The opening entry directly before the message shows that the failure was logged once.
    EXPECT_EQ(log[log.size() - 2], QStringLiteral(" Maintenance: 2:05:06 PM"));
    EXPECT_EQ(log.last(), MessageLogLine(Messages[MsgMachineNotAnswering], QStringLiteral("Communication Error")));
}

// A machine still dealing an earlier job answers its identity and counters
// busy. The operator is told and waits for the job or stops it; the screen
// shows the machine and checks the stored large index against it only once
// the machine has answered, and the settings stay as they were.
TEST_F(MaintenanceScreenTest, AScreenOpenedOnABusyMachineTakesNothingItDidNotRead)
{
    // Retry lets the earlier deal finish, so the counter reads 1 board; Cancel stops it first and
    // the counter stays at 0. Either way the start-up must go on to read the identity in full.
    const struct {
        const char* name;
        int answer;
        const char* boardsDealt;
    } cases[] = {
        {"wait for it", MsgResult::Retry, "1"},
        {"stop it", MsgResult::Cancel, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CardIndex"), QStringLiteral("1"));
        // What an identity never read leaves: no large-index bit.
        HardwareId = 0;
        Open();
        // The load stores the card options it selected; the start-up changes none.
        const QByteArray settings = FileBytes(SettingsFilePath());
        // The deal starts after the screen has loaded but before the start-up tick, so it is the
        // identification that meets the busy machine.
        StartEarlierDeal();
        ASSERT_TRUE(machine.Running());
        const std::size_t boxes = prompts.boxes().size();
        // The answer is queued first because the box opens inside Timer3m_Timer, which does not
        // return until the start-up is over.
        prompts.AnswerBox(c.answer);
        screen->Timer3m_Timer();
        EXPECT_TRUE(ToldOfEarlierJob(prompts, boxes));
        EXPECT_FALSE(machine.Running());
        const struct {
            const char* box;
            const char* text;
        } shown[] = {{"Serial_number", "1001"},
                     {"Hardware_ID", "12"},
                     {"Manuf_date", "14/6/2011"},
                     {"Boards_dealed", c.boardsDealt}};
        for (const auto& b : shown) EXPECT_EQ(Control<QLineEdit>(b.box)->text(), QString::fromLatin1(b.text)) << b.box;
        EXPECT_EQ(screen->SerialNumberText, QStringLiteral("1001"));
        // The stored large index must survive. Checking it against the leftover hardware ID of 0,
        // before the real 12 had been read, would have dropped the operator's choice.
        EXPECT_TRUE(Control<QRadioButton>("Card_Index_j")->isChecked());
        EXPECT_EQ(FileBytes(SettingsFilePath()), settings);
        EXPECT_TRUE(screen->Timer1m->isActive());
        screen->close();
    }
}

// A failed reply earns one resend; a second failure ends the screen, and the two failures need not
// be of the same kind. A case with identifyFirst completes the start-up and fails in the poll, so
// its frames are counted from that poll.
TEST_F(MaintenanceScreenTest, TwoFailedRepliesEndTheScreenOnceWhereverTheyCome)
{
    const struct {
        const char* name;
        ReplyFault first, second;
        bool identifyFirst;
        FrameList frames;  // from the start of the step that fails
    } cases[] = {
        {"identity page 1 dropped",
         {1, ReplyFaultKind::Drop, Cmd::Identity},
         {2, ReplyFaultKind::Drop, Cmd::Identity},
         false,
         {{Cmd::Version, -1}, {Cmd::Identity, 1}, {Cmd::Identity, 1}}},
        {"boot version truncated then damaged",
         {1, ReplyFaultKind::Truncate, Cmd::FlashBlock, 5},
         {2, ReplyFaultKind::FlipBit, Cmd::FlashBlock, 0, 40, 3},
         false,
         Concat({IdentificationFrames,
                 ParameterPages({1, 2, 3, 4, 9, 14}),
                 {{Cmd::FlashBlock, 0}, {Cmd::FlashBlock, 0}}})},
        {"poll outputs dropped",
         {1, ReplyFaultKind::Drop, Cmd::Outputs},
         {2, ReplyFaultKind::Drop, Cmd::Outputs},
         true,
         {{Cmd::Outputs, 0}, {Cmd::Outputs, 0}}},
    };
    for (const auto& c : cases) {
        // A fault's number counts the frames of its command that the machine has received,
        // starting at 1, so each case needs a new machine. It must be installed before the link is
        // opened, or the link would open on the fixture's machine.
        SimulatedMachine fresh;
        fresh.config.replyFaults = {c.first, c.second};
        SetMachineApiForTesting(&fresh);
        ScriptedPrompts boxes;
        OpenMachineLink(MaintenanceLinkTimeout);
        screen = std::make_unique<Maintenance>();
        screen->Timer3m_Timer();
        std::size_t first = 0;
        if (c.identifyFirst) {
            ASSERT_TRUE(screen->Timer1m->isActive()) << c.name;
            first = fresh.ReceivedFrames().size();
            screen->Timer1m_Timer();
        }
        FrameList frames;
        for (std::size_t i = first; i < fresh.ReceivedFrames().size(); ++i)
            frames.emplace_back(fresh.ReceivedFrames()[i].code(), fresh.ReceivedFrames()[i].bytes[1]);
        EXPECT_EQ(WithoutFiller(frames), c.frames) << c.name;
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.name;
        EXPECT_EQ(boxes.boxes()[0].text, Messages[MsgLostCommunicationMaintenance]) << c.name;
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Communication Error")) << c.name;
        EXPECT_EQ(LogLines().last(),
                  QStringLiteral("    Communication Error: Lost Communication with Quorvel  -  Maintenance Aborted!"))
            << c.name;
        EXPECT_EQ(CommunicationLost, 1) << c.name;
        EXPECT_EQ(UsbHandle, -1) << c.name;
        EXPECT_EQ(fresh.Latch(), 0) << c.name;
        EXPECT_FALSE(screen->Timer1m->isActive()) << c.name;
        EXPECT_EQ(MaintenanceBusy, 0) << c.name;
        // Nothing more goes out from the closed screen.
        const std::size_t after = fresh.ReceivedFrames().size();
        // A late timer tick and a direct send are both tried on the closed screen. Neither may
        // reach the machine or bring up a second box.
        screen->Timer1m_Timer();
        BuildCommand(Cmd::Version);
        screen->SendCommand();
        EXPECT_EQ(fresh.ReceivedFrames().size(), after) << c.name;
        EXPECT_EQ(boxes.boxes().size(), 1u) << c.name;
        // The screen goes first, while its machine still exists. The fixture's machine is then put
        // back, because `fresh` is destroyed at the end of this pass and must not stay installed.
        screen.reset();
        SetMachineApiForTesting(&machine);
    }
}

TEST_F(MaintenanceScreenTest, ADamagedReplyIsResentOnceWithTheSameFrame)
{
    const struct {
        const char* name;
        ReplyFault fault;
    } cases[] = {
        {"bad check byte", {1, ReplyFaultKind::FlipBit, Cmd::FpgaVersion, 0, 3, 0}},
        {"short", {1, ReplyFaultKind::Truncate, Cmd::FpgaVersion, 6}},
    };
    for (const auto& c : cases) {
        machine.config.replyFaults = {c.fault};
        // The fault has to hit the next FPGA version query, and the machine keeps its frames
        // across cases. The first case finds none and aims at number 1; it leaves two behind, the
        // query and its resend, so the second aims at number 3.
        machine.config.replyFaults[0].frame =
            1 + static_cast<int>(std::count_if(machine.ReceivedFrames().begin(), machine.ReceivedFrames().end(),
                                               [](const ReceivedFrame& f) { return f.code() == Cmd::FpgaVersion; }));
        OpenAndIdentify();
        const auto& frames = machine.ReceivedFrames();
        ASSERT_GE(frames.size(), 2u);
        const ReceivedFrame& last = frames[frames.size() - 1];
        const ReceivedFrame& resent = frames[frames.size() - 2];
        EXPECT_EQ(last.code(), Cmd::FpgaVersion) << c.name;
        EXPECT_EQ(resent.code(), Cmd::FpgaVersion) << c.name;
        EXPECT_EQ(last.bytes, resent.bytes) << c.name;
        EXPECT_EQ(Control<QLineEdit>("FPGA_ver")->text(), QStringLiteral("2.3")) << c.name;
        // A resend that succeeds leaves no trace: the error count ends at 0, no box is shown and
        // the poll starts as usual.
        EXPECT_EQ(CommErrorCount, 0) << c.name;
        EXPECT_EQ(CommunicationLost, 0) << c.name;
        EXPECT_TRUE(prompts.boxes().empty()) << c.name;
        EXPECT_TRUE(screen->Timer1m->isActive()) << c.name;
        screen->close();
    }
}

TEST_F(MaintenanceScreenTest, AReplyWithoutARowChangesNothing)
{
    OpenAndIdentify();
    QStringList before;
    // Every line edit is recorded as name and text, so a change in any of them shows up, not just
    // in the boxes a known reply would fill.
    for (const QLineEdit* box : screen->findChildren<QLineEdit*>()) before << box->objectName() + "=" + box->text();
    const std::uint32_t hardware = HardwareId;
    // The expected-order frame is answered with 0x1F, which the screen does not apply.
    BuildCommand(Cmd::ExpectedOrder, {52, 1, 0, 0, 0});
    // A long frame goes on past the bytes given to BuildCommand. The rest, up to index 135, is
    // cleared here so that nothing left from earlier use of the buffer is sent.
    for (int i = 8; i < 136; ++i) TxCmd[static_cast<std::size_t>(i)] = 0;
    screen->SendBlock();
    EXPECT_EQ(machine.ReceivedFrames().back().length, LongFrameLength);
    QStringList after;
    for (const QLineEdit* box : screen->findChildren<QLineEdit*>()) after << box->objectName() + "=" + box->text();
    EXPECT_EQ(after, before);
    EXPECT_EQ(HardwareId, static_cast<std::int32_t>(hardware));
    EXPECT_EQ(CommunicationLost, 0);
    EXPECT_TRUE(prompts.boxes().empty());
}

// The link is open after loading, so queries can be sent and answered before the start-up has run.
// The decoder then updates HardwareId but leaves the boxes and SerialNumberText empty. The test
// values are not held back in this way.
TEST_F(MaintenanceScreenTest, TheDecoderFillsTheScreenOnlyOnceItIsOnline)
{
    Open();
    // Before the start-up: the hardware ID is kept, the boxes stay empty.
    BuildCommand(Cmd::Identity, {IdentityPage});
    screen->SendCommand();
    BuildCommand(Cmd::Identity, {ManufacturePage});
    screen->SendCommand();
    EXPECT_EQ(HardwareId, 0x0C);
    EXPECT_TRUE(Control<QLineEdit>("Serial_number")->text().isEmpty());
    EXPECT_TRUE(Control<QLineEdit>("Hardware_ID")->text().isEmpty());
    EXPECT_TRUE(Control<QLineEdit>("Manuf_date")->text().isEmpty());
    EXPECT_TRUE(screen->SerialNumberText.isEmpty());

    // Test values are appended, one line each.
    auto* text = Control<QPlainTextEdit>("TestText");
    text->setPlainText(QStringLiteral("kept"));
    BuildCommand(Cmd::Test);
    screen->SendCommand();
    const QStringList lines = text->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 128 + 1);  // 128 values after the kept text, the empty end
    // The first value joins straight on to the existing text, as no line break is put in front of
    // it. Each entry is the index, two spaces and the value.
    EXPECT_EQ(lines[0], QStringLiteral("kept0  1"));
    EXPECT_EQ(lines[127], QStringLiteral("127  126"));
    EXPECT_TRUE(lines[128].isEmpty());
    EXPECT_EQ(screen->TestValues[127], 126);
    EXPECT_EQ(screen->TestValues[128], 0);
}

// The FPGA version is one byte counted in tenths, so 255 gives 25.5, while the boot and firmware
// versions print bytes as two hexadecimal digits, so 10 gives 0A. The USB version splits each
// 32-bit word into two unsigned halves, high half first: 0xFFFF0001 gives 65535.1.
TEST(MaintenanceTexts, VersionsDatesAndTestValuesAsShown)
{
    EXPECT_EQ(FpgaVersionText(23), QStringLiteral("2.3"));
    EXPECT_EQ(FpgaVersionText(7), QStringLiteral("0.7"));
    EXPECT_EQ(FpgaVersionText(0), QStringLiteral("0.0"));
    EXPECT_EQ(FpgaVersionText(255), QStringLiteral("25.5"));
    EXPECT_EQ(BootVersionText(1, 10), QStringLiteral("01.0A"));
    EXPECT_EQ(UsbVersionText(0x00030005, 0xFFFF0001), QStringLiteral("3.5.65535.1"));
    // The year takes two bytes, high byte first: 7 * 256 + 219 = 2011.
    const std::uint8_t date[] = {MachineReply::Identity, 2, 1, 12, 7, 219};
    EXPECT_EQ(ManufactureDateText(date), QStringLiteral("1/12/2011"));
    FirmwareMajor = 2;
    FirmwareMinor = 0x70;
    EXPECT_EQ(FirmwareVersionBoxText(), QStringLiteral("02.70"));
    // 0x80 * 256 + 1 = 32769, one more than half the 16-bit range, so a signed 16-bit result would
    // come out negative.
    DownIdHigh = 0x80;
    DownIdLow = 0x01;
    EXPECT_EQ(DownloadId(), 32769);
    std::array<std::uint8_t, 136> reply{};
    // With every byte equal, the check does not depend on where in the reply the values begin. It
    // covers the numbering from 0, the line ends and the count of 128.
    reply.fill(5);
    const QString values = TestValuesText(reply.data());
    EXPECT_TRUE(values.startsWith(QStringLiteral("0  5\r\n1  5\r\n")));
    EXPECT_EQ(values.count(QStringLiteral("\r\n")), 128);
}

TEST_F(MaintenanceScreenTest, ServiceControlsFollowTheBuildSwitch)
{
    const char* factory[] = {"Test", "Test_write", "Test6", "Test7"};
    const char* service[] = {"Advance", "Focus", "Focus_lbl", "GateTest", "GateTestText"};
    // Visibility is settled when the screen loads, so the level is set before each opening. Level
    // 0 hides both groups, level 1 shows the service controls, and level 2 shows the factory
    // controls as well.
    for (std::uint8_t level : {0, 1, 2}) {
        ServiceLevel = level;
        Open();
        for (const char* name : factory)
            EXPECT_EQ(!Control<QWidget>(name)->isHidden(), level > 1) << name << int(level);
        for (const char* name : service)
            EXPECT_EQ(!Control<QWidget>(name)->isHidden(), level >= 1) << name << int(level);
        // Email does not depend on the level. For a control inside the window, isHidden tells
        // whether it was itself hidden, whatever the state of the window around it.
        EXPECT_FALSE(Control<QWidget>("Email")->isHidden());
        screen->close();
    }
}

}  // namespace
