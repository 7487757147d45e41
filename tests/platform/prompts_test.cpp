// The Qt message boxes answered from the keyboard: a key pressed in the box
// reaches the button that has the focus first and then the box's own key
// handling, as a key the operator types does.
#include "platform/prompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Presses and releases `key` in the message box that is about to be shown.
void PressKeyInNextBox(Qt::Key key, const QString& text)
{
    QTimer::singleShot(0, [=] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box open";
            return;
        }
        QWidget* target = box->focusWidget() ? box->focusWidget() : box.data();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        if (box) QCoreApplication::sendEvent(target, &release);
        // A key that answers clicks its button at once or within a moment; a
        // box still open after that has ignored the key.
        if (box)
            QTimer::singleShot(2000, box, [box] {
                ADD_FAILURE() << "the key did not answer the box";
                box->done(0);
            });
    });
}

TEST(QtMessageBoxTest, EachButtonAnswersToItsLetterAndReturnToTheDefault)
{
    using namespace MsgStyle;
    const struct {
        const char* name;
        int style;
        Qt::Key key;
        const char* text;
        int answer;
    } cases[] = {
        {"N on a Yes/No question", YesNo | Exclamation, Qt::Key_N, "n", MsgResult::No},
        {"Y", YesNo | Question, Qt::Key_Y, "y", MsgResult::Yes},
        {"N with Yes/No/Cancel", YesNoCancel | Exclamation, Qt::Key_N, "n", MsgResult::No},
        {"C with Yes/No/Cancel", YesNoCancel | Exclamation, Qt::Key_C, "c", MsgResult::Cancel},
        {"R with Retry/Cancel", RetryCancel | Exclamation, Qt::Key_R, "r", MsgResult::Retry},
        {"O with OK/Cancel", OkCancel, Qt::Key_O, "o", MsgResult::Ok},
        {"I with Abort/Retry/Ignore", AbortRetryIgnore, Qt::Key_I, "i", MsgResult::Ignore},
        // Return keeps meaning the default button that the caller chose.
        {"Return, first default", YesNo, Qt::Key_Return, "\r", MsgResult::Yes},
        {"Return, second default", YesNo | DefaultButton2, Qt::Key_Return, "\r", MsgResult::No},
    };
    for (const auto& c : cases) {
        PressKeyInNextBox(c.key, QString::fromLatin1(c.text));
        EXPECT_EQ(MsgBox(QStringLiteral("Current Board Set has not been saved."), c.style, QStringLiteral("Exit")),
                  c.answer)
            << c.name;
        EXPECT_FALSE(PromptShowing()) << c.name;
    }
}

}  // namespace

namespace {

// A question about what a window shows stands beside that window, wherever
// the window is on the screen, and not over it.
TEST(QtMessageBoxTest, ABoxClearOfAWindowLeavesItInView)
{
    QWidget window;
    window.resize(330, 200);
    const QRect room = window.screen()->availableGeometry();
    const QPoint places[] = {room.topLeft() + QPoint(10, 10), room.center() - QPoint(165, 100),
                             room.bottomRight() - QPoint(340, 210)};
    for (const QPoint& place : places) {
        window.move(place);
        window.show();
        QRect shown;
        // Looked at once the box has settled where it is shown.
        QTimer::singleShot(0, [&shown] {
            QTimer::singleShot(0, [&shown] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) {
                    ADD_FAILURE() << "no message box open";
                    return;
                }
                shown = box->frameGeometry();
                box->done(0);
            });
        });
        MsgBoxClearOf(QStringLiteral("Update the parameters?\r\nA second line of the question."),
                      MsgStyle::YesNo | MsgStyle::Information, QStringLiteral("Auto Setup"), &window);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_FALSE(shown.intersects(window.frameGeometry())) << place.x() << "," << place.y();
        EXPECT_TRUE(room.contains(shown)) << place.x() << "," << place.y();
    }
}

}  // namespace
