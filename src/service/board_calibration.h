#pragma once
// The board-switch calibration window: sweeps the switch's sensitivity down
// from 255 until it detects the inserted board, then up until it lets it go,
// and recommends a value from the first. Shown modally by the maintenance
// screen, which takes a non-zero BoardSwitchResult as the new sensitivity.
#include "service/dialog_exchange.h"
#include "service/service_dialog.h"

#include <cstdint>
#include <memory>

namespace Ui {
class Board_calibration;
}

// Lowest value the downward sweep tries, and the value recommended for a
// board the switch has no trouble with.
constexpr int LowestSweepValue = 21;
constexpr int DefaultBoardSensitivity = 200;

// What the calibration makes of the on value: the result it offers (0 after
// a failure) and whether the sweep failed.
struct BoardSwitchAdvice {
    std::uint8_t result = 0;
    bool failed = false;
};
BoardSwitchAdvice AdviseBoardSensitivity(int switchOnValue);

class Board_calibration : public ServiceDialog {
    Q_OBJECT

public:
    explicit Board_calibration(QWidget* parent = nullptr);
    ~Board_calibration() override;

    // Runs the calibration (once per showing) and closes the window.
    void Form_Activate();
    void Command1_Click();

    std::int16_t SweepValue = 255;
    std::int16_t BoardSwitchState = 1;
    std::int16_t SwitchOnValue = 0;
    std::uint8_t CalibrationCancelled = 0;

private:
    void WorkWhenShown() override;
    void CancelWork() override { Command1_Click(); }
    // One step: the value written, the switch read, the value moved on by
    // `step`; false when the link was lost or the operator cancelled.
    bool SweepStep(int step);
    void ParseReply();

    std::unique_ptr<Ui::Board_calibration> ui;
};
