// The maintenance screen's firmware download: a package chosen by the
// operator or handed over from outside is checked, its images go to the
// Firmware window, and the screen identifies the machine anew afterwards, or
// closes when the package was handed over for a download alone.
#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "core/widget_state.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "maintenance/firmware_package.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/firmware_images.h"
#include "maintenance_common/maintenance_state.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "ui_maintenance.h"

namespace {

constexpr int LatchLowMs = 500;
constexpr int BeforeClosingMs = 1000;

const QString FirmwareFilter = QStringLiteral("Quorvel firmware file (*.adc)");
const QString FirmwareDownloadTitle = QStringLiteral("Firmware download");

}  // namespace

void Maintenance::Download_Click()
{
    MaintenanceBusy = 1;
    SetLinkTimeouts(FirmwareDownloadTimeout);
    ClearFirmwareImageData();

    QString path;
    if (RequestedFirmwareFile.isEmpty()) {
        FileDialogRequest request;
        request.filters = {FirmwareFilter};
        const FileDialogAnswer answer = CurrentPrompts().OpenFile(request);
        if (answer.accepted) path = answer.path;
    } else {
        // A handed-over package is used once.
        path = RequestedFirmwareFile;
        RequestedFirmwareFile.clear();
    }
    if (!path.isEmpty()) DownloadPackage(path);
    EndDownload();
}

void Maintenance::DownloadPackage(const QString& path)
{
    WriteLogLine(QStringLiteral("   Firmware file open: ") + path);
    switch (LoadFirmwarePackageFile(path, HardwareIdOfText(ui->Hardware_ID->text()))) {
    case FirmwarePackageCheck::BadFile: ShowDownloadError(); return;
    case FirmwarePackageCheck::ImageTooLong:
        ShowMessage(ImageTooLongText(), MsgStyle::OkOnly | MsgStyle::Critical, QStringLiteral("Download Error"));
        return;
    case FirmwarePackageCheck::TooOldForHardware:
        MsgBox(Messages[MsgFirmwareTooOld], MsgStyle::OkOnly | MsgStyle::Critical, FirmwareDownloadTitle);
        return;
    case FirmwarePackageCheck::Loaded: break;
    }

    Timer1m->stop();
    if (!ShowToolWindow(ScreenName::Firmware)) return;
    RestartPoll();
    if (FirmwareRequested == 1) return;

    // Every block acknowledged is not proof enough (an acknowledgement can be
    // late): the result waits for the machine to name its new version.
    if (DownloadCancelled == 0)
        downloadedVersion_ = {DspImage[PackageVersionMajorIndex], DspImage[PackageVersionMinorIndex]};
    // The machine runs new firmware (or a half-written one): identify it anew.
    if (ServiceLevel >= 1) {
        ui->Focus_lbl->setVisible(true);
        ui->Focus->setVisible(true);
    }
    ui->Soft_ver->clear();
    ui->Down_ID->clear();
    SetEnabled({ui->Download, ui->Get_param, ui->save_param}, false);
    Timer1m->stop();
    SetMachineLatchOff();
    WaitMs(LatchLowMs);
    InitMaintenanceScreen();
}

// Every way out of the download ends here.
void Maintenance::EndDownload()
{
    if (ServiceLevel == 2) {
        ui->GateTest->setVisible(true);
        ui->GateTestText->setVisible(true);
    }
    // Back to the time-outs the screen opened the link with.
    SetLinkTimeouts(LinkOpenTimeout);
    MaintenanceBusy = 0;
    if (CommunicationLost == 1) {
        Unload();
        return;
    }
    if (FirmwareRequested == 1) {
        // Opened for a handed-over package: the machine restarts, then the
        // screen closes and the main window serves what is still pending.
        FirmwareRequested = 0;
        for (int pause = 0; pause < 2; ++pause) {
            CurrentClock().PumpEvents();
            WaitMs(BeforeClosingMs);
        }
        CommunicationLost = 1;
        Unload();
    }
}

void Maintenance::ReportDownloadResult()
{
    if (!downloadedVersion_) return;
    const auto [major, minor] = *downloadedVersion_;
    downloadedVersion_.reset();
    if (VersionReceived == 1 && FirmwareMajor == major && FirmwareMinor == minor) {
        WriteLogLine(QStringLiteral("   Firmware downloaded OK"));
        MsgBox(Messages[MsgFirmwareDownloaded], MsgStyle::OkOnly | MsgStyle::Information, FirmwareDownloadTitle);
        return;
    }
    // A machine that does not answer is reported by the identification itself.
    if (VersionReceived == 0) {
        WriteLogLine(QStringLiteral("   Firmware download failed"));
        return;
    }
    ShowMessage(
        QStringLiteral("      Firmware download failed: the machine runs firmware %1, not %2 of the file.      ")
            .arg(FirmwareVersionText(), FirmwareVersionText(major, minor)),
        MsgStyle::OkOnly | MsgStyle::Critical, FirmwareDownloadTitle);
}
