#pragma once
// The dealing screen in its three modes (deal, read, sort; ReadMode and
// SortMode say which): its load and unload, the start-up identification of
// the machine two seconds after the load, the reply dispatcher through which
// every reply of the screen goes, the 100 ms status poll with its start rule,
// the Break and Test buttons, the card options panel, the deal, read and sort
// sequences, the board diagram, and the navigation among boards and copies.
//
// Timers: Timer3d runs the identification once, Timer1 is the poll. Both are
// ClockTimers, so tests under a ManualClock call Timer3d_Timer and
// Timer1_Timer themselves.
#include "core/board.h"
#include "dealing/run_procedures.h"
#include "link/machine_exchange.h"
#include "machine_screens/error_disp.h"
#include <QDialog>

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
struct IdentityAnswers;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QRadioButton;

namespace Ui {
class DealinProg;
}

class DealinProg : public QDialog {
    Q_OBJECT

public:
    explicit DealinProg(QWidget* parent = nullptr);
    ~DealinProg() override;

    // Handlers.
    void cmdExit_Click();
    void Timer3d_Timer() { MachineStartupCheck(); }
    void Timer1_Timer() { MachinePollTick(); }
    void cmdBreak_Click();
    void cmdSortBreak_Click();
    void Command1_Click();
    void cmdDeal_Click();
    void Deal_next_Click();
    void cmdSort_Click();
    void cmdFirst_Click();
    void cmdPrev_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void NextCopy_Click();
    void PrevCopy_Click();
    void cmdClear_Click();
    void Disp_boards_Click();
    void Subfrom_Change();
    void Subfrom_LostFocus();
    void Subto_Change();
    void Subto_LostFocus();
    void NumberCopies_Change();
    void NumberCopies_LostFocus();

    // Procedures of the screen.
    // Reads the reply to the command just sent from the device (one
    // ReadReplyFrame) and, when it is good, applies it to the screen's state.
    void ParseMachineReply();
    void RequestMachineInfo();
    void MachineStartupCheck();
    void MachinePollTick();
    void CheckCommFailure();
    void ResetCardStatus();
    void RefreshClearButton();
    void DisplayState();
    void DisplayHand(std::uint8_t keepCounts);
    void DealHand();
    void SortHands();
    void RefreshBoardButtons();
    void RefreshCopyButtons();
    void AdvanceBoardOrCopy();
    void ClearBoardRecord(std::int16_t board);
    void LoadCardSettings();

    ClockTimer* Timer1;
    ClockTimer* Timer3d;
    std::array<std::uint8_t, 57> CardStatus{};  // machine card order, 99 = not known
    std::int16_t CurrentCopy = 1;
    std::uint32_t MachineSerialNumber = 0;
    std::uint32_t BoardsDealtCount = 0;
    // Held by a deal, read or sort sequence while it runs: the screen will not
    // close meanwhile, since the sequence still uses it and the link.
    class RunningSequence {
    public:
        explicit RunningSequence(DealinProg& screen) : screen_(screen) { screen_.sequenceRunning_ = true; }
        ~RunningSequence() { screen_.sequenceRunning_ = false; }
        RunningSequence(const RunningSequence&) = delete;
        RunningSequence& operator=(const RunningSequence&) = delete;

    private:
        DealinProg& screen_;
    };
    bool SequenceRunning() const { return sequenceRunning_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Form_Load();
    void LayOutForMode();
    void LayOutForSorting();
    void LayOutForDealing();
    void LayOutSubRange();
    void LayOutForReading();
    void Unload();
    void ConnectHandlers();
    void ConnectOptionHandlers();
    void SendBreak();
    void ShowPocketCounts();
    void EnableOptionControls(bool enabled);
    void IdentificationRecheck();
    void EnableStartupControls();
    IdentityAnswers IdentifyMachine();
    bool RefusedAtStartup();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One exchange of a sequence: resent once after a failed reply; false
    // when the link is lost (the screen is then closing).
    bool SequenceExchange(const std::function<void()>& build, bool longFrame = false);
    // A poll whose reply failed (CommErrorCount 1) goes again before a run's
    // first command, as after any failed reply: its reply, come late, is then
    // read as a poll's and not taken for another command's. False when the
    // link is lost.
    bool LinkInStep();
    // What stands before a board's set-up: the board-number check, the
    // machine's being free. Open lets the board start.
    enum class BoardGate { Open, LinkLost, MachineBusy, Cancelled };
    BoardGate CheckBoardNumber(QString& codes, bool& machineIdle);
    BoardGate QueryBoardNumber(bool& machineIdle, bool& agreed);
    BoardGate GateOfMachineFree();
    // An answer to the board-number query counts only when tied to it
    // (SendCommandFrameBehindReply): false when something stood behind it.
    bool BoardAnswerTiedToQuery();
    void BeginBoardRun();
    // The set as a read found it, for a read that fails to put back.
    struct SetBeforeRun {
        BoardRecord board;
        std::int16_t lastBoard = 0;
        QString modified;
    };
    bool RunBoardOnMachine(const BoardRecord& board, QString& codes, RunFailure& failure);
    bool TakeBoardResult(const SetBeforeRun& before, RunFailure& failure, QString& codes);
    void OfferNextBoard();
    // This screen's reply reader and its rule after each exchange.
    ScreenReplies Replies();
    // The machine's work after the set-up frame, followed to its end by the
    // rules of machine_screens/run_watch.h with this screen's fetches and
    // reader, and the dialog at each stop: `expected` the counts of its end,
    // `cards` what its card status must count. Adds the error codes to
    // `codes`; `failure` tells why the machine never confirmed the end, None
    // when it did; false when the link is lost.
    bool FollowRun(QString& codes, const std::function<void()>& continueFrame, bool longFrame,
                   const PocketCounts& expected, const RunCards& cards, RunFailure& failure);
    ErrorAnswer AnswerMachineError(QString& codes, std::uint8_t code);
    // The box of a run that failed, in the words of the screen's mode.
    void ShowRunFailure(RunFailure failure);
    void ShowMachineStillBusy();
    // Whether the machine is free for a set-up: a status poll shows it idle,
    // and one showing it running is asked again before the board is refused
    // (a late reply of the run before may show it running). Nothing when the
    // link is lost.
    enum class MachineFree { Idle, Busy };
    std::optional<MachineFree> MachineFreeForSetup();
    // A board read goes into the set only as the run's own (BoardCardsAgree).
    bool BoardReadProven() const;
    void EndRun(bool redrawBoard);
    void AbortRun(const QString& codes, bool writeLogLine);
    // The buttons a run turns off: the commands that start a run, move to
    // another board or copy, clear the board, or close the screen.
    static constexpr std::size_t RunLockedCount = 10;
    using ButtonStates = std::array<bool, RunLockedCount>;
    std::array<QWidget*, RunLockedCount> RunLockedButtons() const;
    // Turns them off and returns how they were, for a run that ends before
    // the machine work (cancelled at the board-number check).
    ButtonStates LockRunButtons();
    void UnlockRunButtons(const ButtonStates& before);
    // A refusal before the set-up: the buttons as they were, the board's log line.
    void RefuseWhileMachineBusy(const ButtonStates& before, const QString& logLine);
    // A board that its gate did not let start: the log line, and the buttons
    // as they were unless the link is lost.
    void RefuseBoard(BoardGate gate, const ButtonStates& before, const QString& logLine);
    void SetRunningButtons();
    // The opening of a move to another board or copy: false while a sequence
    // runs; else the card status shown is forgotten and Deal next, which
    // would step on from the board left, turns off.
    bool BeginMove();
    // The current board's record, its number kept inside the set's slots.
    BoardRecord& CurrentBoardRecord();
    // Another board starts at its first copy, dealt by Deal.
    void MoveToBoard(std::int16_t board);
    void SetReadyButtons();
    void SetSortReadyButtons();
    // The copy buttons' rule for the current copy, during a run too.
    void ShowCopyButtonsOfCurrentCopy();
    void NavigationDone(bool readNextAtRangeEnd);
    void RunEndOfRangeQuestion();
    void RunSaveCommand();
    CardOptions SelectedCardOptions() const;
    bool RefusedByFirmware();
    std::array<QLabel*, 4> CountBoxes() const;
    int CopiesToDeal() const;

    // Card options panel.
    void SaveNationalSetting();
    void SaveCardTypeSetting();
    void SaveThresholdSetting();
    void SaveCardIndexSetting();
    void SaveCheckBoardSetting();
    void SelectStandardIndex();
    void National_Click();
    void Card_Index_j_Click();
    void Card_Index_sm_Click();
    void Check_board_Click();
    void read_mode_Click();
    void Start_from_box_Click();

    std::unique_ptr<Ui::DealinProg> ui;
    std::array<std::uint8_t, 4> lastSortCounts_{};
    // The last board-cards reply of a read, kept until the run proves it its own.
    std::array<std::uint8_t, 136> boardCardsReply_{};
    bool boardCardsFetched_ = false;
    RunPayload runPayload_{};
    // The poll that confirmed a start also showed the machine idle.
    bool idleShownByStart_ = false;
    QString copiesAccepted_;
    QString subFromAccepted_;
    QString subToAccepted_;
    bool unloaded_ = false;
    bool sequenceRunning_ = false;
    // A run of this screen is timed: the dealing time shows only then, not
    // for an earlier job's busy replies.
    bool runTimed_ = false;
    bool copiesShown_ = false;
};
