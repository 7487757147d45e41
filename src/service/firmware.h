#pragma once
// The firmware download dialog: shown modally by the maintenance screen's
// Download command once the package's images are in the shared buffers; runs
// the download when it is activated, shows its progress and counts, and
// closes itself whatever the outcome. DownloadCancelled and CommunicationLost
// tell the command how it ended.
#include "service/firmware_download.h"

#include "service/service_dialog.h"

#include <memory>

namespace Ui {
class Firmware;
}

// What the status line and the log say after a cancelled download.
extern const QString CancelledDownloadText;

class Firmware : public ServiceDialog, private DownloadView {
    Q_OBJECT

public:
    explicit Firmware(QWidget* parent = nullptr);
    ~Firmware() override;

    // Runs the download (once per showing) and closes the window.
    void Form_Activate();
    void Command1_Click();

    DownloadCounters Counters;
    DownloadOutcome LastOutcome = DownloadOutcome::Completed;

private:
    void WorkWhenShown() override;
    void CancelWork() override { Command1_Click(); }
    void ShowDownloadControls() override;
    void UpdateDownloadCounters(const DownloadCounters& counters) override;
    void ShowProgress(int percent) override;
    void PumpEvents() override;
    void SetDownloadControlsVisible(bool visible);

    std::unique_ptr<Ui::Firmware> ui;
};
