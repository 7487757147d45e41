// The service-file capture against the simulated machine's camera: the
// commands with the chosen card options, both pictures drawn and stored row
// by row, capture time, focus and recognition; the stored card of a test deal
// that stopped; Cancel and a lost link.
#include "service/service_capture.h"

#include "service_fixture.h"

#include "core/messages.h"
#include "generator/log_lines.h"
#include "maintenance_common/maintenance_state.h"
#include "maintenance_common/test_deal.h"
#include "protocol/machine_protocol.h"
#include "service/test_deal_form.h"

#include "maintenance_common/service_file.h"
#include "support/operator_press.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>

#include <numeric>

namespace {

class ServiceCaptureWindowTest : public CameraWindowTest {
protected:
    // The bytes 0..6 of a received frame.
    static std::array<int, 7> Head(const ReceivedFrame& frame)
    {
        const auto& b = frame.bytes;
        return {b[0], b[1], b[2], b[3], b[4], b[5], b[6]};
    }

    // The rows asked for with `code`, in order.
    std::vector<int> RowsAskedWith(std::uint8_t code, std::size_t first = 0) const
    {
        std::vector<int> rows;
        for (const ReceivedFrame& frame : FramesOf(code, first)) rows.push_back(frame.bytes[1]);
        return rows;
    }

    static std::vector<int> AllRows(int count = PictureRows)
    {
        std::vector<int> rows(static_cast<std::size_t>(count));
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }

    // The grey picture the camera shows of `card`, as the capture must store it.
    void ExpectGreyPictureOf(int card) const
    {
        const std::vector<std::uint8_t> camera = CameraPicture(card, machine.config.pictureSeed);
        for (int row = 0; row < PictureRows; ++row)
            for (int x = 0; x < PictureWidth; ++x)
                ASSERT_EQ(GreyPicture[x][row], camera[static_cast<std::size_t>(row * PictureWidth + x)])
                    << x << "," << row;
    }

    // Class picture and Picture1 agree: ink black, background white.
    void ExpectClassRowsDrawn(int rows) const
    {
        const QImage& picture = screen->PictureImage();
        for (int row = 0; row < rows; ++row)
            for (int x = 0; x < PictureWidth; ++x) {
                const QRgb expected = ClassPicture[x][row] == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                ASSERT_EQ(picture.pixel(x, row), expected) << x << "," << row;
            }
    }
};

TEST(ServiceCaptureValues, CaptureTimeAndFocusByFirmware)
{
    EXPECT_EQ(CaptureTimeOf(0x01, 0x9C), 412);
    EXPECT_EQ(CaptureTimeOf(0x7F, 0xFF), 32767);
    EXPECT_EQ(CaptureTimeOf(0x80, 0x00), 32767);  // kept, not negative
    EXPECT_EQ(CaptureTimeOf(0xFF, 0xFF), 32767);

    const struct {
        int major, minor;
        int byte5, byte6;
        int focus;
    } cases[] = {
        {2, 0x71, 0x17, 0x0B, 0}, {2, 0x72, 0x17, 0x0B, 87}, {2, 0x72, 0x17, 0x0C, 0}, {2, 0x90, 0, 0, 0},
        {3, 0x00, 0, 0, 87},      {3, 0x00, 0x17, 0x0B, 87}, {1, 0x99, 0x17, 0x0B, 0},
    };
    for (const auto& c : cases) {
        FirmwareMajor = static_cast<std::uint8_t>(c.major);
        FirmwareMinor = static_cast<std::uint8_t>(c.minor);
        const std::uint8_t reply[8] = {MachineReply::Capture,
                                       1,
                                       2,
                                       87,
                                       0,
                                       static_cast<std::uint8_t>(c.byte5),
                                       static_cast<std::uint8_t>(c.byte6),
                                       0};
        EXPECT_EQ(FocusValueOf(reply), c.focus) << c.major << "." << c.minor << " " << c.byte5 << "," << c.byte6;
    }
}

// The chosen options go into the capture and recognise commands; both
// pictures arrive whole and the values come from the replies.
TEST_F(ServiceCaptureWindowTest, ACaptureFetchesBothPicturesWithTheChosenOptions)
{
    const struct {
        int national, cardType, font, cardIndex;
    } cases[] = {{0, 0, 0, 0}, {3, 1, 2, 1}, {6, 0, 1, 2}};
    for (const auto& c : cases) {
        SetCardOption("National", c.national);
        SetCardOption("CardType", c.cardType);
        SetCardOption("Threshold", c.font);
        SetCardOption("CardIndex", c.cardIndex);
        const std::size_t first = machine.ReceivedFrames().size();
        std::vector<int> progress;
        Open("Service_file");
        QObject::connect(Child<QProgressBar>("ProgressBar1"), &QProgressBar::valueChanged, window.get(),
                         [&progress](int value) { progress.push_back(value); });
        ASSERT_EQ(Exec(), QDialog::Accepted);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Create Service File"));

        const auto captures = FramesOf(MachineCommand::Capture, first);
        ASSERT_EQ(captures.size(), 1u);
        EXPECT_EQ(Head(captures[0])[1], c.cardIndex);
        EXPECT_EQ(Head(captures[0])[2], 0);
        EXPECT_EQ(Head(captures[0])[3], 0);
        const auto recognitions = FramesOf(MachineCommand::Recognise, first);
        ASSERT_EQ(recognitions.size(), 1u);
        EXPECT_EQ(Head(recognitions[0]),
                  (std::array<int, 7>{MachineCommand::Recognise, c.national, c.cardType, c.font, c.cardIndex, 0, 0}));
        // Capture, 192 grey rows, recognise, 192 class rows: nothing else.
        std::vector<int> rows = AllRows();
        rows.insert(rows.end(), rows.begin(), rows.end());
        EXPECT_EQ(RowsAskedWith(MachineCommand::PictureRow, first), rows);
        ASSERT_EQ(machine.ReceivedFrames().size() - first, 386u);
        EXPECT_EQ(machine.ReceivedFrames()[first + 1].code(), MachineCommand::PictureRow);
        EXPECT_EQ(machine.ReceivedFrames()[first + 193].code(), MachineCommand::Recognise);

        EXPECT_EQ(CaptureThreshold1, 412);
        EXPECT_EQ(CaptureThreshold2, 87);
        EXPECT_EQ(RecognitionMode[3], 2);  // the 2 of spades the camera shows
        EXPECT_EQ(RecognitionMode[4], 1);
        EXPECT_EQ(RecognitionMode[6], 0);
        EXPECT_EQ(CaptureCancelled, 0);
        EXPECT_EQ(PictureMode, 1);
        ExpectGreyPictureOf(machine.config.cameraCard);
        ExpectClassRowsDrawn(PictureRows);
        EXPECT_EQ(ClassPicture[50][23], 1);  // a bar of the rank
        EXPECT_EQ(ClassPicture[50][26], 0);
        ASSERT_GE(progress.size(), 3u);
        EXPECT_EQ((std::vector<int>(progress.begin(), progress.begin() + 3)), (std::vector<int>{5, 10, 15}));
        EXPECT_EQ(progress.back(), 98);
        EXPECT_TRUE(prompts.boxes().empty());
    }
}

// After a test deal stopped at a card out of order, the machine's stored
// recognition and picture of that card go into the file; nothing new is taken.
TEST_F(ServiceCaptureWindowTest, AfterATestDealTheStoppedCardIsFetched)
{
    std::vector<std::uint8_t> deck = FlashedDeck();
    std::swap(deck[17], deck[40]);  // place 18 holds the 3 of clubs
    machine.FeedCards(deck);
    LoadExpectedOrder();
    {
        TestDealForm testDeal;
        TestDealStarted = 0;
        testDeal.Form_Activate();
    }
    ASSERT_EQ(TestDealMismatch, 1);
    const std::size_t first = machine.ReceivedFrames().size();
    ServiceFileFromTestDeal = 1;
    CaptureThreshold1 = 5;
    ASSERT_EQ(RunModal("Service_file"), QDialog::Accepted);

    ASSERT_EQ(FramesOf(MachineCommand::StoppedCard, first).size(), 1u);
    EXPECT_EQ(FramesOf(MachineCommand::Capture, first).size(), 0u);
    EXPECT_EQ(FramesOf(MachineCommand::Recognise, first).size(), 0u);
    EXPECT_EQ(RowsAskedWith(MachineCommand::StoredPictureRow, first), AllRows());
    EXPECT_EQ(RowsAskedWith(MachineCommand::PictureRow, first), AllRows());
    EXPECT_EQ(machine.ReceivedFrames().size() - first, 385u);
    EXPECT_EQ(CaptureThreshold1, 0);
    EXPECT_EQ(CaptureThreshold2, 0);
    EXPECT_EQ(RecognitionMode[3], 3);  // the 3 of clubs seen ...
    EXPECT_EQ(RecognitionMode[4], 4);
    EXPECT_EQ(RecognitionMode[6], DeckError::IncorrectOrder);  // ... where another was expected
    ExpectGreyPictureOf(deck[17]);
    ExpectClassRowsDrawn(PictureRows);
}

TEST_F(ServiceCaptureWindowTest, CancelEndsTheCaptureBeforeTheNextRow)
{
    // During the two waits: the capture is still taken, no row is fetched.
    ASSERT_EQ(RunModal("Service_file", [](QDialog& dialog) { PressInModal(dialog, "Command1"); }), QDialog::Rejected);
    EXPECT_EQ(FramesOf(MachineCommand::Capture).size(), 1u);
    EXPECT_EQ(machine.ReceivedFrameCount(), 1);
    EXPECT_EQ(CaptureCancelled, 1);

    // During the grey rows: the click taken in with row 50 ends it before row 51.
    const std::size_t first = machine.ReceivedFrames().size();
    ASSERT_EQ(RunModal("Service_file",
                       [this, first](QDialog& dialog) {
                           if (FramesOf(MachineCommand::PictureRow, first).size() == 50)
                               PressInModal(dialog, "Command1");
                       }),
              QDialog::Rejected);
    EXPECT_EQ(RowsAskedWith(MachineCommand::PictureRow, first), AllRows(51));
    EXPECT_EQ(FramesOf(MachineCommand::Recognise, first).size(), 0u);
    EXPECT_EQ(PictureMode, 0);
    EXPECT_EQ(CaptureCancelled, 1);
    EXPECT_EQ(CommunicationLost, 0);
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(ServiceCaptureWindowTest, ALostLinkInTheClassRowsKeepsWhatCameAndEndsWithOneLoggedBox)
{
    // Class row 7 and its resend go unanswered.
    machine.config.replyFaults.push_back({200, ReplyFaultKind::Drop, MachineCommand::PictureRow});
    machine.config.replyFaults.push_back({201, ReplyFaultKind::Drop, MachineCommand::PictureRow});
    ASSERT_EQ(RunModal("Service_file"), QDialog::Rejected);

    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Communication Error"));
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLostCommunicationMaintenance]);
    EXPECT_EQ(WindowLogLines().size(), 1);
    EXPECT_EQ(CommunicationLost, 1);
    // Nothing is sent after the resend of row 7.
    EXPECT_EQ(machine.ReceivedFrames().back().code(), MachineCommand::PictureRow);
    EXPECT_EQ(machine.ReceivedFrames().back().bytes[1], 7);
    EXPECT_EQ(FramesOf(MachineCommand::PictureRow).size(), 201u);
    ExpectGreyPictureOf(machine.config.cameraCard);
    ExpectClassRowsDrawn(7);
    for (int row = 7; row < PictureRows; ++row)
        for (int x = 0; x < PictureWidth; ++x) ASSERT_EQ(ClassPicture[x][row], 0) << x << "," << row;
}

// The maintenance screen's Create Service File with this window: the file
// holds the pictures and values the machine gave the capture.
TEST_F(ServiceCaptureWindowTest, TheScreensServiceFileHoldsWhatTheCaptureFetched)
{
    screen->Timer3m_Timer();           // the screen's start-up identification
    prompts.AnswerBox(MsgResult::Ok);  // the confirmation
    prompts.AnswerBox(MsgResult::Ok);  // the closing message
    PressButton(*screen, "Email");

    const QStringList files =
        QDir(DataFolderPath()).entryList({QStringLiteral("Service_file*")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 1);
    QFile written(DataFolderPath() + QLatin1Char('/') + files.front());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ServiceFile file;
    ASSERT_EQ(ParseServiceFile(written.readAll(), file), 0);
    const std::vector<std::uint8_t> camera = CameraPicture(machine.config.cameraCard, machine.config.pictureSeed);
    for (int row = 0; row < PictureRows; ++row)
        for (int x = 0; x < PictureWidth; ++x) {
            ASSERT_EQ(file.grey[row][x], camera[static_cast<std::size_t>(row * PictureWidth + x)]) << x << "," << row;
            ASSERT_EQ(file.classes[row][x], ClassPicture[x][row]) << x << "," << row;
        }
    EXPECT_EQ(file.classes[23][50], 1);
    EXPECT_EQ(file.recognition[0], QStringLiteral("OK"));
    EXPECT_EQ(file.recognition[3], QStringLiteral("2"));
    EXPECT_EQ(file.recognition[4], QStringLiteral("S"));
    EXPECT_EQ(FramesOf(MachineCommand::Capture).size(), 1u);
}

}  // namespace
