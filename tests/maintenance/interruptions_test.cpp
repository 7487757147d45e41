// Each maintenance tool cut off at each kind of its exchanges, the ways a
// service engineer meets: the cable pulled, the program killed and started
// again, a settings store that stops taking writes, a firmware package
// forwarded by a second start. Judged from the simulated machine's pages and
// identity, byte for byte, and from the settings file and the data folder,
// after the tool and after the next opening. A second machine with the same
// identity serial never takes the first one's pages.
#include "maintenance_fixture.h"

#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "core/startup.h"
#include "maintenance_common/identity_restore.h"
#include "maintenance_common/parameter_restore.h"
#include "maintenance_common/service_file.h"
#include "platform/settings.h"
#include "platform/settings_file.h"
#include "protocol/machine_protocol.h"
#include "service/advance_form.h"
#include "service/auto_setup.h"
#include "service/board_calibration.h"
#include "service/service_capture.h"
#include "service/test_deal_form.h"
#include "support/reset_shared_state.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <map>
#include <random>
#include <set>

namespace {

enum class Tool { ServiceFile, AutoSetup, Calibration, TestDeal, Factory, Camera };
enum class Way { CablePulled, KilledAndRestarted, StoreStops, FirmwareForwarded };

const char* ToolName(Tool tool)
{
    constexpr const char* names[] = {"ServiceFile", "AutoSetup", "Calibration", "TestDeal", "Factory", "Camera"};
    return names[static_cast<int>(tool)];
}

const char* WayName(Way way)
{
    constexpr const char* names[] = {"CablePulled", "KilledAndRestarted", "StoreStops", "FirmwareForwarded"};
    return names[static_cast<int>(way)];
}

// The machine as a test sees it through the device API: a step runs just
// before each frame is written, and once cut, no frame reaches the machine
// (the cable pulled, or the program gone).
class MachineTap final : public UsbXpressApi {
public:
    explicit MachineTap(SimulatedMachine& machine) : machine_(machine) {}

    std::function<void(int)> beforeWrite;  // with the number of the write, from 1
    bool cut = false;
    int writes = 0;

    int SI_GetDLLVersion(std::uint32_t& high, std::uint32_t& low) override
    {
        return machine_.SI_GetDLLVersion(high, low);
    }
    int SI_GetDriverVersion(std::uint32_t& high, std::uint32_t& low) override
    {
        return machine_.SI_GetDriverVersion(high, low);
    }
    int SI_GetNumDevices(std::uint32_t& count) override { return machine_.SI_GetNumDevices(count); }
    int SI_GetProductString(std::uint32_t deviceIndex, char* buffer, std::uint32_t bufferSize,
                            std::uint32_t options) override
    {
        return machine_.SI_GetProductString(deviceIndex, buffer, bufferSize, options);
    }
    int SI_Open(std::uint32_t deviceIndex, std::int32_t& handle) override
    {
        return machine_.SI_Open(deviceIndex, handle);
    }
    int SI_SetTimeouts(std::uint32_t read, std::uint32_t write) override
    {
        return machine_.SI_SetTimeouts(read, write);
    }
    int SI_SetBaudRate(std::int32_t handle, std::uint32_t rate) override
    {
        return machine_.SI_SetBaudRate(handle, rate);
    }
    int SI_SetLineControl(std::int32_t handle, std::uint16_t control) override
    {
        return machine_.SI_SetLineControl(handle, control);
    }
    int SI_FlushBuffers(std::int32_t handle, std::uint8_t transmit, std::uint8_t receive) override
    {
        return machine_.SI_FlushBuffers(handle, transmit, receive);
    }
    int SI_Write(std::int32_t handle, const std::uint8_t* buffer, std::uint32_t length,
                 std::uint32_t& bytesWritten) override
    {
        ++writes;
        if (beforeWrite) beforeWrite(writes);
        if (cut) {
            bytesWritten = 0;
            return SiStatus::WriteError;
        }
        return machine_.SI_Write(handle, buffer, length, bytesWritten);
    }
    int SI_Read(std::int32_t handle, std::uint8_t* buffer, std::uint32_t length, std::uint32_t& bytesRead) override
    {
        return machine_.SI_Read(handle, buffer, length, bytesRead);
    }
    int SI_WriteLatch(std::int32_t handle, std::uint8_t mask, std::uint8_t latch) override
    {
        return machine_.SI_WriteLatch(handle, mask, latch);
    }
    int SI_Close(std::int32_t handle) override { return machine_.SI_Close(handle); }

private:
    SimulatedMachine& machine_;
};

using Pages = std::array<std::array<std::uint8_t, 5>, 15>;

constexpr int TenOfSpades = 9;  // machine card index
constexpr std::uint16_t NewSerial = 1025;

// Standard-index windows too low for the set-up, which raises them for its
// run, a last byte of its own in every window page, and a sensitivity the
// calibration sweeps away from.
Pages MachinePages()
{
    Pages pages = DefaultParameterPages();
    pages[2][1] = 70;
    pages[3][1] = 60;
    std::uint8_t last = 0x50;
    for (std::uint8_t page : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13}) pages[page][4] = last++;
    pages[VideoPage][2] = 100;
    return pages;
}

SimulatorConfig MachineConfig()
{
    SimulatorConfig config;
    config.hardwareId = 0x4C;  // board-switch sensitivity, reader, large index
    config.parameterPages = MachinePages();
    config.cameraCard = TenOfSpades;
    config.cardPlace = {20, 110};  // found at the first place the set-up tries
    config.boardSwitch = {150, 159};
    return config;
}

std::vector<std::uint8_t> FlashedDeck()
{
    std::vector<std::uint8_t> deck;
    for (int card = 1; card <= 52; ++card) deck.push_back(static_cast<std::uint8_t>(card));
    return deck;
}

// The identity segment as the machine holds it.
struct Identity {
    bool erased = false;
    IdentityValues values;
    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const SimulatedMachine& machine)
{
    const SimulatorConfig& c = machine.config;
    return {machine.IdentityErased(),
            {c.serialNumber, c.hardwareId, c.manufactureDay, c.manufactureMonth, c.manufactureYear}};
}

// What the machine and the computer hold at one moment.
struct Held {
    Pages pages{};
    Identity identity;
    QByteArray settings;
    QStringList serviceFiles;
};

QString ServiceFolder() { return DataFolderPath(); }

QStringList ServiceFiles() { return QDir(ServiceFolder()).entryList({QStringLiteral("Service_file*")}, QDir::Files); }

QByteArray SettingsBytes()
{
    QFile file(SettingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class InterruptionsTest : public MaintenanceScreenTest, public ::testing::WithParamInterface<std::tuple<Tool, Way>> {
protected:
    void SetUp() override
    {
        MaintenanceScreenTest::SetUp();
        SetClock(&pollingClock);
        pollingClock.tick = [this] {
            if (screen && screen->Timer1m->isActive()) screen->Timer1m_Timer();
        };
        prompts.whileOpen = [this] { pollingClock.Tick(); };
        prompts.operatorRule = [this](const ShownBox& box) { return Answer(box); };
    }

    void TearDown() override
    {
        UnregisterAllScreens();
        MaintenanceScreenTest::TearDown();
    }

    // A fresh program and machine, as at the first start of the day.
    void StartAfresh()
    {
        screen.reset();
        CloseMachineLink();
        ResetSharedState();
        QFile::remove(SettingsFilePath());
        machine = SimulatedMachine(MachineConfig());
        tap.cut = false;
        tap.beforeWrite = nullptr;
        tap.writes = 0;
        firmwareAsked = false;
        servedAtWrite = 0;
        StartProgram();
        for (const QString& name : ServiceFiles()) QFile::remove(ServiceFolder() + QLatin1Char('/') + name);
        // The operator's card size, which no tool may change on disk.
        ASSERT_TRUE(SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CardIndex"), QStringLiteral("0")));
    }

    // What start-up leaves in place; the machine stays as it is.
    void StartProgram()
    {
        InitLogFile();
        SetMachineApiForTesting(&tap);
        ServiceLevel = 1;
        RegisterScreen(ScreenName::AutoSetup, [](QWidget* parent) { return new AutoSetup(parent); });
        RegisterScreen(ScreenName::Board_calibration, [](QWidget* parent) { return new Board_calibration(parent); });
        RegisterScreen(ScreenName::TestDealForm, [](QWidget* parent) { return new TestDealForm(parent); });
        RegisterScreen(ScreenName::Service_file, [](QWidget* parent) { return new Service_file(parent); });
        RegisterScreen(ScreenName::Advance_form, [this](QWidget* parent) {
            auto* window = new Advance_form(parent);
            // The factory engineer types a new serial number and updates, once
            // the window has read the machine.
            QMetaObject::invokeMethod(
                window,
                [this, window] {
                    QMetaObject::invokeMethod(
                        window,
                        [this, window] {
                            if (!window->isVisible()) return;
                            FindControl<QLineEdit>(window, "Adv_SerialNumber")->setText(QString::number(NewSerial));
                            PressButton(*window, "Update");
                            if (window->isVisible()) PressButton(*window, "Exit");
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
            return window;
        });
    }

    // The operator's answers: the tool goes through, a machine still busy with
    // a cut test deal is stopped, and earlier values are put back unless the
    // store is the fault (then what the machine holds was accepted later).
    std::optional<int> Answer(const ShownBox& box) const
    {
        if (box.buttons == QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}) {
            // One test deal, and no service file after it.
            const bool testDealStart = box.title == u"Test Deal" && box.text == Messages[MsgTestDealStart];
            return box.title == u"Test Deal" && !testDealStart ? MsgResult::Cancel : MsgResult::Ok;
        }
        if (box.buttons == QStringList{QStringLiteral("Retry"), QStringLiteral("Cancel")}) return MsgResult::Cancel;
        if (box.title == u"Parameters Restore") return way == Way::StoreStops ? MsgResult::No : MsgResult::Yes;
        if (box.buttons == QStringList{QStringLiteral("Yes"), QStringLiteral("No")}) return MsgResult::Yes;
        return std::nullopt;
    }

    void RunTool(Tool tool)
    {
        switch (tool) {
        case Tool::ServiceFile: PressButton(*screen, "Email"); break;
        case Tool::AutoSetup: PressButton(*screen, "AutoSetup_command"); break;
        case Tool::Calibration: PressButton(*screen, "Calibrate_Board_Switch"); break;
        case Tool::TestDeal:
            machine.FeedCards(FlashedDeck());
            PressButton(*screen, "DealTest");
            break;
        case Tool::Factory: PressButton(*screen, "Advance"); break;
        case Tool::Camera: PressButton(*screen, "Showb"); break;
        }
    }

    Held Now() const { return {machine.config.parameterPages, IdentityOf(machine), SettingsBytes(), ServiceFiles()}; }

    // Opens the screen again as the operator does after the tool.
    void OpenAgain()
    {
        screen.reset();
        CloseMachineLink();
        CommunicationLost = 0;
        tap.cut = false;
        tap.beforeWrite = nullptr;
        OpenAndIdentify();
        ASSERT_TRUE(screen);
        // The first poll sends the operator's outputs.
        screen->Timer1m_Timer();
    }

    // Every file named whole is whole, and says what the machine runs.
    void ExpectServiceFilesWhole(const QStringList& names) const
    {
        for (const QString& name : names) {
            if (name.endsWith(QStringLiteral("_incomplete.txt"))) continue;
            QFile file(ServiceFolder() + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ServiceFile read;
            EXPECT_EQ(ParseServiceFile(file.readAll(), read), 0) << name.toStdString();
            EXPECT_EQ(read.bootVersion, QStringLiteral("01.0A")) << name.toStdString();
            EXPECT_EQ(read.fpgaVersion, QStringLiteral("2.3")) << name.toStdString();
        }
    }

    std::size_t BoxesTitled(const QString& title, std::size_t from) const
    {
        std::size_t count = 0;
        for (std::size_t i = from; i < prompts.boxes().size(); ++i) count += prompts.boxes()[i].title == title;
        return count;
    }

    Way way = Way::CablePulled;
    PumpTickingClock pollingClock{clock};
    MachineTap tap{machine};
    bool firmwareAsked = false;
    int servedAtWrite = 0;  // the write at which a forwarded package had been served, 0 while it has not
};

// The writes of a whole run of the tool, and the places to cut it: the
// first and the last write of each kind of step (a command, with the page it
// names, after another), the last page write and the one after it, and a few
// drawn by chance.
struct Trace {
    int first = 0;
    std::vector<int> steps;  // of writes first, first + 1, ...: code * 256 + the page it names
    Held end;                // what a whole run leaves
};

std::vector<int> CutPlaces(const Trace& trace, std::uint32_t seed)
{
    std::set<int> places;
    std::map<std::pair<int, int>, std::pair<int, int>> steps;  // (previous code, code) -> first and last write
    int lastPageWrite = 0;
    for (std::size_t i = 0; i < trace.steps.size(); ++i) {
        const int write = trace.first + static_cast<int>(i);
        const int previous = i == 0 ? -1 : trace.steps[i - 1];
        auto [at, added] = steps.try_emplace({previous, trace.steps[i]}, write, write);
        if (!added) at->second.second = write;
        if (trace.steps[i] / 256 == MachineCommand::ParameterWrite) lastPageWrite = write;
    }
    for (const auto& [step, writes] : steps) places.insert({writes.first, writes.second});
    if (lastPageWrite != 0) places.insert({lastPageWrite, lastPageWrite + 1});
    std::mt19937 chance(seed);
    const int count = static_cast<int>(trace.steps.size());
    for (int i = 0; i < 4 && count > 0; ++i) places.insert(trace.first + static_cast<int>(chance() % count));
    std::erase_if(places, [&](int place) { return place >= trace.first + count; });
    return {places.begin(), places.end()};
}

TEST_P(InterruptionsTest, TheMachineAndTheSettingsHoldWhatTheOperatorChoseOrWhatTheyHeldBefore)
{
    const auto [tool, wayOut] = GetParam();
    way = wayOut;

    // A whole run first: what it sends and what it leaves.
    StartAfresh();
    OpenAndIdentify();
    const Held before = Now();
    Trace trace;
    trace.first = tap.writes + 1;
    tap.beforeWrite = [&](int) { trace.steps.push_back(0); };
    RunTool(tool);
    ASSERT_EQ(CommunicationLost, 0);
    trace.end = Now();
    // The steps, as the machine received them.
    const auto& frames = machine.ReceivedFrames();
    ASSERT_GE(frames.size(), trace.steps.size());
    for (std::size_t i = 0; i < trace.steps.size(); ++i)
        trace.steps[i] = StepOf(frames[frames.size() - trace.steps.size() + i]);
    const int lastPageWrite = [&] {
        int last = 0;
        for (std::size_t i = 0; i < trace.steps.size(); ++i)
            if (trace.steps[i] / 256 == MachineCommand::ParameterWrite) last = trace.first + static_cast<int>(i);
        return last;
    }();

    const std::uint32_t seed = 61 + static_cast<std::uint32_t>(tool) * 7 + static_cast<std::uint32_t>(way);
    for (const int cut : CutPlaces(trace, seed)) {
        const int step = trace.steps[static_cast<std::size_t>(cut - trace.first)];
        SCOPED_TRACE(std::string(ToolName(tool)) + " " + WayName(way) + " at write " + std::to_string(cut) +
                     " (command " + std::to_string(step / 256) + ", page " + std::to_string(step % 256) + ")");
        StartAfresh();
        OpenAndIdentify();
        ASSERT_EQ(tap.writes + 1, trace.first) << "the opening sends what it sent before";
        const std::size_t boxesBefore = prompts.boxes().size();
        const QString forwarded = QDir::tempPath() + QStringLiteral("/forwarded.adc");
        Held atCut;
        tap.beforeWrite = [&](int write) {
            if (write == cut) {
                atCut = Now();
                switch (way) {
                case Way::CablePulled:
                case Way::KilledAndRestarted: tap.cut = true; break;
                case Way::StoreStops: settings_file::FailWritesForTesting(true); break;
                case Way::FirmwareForwarded:
                    PendingRequest = 2;
                    RequestedFirmwareFile = forwarded;
                    firmwareAsked = true;
                    break;
                }
            }
            if (firmwareAsked && servedAtWrite == 0 && RequestedFirmwareFile.isEmpty()) servedAtWrite = write;
        };
        RunTool(tool);
        tap.beforeWrite = nullptr;
        const Held after = Now();
        const bool accepted = cut > lastPageWrite && lastPageWrite != 0;

        switch (way) {
        case Way::CablePulled:
            EXPECT_EQ(CommunicationLost, 1);
            EXPECT_EQ(BoxesTitled(QStringLiteral("Communication Error"), boxesBefore), 1u)
                << "one box for one lost link";
            EXPECT_FALSE(machine.IsOpen());
            ExpectServiceFilesWhole(after.serviceFiles);
            OpenAgain();
            break;
        case Way::KilledAndRestarted: {
            // Nothing of the program runs after the kill: what the settings
            // file and the data folder held then is what the next start finds.
            QFile file(SettingsFilePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(atCut.settings);
            file.close();
            for (const QString& name : ServiceFiles())
                if (!atCut.serviceFiles.contains(name)) QFile::remove(ServiceFolder() + QLatin1Char('/') + name);
            ExpectServiceFilesWhole(atCut.serviceFiles);
            EXPECT_EQ(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("CardIndex"), {}),
                      QStringLiteral("0"));
            screen.reset();
            CloseMachineLink();
            ResetSharedState();
            StartProgram();
            tap.cut = false;
            OpenAndIdentify();
            ASSERT_TRUE(screen);
            screen->Timer1m_Timer();
            break;
        }
        case Way::StoreStops:
            EXPECT_EQ(CommunicationLost, 0);
            EXPECT_EQ(after.settings, atCut.settings);
            EXPECT_LE(BoxesTitled(QStringLiteral("Settings Error"), boxesBefore), 1u) << "one box for one fault";
            // A service file is written only with its number kept: before it,
            // the operator is told that none is written.
            if (tool == Tool::ServiceFile && after.serviceFiles.isEmpty()) {
                EXPECT_EQ(BoxesTitled(QStringLiteral("Settings Error"), boxesBefore), 1u);
            }
            ExpectServiceFilesWhole(after.serviceFiles);
            OpenAgain();
            // The store gave no word of leave: the opening wrote nothing over
            // what the operator accepted.
            EXPECT_EQ(machine.config.parameterPages, after.pages);
            break;
        case Way::FirmwareForwarded:
            EXPECT_EQ(CommunicationLost, 0);
            EXPECT_EQ(servedAtWrite, 0) << "no package in the middle of a sequence";
            EXPECT_FALSE(RequestedFirmwareFile.isEmpty());
            EXPECT_EQ(after.pages, trace.end.pages);
            EXPECT_EQ(after.serviceFiles.size(), trace.end.serviceFiles.size());
            ExpectServiceFilesWhole(after.serviceFiles);
            // The next tick, with no sequence running, serves it.
            screen->Timer1m_Timer();
            EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
            EXPECT_TRUE(LogLines().contains(QStringLiteral("   Firmware file open: ") + forwarded));
            continue;
        }

        // After the next opening: the pages the operator accepted, or those
        // from before; the identity written, or as it was (an erase that
        // reached the machine alone is said and kept for the factory window).
        ASSERT_TRUE(screen);
        EXPECT_EQ(CommunicationLost, 0);
        if (way != Way::StoreStops) {
            EXPECT_EQ(machine.config.parameterPages, accepted ? trace.end.pages : before.pages);
        }
        EXPECT_EQ(machine.OutputBits(), 0);
        EXPECT_FALSE(machine.Running());
        EXPECT_EQ(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("CardIndex"), {}), QStringLiteral("0"));
        const Identity identity = IdentityOf(machine);
        const bool identityKept = StoredIdentityWrite(MachineSerial).has_value();
        if (identity.erased) {
            EXPECT_TRUE(identityKept);
            bool told = false;
            for (std::size_t i = boxesBefore; i < prompts.boxes().size(); ++i)
                told = told || prompts.boxes()[i].text.contains(QStringLiteral("was erased and not written again"));
            EXPECT_TRUE(told);
        } else {
            EXPECT_TRUE(identity == before.identity || identity == trace.end.identity);
            if (way != Way::StoreStops) {
                EXPECT_FALSE(identityKept);
            }
        }
        if (way != Way::StoreStops) {
            EXPECT_EQ(StoredPendingRestore(MachineSerial).state, StoredRestore::State::None);
        }
        screen->close();
        EXPECT_FALSE(machine.IsOpen());
    }
}

std::vector<std::tuple<Tool, Way>> AllInterruptions()
{
    std::vector<std::tuple<Tool, Way>> cases;
    for (Tool tool : {Tool::ServiceFile, Tool::AutoSetup, Tool::Calibration, Tool::TestDeal, Tool::Factory})
        for (Way way : {Way::CablePulled, Way::KilledAndRestarted, Way::StoreStops, Way::FirmwareForwarded})
            cases.emplace_back(tool, way);
    cases.emplace_back(Tool::Camera, Way::FirmwareForwarded);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tools, InterruptionsTest, ::testing::ValuesIn(AllInterruptions()),
                         [](const ::testing::TestParamInfo<std::tuple<Tool, Way>>& info) {
                             return std::string(ToolName(std::get<0>(info.param))) + WayName(std::get<1>(info.param));
                         });

}  // namespace

namespace {

class SameIdentityTest : public MaintenanceScreenTest, public ::testing::WithParamInterface<Tool> {};

// Two machines that report the same identity serial (every machine left blank
// by a cut factory write reports 65535) keep their own records: the second
// opens untouched, and the first gets its pages back when it opens again.
TEST_P(SameIdentityTest, ASecondMachineWithTheSameIdentitySerialKeepsItsPages)
{
    const Tool tool = GetParam();
    machine.config = MachineConfig();
    machine.config.serialNumber = 65535;
    SimulatorConfig secondConfig = MachineConfig();
    secondConfig.serials = {"2002"};
    secondConfig.serialNumber = 65535;
    secondConfig.parameterPages[2][1] = 71;
    secondConfig.parameterPages[VideoPage][2] = 90;
    SimulatedMachine second(secondConfig);
    RegisterScreen(ScreenName::AutoSetup, [](QWidget* parent) { return new AutoSetup(parent); });
    RegisterScreen(ScreenName::Board_calibration, [](QWidget* parent) { return new Board_calibration(parent); });

    OpenAndIdentify();
    const Pages before = machine.config.parameterPages;
    // The link goes at the fourth page the tool writes, a value of its own.
    machine.config.replyFaults = {{4, ReplyFaultKind::Drop, MachineCommand::ParameterWrite},
                                  {5, ReplyFaultKind::Drop, MachineCommand::ParameterWrite}};
    prompts.AnswerBox(MsgResult::Ok);  // start
    PressButton(*screen, tool == Tool::AutoSetup ? "AutoSetup_command" : "Calibrate_Board_Switch");
    ASSERT_EQ(CommunicationLost, 1);
    ASSERT_NE(machine.config.parameterPages, before);
    ASSERT_EQ(StoredPendingRestore(QStringLiteral("1001")).state, StoredRestore::State::Found);
    screen.reset();

    SetMachineApiForTesting(&second);
    const std::size_t boxes = prompts.boxes().size();
    OpenAndIdentify();
    EXPECT_EQ(MachineSerial, QStringLiteral("2002"));
    EXPECT_EQ(second.config.parameterPages, secondConfig.parameterPages);
    EXPECT_EQ(prompts.boxes().size(), boxes) << "nothing to put back into this machine";
    EXPECT_EQ(StoredPendingRestore(QStringLiteral("1001")).state, StoredRestore::State::Found);
    screen->close();
    screen.reset();

    SetMachineApiForTesting(&machine);
    machine.config.replyFaults.clear();
    prompts.unscriptedAnswer = MsgResult::Yes;  // a sweep's value is shown beside the earlier one
    OpenAndIdentify();
    EXPECT_EQ(machine.config.parameterPages, before);
    EXPECT_EQ(StoredPendingRestore(QStringLiteral("1001")).state, StoredRestore::State::None);
    EXPECT_EQ(second.config.parameterPages, secondConfig.parameterPages);
}

INSTANTIATE_TEST_SUITE_P(Tools, SameIdentityTest, ::testing::Values(Tool::AutoSetup, Tool::Calibration),
                         [](const ::testing::TestParamInfo<Tool>& info) { return std::string(ToolName(info.param)); });

}  // namespace
