#pragma once
// The automatic recognition-window set-up: with the 10 of Spades in the
// feeder, moves the recognition window across the camera picture until the
// machine recognises the card, centres the window on its symbol, confirms it
// twice more, captures and shows the picture with the start point marked,
// and asks whether to apply the result. Shown modally by the maintenance
// screen, which applies WindowPositionX/Y, WindowStartX/Y and SymYMaxAfter,
// SuitYMaxAfter when WindowPositionX is not 0. The machine's replies are
// drawn into the maintenance screen's camera picture when that is the parent.
#include "service/dialog_exchange.h"
#include "service/recognition_window_search.h"
#include "service/service_dialog.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class Maintenance;

namespace Ui {
class AutoSetup;
}

class AutoSetup : public ServiceDialog {
    Q_OBJECT

public:
    explicit AutoSetup(QWidget* parent = nullptr);
    ~AutoSetup() override;

    // Runs the set-up (once per showing) and closes the window.
    void Form_Activate();
    void Cancel_Click();

    std::uint8_t SetupCancelled = 0;
    QString CardIndexName;
    std::int16_t RowsScanned = 0;
    std::int16_t SavedPositionX = 0;
    std::int16_t SavedPositionY = 0;
    std::int16_t SavedStartY = 0;
    std::array<std::uint8_t, 3> SetupRecognition{};  // symbol, suit, error
    SetupBox SetupSymbolBox;
    SetupBox SetupSuitBox;
    std::int32_t ScanProgress = 0;

private:
    void WorkWhenShown() override;
    void CancelWork() override { Cancel_Click(); }
    // The scan and its confirmation; false when it was cut short (cancel or a
    // lost link), true when it ended, found or not.
    bool Scan(int cardIndex);
    // True when the window now found holds after two more recognitions;
    // false puts the saved place back. Sets `lost` on a lost link.
    bool Confirm(int cardIndex, bool& lost);
    bool TenOfSpadesRecognised() const;
    // The three exchanges; false when the link was lost.
    bool SendWindowParameters(int cardIndex);
    bool CaptureWithWindow(int cardIndex);
    bool ReadCapturedPicture();
    void ShowPositions();
    void MarkStartPoint();
    void Finish(int cardIndex);
    void Abort();
    void ParseReply();
    void ApplyPictureLine();

    SetupWindow CurrentWindow() const;
    void SetCurrentWindow(const SetupWindow& window);

    std::unique_ptr<Ui::AutoSetup> ui;
};
