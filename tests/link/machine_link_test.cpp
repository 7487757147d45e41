/*
 * Runs the USB link against a simulated machine installed in place of the device API, and checks
 * the opening sequence, the exchange of frames, the handling of bad replies and the choice of the
 * API itself. Opening sets the globals UsbHandle and MachineSerial; a command then goes from TxCmd
 * to the machine, and its answer lands in RxReply with ReplyStatus, ReadFailed and CommErrorCount
 * telling how the read went. Opening leaves a link that is already open alone, so tests that go
 * through several machines close the link between them.
 */
#include "app/machine_api_choice.h"
#include "link/machine_link.h"

#include "core/log.h"
#include "core/messages.h"
#include "link/machine_exchange.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/usb_device_library.h"
#include "simulator/simulated_machine.h"
#include "support/scripted_prompts.h"

#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Gives each test its own simulated machine, scripted answers for the message boxes and a log that
// starts empty.
class MachineLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests compare the whole log text, so lines from an earlier test would make them
        // fail.
        InitLogFile();
        SetMachineApiForTesting(&machine);
    }

    // The installed pointer refers to a member of this fixture, so it is taken out before the
    // member is destroyed.
    void TearDown() override { SetMachineApiForTesting(nullptr); }

    // Reads the log as raw bytes, which keeps the CR LF pairs that the expected texts contain. A
    // log that cannot be opened counts as empty.
    static QString LogText()
    {
        QFile file(LogFilePath);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(file.readAll());
    }

    // The serials must be set before the link opens, because the choice of device depends on them.
    // A failed assertion here ends only this helper, not the test that called it.
    void Open(std::vector<std::string> serials = {"1001"})
    {
        machine.config.serials = std::move(serials);
        OpenMachineLink(DealingLinkTimeout);
        ASSERT_NE(UsbHandle, -1);
    }

    // Fills bytes 0..6 of the command buffer, sends it and reads the reply.
    static void Exchange(std::initializer_list<std::uint8_t> bytes)
    {
        // Byte 7 is not given here, since the check byte of a short frame goes there. A list of
        // fewer than seven bytes would leave old values in the rest.
        std::copy(bytes.begin(), bytes.end(), TxCmd.begin());
        SendCommandFrame();
        ReadReplyFrame();
    }

    SimulatedMachine machine;
    ScriptedPrompts prompts;
};

TEST_F(MachineLinkTest, OpensTheOnlyDeviceWithTheLineSetUp)
{
    // A lone device is opened whatever its serial looks like; ABC would not be preferred if there
    // were a choice.
    Open({"ABC"});
    EXPECT_EQ(MachineSerial, "ABC");
    EXPECT_EQ(machine.OpenedDevice(), 0);
    EXPECT_EQ(machine.ReadTimeoutMs(), 200u);
    EXPECT_EQ(machine.WriteTimeoutMs(), 200u);
    EXPECT_EQ(machine.BaudRate(), 115200u);
    EXPECT_EQ(machine.LineControl(), 0x0800);
    EXPECT_EQ(machine.CallCount(SiCall::FlushBuffers), 1);
    EXPECT_EQ(UsbDriverVersionHigh, machine.config.driverVersionHigh);
    EXPECT_EQ(UsbDllVersionHigh, machine.config.dllVersionHigh);
    EXPECT_TRUE(prompts.boxes().empty());
}

// The serials in device order, with the index of the device that must be opened and the serial
// that must be reported.
struct DeviceChoiceCase {
    std::vector<std::string> serials;
    int device;
    const char* serial;
};

TEST_F(MachineLinkTest, ChoosesTheDeviceThatCarriesAMachineSerial)
{
    // In these cases a serial counts as a machine's when it has four or five characters and the
    // first four are digits: 1234A fits, while 123, 123456 and 12A45 do not. The first one that
    // fits wins, as 5555 does over 6666, and device 0 is taken when none fits.
    const DeviceChoiceCase cases[] = {
        {{"X77", "12345"}, 1, "12345"},    {{"X77", "123456"}, 0, "X77"}, {{"X77", "1234"}, 1, "1234"},
        {{"X77", "1234A"}, 1, "1234A"},    {{"X77", "123"}, 0, "X77"},    {{"X77", "12A45"}, 0, "X77"},
        {{"X77", "Y", "0042"}, 2, "0042"}, {{"5555", "6666"}, 0, "5555"},
    };
    for (const DeviceChoiceCase& c : cases) {
        SimulatedMachine fresh;
        SetMachineApiForTesting(&fresh);
        fresh.config.serials = c.serials;
        OpenMachineLink(DealingLinkTimeout);
        EXPECT_EQ(fresh.OpenedDevice(), c.device) << c.serials.back();
        EXPECT_EQ(MachineSerial, c.serial) << c.serials.back();
        // Without this the next open would find the link still open and never reach the next
        // machine, and the handle would outlive the machine it came from.
        CloseMachineLink();
    }
}

TEST_F(MachineLinkTest, NoDeviceIsSilent)
{
    // Finding no device is not treated as an error: the sequence ends before Open, with neither a
    // box nor a log line.
    machine.config.serials.clear();
    OpenMachineLink(DealingLinkTimeout);
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_EQ(machine.CallCount(SiCall::Open), 0);
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_EQ(LogText(), "");
}

// Without the device library the drivers are missing; OK looks for it again.
TEST_F(MachineLinkTest, NoDeviceLibraryReportsTheDriversMissing)
{
    SetMachineApiForTesting(nullptr);
    ASSERT_EQ(MachineApi(), nullptr);
    // Answers are used in order: OK starts a second attempt, which fails the same way, and Cancel
    // ends it. That makes two boxes and two log lines.
    prompts.AnswerBox(MsgResult::Ok);
    prompts.AnswerBox(MsgResult::Cancel);
    OpenMachineLink(DealingLinkTimeout);
    EXPECT_EQ(UsbHandle, -1);
    ASSERT_EQ(prompts.boxes().size(), 2u);
    // A copy, because replace changes the string it is called on. The box shows status and step
    // with a point, 12.0, where the log writes 12:0.
    QString text = Messages[MsgUsbDriversMissing];
    EXPECT_EQ(prompts.boxes()[0].text, text.replace(QStringLiteral("***"), QStringLiteral("12.0")));
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("USB Initialization Error"));
    EXPECT_EQ(LogText().count(QStringLiteral(" USB Initialization Error: 12:0\r\n")), 2);
}

TEST_F(MachineLinkTest, AdvisesADriverUpdateBelowVersion3Point1)
{
    // The major version is in the upper 16 bits and the minor in the lower 16, so 0x20005 shows as
    // 2.5 and 0x30001 is 3.1, the lowest version that gets no advice.
    const struct {
        std::uint32_t driver;
        const char* shown;  // nullptr: no advice
    } cases[] = {{0x30000, "3.0"}, {0x20005, "2.5"}, {0x30001, nullptr}, {0x40000, nullptr}};
    for (const auto& c : cases) {
        SimulatedMachine fresh;
        SetMachineApiForTesting(&fresh);
        fresh.config.driverVersionHigh = c.driver;
        // The boxes of all cases collect in one list, so each case looks only at what it added.
        const std::size_t before = prompts.boxes().size();
        OpenMachineLink(DealingLinkTimeout);
        // The advice does not stop the opening; the link is usable after it.
        EXPECT_NE(UsbHandle, -1) << c.driver;
        if (c.shown) {
            ASSERT_EQ(prompts.boxes().size(), before + 1) << c.driver;
            const ShownBox& box = prompts.boxes().back();
            EXPECT_EQ(box.title, "Driver Update Information");
            EXPECT_EQ(box.style, MsgStyle::Information | MsgStyle::OkOnly);
            EXPECT_EQ(box.text, QString(Messages[MsgDriverUpdate]).replace("***", c.shown));
        } else {
            EXPECT_EQ(prompts.boxes().size(), before) << c.driver;
        }
        CloseMachineLink();
    }
    EXPECT_EQ(LogText(), "");
}

TEST_F(MachineLinkTest, ReportsEachFailingCallWithItsStep)
{
    // The step is the number shown after the status, and it tells which call failed. The two
    // version queries share step 0.
    const struct {
        SiCall call;
        int step;
    } cases[] = {{SiCall::GetDLLVersion, 0}, {SiCall::GetDriverVersion, 0},
                 {SiCall::GetNumDevices, 1}, {SiCall::GetProductString, 3},
                 {SiCall::Open, 4},          {SiCall::SetTimeouts, 6},
                 {SiCall::SetBaudRate, 7},   {SiCall::SetLineControl, 8},
                 {SiCall::FlushBuffers, 9}};
    QString expectedLog;
    for (const auto& c : cases) {
        SimulatedMachine fresh;
        SetMachineApiForTesting(&fresh);
        // Status 255 has no message of its own, so the general text is used. A failing Open, for
        // instance, shows 255.4 in the box and writes 255:4 to the log.
        fresh.config.siFailures = {{c.call, 255}};
        prompts.AnswerBox(MsgResult::Cancel);
        OpenMachineLink(DealingLinkTimeout);

        EXPECT_EQ(UsbHandle, -1) << c.step;
        EXPECT_FALSE(fresh.IsOpen()) << c.step;
        // A device that was never opened is not closed either.
        EXPECT_EQ(fresh.CallCount(SiCall::Close), c.step >= 6 ? 1 : 0) << c.step;
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.title, "USB Initialization Error");
        EXPECT_EQ(box.style, MsgStyle::Critical | MsgStyle::OkCancel);
        EXPECT_EQ(box.text, QString(Messages[MsgUsbCannotCommunicate]).replace("***", QString("255.%1").arg(c.step)));
        expectedLog += QString(" USB Initialization Error: 255:%1\r\n").arg(c.step);
    }
    // One box for each case: Cancel ends the attempt without another try.
    EXPECT_EQ(prompts.boxes().size(), std::size(cases));
    EXPECT_EQ(LogText(), expectedLog);
}

TEST_F(MachineLinkTest, Status12MeansTheDriversAreMissing)
{
    // The same step 1 failure with status 255 gives the general text; status 12 is what selects
    // the message about missing drivers.
    machine.config.siFailures = {{SiCall::GetNumDevices, SiStatus::SystemErrorCode}};
    prompts.AnswerBox(MsgResult::Cancel);
    OpenMachineLink(DealingLinkTimeout);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, QString(Messages[MsgUsbDriversMissing]).replace("***", "12.1"));
    EXPECT_EQ(LogText(), " USB Initialization Error: 12:1\r\n");
}

TEST_F(MachineLinkTest, OkRunsTheWholeOpenAgain)
{
    // The failure hits only the first Open, so the second attempt gets through.
    machine.config.siFailures = {{SiCall::Open, 255}};
    machine.config.driverVersionHigh = 0x30000;
    // Answers must be queued in the order the boxes appear, and the driver advice comes before the
    // device is opened.
    prompts.AnswerBox(MsgResult::Ok);  // the driver advice
    prompts.AnswerBox(MsgResult::Ok);  // retry
    OpenMachineLink(DealingLinkTimeout);
    EXPECT_NE(UsbHandle, -1);
    EXPECT_TRUE(machine.IsOpen());
    // Two version queries show that a retry starts from the first step and not from the call that
    // failed.
    EXPECT_EQ(machine.CallCount(SiCall::GetDLLVersion), 2);
    // Driver advice, failure, driver advice again.
    ASSERT_EQ(prompts.boxes().size(), 3u);
    EXPECT_EQ(prompts.boxes()[0].title, "Driver Update Information");
    EXPECT_EQ(prompts.boxes()[1].title, "USB Initialization Error");
    EXPECT_EQ(prompts.boxes()[2].title, "Driver Update Information");
    EXPECT_EQ(LogText(), " USB Initialization Error: 255:4\r\n");
}

TEST_F(MachineLinkTest, AnOpenLinkIsLeftAsItIs)
{
    Open();
    // Asks for another time-out on purpose: neither the device's time-outs nor the remembered
    // LinkOpenTimeout may change while the link is open.
    OpenMachineLink(MaintenanceLinkTimeout);
    EXPECT_EQ(machine.ReadTimeoutMs(), 200u);
    EXPECT_EQ(LinkOpenTimeout, DealingLinkTimeout) << "kept for the screens to go back to";
    EXPECT_EQ(machine.CallCount(SiCall::GetDLLVersion), 1);
    EXPECT_EQ(machine.CallCount(SiCall::Open), 1);
}

TEST_F(MachineLinkTest, CloseClosesOnceAndLeavesTheHandleAtMinusOne)
{
    Open();
    CloseMachineLink();
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_FALSE(machine.IsOpen());
    // The handle is already -1, so this second call must not reach the device; the count of one
    // below proves it.
    CloseMachineLink();
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_EQ(machine.CallCount(SiCall::Close), 1);
    // Closing a handle that is not open does no harm.
    EXPECT_EQ(machine.SI_Close(1), SiStatus::InvalidHandle);
}

TEST_F(MachineLinkTest, ASerialWithoutItsEndIsCutAt1023Characters)
{
    // Far longer than the limit, so the end of the text is never met and the first 1023 characters
    // are kept.
    Open({std::string(3000, 'S')});
    EXPECT_EQ(MachineSerial, QString(1023, u'S'));
}

TEST_F(MachineLinkTest, LatchTimeoutsAndFlushReachTheDevice)
{
    Open();
    // Sets latch bit 1 beforehand to show that switching the machine's latch touches bit 0 only:
    // 0x02 becomes 0x03 and then 0x02 again.
    machine.SI_WriteLatch(UsbHandle, 0x02, 0x02);
    SetMachineLatchOn();
    EXPECT_EQ(machine.Latch(), 0x03);
    SetMachineLatchOff();
    EXPECT_EQ(machine.Latch(), 0x02);
    SetLinkTimeouts(FirmwareDownloadTimeout);
    EXPECT_EQ(machine.ReadTimeoutMs(), 2000u);
    FlushLink();
    // One flush belongs to the opening and one to FlushLink.
    EXPECT_EQ(machine.CallCount(SiCall::FlushBuffers), 2);
}

TEST_F(MachineLinkTest, ShortCommandGoesOutWithItsCheckByteAndTheReplyIsRead)
{
    Open();
    // Values that can be recognised in the reply, where they must come back in bytes 1 and 2.
    machine.config.firmwareMajor = 2;
    machine.config.firmwareMinor = 0x45;
    Exchange({MachineCommand::Version, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50});
    ASSERT_EQ(machine.ReceivedFrames().size(), 1u);
    const ReceivedFrame& frame = machine.ReceivedFrames()[0];
    // Seven command bytes and the check byte, which the send adds as the last one.
    EXPECT_EQ(frame.length, 8);
    const std::array<std::uint8_t, 8> sent{MachineCommand::Version, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0xF5};
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), frame.bytes.begin()));
    EXPECT_EQ(ReplyStatus, ReplyGood);
    EXPECT_EQ(RxReply[0], MachineReply::Version);
    EXPECT_EQ(RxReply[1], 2);
    EXPECT_EQ(RxReply[2], 0x45);
}

TEST_F(MachineLinkTest, LongCommandChecksItsPayloadWhateverByte7Held)
{
    Open();
    TxCmd[0] = MachineCommand::DealSetup;
    // Fills the frame with varied values, cut to a byte, so that a byte out of place would show in
    // the comparison at the end.
    for (int i = 1; i < 136; ++i) TxCmd[i] = static_cast<std::uint8_t>(i * 7);
    // A leftover in the place of the check byte. The send has to clear it first, or it would enter
    // the sum and spoil the check.
    TxCmd[7] = 0x99;
    TxCmd[136] = 0x77;  // never sent
    SendLongCommandFrame();
    EXPECT_EQ(TxCmd[7], 0);
    ASSERT_EQ(machine.ReceivedFrames().size(), 1u);
    const ReceivedFrame& frame = machine.ReceivedFrames()[0];
    EXPECT_EQ(frame.length, 136);
    unsigned sum = 0;
    // Sums all bytes of the frame except the check byte. The check is the low byte of that sum
    // with its bits inverted: a sum of 0x1F0 would give 0xF0 and then 0x0F.
    for (int i = 0; i < 136; ++i)
        if (i != 7) sum += TxCmd[i];
    EXPECT_EQ(frame.bytes[7], static_cast<std::uint8_t>(sum) ^ 0xFF);
    for (int i = 0; i < 136; ++i) {
        // The check byte is in the frame sent but not in TxCmd, where byte 7 stays 0.
        if (i == 7) continue;
        EXPECT_EQ(frame.bytes[i], TxCmd[i]) << i;
    }
}

TEST_F(MachineLinkTest, FailedRepliesAreCountedAndFlushed)
{
    // Too few bytes give ReplyShort, while a full frame with a changed bit gives ReplyCheckError.
    // Keeping 108 bytes means a whole 8-byte header and 100 bytes of payload, so there the failure
    // comes in the second part of a long reply.
    const struct {
        const char* name;
        std::uint8_t command;
        ReplyFault fault;
        std::uint8_t status;
    } cases[] = {
        {"dropped", MachineCommand::Version, {.kind = ReplyFaultKind::Drop}, ReplyShort},
        {"header cut", MachineCommand::Version, {.kind = ReplyFaultKind::Truncate, .keepBytes = 5}, ReplyShort},
        {"flipped bit", MachineCommand::Version, {.kind = ReplyFaultKind::FlipBit, .byteIndex = 2}, ReplyCheckError},
        {"flipped check byte",
         MachineCommand::Version,
         {.kind = ReplyFaultKind::FlipBit, .byteIndex = 7},
         ReplyCheckError},
        {"long header and 100 payload bytes",
         MachineCommand::CardStatus,
         {.kind = ReplyFaultKind::Truncate, .keepBytes = 108},
         ReplyShort},
        {"flipped payload bit",
         MachineCommand::CardStatus,
         {.kind = ReplyFaultKind::FlipBit, .byteIndex = 100},
         ReplyCheckError},
    };
    Open();
    for (const auto& c : cases) {
        ReplyFault fault = c.fault;
        // Faults are addressed by the number of the frame since the machine was made, so the next
        // command is one more than those received so far.
        fault.frame = static_cast<int>(machine.ReceivedFrames().size()) + 1;
        machine.config.replyFaults = {fault};
        TxCmd.fill(0);
        TxCmd[0] = c.command;
        SendCommandFrame();
        // Taken after the send, so that only the flush made by the failed read is counted.
        const int flushes = machine.CallCount(SiCall::FlushBuffers);
        ReadReplyFrame();
        EXPECT_EQ(ReplyStatus, c.status) << c.name;
        // ReadFailed marks missing bytes only, but a check error raises CommErrorCount just the
        // same.
        EXPECT_EQ(ReadFailed, c.status == ReplyShort ? 1 : 0) << c.name;
        EXPECT_EQ(CommErrorCount, 1) << c.name;
        EXPECT_EQ(machine.CallCount(SiCall::FlushBuffers), flushes + 1) << c.name;
        EXPECT_EQ(machine.PendingReplyBytes(), 0u) << c.name;
        // The next exchange starts clear and a good reply resets the count.
        SendCommandFrame();
        // Checked before the read: it is the send that clears the flag, not the good reply.
        EXPECT_EQ(ReadFailed, 0) << c.name;
        ReadReplyFrame();
        EXPECT_EQ(ReplyStatus, ReplyGood) << c.name;
        EXPECT_EQ(CommErrorCount, 0) << c.name;
    }
}

// A reply left over from an earlier command is never read as the answer to
// a later one: what came before a send is discarded, and a good frame that
// arrives after the send but cannot answer it is a failed read.
TEST_F(MachineLinkTest, AReplyToAnEarlierCommandNeverAnswersALaterOne)
{
    const struct {
        const char* name;
        ReplyFaultKind kind;
        std::uint8_t status;  // of the read after the next send
    } cases[] = {
        {"doubled", ReplyFaultKind::Duplicate, ReplyGood},
        {"late", ReplyFaultKind::Delay, ReplyOutOfStep},
        {"stray bytes", ReplyFaultKind::Stray, ReplyGood},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a new machine starts the frame numbers at 1 again and keeps the address, so
        // the installed pointer stays valid.
        machine = SimulatedMachine();
        Open();
        machine.config.replyFaults = {{.frame = 1, .kind = c.kind, .keepBytes = 3}};
        // The low byte, 0x23, comes back in byte 5 of the identity reply and shows that the answer
        // belongs to the second command.
        machine.config.hardwareId = 0x0123;
        Exchange({MachineCommand::Version, 0, 0, 0, 0, 0, 0});
        // Only the second exchange is judged, and the first may have failed: a late reply is
        // missing when its own read takes place.
        CommErrorCount = 0;

        Exchange({MachineCommand::Identity, 1, 0, 0, 0, 0, 0});
        EXPECT_EQ(ReplyStatus, c.status);
        if (c.status == ReplyGood) {
            EXPECT_EQ(RxReply[0], MachineReply::Identity);
            EXPECT_EQ(RxReply[5], 0x23);
        } else {
            // The late version reply is a good frame but cannot answer the identity command, so it
            // counts as a communication error. The flush after it also discards the identity
            // reply, and the command has to be sent once more.
            EXPECT_EQ(CommErrorCount, 1);
            EXPECT_EQ(machine.PendingReplyBytes(), 0u) << "its own reply went with the flush";
            Exchange({MachineCommand::Identity, 1, 0, 0, 0, 0, 0});
            EXPECT_EQ(ReplyStatus, ReplyGood);
            EXPECT_EQ(RxReply[0], MachineReply::Identity);
        }
        EXPECT_EQ(machine.PendingReplyBytes(), 0u);
        CloseMachineLink();
    }
}

// A reply cut in two whose tail comes at any time within the read time-out
// costs one resend: the settle before it lasts the time-out, and the tail
// goes with its flush instead of standing before the resend's reply.
TEST_F(MachineLinkTest, ASplitReplyCostsOneResendWhateverItsTail)
{
    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(14, 5, 6))};
    // The clock is a local of this test, so it is taken out again at the end, before it goes out
    // of scope.
    SetClock(&clock);
    // The tails reach up to the dealing time-out of 200 ms itself; 390 ms is tried only with the
    // longer maintenance time-out.
    const struct {
        std::int16_t timeout;
        int tailMs;
    } cases[] = {{DealingLinkTimeout, 21},
                 {DealingLinkTimeout, 150},
                 {DealingLinkTimeout, 200},
                 {MaintenanceLinkTimeout, 21},
                 {MaintenanceLinkTimeout, 390}};
    for (const auto& c : cases)
        for (int cut : {1, 4, 7}) {
            SCOPED_TRACE(std::to_string(c.timeout) + " ms time-out, cut after byte " + std::to_string(cut) + ", tail " +
                         std::to_string(c.tailMs) + " ms later");
            // The new machine has a default configuration, so the serial is set again. Open is not
            // used here because it always takes the dealing time-out.
            machine = SimulatedMachine();
            machine.config.serials = {"1001"};
            OpenMachineLink(c.timeout);
            ASSERT_NE(UsbHandle, -1);
            machine.config.replyFaults = {
                {.frame = 1, .kind = ReplyFaultKind::Split, .keepBytes = cut, .tailMs = c.tailMs}};
            CommErrorCount = 0;
            // The first function builds the command and the second reads the reply. The cuts at 1,
            // 4 and 7 split the 8-byte reply after its first byte, in the middle and just before
            // its check byte.
            ExchangeWithResend([] { BuildCommand(MachineCommand::Version, {0}); }, [] { ReadReplyFrame(); });
            EXPECT_EQ(ReplyStatus, ReplyGood);
            // The first read failed, but the good reply to the resend sets the count back to 0.
            EXPECT_EQ(CommErrorCount, 0);
            EXPECT_EQ(RxReply[0], MachineReply::Version);
            EXPECT_EQ(machine.ReceivedFrames().size(), 2u) << "one resend";
            CloseMachineLink();
        }
    SetClock(nullptr);
}

// The replies each command may get: the command's own, and the busy reply
// only where the machine refuses the command during a run.
TEST(CommandReplyTable, RepliesFitTheirCommands)
{
    EXPECT_TRUE(ReplyAnswers(MachineCommand::DealSetup, MachineReply::Busy));
    EXPECT_TRUE(ReplyAnswers(MachineCommand::ReadSetup, MachineReply::LongStatus));
    // A firmware block is answered by its own command byte with the top bit cleared.
    EXPECT_TRUE(ReplyAnswers(FirmwareCommand::Block, FirmwareCommand::Block & 0x7F));
    EXPECT_FALSE(ReplyAnswers(FirmwareCommand::Block, FirmwareCommand::ProgrammingMode));
    EXPECT_FALSE(ReplyAnswers(MachineCommand::BoardNumber, MachineReply::Status));
    // Status may be asked during a run, so a busy reply cannot belong to it.
    EXPECT_FALSE(ReplyAnswers(MachineCommand::Status, MachineReply::Busy));
    EXPECT_FALSE(ReplyAnswers(0x7F, MachineReply::Status)) << "a command the machine does not know";
    EXPECT_TRUE(RefusedWhileRunning(MachineCommand::BoardNumber));
    EXPECT_FALSE(RefusedWhileRunning(MachineCommand::Version));
}

TEST_F(MachineLinkTest, TwoFailuresInARowCountTwo)
{
    Open();
    // Frames are numbered from 1. The first two fail and bring the count to 2, the third has no
    // fault and clears it, and the fourth starts again at 1.
    machine.config.replyFaults = {{.frame = 1, .kind = ReplyFaultKind::Drop},
                                  {.frame = 2, .kind = ReplyFaultKind::FlipBit},
                                  {.frame = 4, .kind = ReplyFaultKind::Drop}};
    Exchange({MachineCommand::Status, 0, 1, 2, 3, 4, 5});
    Exchange({MachineCommand::Status, 0, 1, 2, 3, 4, 5});
    EXPECT_EQ(CommErrorCount, 2);
    Exchange({MachineCommand::Status, 0, 1, 2, 3, 4, 5});
    EXPECT_EQ(CommErrorCount, 0);
    Exchange({MachineCommand::Status, 0, 1, 2, 3, 4, 5});
    EXPECT_EQ(CommErrorCount, 1);
}

TEST_F(MachineLinkTest, AFrameTheMachineRefusesGetsNoReply)
{
    Open();
    // The failing write means that no frame arrives and no answer is made, so the read ends as a
    // short reply. The failure applies once, and the next exchange works without opening the link
    // again.
    machine.config.siFailures = {{SiCall::Write, SiStatus::WriteError}};
    Exchange({MachineCommand::Version, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ReplyStatus, ReplyShort);
    EXPECT_TRUE(machine.ReceivedFrames().empty());
    Exchange({MachineCommand::Version, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ReplyStatus, ReplyGood);
}

// Which device API the link uses, by the environment and what is installed.
TEST(MachineApiChoice, SimulatorLibraryOrNothing)
{
    // Installs the function that makes the choice. Each SetMachineApiForTesting(nullptr) below
    // drops the API in use, so that the next MachineApi() call chooses afresh.
    InstallMachineApi(ChooseMachineApi);
    SetMachineApiForTesting(nullptr);
    EXPECT_EQ(MachineApi(), nullptr);

    // QFile::copy does not overwrite, so this fails if a library of that name is already in the
    // program folder.
    ASSERT_TRUE(QFile::copy(QUORVEL_FAKE_DEVICE_LIBRARY, ProgramFolder() + "/libqvlusb31.so"));
    SetMachineApiForTesting(nullptr);
    EXPECT_NE(dynamic_cast<UsbDeviceLibrary*>(MachineApi()), nullptr);

    // The library is still in place, so this also shows that the environment setting comes before
    // an installed library.
    qputenv("QUORVEL_MACHINE", "simulated");
    SetMachineApiForTesting(nullptr);
    EXPECT_NE(dynamic_cast<SimulatedMachine*>(MachineApi()), nullptr);
    // The environment belongs to the whole process, so the setting is removed before other tests
    // run.
    qunsetenv("QUORVEL_MACHINE");
    InstallMachineApi(nullptr);
}

}  // namespace
