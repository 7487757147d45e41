#include "maintenance/maintenance.h"

#include "core/board_set.h"
#include "core/close_guard.h"
#include "core/log.h"
#include "core/pending_request.h"
#include "core/setting_writes.h"
#include "core/widget_state.h"
#include "link/machine_exchange.h"
#include "link/machine_identification.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/firmware_images.h"
#include "maintenance_common/identity_restore.h"
#include "maintenance_common/live_status.h"
#include "maintenance_common/maintenance_state.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"
#include "ui_maintenance.h"

#include <QCloseEvent>
#include <QLocale>
#include <QTextCursor>
#include <algorithm>

namespace {

constexpr int StartupDelayMs = 2000;
constexpr int PollIntervalMs = 50;

const QString CommErrorTitle = QStringLiteral("Communication Error");
const QString MaintenanceErrorTitle = QStringLiteral("Maintenance Error");
const QString IdentityTitle = QStringLiteral("Machine identity");

// Status pages of the poll and the firmware each needs; page 1 goes with page 0.
struct StatusPageGate {
    std::uint8_t page;
    std::uint8_t minor;
};
constexpr StatusPageGate StatusPages[] = {
    {0, MaintenanceFirmware::SensorSwitches}, {1, 0},
    {2, MaintenanceFirmware::StatusPage2},    {3, MaintenanceFirmware::StatusPage3},
    {4, MaintenanceFirmware::StatusPage4},
};

}  // namespace

Maintenance::Maintenance(QWidget* parent)
    : QDialog(parent),
      Timer1m(new ClockTimer(PollIntervalMs, this)),
      Timer3m(new ClockTimer(StartupDelayMs, this)),
      ui(std::make_unique<Ui::Maintenance>())
{
    ui->setupUi(this);
    connect(Timer1m, &ClockTimer::timeout, this, [this] { Timer1m_Timer(); });
    connect(Timer3m, &ClockTimer::timeout, this, [this] { Timer3m_Timer(); });
    ConnectCommands();
    ConnectCameraHandlers();
    // The test values show only once Test asks for them.
    ui->TestText->hide();
    Form_Load();
}

Maintenance::~Maintenance() = default;

CardOptionButtons Maintenance::OptionButtons() const { return CardOptionButtonsOf(ui.get()); }

// ------------------------------------------------------------ load and unload

void Maintenance::Form_Load()
{
    BasicInfoCount = 0;
    RecognitionHold = 0;
    CommunicationLost = 0;
    InitMaintenanceScreen();
    GateTestCount = 0;
    ui->Email->setVisible(true);
    DownloadCancelled = 0;
    PictureMode = 0;
    NextPictureMode = 0;
    for (QWidget* factoryOnly : {static_cast<QWidget*>(ui->Test), static_cast<QWidget*>(ui->Test_write),
                                 static_cast<QWidget*>(ui->Test6), static_cast<QWidget*>(ui->Test7)})
        factoryOnly->setVisible(ServiceLevel > 1);
    for (QWidget* serviceOnly :
         {static_cast<QWidget*>(ui->Advance), static_cast<QWidget*>(ui->Focus), static_cast<QWidget*>(ui->Focus_lbl),
          static_cast<QWidget*>(ui->GateTest), static_cast<QWidget*>(ui->GateTestText)})
        serviceOnly->setVisible(ServiceLevel >= 1);
    ui->Advance->setEnabled(false);
    GateTestPhase = 0;
    GateTestCount = 0;
    const QString time = QLocale::c().toString(CurrentClock().Now().time(), QStringLiteral("h:mm:ss AP"));
    WriteLogLine(QStringLiteral(" Maintenance: ") + time);
}

void Maintenance::InitMaintenanceScreen()
{
    MaintenanceOnline = 0;
    StartupPending = 1;
    for (QLineEdit* identity :
         {ui->Serial_number, ui->Hardware_ID, ui->Boards_dealed, ui->Manuf_date, ui->Soft_ver, ui->Down_ID})
        identity->clear();
    FlashId = 256;
    ui->Flash_ID_text->clear();
    ui->Boot_ver->clear();
    ui->FPGA_ver->clear();
    CommErrorCount = 0;
    ui->txtUSB_ID->setText(MachineSerial);
    SymbolFrame = {};
    SuitFrame = {};
    SetEnabled({ui->Download, ui->Get_param, ui->save_param, ui->Capture, ui->Showb, ui->Feed_card, ui->DealTest,
                ui->Reco, ui->AutoSetup_command},
               false);
    SetCardOptionsEnabled(OptionButtons(), false);
    SetEnabled({ui->Video_Brightness, ui->Video_Contrast, ui->Board_Sen, ui->Calibrate_Board_Switch, ui->Label6,
                ui->Label36, ui->Label37},
               false);
    ui->Video_Brightness->clear();
    ui->Video_Contrast->clear();
    ui->Board_Sen->clear();
    LoadCardSettings();
    Paint(ui->Flip_Switch, Indicator::ButtonFace);
    ui->Flip_Switch->clear();
    for (QCheckBox* flag : {ui->Ignore_flip, ui->Ignore_box, ui->Use_Board}) {
        flag->setEnabled(false);
        flag->setChecked(false);
    }
    CurrentClock().PumpEvents();
    MaintenanceBusy = 0;
    SetMachineLatchOn();
    Timer1m->stop();
    Timer3m->start(StartupDelayMs);
}

void Maintenance::Unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    Timer1m->stop();
    // Closed before its start-up the screen never sends a command.
    Timer3m->stop();
    ReportPendingRestore();
    MaintenanceOnline = 0;
    SetMachineLatchOff();
    CloseMachineLink();
    // A tool window over the screen works on the same link: it closes too.
    if (openTool_) openTool_->done(QDialog::Rejected);
    done(QDialog::Rejected);
}

void Maintenance::closeEvent(QCloseEvent* event)
{
    // A sequence that lets window events run still uses the link.
    if (RefuseCloseWhile(event, SequenceRunning() && !unloaded_)) return;
    Unload();
    event->accept();
}

void Maintenance::reject() { close(); }

// ------------------------------------------------------------ start-up

void Maintenance::MaintenanceStartup()
{
    const auto sequence = MarkSequence();
    Timer3m->stop();
    FlushLink();
    MaintenanceOnline = 1;
    // The first version query goes once, without the resend.
    if (MaintenanceBusy == 0) {
        MaintenanceBusy = 1;
        VersionReceived = 0;
        CommErrorCount = 0;
        BuildCommand(MachineCommand::Version);
        SendCommandFrame();
        DecodeMaintenanceReply();
        MaintenanceBusy = 0;
    }
    ReportDownloadResult();
    if (VersionReceived == 0) {
        ShowMessage(Messages[MsgMachineNotAnswering], MsgStyle::Critical, CommErrorTitle);
        Unload();
        return;
    }
    ShowIdentification();
    const bool identified = ReadMachineIdentity();
    if (CommunicationLost == 1) return;
    if (identified) TellInterruptedIdentityWrite();

    // A machine without a download ID runs its boot loader: it takes firmware only.
    if (DownloadId() != 0) {
        ui->Ignore_flip->setEnabled(FirmwareAtLeast(MaintenanceFirmware::SensorSwitches));
        ui->Ignore_box->setEnabled(FirmwareAtLeast(MaintenanceFirmware::SensorSwitches));
        ui->Use_Board->setEnabled(FirmwareAtLeast(MaintenanceFirmware::BoardReaderSwitch));
        // The stored choice stands unless the machine itself refuses it.
        if (identified) ApplyStartupCardIndex();
        const bool video = FirmwareMajor >= 3 || (HardwareId & HardwareVideoSettings) != 0;
        SetEnabled({ui->Video_Brightness, ui->Video_Contrast, ui->Label6, ui->Label36}, video);
        const bool boardSwitch = (HardwareId & HardwareBoardSwitchSensitivity) != 0;
        SetEnabled({ui->Board_Sen, ui->Calibrate_Board_Switch, ui->Label37}, boardSwitch);
        ReadRecoParameters();
        if (CommunicationLost == 1) return;
        RestorePendingParameters();
        if (CommunicationLost == 1) return;
        EnableMachineControls();
    }
    ui->Download->setEnabled(true);

    BuildCommand(MachineCommand::FlashBlock, {0, 0, 0, 0, 0, 0});
    SendCommand();
    if (CommunicationLost == 1) return;
    BuildCommand(MachineCommand::FpgaVersion, {0, 0, 0, 0, 0, 0});
    SendCommand();
    if (CommunicationLost == 1) return;

    Timer1m->start(PollIntervalMs);
    StartupPending = 0;
    // A package handed over from outside is downloaded at once.
    if (!RequestedFirmwareFile.isEmpty()) Download_Click();
}

// The factory window lost the link while it updated the identity. The
// machine tells what reached it: the new identity (nothing more to say), its
// old one (the update never reached it), or neither (erased and not written
// again, which the factory window offers to write).
void Maintenance::TellInterruptedIdentityWrite()
{
    const std::optional<PendingIdentityWrite> pending = StoredIdentityWrite(MachineSerial);
    if (!pending) return;
    const IdentityWriteOutcome outcome = JudgeIdentityWrite(*pending, reportedIdentity_);
    if (outcome == IdentityWriteOutcome::Erased) {
        const QString text = ErasedIdentityText(*pending);
        WriteLogLine(QStringLiteral("   ") + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        MsgBox(text + QStringLiteral("\r\n\r\nThe factory window (Advance) writes it."),
               MsgStyle::OkOnly | MsgStyle::Exclamation, IdentityTitle);
        return;
    }
    if (outcome == IdentityWriteOutcome::NotReached) {
        const QString text = IdentityNotReachedText(*pending);
        WriteLogLine(QStringLiteral("   ") + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        MsgBox(text, MsgStyle::OkOnly | MsgStyle::Exclamation, IdentityTitle);
    }
    if (!ClearIdentityWrite(MachineSerial))
        TellSettingsNotWritten(QStringLiteral("the record of this machine's identity update could not be dropped"));
}

void Maintenance::ShowIdentification()
{
    ui->Soft_ver->setText(FirmwareVersionBoxText());
    ui->Down_ID->setText(QString::number(DownloadId()));
    ui->Flash_ID_text->setText(QString::number(FlashId));
    ui->USB_driver->setText(UsbVersionText(UsbDriverVersionHigh, UsbDriverVersionLow));
    ui->DLLver->setText(UsbVersionText(UsbDllVersionHigh, UsbDllVersionLow));
}

// The stored card index checked against the identified machine, silently:
// a machine that cannot deal large-index cards starts on the standard index,
// and so does a small index on firmware below it.
void Maintenance::ApplyStartupCardIndex()
{
    if (LargeIndexRefusal()) ui->Card_Index_st->setChecked(true);
    if (SmallIndexRefusal() && ui->Card_Index_sm->isChecked()) ui->Card_Index_st->setChecked(true);
}

void Maintenance::EnableMachineControls()
{
    SetCardOptionsEnabled(OptionButtons(), true);
    SetEnabled({ui->Get_param,  ui->save_param,      ui->Capture,       ui->Showb,   ui->AutoSetup_command,
                ui->Feed_card,  ui->DealTest,        ui->Reco,          ui->Advance, ui->GateTest,
                ui->Motors,     ui->Gate1,           ui->Gate2,         ui->Gate3,   ui->Cam_leds,
                ui->Cam_power,  ui->Front_green_led, ui->Front_Red_Led, ui->Test,    ui->Test_write,
                ui->Start_draw, ui->Frame_draw,      ui->Email},
               true);
}

// ------------------------------------------------------------ the exchange

void Maintenance::SendCommand() { Exchange(false); }

void Maintenance::SendBlock() { Exchange(true); }

// TxCmd stays as the caller built it, so a resend repeats the same frame.
void Maintenance::Exchange(bool longFrame)
{
    // The link closed with the screen, or was lost: a sequence still running
    // must stop, never take the boxes as the machine's answer.
    if (unloaded_ || linkLost_) {
        ReplyStatus = ReplyShort;
        CommErrorCount = 2;
        CommunicationLost = 1;
        return;
    }
    CommErrorCount = 0;
    ExchangeWithResend([] {}, [this] { DecodeMaintenanceReply(); }, longFrame);
    if (LinkFailed()) ShowCommError();
}

// One lost link, one box: while it waits for its answer, a tick of the poll
// (the box runs its own event loop) sends nothing and tells nothing again.
void Maintenance::ShowCommError()
{
    linkLost_ = true;
    CommunicationLost = 1;
    Timer1m->stop();
    ShowMessage(Messages[MsgLostCommunicationMaintenance], MsgStyle::Critical, CommErrorTitle);
    Unload();
}

// ------------------------------------------------------------ identity and poll

// The serial number is the key of the pages to restore: until the machine
// has told it, none stands.
bool Maintenance::ReadMachineIdentity()
{
    SerialNumberText.clear();
    reportedIdentity_ = {};
    return AskMachineWhenFree(IdentificationQueries());
}

bool Maintenance::AskMachineWhenFree(std::vector<std::function<void()>> queries)
{
    MaintenanceBusy = 1;
    const IdentityAnswers answers = AskWhenMachineIsFree({.exchange =
                                                              [this](const std::function<void()>& build) {
                                                                  build();
                                                                  SendCommand();
                                                                  return LastReplySeen();
                                                              },
                                                          .queries = std::move(queries),
                                                          .boxTitle = MaintenanceErrorTitle});
    MaintenanceBusy = 0;
    return answers.identityRead && CommunicationLost != 1;
}

// A package forwarded by a second start is downloaded from here; while
// another sequence runs (one that lets events run between its exchanges
// included), or a box waits for the operator's answer (its own event loop
// runs this timer), it waits for a later tick.
void Maintenance::Timer1m_Timer()
{
    if (PendingRequest == 2 && !SequenceRunning() && !PromptShowing()) {
        PendingRequest = 0;
        FirmwareRequested = 0;
        const auto sequence = MarkSequence();
        Download_Click();
    } else {
        PollMachineStatus(0);
    }
    CurrentClock().PumpEvents();
}

void Maintenance::PollMachineStatus(std::uint8_t feedCardFlag)
{
    if (MaintenanceBusy != 0) return;
    MaintenanceBusy = 1;
    std::uint8_t outputBits = 0;
    const bool gateTest = ui->GateTest->isChecked();
    if (gateTest) {
        constexpr std::uint8_t gateOfPhase[] = {OutputBit::Gate1, OutputBit::Gate2, OutputBit::Gate3};
        outputBits = gateOfPhase[GateTestPhase % 3];
        if (GateTestPhase % 3 == 0) {
            ++GateTestCount;
            ui->GateTestText->setText(QString::number(GateTestCount));
        }
        GateTestPhase = static_cast<std::uint8_t>((GateTestPhase + 1) % 3);
    } else {
        const std::pair<QCheckBox*, std::uint8_t> outputs[] = {
            {ui->Motors, OutputBit::Motors},
            {ui->Gate1, OutputBit::Gate1},
            {ui->Gate2, OutputBit::Gate2},
            {ui->Gate3, OutputBit::Gate3},
            {ui->Cam_leds, OutputBit::CameraLeds},
            {ui->Cam_power, OutputBit::CameraPower},
            {ui->Front_green_led, OutputBit::FrontGreenLed},
            {ui->Front_Red_Led, OutputBit::FrontRedLed},
        };
        for (const auto& [box, bit] : outputs)
            if (box->isChecked()) outputBits |= bit;
    }
    BuildCommand(MachineCommand::Outputs, {outputBits, feedCardFlag});
    SendCommand();
    if (CommunicationLost == 1 || gateTest) {
        MaintenanceBusy = 0;
        return;
    }
    for (const StatusPageGate& gate : StatusPages) {
        if (gate.minor != 0 && !FirmwareAtLeast(gate.minor)) break;
        BuildCommand(MachineCommand::BoardNumber, {gate.page, 0});
        SendCommand();
        if (CommunicationLost == 1) break;
        if (gate.page == BoardNumberPage) ShowBoardReader();
    }
    MaintenanceBusy = 0;
}

// ------------------------------------------------------------ recognition parameters

void Maintenance::ReadRecoParameters()
{
    std::uint8_t firstPage = StandardIndexFirstPage;
    if (ui->Card_Index_j->isChecked()) firstPage = LargeIndexFirstPage;
    if (ui->Card_Index_sm->isChecked()) firstPage = SmallIndexFirstPage;
    // A caller that holds the screen busy has read its window pages itself.
    const bool readWindowPages = MaintenanceBusy == 0;
    MaintenanceBusy = 1;
    const auto freeAtEnd = qScopeGuard([] { MaintenanceBusy = 0; });
    // False once the link is lost: no later page is asked for.
    const auto readPage = [this](std::uint8_t page) {
        BuildCommand(MachineCommand::ParameterPage, {page});
        SendCommand();
        return CommunicationLost != 1;
    };
    if (readWindowPages) {
        for (std::uint8_t page = firstPage; page < firstPage + 4; ++page)
            if (!readPage(page)) return;
    }
    if (FirmwareAtLeast(MaintenanceFirmware::ThresholdPage) && !readPage(ThresholdPage)) return;
    if (FirmwareAtLeast(MaintenanceFirmware::VideoPage)) readPage(VideoPage);
}

// ------------------------------------------------------------ card options

void Maintenance::LoadCardSettings() { ::LoadCardSettings(OptionButtons()); }
void Maintenance::SaveNationalSetting() { ::SaveNationalSetting(OptionButtons()); }
void Maintenance::SaveCardTypeSetting() { ::SaveCardTypeSetting(OptionButtons()); }
void Maintenance::SaveThresholdSetting() { ::SaveThresholdSetting(OptionButtons()); }
void Maintenance::SaveCardIndexSetting() { ::SaveCardIndexSetting(OptionButtons()); }

void Maintenance::Card_Index_st_Click()
{
    SaveCardIndexSetting();
    if (StartupPending != 1) ReadRecoParameters();
}

// While the screen starts the stored choice stands; the start-up checks it
// against the machine once identified.
void Maintenance::Card_Index_j_Click()
{
    if (StartupPending != 1) {
        if (const auto refusal = LargeIndexRefusal()) {
            RefuseCardIndex(*refusal);
            return;
        }
    }
    SaveCardIndexSetting();
    if (StartupPending != 1) ReadRecoParameters();
}

void Maintenance::Card_Index_sm_Click()
{
    if (const auto refusal = SmallIndexRefusal()) {
        RefuseCardIndex(*refusal);
        return;
    }
    SaveCardIndexSetting();
    if (StartupPending != 1) ReadRecoParameters();
}

// Back to the standard index, whose selection stores "0" and reads its pages.
void Maintenance::RefuseCardIndex(MessageSlot slot)
{
    ui->Card_Index_st->setChecked(true);
    ShowMessage(MessageWithFirmwareVersion(slot), MsgStyle::Critical, MaintenanceErrorTitle);
}

// ------------------------------------------------------------ replies

std::span<const Maintenance::ReplyRow> Maintenance::ReplyTable()
{
    // Tried in this order; a code without a row changes nothing.
    static const ReplyRow rows[] = {
        {MachineReply::ParameterPage, &Maintenance::ApplyParameterPage},
        {MachineReply::Identity, &Maintenance::ApplyIdentity},
        {MachineReply::Counters, &Maintenance::ApplyCounters},
        {MachineReply::FlashBlock, &Maintenance::ApplyFlashBlock},
        {MachineReply::TestData, &Maintenance::ApplyTestValues},
        {MachineReply::Version, &Maintenance::ApplyVersion},
        {MachineReply::FpgaVersion, &Maintenance::ApplyFpgaVersion},
        {MachineReply::Outputs, &Maintenance::ApplySensorReply},
        {MachineReply::BoardNumber, &Maintenance::ApplyStatusPage},
        {MachineReply::Capture, &Maintenance::ApplyCapture},
        {MachineReply::Recognise, &Maintenance::ApplyRecognition},
        {MachineReply::SymbolWindow, &Maintenance::ApplySymbolWindow},
        {MachineReply::SuitWindow, &Maintenance::ApplySuitWindow},
        {MachineReply::PictureRow, &Maintenance::ApplyPictureRow},
        {MachineReply::StoppedCard, &Maintenance::ApplyStoppedCard},
    };
    return rows;
}

void Maintenance::DecodeMaintenanceReply()
{
    ReadReplyFrame();
    if (ReplyStatus != ReplyGood) return;
    for (const ReplyRow& row : ReplyTable()) {
        if (row.code == RxReply[0]) {
            (this->*row.apply)();
            return;
        }
    }
}

void Maintenance::ApplyParameterPage()
{
    std::array<std::uint8_t, 5> bytes{};
    std::copy_n(RxReply.begin() + 2, bytes.size(), bytes.begin());
    ShowMachinePage(RxReply[1], bytes);
}

// The boxes show what the machine holds, a threshold outside what the
// operator may type included: the program's text passes no typing filter.
void Maintenance::ShowMachinePage(std::uint8_t page, const std::array<std::uint8_t, 5>& bytes)
{
    QLineEdit* const position[] = {ui->pos_x, ui->pos_y, ui->start_x, ui->start_y};
    QLineEdit* const symbol[] = {ui->Sym_x_max, ui->Sym_y_max, ui->Sym_x_min, ui->Sym_y_min};
    QLineEdit* const suit[] = {ui->Suit_x_max, ui->Suit_y_max, ui->Suit_x_min, ui->Suit_y_min};
    QLineEdit* const threshold[] = {ui->Bold_th_txt, ui->Bold_th1_txt, ui->Fine_th_txt, ui->Fine_th1_txt,
                                    ui->Reco_option_txt};
    QLineEdit* const video[] = {ui->Video_Brightness, ui->Video_Contrast, ui->Board_Sen};
    std::span<QLineEdit* const> boxes;
    if (page >= 1 && page <= VideoPage) machinePages_[page] = bytes;
    switch (page) {
    case 1:
    case 5:
    case 10: boxes = position; break;
    case 2:
    case 6:
    case 11: boxes = symbol; break;
    case 3:
    case 7:
    case 12: boxes = suit; break;
    case ThresholdPage: boxes = threshold; break;
    case VideoPage: boxes = video; break;
    case 4:
    case 8:
    case 13: {
        ui->param_ID->setText(Unsigned16Text(bytes[0], bytes[1]));
        const std::array<QCheckBox*, 3> flags = FlagBoxes();
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i]->isEnabled()) flags[i]->setChecked((bytes[2] & (1 << i)) != 0);
        for (std::size_t i = 0; i < flags.size(); ++i) flagKeepsMachineBit_[i] = !flags[i]->isEnabled();
        return;
    }
    default: return;
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QString text = QString::number(bytes[i]);
        LastGoodText(boxes[i]) = text;
        const QSignalBlocker unfiltered(boxes[i]);
        boxes[i]->setText(text);
    }
}

void Maintenance::ApplyIdentity()
{
    const int hardware = RxReply[4] * 256 + RxReply[5];
    if (RxReply[1] == IdentityPage) {
        HardwareId = hardware;
        reportedIdentity_.serialNumber = static_cast<std::uint16_t>(RxReply[2] * 256 + RxReply[3]);
        reportedIdentity_.hardwareId = static_cast<std::uint16_t>(hardware);
        if (MaintenanceOnline != 1) return;
        SerialNumberText = QString::number(RxReply[2] * 256 + RxReply[3]);
        ui->Serial_number->setText(SerialNumberText);
        ui->Hardware_ID->setText(QString::number(hardware));
    } else if (RxReply[1] == ManufacturePage) {
        reportedIdentity_.day = RxReply[2];
        reportedIdentity_.month = RxReply[3];
        reportedIdentity_.year = static_cast<std::uint16_t>(RxReply[4] * 256 + RxReply[5]);
        if (MaintenanceOnline == 1) ui->Manuf_date->setText(ManufactureDateText(RxReply.data()));
    }
}

// Counters are unsigned: a count past 2^31 shows as the machine counted it.
void Maintenance::ApplyCounters()
{
    const std::uint8_t page = RxReply[2];
    if (page == 0) ui->Boards_dealed->setText(QString::number(BigEndian32(&RxReply[ShortFrameLength])));
    if (page >= CounterPages) return;
    for (int k = 0; k < CountersPerPage; ++k)
        MachineCounters[static_cast<std::size_t>(page * CountersPerPage + k)] =
            BigEndian32(&RxReply[static_cast<std::size_t>(ShortFrameLength + 4 * k)]);
}

void Maintenance::ApplyFlashBlock()
{
    if (RxReply[2] != 0) return;
    ui->Boot_ver->setText(BootVersionText(RxReply[BootVersionByte], RxReply[BootVersionByte + 1]));
}

void Maintenance::ApplyTestValues()
{
    ui->TestText->moveCursor(QTextCursor::End);
    ui->TestText->insertPlainText(TestValuesText(RxReply.data()));
    for (int i = 0; i < FramePayloadLength; ++i)
        TestValues[static_cast<std::size_t>(i)] = RxReply[static_cast<std::size_t>(ShortFrameLength + i)];
}

void Maintenance::ApplyVersion() { ApplyVersionReply(); }

void Maintenance::ApplyFpgaVersion() { ui->FPGA_ver->setText(FpgaVersionText(RxReply[1])); }
