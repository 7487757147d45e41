/*
 * Puts a window around RunFirmwareDownload, passing itself as the view the download reports to.
 * The download runs inside WorkWhenShown and calls back to show the bar and counts and to pump
 * events; those pumped events are what let a click on Command1 reach DownloadCancelled while it
 * runs.
 */
#include "service/firmware.h"

#include "core/log.h"
#include "core/messages.h"
#include "platform/clock.h"
#include "ui_firmware.h"

const QString CancelledDownloadText = QStringLiteral(
    "Firmware download cancelled: the machine stays in programming mode. Download the firmware again before using it.");

Firmware::Firmware(QWidget* parent) : ServiceDialog(parent), ui(std::make_unique<Ui::Firmware>())
{
    ui->setupUi(this);
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // They appear only when the download calls ShowDownloadControls, so an image refused
    // beforehand never shows them.
    SetDownloadControlsVisible(false);
}

Firmware::~Firmware() = default;

void Firmware::Form_Activate() { RunWork(); }

// Cancel, or closing the window, ends the download after its current block;
// the window then closes itself.
void Firmware::WorkWhenShown()
{
    LastOutcome = RunFirmwareDownload(*this, Counters);
    if (LastOutcome == DownloadOutcome::Completed) SetDownloadControlsVisible(false);
    if (LastOutcome == DownloadOutcome::Cancelled) {
        // Nothing takes the machine out of programming mode but a whole download.
        ShowStatus(CancelledDownloadText);
        WriteLogLine(QStringLiteral("   ") + CancelledDownloadText);
    }
    // The dialog code is the same for every outcome; LastOutcome and the shared flags tell them
    // apart.
    done(QDialog::Accepted);
}

// Only raises the flag. The download tests it after a data block, so a click made while
// programming mode is being requested takes effect after the first block.
void Firmware::Command1_Click() { DownloadCancelled = 1; }

void Firmware::ShowDownloadControls()
{
    ui->Download_bar->setValue(0);
    for (QLabel* label : {ui->lblFrames, ui->lblSum, ui->lblComm, ui->lblProg}) label->clear();
    SetDownloadControlsVisible(true);
}

void Firmware::SetDownloadControlsVisible(bool visible)
{
    ui->Download_bar->setVisible(visible);
    for (QLabel* label : {ui->lblFrames, ui->lblSum, ui->lblComm, ui->lblProg}) label->setVisible(visible);
}

// setText alone would only schedule a repaint, and the final header blocks are sent without
// pumping events, so the labels are painted at once.
void Firmware::UpdateDownloadCounters(const DownloadCounters& counters)
{
    ui->lblFrames->setText(QStringLiteral("Frames: ") + QString::number(counters.DownloadFrames));
    ui->lblSum->setText(QStringLiteral("Sum: ") + QString::number(counters.DownloadSumErrors));
    ui->lblComm->setText(QStringLiteral("Comm: ") + QString::number(counters.DownloadCommErrors));
    ui->lblProg->setText(QStringLiteral("Prog: ") + QString::number(counters.DownloadProgRetries));
    // The operator sees the counts live, between two blocks.
    for (QLabel* label : {ui->lblFrames, ui->lblSum, ui->lblComm, ui->lblProg}) label->repaint();
}

void Firmware::ShowProgress(int percent) { ui->Download_bar->setValue(percent); }

void Firmware::PumpEvents() { CurrentClock().PumpEvents(); }
