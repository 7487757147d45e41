#pragma once
// The generation window: the board range, random or empty boards, the three
// rejection rules with their result boxes, and the buttons of the two
// generators. It reads its defaults from section "Setup" and writes no
// settings; the set changes only when a generate button runs.
#include "generator/generate_boards.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class QLineEdit;
class QTimer;

namespace Ui {
class Generate;
}

// The last good texts of the two board boxes; they carry over from one
// showing of the window to the next.
extern QString NewFirstBoard;
extern QString NewLastBoard;
void ResetGenerationWindow();

class Generate : public QDialog, public GenerationControls {
    Q_OBJECT

public:
    explicit Generate(QWidget* parent = nullptr);
    ~Generate() override;

    // Start-up, each time the window is shown.
    void Form_Activate();
    void generate_yes_Click();
    void generate_no_Click();
    void Reject_shape_Click();
    void Reject_inner_Click();
    void Reject_history_Click();
    void txtFirstBoard_Change();
    void txtLastBoard_Change();
    void bigdeal_Click();
    void cmdDeal_Click();
    void cmdExit_Click();
    void Timer1big_Timer();

    // 0 hash generator only, 1 shuffle generator only, 2 both.
    std::uint8_t GeneratorChoice = 2;
    QTimer* Timer1big;

    // What a run reads from and shows in this window.
    bool RandomBoards() override;
    RejectRules Rules() override;
    void RunStarted() override;
    void ShowBoardsMade(int count) override;

    // Escape closes through the same check as the window's close box.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The focus that the window system gives the shown window selects the
    // box's text; the caret is placed again once the window is active.
    bool caretPending_ = false;
    void ModeSwitch();
    void ShowGeneratorButtons();
    void RunGeneration();
    void ShowResults(const GenerationResult& result);

    std::unique_ptr<Ui::Generate> ui;
    bool generating_ = false;
};
