// The maintenance screen's tests and tool windows: feed a card, the camera
// LEDs and board-switch boxes, the test values, the test deal with its offer
// of a service file, and the automatic set-up, board-switch calibration and
// factory windows, which hand their results back in shared values.
#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "core/startup.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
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

// The machine's pages with the standard index's symbol and suit y maxima
// raised to what the automatic set-up needs.
std::vector<PageWrite> TemporaryAutoSetupPages(std::vector<PageWrite> pages)
{
    constexpr std::size_t YMax = 1;
    for (PageWrite& write : pages) {
        if (write.page == StandardIndexFirstPage + 1)
            write.values[YMax] = std::max(write.values[YMax], AutoSetupSymbolYMax);
        if (write.page == StandardIndexFirstPage + 2)
            write.values[YMax] = std::max(write.values[YMax], AutoSetupSuitYMax);
    }
    return pages;
}

}  // namespace

// A window that lost the link has shown the lost-communication box itself;
// the screen then closes with the link, without a second box. None opens on
// a link already lost (a poll that ran while events did): its own exchange
// would tell the same loss again.
bool Maintenance::ShowToolWindow(const QString& name)
{
    if (unloaded_ || linkLost_) return false;
    HandOverCardOptions();
    if (const std::unique_ptr<QDialog> window{CreateScreen(name, this)}) {
        openTool_ = window.get();
        window->exec();
        openTool_ = nullptr;
    }
    if (CommunicationLost != 1) return true;
    Unload();
    return false;
}

void Maintenance::HandOverCardOptions() { ToolCardOptions = SelectedCardOptions(OptionButtons()); }

// The status poll goes on after a tool, unless the screen has closed.
void Maintenance::RestartPoll()
{
    if (!unloaded_) Timer1m->start();
}

// ------------------------------------------------------------ outputs and switches

void Maintenance::Feed_card_Click() { PollMachineStatus(1); }

// The board-number reader can stand in for the board switch only while the
// switch is in use. A reader box that comes on after it was off since the
// read shows the machine's bit: what the operator then sees is what a save
// writes.
void Maintenance::Ignore_box_Click()
{
    constexpr std::size_t IgnoreBox = 1;
    constexpr std::size_t UseBoard = 2;
    flagKeepsMachineBit_[IgnoreBox] = false;
    if (ui->Ignore_box->isChecked()) {
        ui->Use_Board->setEnabled(false);
    } else if (FirmwareAtLeast(MaintenanceFirmware::BoardReaderSwitch)) {
        const std::uint8_t flagsPage = WindowFirstPage() + 3;
        if (flagKeepsMachineBit_[UseBoard] && WindowFirstPage() != 0 && machinePages_[flagsPage])
            ui->Use_Board->setChecked(((*machinePages_[flagsPage])[2] & 4) != 0);
        ui->Use_Board->setEnabled(true);
        flagKeepsMachineBit_[UseBoard] = false;
    }
}

// A flag box the operator touches sends its tick from then on.
void Maintenance::Ignore_flip_Click() { flagKeepsMachineBit_[0] = false; }
void Maintenance::Use_Board_Click() { flagKeepsMachineBit_[2] = false; }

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
    BuildCommand(MachineCommand::TestWrite,
                 {LeadingNumberByte(ui->Test6->text()), LeadingNumberByte(ui->Test7->text()), 0, 0, 0, 0});
    SendCommand();
}

// ------------------------------------------------------------ test deal

void Maintenance::DealTest_Click()
{
    CommunicationLost = 0;
    if (!FirmwareAtLeast(TestDealFirmware)) {
        MsgBox(MessageWithFirmwareVersion(MsgTestDealNeedsFirmware), MsgStyle::OkOnly | MsgStyle::Critical,
               TestDealTitle);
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
        if (MsgBox(text, MsgStyle::OkCancel | MsgStyle::Information, TestDealTitle) == MsgResult::Ok)
            WriteServiceFile();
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
    if (!FirmwareAtLeast(AutoSetupFirmware)) {
        MsgBox(MessageWithFirmwareVersion(MsgAutoSetupNeedsFirmware), MsgStyle::OkOnly | MsgStyle::Critical,
               AutoSetupTitle);
        RestartPoll();
        return;
    }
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
    // The set-up needs room for the standard index's symbol and suit.
    const bool standard = ui->Card_Index_st->isChecked();
    const bool temporary = standard && (SymYMaxBefore < AutoSetupSymbolYMax || SuitYMaxBefore < AutoSetupSuitYMax);
    // The record names what the run writes, so that the next opening knows
    // these values for the set-up's own.
    PendingRestore record{MachineSerial, MachinePageWrites(), {}};
    if (temporary) {
        record.left = TemporaryAutoSetupPages(record.pages);
        if (!KeepPendingRestore(record)) {
            RestartPoll();
            return;
        }
        if (SymYMaxBefore < AutoSetupSymbolYMax) ui->Sym_y_max->setText(QString::number(AutoSetupSymbolYMax));
        if (SuitYMaxBefore < AutoSetupSuitYMax) ui->Suit_y_max->setText(QString::number(AutoSetupSuitYMax));
        WriteParameterPages(1, record.left);
        if (CommunicationLost == 1) return;
    }

    if (!ShowToolWindow(ScreenName::AutoSetup)) return;
    if (WindowPositionX == 0)
        RevertParameterPages(record, 2);
    else if (!AcceptAutoSetupWindow(record, standard))
        RevertParameterPages(record, 2, false);  // the store's fault is told already
    if (CommunicationLost == 1) return;
    RestartPoll();
}

// The window found, with the maxima the set-up advises, written as the
// operator accepted it. A page the operator accepts that the record names as
// the set-up's own is taken out of it first, so that the next opening never
// mistakes it for a value to put back; false (nothing written) when the
// store does not take that.
bool Maintenance::AcceptAutoSetupWindow(PendingRestore& record, bool standard)
{
    ui->pos_x->setText(QString::number(WindowPositionX));
    ui->pos_y->setText(QString::number(WindowPositionY));
    ui->start_x->setText(QString::number(WindowStartX));
    ui->start_y->setText(QString::number(WindowStartY));
    if (standard) {
        ui->Sym_y_max->setText(QString::number(SymYMaxAfter != 0 ? SymYMaxAfter : SymYMaxBefore));
        ui->Suit_y_max->setText(QString::number(SuitYMaxAfter != 0 ? SuitYMaxAfter : SuitYMaxBefore));
    }
    const std::vector<PageWrite> accepted = ParameterPageWrites();
    const auto acceptedPage = [&](const PageWrite& left) {
        return std::find(accepted.begin(), accepted.end(), left) != accepted.end();
    };
    if (std::any_of(record.left.begin(), record.left.end(), acceptedPage)) {
        std::erase_if(record.left, acceptedPage);
        if (!StorePendingRestore(record)) {
            TellSettingsNotWritten(
                QStringLiteral("the window found cannot be written safely, so the machine gets "
                               "its values from before the set-up back; the record of them stays "
                               "and the next opening compares the machine with it"));
            return false;
        }
    }
    // Once the machine has acknowledged every page it holds what the
    // operator accepted: a link lost in the read-back undoes nothing.
    WriteParameterPages(0, accepted, [this] { DropPendingRestore(); });
    return true;
}

// ------------------------------------------------------------ board-switch calibration

void Maintenance::Calibrate_Board_Switch_Click()
{
    if (!FirmwareAtLeast(CalibrationFirmware)) return;
    if (MsgBox(Messages[MsgBoardSwitchStart], MsgStyle::OkCancel | MsgStyle::Information, CalibrationTitle) !=
        MsgResult::Ok)
        return;
    ReadRecoParameters();
    if (CommunicationLost == 1) return;
    // The sweep writes every value it tries into the machine's video page.
    if (!machinePages_[VideoPage]) return;
    // What the sweep leaves cannot be said: the next opening asks before it
    // writes over a sensitivity it finds.
    const PendingRestore before{MachineSerial, {MachinePageWrite(VideoPage)}, {}};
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
    // The window waits out a busy machine with window events going on.
    Timer1m->stop();
    const bool linkKept = ShowToolWindow(ScreenName::Advance_form);
    DateRequested = 0;
    if (!linkKept) return;
    AskMachineWhenFree({[] {
                            BuildCommand(MachineCommand::Counters, {0, 0});
                        },
                        [] {
                            BuildCommand(MachineCommand::Identity, {IdentityPage, 0});
                        },
                        [] {
                            BuildCommand(MachineCommand::Identity, {ManufacturePage, 0});
                        }});
    RestartPoll();
}
