// The maintenance screen's tests and tool windows: feed a card, the camera
// LEDs and board-switch boxes, the test values, the test deal with its offer
// of a service file, and the automatic set-up, board-switch calibration and
// factory windows, which hand their results back in shared values.
#include "core/board_set.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/startup.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "maintenance/maintenance.h"
#include "maintenance/maintenance_state.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "service/board_calibration.h"
#include "service/test_deal.h"
#include "simulator/frame_codec.h"
#include "simulator/machine_protocol.h"
#include "ui_maintenance.h"

#include <QDialog>
#include <memory>

namespace {

constexpr int PollIntervalMs = 50;

// Firmware (2.xy as minor byte 0xXY) that the tools need.
constexpr std::uint8_t AutoSetupFirmware = 0x80;
constexpr std::uint8_t CalibrationFirmware = 0x80;
constexpr std::uint8_t TestDealFirmware = 0x83;

const QString TestDealTitle = QStringLiteral("Test Deal");
const QString AutoSetupTitle = QStringLiteral("Auto Setup");
const QString CalibrationTitle = QStringLiteral("Calibrate Board Switch");

}  // namespace

void Maintenance::ConnectToolHandlers()
{
    connect(ui->Feed_card, &QPushButton::clicked, this, [this] { Feed_card_Click(); });
    connect(ui->Cam_leds, &QCheckBox::toggled, this, [this] { Cam_leds_Click(); });
    connect(ui->Ignore_box, &QCheckBox::toggled, this, [this] { Ignore_box_Click(); });
    connect(ui->Test, &QPushButton::clicked, this, [this] { Test_Click(); });
    connect(ui->Test_write, &QPushButton::clicked, this, [this] { Test_write_Click(); });
    connect(ui->Advance, &QPushButton::clicked, this, [this] { Advance_Click(); });
    connect(ui->Download, &QPushButton::clicked, this, [this] { Download_Click(); });
    // The test values show only once Test asks for them.
    ui->TestText->hide();
}

bool Maintenance::ShowToolWindow(const QString& name)
{
    const std::unique_ptr<QDialog> window{CreateScreen(name, this)};
    if (!window) return false;
    window->exec();
    return true;
}

// The status poll goes on after a tool, unless the screen has closed.
void Maintenance::RestartPoll()
{
    if (!unloaded_) Timer1m->start(PollIntervalMs);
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

// ------------------------------------------------------------ factory screen

// The factory screen may have changed the identity and the counters; the
// status poll goes on while it is open.
void Maintenance::Advance_Click()
{
    ShowToolWindow(QStringLiteral("Advance_form"));
    DateRequested = 0;
    BuildCommand(MachineCommand::Counters, {0, 0});
    SendCommand();
    for (std::uint8_t page : {IdentityPage, ManufacturePage}) {
        if (CommunicationLost == 1) return;
        BuildCommand(MachineCommand::Identity, {page, 0});
        SendCommand();
    }
}
