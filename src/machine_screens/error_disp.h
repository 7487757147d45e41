#pragma once
// The dealing-error dialog: names a machine error or a failed board-number
// check, offers the answers that fit it, plays the error sound and polls the
// machine so that its start button can close the dialog too. A screen asks
// it with AskErrorDialog and goes on by the answer.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class ClockTimer;

// The operator's answer to the dealing-error dialog; a board's log line
// carries its number.
enum class ErrorAnswer : std::uint8_t {
    Cancel = 0,              // stop the run; at the board-number check, leave the board undealt
    ContinueOrTryAgain = 1,  // go on with the stopped run; at the board-number check, read the board again
    DealToCurrentBoard = 2,  // at the board-number check: deal to the current board all the same
};

// What the dialog is about: a machine error, or a board-number check that
// failed (64, the code a board's log line gives it).
enum class ErrorDialogMode : std::uint8_t { MachineError = 0, BoardCheck = 64 };

// What the dialog asks about.
struct ErrorQuestion {
    ErrorDialogMode mode = ErrorDialogMode::MachineError;
    std::uint8_t machineErrorCode = 0;  // a machine error: the code the status reported
    std::uint8_t boardNumberRead = 0;   // the board-number check: the number read, 0 none
    std::int16_t currentBoard = 0;      // the board-number check: the board expected

    static ErrorQuestion MachineError(std::uint8_t code) { return {ErrorDialogMode::MachineError, code, 0, 0}; }
    static ErrorQuestion BoardCheck(std::uint8_t boardNumberRead, std::int16_t currentBoard)
    {
        return {ErrorDialogMode::BoardCheck, 0, boardNumberRead, currentBoard};
    }
    bool IsBoardCheck() const { return mode == ErrorDialogMode::BoardCheck; }
};

// Shows the dialog modally over `parent` and returns the operator's answer.
// Escape, the close box and a lost link answer Cancel, and so does the start
// button where Continue is not offered.
ErrorAnswer AskErrorDialog(QWidget* parent, const ErrorQuestion& question);

namespace Ui {
class Error_disp;
}

// Which buttons the dialog shows.
enum class ErrorButtons : std::uint8_t {
    CancelOnly = 0,        // Cancel2 alone
    ContinueOrCancel = 1,  // Continue_button and Cancel_button
    All = 2,               // the three (board-number check)
};

struct ErrorDialogContent {
    QString text;
    int codeShown = 0;
    ErrorButtons buttons = ErrorButtons::CancelOnly;
};

// Text, code and buttons for the question.
ErrorDialogContent ErrorContentFor(const ErrorQuestion& question);

// The name of the error sound in the program folder.
inline const QString ErrorSoundFile = QStringLiteral("Dealing_Error.wav");

class Error_disp : public QDialog {
    Q_OBJECT

public:
    explicit Error_disp(const ErrorQuestion& question, QWidget* parent = nullptr);
    ~Error_disp() override;

    // The answer the dialog closed with; Cancel until then.
    ErrorAnswer ErrorDialogAnswer() const { return answer_; }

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
    void CloseWith(ErrorAnswer answer);

    std::unique_ptr<Ui::Error_disp> ui;
    const ErrorQuestion question_;
    ErrorAnswer answer_ = ErrorAnswer::Cancel;
    // The last poll's status reported the machine's start: the next poll
    // does not echo it, and takes it only if its status still reports it.
    bool startToConfirm_ = false;
};
