// The dealing-error dialog: texts and buttons by error, its answers, its poll
// with the start signal and a lost link, and the sound it plays.
#include "machine_screens/error_disp.h"

#include "dealing_fixture.h"

#include "core/messages.h"
#include "support/operator_press.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Codes the table does not know, here 0, 63 and 240, fall back to "Undefine Error" with Cancel as
// the one choice. The rows also show that several codes may share a text: 25 and 53 both give the
// recognition error, 9 and 16 both the card jam.
TEST(ErrorContent, TextsAndButtonsByMachineError)
{
    // Texts are compared exactly, blanks included: the one for code 5 ends in a space, while the
    // same words for code 21 do not. Trimming either in the table breaks its row.
    const struct {
        std::uint8_t code;
        const char* text;
        ErrorButtons buttons;
    } cases[] = {
        {1, "Card did not go to South", ErrorButtons::CancelOnly},
        {4, "Card did not go to North", ErrorButtons::CancelOnly},
        {5, "Extra Card in South ", ErrorButtons::CancelOnly},
        {6, "Extra Card in West", ErrorButtons::CancelOnly},
        {9, "Card Jam Error", ErrorButtons::CancelOnly},
        {16, "Card Jam Error", ErrorButtons::CancelOnly},
        {18, "Card did not go to West", ErrorButtons::CancelOnly},
        {21, "Extra Card in South", ErrorButtons::CancelOnly},
        {24, "Extra Card in North", ErrorButtons::CancelOnly},
        {25, "Card Recognition Error", ErrorButtons::ContinueOrCancel},
        {53, "Card Recognition Error", ErrorButtons::ContinueOrCancel},
        {54, "Duplicate Card Error", ErrorButtons::ContinueOrCancel},
        {55, "Card Feeding Error", ErrorButtons::ContinueOrCancel},
        {56, "Card Feeding Error", ErrorButtons::ContinueOrCancel},
        {57, "Break Dealing", ErrorButtons::ContinueOrCancel},
        {58, "Board or Board Insert not fitted correctly", ErrorButtons::ContinueOrCancel},
        {59, "No Top Cover", ErrorButtons::ContinueOrCancel},
        {60, "Flip Plate open", ErrorButtons::ContinueOrCancel},
        {61, "Card does not belong to selected National Settings", ErrorButtons::CancelOnly},
        {62, "Incorrect Card Order", ErrorButtons::CancelOnly},
        {63, "Undefine Error", ErrorButtons::CancelOnly},
        {240, "Undefine Error", ErrorButtons::CancelOnly},
        {0, "Undefine Error", ErrorButtons::CancelOnly},
    };
    for (const auto& c : cases) {
        const ErrorDialogContent content = ErrorContentFor(ErrorQuestion::MachineError(c.code));
        // The cast to int makes a failure print the code as a number; a std::uint8_t would be
        // streamed as a character.
        EXPECT_EQ(content.text, QString::fromLatin1(c.text)) << int(c.code);
        EXPECT_EQ(content.buttons, c.buttons) << int(c.code);
        // The code shown is the machine's own even when the text is the fallback, so 240 still
        // appears as 240.
        EXPECT_EQ(content.codeShown, c.code);
    }
}

TEST(ErrorContent, BoardCheckNamesTheBoards)
{
    // The first argument is the number read from the board and the second the board wanted. 12
    // against 7 gives the wrong-board text, and 0 as the first argument stands for a number that
    // could not be read.
    const ErrorDialogContent wrong = ErrorContentFor(ErrorQuestion::BoardCheck(12, 7));
    // QString::replace changes the string in place, so the expected text is built in a local copy
    // and the shared message stays as it is. The asterisks take 7, the hashes 12.
    QString text = Messages[MsgWrongBoardInserted];
    EXPECT_EQ(
        wrong.text,
        text.replace(QStringLiteral("***"), QStringLiteral("7")).replace(QStringLiteral("###"), QStringLiteral("12")));
    // A board check brings no machine code with it; the dialog content supplies 65 for a wrong
    // board and 64 for an unreadable one.
    EXPECT_EQ(wrong.codeShown, 65);
    EXPECT_EQ(wrong.buttons, ErrorButtons::All);
    const ErrorDialogContent unreadable = ErrorContentFor(ErrorQuestion::BoardCheck(0, 7));
    EXPECT_EQ(unreadable.text, Messages[MsgBoardNumberUnreadable]);
    EXPECT_EQ(unreadable.codeShown, 64);
}

class ErrorDialogTest : public DealingScreenTest {
protected:
    // The dialog polls over the link, so the link has to be open before a test creates one. A
    // handle of -1 means that the open failed; the fatal assertion then keeps the test body from
    // running.
    void SetUp() override
    {
        DealingScreenTest::SetUp();
        OpenMachineLink(DealingLinkTimeout);
        ASSERT_NE(UsbHandle, -1);
    }

    // show() returns at once, where exec() would wait for an answer, so the test can press buttons
    // and call the poll itself. The dialog must be shown before buttons are checked, because
    // isVisible() is false for a child of a hidden window.
    static std::unique_ptr<Error_disp> Show(const ErrorQuestion& question)
    {
        auto dialog = std::make_unique<Error_disp>(question);
        dialog->show();
        return dialog;
    }
    static std::unique_ptr<Error_disp> ShowMachineError(std::uint8_t code)
    {
        return Show(ErrorQuestion::MachineError(code));
    }

    // The lookup goes by Qt object name, not by caption, since captions change with the question.
    // A name that matches no push button gives null, so the names in the tests must follow those
    // set in the dialog.
    static QPushButton* Button(Error_disp& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
};

TEST_F(ErrorDialogTest, ButtonsAndAnswers)
{
    // Code 30 lies between the recognition codes 25 and 53 of the table test and offers both
    // Continue and Cancel.
    const ErrorQuestion recognition = ErrorQuestion::MachineError(30);
    const ErrorQuestion wrongBoard = ErrorQuestion::BoardCheck(12, 7);
    // An answer depends on the question as well as on the button: Cancel2 cancels after a card
    // jam, but after a board check it means dealing to the current board.
    const struct {
        const char* name;
        ErrorQuestion question;
        const char* button;
        ErrorAnswer answer;
    } cases[] = {
        {"continue", recognition, "Continue_button", ErrorAnswer::ContinueOrTryAgain},
        {"cancel", recognition, "Cancel_button", ErrorAnswer::Cancel},
        {"cancel only", ErrorQuestion::MachineError(9), "Cancel2", ErrorAnswer::Cancel},
        {"try again", wrongBoard, "Continue_button", ErrorAnswer::ContinueOrTryAgain},
        {"deal anyway", wrongBoard, "Cancel2", ErrorAnswer::DealToCurrentBoard},
        {"cancel check", wrongBoard, "Cancel_button", ErrorAnswer::Cancel},
    };
    for (const auto& c : cases) {
        auto dialog = Show(c.question);
        // The timer polls every 100 ms while the dialog is up. An answer has to stop it as well as
        // hide the dialog, or polling would go on behind the calling screen.
        EXPECT_TRUE(dialog->Error_Timer1->isActive()) << c.name;
        EXPECT_EQ(dialog->Error_Timer1->interval(), 100) << c.name;
        PressButton(Button(*dialog, c.button));
        // Closing hides the dialog without destroying it, as the unique_ptr still owns it, so the
        // answer can be read afterwards.
        EXPECT_EQ(dialog->ErrorDialogAnswer(), c.answer) << c.name;
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_FALSE(dialog->Error_Timer1->isActive()) << c.name;
    }

    auto check = Show(wrongBoard);
    EXPECT_EQ(Button(*check, "Continue_button")->text(), QStringLiteral("Try again"));
    EXPECT_EQ(Button(*check, "Cancel2")->text(), QStringLiteral("Deal to the current board"));
    EXPECT_EQ(Button(*check, "Cancel_button")->text(), QStringLiteral("Cancel"));
    for (const char* name : {"Continue_button", "Cancel2", "Cancel_button"})
        EXPECT_TRUE(Button(*check, name)->isVisible());
    EXPECT_EQ(check->findChild<QLabel*>(QStringLiteral("Error_code"))->text(), QStringLiteral("Error Code: 65"));
    EXPECT_EQ(check->windowTitle(), QStringLiteral("Dealing Error"));

    // With Cancel as the one choice, the visible button is Cancel2, captioned "Cancel"; when
    // Continue is offered too, Cancel2 is the hidden one.
    auto jam = ShowMachineError(9);
    EXPECT_FALSE(Button(*jam, "Continue_button")->isVisible());
    EXPECT_TRUE(Button(*jam, "Cancel2")->isVisible());
    EXPECT_EQ(Button(*jam, "Cancel2")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(jam->findChild<QLabel*>(QStringLiteral("Error_label"))->text(), QStringLiteral("Card Jam Error"));
    EXPECT_EQ(jam->findChild<QLabel*>(QStringLiteral("Error_code"))->text(), QStringLiteral("Error Code: 9"));
    auto shown = Show(recognition);
    EXPECT_TRUE(Button(*shown, "Continue_button")->isVisible());
    EXPECT_FALSE(Button(*shown, "Cancel2")->isVisible());
}

// The machine's start button closes the dialog once two polls in a row see
// it, the second not echoing it; a start reported once, by a late reply of a
// start long answered, closes nothing.
TEST_F(ErrorDialogTest, StartButtonClosesTheDialog)
{
    const struct {
        std::uint8_t code;
        ErrorAnswer answer;
    } cases[] = {// Continue on offer: it is the answer; else the start cancels.
                 {30, ErrorAnswer::ContinueOrTryAgain},
                 {9, ErrorAnswer::Cancel}};
    for (const auto& c : cases) {
        auto dialog = ShowMachineError(c.code);
        // The first poll carries the flags of the caller's last status reply.
        StartSignal = 1;
        BoardSensed = 1;
        // An arbitrary marker, put in the send buffer to show that building the poll does not
        // touch this byte.
        TxCmd[2] = 0xAB;
        dialog->ErrorDialogPoll();
        const ReceivedFrame& poll = machine.ReceivedFrames().back();
        // The poll is a status command that hands the two flags back in byte 1: with StartSignal
        // and BoardSensed both 1 that byte is 6.
        EXPECT_EQ(poll.code(), MachineCommand::Status);
        EXPECT_EQ(poll.bytes[1], 6);
        EXPECT_EQ(poll.bytes[2], 0xAB) << "byte 2 is left as it was";
        for (int i = 3; i <= 6; ++i) EXPECT_EQ(poll.bytes[i], 0);
        EXPECT_TRUE(dialog->isVisible());
        // The leftover start was echoed but not taken as a press. The reply reports no start,
        // which brings the flag back to 0.
        EXPECT_EQ(StartSignal, 0);

        // Set beforehand so that the check for 0 after closing proves that it was cleared.
        PollBusy = 1;
        machine.PressStartButton();
        dialog->ErrorDialogPoll();
        EXPECT_TRUE(dialog->isVisible()) << "seen once";
        dialog->ErrorDialogPoll();
        // After the first sighting StartSignal is set, yet the second poll must hold back the
        // echo. An echo clears the button in the machine, and the second sighting that closes the
        // dialog would then be lost.
        EXPECT_EQ(machine.ReceivedFrames().back().bytes[1] & PollFlag::StartEcho, 0) << "not echoed before it is taken";
        EXPECT_FALSE(dialog->isVisible()) << int(c.code);
        EXPECT_EQ(dialog->ErrorDialogAnswer(), c.answer) << int(c.code);
        EXPECT_EQ(PollBusy, 0);
        dialog->ErrorDialogPoll();  // the echo clears the button
        StartSignal = 0;
    }
    // No start signal, or one only in a late reply: the dialog stays.
    auto dialog = ShowMachineError(30);
    dialog->ErrorDialogPoll();
    // The count plus one aims the fault at the very next poll. Its crafted status carries the
    // start flag although nobody pressed the button.
    machine.config.replyFaults = {{.frame = machine.ReceivedFrameCount() + 1,
                                   .kind = ReplyFaultKind::Earlier,
                                   .earlier = {MachineReply::Status, 30, 5, 5, 4, 4, StatusFlag::StartSignal}}};
    // The polls after the late reply give the dialog the chance to see a second start in a row;
    // none comes, so it stays open.
    for (int poll = 0; poll < 3; ++poll) dialog->ErrorDialogPoll();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ErrorDialogTest, LostLinkClosesWithCancel)
{
    auto dialog = ShowMachineError(30);
    const int frame = machine.ReceivedFrameCount();
    // Two failures in a row are needed to give up, so the faults are aimed at the next two frames.
    machine.config.replyFaults = {{.frame = frame + 1}, {.frame = frame + 2}};
    dialog->ErrorDialogPoll();
    EXPECT_TRUE(dialog->isVisible()) << "one failure: the next tick polls again";
    dialog->ErrorDialogPoll();
    // Fatal because the lines below index the first box; exactly one box also means the loss is
    // announced once.
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text,
              QStringLiteral("            Lost Communication with Quorvel  -  Dealing Aborted             "));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::OkOnly);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Quorvel"));
    EXPECT_EQ(dialog->ErrorDialogAnswer(), ErrorAnswer::Cancel);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CommunicationLost, 0);
    EXPECT_EQ(CommErrorCount, 2) << "the calling screen meets the failure itself";
}

TEST(ErrorSound, TheBuildMakesAShortWave)
{
    QFile file(QStringLiteral(QUORVEL_ERROR_SOUND));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A plain PCM WAV header takes 44 bytes, so a larger file holds samples too.
    ASSERT_GT(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
    // Bytes 4 to 7 hold the RIFF size and are passed over. Reading eight bytes from offset 8
    // checks the WAVE mark and that the format chunk follows it directly.
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_LT(bytes.size(), 200000);
}

}  // namespace
