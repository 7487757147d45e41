#pragma once
// The maintenance screen: it identifies the machine, shows its versions,
// identity and counters, polls its outputs and sensors, keeps the card
// options, and reads the recognition parameters of the selected card index.
//
// Every command goes through SendCommand (short frame) or SendBlock (long
// frame): one resend after a failed reply, and after a second the
// lost-communication box, CommunicationLost set and the screen closed with its
// link. Every reply is applied by DecodeMaintenanceReply before the sender
// returns, through one table of reply codes. Callers test CommunicationLost
// after each send and stop at once when it is set.
//
// Timers: Timer3m runs the start-up identification once, 2 s after the
// initialisation; Timer1m is the 50 ms status poll. Both are ClockTimers, so
// tests under a ManualClock call Timer3m_Timer and Timer1m_Timer themselves.
#include "core/messages.h"
#include "maintenance_common/camera_surface.h"
#include "maintenance_common/identity_restore.h"
#include "maintenance_common/parameter_restore.h"
#include "maintenance_common/service_file.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class ClockTimer;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
struct CardOptionButtons;
struct ServiceScreenValues;

namespace Ui {
class Maintenance;
}

class Maintenance : public QDialog, public CameraSurface {
    Q_OBJECT

public:
    explicit Maintenance(QWidget* parent = nullptr);
    ~Maintenance() override;

    // Handlers.
    void Timer3m_Timer() { MaintenanceStartup(); }
    void Timer1m_Timer();

    // Procedures of the screen.
    void InitMaintenanceScreen();
    void MaintenanceStartup();
    void SendCommand();
    void SendBlock();
    void DecodeMaintenanceReply();
    // Identity pages and counters, once the machine is free of an earlier job;
    // true when it told who it is.
    bool ReadMachineIdentity();
    // `queries` asked until the machine answers none of them busy (the
    // operator waits for the earlier job or stops it); true when identity
    // page 1 was among the answers and the link stands.
    bool AskMachineWhenFree(std::vector<std::function<void()>> queries);
    void PollMachineStatus(std::uint8_t feedCardFlag);
    void ReadRecoParameters();
    void WriteRecoParameters(std::int16_t mode);
    // The pages WriteRecoParameters sends, from the boxes as they stand: the
    // video and threshold pages as the firmware has them, then the position,
    // symbol, flags and suit pages of the selected card-index size.
    // A box that still shows the machine's value sends the machine's byte, and
    // a disabled flag box the machine's switch bit.
    std::vector<PageWrite> ParameterPageWrites() const;
    // The same pages as the machine last reported them, byte for byte: what a
    // tool stores before it writes values of its own, and what puts them back.
    std::vector<PageWrite> MachinePageWrites() const;
    // Sends the pages in order; false when the link was lost.
    bool SendPageWrites(std::span<const PageWrite> pages);
    void LoadCardSettings();
    void SaveNationalSetting();
    void SaveCardTypeSetting();
    void SaveThresholdSetting();
    void SaveCardIndexSetting();
    // Gathers the machine's state and a camera picture into a service file
    // (maintenance_service_file.cpp). The Email button runs it for the
    // operator; the test deal runs it with ServiceFileFromTestDeal set.
    void WriteServiceFile();
    void Email_Click();

    // Tests and tool windows (maintenance_tools.cpp).
    void Feed_card_Click();
    void Cam_leds_Click();
    void Ignore_flip_Click();
    void Ignore_box_Click();
    void Use_Board_Click();
    void Test_Click();
    void Test_write_Click();
    void DealTest_Click();
    void AutoSetup_command_Click();
    void Calibrate_Board_Switch_Click();
    void Advance_Click();
    // The firmware download (maintenance_download.cpp).
    void Download_Click();

    ClockTimer* Timer1m;
    ClockTimer* Timer3m;

    // Variables of the screen.
    std::uint8_t StartupPending = 1;   // 1 until the start-up identification ends
    std::uint8_t BasicInfoCount = 0;   // status-page replies towards the one summary line
    std::uint8_t RecognitionHold = 0;  // the Recognize button is held after an unexpected card
    std::uint8_t NextPictureMode = 0;  // picture kind the next Show fetches
    std::uint8_t PhotoBits = 0;        // sensor flags of the last outputs reply
    QString SerialNumberText;
    std::array<std::uint32_t, 257> MachineCounters{};  // page * 32 + counter, pages 0..7
    std::array<std::uint8_t, 129> TestValues{};        // 0..127 used
    std::array<std::int32_t, 4> MotorSpeed{};          // speed values of motors 1..4
    std::uint8_t BoardCodeRaw = 0;                     // board-number reader code of status page 4
    std::int16_t ServiceFileNumber = 0;                // number of the service file being written

    // Recognition parameters and the camera (maintenance_camera.cpp).
    void Get_param_Click() { ReadRecoParameters(); }
    void save_param_Click();
    void Capture_Click();
    void Reco_Click();
    void Showb_Click();
    void Frame_draw_Click();
    void Start_draw_Click();
    void Picture1_MouseMove(double x, double y);
    void Picture1_Click();
    // What Picture1 shows: 128 x 193, the last row for the red marker of row 191.
    const QImage& PictureImage() const { return picture_; }
    // The service windows draw into it (CameraSurface), then show it.
    QImage& Picture1Image() override { return picture_; }
    void ShowPicture() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    struct ReplyRow {
        std::uint8_t code;
        void (Maintenance::*apply)();
    };
    static std::span<const ReplyRow> ReplyTable();

    void Form_Load();
    void Unload();
    void ShowCommError();
    void Exchange(bool longFrame);
    void ShowIdentification();
    void TellInterruptedIdentityWrite();
    void ApplyStartupCardIndex();
    void EnableMachineControls();
    CardOptionButtons OptionButtons() const;

    // One sequence at a time (maintenance_commands.cpp): every command of the
    // screen reaches its handler through RunCommand or ConnectChoice.
    using Handler = void (Maintenance::*)();
    void ConnectCommands();
    // An option button or check box; `handler` (none for the outputs the
    // poll sends) runs on each change of a check box, on the selection of an
    // option button.
    void ConnectChoice(QAbstractButton* choice, Handler handler);
    // Runs `command` as the screen's sequence; false, and nothing run, while
    // another sequence runs.
    bool RunCommand(Handler command);
    // The operator's choice refused while a sequence runs goes back: an
    // option button to `optionBefore`, the one it unchecked; a check box to
    // its tick before.
    void PutBackChoice(QAbstractButton* choice, QAbstractButton* optionBefore);
    void ShowBusy(bool busy);
    // A command sequence, a tool or the service-file writer is at work, or
    // the poll or a procedure holds MaintenanceBusy: another command does
    // nothing, and the screen refuses to close.
    bool SequenceRunning() const;
    // Marks the screen's sequence until the returned guard ends; the screen
    // shows the wait cursor meanwhile.
    [[nodiscard]] auto MarkSequence()
    {
        if (working_++ == 0) ShowBusy(true);
        return qScopeGuard([this] {
            if (--working_ == 0) ShowBusy(false);
        });
    }

    // Card options.
    void Card_Index_st_Click();
    void Card_Index_j_Click();
    void Card_Index_sm_Click();
    void RefuseCardIndex(MessageSlot slot);

    // The service-file writer (maintenance_service_file.cpp).
    void SetServiceOutputs(bool on);
    void ShowCaptureResult();
    void SelectCardIndexQuietly(int cardIndex);
    void SelectCardIndexForServiceFile(int cardIndex);
    IndexWindowValues IndexWindowBoxes() const;
    QString ServiceFilePath(const QDate& date, bool complete) const;
    bool CaptureProblemCard();
    bool GatherServiceFile(ServiceScreenValues& screen, int& lines);
    void ReadServiceHeaderBoxes(ServiceScreenValues& screen) const;
    bool ReadServiceIndexWindows(ServiceScreenValues& screen, int& lines);
    void ReadServiceLaterBoxes(ServiceScreenValues& screen) const;
    void KeepIncompleteServiceFile(const ServiceScreenValues& screen, int lines);
    bool KeepServiceFileNumber();
    bool StoreServiceFile(const QString& path, const ServiceFile& file, const std::function<void()>& outputsOff);

    // Recognition parameters and the camera (maintenance_camera.cpp).
    struct ParameterBox {
        QLineEdit* box;
        int maximum;     // while typing
        int floorValue;  // on leaving
    };
    QString& LastGoodText(const QLineEdit* box);
    void ConnectCameraHandlers();
    void ClearRecognitionResults();
    void SetCameraButtonsEnabled(bool enabled);
    void StartCameraCommand(std::uint8_t pictureMode);
    std::uint8_t CardIndexOption() const;
    void DrawOutline(int left, int top, int right, int bottom, QColor colour);
    void ApplyCapture();
    void ApplyRecognition();
    void ApplySymbolWindow();
    void ApplySuitWindow();
    void ApplyPictureRow();

    // Tests and tool windows.
    // Shows a service or factory window modally (none when no module
    // registered it); false when it lost the link and the screen has closed.
    bool ShowToolWindow(const QString& name);
    // The card options the buttons show, for the tool window about to open.
    void HandOverCardOptions();
    // Sends the pages and logs them in the way of `mode` (see WriteRecoParameters);
    // `onWritten` runs once every page is acknowledged, before the log line,
    // the box and the read-back. False when the link was lost.
    bool WriteParameterPages(std::int16_t mode, const std::vector<PageWrite>& pages,
                             const std::function<void()>& onWritten = {});
    // Writes the pages of `before` back as they were and shows them.
    bool RevertParameterPages(const PendingRestore& before, std::int16_t mode, bool tellDropFailure = true);
    // Keeps the record a tool needs before its own writes; false (and the
    // operator told) when the settings store cannot keep it.
    bool KeepPendingRestore(const PendingRestore& before);
    void DropPendingRestore(bool tellFailure = true);
    // Drops the record of an ended tool that the store did not let go
    // before; false when none is owed.
    bool DropOwedRestore();
    // Pages a tool could not put back before the link was lost, written back
    // at the opening on the same machine (maintenance_restore.cpp).
    void RestorePendingParameters();
    // Reads the machine's pages of the record afresh; false when the link was lost.
    bool ReadPagesOf(const PendingRestore& restore);
    void ReportPendingRestore();
    void RestartPoll();
    bool RunTestDeal();
    bool AcceptAutoSetupWindow(PendingRestore& record, bool standard);
    void ApplyStoppedCard();
    // The firmware download's steps after the file is chosen, and its closing.
    void DownloadPackage(const QString& path);
    void EndDownload();
    // After a completed download, the new identification tells whether the
    // machine took it: success only when it runs the version of the image.
    void ReportDownloadResult();

    // Reply branches.
    void ApplyParameterPage();
    // Shows a page as the machine reports it (reply bytes 2..6) and keeps it.
    void ShowMachinePage(std::uint8_t page, const std::array<std::uint8_t, 5>& bytes);
    PageWrite MachinePageWrite(std::uint8_t page) const;
    std::uint8_t WindowFirstPage() const;  // 0: no card-index size selected
    std::array<QCheckBox*, 3> FlagBoxes() const;
    void ApplyIdentity();
    void ApplyCounters();
    void ApplyFlashBlock();
    void ApplyTestValues();
    void ApplyVersion();
    void ApplyFpgaVersion();

    // Live status (maintenance_status.cpp).
    void ApplySensorReply();
    void ApplyStatusPage();
    void ShowBoardReader();
    void CountTowardsBasicInfo();

    std::unique_ptr<Ui::Maintenance> ui;
    // The identity pages as the machine answered them at the identification.
    IdentityValues reportedIdentity_;
    bool unloaded_ = false;
    bool linkLost_ = false;  // the lost-communication box has been shown
    // Major and minor version of the image last downloaded, until the
    // identification after it has been compared with them.
    std::optional<std::array<std::uint8_t, 2>> downloadedVersion_;
    // The tool window shown over the screen, while it is open.
    QPointer<QDialog> openTool_;
    int working_ = 0;  // sequences marked running (MarkSequence)
    // The option button or check box the operator is pressing: the choice
    // it makes is the operator's, not the program's.
    QAbstractButton* pressedChoice_ = nullptr;
    // The option button that the selection under way has just unchecked.
    QAbstractButton* uncheckedOption_ = nullptr;
    // The boxes the operator may type in, closed to typing while a sequence
    // runs (ShowBusy).
    QList<QPointer<QLineEdit>> closedToTyping_;
    // Per flag box (Ignore_flip, Ignore_box, Use_Board): off since the flags
    // page was read and never touched, so that a write gives the machine its
    // own bit back rather than a tick the box kept from before.
    std::array<bool, 3> flagKeepsMachineBit_{};
    // Each parameter page as the machine last reported it (reply bytes 2..6).
    std::array<std::optional<std::array<std::uint8_t, 5>>, 15> machinePages_{};
    std::array<QString, 20> lastGoodText_;
    std::array<ParameterBox, 20> parameterBoxes_{};
    QImage picture_;
};
