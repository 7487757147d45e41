// Every way out of the maintenance tools, with the real tool windows on the
// simulated machine: what the machine holds afterwards (its parameter pages,
// byte for byte, and its outputs), and after a lost link what it holds once
// the screen has opened again.
#include "maintenance_fixture.h"

#include "core/messages.h"
#include "core/screens.h"
#include "core/startup.h"
#include "maintenance_common/parameter_restore.h"
#include "platform/settings.h"
#include "protocol/machine_protocol.h"
#include "service/auto_setup.h"
#include "service/board_calibration.h"
#include "service/service_capture.h"
#include "service/test_deal_form.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>


namespace {

enum class Tool { ServiceFile, AutoSetup, Calibration, TestDeal };
enum class Way { Accepted, Cancelled, Failed, ScreenClosed, LinkLost, LinkLostInRestore };

struct WayOut {
    Tool tool;
    Way way;
};

void PrintTo(const WayOut& c, std::ostream* out);

const char* ToolName(Tool tool)
{
    constexpr const char* names[] = {"ServiceFile", "AutoSetup", "Calibration", "TestDeal"};
    return names[static_cast<int>(tool)];
}

const char* WayName(Way way)
{
    constexpr const char* names[] = {"Accepted", "Cancelled", "Failed", "ScreenClosed", "LinkLost", "LinkLostInRestore"};
    return names[static_cast<int>(way)];
}

constexpr int TenOfSpades = 9;  // machine card index
constexpr std::uint8_t OriginalSensitivity = 100;

using Pages = std::array<std::array<std::uint8_t, 5>, 15>;

// Standard-index windows too low for the set-up, which raises them to 86 and
// 76 for its run, and a last byte of its own in every window page.
Pages MachinePages()
{
    Pages pages = DefaultParameterPages();
    pages[2][1] = 70;
    pages[3][1] = 60;
    std::uint8_t last = 0x50;
    for (std::uint8_t page : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13}) pages[page][4] = last++;
    pages[VideoPage][2] = OriginalSensitivity;
    return pages;
}

void PrintTo(const WayOut& c, std::ostream* out) { *out << ToolName(c.tool) << ' ' << WayName(c.way); }

std::vector<std::uint8_t> FlashedDeck()
{
    std::vector<std::uint8_t> deck;
    for (int card = 1; card <= 52; ++card) deck.push_back(static_cast<std::uint8_t>(card));
    return deck;
}

class WaysOutTest : public MaintenanceScreenTest, public ::testing::WithParamInterface<WayOut> {
protected:
    void SetUp() override
    {
        MaintenanceScreenTest::SetUp();
        machine.config.hardwareId = 0x4C;  // board-switch sensitivity, reader, large index
        machine.config.parameterPages = MachinePages();
        machine.config.cameraCard = TenOfSpades;
        machine.config.cardPlace = {20, 110};  // found at the first place the set-up tries
        machine.config.boardSwitch = {150, 159};
        Register<AutoSetup>("AutoSetup", "Cancel");
        Register<Board_calibration>("Board_calibration", "Command1");
        Register<TestDealForm>("TestDealForm", "TestDealCancel");
        Register<Service_file>("Service_file", "Command1");
    }

    void TearDown() override
    {
        UnregisterAllScreens();
        MaintenanceScreenTest::TearDown();
    }

    // The real window; once its work runs, the step the case asks for.
    template <typename Window>
    void Register(const char* name, const char* cancelButton)
    {
        RegisterScreen(QString::fromLatin1(name), [this, cancelButton](QWidget* parent) {
            auto* window = new Window(parent);
            QMetaObject::invokeMethod(window, [this, window, cancelButton] {
                QMetaObject::invokeMethod(window, [this, window, cancelButton] {
                    if (cancelInTool)
                        window->template findChild<QPushButton*>(QString::fromLatin1(cancelButton))->click();
                    if (closeInTool) {
                        screen->close();
                        linkOpenAfterClose = machine.IsOpen();
                    }
                }, Qt::QueuedConnection);
            }, Qt::QueuedConnection);
            return window;
        });
    }

    void Drop(int frame, std::uint8_t command)
    {
        machine.config.replyFaults.push_back({frame, ReplyFaultKind::Drop, command});
        machine.config.replyFaults.push_back({frame + 1, ReplyFaultKind::Drop, command});
    }

    void Arrange(const WayOut& c);

    void RunTool(Tool tool)
    {
        switch (tool) {
        case Tool::ServiceFile: PressButton(*screen, "Email"); break;
        case Tool::AutoSetup: PressButton(*screen, "AutoSetup_command"); break;
        case Tool::Calibration: PressButton(*screen, "Calibrate_Board_Switch"); break;
        case Tool::TestDeal: PressButton(*screen, "DealTest"); break;
        }
    }

    QStringList ServiceFiles() const
    {
        return QDir(DataFolderPath()).entryList({QStringLiteral("Service_file*")}, QDir::Files);
    }

    bool cancelInTool = false;
    bool closeInTool = false;
    bool linkOpenAfterClose = false;
};

// What the operator answers, and how the way out is brought about.
void WaysOutTest::Arrange(const WayOut& c)
{
    const Way way = c.way;
    const auto drop = [this](int frame, std::uint8_t command) { Drop(frame, command); };
    switch (c.tool) {
    case Tool::ServiceFile:
        prompts.AnswerBox(MsgResult::Ok);  // the question
        if (way == Way::Accepted || way == Way::ScreenClosed || way == Way::LinkLostInRestore)
            prompts.AnswerBox(MsgResult::Ok);  // created
        cancelInTool = way == Way::Cancelled;
        closeInTool = way == Way::ScreenClosed;
        if (way == Way::Failed)
            QDir().mkpath(DataFolderPath() + QStringLiteral("/Service_file_1001_2026_3_4__1.txt/x"));
        // Counter pages: the start-up read page 0, the writer's third page goes unanswered.
        if (way == Way::LinkLost) drop(4, MachineCommand::Counters);
        // Outputs: on, once after the capture, then off.
        if (way == Way::LinkLostInRestore) drop(3, MachineCommand::Outputs);
        break;
    case Tool::AutoSetup:
        prompts.AnswerBox(MsgResult::Ok);  // start
        if (way == Way::Accepted) {
            prompts.AnswerBox(MsgResult::Yes);  // take the window found
            prompts.AnswerBox(MsgResult::Ok);   // parameters updated
        }
        if (way == Way::ScreenClosed) prompts.AnswerBox(MsgResult::No);
        if (way == Way::Failed) machine.config.cameraCard = 1;  // no 10 of spades anywhere
        cancelInTool = way == Way::Cancelled;
        closeInTool = way == Way::ScreenClosed;
        // Six pages written for the run, at the third window recognition the link goes.
        if (way == Way::LinkLost) drop(3, MachineCommand::WindowRecognise);
        // Six pages for the run, six to put back: the ninth write goes unanswered.
        if (way == Way::LinkLostInRestore) {
            machine.config.cameraCard = 1;
            drop(9, MachineCommand::ParameterWrite);
        }
        break;
    case Tool::Calibration:
        prompts.AnswerBox(MsgResult::Ok);  // start
        if (way == Way::Accepted) {
            prompts.AnswerBox(MsgResult::Yes);  // take 135
            prompts.AnswerBox(MsgResult::Ok);   // parameters updated
        }
        if (way == Way::ScreenClosed || way == Way::LinkLostInRestore) prompts.AnswerBox(MsgResult::No);
        if (way == Way::Failed) machine.config.boardSwitch = {0, 0};  // never sees the board
        cancelInTool = way == Way::Cancelled;
        closeInTool = way == Way::ScreenClosed;
        if (way == Way::LinkLost) drop(40, MachineCommand::ParameterWrite);
        // Down from 255 to 150 and up from 149 to 160: 118 writes, then the one putting 100 back.
        if (way == Way::LinkLostInRestore) drop(119, MachineCommand::ParameterWrite);
        break;
    case Tool::TestDeal: {
        std::vector<std::uint8_t> deck = FlashedDeck();
        if (way == Way::Failed) std::swap(deck[10], deck[11]);
        machine.FeedCards(deck);
        prompts.AnswerBox(way == Way::Cancelled ? MsgResult::Cancel : MsgResult::Ok);  // start
        if (way != Way::Cancelled && way != Way::LinkLost) prompts.AnswerBox(MsgResult::Cancel);  // no more
        closeInTool = way == Way::ScreenClosed;
        if (way == Way::LinkLost) drop(3, MachineCommand::Status);
        break;
    }
    }
}

TEST_P(WaysOutTest, TheMachineIsLeftAsItWasOrGetsItsValuesBackAtTheNextOpening)
{
    const WayOut c = GetParam();
    OpenAndIdentify();
    const Pages before = machine.config.parameterPages;
    ASSERT_EQ(before, MachinePages());
    Arrange(c);
    RunTool(c.tool);

    const bool lost = c.way == Way::LinkLost || c.way == Way::LinkLostInRestore;
    ASSERT_EQ(CommunicationLost, lost ? 1 : 0);
    EXPECT_EQ(machine.IsOpen(), !lost);
    if (c.way == Way::ScreenClosed) {
        EXPECT_TRUE(linkOpenAfterClose) << "the screen stays open while the tool works";
    }

    Pages expected = before;
    if (c.way == Way::Accepted && c.tool == Tool::AutoSetup) {
        expected[1] = {static_cast<std::uint8_t>(WindowPositionX), static_cast<std::uint8_t>(WindowPositionY),
                       static_cast<std::uint8_t>(WindowStartX), static_cast<std::uint8_t>(WindowStartY), before[1][4]};
        expected[2][1] = 86;
        expected[3][1] = 76;
    }
    if (c.way == Way::Accepted && c.tool == Tool::Calibration) expected[VideoPage][2] = 135;

    if (!lost) {
        EXPECT_EQ(machine.config.parameterPages, expected);
        EXPECT_EQ(machine.OutputBits(), 0);
        EXPECT_FALSE(StoredPendingRestore().has_value());
        if (c.tool == Tool::ServiceFile) {
            EXPECT_EQ(ServiceFiles().size(), c.way == Way::Accepted || c.way == Way::ScreenClosed ? 1 : 0);
        }
        screen->close();
        EXPECT_FALSE(machine.IsOpen()) << "closes once the work is done";
        return;
    }

    // The next opening on the same machine gives it back what the tool changed.
    // A write whose reply was lost may have reached the machine: the pages
    // stay stored all the same.
    if (c.tool == Tool::AutoSetup || c.tool == Tool::Calibration) {
        EXPECT_TRUE(StoredPendingRestore().has_value());
        if (c.way == Way::LinkLost) {
            EXPECT_NE(machine.config.parameterPages, before);
        }
    }
    screen.reset();
    machine.config.replyFaults.clear();
    OpenAndIdentify();
    screen->Timer1m_Timer();
    EXPECT_EQ(machine.config.parameterPages, before);
    EXPECT_EQ(machine.OutputBits(), 0);
    EXPECT_FALSE(StoredPendingRestore().has_value());
    EXPECT_EQ(CommunicationLost, 0);
}

std::vector<WayOut> AllWaysOut()
{
    std::vector<WayOut> cases;
    for (Tool tool : {Tool::ServiceFile, Tool::AutoSetup, Tool::Calibration, Tool::TestDeal})
        for (Way way : {Way::Accepted, Way::Cancelled, Way::Failed, Way::ScreenClosed, Way::LinkLost,
                        Way::LinkLostInRestore}) {
            // The test deal writes nothing it must put back.
            if (tool == Tool::TestDeal && way == Way::LinkLostInRestore) continue;
            cases.push_back({tool, way});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tools, WaysOutTest, ::testing::ValuesIn(AllWaysOut()),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                             return std::string(ToolName(info.param.tool)) + WayName(info.param.way);
                         });

}  // namespace

namespace {

// The stored pages are read back as written; a damaged text is no restore.
TEST(PendingRestoreText, ReadsBackWhatItWritesAndRefusesDamagedText)
{
    const PendingRestore restore{QStringLiteral("1001"),
                                 {{2, {56, 70, 20, 30, 81}}, {VideoPage, {128, 64, 100, 0, 0}}}};
    EXPECT_EQ(PendingRestoreText(restore), QStringLiteral("1001;2:56,70,20,30,81;14:128,64,100,0,0"));
    EXPECT_EQ(ParsePendingRestore(PendingRestoreText(restore)), restore);
    for (const char* damaged : {"", "1001", "1001;", "1001;2:1,2,3,4", "1001;2:1,2,3,4,256", "1001;15:1,2,3,4,5",
                                "1001;0:1,2,3,4,5", "1001;2-1,2,3,4,5", "1001;2:1,2,x,4,5"})
        EXPECT_FALSE(ParsePendingRestore(QString::fromLatin1(damaged)).has_value()) << damaged;
}

// Pages stored for another machine wait for it; the sensitivity that a
// calibration of an earlier version left to restore is written back too.
TEST_F(MaintenanceScreenTest, TheNextOpeningRestoresOnlyTheStoredMachinesPages)
{
    machine.config.hardwareId = 0x4C;
    machine.config.parameterPages[VideoPage][2] = 251;
    StorePendingRestore({QStringLiteral("2002"), {{2, {1, 2, 3, 4, 5}}}});
    OpenAndIdentify();
    EXPECT_EQ(machine.config.parameterPages[2], DefaultParameterPages()[2]);
    ASSERT_TRUE(StoredPendingRestore().has_value());
    EXPECT_EQ(StoredPendingRestore()->serial, QStringLiteral("2002"));
    screen->close();
    screen.reset();

    ClearPendingRestore();
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("Board Switch Sensitivity To Restore"),
                QStringLiteral("1001,160"));
    OpenAndIdentify();
    EXPECT_EQ(machine.config.parameterPages[VideoPage], (std::array<std::uint8_t, 5>{128, 64, 160, 0, 0}));
    EXPECT_EQ(Control<QLineEdit>("Board_Sen")->text(), QStringLiteral("160"));
    EXPECT_FALSE(StoredPendingRestore().has_value());
    EXPECT_TRUE(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("Board Switch Sensitivity To Restore"), {})
                    .isEmpty());
}

// After the screen has closed, a sequence that still sends learns that the
// link is gone: nothing goes out and nothing is taken as the machine's answer.
TEST_F(MaintenanceScreenTest, AnExchangeAfterTheScreenClosedFails)
{
    OpenAndIdentify();
    Control<QLineEdit>("Sym_y_max")->setText(QStringLiteral("99"));
    screen->close();
    ASSERT_EQ(CommunicationLost, 0);
    const int frames = machine.ReceivedFrameCount();
    screen->ReadRecoParameters();
    EXPECT_EQ(CommunicationLost, 1);
    EXPECT_NE(ReplyStatus, ReplyGood);
    EXPECT_EQ(machine.ReceivedFrameCount(), frames);
    EXPECT_EQ(Control<QLineEdit>("Sym_y_max")->text(), QStringLiteral("99"));
    EXPECT_TRUE(prompts.boxes().empty()) << "the screen has gone: no box";
}

}  // namespace
