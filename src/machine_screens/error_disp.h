#pragma once
// The dealing-error dialog: names a machine error or a failed board-number
// check, offers the answers that fit it, plays the error sound and polls the
// machine so that its start button can close the dialog too. The caller sets
// ErrorDialogMode, MachineErrorCode, BoardNumberRead, CurrentBoard and its
// preset ErrorDialogAnswer, shows the dialog modally and reads the answer.
#include "link/machine_exchange.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class ClockTimer;

namespace Ui {
class Error_disp;
}

// Which buttons the dialog shows.
enum class ErrorButtons : std::uint8_t {
    CancelOnly = 0,          // Cancel2 alone
    ContinueOrCancel = 1,    // Continue_button and Cancel_button
    All = 2,                 // the three (board-number check)
};

struct ErrorDialogContent {
    QString text;
    int codeShown = 0;
    ErrorButtons buttons = ErrorButtons::CancelOnly;
};

constexpr std::uint8_t BoardCheckMode = 64;

// Text, code and buttons for the dialog's mode and the values it shows.
ErrorDialogContent ErrorContentFor(std::uint8_t mode, std::uint8_t machineErrorCode, std::uint8_t boardNumberRead,
                                   std::int16_t currentBoard);

// The name of the error sound in the program folder.
inline const QString ErrorSoundFile = QStringLiteral("Dealing_Error.wav");

class Error_disp : public QDialog {
    Q_OBJECT

public:
    explicit Error_disp(QWidget* parent = nullptr);
    ~Error_disp() override;

    void Continue_button_Click();
    void Cancel_button_Click();
    void Cancel2_Click();
    void ErrorDialogPoll();  // Error_Timer1's tick

    ClockTimer* Error_Timer1;
    ErrorButtons ErrorDialogButtons = ErrorButtons::CancelOnly;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Form_Load();
    void SendPoll();
    // True when a status reply was read.
    bool ErrorDialogReadReply();
    bool ErrorDialogCommFailure();
    // Closes the dialog with `answer`; none keeps the caller's preset.
    void CloseWith(std::optional<ErrorAnswer> answer);
    std::optional<ErrorAnswer> AnswerWithoutButton() const;

    std::unique_ptr<Ui::Error_disp> ui;
    // The last poll's status reported the machine's start: the next poll
    // does not echo it, and takes it only if its status still reports it.
    bool startToConfirm_ = false;
};
