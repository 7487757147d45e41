// The maintenance screen's tests and tool windows on the simulated machine:
// feed a card, the camera LEDs and board-switch boxes, the test values, the
// factory screen, the test deal with its service-file offer, the automatic
// set-up and the board-switch calibration. The tool windows are doubles
// registered under their names that leave the shared values as the real
// windows do.
#include "maintenance_fixture.h"

#include "core/messages.h"
#include "core/screens.h"
#include "core/startup.h"
#include "generator/log_lines.h"
#include "maintenance_common/live_status.h"
#include "maintenance_common/test_deal.h"
#include "protocol/machine_protocol.h"
#include "service/advance_form.h"
#include "service/auto_setup.h"
#include "service/board_calibration.h"
#include "service/test_deal_form.h"
#include "support/operator_press.h"
#include "support/received_frames.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <tuple>

namespace {

namespace Cmd = MachineCommand;

// A tool window that runs `work` once it is shown and closes.
void RegisterDouble(const QString& name, std::function<void()> work)
{
    // The factory lambda holds its own copy of `work`, so the callable outlives the RegisterDouble
    // call. What `work` captured by reference is not copied: those locals must still exist when
    // the window opens, which is why tests with a loop register a new double in each pass.
    RegisterScreen(name, [work](QWidget* parent) {
        auto* window = new QDialog(parent);
        // A zero timer fires from the event loop, so the window is returned to its caller before
        // the work starts. Passing the window as context ties the timer to it: if the window is
        // destroyed first, the callback does not run and its pointer is not used.
        QTimer::singleShot(0, window, [work, window] {
            work();
            // Closing comes last because whoever waits for the window reads the shared values once
            // it has closed; they have to be set by then.
            window->accept();
        });
        return window;
    });
}

}  // namespace

// A press is checked by its place in the list of received frames. The list counts from zero, so
// the frame count taken before the press is the index of the first frame sent after it. The feed
// travels as a 1 in byte 2 of the Outputs frame. The count of feed requests must still be 1 after
// the second press, made while MaintenanceBusy is set.
TEST_F(MaintenanceScreenTest, FeedCardAsksForOneCardInAStatusPoll)
{
    OpenAndIdentify();
    const std::size_t before = FrameCount();
    PressButton(Control<QPushButton>("Feed_card"));
    EXPECT_EQ(machine.FeedCardRequests(), 1);
    ASSERT_GT(FrameCount(), before);
    EXPECT_EQ(machine.ReceivedFrames()[before].code(), Cmd::Outputs);
    EXPECT_EQ(machine.ReceivedFrames()[before].bytes[2], 1);

    // A running sequence holds the poll, and the feed with it.
    MaintenanceBusy = 1;
    PressButton(*screen, "Feed_card");
    EXPECT_EQ(machine.FeedCardRequests(), 1);
    // MaintenanceBusy is a shared value that outlives the press, so the test puts it back to zero
    // itself; left at 1 it would go on holding the poll.
    MaintenanceBusy = 0;
}

TEST_F(MaintenanceScreenTest, CameraLedsOffLeaveTheFlipPlateIndicatorWithoutAReading)
{
    OpenAndIdentify();
    auto* flip = Control<QLineEdit>("Flip_Switch");
    Control<QCheckBox>("Cam_leds")->setChecked(true);
    // The poll is called by hand, so the test need not wait for the timer. It is what colours the
    // indicator and writes the reading, hence the tick comes before it.
    screen->Timer1m_Timer();
    EXPECT_EQ(flip->palette().color(QPalette::Base), QColor(128, 255, 128));
    const QString reading = flip->text();
    EXPECT_FALSE(reading.isEmpty());

    // No poll is called after unticking, so the colour has to change in the box's own handler. The
    // text stays at the last reading: the neutral button colour, not an empty field, tells that
    // the reading no longer counts.
    Control<QCheckBox>("Cam_leds")->setChecked(false);
    EXPECT_EQ(flip->palette().color(QPalette::Base), QPalette().color(QPalette::Button));
    EXPECT_EQ(flip->text(), reading);
}

// Ticking Ignore_box greys out Use_Board on both firmwares. Unticking it differs: with minor 0x70
// Use_Board becomes available again, with 0x6F it stays disabled. The two cases sit on either side
// of that limit.
TEST_F(MaintenanceScreenTest, DisableBoardSwitchGovernsTheBoardReaderBox)
{
    struct Case {
        std::uint8_t minor;
        bool enabledAfterUnticking;
    };
    for (const Case c : {Case{0x70, true}, Case{0x6F, false}}) {
        // The firmware is set before the opening because the screen learns it while identifying
        // the machine; a change made afterwards would not reach the screen under test.
        machine.config.firmwareMajor = 2;
        machine.config.firmwareMinor = c.minor;
        OpenAndIdentify();
        auto* ignore = Control<QCheckBox>("Ignore_box");
        auto* useBoard = Control<QCheckBox>("Use_Board");
        ASSERT_TRUE(ignore->isEnabled());
        ignore->setChecked(true);
        // The cast makes the failure message print a number: a std::uint8_t is streamed as a
        // character, so 0x70 would appear as the letter p instead of 112.
        EXPECT_FALSE(useBoard->isEnabled()) << int(c.minor);
        ignore->setChecked(false);
        EXPECT_EQ(useBoard->isEnabled(), c.enabledAfterUnticking) << int(c.minor);
        screen->close();
        // The screen is destroyed as well as closed, so the next case starts from a new one that
        // reads the changed firmware and has no box state left from this case.
        screen.reset();
    }
}

TEST_F(MaintenanceScreenTest, TestShowsTheMachinesTestValuesAndASecondClickHidesThem)
{
    ServiceLevel = 2;
    // Falling values keep index and value apart on each line: index 0 holds 255 and index 127
    // holds 128. A display that mixed up the two columns or reversed the order would fail the
    // checks below.
    for (std::size_t i = 0; i < machine.config.testValues.size(); ++i)
        machine.config.testValues[i] = static_cast<std::uint8_t>(255 - i);
    OpenAndIdentify();
    auto* text = Control<QPlainTextEdit>("TestText");
    EXPECT_TRUE(text->isHidden());
    // Text left in the hidden field must be replaced, not added to; with "old" still there the
    // first line would not read "0  255" and the line count would be off.
    text->setPlainText(QStringLiteral("old"));

    const std::size_t before = FrameCount();
    PressButton(Control<QPushButton>("Test"));
    EXPECT_FALSE(text->isHidden());
    ASSERT_EQ(FrameCount(), before + 1);
    EXPECT_EQ(machine.ReceivedFrames().back().code(), Cmd::Test);
    const QStringList lines = text->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 129);  // 128 lines, each closed by its line end
    EXPECT_EQ(lines[0], QStringLiteral("0  255"));
    EXPECT_EQ(lines[127], QStringLiteral("127  128"));
    EXPECT_EQ(screen->TestValues[0], 255);
    EXPECT_EQ(screen->TestValues[127], 128);

    // The second click just hides the text. The frame count stays at one above the starting count,
    // so hiding must not ask the machine for the values again.
    PressButton(Control<QPushButton>("Test"));
    EXPECT_TRUE(text->isHidden());
    EXPECT_EQ(FrameCount(), before + 1);
}

// The boxes take free text, and whatever they hold becomes a byte without a message box. The frame
// carries the two bytes in places 1 and 2 with zeros in 3 to 6, and the machine must have stored
// the same pair.
TEST_F(MaintenanceScreenTest, TestWriteSendsTheTwoBoxesAsBytes)
{
    ServiceLevel = 2;
    OpenAndIdentify();
    struct Case {
        const char* test6;
        const char* test7;
        std::uint8_t byte1;
        std::uint8_t byte2;
    };
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. Text without a leading
    // number gives 0, "7 units" gives its leading 7, and values outside a byte are held at its
    // ends, so 300 becomes 255 and -4 becomes 0.
    const Case cases[] = {{"12.5", "letters", 12, 0}, {"13.5", "7 units", 14, 7}, {"300", "-4", 255, 0}};
    for (const Case& c : cases) {
        Control<QLineEdit>("Test6")->setText(QString::fromLatin1(c.test6));
        Control<QLineEdit>("Test7")->setText(QString::fromLatin1(c.test7));
        PressButton(Control<QPushButton>("Test_write"));
        // Taking the last frame also checks that nothing follows the write: a further request
        // after it would be found here in place of TestWrite.
        const ReceivedFrame& frame = machine.ReceivedFrames().back();
        EXPECT_EQ(frame.code(), Cmd::TestWrite) << c.test6;
        EXPECT_EQ(frame.bytes[1], c.byte1) << c.test6;
        EXPECT_EQ(frame.bytes[2], c.byte2) << c.test6;
        for (int b = 3; b <= 6; ++b) EXPECT_EQ(frame.bytes[b], 0) << c.test6 << " " << b;
        EXPECT_EQ(machine.TestWriteValues(), (std::array<std::uint8_t, 2>{c.byte1, c.byte2}));
    }
    EXPECT_FALSE(Control<QPlainTextEdit>("TestText")->isHidden());
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(MaintenanceScreenTest, AdvanceShowsTheFactoryScreenThenReadsTheIdentityAgain)
{
    ServiceLevel = 1;
    OpenAndIdentify();
    bool opened = false;
    // The double changes the machine's configuration, not the screen. The new serial number, year
    // and board count can therefore reach the fields only if the screen asks the machine again
    // after the window closes. DateRequested is set here and must be back at 0 afterwards, so the
    // screen has to clear it.
    RegisterDouble(QStringLiteral("Advance_form"), [&] {
        opened = true;
        DateRequested = 1;
        // The factory writes a new identity and sets the dealt boards.
        machine.config.serialNumber = 2345;
        machine.config.manufactureYear = 2026;
        machine.config.boardsDealt = 77;
    });
    const std::size_t before = FrameCount();
    PressButton(Control<QPushButton>("Advance"));
    EXPECT_TRUE(opened);
    EXPECT_EQ(DateRequested, 0);
    // The comparison covers the whole list of frames since the press, as pairs of code and page:
    // counters first, then identity pages 1 and 2. A frame too many, such as a poll in between,
    // fails it just as a missing one does.
    EXPECT_EQ(Frames(before),
              (std::vector<std::pair<int, int>>{{Cmd::Counters, 0}, {Cmd::Identity, 1}, {Cmd::Identity, 2}}));
    for (std::size_t i = before + 1; i < FrameCount(); ++i) EXPECT_EQ(machine.ReceivedFrames()[i].bytes[2], 0);
    EXPECT_EQ(machine.ReceivedFrames()[before].bytes[2], 0);
    EXPECT_EQ(Control<QLineEdit>("Serial_number")->text(), QStringLiteral("2345"));
    EXPECT_TRUE(Control<QLineEdit>("Manuf_date")->text().endsWith(QStringLiteral("/2026")));
    EXPECT_EQ(Control<QLineEdit>("Boards_dealed")->text(), QStringLiteral("77"));
    // The poll was never stopped for it.
    EXPECT_TRUE(screen->Timer1m->isActive());
}

// The status poll goes on while the factory screen is open; when it loses the
// link the maintenance screen closes, and the factory screen over it with it,
// after one box.
TEST_F(MaintenanceScreenTest, ALostLinkBehindTheFactoryScreenClosesItToo)
{
    ServiceLevel = 1;
    OpenAndIdentify();
    bool stillOpen = false;
    // The real Advance_form is used here because the test is about whether it gets closed from
    // outside; a double that closes itself could not show that.
    RegisterScreen(QStringLiteral("Advance_form"), [&](QWidget* parent) {
        auto* window = new Advance_form(parent);
        // Runs once the factory screen has loaded: its work starts from its first events.
        QMetaObject::invokeMethod(
            window,
            [&, window] {
                // The call is queued a second time from inside the first, which places it behind
                // the events that the first round of loading has posted. `window` is captured by
                // value since it is a local of the factory lambda, which has returned by then; the
                // test's own variables outlive the press and can be held by reference.
                QMetaObject::invokeMethod(
                    window,
                    [&, window] {
                        // Faults are given by frame number. After 40 received frames, for example,
                        // the replies to numbers 41 and 42 are dropped. Two lost replies in a row
                        // make the screen give the link up. The count must be read right before
                        // the poll, or other frames would use up the numbers.
                        const int next = machine.ReceivedFrameCount();
                        machine.config.replyFaults = {{next + 1, ReplyFaultKind::Drop},
                                                      {next + 2, ReplyFaultKind::Drop}};
                        screen->Timer1m_Timer();
                        // The visibility is read straight after the poll and before the fallback
                        // below, which would otherwise hide the failure. The fallback closes a
                        // window that is still open so that the press can return and the test
                        // fails instead of hanging.
                        stillOpen = window->isVisible();
                        if (stillOpen) window->done(QDialog::Rejected);
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return window;
    });
    PressButton(Control<QPushButton>("Advance"));
    EXPECT_EQ(CommunicationLost, 1);
    EXPECT_FALSE(stillOpen);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLostCommunicationMaintenance]);
    EXPECT_FALSE(machine.IsOpen());
}

namespace {

// The flashed deck from the bottom up, as the machine feeds it.
std::vector<std::uint8_t> FlashedDeck()
{
    // Card numbers equal places: index 0 holds card 1 and index 51 holds card 52. The tests below
    // rely on this, with index 10 holding card 11, the queen of spades, and index 11 holding card
    // 12, the king.
    std::vector<std::uint8_t> deck;
    for (int card = 1; card <= 52; ++card) deck.push_back(static_cast<std::uint8_t>(card));
    return deck;
}

// Common ground for the tool tests: it makes the real test-deal window available and gives short
// ways to pick out frames, box texts and log lines. A test that needs another window registers the
// name again, and the later registration is the one used.
class ToolsTest : public MaintenanceScreenTest {
protected:
    void SetUp() override
    {
        MaintenanceScreenTest::SetUp();
        RegisterScreen(QStringLiteral("TestDealForm"), [](QWidget* parent) { return new TestDealForm(parent); });
    }

    std::vector<ReceivedFrame> FramesOf(std::uint8_t code, std::size_t first = 0) const
    {
        // `first` is an index into the list of received frames of every code, not into the
        // matches. Passing the frame count taken before a press therefore limits the result to
        // what that press caused.
        return FramesWithCode(machine, code, first);
    }

    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const ShownBox& box : prompts.boxes()) texts << box.text;
        return texts;
    }

    // The texts of the parameter-write log lines from `first` on.
    QStringList ParameterLogLines(int first) const
    {
        QStringList lines;
        // The search text leaves out the first letter so that one pattern finds both "Parameters
        // update: " and "temporary parameters update: ". The revert lines put the words the other
        // way round and need the second pattern.
        for (const QString& line : LogLines().mid(first))
            if (line.contains(QStringLiteral("arameters update: ")) ||
                line.contains(QStringLiteral("revert parameters: ")))
                lines << line;
        return lines;
    }
};

}  // namespace

// Firmware digits are hexadecimal: minor 0x82 is shown as 2.82 and refused, 0x83 is let through.
// The refusal is a critical box with a single button, the other case a question that the test
// cancels. Neither may send a frame or stop the poll.
TEST_F(ToolsTest, TestDealRefusesFirmwareBelow283)
{
    struct Case {
        std::uint8_t minor;
        bool refused;
    };
    for (const Case c : {Case{0x82, true}, Case{0x83, false}}) {
        machine.config.firmwareMajor = 2;
        machine.config.firmwareMinor = c.minor;
        OpenAndIdentify();
        // One answer is queued in both cases because each shows a single box. The assertion on the
        // box count keeps the check of the last box from reading one left by the earlier case.
        prompts.AnswerBox(MsgResult::Cancel);
        const std::size_t before = FrameCount();
        const std::size_t boxesBefore = prompts.boxes().size();
        PressButton(*screen, "DealTest");
        ASSERT_EQ(prompts.boxes().size(), boxesBefore + 1);
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.title, QStringLiteral("Test Deal"));
        if (c.refused) {
            EXPECT_EQ(
                box.text,
                QString(Messages[MsgTestDealNeedsFirmware]).replace(QStringLiteral("***"), QStringLiteral("2.82")));
            EXPECT_EQ(box.style, MsgStyle::OkOnly | MsgStyle::Critical);
        } else {
            EXPECT_EQ(box.text, Messages[MsgTestDealStart]);
            EXPECT_EQ(box.style, MsgStyle::OkCancel | MsgStyle::Information);
        }
        EXPECT_EQ(FrameCount(), before);
        EXPECT_TRUE(screen->Timer1m->isActive());
        screen->close();
        screen.reset();
    }
}

// Two OK answers and a Cancel give two deals and three boxes. The point is the state that each new
// window finds: the poll off, TestDealStarted back at 0 and the service-file flag at 1, the second
// time as well as the first.
TEST_F(ToolsTest, ADeckThatGoesThroughIsOfferedAgainWithTheValuesSetAfresh)
{
    OpenAndIdentify();
    Control<QCheckBox>("Gate2")->setChecked(true);
    std::vector<std::tuple<bool, std::uint8_t, std::uint8_t>> seen;  // poll on, started, service-file flag
    RegisterScreen(QStringLiteral("TestDealForm"), [&](QWidget* parent) {
        auto* window = new TestDealForm(parent);
        // The values are noted while the window is being made, before it has run, so they show
        // what the screen prepared and not what the deal left behind.
        seen.emplace_back(screen->Timer1m->isActive(), TestDealStarted, ServiceFileFromTestDeal);
        // A deal uses up the deck, so a new one is fed whenever a window is made; both rounds then
        // have 52 cards to go through.
        machine.FeedCards(FlashedDeck());
        return window;
    });
    prompts.AnswerBox(MsgResult::Ok);      // start
    prompts.AnswerBox(MsgResult::Ok);      // passed: deal again
    prompts.AnswerBox(MsgResult::Cancel);  // passed: stop
    const std::size_t before = FrameCount();
    PressButton(*screen, "DealTest");

    EXPECT_EQ(BoxTexts(),
              (QStringList{Messages[MsgTestDealStart], Messages[MsgTestDealPassed], Messages[MsgTestDealPassed]}));
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& [pollOn, started, fromTestDeal] : seen) {
        EXPECT_FALSE(pollOn);
        EXPECT_EQ(started, 0);
        EXPECT_EQ(fromTestDeal, 1);
    }
    const auto orders = FramesOf(Cmd::ExpectedOrder, before);
    ASSERT_EQ(orders.size(), 2u);
    const ReceivedFrame& order = orders[0];
    EXPECT_EQ(order.length, LongFrameLength);
    EXPECT_EQ(order.bytes[1], 52);
    EXPECT_EQ(order.bytes[2], 1);
    for (int b = 3; b <= 5; ++b) EXPECT_EQ(order.bytes[b], 0) << b;
    // The order starts at byte 8: card 1 is in byte 8 and card 52 in byte 59, followed by zeros in
    // 60 to 62.
    for (int card = 1; card <= 52; ++card) EXPECT_EQ(order.bytes[static_cast<std::size_t>(7 + card)], card) << card;
    for (int b = 60; b <= 62; ++b) EXPECT_EQ(order.bytes[static_cast<std::size_t>(b)], 0) << b;
    // A deal that passes has no stopped card, so the screen must not ask the machine for one. The
    // gate ticked at the start must be unticked by the end.
    EXPECT_TRUE(FramesOf(Cmd::StoppedCard, before).empty());
    EXPECT_FALSE(Control<QCheckBox>("Gate2")->isChecked());
    EXPECT_EQ(TestDealMismatch, 0);
    EXPECT_TRUE(screen->Timer1m->isActive());
}

TEST_F(ToolsTest, ADealStoppedOnACardNamesWhatTheMachineSawAndWhatWasExpected)
{
    OpenAndIdentify();
    struct Case {
        const char* what;
        std::vector<MachineErrorPlan> errors;
        bool swapJackAndQueen;
        QString message;
    };
    // The queen and king of spades swapped: at place 11 the machine finds the
    // king where the queen belongs.
    const Case cases[] = {
        {"out of order",
         {},
         true,
         QString(Messages[MsgTestDealWrongCard])
             .replace(QStringLiteral("***"), QStringLiteral("KS"))
             .replace(QStringLiteral("###"), QStringLiteral("QS"))},
        {"recognition error",
         {{5, 30}},
         false,
         QString(Messages[MsgTestDealMachineError]).replace(QStringLiteral("***"), QStringLiteral("30"))},
    };
    for (const Case& c : cases) {
        // Deck and error plan are both set anew in each pass. Without that, the swap or the
        // planned error of one case would spill over into the other and change which message is
        // shown.
        std::vector<std::uint8_t> deck = FlashedDeck();
        if (c.swapJackAndQueen) std::swap(deck[10], deck[11]);
        machine.FeedCards(deck);
        machine.config.machineErrors = c.errors;
        prompts.AnswerBox(MsgResult::Ok);      // start
        prompts.AnswerBox(MsgResult::Cancel);  // no service file
        const std::size_t before = FrameCount();
        const std::size_t boxesBefore = prompts.boxes().size();
        PressButton(*screen, "DealTest");

        // The screen asks for the stopped card exactly once. The offer's text depends on the case,
        // while the way to it is the same: one expected order, one request, one offer.
        const auto asked = FramesOf(Cmd::StoppedCard, before);
        ASSERT_EQ(asked.size(), 1u) << c.what;
        EXPECT_EQ(asked[0].bytes[1], 0) << c.what;
        ASSERT_EQ(prompts.boxes().size(), boxesBefore + 2) << c.what;
        const ShownBox& offer = prompts.boxes().back();
        EXPECT_EQ(offer.text, c.message) << c.what;
        EXPECT_EQ(offer.title, QStringLiteral("Test Deal")) << c.what;
        EXPECT_EQ(offer.style, MsgStyle::OkCancel | MsgStyle::Information) << c.what;
        EXPECT_EQ(TestDealMismatch, 1) << c.what;
        EXPECT_TRUE(screen->Timer1m->isActive()) << c.what;
        // Cancel: one deal, no service file.
        EXPECT_EQ(FramesOf(Cmd::ExpectedOrder, before).size(), 1u) << c.what;
    }
    // What the machine saw at the recognition error: the six of spades.
    EXPECT_EQ(Control<QLineEdit>("Symbol")->text(), QStringLiteral("6"));
    EXPECT_EQ(Control<QLineEdit>("Suit")->text(), QStringLiteral("S"));
}

TEST_F(ToolsTest, OkToTheOfferMakesTheServiceFileOfTheStoppedCardWithoutItsQuestion)
{
    OpenAndIdentify();
    std::vector<std::uint8_t> deck = FlashedDeck();
    std::swap(deck[10], deck[11]);
    machine.FeedCards(deck);
    std::vector<std::uint8_t> captureFlags;
    // The double notes the flag at the moment the window runs. One entry with the value 1 proves
    // two things: the window opened once, and it was told that the request comes from the test
    // deal.
    RegisterDouble(QStringLiteral("Service_file"), [&] {
        captureFlags.push_back(ServiceFileFromTestDeal);
        CaptureThreshold1 = 0;
        CaptureThreshold2 = 0;
        CaptureCancelled = 1;  // the operator cancels the capture: no file
    });
    prompts.AnswerBox(MsgResult::Ok);  // start
    prompts.AnswerBox(MsgResult::Ok);  // make the service file
    PressButton(*screen, "DealTest");
    EXPECT_EQ(captureFlags, std::vector<std::uint8_t>{1});
    // Two boxes in all, the start and the offer: the OK to the offer already counts as consent, so
    // the service-file tool must not put its own question. The poll and the busy flag have to be
    // back to normal even though the capture was cancelled.
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(prompts.boxes()[1].text, QString(Messages[MsgTestDealWrongCard])
                                           .replace(QStringLiteral("***"), QStringLiteral("KS"))
                                           .replace(QStringLiteral("###"), QStringLiteral("QS")));
    EXPECT_TRUE(screen->Timer1m->isActive());
    EXPECT_EQ(MaintenanceBusy, 0);
}

TEST_F(ToolsTest, ADealEndedOnAMachineErrorTheOperatorCancelledEndsQuietly)
{
    OpenAndIdentify();
    // The double stands for a deal that began and ended on an error without a mismatch. The
    // operator has already dealt with the error, so the screen must neither show another box nor
    // ask for the stopped card.
    RegisterDouble(QStringLiteral("TestDealForm"), [] {
        TestDealStarted = 1;
        TestDealMismatch = 0;
        MachineErrorCode = 58;  // shown and cancelled in the window's own error dialog
    });
    prompts.AnswerBox(MsgResult::Ok);
    const std::size_t before = FrameCount();
    PressButton(*screen, "DealTest");
    EXPECT_EQ(BoxTexts(), QStringList{Messages[MsgTestDealStart]});
    // The double sends nothing, so this one frame comes from the maintenance screen itself, which
    // hands over the expected order outside the window.
    EXPECT_EQ(FramesOf(Cmd::ExpectedOrder, before).size(), 1u);
    EXPECT_TRUE(FramesOf(Cmd::StoppedCard, before).empty());
    EXPECT_TRUE(screen->Timer1m->isActive());
}

TEST_F(ToolsTest, ALinkLostInTheTestDealWindowClosesTheScreenWithoutASecondBox)
{
    OpenAndIdentify();
    // A mismatch and a lost link are set together on purpose. The lost link has to win: were the
    // mismatch looked at first, the screen would ask for the stopped card over a link that is gone
    // and show an offer.
    RegisterDouble(QStringLiteral("TestDealForm"), [] {
        TestDealStarted = 1;
        TestDealMismatch = 1;
        CommunicationLost = 1;  // the window showed the lost-communication box
    });
    prompts.AnswerBox(MsgResult::Ok);
    const std::size_t before = FrameCount();
    PressButton(*screen, "DealTest");
    EXPECT_EQ(BoxTexts(), QStringList{Messages[MsgTestDealStart]});
    EXPECT_TRUE(FramesOf(Cmd::StoppedCard, before).empty());
    // A handle of -1 marks the link as closed. The poll must stay off too, unlike after the other
    // ways out of the test deal.
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_FALSE(screen->Timer1m->isActive());
}

// Minor 0x7F is refused before anything is sent, 0x80 is accepted. With the accepted one the
// camera outputs go on before the question is answered, so Cancel has to take them back.
TEST_F(ToolsTest, AutoSetupRefusesOldFirmwareAndCancelSendsOnlyTheOutputs)
{
    machine.config.firmwareMajor = 2;
    machine.config.firmwareMinor = 0x7F;
    OpenAndIdentify();
    std::size_t before = FrameCount();
    PressButton(*screen, "AutoSetup_command");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text,
              QString(Messages[MsgAutoSetupNeedsFirmware]).replace(QStringLiteral("***"), QStringLiteral("2.7F")));
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Auto Setup"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::OkOnly | MsgStyle::Critical);
    EXPECT_EQ(FrameCount(), before);
    screen->close();
    screen.reset();

    machine.config.firmwareMinor = 0x80;
    OpenAndIdentify();
    // The index chosen here decides the word in the question: with this button it says Large,
    // without it the later test expects Standard.
    Control<QRadioButton>("Card_Index_j")->setChecked(true);
    before = FrameCount();
    prompts.AnswerBox(MsgResult::Cancel);
    PressButton(*screen, "AutoSetup_command");
    EXPECT_EQ(prompts.boxes().back().text,
              QString(Messages[MsgAutoSetupStart]).replace(QStringLiteral("***"), QStringLiteral("Large")));
    EXPECT_EQ(prompts.boxes().back().style, MsgStyle::OkCancel | MsgStyle::Information);
    ASSERT_GT(FrameCount(), before);
    EXPECT_EQ(machine.ReceivedFrames()[before].code(), Cmd::Outputs);
    // The mask 0x30 covers two output bits, and comparing with 0x30 demands both at once. The
    // first frame after the press must have them set; after Cancel the machine's outputs must have
    // both clear again, and so must the two boxes.
    EXPECT_EQ(machine.ReceivedFrames()[before].bytes[1] & 0x30, 0x30);
    // Switched on for the set-up only.
    EXPECT_FALSE(Control<QCheckBox>("Cam_leds")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("Cam_power")->isChecked());
    EXPECT_EQ(machine.OutputBits() & 0x30, 0);
    // Polls may run between the press and this check, so the number of frames is not fixed. What
    // counts is the kind: outputs and board-number requests are allowed, a parameter write is not.
    for (const auto& [code, page] : Frames(before))
        EXPECT_TRUE(code == Cmd::Outputs || code == Cmd::BoardNumber) << code;
    EXPECT_TRUE(screen->Timer1m->isActive());
}

TEST_F(ToolsTest, AutoSetupRaisesTheStandardWindowsForTheRunAndPutsResultsOrOldValuesBack)
{
    machine.config.parameterPages[2][1] = 80;  // symbol y max
    machine.config.parameterPages[3][1] = 90;  // suit y max
    struct Case {
        const char* what;
        std::int16_t windowX;
        std::uint8_t symAfter;
        QString symShown;
        QString lastLog;
    };
    // A window position of 0 means the run failed and the old values return. With 45 the run is
    // kept, and then a y max of 0 means none was found: the earlier 80 is put back, while 88 is
    // taken over.
    const Case cases[] = {
        {"failed", 0, 0, QStringLiteral("80"), QStringLiteral("   Autosetup revert parameters: ")},
        {"kept with the earlier y max", 45, 0, QStringLiteral("80"), QStringLiteral("   Parameters update: ")},
        {"kept with a new y max", 45, 88, QStringLiteral("88"), QStringLiteral("   Parameters update: ")},
    };
    for (const Case& c : cases) {
        OpenAndIdentify();
        QString symDuring;
        QString suitDuring;
        QStringList logDuring;
        const int logBefore = static_cast<int>(LogLines().size());
        // The fields and log are read while the window is open, since the raised value exists just
        // for the run: the symbol's 80 shows as 86 by then, and the suit's 90 stays. Afterwards
        // the double leaves results as a finished run would.
        RegisterDouble(QStringLiteral("AutoSetup"), [&] {
            symDuring = Control<QLineEdit>("Sym_y_max")->text();
            suitDuring = Control<QLineEdit>("Suit_y_max")->text();
            logDuring = ParameterLogLines(logBefore);
            WindowPositionX = c.windowX;
            WindowPositionY = 62;
            WindowStartX = 21;
            WindowStartY = 33;
            SymYMaxAfter = c.symAfter;
            SuitYMaxAfter = 0;
        });
        prompts.AnswerBox(MsgResult::Ok);
        const std::size_t boxesBefore = prompts.boxes().size();
        PressButton(*screen, "AutoSetup_command");

        ASSERT_GT(prompts.boxes().size(), boxesBefore) << c.what;
        // The start question is found by its index, not as the last box, because further boxes may
        // follow it once the run is over.
        EXPECT_EQ(prompts.boxes()[boxesBefore].text,
                  QString(Messages[MsgAutoSetupStart]).replace(QStringLiteral("***"), QStringLiteral("Standard")))
            << c.what;
        EXPECT_EQ(SymYMaxBefore, 80) << c.what;
        EXPECT_EQ(SuitYMaxBefore, 90) << c.what;
        EXPECT_EQ(symDuring, QStringLiteral("86")) << c.what;
        EXPECT_EQ(suitDuring, QStringLiteral("90")) << c.what;
        ASSERT_EQ(logDuring.size(), 1) << c.what;
        EXPECT_TRUE(logDuring[0].startsWith(QStringLiteral("   Autosetup temporary parameters update: "))) << c.what;
        const QStringList written = ParameterLogLines(logBefore);
        // Two lines per run: the temporary raise, and then either the revert or the lasting
        // update. The second line tells which way the run ended.
        ASSERT_EQ(written.size(), 2) << c.what;
        EXPECT_TRUE(written[1].startsWith(c.lastLog)) << c.what;
        EXPECT_EQ(Control<QLineEdit>("Sym_y_max")->text(), c.symShown) << c.what;
        EXPECT_EQ(Control<QLineEdit>("Suit_y_max")->text(), QStringLiteral("90")) << c.what;
        EXPECT_EQ(Control<QLineEdit>("pos_x")->text(), c.windowX != 0 ? QStringLiteral("45") : QStringLiteral("40"))
            << c.what;
        if (c.windowX != 0) {
            EXPECT_EQ(Control<QLineEdit>("pos_y")->text(), QStringLiteral("62")) << c.what;
            EXPECT_EQ(Control<QLineEdit>("start_x")->text(), QStringLiteral("21")) << c.what;
            EXPECT_EQ(Control<QLineEdit>("start_y")->text(), QStringLiteral("33")) << c.what;
        }
        EXPECT_TRUE(screen->Timer1m->isActive()) << c.what;
        screen->close();
        screen.reset();
        // The run writes into the machine's pages and the next opening reads them. Restoring pages
        // 1 to 3 gives each case the same start; without it the 45 of a kept run would be shown in
        // place of the 40 that a failed one expects.
        machine.config.parameterPages[1] = DefaultParameterPages()[1];
        machine.config.parameterPages[2][1] = 80;
        machine.config.parameterPages[3][1] = 90;
    }
}

TEST_F(ToolsTest, AutoSetupOfALargeIndexWritesNothingBeforeTheRun)
{
    machine.config.hardwareId = 0x08;  // large-index hardware
    machine.config.parameterPages[6][1] = 50;
    OpenAndIdentify();
    Control<QRadioButton>("Card_Index_j")->setChecked(true);
    // The 99 shows whether the double ran: if the window did not open, the value would remain and
    // the check for 0 would fail instead of passing by chance.
    std::size_t writesDuring = 99;
    RegisterDouble(QStringLiteral("AutoSetup"), [&] {
        writesDuring = FramesOf(Cmd::ParameterWrite).size();
        WindowPositionX = 0;
    });
    prompts.AnswerBox(MsgResult::Ok);
    PressButton(*screen, "AutoSetup_command");
    EXPECT_EQ(writesDuring, 0u);
    // For the large index the symbol y max comes from page 6, so the remembered value is the 50
    // set above. The run fails, and the field must still show it.
    EXPECT_EQ(SymYMaxBefore, 50);
    EXPECT_EQ(Control<QLineEdit>("Sym_y_max")->text(), QStringLiteral("50"));
}

// Three situations in turn: old firmware and a busy screen both end the press without a box, and
// then the question appears and its answer and the window's result decide what is written.
TEST_F(ToolsTest, CalibrateBoardSwitchTakesTheAcceptedSensitivity)
{
    machine.config.hardwareId = 0x40;
    machine.config.firmwareMajor = 2;
    machine.config.firmwareMinor = 0x7F;
    OpenAndIdentify();
    std::size_t before = FrameCount();
    PressButton(*screen, "Calibrate_Board_Switch");
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_EQ(FrameCount(), before);
    screen->close();
    screen.reset();

    machine.config.firmwareMinor = 0x80;
    OpenAndIdentify();
    MaintenanceBusy = 1;
    PressButton(*screen, "Calibrate_Board_Switch");
    EXPECT_TRUE(prompts.boxes().empty());
    MaintenanceBusy = 0;

    struct Case {
        int answer;
        std::uint8_t result;
    };
    for (const Case c : {Case{MsgResult::Cancel, 0}, Case{MsgResult::Ok, 0}, Case{MsgResult::Ok, 150}}) {
        bool shown = false;
        // The checks inside the double hold while the window is open: the busy flag is set and the
        // poll is stopped, so no poll can slip between the calibration's own frames. Both must be
        // undone on each of the three ways out.
        RegisterDouble(QStringLiteral("Board_calibration"), [&] {
            shown = true;
            EXPECT_EQ(MaintenanceBusy, 1);
            EXPECT_FALSE(screen->Timer1m->isActive());
            BoardSwitchResult = c.result;
        });
        prompts.AnswerBox(c.answer);
        before = FrameCount();
        const std::size_t boxesBefore = prompts.boxes().size();
        PressButton(*screen, "Calibrate_Board_Switch");
        ASSERT_GT(prompts.boxes().size(), boxesBefore);
        const ShownBox& box = prompts.boxes()[boxesBefore];
        EXPECT_EQ(box.text, Messages[MsgBoardSwitchStart]);
        EXPECT_EQ(box.title, QStringLiteral("Calibrate Board Switch"));
        EXPECT_EQ(shown, c.answer == MsgResult::Ok);
        // Byte 1 of a parameter write is the page and byte 4 the sensitivity. Cancel writes
        // nothing, a result of 0 writes back the number still shown in Board_Sen, and 150 is both
        // written and shown.
        const auto writes = FramesOf(Cmd::ParameterWrite, before);
        if (c.answer == MsgResult::Cancel) {
            EXPECT_TRUE(writes.empty());
        } else if (c.result == 0) {
            // The value the screen read before the sweep goes back.
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].bytes[1], VideoPage);
            EXPECT_EQ(writes[0].bytes[4], Control<QLineEdit>("Board_Sen")->text().toInt());
        } else {
            ASSERT_FALSE(writes.empty());
            EXPECT_EQ(writes[0].bytes[1], VideoPage);
            EXPECT_EQ(writes[0].bytes[4], 150);
            EXPECT_EQ(Control<QLineEdit>("Board_Sen")->text(), QStringLiteral("150"));
        }
        if (c.answer == MsgResult::Cancel) {
            EXPECT_EQ(FrameCount(), before);
        }
        EXPECT_EQ(MaintenanceBusy, 0);
        EXPECT_TRUE(screen->Timer1m->isActive());
    }
}

// The sweep writes every value it tries into the machine; on every way out
// but an accepted value the machine gets back the sensitivity it held, and
// after a lost link it gets it at the next opening.
TEST_F(ToolsTest, CalibrationGivesTheMachineBackItsSensitivityUnlessAValueIsAccepted)
{
    machine.config.hardwareId = 0x40;
    machine.config.parameterPages[VideoPage][2] = 160;
    // Reads the value the machine itself holds, so that the checks compare the machine and the
    // field separately; one could be right while the other still has a value from the sweep.
    const auto machineSensitivity = [this] { return int(machine.config.parameterPages[VideoPage][2]); };
    bool cancelInSweep = false;
    // The flag is captured by reference and looked at whenever a window is made, so one
    // registration serves the cancelled case as well as the others.
    RegisterScreen(QStringLiteral("Board_calibration"), [&cancelInSweep](QWidget* parent) {
        auto* window = new Board_calibration(parent);
        // Clicked once the sweep runs: the work starts from the first events of the window.
        if (cancelInSweep)
            QMetaObject::invokeMethod(
                window,
                [window] {
                    QMetaObject::invokeMethod(window->findChild<QPushButton*>(QStringLiteral("Command1")), "click",
                                              Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        return window;
    });
    OpenAndIdentify();
    ASSERT_EQ(Control<QLineEdit>("Board_Sen")->text(), QStringLiteral("160"));

    struct Case {
        const char* what;
        BoardSwitchResponse response;
        bool cancel;
        int answer;  // to the recommendation; 0 for none
        int after;
    };
    const Case cases[] = {
        {"declined", {150, 159}, false, MsgResult::No, 160},
        {"failed", {0, 0}, false, 0, 160},
        {"cancelled", {150, 159}, true, 0, 160},
        {"accepted", {150, 159}, false, MsgResult::Yes, 135},
    };
    for (const Case& c : cases) {
        machine.config.boardSwitch = c.response;
        cancelInSweep = c.cancel;
        prompts.AnswerBox(MsgResult::Ok);
        // Answers are used in the order they are queued and must match the boxes one for one: the
        // start, then the recommendation if there is one, then the closing box of a failed or an
        // accepted run. The cancelled case gets just the first.
        if (c.answer != 0) prompts.AnswerBox(c.answer);
        if (c.what == std::string("failed")) prompts.AnswerBox(MsgResult::Ok);
        if (c.what == std::string("accepted")) prompts.AnswerBox(MsgResult::Ok);  // parameters updated
        PressButton(*screen, "Calibrate_Board_Switch");
        EXPECT_EQ(machineSensitivity(), c.after) << c.what;
        EXPECT_EQ(Control<QLineEdit>("Board_Sen")->text(), QString::number(c.after)) << c.what;
        EXPECT_EQ(CommunicationLost, 0) << c.what;
        // The switch sees the board again as the value put back says.
        machine.config.parameterPages[VideoPage][2] = 160;
        Control<QLineEdit>("Board_Sen")->setText(QStringLiteral("160"));
    }

    // A lost link: the machine keeps a value of the sweep until the next opening.
    machine.config.boardSwitch = {150, 159};
    int writes = 0;
    // These faults are counted among parameter writes alone, so the writes made so far are the
    // base. With 12 of them, for instance, the replies to numbers 17 and 18 would be dropped,
    // which is well inside the sweep.
    for (const ReceivedFrame& frame : machine.ReceivedFrames()) writes += frame.code() == Cmd::ParameterWrite;
    machine.config.replyFaults = {{writes + 5, ReplyFaultKind::Drop, Cmd::ParameterWrite},
                                  {writes + 6, ReplyFaultKind::Drop, Cmd::ParameterWrite}};
    prompts.AnswerBox(MsgResult::Ok);
    prompts.AnswerBox(MsgResult::Ok);  // the lost-communication box
    const std::size_t boxes = prompts.boxes().size();
    PressButton(*screen, "Calibrate_Board_Switch");
    ASSERT_EQ(CommunicationLost, 1);
    EXPECT_EQ(prompts.boxes().size(), boxes + 2) << "the question and one lost-communication box";
    // The machine is left with 251, a value of the sweep: with the link gone the 160 could not be
    // sent back. The status text and the log both have to say so.
    EXPECT_EQ(machineSensitivity(), 251);
    const QString pending = QStringLiteral(
        "Parameters not restored: they are written back when the maintenance screen opens next on machine 1001");
    EXPECT_EQ(LastStatusText, pending);
    EXPECT_TRUE(LogLines().contains(QStringLiteral("   ") + pending));

    screen.reset();
    prompts.AnswerBox(MsgResult::Yes);  // the sweep's value or the one before: both shown
    OpenAndIdentify();
    EXPECT_EQ(machineSensitivity(), 160);
    EXPECT_EQ(Control<QLineEdit>("Board_Sen")->text(), QStringLiteral("160"));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("   Parameters restored: 1001;14:128,64,160,0,0")));
    // Once only.
    screen->close();
    screen.reset();
    // A value other than 160 makes a second restore visible: were the note of the pending values
    // still kept, this opening would bring 160 back over the 170.
    machine.config.parameterPages[VideoPage][2] = 170;
    OpenAndIdentify();
    EXPECT_EQ(machineSensitivity(), 170);
}

// The simulated operator of a demonstration without hardware: the motors run
// while the poll has them on, the test deal finds a flashed deck, and the
// automatic set-up finds the 10 of spades it asks for.
TEST_F(ToolsTest, TheSimulatedOperatorServesTheToolsAsAnOperatorWould)
{
    machine.config.simulatedOperator = true;
    // The real set-up window is needed here, as the test follows a whole run against the simulated
    // machine and not just the values it leaves.
    RegisterScreen(QStringLiteral("AutoSetup"), [](QWidget* parent) { return new AutoSetup(parent); });
    OpenAndIdentify();

    Control<QCheckBox>("Motors")->setChecked(true);
    // Ticking the box is not enough by itself; the poll carries the outputs and brings the speeds
    // back. The same holds for switching off, so a poll follows each change. Of the running speed
    // just the first two digits are compared.
    screen->Timer1m_Timer();
    for (const char* motor : {"Motor_speed_1", "Motor_speed_2", "Motor_speed_3", "Motor_speed_4"}) {
        EXPECT_EQ(Control<QLineEdit>(motor)->text().left(2), QStringLiteral("14")) << motor;
        EXPECT_EQ(Control<QLineEdit>(motor)->palette().color(QPalette::Base), IndicatorGreen) << motor;
    }
    Control<QCheckBox>("Motors")->setChecked(false);
    screen->Timer1m_Timer();
    EXPECT_EQ(Control<QLineEdit>("Motor_speed_1")->text(), QStringLiteral("0"));

    prompts.AnswerBox(MsgResult::Ok);      // start
    prompts.AnswerBox(MsgResult::Cancel);  // passed: stop
    // No cards are fed by the test. That the deal passes shows the simulated operator has put in a
    // deck in the expected order.
    PressButton(*screen, "DealTest");
    EXPECT_EQ(BoxTexts(), (QStringList{Messages[MsgTestDealStart], Messages[MsgTestDealPassed]}));
    EXPECT_EQ(TestDealMismatch, 0);

    prompts.AnswerBox(MsgResult::Ok);   // start
    prompts.AnswerBox(MsgResult::Yes);  // take the windows found
    PressButton(*screen, "AutoSetup_command");
    EXPECT_TRUE(BoxTexts().contains(Messages[MsgAutoSetupDone]));
    // A position of 0 would mean a failed run, so any other value confirms that the set-up found
    // its window; the exact number is left open.
    EXPECT_NE(WindowPositionX, 0);
}
