// The automatic window set-up against the simulated camera with the 10 of
// Spades at a place the test chooses: the scan, the confirmation, the picture
// with the start point marked and the values handed back; a card that is
// nowhere, a misread confirmation, the operator's No, Cancel and a lost link.
#include "service/auto_setup.h"

#include "service_fixture.h"

#include "core/messages.h"
#include "generator/log_lines.h"
#include "machine_screens/card_options.h"
#include "maintenance_common/maintenance_state.h"
#include "protocol/machine_protocol.h"
#include "support/operator_press.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

void PrintTo(const SetupWindow& w, std::ostream* out)
{
    *out << w.positionX << "," << w.positionY << "," << w.startX << "," << w.startY;
}

namespace {

constexpr int TenOfSpades = 9;  // machine card index

class AutoSetupTest : public CameraWindowTest {
protected:
    void SetUp() override
    {
        CameraWindowTest::SetUp();
        machine.config.cameraCard = TenOfSpades;
        SymYMaxBefore = 50;
        SuitYMaxBefore = 50;
    }

    std::vector<ReceivedFrame> Recognitions() const { return FramesOf(MachineCommand::WindowRecognise); }

    QString Label(const char* name) const { return Child<QLabel>(name)->text(); }

    SetupWindow Found() const { return {WindowPositionX, WindowPositionY, WindowStartX, WindowStartY}; }
};

// The card lies where the window at (150, 60) shows its symbol at the
// camera's usual place; centring puts the symbol's quarter point (52 there)
// at x 64, so the window found is (162, 60), start point (66, 66).
TEST_F(AutoSetupTest, TheScanFindsTheCardAndHandsBackItsWindow)
{
    machine.config.cardPlace = {150, 60};
    prompts.AnswerBox(MsgResult::Yes);
    ASSERT_EQ(RunModal("AutoSetup"), QDialog::Accepted);

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Auto Setup"));
    EXPECT_EQ(Found(), (SetupWindow{162, 60, 66, 66}));
    // Rows 110, 100, 90 pass it by; at row 80 it shows from x 110 on; then two confirmations.
    const auto recognitions = Recognitions();
    ASSERT_EQ(recognitions.size(), 69u + 10u + 2u);
    const auto head = [](const ReceivedFrame& f) {
        return std::array<int, 7>{f.bytes[0], f.bytes[1], f.bytes[2], f.bytes[3], f.bytes[4], f.bytes[5], f.bytes[6]};
    };
    EXPECT_EQ(head(recognitions[0]),
              (std::array<int, 7>{MachineCommand::WindowRecognise, 20, 110, 0, StandardIndex, 66, 60}));
    EXPECT_EQ(head(recognitions[78]),
              (std::array<int, 7>{MachineCommand::WindowRecognise, 110, 80, 0, StandardIndex, 66, 60}));
    EXPECT_EQ(head(recognitions[79]),
              (std::array<int, 7>{MachineCommand::WindowRecognise, 162, 60, 0, StandardIndex, 66, 86}));
    EXPECT_EQ(head(recognitions[80]),
              (std::array<int, 7>{MachineCommand::WindowRecognise, 162, 60, 0, StandardIndex, 66, 66}));
    EXPECT_EQ(FramesOf(MachineCommand::SymbolWindow).size(), recognitions.size());
    EXPECT_EQ(FramesOf(MachineCommand::SuitWindow).size(), recognitions.size());
    const auto captures = FramesOf(MachineCommand::Capture);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ((std::array<int, 6>{captures[0].bytes[0], captures[0].bytes[1], captures[0].bytes[2],
                                  captures[0].bytes[3], captures[0].bytes[4], captures[0].bytes[5]}),
              (std::array<int, 6>{MachineCommand::Capture, StandardIndex, 0, 0x17, 162, 60}));
    ASSERT_EQ(FramesOf(MachineCommand::PictureRow).size(), 192u);

    // The picture of the card as the found window sees it, drawn into the
    // maintenance screen's picture with the start point marked.
    const std::vector<std::uint8_t> camera = CameraPicture(TenOfSpades, machine.config.pictureSeed, 12, 0);
    const QImage& picture = screen->PictureImage();
    for (int row = 0; row < PictureRows; ++row)
        for (int x = 0; x < PictureWidth; ++x) {
            const std::uint8_t v = camera[static_cast<std::size_t>(row * PictureWidth + x)];
            ASSERT_EQ(GreyPicture[x][row], v) << x << "," << row;
            const int d = std::max(std::abs(x - 66), std::abs(row - 66));
            const QRgb drawn = d == 2 || d == 3   ? qRgb(255, 255, 0)
                               : d == 4 || d == 5 ? qRgb(0, 0, 255)
                                                  : qRgb(v, v, v);
            ASSERT_EQ(picture.pixel(x, row), drawn) << x << "," << row;
        }
    EXPECT_EQ(picture.pixel(0, 192), qRgb(255, 0, 0));  // the marker under the last row

    // A tall suit (70 rows) with low maxima: both raised.
    EXPECT_EQ(SymYMaxAfter, 86);
    EXPECT_EQ(SuitYMaxAfter, 76);
    EXPECT_EQ(Label("symy"), QStringLiteral("Max Symbol Y: 86"));
    EXPECT_EQ(Label("suity"), QStringLiteral("Max Suit Y: 76"));
    EXPECT_FALSE(Child<QLabel>("symy")->isHidden());
    EXPECT_EQ(Label("posx"), QStringLiteral("Position X: 162"));
    EXPECT_EQ(Label("starty"), QStringLiteral("Start Y: 66"));
    EXPECT_EQ(WindowLogLines(), QStringList{QStringLiteral("   AutoSetup OK for Standard 162,60,66,66")});
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgAutoSetupDone]);
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::YesNo | MsgStyle::Information);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Auto Setup"));
}

// Found at the first place: three recognitions in a row and the bar at 90,
// 95, 100 only; the operator's No hands nothing back after the OK line.
TEST_F(AutoSetupTest, ACardAtTheFirstPlaceIsConfirmedAndNoKeepsNothing)
{
    machine.config.cardPlace = {8, 110};
    prompts.AnswerBox(MsgResult::No);
    std::vector<int> progress;
    Open("AutoSetup");
    QObject::connect(Child<QProgressBar>("ProgressBar1"), &QProgressBar::valueChanged, window.get(),
                     [&progress](int value) { progress.push_back(value); });
    ASSERT_EQ(Exec(), QDialog::Accepted);

    EXPECT_EQ(Recognitions().size(), 3u);
    EXPECT_EQ(progress, (std::vector<int>{90, 95, 100}));
    EXPECT_EQ(WindowPositionX, 0);
    EXPECT_EQ(WindowLogLines(), QStringList{QStringLiteral("   AutoSetup OK for Standard 20,110,66,66")});
}

// A misread at the first confirmation puts the place back and the scan goes on from it.
TEST_F(AutoSetupTest, AFailedConfirmationGoesBackToTheScan)
{
    machine.config.cardPlace = {150, 60};
    machine.config.misreadRecognitions = {80};
    prompts.AnswerBox(MsgResult::Yes);
    ASSERT_EQ(RunModal("AutoSetup"), QDialog::Accepted);

    const auto recognitions = Recognitions();
    ASSERT_EQ(recognitions.size(), 83u);
    EXPECT_EQ((std::array<int, 2>{recognitions[79].bytes[1], recognitions[79].bytes[2]}),
              (std::array<int, 2>{162, 60}));
    EXPECT_EQ((std::array<int, 3>{recognitions[80].bytes[1], recognitions[80].bytes[2], recognitions[80].bytes[6]}),
              (std::array<int, 3>{120, 80, 60}));
    EXPECT_EQ(Found(), (SetupWindow{162, 60, 66, 66}));
}

// The card is nowhere the window reaches: every place of every row is tried,
// then the failure box and log line, and nothing is handed back.
TEST_F(AutoSetupTest, ACardNowhereFailsAfterTheWholeScan)
{
    const struct {
        int cardIndex;
        std::size_t places;
        const char* name;
    } cases[] = {{StandardIndex, 230, "Standard"}, {LargeIndex, 23, "Large"}, {SmallIndex, 276, "Small"}};
    for (const auto& c : cases) {
        SetCardOption("CardIndex", c.cardIndex);
        machine.config.cardPlace = {150, 400};
        const std::size_t first = machine.ReceivedFrames().size();
        const std::size_t boxes = prompts.boxes().size();
        QFile::remove(LogFilePath);
        int highest = 0;
        Open("AutoSetup");
        QObject::connect(Child<QProgressBar>("ProgressBar1"), &QProgressBar::valueChanged, window.get(),
                         [&highest](int value) { highest = value < 100 ? std::max(highest, value) : highest; });
        ASSERT_EQ(Exec(), QDialog::Rejected);

        EXPECT_EQ(FramesOf(MachineCommand::WindowRecognise, first).size(), c.places) << c.name;
        EXPECT_TRUE(FramesOf(MachineCommand::Capture, first).empty());
        EXPECT_EQ(WindowPositionX, 0);
        EXPECT_EQ(Child<QProgressBar>("ProgressBar1")->value(), 100);
        if (c.cardIndex == LargeIndex) {
            EXPECT_EQ(highest, 5);
        }
        ASSERT_EQ(prompts.boxes().size(), boxes + 1);
        EXPECT_EQ(prompts.boxes().back().text, Messages[MsgAutoSetupFailed]);
        EXPECT_EQ(prompts.boxes().back().style, MsgStyle::OkOnly | MsgStyle::Critical);
        EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Auto Setup"));
        EXPECT_EQ(LogLines(), QStringList{QStringLiteral("   AutoSetup Failed for ") + QString::fromLatin1(c.name)});
    }
    // Another card in the feeder is not taken for the 10 of Spades.
    SetCardOption("CardIndex", LargeIndex);
    machine.config.cameraCard = TenOfSpades + 1;
    machine.config.cardPlace = {100, 22};
    ASSERT_EQ(RunModal("AutoSetup"), QDialog::Rejected);
    EXPECT_EQ(WindowPositionX, 0);
    EXPECT_EQ(prompts.boxes().back().text, Messages[MsgAutoSetupFailed]);
}

TEST_F(AutoSetupTest, CancelAndALostLinkEndWithNothingHandedBack)
{
    machine.config.cardPlace = {150, 60};
    ASSERT_EQ(RunModal("AutoSetup", [](QDialog& dialog) { PressInModal(dialog, "Cancel"); }), QDialog::Rejected);
    EXPECT_EQ(Recognitions().size(), 1u);  // the pass in which it came
    EXPECT_EQ(WindowPositionX, 0);
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_TRUE(WindowLogLines().isEmpty());

    // The second place's symbol box goes unanswered twice: a plain box, no log line.
    const int frames = machine.ReceivedFrameCount();
    machine.config.replyFaults.push_back({frames + 5, ReplyFaultKind::Drop});
    machine.config.replyFaults.push_back({frames + 6, ReplyFaultKind::Drop});
    ASSERT_EQ(RunModal("AutoSetup"), QDialog::Rejected);
    EXPECT_EQ(machine.ReceivedFrameCount(), frames + 6);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Communication Error"));
    EXPECT_TRUE(WindowLogLines().isEmpty());
    EXPECT_EQ(CommunicationLost, 1);
    EXPECT_EQ(WindowPositionX, 0);
}

// The maintenance screen's Auto Setup button with this window: the window
// found is stored in the machine's recognition parameters.
TEST_F(AutoSetupTest, TheScreensAutoSetupStoresTheWindowFound)
{
    machine.config.cardPlace = {150, 60};
    screen->Timer3m_Timer();            // the screen's start-up identification
    prompts.AnswerBox(MsgResult::Ok);   // put the 10 of Spades in
    prompts.AnswerBox(MsgResult::Yes);  // update the parameters
    PressButton(*screen, "AutoSetup_command");

    const auto& position = machine.config.parameterPages[StandardIndexFirstPage];
    EXPECT_EQ((std::array<int, 4>{position[0], position[1], position[2], position[3]}),
              (std::array<int, 4>{162, 60, 66, 66}));
    EXPECT_EQ(screen->findChild<QLineEdit*>(QStringLiteral("pos_x"))->text(), QStringLiteral("162"));
    EXPECT_EQ(FramesOf(MachineCommand::WindowRecognise).size(), 81u);
    EXPECT_EQ(prompts.boxes().back().text, Messages[MsgParametersUpdated]);
}

}  // namespace
