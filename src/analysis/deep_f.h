#pragma once
// The analysis window: analyses one board (AnalysisBoard) or every board of
// the set that has no result yet (AnalysisBoard 0) with the engine that
// AnalysisEngine names, one bridge process per board, and stores each board's
// table in its DdTricks, which marks the set as changed (BoardSetModified) as
// an edit does. The caller sets both values before it makes the
// window; AnalysisRunning is 1 from the window's load to its unload.
//
// The window follows a bridge through the hand-off values only, polling
// "Done" on DF_Timer2 and at once whenever the settings file changes. It acts
// on a final status once the bridge process has ended, when the bridge's last
// value ("Error") is surely written. A bridge that has ended without a final
// status (killed, crashed) fails the board once a short grace has passed.
// Escape or the close box asks first whether to stop: a stop ends the bridge
// still at work, keeps the tables stored so far and logs how many there are.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class ClockTimer;
class QFileSystemWatcher;
class QProcess;

namespace Ui {
class DeepF;
}

class DeepF : public QDialog {
    Q_OBJECT

public:
    explicit DeepF(QWidget* parent = nullptr);
    ~DeepF() override;

    void DF_Timer1_Timer();  // fires once: starts the run
    void DF_Timer2_Timer();  // the poll of the bridge's "Done"
    void DF_Timer3_Timer();  // counts 50 ms ticks
    void DF_Cancel_Click();
    void StartBridge();

    // The bridge process at work, nullptr when none is.
    QProcess* Bridge() const { return bridge_; }
    bool Unloaded() const { return unloaded_; }

    ClockTimer* DF_Timer1;
    ClockTimer* DF_Timer2;
    ClockTimer* DF_Timer3;

    std::int16_t RunFirstBoard = 0;
    std::int16_t RunLastBoard = 0;
    std::int16_t RunBoard = 0;
    bool CancelRequested = false;
    std::int16_t StartError = 0;  // 0 started, 1 board incomplete, 2 program not started, 3 no hand-off
    std::int32_t RunTicks = 0;
    std::int32_t BoardTicks = 0;
    std::int32_t PreviousBoardTicks = 100;
    std::int16_t BoardsAnalysed = 0;  // boards of this run that have their table
    std::uint8_t PollState = 0;       // 0 running, 1 board finished, 2 cancelled, 3 failed, 4 all done
    QString RangeText;
    QString LogPrefix;
    QString BridgeVersion;
    QString ErrorTitle;

public slots:
    void done(int result) override;
    // Escape and the close box.
    void reject() override;

private:
    void Form_Load();
    void Form_Unload();
    void ShowBoardInWork();
    void PollNow();
    void EndBridge();
    // Asks whether to stop the run; the run waits meanwhile.
    bool StopConfirmed();
    // True once the bridge process has ended and no final status has come
    // within the grace after the first poll that saw it ended.
    bool BridgeEndedWithoutStatus();

    std::unique_ptr<Ui::DeepF> ui;
    QFileSystemWatcher* settingsWatcher_;
    QProcess* bridge_ = nullptr;
    bool unloaded_ = false;
    bool askingToStop_ = false;
    // The program folder and the go-on flag of the run are in the store.
    bool handoffWritten_ = false;
    // The token of the bridge at work: only its reports are taken.
    QString runToken_;
    std::optional<std::int64_t> bridgeEndSeenMs_;  // clock time of the first poll that saw the bridge ended
};
