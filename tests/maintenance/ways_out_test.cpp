// Every way out of the maintenance tools, with the real tool windows on the
// simulated machine: what the machine holds afterwards (its parameter pages,
// byte for byte, and its outputs), and after a lost link what it holds once
// the screen has opened again.
#include "maintenance_fixture.h"

#include "core/messages.h"
#include "core/screens.h"
#include "core/startup.h"
#include "maintenance_common/identity_restore.h"
#include "maintenance_common/parameter_restore.h"
#include "platform/settings.h"
#include "platform/settings_file.h"
#include "protocol/machine_protocol.h"
#include "service/auto_setup.h"
#include "service/board_calibration.h"
#include "service/service_capture.h"
#include "service/test_deal_form.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

enum class Tool { ServiceFile, AutoSetup, Calibration, TestDeal };
enum class Way { Accepted, Cancelled, Failed, ScreenClosed, LinkLost, LinkLostInRestore, LinkLostInReadBack };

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
    constexpr const char* names[] = {"Accepted",          "Cancelled",         "Failed", "ScreenClosed", "LinkLost",
                                     "LinkLostInRestore", "LinkLostInReadBack"};
    return names[static_cast<int>(way)];
}

constexpr int TenOfSpades = 9;  // machine card index
constexpr std::uint8_t OriginalSensitivity = 100;

using Pages = std::array<std::array<std::uint8_t, 5>, 15>;

// Standard-index windows too low for the set-up, which raises them to 86 and
// 76 for its run, a last byte of its own in every window page, thresholds
// outside what the operator may type (95 and 5), and the board switch
// disabled with the board-number reader standing in for it: the screen turns
// that reader's box off and must still give its bit back.
constexpr std::uint8_t IgnoreBoxAndUseBoard = 2 | 4;

Pages MachinePages()
{
    Pages pages = DefaultParameterPages();
    pages[2][1] = 70;
    pages[3][1] = 60;
    pages[ThresholdPage] = {95, 42, 5, 32, 7};
    pages[4][2] = IgnoreBoxAndUseBoard;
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

const PendingRestore OtherMachine{QStringLiteral("2002"), {{2, {1, 2, 3, 4, 5}}, {VideoPage, {9, 8, 7, 0, 0}}}, {}};

bool Pending(const QString& serial = QStringLiteral("1001"))
{
    return StoredPendingRestore(serial).state != StoredRestore::State::None;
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
        // Another machine's record waits for that machine, whatever is done here.
        ASSERT_TRUE(StorePendingRestore(OtherMachine));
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
            QMetaObject::invokeMethod(
                window,
                [this, window, cancelButton] {
                    QMetaObject::invokeMethod(
                        window,
                        [this, window, cancelButton] {
                            if (cancelInTool) PressInModal(*window, cancelButton);
                            if (closeInTool) {
                                screen->close();
                                linkOpenAfterClose = machine.IsOpen();
                            }
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
            return window;
        });
    }

    void Drop(int frame, std::uint8_t command)
    {
        machine.config.replyFaults.push_back({frame, ReplyFaultKind::Drop, command});
        machine.config.replyFaults.push_back({frame + 1, ReplyFaultKind::Drop, command});
    }

    void Arrange(const WayOut& c);

    // A calibration cut off in its sweep by a lost link: its record stays.
    void CutCalibrationInItsSweep()
    {
        Drop(static_cast<int>(FramesOf(MachineCommand::ParameterWrite).size()) + 40, MachineCommand::ParameterWrite);
        prompts.AnswerBox(MsgResult::Ok);  // start
        RunTool(Tool::Calibration);
        ASSERT_EQ(CommunicationLost, 1);
        ASSERT_TRUE(Pending());
        screen.reset();
        machine.config.replyFaults.clear();
    }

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
        if (way == Way::LinkLostInReadBack) {
            prompts.AnswerBox(MsgResult::Yes);
            prompts.AnswerBox(MsgResult::Ok);
            // Six pages read at the opening, six before the run; the read-back's first goes unanswered.
            drop(13, MachineCommand::ParameterPage);
        }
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
        if (way == Way::LinkLostInReadBack) {
            prompts.AnswerBox(MsgResult::Yes);
            prompts.AnswerBox(MsgResult::Ok);
            drop(13, MachineCommand::ParameterPage);
        }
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
        prompts.AnswerBox(way == Way::Cancelled ? MsgResult::Cancel : MsgResult::Ok);             // start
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
    // The screen shows what the machine holds.
    EXPECT_EQ(Control<QLineEdit>("Bold_th_txt")->text(), QStringLiteral("95"));
    EXPECT_EQ(Control<QLineEdit>("Fine_th_txt")->text(), QStringLiteral("5"));
    Arrange(c);
    RunTool(c.tool);

    const bool lost = c.way == Way::LinkLost || c.way == Way::LinkLostInRestore || c.way == Way::LinkLostInReadBack;
    const bool accepted = c.way == Way::Accepted || c.way == Way::LinkLostInReadBack;
    ASSERT_EQ(CommunicationLost, lost ? 1 : 0);
    EXPECT_EQ(machine.IsOpen(), !lost);
    if (c.way == Way::ScreenClosed) {
        EXPECT_TRUE(linkOpenAfterClose) << "the screen stays open while the tool works";
    }

    // What the operator accepted changes; nothing else does.
    Pages expected = before;
    if (accepted && c.tool == Tool::AutoSetup) {
        expected[1] = {static_cast<std::uint8_t>(WindowPositionX), static_cast<std::uint8_t>(WindowPositionY),
                       static_cast<std::uint8_t>(WindowStartX), static_cast<std::uint8_t>(WindowStartY), before[1][4]};
        expected[2][1] = 86;
        expected[3][1] = 76;
    }
    if (accepted && c.tool == Tool::Calibration) expected[VideoPage][2] = 135;

    const StoredRestore other = StoredPendingRestore(OtherMachine.serial);
    EXPECT_EQ(other.state, StoredRestore::State::Found);
    EXPECT_EQ(other.restore, OtherMachine);

    if (!lost) {
        EXPECT_EQ(machine.config.parameterPages, expected);
        EXPECT_EQ(machine.OutputBits(), 0);
        EXPECT_FALSE(Pending());
        if (c.tool == Tool::ServiceFile) {
            EXPECT_EQ(ServiceFiles().size(), c.way == Way::Accepted || c.way == Way::ScreenClosed ? 1 : 0);
        }
        screen->close();
        EXPECT_FALSE(machine.IsOpen()) << "closes once the work is done";
        return;
    }

    // The next opening on the same machine gives it back what the tool changed.
    // A write whose reply was lost may have reached the machine: the pages
    // stay stored all the same. Pages the machine acknowledged as accepted stay.
    if (c.way == Way::LinkLostInReadBack) {
        EXPECT_EQ(machine.config.parameterPages, expected);
        EXPECT_FALSE(Pending()) << "every accepted page was acknowledged";
    } else if (c.tool == Tool::AutoSetup || c.tool == Tool::Calibration) {
        EXPECT_TRUE(Pending());
        if (c.way == Way::LinkLost) {
            EXPECT_NE(machine.config.parameterPages, before);
        }
    }
    screen.reset();
    machine.config.replyFaults.clear();
    // A test deal cut off from the screen deals on: the next opening asks the
    // operator, who stops it.
    EXPECT_EQ(machine.Running(), c.tool == Tool::TestDeal);
    if (c.tool == Tool::TestDeal) prompts.AnswerBox(MsgResult::Cancel);
    // What the sweep left cannot be told from a value saved since: the
    // opening shows both and asks.
    if (c.tool == Tool::Calibration && c.way == Way::LinkLost) prompts.AnswerBox(MsgResult::Yes);
    OpenAndIdentify();
    EXPECT_FALSE(machine.Running());
    screen->Timer1m_Timer();
    EXPECT_EQ(machine.config.parameterPages, expected);
    EXPECT_EQ(machine.OutputBits(), 0);
    EXPECT_FALSE(Pending());
    EXPECT_EQ(StoredPendingRestore(OtherMachine.serial).restore, OtherMachine);
    EXPECT_EQ(CommunicationLost, 0);
}

std::vector<WayOut> AllWaysOut()
{
    std::vector<WayOut> cases;
    for (Tool tool : {Tool::ServiceFile, Tool::AutoSetup, Tool::Calibration, Tool::TestDeal})
        for (Way way : {Way::Accepted, Way::Cancelled, Way::Failed, Way::ScreenClosed, Way::LinkLost,
                        Way::LinkLostInRestore, Way::LinkLostInReadBack}) {
            // The test deal writes nothing it must put back.
            if (tool == Tool::TestDeal && way == Way::LinkLostInRestore) continue;
            // Only the parameter tools read back what was accepted.
            if (way == Way::LinkLostInReadBack && tool != Tool::AutoSetup && tool != Tool::Calibration) continue;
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
    const PendingRestore restore{
        QStringLiteral("1001"), {{2, {56, 70, 20, 30, 81}}, {VideoPage, {128, 64, 100, 0, 0}}}, {}};
    EXPECT_EQ(PendingRestoreText(restore), QStringLiteral("1001;2:56,70,20,30,81;14:128,64,100,0,0"));
    EXPECT_EQ(ParsePendingRestore(PendingRestoreText(restore)), restore);
    for (const char* damaged : {"", "1001", "1001;", "1001;2:1,2,3,4", "1001;2:1,2,3,4,256", "1001;15:1,2,3,4,5",
                                "1001;0:1,2,3,4,5", "1001;2-1,2,3,4,5", "1001;2:1,2,x,4,5"})
        EXPECT_FALSE(ParsePendingRestore(QString::fromLatin1(damaged)).has_value()) << damaged;
}

// Pages stored for another machine wait for it. What an earlier version kept
// under the identity serial (the sensitivity of a calibration, one record per
// identity serial, one record for all machines) is read once: it names no
// pages the tool left, so the opening shows both values and asks, and the
// earlier key is dropped whatever the answer.
TEST_F(MaintenanceScreenTest, TheNextOpeningRestoresOnlyTheStoredMachinesPagesAndReadsEarlierRecordsOnce)
{
    machine.config.hardwareId = 0x4C;
    machine.config.parameterPages[VideoPage][2] = 251;
    ASSERT_TRUE(StorePendingRestore({QStringLiteral("2002"), {{2, {1, 2, 3, 4, 5}}}, {}}));
    OpenAndIdentify();
    EXPECT_EQ(machine.config.parameterPages[2], DefaultParameterPages()[2]);
    EXPECT_EQ(StoredPendingRestore(QStringLiteral("2002")).state, StoredRestore::State::Found);
    screen->close();
    screen.reset();

    const struct {
        const char* key;
        const char* text;
        std::uint8_t page;
        std::array<std::uint8_t, 5> restored;
    } earlier[] = {
        {"Board Switch Sensitivity To Restore", "1001,160", VideoPage, {128, 64, 160, 0, 0}},
        {"Parameters To Restore 1001", "1001;2:56,71,20,30,81", 2, {56, 71, 20, 30, 81}},
        {"Parameters To Restore", "1001;2:56,70,20,30,81", 2, {56, 70, 20, 30, 81}},
    };
    for (const auto& e : earlier) {
        SCOPED_TRACE(e.key);
        const QString key = QString::fromLatin1(e.key);
        SaveSetting(QStringLiteral("Init_settings"), key, QString::fromLatin1(e.text));
        const std::size_t boxes = prompts.boxes().size();
        prompts.AnswerBox(MsgResult::Yes);
        OpenAndIdentify();
        EXPECT_EQ(machine.config.parameterPages[e.page], e.restored);
        ASSERT_EQ(prompts.boxes().size(), boxes + 1);
        EXPECT_TRUE(prompts.boxes().back().text.contains(QStringLiteral("before the tool ")));
        EXPECT_TRUE(GetSetting(QStringLiteral("Init_settings"), key, {}).isEmpty());
        EXPECT_EQ(StoredPendingRestore(QStringLiteral("1001"), QStringLiteral("1001")).state,
                  StoredRestore::State::None);
        EXPECT_EQ(StoredPendingRestore(QStringLiteral("2002")).state, StoredRestore::State::Found);
        screen->close();
        screen.reset();
    }
}

// A record that cannot be read whole is told, with its text, and the pages
// that can be read go back into the machine.
TEST_F(MaintenanceScreenTest, ADamagedRecordIsToldAndItsReadablePagesRestored)
{
    const QString damaged = QStringLiteral("1001;2:56,70,20,30,81;14:12,x,3,0,0;3:1,2");
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("Parameters To Restore USB 1001"), damaged);
    prompts.AnswerBox(MsgResult::Yes);
    Pages expected = machine.config.parameterPages;
    expected[2] = {56, 70, 20, 30, 81};
    OpenAndIdentify();
    EXPECT_EQ(machine.config.parameterPages, expected);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_TRUE(prompts.boxes()[0].text.contains(damaged)) << prompts.boxes()[0].text.toStdString();
    EXPECT_TRUE(LogLines().contains(QStringLiteral("   Parameters to restore damaged: ") + damaged));
    EXPECT_EQ(StoredPendingRestore(QStringLiteral("1001")).state, StoredRestore::State::None);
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

namespace {

enum class StoreFault { Unreadable, WriteFails };

// Each writer of the settings store that must know whether its value was
// kept: a tool that cannot keep the machine's pages writes nothing into the
// machine, and a service file whose number cannot be kept is not written.
// The settings file is left as it was.
TEST_F(WaysOutTest, AWriterWhoseSettingCannotBeKeptChangesNothing)
{
    struct Row {
        Tool tool;
        StoreFault fault;
    };
    const Row rows[] = {{Tool::AutoSetup, StoreFault::Unreadable},   {Tool::AutoSetup, StoreFault::WriteFails},
                        {Tool::Calibration, StoreFault::Unreadable}, {Tool::Calibration, StoreFault::WriteFails},
                        {Tool::ServiceFile, StoreFault::Unreadable}, {Tool::ServiceFile, StoreFault::WriteFails}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(ToolName(row.tool)) +
                     (row.fault == StoreFault::Unreadable ? " unreadable" : " write fails"));
        settings_file::FailWritesForTesting(false);
        OpenAndIdentify();
        const Pages before = machine.config.parameterPages;
        const QString path = SettingsFilePath();
        QByteArray bytesBefore;
        if (row.fault == StoreFault::Unreadable) {
            QFile::remove(path);
            ASSERT_TRUE(QDir().mkpath(path));  // a folder in the file's place: it exists and cannot be read
        } else {
            bytesBefore = FileBytes(path);
            settings_file::FailWritesForTesting(true);
        }
        const std::size_t boxes = prompts.boxes().size();
        prompts.unscriptedAnswer = MsgResult::Ok;  // start, the service file's question, the failure
        RunTool(row.tool);
        EXPECT_EQ(machine.config.parameterPages, before);
        EXPECT_EQ(CommunicationLost, 0);
        EXPECT_TRUE(ServiceFiles().isEmpty());
        ASSERT_GT(prompts.boxes().size(), boxes);
        EXPECT_TRUE(prompts.boxes().back().text.contains(path)) << prompts.boxes().back().text.toStdString();
        if (row.fault == StoreFault::Unreadable) {
            EXPECT_TRUE(QFileInfo(path).isDir());
            QDir(path).removeRecursively();
        } else {
            EXPECT_EQ(FileBytes(path), bytesBefore);
        }
        settings_file::FailWritesForTesting(false);
        screen->close();
        screen.reset();
    }
}

}  // namespace

namespace {

// A card option that the settings store does not take holds on the screen,
// and the tools send what the screen shows: Jumbo here, though the store
// still says Standard. The operator is told once, when the choice is made.
TEST_F(WaysOutTest, TheToolsSendTheCardOptionsTheScreenShowsWhenTheStoreDoesNotTakeThem)
{
    machine.config.cardPlace = {20, 22};  // where the set-up looks for the large index
    const struct {
        Tool tool;
        std::uint8_t command;
        int byte;
        std::uint8_t value;
    } cases[] = {
        {Tool::AutoSetup, MachineCommand::WindowRecognise, 4, 1},  // card index 1, large
        {Tool::TestDeal, MachineCommand::DealSetup, 2, CardOption::LargeIndex},
        {Tool::ServiceFile, MachineCommand::Capture, 1, 1},
        {Tool::ServiceFile, MachineCommand::Recognise, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToolName(c.tool)) + " command " + std::to_string(c.command));
        OpenAndIdentify();
        const Pages before = machine.config.parameterPages;
        settings_file::FailWritesForTesting(true);
        const std::size_t boxes = prompts.boxes().size();
        PressButton(*screen, "Card_Index_j");
        ASSERT_EQ(prompts.boxes().size(), boxes + 1);
        EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Settings Error"));
        EXPECT_EQ(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("CardIndex"), QStringLiteral("0")),
                  QStringLiteral("0"));

        const std::size_t first = FrameCount();
        prompts.unscriptedAnswer = MsgResult::Ok;
        if (c.tool == Tool::AutoSetup) {
            prompts.AnswerBox(MsgResult::Ok);   // start
            prompts.AnswerBox(MsgResult::Yes);  // take the window found
        }
        if (c.tool == Tool::TestDeal) {
            machine.FeedCards(FlashedDeck());
            prompts.AnswerBox(MsgResult::Ok);      // start
            prompts.AnswerBox(MsgResult::Cancel);  // passed: no more
        }
        RunTool(c.tool);
        prompts.unscriptedAnswer.reset();
        const auto sent = FramesOf(c.command, first);
        ASSERT_FALSE(sent.empty());
        for (const ReceivedFrame& frame : sent)
            EXPECT_EQ(frame.bytes[static_cast<std::size_t>(c.byte)] & c.value, c.value);
        if (c.tool == Tool::AutoSetup) {
            // The window found went into the large index's pages, and only there.
            for (std::uint8_t page : {1, 2, 3, 4})
                EXPECT_EQ(machine.config.parameterPages[page], before[page]) << int(page);
            EXPECT_NE(machine.config.parameterPages[LargeIndexFirstPage], before[LargeIndexFirstPage]);
        }
        settings_file::FailWritesForTesting(false);
        screen->close();
        screen.reset();
    }
}

}  // namespace

namespace {

// A record that stays never puts its values over those the operator saved
// later. One whose pages went back but that a store that stopped taking
// writes would not let go is dropped at the next chance and never compared
// again; one the opening could not read (the store unreadable then) is
// compared at the next opening, which shows both values and asks, keeping
// what the machine holds unless the operator says otherwise.
TEST_F(WaysOutTest, ARecordThatStaysNeverWritesOverValuesSavedLater)
{
    for (const StoreFault fault : {StoreFault::WriteFails, StoreFault::Unreadable}) {
        SCOPED_TRACE(fault == StoreFault::WriteFails ? "the store stops taking writes" : "unreadable at the opening");
        QFile::remove(SettingsFilePath());
        machine.config.parameterPages = MachinePages();
        OpenAndIdentify();
        CutCalibrationInItsSweep();

        const QString path = SettingsFilePath();
        QByteArray kept;
        if (fault == StoreFault::WriteFails) {
            settings_file::FailWritesForTesting(true);
            prompts.AnswerBox(MsgResult::Yes);  // put 100 back
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            kept = file.readAll();
            file.close();
            QFile::remove(path);
            ASSERT_TRUE(QDir().mkpath(path));
        }
        std::size_t boxes = prompts.boxes().size();
        OpenAndIdentify();
        ASSERT_GT(prompts.boxes().size(), boxes);
        EXPECT_TRUE(prompts.boxes().back().text.contains(path)) << "the operator is told the record stays";

        // The operator saves a sensitivity of his own.
        Control<QLineEdit>("Board_Sen")->setText(QStringLiteral("170"));
        prompts.AnswerBox(MsgResult::Yes);
        PressButton(*screen, "save_param");
        ASSERT_EQ(machine.config.parameterPages[VideoPage][2], 170);
        screen->close();
        screen.reset();
        if (fault == StoreFault::Unreadable) {
            QDir(path).removeRecursively();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kept);
        }

        boxes = prompts.boxes().size();
        if (fault == StoreFault::WriteFails) {
            OpenAndIdentify();
            EXPECT_EQ(prompts.boxes().size(), boxes) << "nothing to ask about a record whose pages went back";
            EXPECT_EQ(machine.config.parameterPages[VideoPage][2], 170);
            EXPECT_TRUE(Pending()) << "the store still takes no writes";
            // Dropped at the closing once the store takes it.
            settings_file::FailWritesForTesting(false);
            screen->close();
            EXPECT_FALSE(Pending());
        } else {
            prompts.AnswerBox(MsgResult::No);
            OpenAndIdentify();
            ASSERT_GT(prompts.boxes().size(), boxes);
            const ShownBox& question = prompts.boxes()[boxes];
            EXPECT_TRUE(
                question.text.contains(QStringLiteral("page 14: now 128,64,170,0,0, before the tool 128,64,100,0,0")))
                << question.text.toStdString();
            EXPECT_NE(question.style & MsgStyle::DefaultButton2, 0) << "keeping the machine's value is the default";
            EXPECT_EQ(machine.config.parameterPages[VideoPage][2], 170);
            EXPECT_FALSE(Pending());
            screen->close();
        }
        screen.reset();
        ClearPendingRestore(QStringLiteral("1001"));
    }
}

// An accepted calibration whose record the store would not let go (the
// store stopped taking writes while the sweep ran): the operator was told,
// and the record is dropped at the next chance, the closing or the next
// opening, before anything is compared; the accepted 135 stays in the
// machine and is never offered for undoing. After a new start of the
// program nothing tells the record from a tool that did not end: the
// opening asks, says so, and keeps the machine's value unless told otherwise.
TEST_F(WaysOutTest, AnAcceptedResultIsNeverOfferedForUndoing)
{
    enum class Next { OpeningWithoutWrites, ClosingWithWrites, OpeningWithWrites, NewStart };
    for (const Next next :
         {Next::OpeningWithoutWrites, Next::ClosingWithWrites, Next::OpeningWithWrites, Next::NewStart}) {
        SCOPED_TRACE(static_cast<int>(next));
        RegisterScreen(ScreenName::Board_calibration, [](QWidget* parent) {
            auto* window = new QDialog(parent);
            QTimer::singleShot(0, window, [window] {
                settings_file::FailWritesForTesting(true);
                BoardSwitchResult = 135;
                window->accept();
            });
            return window;
        });
        settings_file::FailWritesForTesting(false);
        ResetOwedRestoreDrops();
        machine.config.parameterPages = MachinePages();
        OpenAndIdentify();
        std::size_t boxes = prompts.boxes().size();
        prompts.AnswerBox(MsgResult::Ok);  // start
        RunTool(Tool::Calibration);
        ASSERT_EQ(machine.config.parameterPages[VideoPage][2], 135);
        ASSERT_TRUE(Pending());
        EXPECT_EQ(BoxTitles().mid(static_cast<qsizetype>(boxes)),
                  (QStringList{QStringLiteral("Calibrate Board Switch"), QStringLiteral("Settings Error"),
                               QStringLiteral("Parameters update")}));

        if (next == Next::ClosingWithWrites) settings_file::FailWritesForTesting(false);
        LastStatusText.clear();
        screen->close();
        EXPECT_NE(LastStatusText, QStringLiteral("Parameters not restored: they are written back when the "
                                                 "maintenance screen opens next on machine 1001"));
        EXPECT_EQ(Pending(), next != Next::ClosingWithWrites);
        screen.reset();
        if (next == Next::OpeningWithWrites) settings_file::FailWritesForTesting(false);
        if (next == Next::NewStart) {
            settings_file::FailWritesForTesting(false);
            ResetOwedRestoreDrops();
            prompts.AnswerBox(MsgResult::No);
        }

        boxes = prompts.boxes().size();
        OpenAndIdentify();
        EXPECT_EQ(machine.config.parameterPages[VideoPage][2], 135);
        if (next == Next::NewStart) {
            ASSERT_EQ(prompts.boxes().size(), boxes + 1);
            const ShownBox& question = prompts.boxes()[boxes];
            EXPECT_EQ(question.title, QStringLiteral("Parameters Restore"));
            EXPECT_FALSE(question.text.startsWith(QStringLiteral("A tool that changed")))
                << question.text.toStdString();
            EXPECT_TRUE(question.text.contains(QStringLiteral("could not be dropped")));
            EXPECT_NE(question.style & MsgStyle::DefaultButton2, 0) << "keeping the machine's value is the default";
        } else {
            EXPECT_EQ(prompts.boxes().size(), boxes) << "no question about an accepted result";
        }
        EXPECT_EQ(Pending(), next == Next::OpeningWithoutWrites);
        settings_file::FailWritesForTesting(false);
        if (next != Next::OpeningWithoutWrites) {
            screen->close();
            screen.reset();
            continue;
        }
        // A tool that keeps a record anew may not end: a sweep cut off by a
        // lost link is compared at the next opening as before.
        Register<Board_calibration>("Board_calibration", "Command1");
        CutCalibrationInItsSweep();
        boxes = prompts.boxes().size();
        prompts.AnswerBox(MsgResult::Yes);
        OpenAndIdentify();
        ASSERT_EQ(prompts.boxes().size(), boxes + 1);
        EXPECT_EQ(prompts.boxes()[boxes].title, QStringLiteral("Parameters Restore"));
        EXPECT_EQ(machine.config.parameterPages[VideoPage][2], 135);
        EXPECT_FALSE(Pending());
        screen->close();
        screen.reset();
    }
}

}  // namespace

namespace {

// The factory window's identity write is judged at the next opening on what
// the identity segment holds: the machine reports hardware ID bits 5 and 6
// of its own, which the write leaves out.
TEST_F(MaintenanceScreenTest, AnIdentityWriteIsJudgedOnTheBitsItWrote)
{
    const PendingIdentityWrite pending{{1001, 0x6C, 14, 6, 2011}, {1025, 0x0C, 14, 6, 2011}};
    const struct {
        const char* what;
        std::uint16_t serial;
        std::uint16_t hardwareId;
        const char* told;  // nullptr: nothing
        bool kept;
    } cases[] = {
        {"written", 1025, 0x6C, nullptr, false},
        {"never reached the machine", 1001, 0x6C, "did not reach the machine", false},
        {"erased", 65535, 0x7F, "was erased and not written again", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StoreIdentityWrite(QStringLiteral("1001"), pending));
        machine.config.serialNumber = c.serial;
        machine.config.hardwareId = c.hardwareId;
        const std::size_t boxes = prompts.boxes().size();
        OpenAndIdentify();
        ASSERT_EQ(MachineSerial, QStringLiteral("1001"));
        if (c.told) {
            ASSERT_EQ(prompts.boxes().size(), boxes + 1);
            EXPECT_TRUE(prompts.boxes().back().text.contains(QString::fromLatin1(c.told)));
        } else {
            EXPECT_EQ(prompts.boxes().size(), boxes);
        }
        EXPECT_EQ(StoredIdentityWrite(QStringLiteral("1001")).has_value(), c.kept);
        screen->close();
        screen.reset();
        ClearIdentityWrite(QStringLiteral("1001"));
    }
}

}  // namespace
