#include "service/firmware.h"

#include "platform/clock.h"
#include "ui_firmware.h"

#include <QCloseEvent>

Firmware::Firmware(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Firmware>())
{
    ui->setupUi(this);
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    SetDownloadControlsVisible(false);
}

Firmware::~Firmware() = default;

void Firmware::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The download starts once the window is up, from the dialog's own loop.
    if (activationPending_) return;
    activationPending_ = true;
    QMetaObject::invokeMethod(this, [this] { Form_Activate(); }, Qt::QueuedConnection);
}

void Firmware::Form_Activate()
{
    activationPending_ = false;
    if (downloading_) return;
    downloading_ = true;
    LastOutcome = RunFirmwareDownload(*this, Counters);
    downloading_ = false;
    if (LastOutcome == DownloadOutcome::Completed) SetDownloadControlsVisible(false);
    done(QDialog::Accepted);
}

void Firmware::Command1_Click() { DownloadCancelled = 1; }

// Closing the window while the download runs is the same as Cancel: the
// download ends after its current block and then closes the window.
void Firmware::closeEvent(QCloseEvent* event)
{
    if (!downloading_) {
        event->accept();
        return;
    }
    Command1_Click();
    event->ignore();
}

void Firmware::reject()
{
    if (downloading_)
        Command1_Click();
    else
        QDialog::reject();
}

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
