#include "analysis/deep_f.h"

#include "analysis/analysis_run.h"
#include "bridges/common/handoff_store.h"
#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/setting_writes.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "ui_deep_f.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>

namespace {

constexpr int StartDelayMs = 107;
constexpr int PollIntervalMs = 93;
constexpr int TickMs = 50;
// A bridge writes its last value before it ends; a status not there this long
// after the end will not come.
constexpr std::int64_t EndedBridgeGraceMs = 500;

QString Handoff(const char* text) { return QString::fromLatin1(text); }

// The error number and text of a program that could not be started. The
// process reports the system's text ("execvp: No such file or directory");
// its number is the error whose description that is.
void StartFailure(const QProcess& process, int& number, QString& description)
{
    description = process.errorString();
    const int colon = description.lastIndexOf(QStringLiteral(": "));
    if (colon >= 0) description = description.mid(colon + 2);
    number = 0;
    for (int candidate = 1; candidate < 256; ++candidate) {
        if (ErrorDescription(candidate) == description) {
            number = candidate;
            break;
        }
    }
}

}  // namespace

DeepF::DeepF(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      DF_Timer1(new ClockTimer(StartDelayMs, this)),
      DF_Timer2(new ClockTimer(PollIntervalMs, this)),
      DF_Timer3(new ClockTimer(TickMs, this)),
      ui(std::make_unique<Ui::DeepF>()),
      settingsWatcher_(new QFileSystemWatcher(this))
{
    ui->setupUi(this);
    connect(ui->DF_Cancel, &QPushButton::clicked, this, [this] { DF_Cancel_Click(); });
    connect(DF_Timer1, &ClockTimer::timeout, this, [this] { DF_Timer1_Timer(); });
    connect(DF_Timer2, &ClockTimer::timeout, this, [this] { DF_Timer2_Timer(); });
    connect(DF_Timer3, &ClockTimer::timeout, this, [this] { DF_Timer3_Timer(); });
    // A bridge's report replaces the settings file in its folder.
    connect(settingsWatcher_, &QFileSystemWatcher::directoryChanged, this, [this] { PollNow(); });
    Form_Load();
}

DeepF::~DeepF()
{
    if (!unloaded_) Form_Unload();
}

void DeepF::Form_Load()
{
    AnalysisRunning = 1;
    DF_Timer1->stop();
    DF_Timer2->stop();
    CancelRequested = false;
    StartError = 0;
    PreviousBoardTicks = 100;
    BoardsAnalysed = 0;

    const bool deepFinesse = AnalysisEngine == 1;
    setWindowTitle(deepFinesse ? QStringLiteral("Deep Finesse") : QStringLiteral("Peltaro DDS"));
    ErrorTitle = deepFinesse ? QStringLiteral("Deep Finesse Error") : QStringLiteral("Peltaro DDS Error");

    handoffWritten_ = WriteHandoffValue(handoff::AppPathValue, ProgramFolder());
    handoffWritten_ = WriteHandoffValue(handoff::BreakValue, Handoff(handoff::GoOn)) && handoffWritten_;
    settingsWatcher_->addPath(QFileInfo(SettingsFilePath()).absolutePath());

    DF_Timer1->start();
    LogPrefix.clear();
    WriteLogLine(QStringLiteral(" Analyze: ") + LogTimeOfDay());

    ui->Label1->setText(QStringLiteral("Preparing for analize...."));
    ui->Label2->clear();
}

void DeepF::done(int result)
{
    if (!unloaded_) Form_Unload();
    QDialog::done(result);
}

void DeepF::reject()
{
    // Before the run has begun there is nothing to stop; a second Escape
    // while asked is the same question.
    if (unloaded_ || DF_Timer1->isActive()) return QDialog::reject();
    if (askingToStop_ || !StopConfirmed() || unloaded_) return;

    DF_Timer3->stop();
    BridgeVersion = ReadHandoffValue(handoff::EvaloneVersionValue, QStringLiteral("xx.xx"));
    WriteLogLine(LogPrefix + QStringLiteral(" ver: ") + BridgeVersion + QStringLiteral("  ") +
                 RunSecondsText(RunTicks) + QStringLiteral("s Stopped Board: ") + QString::number(RunBoard) +
                 QStringLiteral(" Analyzed: ") + QString::number(BoardsAnalysed));
    done(QDialog::Rejected);
}

bool DeepF::StopConfirmed()
{
    // The poll waits for the answer, so the run neither moves on nor ends
    // under the question; the bridge goes on working meanwhile.
    const bool polling = DF_Timer2->isActive();
    DF_Timer2->stop();
    askingToStop_ = true;
    const int answer = MsgBox(Messages[MsgStopAnalysis],
                              MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2, windowTitle());
    askingToStop_ = false;
    if (answer == MsgResult::Yes) return true;
    if (polling) DF_Timer2->start();
    return false;
}

void DeepF::Form_Unload()
{
    unloaded_ = true;
    DF_Timer1->stop();
    DF_Timer2->stop();
    DF_Timer3->stop();
    settingsWatcher_->disconnect(this);
    EndBridge();
    AnalysisRunning = 0;
}

void DeepF::EndBridge()
{
    if (!bridge_) return;
    QProcess* process = std::exchange(bridge_, nullptr);
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished();
    }
    process->deleteLater();
}

void DeepF::ShowBoardInWork()
{
    QString text = QStringLiteral("Analyzing board: ") + QString::number(RunBoard);
    if (AnalysisBoard == 0)
        text += QStringLiteral("  out from: ") + QString::number(FirstBoard) + QStringLiteral(" to: ") +
                QString::number(LastBoard);
    ui->Label1->setText(text);
}

void DeepF::DF_Timer1_Timer()
{
    DF_Timer1->stop();
    DF_Timer2->stop();
    ui->DF_Bar->setValue(0);
    ui->Label1->setText(QStringLiteral("Preparing for analize..."));

    if (AnalysisBoard == 0) {
        RunFirstBoard = FirstBoard;
        RunLastBoard = LastBoard;
        RangeText = QString::number(RunFirstBoard) + QLatin1Char(',') + QString::number(RunLastBoard);
    } else {
        RunFirstBoard = RunLastBoard = AnalysisBoard;
        RangeText = QString::number(AnalysisBoard);
    }

    // The bridge starts in the program folder (see StartBridge).
    if (!QFileInfo(ProgramFolder()).isDir())
        ShowMessage(QStringLiteral("    Directory Error      "), MsgStyle::Critical,
                    QStringLiteral("Deep Finesse Error"));

    LogPrefix = (AnalysisEngine == 1 ? QStringLiteral("    Deep_Finesse: ") : QStringLiteral("    DDS: ")) + RangeText;
    RunTicks = 0;
    DF_Timer3->start();

    RunBoard = NextBoardToAnalyse(RunFirstBoard, RunLastBoard);
    if (RunBoard > RunLastBoard) {
        MsgBox(Messages[AnalysisBoard == 0 ? MsgAllBoardsAnalysed : MsgBoardAnalysed],
               MsgStyle::OkOnly | MsgStyle::Information, ErrorTitle);
        done(QDialog::Accepted);
        return;
    }

    ShowBoardInWork();
    StartBridge();
    if (StartError == 0) {
        DF_Timer2->start();
        return;
    }
    WriteLogLine(LogPrefix + QStringLiteral(" ") + RunSecondsText(RunTicks) + QStringLiteral("s") +
                 QStringLiteral(" Error") + QStringLiteral(" Board: ") + QString::number(RunBoard));
    done(QDialog::Accepted);
}

// A "Done" left from the board before would pass for this board's status:
// a run whose hand-off the store does not take ends before its bridge starts.
void DeepF::StartBridge()
{
    if (!handoffWritten_ || !WriteHandoffValue(handoff::DoneValue, Handoff(handoff::NotReported))) {
        DF_Timer2->stop();
        TellSettingsNotWritten(
            QStringLiteral("the analysis cannot hand the board to the analysis program, so it stops"));
        StartError = 3;
        return;
    }

    const std::optional<QStringList> arguments = BridgeArguments(BoardSet[RunBoard]);
    if (!arguments) {
        DF_Timer2->stop();
        ShowMessage(Messages[MsgAnalysisBadBoard], MsgStyle::Critical, ErrorTitle);
        StartError = 1;
        return;
    }

    // One bridge at a time: the previous one has ended before its board's
    // status was taken.
    EndBridge();
    const QString program = BridgeProgramPath(ProgramFolder(), AnalysisEngine);
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(*arguments);
    process->setWorkingDirectory(ProgramFolder());
    process->setStandardInputFile(QProcess::nullDevice());
    runToken_ = NewRunToken();
    process->setProcessEnvironment(BridgeEnvironment(QProcessEnvironment::systemEnvironment(), runToken_));
    if (ShowBridgeWindow == 1) {
        process->setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    // Its end values are all written once it has ended.
    connect(
        process, &QProcess::finished, this, [this] { PollNow(); }, Qt::QueuedConnection);

    BoardTicks = 0;
    bridgeEndSeenMs_.reset();
    process->start();
    if (process->waitForStarted()) {
        bridge_ = process;
        StartError = 0;
        return;
    }

    DF_Timer2->stop();
    DF_Timer3->stop();
    int number = 0;
    QString description;
    StartFailure(*process, number, description);
    delete process;
    ShowMessage(BridgeStartFailureMessage(number, description, program), MsgStyle::Critical, ErrorTitle);
    StartError = 2;
}

void DeepF::DF_Timer3_Timer()
{
    ++RunTicks;
    ++BoardTicks;
}

void DeepF::PollNow()
{
    // Only while the poll is armed: never inside a poll or a message box of
    // the run, and never after the run has ended.
    if (!unloaded_ && DF_Timer2->isActive()) DF_Timer2_Timer();
}

void DeepF::DF_Timer2_Timer()
{
    DF_Timer2->stop();
    // One read: the status with the values its bridge wrote with it.
    const BridgeReport report = ReportOfBridge(ReadBridgeReport(), runToken_);
    const QString& status = report.done;

    if (AnalysisEngine == 1) {
        if (const std::optional<int> percent = DeepFinesseProgress(status)) ui->DF_Bar->setValue(*percent);
    } else {
        ui->DF_Bar->setValue(DdsProgress(BoardTicks, PreviousBoardTicks));
    }

    PollState = 0;
    BridgeOutcome outcome = OutcomeOfStatus(status);
    // The bridge writes "Error" after its status: its values are complete
    // once the process has ended.
    if (outcome != BridgeOutcome::Working && bridge_ && bridge_->state() != QProcess::NotRunning)
        outcome = BridgeOutcome::Working;
    if (outcome == BridgeOutcome::Working && BridgeEndedWithoutStatus()) outcome = BridgeOutcome::Ended;

    switch (outcome) {
    case BridgeOutcome::Finished:
        StoreAnalysisResult(BoardSet[RunBoard], report.result);
        if (BoardAnalysed(BoardSet[RunBoard])) ++BoardsAnalysed;
        // A board's table is a change of the set, kept only by a save.
        BoardSetModified = QStringLiteral("1");
        PollState = 1;
        break;
    case BridgeOutcome::Cancelled: PollState = 2; break;
    case BridgeOutcome::Failed: {
        ShowMessage(BridgeFailureMessage(status, report.error, report.path), MsgStyle::Critical, ErrorTitle);
        PollState = 3;
        break;
    }
    case BridgeOutcome::Ended:
        ShowMessage(BridgeEndedMessage(QFileInfo(bridge_->program()).fileName(),
                                       bridge_->exitStatus() == QProcess::CrashExit, bridge_->exitCode()),
                    MsgStyle::Critical, ErrorTitle);
        PollState = 3;
        break;
    case BridgeOutcome::Working: break;
    }

    if (PollState == 1) {
        RunBoard = NextBoardToAnalyse(static_cast<std::int16_t>(RunBoard + 1), RunLastBoard);
        if (CancelRequested) {
            PollState = 2;
        } else if (RunBoard > RunLastBoard) {
            PollState = 4;
        } else {
            ShowBoardInWork();
            PreviousBoardTicks = BoardTicks;
            StartBridge();
            PollState = StartError != 0 ? 3 : 0;
        }
    }

    if (outcome != BridgeOutcome::Working) {
        BridgeVersion = ReadHandoffValue(handoff::EvaloneVersionValue, QStringLiteral("xx.xx"));
        const QString head = LogPrefix + QStringLiteral(" ver: ") + BridgeVersion + QStringLiteral("  ") +
                             RunSecondsText(RunTicks) + QStringLiteral("s");
        const QString board = QStringLiteral(" Board: ") + QString::number(RunBoard);
        if (PollState == 2) WriteLogLine(head + QStringLiteral(" Cancel") + board);
        if (PollState == 3) WriteLogLine(head + QStringLiteral(" Error") + board);
        if (PollState == 4) WriteLogLine(head);
    }

    if (PollState != 0) {
        DF_Timer3->stop();
        done(QDialog::Accepted);
    } else {
        DF_Timer2->start();
    }
}

bool DeepF::BridgeEndedWithoutStatus()
{
    if (!bridge_ || bridge_->state() != QProcess::NotRunning) return false;
    const std::int64_t now = CurrentClock().MonotonicMs();
    if (!bridgeEndSeenMs_) bridgeEndSeenMs_ = now;
    return now - *bridgeEndSeenMs_ >= EndedBridgeGraceMs;
}

void DeepF::DF_Cancel_Click()
{
    // Before the first bridge has started there is nothing to poll: the
    // request is kept and the run ends at the first board's status.
    const bool polling = DF_Timer2->isActive();
    DF_Timer2->stop();
    WriteHandoffValue(handoff::BreakValue, Handoff(handoff::CancelRequest));
    ui->Label1->setText(QStringLiteral("Canceling... Please wait"));
    CancelRequested = true;
    if (polling) DF_Timer2->start();
}
