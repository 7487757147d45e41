// The factory configuration window against the simulated machine: what it
// reads, what it writes and reads back, the frames it sends, typed values it
// refuses, and a lost link.
#include "service/advance_form.h"

#include "service_fixture.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "core/startup.h"
#include "link/machine_link.h"
#include "protocol/machine_protocol.h"
#include "support/earlier_job.h"
#include "support/operator_press.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Drives the configuration window through its real controls against a simulated machine, then
// checks the frames the machine received, the values it holds and the message boxes shown.
// Form_Load reads two counter pages and two identity replies into the controls; the buttons send
// factory commands, and those that change counters read them back. An identity update stores a
// record, erases, then writes, and a later Form_Load settles a record that was left over.
// HardwareId, ServiceLevel and CommunicationLost are globals shared by window and tests, so the
// fixture or the test has to set them before relying on them.
class AdvanceFormTest : public ServiceLinkTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; what follows replaces values in its machine with ones
        // that are easy to tell apart.
        ServiceLinkTest::SetUp();
        ServiceLevel = 2;
        machine.config.boardsDealt = 1234;
        machine.config.errorLog[5] = 3;
        machine.config.errorLog[63] = 7;
        machine.config.serialNumber = 40000;
        machine.config.hardwareId = 100;  // board-reader connector, bits 5 and 6
        machine.config.manufactureDay = 3;
        machine.config.manufactureMonth = 11;
        machine.config.manufactureYear = 2010;
    }

    // Finds a control by its Qt object name. An unknown name gives a null pointer, so renaming a
    // control in the window breaks the tests that use it.
    QLineEdit* Box(const char* name) { return window.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QCheckBox* Check(const char* name) { return window.findChild<QCheckBox*>(QString::fromLatin1(name)); }
    QStringList ErrorLines()
    {
        // Element n is the line for error n, as long as no line in the view is empty.
        return window.findChild<QPlainTextEdit*>(QStringLiteral("Error_view"))
            ->toPlainText()
            .split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    }

    // The cable back in and the link opened again, as for the next opening.
    void Reconnect()
    {
        // Pending faults have to go first, or they would hit the new link as well. The lost flag
        // is a global that outlives the window, and the old link is closed before another is
        // opened.
        machine.config.replyFaults.clear();
        machine.config.siFailures.clear();
        CommunicationLost = 0;
        CloseMachineLink();
        OpenMachineLink(MaintenanceLinkTimeout);
    }

    Advance_form window;
};

TEST_F(AdvanceFormTest, LoadShowsCountersErrorLogAndIdentityUnsigned)
{
    window.Form_Load();

    // Reduced to code and two bytes so that the order of the requests can be compared in one step.
    // Counters carry the page in byte 2, while the identity requests differ in byte 1.
    std::vector<std::array<int, 3>> sent;
    for (const ReceivedFrame& frame : machine.ReceivedFrames())
        sent.push_back({frame.code(), frame.bytes[1], frame.bytes[2]});
    EXPECT_EQ(sent, (std::vector<std::array<int, 3>>{{MachineCommand::Counters, 0, 0},
                                                     {MachineCommand::Counters, 0, 1},
                                                     {MachineCommand::Identity, 1, 0},
                                                     {MachineCommand::Identity, 2, 0}}));
    EXPECT_EQ(DateRequested, 1);
    EXPECT_EQ(Box("Boards_dealt")->text(), QStringLiteral("1234"));
    const QStringList lines = ErrorLines();
    ASSERT_EQ(lines.size(), 64);
    EXPECT_EQ(lines[0], QStringLiteral("Error 0: 1234"));
    EXPECT_EQ(lines[5], QStringLiteral("Error 5: 3"));
    EXPECT_EQ(lines[63], QStringLiteral("Error 63: 7"));
    // 40000 is above 32767, so a signed 16-bit reading would show a negative number here.
    EXPECT_EQ(Box("Adv_SerialNumber")->text(), QStringLiteral("40000"));
    EXPECT_EQ(Box("Curr_HID")->text(), QStringLiteral("100"));
    EXPECT_EQ(HardwareId, 100);
    EXPECT_EQ(window.LoadedHardwareId, 100);
    EXPECT_FALSE(Check("HID_bit0")->isChecked());
    EXPECT_FALSE(Check("HID_bit1")->isChecked());
    // 100 is 64 + 32 + 4, so bit 2 is ticked and bits 0 and 1 are not. HID_bit34 stands for bits 3
    // and 4 together, worth 24, and both are clear in 100.
    EXPECT_TRUE(Check("HID_bit2")->isChecked());
    EXPECT_FALSE(Check("HID_bit34")->isChecked());
    EXPECT_EQ(Box("Adv_Day")->text(), QStringLiteral("3"));
    EXPECT_EQ(Box("Adv_month")->text(), QStringLiteral("11"));
    EXPECT_EQ(Box("Adv_Year")->text(), QStringLiteral("2010"));
    EXPECT_TRUE(prompts.boxes().empty());
}

// Opened while the machine still deals an earlier job, the window tells the
// operator, who waits for it or stops it; the counters, the identity and the
// hardware bits it shows, and would write back, are the machine's.
TEST_F(AdvanceFormTest, OpenedOnABusyMachineTheWindowTakesNothingItDidNotRead)
{
    // Stopping the earlier job leaves the counter at 1234; waiting lets it finish a board, so the
    // window must show 1235. That proves the counters were read after the job ended and not
    // before.
    const struct {
        const char* name;
        int answer;
        const char* boardsDealt;
    } cases[] = {
        {"stop it", MsgResult::Cancel, "1234"},
        {"wait for it", MsgResult::Retry, "1235"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartEarlierDeal();
        ASSERT_TRUE(machine.Running());
        // What an identity never read leaves: no bits at all.
        HardwareId = 0;
        // Boxes pile up over the cases, so the check for the notice starts from the count before
        // this load.
        const std::size_t boxes = prompts.boxes().size();
        prompts.AnswerBox(c.answer);
        window.Form_Load();
        EXPECT_TRUE(ToldOfEarlierJob(prompts, boxes));
        EXPECT_FALSE(machine.Running());
        EXPECT_EQ(Box("Boards_dealt")->text(), QString::fromLatin1(c.boardsDealt));
        EXPECT_EQ(ErrorLines().size(), 64);
        EXPECT_EQ(Box("Adv_SerialNumber")->text(), QStringLiteral("40000"));
        EXPECT_EQ(Box("Curr_HID")->text(), QStringLiteral("100"));
        EXPECT_EQ(window.LoadedHardwareId, 100);
        EXPECT_TRUE(Check("HID_bit2")->isChecked());
        EXPECT_EQ(Box("Adv_Year")->text(), QStringLiteral("2010"));
        EXPECT_EQ(CommunicationLost, 0);
    }
}

TEST_F(AdvanceFormTest, FactoryButtonsOnlyAtFactoryLevel)
{
    for (const std::uint8_t level : {1, 2}) {
        ServiceLevel = level;
        window.Form_Load();
        // isHidden reports the button's own setting. isVisible would be false at both levels,
        // because the window itself is not shown in this test.
        for (const char* name : {"ErrorClear", "Prepare", "Boot", "txt_hex"})
            EXPECT_EQ(window.findChild<QPushButton*>(QString::fromLatin1(name))->isHidden(), level < 2) << name;
    }
}

TEST_F(AdvanceFormTest, IdentityWrittenToFlashReadsBackTheSame)
{
    window.Form_Load();
    Check("HID_bit2")->setChecked(false);
    Check("HID_bit34")->setChecked(true);
    // Ticking and unticking rebuilds HardwareId from the boxes alone: bit 2 goes, bits 3 and 4
    // come, giving 8 + 16 = 24. Bits 5 and 6 are no longer in it, though they are still added to
    // the number on display.
    EXPECT_EQ(HardwareId, 24);
    EXPECT_EQ(Box("Curr_HID")->text(), QStringLiteral("120"));  // 24 with bits 5 and 6 of the loaded 100
    Box("Adv_SerialNumber")->setText(QStringLiteral("1025"));
    Box("Adv_Day")->setText(QStringLiteral("15"));
    Box("Adv_month")->setText(QStringLiteral("6"));
    Box("Adv_Year")->setText(QStringLiteral("2009"));
    PressButton(window, "Update");

    const auto erase = FramesOf(FactoryCommand::EraseSegment);
    ASSERT_EQ(erase.size(), 1u);
    EXPECT_EQ(erase[0].bytes[2], 0);
    EXPECT_EQ(erase[0].bytes[3], 0xC0);
    EXPECT_EQ((std::array<int, 3>{erase[0].bytes[4], erase[0].bytes[5], erase[0].bytes[6]}),
              (std::array<int, 3>{0, 0, 0}));
    const auto write = FramesOf(FactoryCommand::WriteSegment);
    ASSERT_EQ(write.size(), 1u);
    EXPECT_EQ(write[0].length, LongFrameLength);
    EXPECT_EQ(write[0].bytes[3], 0xC0);
    // The two-byte values go high byte first: serial 1025 is 4 * 256 + 1, and year 2009 is 7 * 256
    // + 217. The hardware ID is sent as 24, without bits 5 and 6, with day and month as single
    // bytes after it.
    EXPECT_EQ(std::vector<int>(write[0].bytes.begin() + 8, write[0].bytes.begin() + 16),
              (std::vector<int>{4, 1, 0, 24, 15, 6, 7, 217}));
    // The 120 bytes after the identity must hold something other than 255, the value that erased
    // flash reads as.
    for (std::size_t i = 16; i <= 135; ++i) EXPECT_NE(write[0].bytes[i], 255) << i;
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("         Parameters updated OK          "));
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Quorvel"));

    // A fresh window reads back what was written, with bits 5 and 6 the
    // machine reports of its own.
    Advance_form again;
    again.Form_Load();
    const auto text = [&](const char* name) { return again.findChild<QLineEdit*>(QString::fromLatin1(name))->text(); };
    EXPECT_EQ(text("Adv_SerialNumber"), QStringLiteral("1025"));
    EXPECT_EQ(text("Curr_HID"), QStringLiteral("120"));
    EXPECT_EQ(text("Adv_Day"), QStringLiteral("15"));
    EXPECT_EQ(text("Adv_month"), QStringLiteral("6"));
    EXPECT_EQ(text("Adv_Year"), QStringLiteral("2009"));
    EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("HID_bit34"))->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("HID_bit2"))->isChecked());
}

TEST_F(AdvanceFormTest, DealtBoardsSetAndReadBackUnsigned)
{
    window.Form_Load();
    // The count is sent as four bytes, high byte first: 70000 is hex 00011170. The second value
    // exceeds 2147483647 and would turn negative in a signed 32-bit variable.
    const struct {
        const char* typed;
        std::array<int, 4> bytes;
    } cases[] = {
        {"70000", {0x00, 0x01, 0x11, 0x70}}, {"3000000000", {0xB2, 0xD0, 0x5E, 0x00}},  // 2^31 and more stay unsigned
    };
    for (const auto& c : cases) {
        Box("Boards_dealt")->setText(QString::fromLatin1(c.typed));
        prompts.AnswerBox(MsgResult::Yes);
        PressButton(window, "Clear_boards");
        const auto frames = FramesOf(FactoryCommand::SetDealtBoards);
        ASSERT_FALSE(frames.empty());
        // Frames of both cases stay in the machine's list, so the latest one is taken.
        const auto& b = frames.back().bytes;
        EXPECT_EQ(b[1], 0);
        EXPECT_EQ((std::array<int, 4>{b[2], b[3], b[4], b[5]}), c.bytes) << c.typed;
        // The box is filled again from the counters read after the write, so this compares the
        // machine's value and not just the text typed.
        EXPECT_EQ(Box("Boards_dealt")->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(ErrorLines().value(0), QStringLiteral("Error 0: %1").arg(QString::fromLatin1(c.typed)));
    }
    // The question being the last box shows that a successful change is not followed by a
    // confirmation. Its default is the second button, No.
    const ShownBox& question = prompts.boxes().back();
    EXPECT_EQ(question.text, QStringLiteral("      Do you really want to set boards dealt ???       "));
    EXPECT_EQ(question.style, MsgStyle::YesNo | MsgStyle::DefaultButton2);

    // No sends nothing but still reads both counter pages again.
    const auto countersBefore = FramesOf(MachineCommand::Counters).size();
    Box("Boards_dealt")->setText(QStringLiteral("5"));
    prompts.AnswerBox(MsgResult::No);
    PressButton(window, "Clear_boards");
    EXPECT_EQ(FramesOf(FactoryCommand::SetDealtBoards).size(), 2u);
    EXPECT_EQ(FramesOf(MachineCommand::Counters).size(), countersBefore + 2);
    // The typed 5 is overwritten by the value the machine still holds.
    EXPECT_EQ(Box("Boards_dealt")->text(), QStringLiteral("3000000000"));
}

TEST_F(AdvanceFormTest, ValuesThatDoNotFitAreRefusedAndNothingIsSent)
{
    window.Form_Load();
    const int framesAfterLoad = machine.ReceivedFrameCount();
    // The numbers lie just outside the range: 65536 is one more than two bytes hold, and 256 one
    // more than a single byte. The others are text that is not a whole number, an empty box and a
    // negative value.
    const struct {
        const char* box;
        const char* typed;
        const char* field;
    } identityCases[] = {
        {"Adv_SerialNumber", "65536", "Serial Number"},
        {"Adv_SerialNumber", "12ab", "Serial Number"},
        {"Curr_HID", "", "Current Hardware ID"},
        {"Adv_Day", "256", "Day"},
        {"Adv_month", "-1", "Month"},
        {"Adv_Year", "2009.5", "Year"},
    };
    for (const auto& c : identityCases) {
        // A new window for each case, because a bad value left in another box could be refused
        // first and the message would then name the wrong field.
        Advance_form fresh;
        fresh.Form_Load();
        // Counted after the load, which sends frames of its own; from here on the number must not
        // change.
        const int framesBefore = machine.ReceivedFrameCount();
        fresh.findChild<QLineEdit*>(QString::fromLatin1(c.box))->setText(QString::fromLatin1(c.typed));
        const std::size_t boxesBefore = prompts.boxes().size();
        PressButton(fresh, "Update");
        EXPECT_EQ(machine.ReceivedFrameCount(), framesBefore) << c.box << " " << c.typed;
        ASSERT_EQ(prompts.boxes().size(), boxesBefore + 1);
        EXPECT_TRUE(prompts.boxes().back().text.contains(QString::fromLatin1(c.field))) << c.typed;
    }
    // 4294967296 is 2^32, one more than four bytes hold. One window serves all three values, since
    // each replaces the one before in the same box.
    for (const char* typed : {"4294967296", "12x", " "}) {
        const int framesBefore = machine.ReceivedFrameCount();
        Box("Boards_dealt")->setText(QString::fromLatin1(typed));
        PressButton(window, "Clear_boards");  // refused before the question: no answer scripted
        EXPECT_EQ(machine.ReceivedFrameCount(), framesBefore) << typed;
        EXPECT_TRUE(prompts.boxes().back().text.contains(QStringLiteral("Boards Dealt"))) << typed;
    }
    EXPECT_GT(framesAfterLoad, 0);
    EXPECT_EQ(machine.config.serialNumber, 40000);
}

TEST_F(AdvanceFormTest, ErrorsClearEmptiesTheLogAndReloads)
{
    window.Form_Load();
    // The No comes first, so the list of clear commands is still empty when it is checked.
    prompts.AnswerBox(MsgResult::No);
    PressButton(window, "ErrorClear");
    EXPECT_TRUE(FramesOf(FactoryCommand::ClearErrorLog).empty());

    prompts.AnswerBox(MsgResult::Yes);
    PressButton(window, "ErrorClear");
    const auto frames = FramesOf(FactoryCommand::ClearErrorLog);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes[2], 0);
    EXPECT_EQ(prompts.boxes().back().text, QStringLiteral("            Errors cleared OK             "));
    const QStringList lines = ErrorLines();
    ASSERT_EQ(lines.size(), 64);
    EXPECT_EQ(lines[0], QStringLiteral("Error 0: 1234"));
    EXPECT_EQ(lines[5], QStringLiteral("Error 5: 0"));
    EXPECT_EQ(lines[63], QStringLiteral("Error 63: 0"));
}

TEST_F(AdvanceFormTest, RefusedOrUnansweredEraseStopsTheUpdate)
{
    window.Form_Load();
    // A refusal carries its status; a reply of another kind leaves the preset 1.
    machine.config.identityEraseStatus = 4;
    PressButton(window, "Update");
    EXPECT_EQ(prompts.boxes().back().text, QStringLiteral("      Error 4 during programming       at 0"));

    machine.config.identityEraseStatus = 0;
    // The faults are numbered by frames of this command: the refused erase above was the first, so
    // 2 and 3 are the next erase and its one repeat. Losing both is what makes the link count as
    // lost.
    machine.config.replyFaults.push_back({2, ReplyFaultKind::Drop, FactoryCommand::EraseSegment});
    machine.config.replyFaults.push_back({3, ReplyFaultKind::Drop, FactoryCommand::EraseSegment});
    PressButton(window, "Update");
    // Two lost replies are a lost link, not a programming error.
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Communication Error"));
    // Covers both updates: neither a refused nor an unanswered erase may be followed by a write.
    EXPECT_TRUE(FramesOf(FactoryCommand::WriteSegment).empty());
    EXPECT_EQ(machine.config.serialNumber, 40000);
}

TEST_F(AdvanceFormTest, ALostLinkEndsTheLoadWithOneBoxAndClosesTheWindow)
{
    // With no command given, the count runs over all frames: the first page is answered, then the
    // second page and its repeat get no reply.
    machine.config.replyFaults.push_back({2, ReplyFaultKind::Drop});
    machine.config.replyFaults.push_back({3, ReplyFaultKind::Drop});
    // Shown on purpose, as otherwise the check that the window has closed would pass without
    // anything closing it.
    window.show();
    window.Form_Load();

    EXPECT_EQ(machine.ReceivedFrameCount(), 3);  // page 0, then page 1 twice
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLostCommunicationMaintenance]);
    EXPECT_EQ(CommunicationLost, 1);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace

namespace {

// Between the erase and the acknowledged write, what the machine held and what
// was to be written stay stored.
TEST_F(AdvanceFormTest, ALinkLostAfterTheEraseIsOfferedAgainAtTheNextOpening)
{
    window.Form_Load();
    Box("Adv_SerialNumber")->setText(QStringLiteral("1025"));
    // The first write and its repeat both lose their reply, although the frames themselves arrive
    // and are carried out.
    machine.config.replyFaults.push_back({1, ReplyFaultKind::Drop, FactoryCommand::WriteSegment});
    machine.config.replyFaults.push_back({2, ReplyFaultKind::Drop, FactoryCommand::WriteSegment});
    PressButton(window, "Update");
    ASSERT_EQ(CommunicationLost, 1);
    ASSERT_EQ(FramesOf(FactoryCommand::EraseSegment).size(), 1u);
    const auto stored = StoredIdentityWrite(MachineSerial);
    ASSERT_TRUE(stored.has_value());
    // The order is serial, hardware ID, day, month, year. What was held keeps the full 100, while
    // what was to be written has 4, since bits 5 and 6 are not sent.
    EXPECT_EQ(stored->held, (IdentityValues{40000, 100, 3, 11, 2010}));
    EXPECT_EQ(stored->toWrite, (IdentityValues{1025, 4, 3, 11, 2010}));

    // The write's reply was lost, not the write: the next opening finds the
    // identity written and lets the record go without a word.
    Reconnect();
    const std::size_t boxes = prompts.boxes().size();
    Advance_form again;
    again.Form_Load();
    // No answer is scripted and no box may appear: the machine already holds the wanted identity,
    // so there is nothing to ask.
    EXPECT_EQ(prompts.boxes().size(), boxes);
    EXPECT_EQ(machine.config.serialNumber, 1025);
    EXPECT_FALSE(StoredIdentityWrite(MachineSerial).has_value());
}

// The write itself never reached the machine: the next opening finds the
// identity erased, says what it was and what was to be written, and on Yes
// writes the stored identity, so the machine is whole again.
TEST_F(AdvanceFormTest, AnIdentityLeftErasedIsWrittenAtTheNextOpeningOnYes)
{
    window.Form_Load();
    Box("Adv_SerialNumber")->setText(QStringLiteral("1025"));
    // Every write after the erase's fails, as when the cable is pulled.
    machine.config.siFailures.push_back({SiCall::Write, SiStatus::WriteError, machine.CallCount(SiCall::Write) + 1, 0});
    // The count taken at the moment of pressing is the number of the next write call, the erase.
    // The + 1 lets that one through and starts the failures with the call after it.
    PressButton(window, "Update");
    ASSERT_EQ(CommunicationLost, 1);
    ASSERT_EQ(FramesOf(FactoryCommand::EraseSegment).size(), 1u);
    // This sets the case apart from a lost reply: the new identity did not arrive, so the machine
    // is left with an erased one.
    ASSERT_TRUE(FramesOf(FactoryCommand::WriteSegment).empty());
    const auto stored = StoredIdentityWrite(MachineSerial);
    ASSERT_TRUE(stored.has_value());

    Reconnect();
    const std::size_t boxes = prompts.boxes().size();
    // Has to be scripted before the load, because the offer is made from inside Form_Load.
    prompts.AnswerBox(MsgResult::Yes);
    Advance_form again;
    again.Form_Load();
    // The offer, then the write's own confirmation.
    ASSERT_EQ(prompts.boxes().size(), boxes + 2);
    // The offer must name both serials, the one held before and the one intended, so the operator
    // can tell what Yes will write.
    EXPECT_TRUE(prompts.boxes()[boxes].text.contains(QStringLiteral("serial 40000")));
    EXPECT_TRUE(prompts.boxes()[boxes].text.contains(QStringLiteral("serial 1025")));
    EXPECT_EQ(prompts.boxes()[boxes + 1].text, QStringLiteral("         Parameters updated OK          "));
    EXPECT_EQ(machine.config.serialNumber, stored->toWrite.serialNumber);
    EXPECT_EQ(machine.config.hardwareId, stored->toWrite.hardwareId | 96);  // bits 5 and 6 the machine's own
    EXPECT_EQ(machine.config.manufactureDay, stored->toWrite.day);
    EXPECT_EQ(machine.config.manufactureMonth, stored->toWrite.month);
    EXPECT_EQ(machine.config.manufactureYear, stored->toWrite.year);
    // Once the write is confirmed the record is dropped, so a further opening has nothing left to
    // offer.
    EXPECT_FALSE(StoredIdentityWrite(MachineSerial).has_value());
}

}  // namespace

namespace {

// The link went before the erase reached the machine: it still holds its
// identity, and the next opening says that the update never reached it
// (not that the identity was erased), and lets the record go.
TEST_F(AdvanceFormTest, AnUpdateThatNeverReachedTheMachineIsToldSoAtTheNextOpening)
{
    window.Form_Load();
    Box("Adv_SerialNumber")->setText(QStringLiteral("1025"));
    // Without the + 1 of the test before, the failure hits the erase's own write call, and the
    // machine receives neither erase nor write.
    machine.config.siFailures.push_back({SiCall::Write, SiStatus::WriteError, machine.CallCount(SiCall::Write), 0});
    PressButton(window, "Update");
    ASSERT_EQ(CommunicationLost, 1);
    ASSERT_TRUE(FramesOf(FactoryCommand::EraseSegment).empty());
    // The record exists although no erase arrived, so it must be stored before the erase is sent.
    // Storing it later would leave a gap in which the old identity could be lost with no copy.
    ASSERT_TRUE(StoredIdentityWrite(MachineSerial).has_value());
    EXPECT_EQ(machine.config.serialNumber, 40000);

    Reconnect();
    const std::size_t boxes = prompts.boxes().size();
    Advance_form again;
    again.Form_Load();
    // One box that tells, not asks: no answer is scripted, and no confirmation of a write follows.
    ASSERT_EQ(prompts.boxes().size(), boxes + 1);
    EXPECT_TRUE(prompts.boxes()[boxes].text.contains(QStringLiteral("did not reach the machine")));
    EXPECT_TRUE(prompts.boxes()[boxes].text.contains(QStringLiteral("serial 40000")));
    EXPECT_FALSE(prompts.boxes()[boxes].text.contains(QStringLiteral("erased")));
    EXPECT_FALSE(StoredIdentityWrite(MachineSerial).has_value());
    // The machine keeps its old identity. The update is not repeated by itself, so serial 1025
    // would have to be entered again.
    EXPECT_FALSE(machine.IdentityErased());
    EXPECT_EQ(machine.config.serialNumber, 40000);
}

}  // namespace
