// The maintenance screen's tests and tool windows: feed a card, the camera
// LEDs and board-switch boxes, the test values, the test deal with its offer
// of a service file, and the automatic set-up, board-switch calibration and
// factory windows, which hand their results back in shared values.
#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/settings_sections.h"
#include "core/startup.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/maintenance_state.h"
#include "maintenance_common/test_deal.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"
#include "ui_maintenance.h"

#include <QDialog>
#include <algorithm>
#include <memory>

namespace {

constexpr std::uint8_t DeckCards = 52;

// Firmware (2.xy as minor byte 0xXY) that the tools need.
constexpr std::uint8_t AutoSetupFirmware = 0x80;
constexpr std::uint8_t CalibrationFirmware = 0x80;
constexpr std::uint8_t TestDealFirmware = 0x83;

// The standard index's symbol and suit y maxima that the automatic set-up needs.
constexpr std::uint8_t AutoSetupSymbolYMax = 86;
constexpr std::uint8_t AutoSetupSuitYMax = 76;

const QString TestDealTitle = QStringLiteral("Test Deal");
const QString AutoSetupTitle = QStringLiteral("Auto Setup");
const QString CalibrationTitle = QStringLiteral("Calibrate Board Switch");
const QString ParametersRestoreTitle = QStringLiteral("Parameters Restore");

}  // namespace

void Maintenance::ConnectToolHandlers()
{
    connect(ui->Feed_card, &QPushButton::clicked, this, [this] { Feed_card_Click(); });
    connect(ui->Cam_leds, &QCheckBox::toggled, this, [this] { Cam_leds_Click(); });
    connect(ui->Ignore_box, &QCheckBox::toggled, this, [this] { Ignore_box_Click(); });
    connect(ui->Test, &QPushButton::clicked, this, [this] { Test_Click(); });
    connect(ui->Test_write, &QPushButton::clicked, this, [this] { Test_write_Click(); });
    connect(ui->DealTest, &QPushButton::clicked, this, [this] { DealTest_Click(); });
    connect(ui->AutoSetup_command, &QPushButton::clicked, this, [this] { AutoSetup_command_Click(); });
    connect(ui->Calibrate_Board_Switch, &QPushButton::clicked, this, [this] { Calibrate_Board_Switch_Click(); });
    connect(ui->Advance, &QPushButton::clicked, this, [this] { Advance_Click(); });
    connect(ui->Download, &QPushButton::clicked, this, [this] { Download_Click(); });
    // The test values show only once Test asks for them.
    ui->TestText->hide();
}

// A window that lost the link has shown the lost-communication box itself;
// the screen then closes with the link, without a second box.
bool Maintenance::ShowToolWindow(const QString& name)
{
    if (const std::unique_ptr<QDialog> window{CreateScreen(name, this)}) {
        openTool_ = window.get();
        window->exec();
        openTool_ = nullptr;
    }
    if (CommunicationLost != 1) return true;
    Unload();
    return false;
}

// The status poll goes on after a tool, unless the screen has closed.
void Maintenance::RestartPoll()
{
    if (!unloaded_) Timer1m->start();
}

// ------------------------------------------------------------ outputs and switches

void Maintenance::Feed_card_Click() { PollMachineStatus(1); }

// The board-number reader can stand in for the board switch only while the
// switch is in use.
void Maintenance::Ignore_box_Click()
{
    if (ui->Ignore_box->isChecked())
        ui->Use_Board->setEnabled(false);
    else if (FirmwareAtLeast(MaintenanceFirmware::BoardReaderSwitch))
        ui->Use_Board->setEnabled(true);
}

// ------------------------------------------------------------ test values

void Maintenance::Test_Click()
{
    if (!ui->TestText->isHidden()) {
        ui->TestText->hide();
        return;
    }
    ui->TestText->show();
    ui->TestText->clear();
    BuildCommand(MachineCommand::Test);
    SendCommand();
}

// Values outside a byte are held to 0..255.
void Maintenance::Test_write_Click()
{
    ui->TestText->show();
    BuildCommand(MachineCommand::TestWrite, {LeadingNumberByte(ui->Test6->text()), LeadingNumberByte(ui->Test7->text()),
                                             0, 0, 0, 0});
    SendCommand();
}

// ------------------------------------------------------------ test deal

void Maintenance::DealTest_Click()
{
    const auto working = KeepOpenWhileWorking();
    CommunicationLost = 0;
    if (!FirmwareAtLeast(TestDealFirmware)) {
        MsgBox(MessageWithFirmwareVersion(MsgTestDealNeedsFirmware), MsgStyle::OkOnly | MsgStyle::Critical, TestDealTitle);
    } else if (MsgBox(Messages[MsgTestDealStart], MsgStyle::OkCancel | MsgStyle::Information, TestDealTitle) ==
               MsgResult::Ok) {
        while (RunTestDeal()) {
        }
        if (unloaded_) return;
    }
    RestartPoll();
}

// One deal of the flashed deck and what follows it; true when the operator
// asks for another deal.
bool Maintenance::RunTestDeal()
{
    TestDealMismatch = 0;
    ServiceFileFromTestDeal = 1;
    ui->Reco_error->clear();
    // The order the deck was flashed in: card n at place n.
    BuildCommand(MachineCommand::ExpectedOrder, {DeckCards, 1, 0, 0, 0});
    std::fill(TxCmd.begin() + ShortFrameLength, TxCmd.end(), 0);
    for (int card = 1; card <= DeckCards; ++card)
        TxCmd[static_cast<std::size_t>(ShortFrameLength + card - 1)] = static_cast<std::uint8_t>(card);
    Timer1m->stop();
    SendBlock();
    if (CommunicationLost == 1) return false;

    for (QCheckBox* gate : {ui->Gate3, ui->Gate2, ui->Gate1}) gate->setChecked(false);
    TestDealStarted = 0;
    if (!ShowToolWindow(ScreenName::TestDealForm)) return false;

    switch (NextStepAfterTestDeal()) {
    case AfterTestDeal::LinkLost: return false;
    case AfterTestDeal::AskStoppedCard: {
        BuildCommand(MachineCommand::StoppedCard, {0});
        SendCommand();
        if (CommunicationLost == 1) return false;
        const QString text = TestDealStopMessage(RxReply[6], ui->Symbol->text() + ui->Suit->text());
        if (MsgBox(text, MsgStyle::OkCancel | MsgStyle::Information, TestDealTitle) == MsgResult::Ok) WriteServiceFile();
        return false;
    }
    case AfterTestDeal::OfferAnotherDeal:
        return MsgBox(Messages[MsgTestDealPassed], MsgStyle::OkCancel | MsgStyle::Information, TestDealTitle) ==
               MsgResult::Ok;
    case AfterTestDeal::End: return false;
    }
    return false;
}

// ------------------------------------------------------------ automatic set-up

void Maintenance::AutoSetup_command_Click()
{
    if (MaintenanceBusy == 1) return;
    if (!FirmwareAtLeast(AutoSetupFirmware)) {
        MsgBox(MessageWithFirmwareVersion(MsgAutoSetupNeedsFirmware), MsgStyle::OkOnly | MsgStyle::Critical,
               AutoSetupTitle);
        RestartPoll();
        return;
    }
    const auto working = KeepOpenWhileWorking();
    Timer1m->stop();
    // The camera light and power are on for the set-up only: on every way out
    // they go back to what the operator had chosen.
    const bool ledsBefore = ui->Cam_leds->isChecked();
    const bool powerBefore = ui->Cam_power->isChecked();
    const auto outputsBack = qScopeGuard([this, ledsBefore, powerBefore] {
        if (unloaded_) return;
        ui->Cam_leds->setChecked(ledsBefore);
        ui->Cam_power->setChecked(powerBefore);
        PollMachineStatus(0);
    });
    ui->Cam_leds->setChecked(true);
    ui->Cam_power->setChecked(true);
    PollMachineStatus(0);
    if (CommunicationLost == 1) return;

    QString index = QStringLiteral("Large");
    if (ui->Card_Index_sm->isChecked()) index = QStringLiteral("Small");
    if (ui->Card_Index_st->isChecked()) index = QStringLiteral("Standard");
    if (MsgBox(QString(Messages[MsgAutoSetupStart]).replace(QStringLiteral("***"), index),
               MsgStyle::OkCancel | MsgStyle::Information, AutoSetupTitle) != MsgResult::Ok) {
        RestartPoll();
        return;
    }
    ReadRecoParameters();
    if (CommunicationLost == 1) return;
    SymYMaxBefore = LeadingNumberByte(ui->Sym_y_max->text());
    SuitYMaxBefore = LeadingNumberByte(ui->Suit_y_max->text());
    const PendingRestore before{SerialNumberText, MachinePageWrites()};
    // The set-up needs room for the standard index's symbol and suit.
    const bool standard = ui->Card_Index_st->isChecked();
    const bool temporary = standard && (SymYMaxBefore < AutoSetupSymbolYMax || SuitYMaxBefore < AutoSetupSuitYMax);
    if (temporary) {
        if (!KeepPendingRestore(before)) {
            RestartPoll();
            return;
        }
        if (SymYMaxBefore < AutoSetupSymbolYMax) ui->Sym_y_max->setText(QString::number(AutoSetupSymbolYMax));
        if (SuitYMaxBefore < AutoSetupSuitYMax) ui->Suit_y_max->setText(QString::number(AutoSetupSuitYMax));
        WriteRecoParameters(1);
        if (CommunicationLost == 1) return;
    }

    if (!ShowToolWindow(ScreenName::AutoSetup)) return;

    if (WindowPositionX != 0) {
        ui->pos_x->setText(QString::number(WindowPositionX));
        ui->pos_y->setText(QString::number(WindowPositionY));
        ui->start_x->setText(QString::number(WindowStartX));
        ui->start_y->setText(QString::number(WindowStartY));
        if (standard) {
            ui->Sym_y_max->setText(QString::number(SymYMaxAfter != 0 ? SymYMaxAfter : SymYMaxBefore));
            ui->Suit_y_max->setText(QString::number(SuitYMaxAfter != 0 ? SuitYMaxAfter : SuitYMaxBefore));
        }
        // Once the machine has acknowledged every page it holds what the
        // operator accepted: a link lost in the read-back undoes nothing.
        WriteParameterPages(0, ParameterPageWrites(), [this, temporary] {
            if (temporary) DropPendingRestore();
        });
    } else {
        RevertParameterPages(before, 2);
    }
    if (CommunicationLost == 1) return;
    RestartPoll();
}

// ------------------------------------------------------------ board-switch calibration

void Maintenance::Calibrate_Board_Switch_Click()
{
    if (!FirmwareAtLeast(CalibrationFirmware) || MaintenanceBusy == 1) return;
    if (MsgBox(Messages[MsgBoardSwitchStart], MsgStyle::OkCancel | MsgStyle::Information, CalibrationTitle) !=
        MsgResult::Ok)
        return;
    const auto working = KeepOpenWhileWorking();
    ReadRecoParameters();
    if (CommunicationLost == 1) return;
    // The sweep writes every value it tries into the machine's video page.
    if (!machinePages_[VideoPage]) return;
    const PendingRestore before{SerialNumberText, {MachinePageWrite(VideoPage)}};
    if (!KeepPendingRestore(before)) return;
    CurrentClock().PumpEvents();
    MaintenanceBusy = 1;
    Timer1m->stop();
    const bool linkKept = ShowToolWindow(ScreenName::Board_calibration);
    MaintenanceBusy = 0;
    if (!linkKept) return;
    RestartPoll();
    if (BoardSwitchResult != 0) {
        ui->Board_Sen->setText(QString::number(BoardSwitchResult));
        WriteParameterPages(0, ParameterPageWrites(), [this] { DropPendingRestore(); });
    } else if (RevertParameterPages(before, -1)) {
        WriteLogLine(QStringLiteral("   Board switch sensitivity restored: ") + ui->Board_Sen->text());
    }
}

bool Maintenance::KeepPendingRestore(const PendingRestore& before)
{
    if (StorePendingRestore(before)) return true;
    const QString text = QStringLiteral("The settings file ") + SettingsFilePath() +
                         QStringLiteral(" cannot be written, so the machine's parameters could not be kept "
                                        "for putting back.\r\nNothing has been changed in the machine.");
    WriteLogLine(QStringLiteral("   Parameters not kept: settings file cannot be written"));
    MsgBox(text, MsgStyle::OkOnly | MsgStyle::Critical, ParametersRestoreTitle);
    return false;
}

// The machine holds what was accepted or its own values again.
void Maintenance::DropPendingRestore()
{
    if (!ClearPendingRestore(SerialNumberText))
        WriteLogLine(QStringLiteral("   Parameters to restore not cleared: settings file cannot be written"));
}

// A tool that lost the link left values of its own in the machine; its pages
// go back before the screen shows the machine's parameters.
void Maintenance::RestorePendingParameters()
{
    StoredRestore stored = StoredPendingRestore(SerialNumberText);
    using State = StoredRestore::State;
    if (stored.state == State::Unreadable) {
        const QString text = QStringLiteral("The settings file ") + SettingsFilePath() +
                             QStringLiteral(" cannot be read: parameters that a tool may have left to put back "
                                            "into this machine are not restored.");
        WriteLogLine(QStringLiteral("   ") + text);
        MsgBox(text, MsgStyle::OkOnly | MsgStyle::Exclamation, ParametersRestoreTitle);
        return;
    }
    if (stored.state == State::None) {
        const auto earlier = TakeEarlierBoardSensitivityRestore(SerialNumberText);
        if (!earlier || !machinePages_[VideoPage]) return;
        PageWrite video = MachinePageWrite(VideoPage);
        video.values[2] = *earlier;
        stored.restore = PendingRestore{SerialNumberText, {video}};
        stored.text = PendingRestoreText(stored.restore);
        stored.state = State::Found;
        if (!StorePendingRestore(stored.restore)) return;
    }
    if (stored.state == State::Damaged) {
        // The pages that can be read go back all the same.
        const QString text = QStringLiteral("The parameters stored to put back into machine ") + SerialNumberText +
                             QStringLiteral(" are damaged:\r\n") + stored.text +
                             QStringLiteral("\r\nPages restored: ") +
                             QString::number(stored.restore.pages.size());
        WriteLogLine(QStringLiteral("   Parameters to restore damaged: ") + stored.text);
        MsgBox(text, MsgStyle::OkOnly | MsgStyle::Exclamation, ParametersRestoreTitle);
    }
    if (!SendPageWrites(stored.restore.pages)) return;
    DropPendingRestore();
    WriteLogLine(QStringLiteral("   Parameters restored: ") + PendingRestoreText(stored.restore));
    ReadRecoParameters();
}

void Maintenance::ReportPendingRestore()
{
    if (SerialNumberText.isEmpty()) return;
    const StoredRestore stored = StoredPendingRestore(SerialNumberText);
    if (stored.state != StoredRestore::State::Found && stored.state != StoredRestore::State::Damaged) return;
    const QString text = QStringLiteral(
        "Parameters not restored: they are written back when the maintenance screen opens next on machine ") +
        SerialNumberText;
    WriteLogLine(QStringLiteral("   ") + text);
    ShowStatus(text);
}

// The card where the test deal stopped, in the recognition's codes; the test
// deal reads the machine's error code for it from the reply itself.
void Maintenance::ApplyStoppedCard()
{
    ui->Symbol->setText(RankText(RxReply[3]));
    ui->Suit->setText(SuitText(RxReply[4]));
}

// ------------------------------------------------------------ factory screen

// The factory screen may have changed the identity and the counters; the
// status poll goes on while it is open.
void Maintenance::Advance_Click()
{
    const auto working = KeepOpenWhileWorking();
    // The window waits out a busy machine with window events going on.
    Timer1m->stop();
    const bool linkKept = ShowToolWindow(ScreenName::Advance_form);
    DateRequested = 0;
    if (!linkKept) return;
    AskMachineWhenFree({[] { BuildCommand(MachineCommand::Counters, {0, 0}); },
                        [] { BuildCommand(MachineCommand::Identity, {IdentityPage, 0}); },
                        [] { BuildCommand(MachineCommand::Identity, {ManufacturePage, 0}); }});
    RestartPoll();
}
