// The firmware download against the simulated machine: image headers and
// sums, the block order, progress, every way the download ends, and the
// dialog's Cancel and close.
#include "maintenance/firmware_package.h"
#include "service/firmware.h"
#include "service/firmware_download.h"
#include "service/firmware_image_tools.h"

#include "service_fixture.h"

#include "core/messages.h"
#include "generator/log_lines.h"
#include "link/machine_exchange.h"
#include "protocol/machine_protocol.h"
#include "service/dialog_exchange.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr std::size_t FpgaLength = 54981;

std::vector<std::uint8_t> Pattern(std::size_t length, int seed)
{
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed + (i >> 8));
    return bytes;
}

// DSP code that carries firmware 3.12 in its bytes 16 and 17.
std::vector<std::uint8_t> DspCode(std::size_t length)
{
    std::vector<std::uint8_t> code = Pattern(length, 1);
    if (length >= 18) {
        code[16] = 0x03;
        code[17] = 0x12;
    }
    return code;
}

// The buffers as the maintenance screen's Download command fills them.
void LoadImages(const std::vector<std::uint8_t>& dsp, const std::vector<std::uint8_t>& fpga)
{
    DspImage.fill(0);
    FpgaImage.fill(0);
    std::copy(dsp.begin(), dsp.end(), DspImage.begin() + ImageHeaderSize);
    std::copy(fpga.begin(), fpga.end(), FpgaImage.begin() + ImageHeaderSize);
    DspImageLength = static_cast<std::int32_t>(dsp.size());
    FpgaImageLength = static_cast<std::int32_t>(fpga.size());
    FirmwareFileSize = static_cast<std::int32_t>(dsp.size() + fpga.size()) + ImageHeaderSize;
}

// The buffers filled from a package file's bytes as the Download command reads it.
void LoadPackage(const QByteArray& package)
{
    ClearFirmwareImageData();
    ASSERT_EQ(LoadFirmwarePackage(package, 0), FirmwarePackageCheck::Loaded);
}

class RecordingView final : public DownloadView {
public:
    void ShowDownloadControls() override { controlsShown = true; }
    void UpdateDownloadCounters(const DownloadCounters& counters) override { shownCounters = counters; }
    void ShowProgress(int percent) override { progress.push_back(percent); }
    void PumpEvents() override
    {
        if (++pumps == cancelAtPump) DownloadCancelled = 1;
    }

    bool controlsShown = false;
    DownloadCounters shownCounters;
    std::vector<int> progress;
    int pumps = 0;
    int cancelAtPump = 0;
};

class FirmwareDownloadTest : public ServiceLinkTest {
protected:
    void SetUp() override
    {
        ServiceLinkTest::SetUp();
        SetLinkTimeouts(FirmwareDownloadTimeout);
        machine.config.firmwareMajor = 2;
        machine.config.firmwareMinor = 0x80;
    }

    // Talks to `other` from now on, over a link opened as for a download.
    void Use(SimulatedMachine& other)
    {
        CloseMachineLink();
        SetMachineApiForTesting(&other);
        OpenMachineLink(FirmwareDownloadTimeout);
        ASSERT_NE(UsbHandle, -1);
    }

    // Block numbers of the block frames in the order the machine got them.
    std::vector<int> BlockNumbers() const
    {
        std::vector<int> numbers;
        for (const ReceivedFrame& frame : FramesOf(FirmwareCommand::Block))
            numbers.push_back(frame.bytes[2] * 256 + frame.bytes[3]);
        return numbers;
    }

    // What the machine reports when asked for its version: major, minor.
    std::pair<int, int> ReportedVersion()
    {
        BuildCommand(MachineCommand::Version);
        ExchangeOnce([] {}, ReadReplyFrame);
        EXPECT_EQ(ReplyStatus, ReplyGood);
        return {RxReply[1], RxReply[2]};
    }

    RecordingView view;
    DownloadCounters counters;
};

std::vector<int> Range(int first, int last)
{
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) numbers.push_back(n);
    return numbers;
}

TEST(ImageHeader, LengthSumAndMarker)
{
    const struct {
        std::vector<std::uint8_t> data;
        bool fpga;
        std::array<std::uint8_t, 8> header;
    } cases[] = {
        // T = 19: 0x0013 + 0x0102 + 0x0300 = 0x0415; an odd last byte is a high byte.
        {{0x01, 0x02, 0x03}, false, {0x00, 0x13, 0x00, 0x00, 0x00, 0x00, 0x04, 0x15}},
        // The FPGA marker is written after the sum and is not in it.
        {{0x01, 0x02, 0x03}, true, {0x00, 0x13, 0x0B, 0x0C, 0x00, 0x00, 0x04, 0x15}},
        {{}, false, {0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10}},
        // Sums past 16 bits carry into the upper bytes.
        {std::vector<std::uint8_t>(4, 0xFF), false, {0x00, 0x14, 0x00, 0x00, 0x00, 0x02, 0x00, 0x12}},
    };
    for (const auto& c : cases) {
        FirmwareBuffer image{};
        image.fill(0);
        std::fill(image.begin(), image.begin() + 16, 0xEE);  // left over from an earlier download
        std::copy(c.data.begin(), c.data.end(), image.begin() + 16);
        const std::int32_t total = WriteImageHeader(image, static_cast<std::int32_t>(c.data.size()), c.fpga);
        EXPECT_EQ(total, static_cast<std::int32_t>(c.data.size()) + 16);
        EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), image.begin())) << c.data.size() << c.fpga;
        EXPECT_TRUE(std::all_of(image.begin() + 8, image.begin() + 16, [](std::uint8_t b) { return b == 0; }));
    }
}

TEST(DownloadProgress, RoundsHalvesToEvenAndStopsAt100)
{
    const struct {
        std::int64_t sent;
        std::int32_t size;
        int percent;
    } cases[] = {{5, 1000, 0},    {15, 1000, 2},     {25, 1000, 2},    {35, 1000, 4},
                 {128, 1000, 13}, {1000, 1000, 100}, {1280, 1000, 100}};
    for (const auto& c : cases) EXPECT_EQ(DownloadProgress(c.sent, c.size), c.percent) << c.sent;
}

TEST(ProgrammingError, ComposedOnACopy)
{
    const QString table = Messages[MsgProgrammingError];
    EXPECT_EQ(ProgrammingErrorText(1, 517), QString(table).replace("***", "1").replace("###", "517"));
    EXPECT_EQ(ProgrammingErrorText(2, 0), QString(table).replace("***", "2").replace("###", "0"));
    EXPECT_EQ(ProgrammingErrorText(4, ProgrammingModeRequest),
              QString(table).replace("***", "4").replace("at ###", "."));
    EXPECT_EQ(Messages[MsgProgrammingError], table);
}

// A package made by the package tool, sent through the dialog shown modally
// as the maintenance screen shows it: the machine ends up holding exactly the
// two images and reports the new version.
TEST_F(FirmwareDownloadTest, ACompleteDownloadLeavesTheMachineWithTheNewFirmware)
{
    const auto dsp = DspCode(200);
    const auto fpga = Pattern(FpgaLength, 5);
    const auto asBytes = [](const std::vector<std::uint8_t>& v) {
        return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
    };
    LoadPackage(FirmwarePackage(asBytes(dsp), asBytes(fpga)));
    Firmware window;
    window.exec();

    EXPECT_EQ(window.LastOutcome, DownloadOutcome::Completed);
    EXPECT_EQ(DownloadCancelled, 0);
    EXPECT_EQ(CommunicationLost, 0);
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_FALSE(window.isVisible());
    // T = 216 sends DSP block 1; the bitstream's T = 54997 sends 0x201..0x3AD.
    std::vector<int> expected{1};
    const auto fpgaBlocks = Range(0x201, 0x3AD);
    expected.insert(expected.end(), fpgaBlocks.begin(), fpgaBlocks.end());
    expected.push_back(0x200);
    expected.push_back(0);
    EXPECT_EQ(BlockNumbers(), expected);
    EXPECT_EQ(FramesOf(FirmwareCommand::ProgrammingMode).size(), 1u);
    EXPECT_EQ(machine.ReceivedFrames().front().code(), FirmwareCommand::ProgrammingMode);
    EXPECT_EQ(machine.FirmwareDspCode(), dsp);
    EXPECT_EQ(machine.FirmwareFpgaBitstream(), fpga);
    EXPECT_FALSE(machine.InProgrammingMode());
    EXPECT_EQ(ReportedVersion(), std::make_pair(0x03, 0x12));

    EXPECT_EQ(window.Counters.DownloadFrames, expected.size());
    const auto* frames = window.findChild<QLabel*>(QStringLiteral("lblFrames"));
    EXPECT_EQ(frames->text(), QStringLiteral("Frames: %1").arg(expected.size()));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblProg"))->text(), QStringLiteral("Prog: 0"));
    EXPECT_EQ(window.findChild<QProgressBar*>(QStringLiteral("Download_bar"))->value(), 100);
    EXPECT_TRUE(frames->isHidden());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Download New Firmware"));
}

TEST_F(FirmwareDownloadTest, DataBlocksCoverTheImageAndAZeroBlockAtAMultipleOf128)
{
    const struct {
        std::size_t dspLength;
        std::vector<int> dspBlocks;
    } cases[] = {
        {20, {1}},      // shorter than block 0's 112 data bytes: block 1 is all zeros
        {240, {1, 2}},  // T = 256: block 2 lies past the image
        {241, {1, 2}},
        {368, {1, 2, 3}},  // T = 384
    };
    for (const auto& c : cases) {
        SimulatedMachine fresh;
        fresh.config.firmwareMajor = 2;
        Use(fresh);
        const auto dsp = DspCode(c.dspLength);
        LoadImages(dsp, Pattern(100, 9));
        ASSERT_EQ(RunFirmwareDownload(view, counters), DownloadOutcome::Completed) << c.dspLength;
        std::vector<int> dspBlocks;
        std::vector<const ReceivedFrame*> frames;
        for (const ReceivedFrame& frame : fresh.ReceivedFrames()) {
            const int number = frame.bytes[2] * 256 + frame.bytes[3];
            if (frame.code() == FirmwareCommand::Block && number > 0 && number < 0x200) {
                dspBlocks.push_back(number);
                frames.push_back(&frame);
            }
        }
        EXPECT_EQ(dspBlocks, c.dspBlocks) << c.dspLength;
        if (c.dspLength == 20 || c.dspLength == 240) {
            const auto& last = frames.back()->bytes;
            EXPECT_TRUE(std::all_of(last.begin() + 8, last.begin() + 136, [](std::uint8_t b) { return b == 0; }))
                << c.dspLength;
        }
        EXPECT_EQ(fresh.FirmwareDspCode(), dsp);
        Use(machine);
    }
}

// Every way a download ends short of success: what it leaves, what it shows,
// what it counts, and that nothing goes after the end.
TEST_F(FirmwareDownloadTest, EndingsShortOfSuccessNeverReportSuccess)
{
    const QString table = Messages[MsgProgrammingError];
    const struct {
        const char* name;
        std::function<void(SimulatorConfig&, RecordingView&)> arrange;
        DownloadOutcome outcome;
        std::uint8_t cancelled;
        std::uint8_t lost;
        QString title;
        QString text;
        std::vector<int> lastBlocks;  // the block frames at the end of the trace
        DownloadCounters counted;
    } cases[] = {
        {"refused block",
         [](SimulatorConfig& config, RecordingView&) {
             config.firmwareBlockAnswers = {{0x203, 1}};
         },
         DownloadOutcome::Refused,
         1,
         0,
         "Download Error",
         QString(table).replace("***", "1").replace("###", "515"),
         {0x202, 0x203},
         {4, 0, 0, 0}},
        {"refused header block",
         [](SimulatorConfig& config, RecordingView&) {
             config.firmwareBlockAnswers = {{0, 2}};
         },
         DownloadOutcome::Refused,
         1,
         0,
         "Download Error",
         QString(table).replace("***", "2").replace("###", "0"),
         {0x200, 0},
         {8, 0, 0, 0}},
        {"programming mode refused",
         [](SimulatorConfig& config, RecordingView&) { config.programmingModeStatus = 3; },
         DownloadOutcome::Refused,
         1,
         0,
         "Download Error",
         QString(table).replace("***", "3").replace("at ###", "."),
         {},
         {0, 0, 0, 0}},
        {"two dropped acknowledgements",
         [](SimulatorConfig& config, RecordingView&) {
             config.replyFaults = {{3, ReplyFaultKind::Drop, FirmwareCommand::Block},
                                   {4, ReplyFaultKind::Drop, FirmwareCommand::Block}};
         },
         DownloadOutcome::CommunicationLost,
         0,
         1,
         "Communication Error",
         Messages[MsgLostCommunicationMaintenance],
         {0x202, 0x202},
         {2, 0, 2, 0}},
        {"cancel after the second data block",
         [](SimulatorConfig&, RecordingView& view) { view.cancelAtPump = 4; },
         DownloadOutcome::Cancelled,
         1,
         0,
         "",
         "",
         {1, 0x201},
         {2, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SimulatedMachine fresh;
        Use(fresh);
        CommunicationLost = 0;
        RecordingView caseView;
        c.arrange(fresh.config, caseView);
        LoadImages(DspCode(100), Pattern(700, 3));  // DSP block 1, FPGA blocks 0x201..0x205
        const std::size_t boxesBefore = prompts.boxes().size();
        const qsizetype linesBefore = LogLines().size();

        EXPECT_EQ(RunFirmwareDownload(caseView, counters), c.outcome) << c.name;
        EXPECT_EQ(DownloadCancelled, c.cancelled) << c.name;
        EXPECT_EQ(CommunicationLost, c.lost) << c.name;
        if (c.title.isEmpty()) {
            EXPECT_EQ(prompts.boxes().size(), boxesBefore) << c.name;
        } else {
            ASSERT_EQ(prompts.boxes().size(), boxesBefore + 1) << c.name;
            EXPECT_EQ(prompts.boxes().back().title, c.title) << c.name;
            EXPECT_EQ(prompts.boxes().back().text, c.text) << c.name;
            EXPECT_EQ(prompts.boxes().back().style, MsgStyle::Critical) << c.name;
            EXPECT_EQ(LogLines().size(), linesBefore + 1) << c.name;  // shown through ShowMessage
        }
        std::vector<int> numbers;
        for (const ReceivedFrame& frame : fresh.ReceivedFrames())
            if (frame.code() == FirmwareCommand::Block) numbers.push_back(frame.bytes[2] * 256 + frame.bytes[3]);
        ASSERT_GE(numbers.size(), c.lastBlocks.size()) << c.name;
        EXPECT_TRUE(std::equal(c.lastBlocks.begin(), c.lastBlocks.end(), numbers.end() - c.lastBlocks.size()))
            << c.name;
        EXPECT_EQ(fresh.ReceivedFrames().back().code(),
                  c.lastBlocks.empty() ? FirmwareCommand::ProgrammingMode : FirmwareCommand::Block)
            << c.name;
        EXPECT_EQ(counters.DownloadFrames, c.counted.DownloadFrames) << c.name;
        EXPECT_EQ(counters.DownloadCommErrors, c.counted.DownloadCommErrors) << c.name;
        EXPECT_EQ(caseView.shownCounters.DownloadCommErrors, c.counted.DownloadCommErrors) << c.name;
        EXPECT_TRUE(fresh.FirmwareDspCode().empty()) << c.name;
        EXPECT_EQ(fresh.config.firmwareMajor, SimulatorConfig{}.firmwareMajor) << c.name;
        Use(machine);
    }
}

// Replies that fail once are resent and counted; a retried block counts in
// "Prog: "; the download still completes.
TEST_F(FirmwareDownloadTest, RecoveredFramesAreCountedAndTheDownloadCompletes)
{
    const struct {
        const char* name;
        ReplyFault fault;
        FirmwareBlockAnswer answer;
        DownloadCounters counted;  // frames, sum, comm, prog
    } cases[] = {
        {"damaged reply", {2, ReplyFaultKind::FlipBit, FirmwareCommand::Block, 0, 1, 0}, {-1, 0}, {8, 1, 0, 0}},
        {"dropped reply", {2, ReplyFaultKind::Drop, FirmwareCommand::Block}, {-1, 0}, {8, 0, 1, 0}},
        {"written after retries", {-1}, {0x202, 3}, {8, 0, 0, 1}},
        {"status 4 is taken as written", {-1}, {0x202, 4}, {8, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SimulatedMachine fresh;
        fresh.config.replyFaults = {c.fault};
        fresh.config.firmwareBlockAnswers = {c.answer};
        Use(fresh);
        const auto dsp = DspCode(100);
        const auto fpga = Pattern(700, 3);
        LoadImages(dsp, fpga);

        EXPECT_EQ(RunFirmwareDownload(view, counters), DownloadOutcome::Completed) << c.name;
        EXPECT_EQ(counters.DownloadFrames, c.counted.DownloadFrames) << c.name;
        EXPECT_EQ(counters.DownloadSumErrors, c.counted.DownloadSumErrors) << c.name;
        EXPECT_EQ(counters.DownloadCommErrors, c.counted.DownloadCommErrors) << c.name;
        EXPECT_EQ(counters.DownloadProgRetries, c.counted.DownloadProgRetries) << c.name;
        EXPECT_EQ(fresh.FirmwareDspCode(), dsp) << c.name;
        EXPECT_EQ(fresh.FirmwareFpgaBitstream(), fpga) << c.name;
        EXPECT_EQ(DownloadCancelled, 0) << c.name;
        EXPECT_TRUE(prompts.boxes().empty()) << c.name;
        // Six data blocks of an 816-byte package.
        EXPECT_EQ(view.progress.back(), 94) << c.name;
        Use(machine);
    }
}

// A reply of another kind where an acknowledgement was due (here the late
// reply of an earlier query) counts as a failed reply: the frame goes again
// and the link is back in step.
TEST_F(FirmwareDownloadTest, AForeignReplyCountsAsAFailure)
{
    machine.config.replyFaults = {{1, ReplyFaultKind::Delay, MachineCommand::Version}};
    BuildCommand(MachineCommand::Version);
    ExchangeOnce([] {}, ReadReplyFrame);
    ASSERT_NE(ReplyStatus, ReplyGood);
    const auto dsp = DspCode(100);
    LoadImages(dsp, Pattern(300, 2));

    EXPECT_EQ(RunFirmwareDownload(view, counters), DownloadOutcome::Completed);
    EXPECT_EQ(counters.DownloadCommErrors, 1);
    EXPECT_EQ(FramesOf(FirmwareCommand::ProgrammingMode).size(), 2u);
    EXPECT_EQ(machine.FirmwareDspCode(), dsp);
    EXPECT_EQ(machine.PendingReplyBytes(), 0u);
}

TEST_F(FirmwareDownloadTest, AnImageTooLongForItsHeaderIsRefusedBeforeAnythingIsSent)
{
    for (const std::int32_t length : {LongestFirmwareImage + 1, -1}) {
        LoadImages(DspCode(100), Pattern(100, 2));
        FpgaImageLength = length;
        const int framesBefore = machine.ReceivedFrameCount();
        EXPECT_EQ(RunFirmwareDownload(view, counters), DownloadOutcome::BadImage);
        EXPECT_EQ(machine.ReceivedFrameCount(), framesBefore);
        EXPECT_EQ(DownloadCancelled, 1);
        EXPECT_EQ(prompts.boxes().back().text, Messages[MsgBadFirmwareFile]);
        EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Download Error"));
    }
    // The longest image that fits is sent.
    LoadImages(DspCode(static_cast<std::size_t>(LongestFirmwareImage)), Pattern(10, 2));
    EXPECT_EQ(RunFirmwareDownload(view, counters), DownloadOutcome::Completed);
    EXPECT_EQ(machine.FirmwareDspCode().size(), static_cast<std::size_t>(LongestFirmwareImage));
}

// The dialog's Cancel button and closing the window both end the download
// after the block in progress, with no box; the status line and the log say
// that the machine is left in programming mode.
TEST_F(FirmwareDownloadTest, CancelOrCloseDuringTheDownloadEndsIt)
{
    for (const bool viaButton : {true, false}) {
        SimulatedMachine fresh;
        Use(fresh);
        LoadImages(DspCode(600), Pattern(700, 3));
        Firmware window;
        // Runs at the first event pump of the download.
        if (viaButton)
            QMetaObject::invokeMethod(window.findChild<QPushButton*>(QStringLiteral("Command1")), "click",
                                      Qt::QueuedConnection);
        else
            QCoreApplication::postEvent(&window, new QCloseEvent);
        window.Form_Activate();

        EXPECT_EQ(window.LastOutcome, DownloadOutcome::Cancelled) << viaButton;
        EXPECT_EQ(DownloadCancelled, 1);
        std::vector<int> numbers;
        for (const ReceivedFrame& frame : fresh.ReceivedFrames())
            if (frame.code() == FirmwareCommand::Block) numbers.push_back(frame.bytes[2] * 256 + frame.bytes[3]);
        EXPECT_EQ(numbers, std::vector<int>{1}) << viaButton;
        EXPECT_TRUE(prompts.boxes().empty());
        EXPECT_TRUE(fresh.FirmwareDspCode().empty());
        // The machine waits in programming mode, and the engineer is told.
        EXPECT_TRUE(fresh.InProgrammingMode());
        EXPECT_EQ(LastStatusText, CancelledDownloadText);
        EXPECT_EQ(LogLines().back(), QStringLiteral("   ") + CancelledDownloadText);
        LastStatusText.clear();
        Use(machine);
    }
}

}  // namespace
