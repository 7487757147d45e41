#pragma once
// The board editor: builds or changes the hands of one board at a time on a
// working copy, moves through the board set and edits the set as a whole.
// Card entry, swaps, rotations, Clear and Random fill change only WorkBoard;
// Accept stores it at CurrentBoard and Restore throws it away. While
// WorkBoard differs from the stored board, navigation, the set commands and
// Exit are disabled, so the set never changes under unaccepted edits.
#include "core/board.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Ui {
class Edit;
}

class Edit : public QDialog {
    Q_OBJECT

public:
    explicit Edit(QWidget* parent = nullptr);
    ~Edit() override;

    // Loads WorkBoard from BoardSet(CurrentBoard) and redraws the window.
    void DisplayBoard();

    // Handlers of the window's controls.
    void txtSuit_Change(int box);
    void cmdCard_Click(int k);
    void cmdSwap_Click(int k);
    void cmdClear_Click();
    void cmdRandom_Click();
    void cmdRestore_Click();
    void cmdAccept_Click();
    void cmdFirst_Click();
    void cmdPrev_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdExit_Click();
    void Analyze_Click();
    void cmdAdd_Click();
    void cmdInsert_Click();
    void cmdDelete_Click();
    void cmdCut_Click();
    void cmdCopy_Click();
    void cmdPaste_Click();
    void cmdShiftLeft_Click();
    void cmdShiftRight_Click();
    void Timer1Edit_Timer();
    void Timer3_Timer();

    BoardRecord WorkBoard;
    int ActiveSuitBox = 0;
    bool DisplayInProgress = false;
    QTimer* Timer1Edit;
    QTimer* Timer3;

    QLineEdit* txtSuit(int box) const { return suitBoxes_[box]; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape closes through the same question
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void RefreshBoardView();
    void ShowDealer(int dealer);
    void ShowVulnerability(int vulnerability);
    void ShowHandCounts();
    void ChangeLastBoard(int delta);
    bool RefuseWhileAnalysing();
    // The common frame of the set commands: the refusal while an analysis
    // runs, then `command`; when it changed something, the renumbering (not
    // after Copy), the display, the refocus and the log line.
    void RunSetCommand(const QString& logText, const std::function<bool()>& command, bool renumber = true);
    // Shows the refusal and returns true when no further board fits.
    bool RefuseWhenSetFull();

    std::unique_ptr<Ui::Edit> ui;
    std::array<QLineEdit*, 16> suitBoxes_{};
    std::array<QLabel*, 4> handLabels_{};
    std::array<QLabel*, 4> dealerMarks_{};
    std::array<QLabel*, 4> countLabels_{};
    std::array<QLabel*, 4> hcpLabels_{};
    std::array<QLabel*, 4> spareLabels_{};
    std::array<QLabel*, 20> trickCells_{};
};
