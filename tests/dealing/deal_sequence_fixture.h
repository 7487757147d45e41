#pragma once
// The deal, read and sort sequences against the simulated machine: the
// fixture, and the script that answers the dealing-error dialog.
#include "dealing_fixture.h"

#include "core/deal_fixtures.h"
#include "machine_screens/deal_sequence.h"
#include "machine_screens/error_disp.h"
#include "support/operator_press.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <random>

// Answers each dealing-error dialog as it opens, from a queue, and keeps its
// text and code.
class ErrorDialogScript {
public:
    // Escape and CloseBox close the window without a button; StartButton
    // runs `startButton` (a press at the machine) and lets the dialog poll.
    enum class Press { Continue, Cancel, Cancel2, Escape, CloseBox, StartButton };

    ErrorDialogScript()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenDialog(); });
        timer_.start();
    }
    void Answer(Press press) { presses_.push_back(press); }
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

class DealSequenceTest : public DealingScreenTest {
protected:
    void SetUp() override
    {
        DealingScreenTest::SetUp();
        std::mt19937 random(7);
        SetBoards(1, RandomDeals(random, 4));
    }

    QPushButton* Button(const char* name) const { return Control<QPushButton>(name); }

    // The cards of each run logged OK lie whole in the pockets: a board's
    // cards each in its hand's pocket, thirteen a pocket; a sort's four decks
    // a suit a pocket.
    void ExpectLoggedOkIsWhole(const QString& line) const
    {
        if (!line.contains(QStringLiteral(" OK"))) return;
        SCOPED_TRACE(line.toStdString());
        if (line.startsWith(QStringLiteral("  Sort: "))) {
            for (int pocket = 1; pocket <= 4; ++pocket) {
                const auto& cards = machine.PocketCards(pocket);
                EXPECT_EQ(cards.size(), 52u);
                for (std::uint8_t card : cards)
                    EXPECT_EQ(pocket, (std::array{0, 4, 3, 1, 2})[SuitOfMachineCard(card)]) << int(card);
            }
            return;
        }
        for (int pocket = 1; pocket <= 4; ++pocket) EXPECT_EQ(machine.PocketCards(pocket).size(), 13u);
        ExpectPocketsHold(line.mid(2, 3).toInt());
    }

    // Presses start and lets the poll run what it starts; returns the log
    // lines of the boards and sorts run, each checked against the pockets.
    QStringList RunByStartPress()
    {
        static const QRegularExpression runLine(QStringLiteral("^  (\\d{3} : |Sort: )"));
        machine.PressStartButton();
        QStringList lines;
        for (int tick = 0; tick < 20 && lines.isEmpty() && ScreenOpen(); ++tick) {
            const qsizetype logged = LogLines().size();
            screen->Timer1_Timer();
            for (const QString& line : LogLines().mid(logged))
                if (runLine.match(line).hasMatch()) {
                    ExpectLoggedOkIsWhole(line);
                    lines << line;
                }
        }
        return lines;
    }

    // The operator leaves the screen; the next case opens it afresh.
    void ExitScreen()
    {
        PressButton(*screen, "cmdExit");
        screen.reset();
        CloseMachineLink();
        DealSequence = 0;
    }

    ErrorDialogScript errorDialogs;
};
