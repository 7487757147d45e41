// One sequence at a time on the maintenance screen: every command of the
// screen given at every event pump of a sequence (the service-file writer,
// which reads each card-index size with that size selected for the moment;
// a save; the tool windows; a picture fetch) does nothing, and the sequence
// ends as it ends undisturbed: the same pages in the machine, byte for byte,
// the same settings file, the same frames sent, the same boxes, the same
// choices on the screen and the same service file.
#include "maintenance_fixture.h"

#include "core/messages.h"
#include "core/screens.h"
#include "core/startup.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/parameter_restore.h"
#include "maintenance_common/test_deal.h"
#include "platform/settings.h"
#include "support/file_bytes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using Pages = std::array<std::array<std::uint8_t, 5>, 15>;

// Each card-index size with windows and switches of its own, so that one
// size's values written into another size's pages show, and the writer's
// reads change the switch boxes as they go.
SimulatorConfig MachineConfig()
{
    SimulatorConfig config;
    config.hardwareId = 0x4C;  // board-switch sensitivity, reader, large index
    Pages& pages = config.parameterPages;
    pages[5] = {41, 61, 21, 31, 0x51};
    pages[6] = {57, 87, 21, 31, 0x52};
    pages[7] = {49, 77, 19, 25, 0x53};
    pages[8] = {0x01, 0x03, 1, 0, 0x54};  // ignore the flip plate
    pages[10] = {42, 62, 22, 32, 0x55};
    pages[11] = {58, 88, 22, 32, 0x56};
    pages[12] = {50, 78, 20, 26, 0x57};
    pages[13] = {0x01, 0x04, 2 | 4, 0, 0x58};  // board switch off, reader on
    return config;
}

// A command as the operator gives it: a control that is off or hidden cannot be worked.
struct Command {
    QString name;
    std::function<void(Maintenance&)> give;
};

void PressIfOperatorCould(Maintenance& screen, const QString& name)
{
    auto* button = screen.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    if (button->isEnabled() && button->isVisibleTo(&screen)) PressButton(button);
}

std::vector<Command> Commands()
{
    // Every button, and an option button of each group and the check boxes.
    const QStringList controls = QStringLiteral(
                                     "Get_param save_param Capture Reco Showb Frame_draw Start_draw Feed_card Test "
                                     "Test_write DealTest AutoSetup_command Calibrate_Board_Switch Advance Download "
                                     "Email National_3 CardType_2 Threshold_3 Card_Index_st Card_Index_j Card_Index_sm "
                                     "Cam_leds Ignore_flip Ignore_box Use_Board Motors Gate1 GateTest")
                                     .split(u' ');
    std::vector<Command> commands;
    for (const QString& name : controls)
        commands.push_back({name, [name](Maintenance& screen) { PressIfOperatorCould(screen, name); }});
    commands.push_back({QStringLiteral("Exit"), [](Maintenance& screen) { screen.close(); }});
    // The operator holds the box down: what the program sets meanwhile stands.
    commands.push_back({QStringLiteral("Cam_leds held down"), [](Maintenance& screen) {
                            QWidget* box = FindControl<QWidget>(&screen, "Cam_leds");
                            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)),
                                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                            QApplication::sendEvent(box, &press);
                        }});
    commands.push_back({QStringLiteral("Picture1"), [](Maintenance& screen) {
                            QWidget* picture = FindControl<QWidget>(&screen, "Picture1");
                            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                            QApplication::sendEvent(picture, &release);
                        }});
    return commands;
}

// The screen's option buttons and check boxes as they stand.
std::vector<bool> Choices(const Maintenance& screen)
{
    std::vector<bool> choices;
    for (const QAbstractButton* button : screen.findChildren<QAbstractButton*>())
        if (button->isCheckable()) choices.push_back(button->isChecked());
    return choices;
}

// What a sequence leaves behind.
struct Outcome {
    Pages pages{};
    QByteArray settings;
    std::vector<int> steps;  // the frames sent, from the sequence's start
    QStringList boxes;       // titles of the boxes shown
    QStringList windows;     // the tool windows opened
    std::vector<bool> choices;
    QByteArrayList serviceFile;  // without its first line, which carries the time
    bool operator==(const Outcome&) const = default;
};

// A sequence as the operator starts it, after what it needs is arranged.
struct Sequence {
    const char* name;
    std::function<void(Maintenance&)> start;
    std::function<void(Maintenance&, ScriptedPrompts&)> arrange = {};
};

std::function<void(Maintenance&)> Press(const char* name)
{
    return [name](Maintenance& screen) { PressButton(screen, name); };
}

// What one command may not change.
struct Screen {
    std::size_t frames = 0;
    std::size_t boxes = 0;
    qsizetype windows = 0;
    QByteArray settings;
    std::vector<bool> choices;
    QImage picture;
    bool linkOpen = false;
    bool operator==(const Screen&) const = default;
};

class OneSequenceTest : public MaintenanceScreenTest {
protected:
    void SetUp() override
    {
        MaintenanceScreenTest::SetUp();
        SetClock(&pumps);
        ServiceLevel = 2;
        prompts.whileOpen = [this] { pumps.Tick(); };
        prompts.operatorRule = [](const ShownBox& box) -> std::optional<int> {
            if (box.text == Messages[MsgTestDealPassed]) return MsgResult::Cancel;
            if (box.buttons == QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}) return MsgResult::Ok;
            if (box.buttons == QStringList{QStringLiteral("Yes"), QStringLiteral("No")}) return MsgResult::Yes;
            return std::nullopt;
        };
        // The tool windows leave what the real ones leave, and let events run once.
        RegisterTool(ScreenName::Service_file, [] {
            CaptureCancelled = 0;
            CaptureThreshold1 = 812;
            CaptureThreshold2 = 17;
            RecognitionMode = {0, 0x01, 0x2C, 12, 2, 88, 0};
        });
        RegisterTool(ScreenName::AutoSetup, [] {
            WindowPositionX = 30;
            WindowPositionY = 100;
            WindowStartX = 66;
            WindowStartY = 50;
            SymYMaxAfter = 86;
            SuitYMaxAfter = 76;
        });
        RegisterTool(ScreenName::Board_calibration, [] { BoardSwitchResult = 135; });
        RegisterTool(ScreenName::TestDealForm, [] {
            TestDealMismatch = 0;
            MachineErrorCode = 0;
        });
        RegisterTool(ScreenName::Advance_form, [] {});
        RegisterTool(ScreenName::Firmware, [] {});
        RegisterTool(ScreenName::Magnify1, [] {});
    }

    void TearDown() override
    {
        UnregisterAllScreens();
        MaintenanceScreenTest::TearDown();
    }

    void RegisterTool(const QString& name, std::function<void()> leave)
    {
        RegisterScreen(name, [this, name, leave](QWidget* parent) {
            auto* window = new QDialog(parent);
            QTimer::singleShot(0, window, [this, name, leave, window] {
                windows << name;
                leave();
                CurrentClock().PumpEvents();
                window->accept();
            });
            return window;
        });
    }

    // The program as it starts, on a machine as it comes.
    void OpenAfresh()
    {
        screen.reset();
        CloseMachineLink();
        QFile::remove(SettingsFilePath());
        for (const QString& name : QDir(DataFolderPath()).entryList({QStringLiteral("Service_file*")}, QDir::Files))
            QFile::remove(DataFolderPath() + QLatin1Char('/') + name);
        machine = SimulatedMachine(MachineConfig());
        windows.clear();
        OpenAndIdentify();
        ASSERT_TRUE(screen);
    }

    Screen ScreenNow() const
    {
        return {FrameCount(),     prompts.boxes().size(), windows.size(),  FileBytes(SettingsFilePath()),
                Choices(*screen), screen->PictureImage(), machine.IsOpen()};
    }

    // Runs `sequence` from a fresh opening, giving each of `commands` at
    // each of its pumps; each must leave the screen as it found it.
    Outcome Run(const Sequence& sequence, const std::vector<Command>& commands)
    {
        OpenAfresh();
        if (sequence.arrange) sequence.arrange(*screen, prompts);
        const std::size_t firstFrame = FrameCount();
        const std::size_t firstBox = prompts.boxes().size();
        pumpsSeen = 0;
        pumps.tick = [&] {
            ++pumpsSeen;
            for (const Command& command : commands) {
                const Screen before = ScreenNow();
                EXPECT_EQ(screen->cursor().shape(), Qt::WaitCursor) << sequence.name << " shows it is busy";
                command.give(*screen);
                EXPECT_TRUE(ScreenNow() == before)
                    << command.name.toStdString() << " given at pump " << pumpsSeen << " of " << sequence.name;
            }
        };
        sequence.start(*screen);
        pumps.tick = nullptr;
        EXPECT_EQ(screen->cursor().shape(), Qt::ArrowCursor) << sequence.name << " has ended";

        Outcome outcome{
            machine.config.parameterPages, FileBytes(SettingsFilePath()), {}, {}, windows, Choices(*screen), {}};
        for (std::size_t i = firstFrame; i < FrameCount(); ++i)
            outcome.steps.push_back(StepOf(machine.ReceivedFrames()[i]));
        for (std::size_t i = firstBox; i < prompts.boxes().size(); ++i) outcome.boxes << prompts.boxes()[i].title;
        const QStringList files = QDir(DataFolderPath()).entryList({QStringLiteral("Service_file*")}, QDir::Files);
        if (!files.isEmpty())
            outcome.serviceFile = FileBytes(DataFolderPath() + QLatin1Char('/') + files[0]).split('\n').mid(1);
        return outcome;
    }

    PumpTickingClock pumps{clock};
    QStringList windows;
    int pumpsSeen = 0;
};

const Sequence ServiceFileWriter{"the service-file writer", Press("Email")};

// The writer selects each card-index size for a moment and lets events run
// between its steps. Whatever is clicked then (a save, another card index,
// a tool, the download, closing the screen), no page of any size changes,
// the operator's card index stays stored and shown, and the file holds the
// machine's windows.
TEST_F(OneSequenceTest, EveryCommandAtEveryPumpOfTheServiceFileWriterDoesNothing)
{
    const Outcome undisturbed = Run(ServiceFileWriter, {});
    ASSERT_GE(pumpsSeen, 10);
    ASSERT_EQ(undisturbed.pages, MachineConfig().parameterPages);
    ASSERT_EQ(undisturbed.serviceFile.size(), 413);  // lines 2 to 413 and what follows the last line end
    EXPECT_EQ(undisturbed.serviceFile[5], "41,61,21,31,21,31,57,87,19,25,49,77\r");
    EXPECT_EQ(undisturbed.serviceFile[6], "42,62,22,32,22,32,58,88,20,26,50,78\r");

    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name.toStdString());
        EXPECT_TRUE(Run(ServiceFileWriter, {command}) == undisturbed);
        EXPECT_EQ(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("CardIndex"), QStringLiteral("0")),
                  QStringLiteral("0"));
        EXPECT_TRUE(Control<QRadioButton>("Card_Index_st")->isChecked());
        EXPECT_TRUE(machine.IsOpen());
    }
}

// The same for every other sequence of the screen: a save waiting for its
// confirmation, the tool windows, the file dialog of the download, the rows
// of a picture, and the identification of a machine that a tool left with
// values of its own.
TEST_F(OneSequenceTest, EveryOtherSequenceHoldsTheScreenUntilItEnds)
{
    const Sequence sequences[] = {
        {"a save", Press("save_param"),
         [](Maintenance& screen, ScriptedPrompts&) {
             FindControl<QLineEdit>(&screen, "Sym_y_max")->setText(QStringLiteral("99"));
         }},
        {"the automatic set-up", Press("AutoSetup_command")},
        {"the calibration", Press("Calibrate_Board_Switch")},
        {"the test deal", Press("DealTest")},
        {"the factory window", Press("Advance")},
        {"the download's file dialog", Press("Download"),
         [](Maintenance&, ScriptedPrompts& prompts) { prompts.AnswerFile({}); }},
        {"a picture", Press("Showb")},
        // As after a download: the machine is identified anew.
        {"the opening's question about pages a tool left", [](Maintenance& screen) { screen.Timer3m_Timer(); },
         [](Maintenance& screen, ScriptedPrompts&) {
             ASSERT_TRUE(StorePendingRestore({MachineSerial, {{2, {1, 2, 3, 4, 5}}}, {}}));
             screen.InitMaintenanceScreen();
         }},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        const Outcome undisturbed = Run(sequence, {});
        EXPECT_GE(pumpsSeen, 1);
        EXPECT_TRUE(Run(sequence, Commands()) == undisturbed);
    }
}

}  // namespace
