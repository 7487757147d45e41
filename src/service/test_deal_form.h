#pragma once
// The test deal window: deals a flashed deck into pocket 4 and follows the
// machine to the end or the stop it proves (machine_screens/run_watch.h), lets
// the operator carry on after ordinary machine errors through the
// dealing-error dialog, and on a recognition or order stop works out which
// card the deck had there. Shown modally by the maintenance screen with
// TestDealStarted at 0; leaves TestDealMismatch, TestDealCardText and
// TestDealPassed and writes one log line.
#include "machine_screens/error_disp.h"
#include "service/dialog_exchange.h"
#include "service/service_dialog.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

struct CardOptions;
struct RunExchanges;

namespace Ui {
class TestDealForm;
}

class TestDealForm : public ServiceDialog {
    Q_OBJECT

public:
    explicit TestDealForm(QWidget* parent = nullptr);
    ~TestDealForm() override;

    // Runs the test when TestDealStarted is 0, then closes the window.
    void Form_Activate();
    void TestDealCancel_Click();

    std::uint8_t TestDealBreak = 0;
    std::int16_t TestDealCardCount = 0;

private:
    void WorkWhenShown() override;
    void CancelWork() override { TestDealCancel_Click(); }
    void RunTest();
    // What the run's watch needs of the window.
    RunExchanges Exchanges(const CardOptions& options);
    ErrorAnswer AnswerStop(std::uint8_t code);
    void EndOnLostLink();
    void ParseReply();

    std::unique_ptr<Ui::TestDealForm> ui;
    QString logLine_;
    // Where the last card-status reply read each card (card 1..52).
    std::array<std::uint8_t, 53> cardStatus_{};
};
