#pragma once
// Answers each dealing-error dialog as it opens, from a queue of presses, and
// keeps its text and code: the one answerer of the screens that show the
// dialog (dealing, poker, the service test deal).
#include "machine_screens/error_disp.h"
#include "support/operator_press.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

class ErrorDialogScript {
public:
    // Escape and CloseBox close the window without a button; StartButton
    // runs `startButton` (a press at the machine) and lets the dialog poll;
    // ContinueWhereOffered presses Continue, or Cancel where it is not offered.
    enum class Press { Continue, Cancel, Cancel2, Escape, CloseBox, StartButton, ContinueWhereOffered };

    ErrorDialogScript()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenDialog(); });
        timer_.start();
    }
    void Answer(Press press) { presses_.push_back(press); }
    // The texts and codes of the dialogs shown, one each.
    const QStringList& Texts() const { return texts_; }
    const QStringList& Codes() const { return codes_; }
    bool AllAnswered() const { return presses_.empty(); }
    std::function<void()> startButton;
    // The answer of a dialog that nothing in the queue answers.
    Press whenUnscripted = Press::Cancel;
    // What happens while a dialog is up, before its answer: at the machine,
    // or the dialog's own polls (`dialog`).
    std::function<void()> beforeAnswer;
    std::function<void(Error_disp& dialog)> whileUp;
    // Dialogs that closed by themselves before their answer.
    int closedByThemselves = 0;

private:
    void AnswerOpenDialog()
    {
        auto* dialog = qobject_cast<Error_disp*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        if (beforeAnswer) beforeAnswer();
        texts_ << dialog->findChild<QLabel*>(QStringLiteral("Error_label"))->text();
        codes_ << dialog->findChild<QLabel*>(QStringLiteral("Error_code"))->text();
        if (whileUp) whileUp(*dialog);
        if (!dialog->isVisible()) {
            ++closedByThemselves;
            return;
        }
        const Press press = presses_.empty() ? whenUnscripted : presses_.front();
        if (!presses_.empty()) presses_.pop_front();
        switch (press) {
        case Press::Continue: PressInModal(*dialog, "Continue_button"); break;
        case Press::ContinueWhereOffered:
            PressInModal(*dialog,
                         dialog->ErrorDialogButtons == ErrorButtons::CancelOnly ? "Cancel2" : "Continue_button");
            break;
        case Press::Cancel: PressInModal(*dialog, "Cancel_button"); break;
        case Press::Cancel2: PressInModal(*dialog, "Cancel2"); break;
        case Press::Escape: {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &escape);
            break;
        }
        case Press::CloseBox: dialog->close(); break;
        case Press::StartButton:
            // Seen by two polls in a row.
            startButton();
            dialog->ErrorDialogPoll();
            dialog->ErrorDialogPoll();
            break;
        }
    }

    QTimer timer_;
    std::deque<Press> presses_;
    QStringList texts_;
    QStringList codes_;
};
