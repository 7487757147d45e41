// The maintenance screen's Download command on the simulated machine: a
// package chosen by the operator or handed over from outside, checked,
// downloaded through the Firmware window, and the screen identified anew or
// closed; every refusal sends nothing.
#include "maintenance_fixture.h"

#include "maintenance/firmware_package.h"

#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "maintenance_common/firmware_images.h"
#include "protocol/machine_protocol.h"
#include "service/firmware.h"
#include "service/firmware_image_tools.h"
#include "support/test_files.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The `i >> 8` term shifts the pattern by one every 256 bytes. Because `i * 7` repeats modulo 256
// after 256 steps, a block stored 256 bytes off would otherwise look right. With seed 1, byte 0 is
// 1 and byte 256 is 1792 + 1 + 1, which is 2 in a byte.
QByteArray Bytes(int length, int seed)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + seed + (i >> 8));
    return bytes;
}

// DSP code of firmware `major`.`minor` (its bytes 16 and 17).
QByteArray DspCode(int length, std::uint8_t major, std::uint8_t minor)
{
    // `length` must be at least 18, because the two version bytes are written at 16 and 17
    // whatever the size. They replace the pattern's own values there, 113 and 120.
    QByteArray code = Bytes(length, 1);
    code[16] = static_cast<char>(major);
    code[17] = static_cast<char>(minor);
    return code;
}

// Each test writes its packages into a folder of its own and scripts the file dialog before
// pressing Download. It then judges the result from what the simulated machine received, the boxes
// shown and the log lines.
class DownloadTest : public MaintenanceScreenTest {
protected:
    void SetUp() override
    {
        MaintenanceScreenTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder for its packages.
        ASSERT_TRUE(folder.isValid());
        RegisterScreen(QStringLiteral("Firmware"), [](QWidget* parent) { return new Firmware(parent); });
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        WriteTestFile(path, bytes);
        return path;
    }

    // The answer is queued, so it has to be given before the button press that opens the dialog.
    // The leading `true` means a file was chosen; the tests of a cancelled dialog pass `false` and
    // an empty path.
    void ChooseFile(const QString& path) { prompts.AnswerFile({true, path, 1}); }

    std::size_t FramesWithCode(std::uint8_t code) const
    {
        std::size_t count = 0;
        // The comparison adds 0 or 1 for each frame. The count covers every frame the machine
        // still lists, not just those since the last press, so an expected 0 also speaks for the
        // earlier presses of a test.
        for (const ReceivedFrame& frame : machine.ReceivedFrames()) count += frame.code() == code;
        return count;
    }

    // The screen after a completed or cancelled download: identity cleared,
    // a new identification two seconds later, busy mark off.
    void ExpectInitialisedAgain()
    {
        EXPECT_TRUE(Control<QLineEdit>("Soft_ver")->text().isEmpty());
        EXPECT_TRUE(Control<QLineEdit>("Serial_number")->text().isEmpty());
        EXPECT_FALSE(Control<QPushButton>("Download")->isEnabled());
        // The one-shot identification is pending while the poll timer is off, so no poll comes
        // before the machine is identified again. Tests call Timer3m_Timer() themselves instead of
        // waiting the two seconds.
        EXPECT_TRUE(screen->Timer3m->isActive());
        EXPECT_FALSE(screen->Timer1m->isActive());
        EXPECT_EQ(MaintenanceOnline, 0);
        // A latch that is not 0 tells this state from a closed screen, where the latch is expected
        // to be 0.
        EXPECT_NE(machine.Latch(), 0);
    }

    QTemporaryDir folder;
    const QByteArray fpga = Bytes(FpgaBitstreamLength, 5);
};

}  // namespace

TEST_F(DownloadTest, TheOperatorsPackageIsDownloadedAndTheMachineIdentifiedAnew)
{
    OpenAndIdentify();
    const QByteArray dsp = DspCode(300, 3, 0x12);
    // The operator's answer is in place before the press, and the package is complete on disk by
    // then.
    ChooseFile(Write(QStringLiteral("new.adc"), FirmwarePackage(dsp, fpga)));
    PressButton(*screen, "Download");

    ASSERT_EQ(prompts.fileDialogs().size(), 1u);
    const FileDialogRequest& dialog = prompts.fileDialogs()[0];
    EXPECT_EQ(dialog.filters, QStringList{QStringLiteral("Quorvel firmware file (*.adc)")});
    EXPECT_TRUE(dialog.title.isEmpty());
    EXPECT_TRUE(dialog.folder.isEmpty());
    // Building the vector from the byte array turns each signed char into its unsigned value, so
    // bytes from 0x80 up compare correctly too.
    EXPECT_EQ(machine.FirmwareDspCode(), std::vector<std::uint8_t>(dsp.begin(), dsp.end()));
    EXPECT_EQ(machine.FirmwareFpgaBitstream(), std::vector<std::uint8_t>(fpga.begin(), fpga.end()));
    EXPECT_EQ(machine.ReadTimeoutMs(), 400u) << "the time-out the screen opened with";
    EXPECT_EQ(MaintenanceBusy, 0);
    ExpectInitialisedAgain();
    EXPECT_TRUE(prompts.boxes().empty()) << "no verdict before the machine names its version";

    // The new identification shows the firmware the package carried, and
    // only then is the download told a success.
    screen->Timer3m_Timer();
    // The minor byte is shown by its hexadecimal digits: major 3 and minor 0x12 read as 03.12, not
    // 03.18.
    EXPECT_EQ(Control<QLineEdit>("Soft_ver")->text(), QStringLiteral("03.12"));
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgFirmwareDownloaded]);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Firmware download"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::OkOnly | MsgStyle::Information);
    const QStringList log = LogLines();
    // Comparing the whole filtered list fixes the order as well as the wording: the file is logged
    // as opened first, the success last, and no other line starting this way lies between.
    EXPECT_EQ(log.filter(QStringLiteral("   Firmware")),
              (QStringList{QStringLiteral("   Firmware file open: ") + folder.filePath(QStringLiteral("new.adc")),
                           QStringLiteral("   Firmware downloaded OK")}));
    EXPECT_TRUE(Control<QPushButton>("Download")->isEnabled());
    EXPECT_NE(UsbHandle, -1);
}

TEST_F(DownloadTest, EveryPackageFaultIsRefusedAndNothingIsSent)
{
    machine.config.hardwareId = 0x20;  // camera video settings: firmware 2.80 or later
    OpenAndIdentify();
    // The length words still describe the package without the extra byte, so the file is one byte
    // larger than its header adds up to.
    QByteArray wrongSum = FirmwarePackage(DspCode(300, 3, 0), fpga);
    wrongSum.append('\0');
    enum Refusal { Bad, TooLong, TooOld };
    struct Case {
        const char* what;
        QString path;
        Refusal refusal;
    };
    // All the files are written while this array is built, before the first press; only gone.adc
    // is never created. The 16 zeros of empty.adc do add up, 16 + 0 + 0, and are refused because
    // both images are empty. A DSP code of 65520 bytes makes 65536 with its 16-byte header, one
    // more than the header can announce. Version 2.7F is the last one below 2.80.
    const Case cases[] = {
        {"too short", Write(QStringLiteral("short.adc"), QByteArray(8, '\0')), Bad},
        {"too long", Write(QStringLiteral("long.adc"), QByteArray(131051, '\0')), Bad},
        {"lengths and size differ", Write(QStringLiteral("sum.adc"), wrongSum), Bad},
        {"header alone", Write(QStringLiteral("empty.adc"), QByteArray(16, '\0')), Bad},
        {"no FPGA bitstream", Write(QStringLiteral("nofpga.adc"), FirmwarePackage(DspCode(20000, 3, 0), {})), Bad},
        {"DSP code longer than its header announces",
         Write(QStringLiteral("big.adc"), FirmwarePackage(DspCode(65520, 3, 0), fpga)), TooLong},
        {"unreadable", folder.filePath(QStringLiteral("gone.adc")), Bad},
        {"too old for the hardware", Write(QStringLiteral("old.adc"), FirmwarePackage(DspCode(300, 2, 0x7F), fpga)),
         TooOld},
    };
    for (const Case& c : cases) {
        // Boxes and log lines pile up over the cases, so each case is judged by what it adds to
        // these two counts.
        const std::size_t boxesBefore = prompts.boxes().size();
        const int logBefore = static_cast<int>(LogLines().size());
        ChooseFile(c.path);
        PressButton(*screen, "Download");

        // This has to stop the test on failure: without a new box, `back()` would give the box of
        // the case before.
        ASSERT_EQ(prompts.boxes().size(), boxesBefore + 1) << c.what;
        const ShownBox& box = prompts.boxes().back();
        const QStringList logged = LogLines().mid(logBefore);
        // The path is logged before the file is checked, so even the file that does not exist
        // leaves this line.
        EXPECT_EQ(logged.first(), QStringLiteral("   Firmware file open: ") + c.path) << c.what;
        if (c.refusal == TooOld) {
            EXPECT_EQ(box.text, Messages[MsgFirmwareTooOld]) << c.what;
            EXPECT_EQ(box.title, QStringLiteral("Firmware download")) << c.what;
            EXPECT_EQ(logged.size(), 1) << c.what;  // the box is not logged
        } else {
            EXPECT_EQ(box.text, c.refusal == TooLong ? ImageTooLongText() : Messages[MsgBadFirmwareFile]) << c.what;
            EXPECT_EQ(box.title, QStringLiteral("Download Error")) << c.what;
            EXPECT_EQ(logged.size(), 2) << c.what;
        }
        EXPECT_EQ(box.style, MsgStyle::OkOnly | MsgStyle::Critical) << c.what;
        // The count runs over the whole test, so a single programming request in any case so far
        // fails here.
        EXPECT_EQ(FramesWithCode(FirmwareCommand::ProgrammingMode), 0u) << c.what;
        // The screen goes on as it was.
        EXPECT_TRUE(screen->Timer1m->isActive()) << c.what;
        // The identity is still shown and the poll still runs. A refused package leaves the screen
        // alone, unlike a download the machine refuses, which clears the identity and starts a new
        // identification.
        EXPECT_EQ(Control<QLineEdit>("Soft_ver")->text(), QStringLiteral("03.00")) << c.what;
        EXPECT_EQ(machine.ReadTimeoutMs(), 400u) << c.what << ": the time-out the screen opened with";
        EXPECT_EQ(MaintenanceBusy, 0) << c.what;
    }
}

TEST_F(DownloadTest, NoFileChosenEndsQuietly)
{
    OpenAndIdentify();
    const int logBefore = static_cast<int>(LogLines().size());
    prompts.AnswerFile({false, {}, 1});
    PressButton(*screen, "Download");
    EXPECT_TRUE(prompts.boxes().empty());
    // A cancelled dialog logs nothing, not even the line for an opened file, since there is no
    // path to name.
    EXPECT_EQ(LogLines().size(), logBefore);
    EXPECT_TRUE(screen->Timer1m->isActive());
    EXPECT_EQ(machine.ReadTimeoutMs(), 400u);
    EXPECT_EQ(MaintenanceBusy, 0);
}

TEST_F(DownloadTest, ARefusedDownloadInitialisesTheScreenWithoutTheSuccessBox)
{
    OpenAndIdentify();
    // The package itself is good, so the command gets past every file check and fails only when
    // the machine answers the request for programming mode.
    machine.config.programmingModeStatus = FirmwareCommand::Refused;
    ChooseFile(Write(QStringLiteral("new.adc"), FirmwarePackage(DspCode(300, 3, 0x12), fpga)));
    PressButton(*screen, "Download");
    EXPECT_EQ(DownloadCancelled, 1);
    ASSERT_EQ(prompts.boxes().size(), 1u);  // the download window's own programming error
    EXPECT_NE(prompts.boxes()[0].text, Messages[MsgFirmwareDownloaded]);
    EXPECT_FALSE(LogLines().contains(QStringLiteral("   Firmware downloaded OK")));
    // The identification starts anew even though nothing was programmed.
    ExpectInitialisedAgain();
}

TEST_F(DownloadTest, APackageHandedOverAtOpeningIsDownloadedOnceAndTheScreenCloses)
{
    const QByteArray dsp = DspCode(300, 3, 0x12);
    // Both values must be set before the screen opens, because the package is taken during the
    // opening without a press of Download.
    RequestedFirmwareFile = Write(QStringLiteral("forwarded.adc"), FirmwarePackage(dsp, fpga));
    FirmwareRequested = 1;
    OpenAndIdentify();

    EXPECT_TRUE(prompts.fileDialogs().empty());
    EXPECT_EQ(machine.FirmwareDspCode(), std::vector<std::uint8_t>(dsp.begin(), dsp.end()));
    // No result box: the screen closes for the main window.
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
    EXPECT_EQ(FirmwareRequested, 0);
    // The flag is set here although the link did not fail; together with the closed handle it is
    // the state in which the screen leaves the main window. A test that opens the screen again has
    // to clear it first.
    EXPECT_EQ(CommunicationLost, 1);
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_EQ(machine.Latch(), 0);
}

TEST_F(DownloadTest, AFailedHandedOverPackageIsNotTakenAgain)
{
    // Twelve bytes cannot even hold the 16-byte header, so the package fails before anything is
    // sent.
    RequestedFirmwareFile = Write(QStringLiteral("bad.adc"), QByteArray(12, '\0'));
    FirmwareRequested = 1;
    OpenAndIdentify();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgBadFirmwareFile]);
    EXPECT_EQ(UsbHandle, -1);  // closed for the main window all the same

    // The next opening's Download asks for a file.
    CommunicationLost = 0;
    screen.reset();
    OpenAndIdentify();
    prompts.AnswerFile({false, {}, 1});
    PressButton(*screen, "Download");
    // One dialog in the whole test shows both halves: the first opening used the path handed over,
    // and the second did not remember it.
    EXPECT_EQ(prompts.fileDialogs().size(), 1u);
}

// A package forwarded while the screen asks the operator something waits
// for the answer: the machine gets no new firmware behind the question, and
// the answer acts on the machine it was asked about.
TEST_F(DownloadTest, APackageForwardedWhileABoxIsOpenWaitsForTheAnswer)
{
    OpenAndIdentify();
    const QByteArray dsp = DspCode(300, 3, 0x15);
    // The command text is the digit 2 followed directly by the path. It only records the request;
    // the poll does the download later.
    HandleExecuteCommand(QStringLiteral("2") + Write(QStringLiteral("waiting.adc"), FirmwarePackage(dsp, fpga)));
    ASSERT_EQ(PendingRequest, 2);
    const std::vector<std::uint8_t> before = machine.FirmwareDspCode();
    // The hook runs while a box is open and calls the poll by hand, as the timer would behind a
    // modal window. The request must still be 2 afterwards, so it is put off and not lost.
    prompts.whileOpen = [&] {
        screen->Timer1m_Timer();
        EXPECT_EQ(PendingRequest, 2);
        EXPECT_EQ(machine.FirmwareDspCode(), before) << "nothing downloaded behind the box";
    };
    // The answer is queued before the press, because the press returns only after the box has been
    // answered.
    prompts.AnswerBox(MsgResult::No);
    PressButton(*screen, "save_param");
    // The hook refers to locals of this test and expects the request to be still waiting. Left in
    // place, it would contradict the poll below, which is meant to take the request.
    prompts.whileOpen = nullptr;

    screen->Timer1m_Timer();
    EXPECT_EQ(PendingRequest, 0);
    EXPECT_EQ(machine.FirmwareDspCode(), std::vector<std::uint8_t>(dsp.begin(), dsp.end()));
}

TEST_F(DownloadTest, APackageForwardedWhileOpenIsTakenByThePollAndTheScreenStays)
{
    OpenAndIdentify();
    const QByteArray dsp = DspCode(300, 3, 0x14);
    const QString path = Write(QStringLiteral("second.adc"), FirmwarePackage(dsp, fpga));

    // While another sequence runs the request waits.
    HandleExecuteCommand(QStringLiteral("2") + path);
    ASSERT_EQ(PendingRequest, 2);
    // Setting the flag by hand stands for a running sequence. The poll then sends no frame at all,
    // which the unchanged frame count shows.
    MaintenanceBusy = 1;
    const std::size_t before = FrameCount();
    screen->Timer1m_Timer();
    EXPECT_EQ(PendingRequest, 2);
    EXPECT_EQ(FrameCount(), before);
    MaintenanceBusy = 0;

    screen->Timer1m_Timer();
    EXPECT_EQ(PendingRequest, 0);
    EXPECT_EQ(FirmwareRequested, 0);
    EXPECT_TRUE(prompts.fileDialogs().empty());
    EXPECT_EQ(machine.FirmwareDspCode(), std::vector<std::uint8_t>(dsp.begin(), dsp.end()));
    // Unlike a package taken at the opening, one taken by the poll leaves the link open and the
    // screen in use, so the result box appears after the identification.
    EXPECT_EQ(CommunicationLost, 0);
    EXPECT_NE(UsbHandle, -1);
    ExpectInitialisedAgain();
    screen->Timer3m_Timer();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgFirmwareDownloaded]);
}

// Every block acknowledged is not enough: the machine must come back with
// the version of the image.
TEST_F(DownloadTest, AMachineThatDoesNotRunTheNewVersionIsAFailedDownload)
{
    OpenAndIdentify();
    ChooseFile(Write(QStringLiteral("new.adc"), FirmwarePackage(DspCode(300, 3, 0x12), fpga)));
    PressButton(*screen, "Download");
    // The machine restarts on its old firmware.
    machine.config.firmwareMajor = 3;
    // The version has to be set back after the download and before the timer call, since that call
    // reads it. The machine then reports 3.00 where the file carries 3.12.
    machine.config.firmwareMinor = 0x00;
    screen->Timer3m_Timer();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    // The message writes the numbers without padding, 3.0 and 3.12, while the version field pads
    // the same 3.00 to 03.00.
    EXPECT_EQ(
        prompts.boxes()[0].text,
        QStringLiteral("      Firmware download failed: the machine runs firmware 3.0, not 3.12 of the file.      "));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::OkOnly | MsgStyle::Critical);
    EXPECT_FALSE(LogLines().contains(QStringLiteral("   Firmware downloaded OK")));
    EXPECT_EQ(LogLines().filter(QStringLiteral("Firmware download failed")).size(), 1);
    EXPECT_EQ(Control<QLineEdit>("Soft_ver")->text(), QStringLiteral("03.00"));
}

// A late, doubled, damaged or missing acknowledgement at a data block or at
// the final header, with the machine taking the download or refusing its
// final header: a download is told a success only when the machine took it.
TEST_F(DownloadTest, AStaleAcknowledgementNeverMakesARefusedDownloadASuccess)
{
    const QByteArray dsp = DspCode(300, 3, 0x12);
    const QString path = Write(QStringLiteral("new.adc"), FirmwarePackage(dsp, fpga));
    // Block frames: DSP 1 and 2, FPGA 0x201.., the FPGA header, the DSP header.
    const int blockFrames = 2 + (FpgaBitstreamLength + 16) / 128 + 2;
    const std::pair<const char*, ReplyFaultKind> kinds[] = {
        {"late", ReplyFaultKind::Delay},
        {"doubled", ReplyFaultKind::Duplicate},
        {"stray bytes", ReplyFaultKind::Stray},
        {"dropped", ReplyFaultKind::Drop},
    };
    const std::pair<const char*, int> places[] = {{"data block 2", 2}, {"final header", blockFrames}};
    // Two outcomes, two places and four faults make 16 rounds, each with a new machine, new
    // prompts and a new opening.
    for (const bool refused : {false, true})
        for (const auto& [placeName, frame] : places)
            for (const auto& [kindName, kind] : kinds) {
                SCOPED_TRACE(std::string(kindName) + " at " + placeName + (refused ? ", final header refused" : ""));
                machine = SimulatedMachine();
                // Prompts of its own keep a round's boxes and answers apart from those of the
                // rounds before, so the search for the success box sees this round alone.
                ScriptedPrompts boxes;
                OpenAndIdentify();
                // The fault counts only frames with the block command, so frame 2 is the second
                // data block whatever else was sent. It is set after the identification, which
                // therefore runs undisturbed.
                machine.config.replyFaults = {
                    {.frame = frame, .kind = kind, .command = FirmwareCommand::Block, .keepBytes = 3}};
                // Block 0 is the DSP header, the last frame of the download, so all the data has
                // been acknowledged before the refusal.
                if (refused) machine.config.firmwareBlockAnswers = {{.block = 0, .status = FirmwareCommand::Refused}};
                const qsizetype logged = LogLines().size();
                boxes.AnswerFile({true, path, 1});
                PressButton(*screen, "Download");
                screen->Timer3m_Timer();

                // This is read from the machine's own memory and not from anything the screen
                // reports, so it can contradict a false success.
                const bool took = machine.FirmwareDspCode() == std::vector<std::uint8_t>(dsp.begin(), dsp.end());
                bool toldSuccess = false;
                for (const ShownBox& box : boxes.boxes()) toldSuccess |= box.text == Messages[MsgFirmwareDownloaded];
                EXPECT_EQ(LogLines().mid(logged).contains(QStringLiteral("   Firmware downloaded OK")), toldSuccess);
                // The check goes one way only: a download that the machine took may still be told
                // as failed, for instance when the last acknowledgement is lost.
                if (toldSuccess) {
                    EXPECT_TRUE(took) << "success told for a download the machine did not take";
                }
                // Where nothing is refused and the acknowledgement can be told
                // apart, the download recovers.
                if (!refused && (frame == 2 || kind == ReplyFaultKind::Delay || kind == ReplyFaultKind::Duplicate)) {
                    EXPECT_TRUE(toldSuccess);
                }
                // The screen goes before the link is closed, and both before the machine is
                // replaced, so the next round opens from the start.
                screen.reset();
                CloseMachineLink();
            }
}
