// The board-number dialog after a load of boards without numbers.
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/messages.h"
#include "core/screens.h"
#include "dealfiles/deal_files.h"
#include "dealfiles/load_number.h"
#include "platform/settings.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the real dialog over a set placed in the globals. Messages go to the scripted prompts, so a
// refused number is checked through its recorded box.
class LoadNumberTest : public ::testing::Test {
protected:
    // A loaded set of `count` boards at 1..count, as the readers leave it.
    void Loaded(int count, const char* format = "BRI")
    {
        // The fixed seed gives each call the same random sequence, and the deals are kept to
        // compare with the boards after a move.
        std::mt19937 random(11);
        deals = RandomDeals(random, count);
        SetBoards(1, deals);
        LoadedFormat = QString::fromLatin1(format);
        // Built only after the set and the format name are in place, because the dialog shows
        // both. A second call replaces the earlier dialog.
        dialog = std::make_unique<Load_number>();
        dialog->show();
    }

    template <typename T>
    T* Control(const char* name)
    {
        // Gives null when no child has both this object name and this type, so the names used in
        // the tests must match the dialog's controls.
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }

    // Types `text` over the first board and presses OK.
    void Enter(const QString& text)
    {
        Control<QLineEdit>("txtFirstBoard")->setText(text);
        PressButton(*dialog, "Command1");
    }

    ScriptedPrompts prompts;
    std::vector<BoardRecord> deals;
    std::unique_ptr<Load_number> dialog;
};

TEST_F(LoadNumberTest, ShowsTheLoadedSetAndItsFormat)
{
    Loaded(32);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Boards Numbers"));
    EXPECT_EQ(Control<QLabel>("lblBoardLoaded")->text(), QStringLiteral("32 Boards were loaded"));
    EXPECT_EQ(Control<QLabel>("lblFormat")->text(),
              QStringLiteral("BRI format does not support board numbers. Loaded boards are allocated as follows:"));
    EXPECT_EQ(Control<QLabel>("lblFirstBoard")->text(), QStringLiteral("First Board:"));
    EXPECT_EQ(Control<QLabel>("lblLastBoard")->text(), QStringLiteral("Last Board:"));
    EXPECT_EQ(Control<QLabel>("lblChangeBoards")->text(), Messages[MsgAllocationHint]);
    EXPECT_EQ(Control<QPushButton>("Command1")->text(), QStringLiteral("OK"));
    EXPECT_EQ(Control<QLineEdit>("txtFirstBoard")->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QLineEdit>("txtLastBoard")->text(), QStringLiteral("32"));
    // Without a close button in the title bar, OK is the visible way out.
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);

    // DUP can carry board numbers, so the sentence about a format without them would be untrue and
    // another message is shown.
    Loaded(4, "DUP");
    EXPECT_EQ(Control<QLabel>("lblFormat")->text(), Messages[MsgDupNoBoardNumbers]);
}

TEST_F(LoadNumberTest, TheHighestFirstBoardStillEndsAt640)
{
    Loaded(32);
    // With 32 boards the highest possible start is 640 - 32 + 1 = 609, so 610 is the first value
    // refused, and the message names 609 as the limit.
    Enter(QStringLiteral("610"));
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text,
              QString(Messages[MsgBadFirstBoard]).replace(QStringLiteral("***"), QStringLiteral("609")));
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Incorrect value entered"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Critical);
    // A refusal leaves the dialog open and the set where it was, so the next entry works on the
    // same 32 boards.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(FirstBoard, 1);

    Enter(QStringLiteral("609"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(FirstBoard, 609);
    EXPECT_EQ(LastBoard, 640);
    // Checks both ends of the move: the last deal sits at 640 and the first at 609.
    EXPECT_EQ(BoardSet[640].Holder, deals[31].Holder);
    EXPECT_EQ(BoardSet[609].Holder, deals[0].Holder);
}

TEST_F(LoadNumberTest, MovedBoardsGetTheirNumbersDealersAndVulnerabilities)
{
    Loaded(3);
    Enter(QStringLiteral("5"));
    EXPECT_EQ(FirstBoard, 5);
    EXPECT_EQ(LastBoard, 7);
    // Dealers repeat every four boards, so board 5 has the dealer of board 1, North.
    const std::uint8_t dealers[] = {1, 2, 3};
    // In the standard duplicate table boards 5, 6 and 7 are vulnerable for North-South, East-West
    // and both, coded here as 2, 3 and 4.
    const std::uint8_t vulnerabilities[] = {2, 3, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(BoardSet[5 + i].Holder, deals[i].Holder);
        EXPECT_EQ(BoardSet[5 + i].BoardNumber, 5 + i);
        EXPECT_EQ(BoardSet[5 + i].Dealer, dealers[i]);
        EXPECT_EQ(BoardSet[5 + i].Vulnerability, vulnerabilities[i]);
    }
    // OK on the proposed 1 still makes the dealers and vulnerabilities explicit.
    Loaded(2);
    Enter(QStringLiteral("1"));
    EXPECT_EQ(BoardSet[2].Dealer, 2);
    EXPECT_EQ(BoardSet[2].Vulnerability, 2);
}

TEST_F(LoadNumberTest, TheBoxTakesOnlyNumbersAndAnEmptyBoxIsRefused)
{
    // A full set can start nowhere but at 1, since 640 - 640 + 1 = 1.
    Loaded(640);
    QLineEdit* first = Control<QLineEdit>("txtFirstBoard");
    first->setText(QStringLiteral("12"));
    // The last board is plain arithmetic while typing, 12 + 640 - 1 = 651. The limit is applied
    // when OK is pressed.
    EXPECT_EQ(Control<QLineEdit>("txtLastBoard")->text(), QStringLiteral("651"));
    first->setText(QStringLiteral("12x"));
    EXPECT_EQ(first->text(), QStringLiteral("12"));
    // Input that is not accepted puts the previous text back, here for a number of four digits as
    // for the letter above.
    first->setText(QStringLiteral("1000"));
    EXPECT_EQ(first->text(), QStringLiteral("12"));
    first->setText(QString());
    // An empty box counts as 0 in the sum: 0 + 640 - 1 = 639.
    EXPECT_EQ(Control<QLineEdit>("txtLastBoard")->text(), QStringLiteral("639"));
    PressButton(*dialog, "Command1");
    Enter(QStringLiteral("2"));
    // One box came from OK on the empty field and one from the 2.
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_TRUE(prompts.boxes()[1].text.contains(QStringLiteral("between 1 and 1")));
    Enter(QStringLiteral("1"));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LoadNumberTest, ClosingWithoutOkChangesNothing)
{
    Loaded(3);
    Control<QLineEdit>("txtFirstBoard")->setText(QStringLiteral("9"));
    dialog->reject();
    EXPECT_EQ(FirstBoard, 1);
    EXPECT_EQ(LastBoard, 3);
    // Still 0, as the load left it: dealers are filled in by OK, not by opening the dialog or
    // typing in it.
    EXPECT_EQ(BoardSet[1].Dealer, 0);
}

TEST(BoardNumberAllocation, ShownOnlyWhileTheSettingIsOne)
{
    int shown = 0;
    RegisterScreen(QStringLiteral("Load_number"), [&](QWidget* parent) {
        ++shown;
        auto* screen = new QDialog(parent);
        QTimer::singleShot(0, screen, &QDialog::reject);
        return screen;
    });
    // The test has not touched the setting yet, so this call shows what happens before anyone has
    // changed it.
    OfferBoardNumberAllocation();
    EXPECT_EQ(shown, 1);
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Load_Allocation"), QStringLiteral("0"));
    OfferBoardNumberAllocation();
    EXPECT_EQ(shown, 1);
}

}  // namespace
