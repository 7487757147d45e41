#pragma once
// The test deal window: deals a flashed deck into pocket 4, polls the machine
// until it stops, lets the operator carry on after ordinary machine errors
// through the dealing-error dialog, and on a recognition or order stop works
// out which card the deck had there. Shown modally by the maintenance screen
// with TestDealStarted at 0; leaves TestDealMismatch and TestDealCardText and
// writes one log line.
#include "service/dialog_exchange.h"
#include "service/service_dialog.h"

#include <QString>
#include <cstdint>
#include <memory>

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
    void ParseReply();

    std::unique_ptr<Ui::TestDealForm> ui;
    QString logLine_;
};
