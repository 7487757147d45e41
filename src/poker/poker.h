#pragma once
// The poker dealing screen: an order of 1..100 poker deals of 28 cards, its
// display, navigation and generation, the card-index option, and the machine
// runs that bring a deal out of a deck. The order and the run tables are the
// window's own fields (PokerTables); the plain procedures on them are in
// poker_order.h, the commands and the reply reader in poker_exchange.h. The
// window's source is in two files by concern (poker_parts.h says which).
//
// Timers: PokerTimer3 identifies the machine two seconds after the window opens,
// PokerTimer1 polls it every 100 ms and presses the next run button when the
// machine asks for a start. Both are ClockTimers, so tests under a
// ManualClock call PokerTimer3_Timer and PokerTimer1_Timer themselves.
#include "link/machine_identification.h"
#include "machine_screens/card_options.h"
#include "machine_screens/run_watch.h"
#include "poker/poker_order.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ClockTimer;
class QLabel;
class QPushButton;
class QWidget;

namespace Ui {
class Poker;
}

class Poker : public QDialog, public PokerTables {
    Q_OBJECT

public:
    explicit Poker(QWidget* parent = nullptr);
    ~Poker() override;

    // Handlers.
    void PokerTimer3_Timer();
    void PokerTimer1_Timer();
    void CancelDeal_Click();
    void First_Click();
    void Prevoius_Click();
    void Nextd_Click();
    void Last_Click();
    void NextDeal_Click();
    void picReq_Click();
    void Card_Index_j_Click();
    void Card_Index_st_Click();
    void Generate_Click();
    void Test_Click();
    void FirstDeal_Click();
    void SecondDeal_Click();
    void ThirdDeal_Click();
    void FourthDeal_Click();
    void Read_Click();
    void ReadNext_Click();
    void Form_unload();
    void Poker_Load_Click();
    void Poker_Save_Click();
    void Poker_Print_Click();
    void Poker_print_setup_Click();

    // Procedures of the screen. A run deals a deal's cards or reads a deck,
    // which the box of a run that failed tells apart.
    enum class RunKind : std::uint8_t { Dealing, Reading };
    void RunPokerSequence(std::int16_t cardCount, RunKind kind = RunKind::Dealing);
    void CheckCommFailure();
    void ShowPokerDeal(int slotCount);
    void RedrawDeal();
    void UpdateNavButtons();
    void DisableNavButtons();
    void SaveCardIndexSetting();

    ClockTimer* PokerTimer1;
    ClockTimer* PokerTimer3;

    bool SequenceRunning() const { return sequenceRunning_; }
    // How the last run of RunPokerSequence ended: through to the board data,
    // or abandoned (a machine error not continued, the machine busy with an
    // earlier job, the link lost).
    enum class RunEnd : std::uint8_t { EndedClean, Abandoned };
    RunEnd LastRunEnd() const { return lastRunEnd_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void ConnectHandlers();
    void AfterMove();
    bool LargeIndexSelected() const;
    CardOptions SelectedCardOptions() const;
    void ShowReadyForFirstRun();
    void LaterRun(int run);
    bool DealRun(std::int16_t cards);
    void OfferNextDeal(QPushButton* next, const QString& readyText, const QString& allDoneText,
                       const QString& allDoneBox);
    void BackToFirstDeal();
    bool MayDiscardOrder();
    bool ReadPokerFile();
    bool WritePokerFile(const QString& path);
    // One exchange, sent again once after a failed reply, read by the poker
    // reader; tells what came back.
    ReplySeen Exchange(const std::function<void()>& build, bool longFrame = false);
    // The same within a run; false when the link is lost (the window is then
    // closing). lastRunReply_ keeps what came back.
    bool RunExchange(const std::function<void()>& build, bool longFrame = false);
    // The poker reader and the screen's rule after each exchange.
    ScreenReplies Replies();
    // The run's set-up and the machine's work after it, to the end it confirms.
    RunOutcome RunOnMachine(std::int16_t cardCount);
    void ShowRunFailure(RunFailure failure, RunKind kind);

    // Commands that could start or disturb another exchange are off for
    // the length of a run and get their states back afterwards.
    void LockCommands();
    void UnlockCommands();

    std::unique_ptr<Ui::Poker> ui;
    std::vector<std::pair<QWidget*, bool>> lockedControls_;
    bool sequenceRunning_ = false;
    RunEnd lastRunEnd_ = RunEnd::EndedClean;
    ReplySeen lastRunReply_;
    bool pollWasActive_ = false;
    bool unloaded_ = false;
    bool orderUnsaved_ = false;  // generated or read since the last save or load
};
