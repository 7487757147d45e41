// The poker screen against the simulated machine under a manual clock: load
// and identification, the card-index option, navigation and button states,
// generation, the deal display, and a run started by the machine's start
// button, with its machine errors, resends and a lost link.
#include "poker_fixture.h"

#include "poker/poker_display.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/error_disp.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "printer/printer.h"
#include "printing/pdf_words.h"
#include "simulator/simulated_machine.h"
#include "support/earlier_job.h"
#include "support/error_dialog_script.h"
#include "support/file_bytes.h"
#include "support/machine_screen_test.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"
#include "support/store_without_writes.h"
#include "support/test_files.h"
#include "support/widget_lookup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>

namespace {

// The settings section that these tests fill and read directly with SaveSetting and GetSetting, so
// that CardIndex and Init_directory are checked in the store itself and not only through what the
// screen shows.
const QString InitSection = QStringLiteral("Init_settings");
using Press = ErrorDialogScript::Press;

// Opening the window sets the latch but sends nothing. The three identification requests go out
// when PokerTimer3 comes due, and that step also unlocks the commands, stops PokerTimer3 and
// starts the poll on PokerTimer1. The test calls the timer's handler itself instead of letting the
// 2000 ms pass, so the state before and after the identification can be checked separately.
TEST_F(PokerScreenTest, LoadWaitsForTheIdentification)
{
    ServiceLevel = 0;  // no factory functions, whose Test button is tried below
    Open();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Poker Dealing"));
    EXPECT_EQ(StartupBusy, 1);
    EXPECT_FALSE(Control("Test")->isVisibleTo(screen.get()));
    // Just one of the two timers may run at this stage: a poll before the identification would put
    // a Status frame in front of the Version request and show in the frame list checked below.
    EXPECT_TRUE(screen->PokerTimer3->isActive());
    EXPECT_EQ(screen->PokerTimer3->interval(), 2000);
    EXPECT_FALSE(screen->PokerTimer1->isActive());
    EXPECT_EQ(screen->PokerTimer1->interval(), 100);
    EXPECT_EQ(machine.Latch(), 1);
    EXPECT_EQ(machine.ReceivedFrameCount(), 0);
    const char* commands[] = {
        "Generate",   "Read",       "ReadNext",   "NextDeal",    "FirstDeal",  "SecondDeal",        "ThirdDeal",
        "FourthDeal", "CancelDeal", "Poker_Save", "Poker_Print", "Poker_Load", "Poker_print_setup", "First",
        "Prevoius",   "Nextd",      "Last",       "Random",      "Empty_set",  "Card_Index_st",     "Card_Index_j"};
    for (const char* name : commands) EXPECT_FALSE(On(name)) << name;
    EXPECT_TRUE(Control<QRadioButton>("Random")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_st")->isChecked());
    EXPECT_EQ(screen->CurrentDeal, 1);
    EXPECT_EQ(screen->DealCount, 1);
    // The screen starts with a deal count of 1 but no order present: the one deal is empty, which
    // is why FirstDeal, Poker_Save and Poker_Print stay off even after the identification.
    EXPECT_EQ(screen->PokerSetPresent, 0);
    EXPECT_EQ(Control<QLineEdit>("Number_deals")->text(), QStringLiteral("1"));

    screen->PokerTimer3_Timer();
    const std::vector<int> identification{MachineCommand::Version, MachineCommand::Identity, MachineCommand::Identity};
    EXPECT_EQ(FrameCodes(), identification);
    // The identity is fetched in two requests that share one command code, so byte 1, which is 1
    // and then 2, is what tells them apart.
    EXPECT_EQ(machine.ReceivedFrames()[1].bytes[1], 1);
    EXPECT_EQ(machine.ReceivedFrames()[2].bytes[1], 2);
    EXPECT_EQ(HardwareId, 0x0C);
    EXPECT_EQ(FirmwareMajor, 3);
    EXPECT_EQ(StartupBusy, 0);
    EXPECT_FALSE(screen->PokerTimer3->isActive());
    EXPECT_TRUE(screen->PokerTimer1->isActive());
    for (const char* name : {"Card_Index_j", "Card_Index_st", "Generate", "Random", "Empty_set", "Poker_Load",
                             "Poker_print_setup", "Read"})
        EXPECT_TRUE(On(name)) << name;
    // One empty deal: nothing to deal, save or print, nowhere to go.
    EXPECT_EQ(States({"FirstDeal", "Poker_Save", "Poker_Print"}), "000");
    EXPECT_EQ(Navigation(), "0000");
    EXPECT_TRUE(prompts.boxes().empty());

    ServiceLevel = 2;
    // A second form is built after the service level has changed, because the first one was opened
    // at level 0. It is not opened or identified: the visibility of Test is settled when the form
    // is built.
    Poker factory;
    EXPECT_TRUE(factory.findChild<QPushButton*>(QStringLiteral("Test"))->isVisibleTo(&factory));
}

// The load shows the stored index as it is, and the check waits for the identity. A stored 1
// survives on hardware 0x0C with firmware 3.00 or 2.40; hardware 0x04 or firmware 2.3F turns it
// into 0, both on the screen and in the store. The minor version is a hexadecimal byte, so 2.3F is
// the last value below 2.40.
TEST_F(PokerScreenTest, StoredLargeIndexIsCheckedAgainstTheMachine)
{
    const struct {
        const char* name;
        const char* stored;
        std::uint16_t hardwareId;
        std::uint8_t major, minor;
        bool jumboAfter;
        // The expected store after the identification. A refused 1 is rewritten as 0, but a 2
        // already shows the standard index, so there is nothing to refuse and the 2 must stay for
        // the screen that wrote it.
        const char* storedAfter;
    } cases[] = {
        {"capable", "1", 0x0C, 3, 0x00, true, "1"},
        {"no large-index hardware", "1", 0x04, 3, 0x00, false, "0"},
        {"firmware 2.3F", "1", 0x0C, 2, 0x3F, false, "0"},
        {"firmware 2.40", "1", 0x0C, 2, 0x40, true, "1"},
        {"small index of another screen", "2", 0x0C, 3, 0x00, false, "2"},
    };
    for (const auto& c : cases) {
        // The setting has to be in place before Open, since the load is what reads it.
        SaveSetting(InitSection, QStringLiteral("CardIndex"), QString::fromLatin1(c.stored));
        machine.config.hardwareId = c.hardwareId;
        machine.config.firmwareMajor = c.major;
        machine.config.firmwareMinor = c.minor;
        // HardwareId is a global that outlives the screen. Without this reset, the value read in
        // the previous case would still stand while the new window loads.
        HardwareId = 0;
        Open();
        EXPECT_EQ(Control<QRadioButton>("Card_Index_j")->isChecked(), QString::fromLatin1(c.stored) == "1") << c.name;
        // Until the machine has named itself there is no ground to downgrade the choice, so the
        // stored text is the same after the load even in the cases that end with a 0.
        EXPECT_EQ(GetSetting(InitSection, QStringLiteral("CardIndex"), {}), QString::fromLatin1(c.stored))
            << c.name << ": the load writes nothing";
        screen->PokerTimer3_Timer();
        EXPECT_EQ(Control<QRadioButton>("Card_Index_j")->isChecked(), c.jumboAfter) << c.name;
        EXPECT_EQ(Control<QRadioButton>("Card_Index_st")->isChecked(), !c.jumboAfter) << c.name;
        EXPECT_EQ(GetSetting(InitSection, QStringLiteral("CardIndex"), {}), QString::fromLatin1(c.storedAfter))
            << c.name;
        // The unload closes the link, so the next case opens its window on a machine that is free
        // again and reads that case's identity.
        screen->Form_unload();
        screen.reset();
    }
    EXPECT_TRUE(prompts.boxes().empty());
}

// A card index the store does not take holds on the screen, and the operator is told.
TEST_F(PokerScreenTest, ACardIndexTheStoreDoesNotTakeIsTold)
{
    OpenAndIdentify();
    // The store stops taking writes only after the window is open and identified, so the single
    // box counted below belongs to the choice of the index and not to the load.
    const StoreWithoutWrites store(prompts);
    PressButton(Control<QRadioButton>("Card_Index_j"));
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_j")->isChecked());
    EXPECT_TRUE(store.FileUnchanged());
    EXPECT_EQ(store.BoxesTold(), 1u);
}

// The choice is judged by the identity held in the globals, so the cases set those directly and
// leave the machine alone. Hardware comes first: 0x04 lacks the 0x08 bit that 0x0C has and is
// refused even with firmware 2.80. With the bit present, just major version 2 below 2.40 is
// refused here; major versions 0, 1 and 3 are accepted.
TEST_F(PokerScreenTest, LargeIndexChoiceIsRefusedByMachinesThatCannotDealIt)
{
    const struct {
        const char* name;
        std::int32_t hardwareId;
        std::uint8_t major, minor;
        // Besides marking acceptance with nullptr, the text picks the expected message: "no jumbo"
        // stands for the hardware refusal, and anything else is the version that the firmware
        // message must quote.
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {"no hardware bit", 0x04, 3, 0x00, "no jumbo"}, {"no hardware bit, new firmware", 0x04, 2, 0x80, "no jumbo"},
        {"firmware 2.3F", 0x0C, 2, 0x3F, "2.3F"},       {"firmware 2.40", 0x0C, 2, 0x40, nullptr},
        {"firmware 3.00", 0x0C, 3, 0x00, nullptr},      {"major version 1", 0x0C, 1, 0x00, nullptr},
        {"major version 0", 0x0C, 0, 0x10, nullptr},
    };
    OpenAndIdentify();
    auto* jumbo = Control<QRadioButton>("Card_Index_j");
    auto* standard = Control<QRadioButton>("Card_Index_st");
    for (const auto& c : cases) {
        // Each case has to start from the standard index. A radio button signals a change only
        // when its state changes, so checking an already checked large index would run no check at
        // all.
        standard->setChecked(true);
        HardwareId = c.hardwareId;
        FirmwareMajor = c.major;
        FirmwareMinor = c.minor;
        const std::size_t boxesBefore = prompts.boxes().size();
        jumbo->setChecked(true);
        if (!c.refusal) {
            EXPECT_TRUE(jumbo->isChecked()) << c.name;
            EXPECT_EQ(prompts.boxes().size(), boxesBefore) << c.name;
            EXPECT_EQ(GetSetting(InitSection, QStringLiteral("CardIndex"), {}), QStringLiteral("1")) << c.name;
            continue;
        }
        // A refusal puts the standard button back and leaves 0 in the store, so the screen and the
        // next load agree on the index.
        EXPECT_TRUE(standard->isChecked()) << c.name;
        EXPECT_EQ(GetSetting(InitSection, QStringLiteral("CardIndex"), {}), QStringLiteral("0")) << c.name;
        ASSERT_EQ(prompts.boxes().size(), boxesBefore + 1) << c.name;
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.title, QStringLiteral("Dealing Error"));
        EXPECT_EQ(box.style, MsgStyle::Critical);
        if (QString::fromLatin1(c.refusal) == "no jumbo") {
            EXPECT_EQ(box.text, Messages[MsgNoJumboCapability]) << c.name;
        } else {
            // The firmware message carries the placeholder ***, which the screen fills with the
            // version found. For major 2 and minor 0x3F that gives 2.3F, with the minor part in
            // hexadecimal.
            QString text = Messages[MsgJumboNeedsFirmware];
            EXPECT_EQ(box.text, text.replace(QStringLiteral("***"), QString::fromLatin1(c.refusal))) << c.name;
        }
    }

    // Before the machine is identified the choice is only shown.
    screen->Form_unload();
    screen.reset();
    // With HardwareId at 0 and a fresh window that has not been identified, the same click is
    // neither refused nor stored. The check of the stored index after the identification is the
    // step that settles it.
    HardwareId = 0;
    SaveSetting(InitSection, QStringLiteral("CardIndex"), QStringLiteral("0"));
    Open();
    const std::size_t boxes = prompts.boxes().size();
    Control<QRadioButton>("Card_Index_j")->setChecked(true);
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_j")->isChecked());
    EXPECT_EQ(prompts.boxes().size(), boxes);
    EXPECT_EQ(GetSetting(InitSection, QStringLiteral("CardIndex"), {}), QStringLiteral("0"));
}

// A machine still dealing an earlier job answers its identity busy: the
// operator waits for the job or stops it, and the stored large index is
// checked only against the identity the machine then gives.
TEST_F(PokerScreenTest, AScreenOpenedOnABusyMachineTakesNothingItDidNotRead)
{
    for (const int answer : {MsgResult::Retry, MsgResult::Cancel}) {
        SCOPED_TRACE(answer == MsgResult::Retry ? "wait for it" : "stop it");
        // A new simulated machine for each answer, so that the job waited for in the first round
        // leaves no cards or state behind for the second.
        machine = SimulatedMachine();
        SaveSetting(InitSection, QStringLiteral("CardIndex"), QStringLiteral("1"));
        // What an identity never read leaves: no large-index bit.
        HardwareId = 0;
        Open();
        // The whole settings file is kept as bytes. HardwareId is 0 at this point, so a check made
        // on the busy answer would take the stored 1 for unsupported and rewrite it, and the
        // comparison after the identification would show that.
        const QByteArray settings = FileBytes(SettingsFilePath());
        // The earlier job starts after the window is open and before its first timer step, so the
        // identification is the first exchange to meet the busy machine.
        StartEarlierDeal();
        ASSERT_TRUE(machine.Running());
        const std::size_t boxes = prompts.boxes().size();
        prompts.AnswerBox(answer);
        // This one call covers the busy answer, the question to the operator, the wait or the
        // stop, and the identity read afterwards. That is why the machine has stopped and
        // HardwareId is filled as soon as it returns.
        screen->PokerTimer3_Timer();
        EXPECT_TRUE(ToldOfEarlierJob(prompts, boxes));
        EXPECT_FALSE(machine.Running());
        EXPECT_EQ(HardwareId, 0x0C);
        EXPECT_TRUE(Control<QRadioButton>("Card_Index_j")->isChecked());
        EXPECT_EQ(FileBytes(SettingsFilePath()), settings);
        EXPECT_TRUE(screen->PokerTimer1->isActive());
        screen->Form_unload();
        screen.reset();
    }
}

// A machine that answers nothing does not keep the window locked: the identification tries Version
// twice and Identity twice, counts the failures and still enables the commands and the poll. The
// first poll then shows the box and closes the link, which leaves UsbHandle at -1, the latch at 0
// and the timer stopped.
TEST_F(PokerScreenTest, SilentMachineIsReportedByTheFirstPoll)
{
    Open();
    // The read failure is not limited to one call: with these values it holds for the four tries
    // of the identification and for the poll after them.
    machine.config.siFailures = {{.call = SiCall::Read, .status = SiStatus::ReadTimedOut, .after = 0, .times = 0}};
    screen->PokerTimer3_Timer();
    EXPECT_TRUE(prompts.boxes().empty()) << "the identification only counts the failures";
    const std::vector<int> tries{MachineCommand::Version, MachineCommand::Version, MachineCommand::Identity,
                                 MachineCommand::Identity};
    EXPECT_EQ(FrameCodes(), tries);
    EXPECT_TRUE(On("Generate"));
    EXPECT_TRUE(screen->PokerTimer1->isActive());

    screen->PokerTimer1_Timer();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLostCommunicationDealing]);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Dealing Error"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Critical | MsgStyle::OkOnly);
    EXPECT_EQ(CommunicationLost, 1);
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_FALSE(machine.IsOpen());
    EXPECT_EQ(machine.Latch(), 0);
    EXPECT_FALSE(screen->PokerTimer1->isActive());
}

// The failure count needs two lost polls in a row to reach the limit, and a good reply between
// them sets it back to 0. The faults therefore hit polls 1, 3 and 4 of this test: the first is
// forgiven at poll 2, and the other two close the window with a single box.
TEST_F(PokerScreenTest, OnePollFailureIsToleratedTwoCloseTheWindow)
{
    OpenAndIdentify();
    // Fault frames are counted from 1 among the frames of the named command, not among all frames.
    // If 4 Status frames had gone out so far, next would be 5, and the later faults would sit on 7
    // and 8.
    const int next = CountOf(MachineCommand::Status) + 1;
    machine.config.replyFaults = {{.frame = next, .kind = ReplyFaultKind::Drop, .command = MachineCommand::Status}};
    screen->PokerTimer1_Timer();
    EXPECT_EQ(CommErrorCount, 1);
    EXPECT_TRUE(prompts.boxes().empty());
    screen->PokerTimer1_Timer();
    EXPECT_EQ(CommErrorCount, 0);
    machine.config.replyFaults = {{.frame = next + 2, .kind = ReplyFaultKind::Drop, .command = MachineCommand::Status},
                                  {.frame = next + 3, .kind = ReplyFaultKind::Drop, .command = MachineCommand::Status}};
    screen->PokerTimer1_Timer();
    screen->PokerTimer1_Timer();
    EXPECT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(UsbHandle, -1);
}

// Navigation gives one digit per button: the first two are the moves back and the last two the
// moves forward. Hence 0011 on the first deal, 1111 in the middle, 1100 on the last and 0000 for
// an order of one deal. States does the same for the names it is given, in the order given.
TEST_F(PokerScreenTest, NavigationFollowsTheOrder)
{
    OpenAndIdentify();
    Generate(10);
    EXPECT_EQ(screen->CurrentDeal, 1);
    EXPECT_EQ(Navigation(), "0011");
    EXPECT_EQ(States({"Read", "FirstDeal", "Poker_Save", "Poker_Print"}), "0111");
    EXPECT_EQ(Control<QLabel>("Deal_label")->text(), QStringLiteral("1"));
    for (int deal = 2; deal <= 9; ++deal) {
        PressButton(*screen, "Nextd");
        EXPECT_EQ(screen->CurrentDeal, deal);
        EXPECT_EQ(Navigation(), "1111") << deal;
    }
    PressButton(*screen, "Nextd");
    EXPECT_EQ(Navigation(), "1100");
    EXPECT_EQ(Control<QLabel>("Deal_label")->text(), QStringLiteral("10"));
    // The button is off on the last deal, so the handler is called directly. It has to hold the
    // limit by itself and not lean on the disabled button.
    screen->Nextd_Click();
    EXPECT_EQ(screen->CurrentDeal, 10) << "no move past the last deal";
    const int frames = machine.ReceivedFrameCount();
    // NextDeal would normally move on and start a run. The unchanged frame count shows that on the
    // last deal it does not even begin to talk to the machine.
    screen->NextDeal_Click();
    EXPECT_EQ(screen->CurrentDeal, 10);
    EXPECT_EQ(machine.ReceivedFrameCount(), frames) << "NextDeal on the last deal does nothing";
    PressButton(*screen, "Prevoius");
    EXPECT_EQ(screen->CurrentDeal, 9);
    PressButton(*screen, "First");
    EXPECT_EQ(screen->CurrentDeal, 1);
    EXPECT_EQ(Navigation(), "0011");
    screen->Prevoius_Click();
    EXPECT_EQ(screen->CurrentDeal, 1);
    PressButton(*screen, "Last");
    EXPECT_EQ(screen->CurrentDeal, 10);
    EXPECT_EQ(States({"NextDeal", "ReadNext"}), "00");

    // One empty deal anywhere keeps the order from being saved or printed.
    screen->PokerOrder[4][1] = 0;
    screen->UpdateNavButtons();
    EXPECT_EQ(States({"Poker_Save", "Poker_Print"}), "00");
    // Going back and forth makes the screen work out its buttons for deal 10 again. Read and
    // FirstDeal follow the current deal, which is filled, while saving and printing look at the
    // whole order and are off because of deal 4.
    PressButton(*screen, "Prevoius");
    PressButton(*screen, "Last");
    EXPECT_EQ(States({"Read", "FirstDeal"}), "01");
    // Now the current deal itself is empty, and the two buttons swap: it can be read but not
    // dealt.
    screen->PokerOrder[10][1] = 0;
    screen->UpdateNavButtons();
    EXPECT_EQ(States({"Read", "FirstDeal"}), "10");

    Generate(1);
    EXPECT_EQ(Navigation(), "0000");
}

// Random generation gives deals of 28 different cards, and an empty order zeroes its deals. Both
// also choose what comes next: focus and label go to the first run for a random order and to Read
// for an empty one.
TEST_F(PokerScreenTest, GenerationMakesRandomOrEmptyOrders)
{
    OpenAndIdentify();
    Generate(100);
    EXPECT_EQ(screen->DealCount, 100);
    EXPECT_EQ(screen->PokerSetPresent, 1);
    for (int d = 1; d <= 100; ++d) {
        const PokerDeal& deal = screen->PokerOrder[static_cast<std::size_t>(d)];
        // Slot 0 of a deal is not used, so the set starts at slot 1. A size of 28 means that no
        // value occurs twice in the deal.
        EXPECT_EQ(std::set<std::uint8_t>(deal.begin() + 1, deal.end()).size(), 28u) << d;
    }
    EXPECT_EQ(screen->focusWidget(), Control("FirstDeal"));
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Ready for first run"));
    EXPECT_EQ(States({"Generate", "Read", "ReadNext", "FirstDeal", "NextDeal", "SecondDeal", "CancelDeal"}), "1001000");
    EXPECT_TRUE(screen->PokerTimer1->isActive());

    // An empty order starts at deal 1 whatever deal was shown.
    Control<QLineEdit>("Poker_Event")->setText(QStringLiteral("Club night"));
    // The last deal is shown and an event text is typed before the new order is made, so that the
    // return to deal 1 and the cleared text can be seen as changes.
    PressButton(*screen, "Last");
    Generate(5, true);
    EXPECT_EQ(screen->DealCount, 5);
    EXPECT_EQ(screen->CurrentDeal, 1);
    // The loop runs to 100 although the new order has 5 deals: what the earlier order of 100 left
    // in deals 6 to 100 has to be gone as well.
    for (int d = 1; d <= 100; ++d) EXPECT_FALSE(DealFilled(*screen, d)) << d;
    EXPECT_EQ(screen->focusWidget(), Control("Read"));
    EXPECT_EQ(States({"Read", "ReadNext", "FirstDeal", "Poker_Save", "Poker_Print"}), "10000");
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Ready for read"));
    EXPECT_TRUE(Control<QLineEdit>("Poker_Event")->text().isEmpty());
    EXPECT_EQ(Navigation(), "0011");
}

// There are two ways to back out of Generate: a count outside 1 to 100, and Cancel at the discard
// question. Both must leave the deals, the count and the current deal as they were, and a refused
// count also puts the old number back in its field.
TEST_F(PokerScreenTest, RefusedCountOrDiscardKeepsTheOrder)
{
    OpenAndIdentify();
    Generate(10);
    Control<QLineEdit>("Poker_Event")->setText(QStringLiteral("Club night"));
    PressButton(*screen, "Nextd");
    const auto order = screen->PokerOrder;
    // One value just below the range, one just above it and one that is no number.
    for (const char* typed : {"0", "101", "ten"}) {
        Control<QLineEdit>("Number_deals")->setText(QString::fromLatin1(typed));
        // Answers are used in the order they are queued. The discard question comes first and is
        // accepted, and the count is refused after it, so even a confirmed discard must not touch
        // the order until the new count has been accepted.
        prompts.AnswerBox(MsgResult::Ok);      // discard the order
        prompts.AnswerBox(MsgResult::Cancel);  // the refusal
        PressButton(*screen, "Generate");
        ASSERT_GE(prompts.boxes().size(), 2u);
        const ShownBox& refusal = prompts.boxes().back();
        EXPECT_EQ(refusal.text, QStringLiteral("    Incorrect number of deals. Allowed values are 1 to 100.     "));
        EXPECT_EQ(refusal.title, QStringLiteral("Poker Dealing"));
        EXPECT_EQ(refusal.style, MsgStyle::OkCancel);
        EXPECT_EQ(screen->DealCount, 10) << typed;
        EXPECT_EQ(Control<QLineEdit>("Number_deals")->text(), QStringLiteral("10")) << typed;
        EXPECT_TRUE(screen->PokerOrder == order) << typed;
        EXPECT_EQ(screen->CurrentDeal, 2);
    }
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("    Discard current order and generate new one?    "));

    Control<QLineEdit>("Number_deals")->setText(QStringLiteral("3"));
    prompts.AnswerBox(MsgResult::Cancel);
    PressButton(*screen, "Generate");
    EXPECT_EQ(screen->DealCount, 10);
    EXPECT_TRUE(screen->PokerOrder == order);
    EXPECT_EQ(Control<QLineEdit>("Poker_Event")->text(), QStringLiteral("Club night"));
    EXPECT_TRUE(screen->PokerTimer1->isActive());
    // No answer may be left in the queue. One left over would mean that an expected question was
    // not asked, and it would answer some later box instead.
    EXPECT_EQ(prompts.unusedAnswers(), 0);
}

// The picture shows 20 slots until it is clicked, then all 28, and the frequency listing keeps to
// the 20 slots. The service level is raised before the window opens because the Test button is
// hidden below it.
TEST_F(PokerScreenTest, DisplayAndFrequencyTest)
{
    ServiceLevel = 2;
    OpenAndIdentify();
    Generate(10);
    for (int move = 1; move < 7; ++move) PressButton(*screen, "Nextd");
    EXPECT_EQ(Control<QLabel>("Deal_label")->text(), QStringLiteral("7"));
    auto* picture = Control<QLabel>("picReq");
    // Takes a single pixel inside the card field of a slot, 20 to the right of its left edge and
    // 15 down, so the colour tells whether and how the field is drawn.
    const auto fieldColour = [picture](int slot) {
        return QColor(picture->pixmap().toImage().pixel(PokerSlotFieldLeft(slot) + 20, 15));
    };
    EXPECT_EQ(fieldColour(13), QColor(127, 255, 127));
    EXPECT_NE(fieldColour(25), QColor(255, 255, 255)) << "20 slots leave the spare cards blank";
    // A plain label has no click to call, so a real mouse press is sent to the picture. It brings
    // in slots 21 to 28, and the field of slot 25 turns white.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), picture->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &click);
    EXPECT_EQ(fieldColour(25), QColor(255, 255, 255));

    PressButton(*screen, "Test");
    auto* listing = Control<QPlainTextEdit>("TestText");
    EXPECT_TRUE(listing->isVisibleTo(screen.get()));
    const QStringList lines = listing->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per card of the deck, including cards that did not come up, so the number of lines
    // does not depend on the random order.
    ASSERT_EQ(lines.size(), 52);
    int total = 0;
    // The count stands after the first double space of a line. The counts add up to 10 deals times
    // 20 slots, which is 200; if all 28 slots were counted the sum would be 280, even though the
    // click above has made them visible.
    for (const QString& line : lines) total += line.section(QStringLiteral("  "), 1).toInt();
    EXPECT_EQ(total, 200);
}

// The numbers under the cards are drawn in the window's text colour, not
// greyed out as a disabled control would draw them.
TEST_F(PokerScreenTest, CardNumbersAreDrawnInTheTextColour)
{
    OpenAndIdentify();
    Generate(1);
    auto* numbers = Control<QLabel>("picReq1");
    // The label is grabbed as it is painted and searched for its darkest pixel. Text in the
    // window's colour comes within 40 grey levels of that colour, while disabled text would stay
    // clearly lighter.
    const QImage shown = numbers->grab(numbers->contentsRect()).toImage();
    const QColor text = numbers->palette().color(QPalette::Active, QPalette::WindowText);
    int darkest = 255;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    EXPECT_LE(darkest, qGray(text.rgb()) + 40) << "the numbers are drawn greyed out";
}

// ------------------------------------------------------------ runs

class PokerRunTest : public PokerScreenTest {
protected:
    // Ten deals leave room to finish deal 1 and go on to the next without reaching the box that
    // ends the order. Frames sent here are already in the machine's list, so the tests take their
    // own starting index before they act.
    void SetUp() override
    {
        PokerScreenTest::SetUp();
        OpenAndIdentify();
        Generate(10);
    }
};

// Follows one run through the frames it sends: two polls that see the start button, the expected
// order, the set-up, polls while the machine deals, the two fetches that prove the end, and a last
// poll. Then it compares the machine's piles with the lists the screen made for the next run.
TEST_F(PokerRunTest, StartButtonRunsTheFirstRunOfTheDeal)
{
    const std::size_t first = machine.ReceivedFrames().size();
    // The buffer is filled with a value that no unused byte should hold. If the screen left bytes
    // of its frames unset, 0xEE would turn up in the zero checks on the order and the set-up.
    TxCmd.fill(0xEE);  // what an earlier frame may have left
    StartFromMachine();

    const std::vector<int> codes = FrameCodes(first);
    ASSERT_GE(codes.size(), 8u);
    EXPECT_EQ(codes[0], MachineCommand::Status) << "the poll that saw the start button";
    EXPECT_EQ(codes[1], MachineCommand::Status) << "the poll that still sees it";
    EXPECT_EQ(machine.ReceivedFrames()[first + 1].bytes[1], 0) << "and echoes nothing";
    EXPECT_EQ(codes[2], MachineCommand::ExpectedOrder);
    EXPECT_EQ(codes[3], MachineCommand::DealSetup);
    EXPECT_EQ(codes[codes.size() - 3], MachineCommand::CardStatus);
    EXPECT_EQ(codes[codes.size() - 2], MachineCommand::BoardCards);
    EXPECT_EQ(codes.back(), MachineCommand::Status) << "the poll right behind the fetches ties them to their queries";
    EXPECT_TRUE(
        std::all_of(codes.begin() + 4, codes.end() - 3, [](int code) { return code == MachineCommand::Status; }));

    // Byte 1 gives the number of cards in the feeder, 52 for the first run. The entries for the
    // cards start at byte 8 and are all zero here, since a shuffled deck has no order to be
    // checked against.
    const ReceivedFrame order = FramesOf(MachineCommand::ExpectedOrder, first)[0];
    EXPECT_EQ(order.length, 136);
    EXPECT_EQ(order.bytes[1], 52);
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(order.bytes[i], 0) << i;
    for (int i = 8; i < 136; ++i) EXPECT_EQ(order.bytes[i], 0) << "run 1 expects no order; byte " << i;
    // Byte 1 is 0 for a fresh run and 1 for a resume, and byte 2 is 0 for the standard index and 8
    // for the large one, as the test of a continued error shows. Bytes 4 and 5 come from the first
    // entries of the two set-up tables because this is run 1.
    const ReceivedFrame setup = FramesOf(MachineCommand::DealSetup, first)[0];
    EXPECT_EQ(setup.bytes[1], 0);
    EXPECT_EQ(setup.bytes[2], 0);
    EXPECT_EQ(setup.bytes[3], 0);
    EXPECT_EQ(setup.bytes[4], SetupTableOne[0]);
    EXPECT_EQ(setup.bytes[5], SetupTableTwo[0]);
    // Card n has its pocket at byte 7 + n, so card 1 is at byte 8 and card 55 at byte 62. That is
    // why the unused part of the frame starts at 63.
    for (int card = 1; card <= 55; ++card)
        EXPECT_EQ(setup.bytes[static_cast<std::size_t>(7 + card)],
                  screen->PocketOfCard[static_cast<std::size_t>(card)]);
    for (int i = 63; i < 136; ++i) EXPECT_EQ(setup.bytes[i], 0) << "unused byte " << i;
    for (const ReceivedFrame& frame :
         {FramesOf(MachineCommand::CardStatus, first)[0], FramesOf(MachineCommand::BoardCards, first)[0]})
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(frame.bytes[i], 0);

    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::EndedClean);
    EXPECT_EQ(RunState, RunStateIdle);
    // The machine's own piles: the E pile holds slots 1, 4, .. 28, its top card last fed.
    const PokerDeal& deal = screen->PokerOrder[1];
    std::vector<std::uint8_t> east;
    // Every third slot from 1 to 28 gives ten cards, and the other 18 slots are left for the two
    // other side pockets.
    for (int s = 1; s <= 28; s += 3) east.push_back(deal[static_cast<std::size_t>(s)]);
    std::vector<std::uint8_t> pile = machine.PocketCards(Pocket::East);
    // The contents are compared as sets first, because the order inside the pile depends on how
    // the deck was shuffled. The order is checked next, against the stack that the screen
    // recorded.
    EXPECT_EQ(std::set<std::uint8_t>(pile.begin(), pile.end()), std::set<std::uint8_t>(east.begin(), east.end()));
    // The pocket lists its cards as they fell, so the top card comes last. NextStack counts from
    // the top, starting at index 1, and the pile has to be turned round before the two can be
    // compared.
    std::reverse(pile.begin(), pile.end());
    EXPECT_TRUE(std::equal(pile.begin(), pile.end(), screen->NextStack.begin() + 1))
        << "the stack starts with the E pile";
    // The 28 cards of the deal go to the side pockets, and the other 52 - 28 = 24 go straight to
    // North.
    EXPECT_EQ(machine.PocketCards(Pocket::North).size(), 24u);

    // Between the runs only the next run and Cancel Runs are offered. Anything that changes the
    // order or the current deal would leave the piles in the machine without the deal they belong
    // to.
    EXPECT_EQ(States({"SecondDeal", "CancelDeal", "FirstDeal", "NextDeal", "Generate", "Read", "ThirdDeal"}),
              "1100000");
    EXPECT_EQ(Navigation(), "0000");
    EXPECT_EQ(Control<QLabel>("Label1")->text(),
              QStringLiteral(" First Run done. Put cards from EWS back to the feeder."));
    EXPECT_TRUE(screen->PokerTimer1->isActive());
    EXPECT_TRUE(prompts.boxes().empty());

    // Cancel Runs goes back to run 1 of the same deal, which the start button presses again.
    PressButton(*screen, "CancelDeal");
    EXPECT_EQ(States({"FirstDeal", "SecondDeal", "NextDeal", "Generate", "Read"}), "10010");
    EXPECT_EQ(Navigation(), "0011");
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Ready for first run"));
    screen->PokerTimer1_Timer();  // the poll that tells the machine the runs are over
    const std::size_t again = machine.ReceivedFrames().size();
    // The start button works again after the cancel because the poll before it has settled the
    // declined start. The single expected order and the unchanged deal number show a first run of
    // deal 1, not its second run.
    StartFromMachine();
    EXPECT_EQ(FramesOf(MachineCommand::ExpectedOrder, again).size(), 1u);
    EXPECT_EQ(screen->CurrentDeal, 1);
}

// A machine error holds the run open: the dialog comes up inside the running sequence, and
// Continue sends the set-up again with the resume mark. The large index is chosen to show that the
// resume carries the options of the run, not the defaults.
TEST_F(PokerRunTest, MachineErrorContinuedResumesTheRun)
{
    SaveSetting(InitSection, QStringLiteral("CardIndex"), QStringLiteral("1"));
    Control<QRadioButton>("Card_Index_j")->setChecked(true);
    // The simulated machine stops with code 30 when it reaches card 20, so cards lie in the
    // pockets on both sides of the stop.
    machine.config.machineErrors = {{.card = 20, .code = 30}};
    ErrorDialogScript errorDialogs;
    // This runs while the error dialog is open, the moment when the operator could reach the main
    // window. The poll is stopped, the commands are off and the close is refused, because the run
    // still uses the window and will go on in it.
    errorDialogs.whileUp = [&](Error_disp&) {
        // Nothing can start a second run meanwhile.
        EXPECT_FALSE(screen->PokerTimer1->isActive());
        EXPECT_TRUE(screen->SequenceRunning());
        EXPECT_EQ(States({"Generate", "Read", "FirstDeal", "Nextd", "Poker_Load", "Card_Index_st"}), "000000");
        EXPECT_FALSE(screen->close()) << "the window stays while the run uses it";
    };
    errorDialogs.Answer(Press::Continue);
    const std::size_t first = machine.ReceivedFrames().size();
    StartFromMachine();
    EXPECT_EQ(errorDialogs.Codes(), QStringList{QStringLiteral("Error Code: 30")});
    EXPECT_TRUE(errorDialogs.AllAnswered());

    // The first frame starts the run and the second resumes it. From byte 8 on they must be
    // identical: a different pocket for a card halfway through would split the deal between two
    // layouts.
    const std::vector<ReceivedFrame> setups = FramesOf(MachineCommand::DealSetup, first);
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[0].bytes[1], 0);
    EXPECT_EQ(setups[1].bytes[1], 1) << "resume";
    for (const ReceivedFrame& setup : setups) EXPECT_EQ(setup.bytes[2], 8) << "large index";
    EXPECT_TRUE(std::equal(setups[0].bytes.begin() + 8, setups[0].bytes.end(), setups[1].bytes.begin() + 8));
    EXPECT_EQ(FramesOf(MachineCommand::CardStatus, first).size(), 2u) << "the stop's proof and the end's";
    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::EndedClean);
    EXPECT_EQ(RunState, RunStateIdle);
    // The four piles together hold the whole deck, so the resume neither dropped a card nor
    // counted one twice.
    EXPECT_EQ(machine.PocketCards(Pocket::North).size() + machine.PocketCards(Pocket::East).size() +
                  machine.PocketCards(Pocket::West).size() + machine.PocketCards(Pocket::South).size(),
              52u);
    EXPECT_TRUE(On("SecondDeal"));
    EXPECT_TRUE(On("Card_Index_j")) << "the options are back after the run";
}

// Escape at a second machine error of the same run stops the run, though the
// first error was continued.
TEST_F(PokerRunTest, EscapeAtASecondMachineErrorAbandonsTheRun)
{
    // Both errors fall in one run, at cards 10 and 30, and the answers are used in that order.
    // What was chosen at the first stop must not carry over to the second.
    machine.config.machineErrors = {{.card = 10, .code = 30}, {.card = 30, .code = 30}};
    ErrorDialogScript errorDialogs;
    errorDialogs.Answer(Press::Continue);
    errorDialogs.Answer(Press::Escape);
    const std::size_t first = machine.ReceivedFrames().size();
    StartFromMachine();
    EXPECT_TRUE(errorDialogs.AllAnswered());

    EXPECT_EQ(FramesOf(MachineCommand::DealSetup, first).size(), 2u) << "the set-up and one resume";
    EXPECT_EQ(FramesOf(MachineCommand::CardStatus, first).size(), 2u) << "each stop proven before its dialog";
    EXPECT_TRUE(FramesOf(MachineCommand::BoardCards, first).empty()) << "no end of an abandoned run";
    // Giving up a run ends with a Version request to the machine, and the machine is no longer
    // running after it.
    EXPECT_EQ(FrameCodes(first).back(), MachineCommand::Version);
    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::Abandoned);
    EXPECT_FALSE(machine.Running());
}

// Cancel at the error gives the run up but keeps the link. The screen goes back to the state
// before the first run of the same deal, with the poll running again, so the deal can be started
// over at once.
TEST_F(PokerRunTest, MachineErrorCancelledAbandonsTheRun)
{
    machine.config.machineErrors = {{.card = 20, .code = 30}};
    ErrorDialogScript errorDialogs;
    errorDialogs.Answer(Press::Cancel);
    const std::size_t first = machine.ReceivedFrames().size();
    // The card positions are fetched once to prove the stop before the dialog opens. The copy
    // shows that this fetch does not overwrite the table that belongs to a finished run.
    const PokerCardTable readBack = screen->ReadBackPosition;
    StartFromMachine();
    EXPECT_TRUE(errorDialogs.AllAnswered());
    EXPECT_EQ(screen->ReadBackPosition, readBack) << "the read-back that proved the stop is not the run's";

    const std::vector<int> codes = FrameCodes(first);
    EXPECT_EQ(codes.back(), MachineCommand::Version);
    EXPECT_EQ(FramesOf(MachineCommand::Version, first).back().bytes[1], 0);
    EXPECT_EQ(FramesOf(MachineCommand::CardStatus, first).size(), 1u) << "the stop proven before the dialog";
    // The second fetch belongs to the proof of a run's end, so its absence shows that the
    // abandoned run was not closed as if it had finished.
    EXPECT_TRUE(FramesOf(MachineCommand::BoardCards, first).empty());
    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::Abandoned);
    EXPECT_EQ(RunState, RunStateIdle);
    EXPECT_FALSE(machine.Running());
    // The deal is filled, so the navigation update leaves Read off.
    EXPECT_EQ(States({"FirstDeal", "Generate", "Read", "NextDeal", "SecondDeal", "CancelDeal"}), "110000");
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Ready for first run"));
    EXPECT_TRUE(Control<QLabel>("Label3")->text().isEmpty());
    EXPECT_TRUE(screen->PokerTimer1->isActive());
    EXPECT_EQ(Navigation(), "0011");
    EXPECT_NE(UsbHandle, -1);
}

// A single failed exchange is repeated without a word to the operator, whether the reply is lost
// or cut short. Two failures in a row count as a lost machine: the run is abandoned, the link is
// closed and one box is shown.
TEST_F(PokerRunTest, OneFailedReplyIsSentAgainTwoLoseTheMachine)
{
    // The expected-order reply lost once, the read-back reply cut inside its payload once.
    const int orderFrame = CountOf(MachineCommand::ExpectedOrder) + 1;
    const int readBackFrame = CountOf(MachineCommand::CardStatus) + 1;
    // The two faults hit different commands of the same run. The read-back keeps 20 bytes, so it
    // fails inside its contents and not for want of any reply, and it has to be asked for again
    // all the same.
    machine.config.replyFaults = {
        {.frame = orderFrame, .kind = ReplyFaultKind::Drop, .command = MachineCommand::ExpectedOrder},
        {.frame = readBackFrame,
         .kind = ReplyFaultKind::Truncate,
         .command = MachineCommand::CardStatus,
         .keepBytes = 20}};
    const std::size_t first = machine.ReceivedFrames().size();
    StartFromMachine();
    const std::vector<ReceivedFrame> orders = FramesOf(MachineCommand::ExpectedOrder, first);
    ASSERT_EQ(orders.size(), 2u);
    // The repeated order must carry the same card entries as the first one. The comparison starts
    // at byte 8, where these entries begin.
    EXPECT_TRUE(std::equal(orders[0].bytes.begin() + 8, orders[0].bytes.end(), orders[1].bytes.begin() + 8));
    EXPECT_EQ(FramesOf(MachineCommand::CardStatus, first).size(), 2u) << "a long reply cut short is a failed read";
    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::EndedClean);
    EXPECT_TRUE(prompts.boxes().empty());

    // Two polls in a row without a reply end the run and close the window.
    PressButton(*screen, "CancelDeal");
    screen->PokerTimer1_Timer();  // the poll that tells the machine the runs are over
    const int poll = CountOf(MachineCommand::Status);
    // The start from the machine uses up two polls before the run begins, the one that sees the
    // button and the one that still sees it. Polls 3 and 4 after the count are therefore the first
    // two inside the run, and losing both ends it.
    machine.config.replyFaults = {{.frame = poll + 3, .kind = ReplyFaultKind::Drop, .command = MachineCommand::Status},
                                  {.frame = poll + 4, .kind = ReplyFaultKind::Drop, .command = MachineCommand::Status}};
    const std::size_t second = machine.ReceivedFrames().size();
    StartFromMachine();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLostCommunicationDealing]);
    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::Abandoned);
    EXPECT_EQ(CommunicationLost, 1);
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_TRUE(FramesOf(MachineCommand::CardStatus, second).empty());
    EXPECT_FALSE(screen->SequenceRunning());
}

// NextDeal is a move and a start in one: it makes deal 2 current and deals its first run with the
// same click. It comes on after the fourth run of the deal before, so all four runs of deal 1 have
// to be gone through first.
TEST_F(PokerRunTest, NextDealStartsTheFirstRunOfTheNextDeal)
{
    // Deal 1 dealt to its end: the side piles go back to the feeder before each later run.
    PressButton(*screen, "FirstDeal");
    for (const char* run : {"SecondDeal", "ThirdDeal", "FourthDeal"}) {
        // The simulated machine leaves the side piles where they fell. They have to go back to the
        // feeder here by hand, as an operator would do it, or the next run would have no cards to
        // deal.
        machine.ReturnSidePilesToFeeder();
        PressButton(*screen, run);
    }
    ASSERT_EQ(screen->CurrentDeal, 1);
    const int orders = CountOf(MachineCommand::ExpectedOrder);

    PressButton(*screen, "NextDeal");
    EXPECT_EQ(screen->CurrentDeal, 2);
    EXPECT_EQ(Control<QLabel>("Deal_label")->text(), QStringLiteral("2"));
    EXPECT_EQ(CountOf(MachineCommand::ExpectedOrder), orders + 1) << "one first run of deal 2";
    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::EndedClean);
    EXPECT_EQ(machine.PocketCards(3).size(), 10u);
    EXPECT_EQ(States({"SecondDeal", "NextDeal", "FirstDeal"}), "100");
}

// A machine whose read-back never counts one card, the link in order: no
// run's end is proven, and the run fails with the box that says the machine
// did not confirm its cards, in the words of a deal's runs or of a read. The
// deal goes back to the state before its first run with its tables as they
// were, and a read leaves its deal empty.
TEST_F(PokerScreenTest, ARunWhoseReadBackNeverCountsACardFailsAsTheMachines)
{
    // The link works throughout; the card positions alone leave out card 17. This keeps the
    // failure apart from a lost machine, which would show another box and close the link.
    machine.config.unreportedCard = 17;
    OpenAndIdentify();
    Generate(1);
    // Kept from before the run. A run whose end is not proven may not leave its own stack behind,
    // since a second run would tell the machine to expect that stack.
    const auto stack = screen->NextStack;
    PressButton(*screen, "FirstDeal");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("   Quorvel did not confirm that every card of the run went to "
                                                      "its pocket. Please gather the whole deck and start again with "
                                                      "the first run.    "));
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Dealing Error"));
    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::Abandoned);
    EXPECT_FALSE(machine.Running());
    EXPECT_EQ(screen->NextStack, stack);
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Ready for first run"));
    EXPECT_EQ(States({"FirstDeal", "SecondDeal", "CancelDeal"}), "100");

    // An empty order takes the same fault down the reading path. That path has its own wording,
    // and its result is judged by slot 1 staying 0, so the deal can be read again.
    Generate(1, true);
    PressButton(*screen, "Read");
    EXPECT_EQ(prompts.boxes().back().text,
              QStringLiteral("   Quorvel did not confirm where it read each card. The deal "
                             "was not stored. Please feed the whole deck again and read "
                             "the deal again.    "));
    EXPECT_EQ(screen->PokerOrder[1][1], 0) << "the deal stays empty";
    EXPECT_TRUE(On("Read"));
}

// A run whose expected order the machine answers busy would poll another
// job to its end: it is no run of the screen, nothing more is sent, and the
// deal stays ready for its first run.
TEST_F(PokerRunTest, ARunSetUpOnAMachineStillBusyIsNoRunOfTheScreen)
{
    StartEarlierDeal();
    ASSERT_TRUE(machine.Running());
    const std::size_t first = machine.ReceivedFrames().size();
    prompts.AnswerBox(MsgResult::Ok);
    PressButton(*screen, "FirstDeal");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgMachineStillBusy]);
    // No DealSetup appears in the list: the order is refused, the status is asked twice to confirm
    // it, and the run ends there. A set-up sent now would reach a machine still at work on other
    // cards.
    EXPECT_EQ(FrameCodes(first),
              (std::vector<int>{MachineCommand::ExpectedOrder, MachineCommand::Status, MachineCommand::Status}))
        << "the busy answer borne out by the machine's status, twice";
    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::Abandoned) << "abandoned";
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Ready for first run"));
    EXPECT_EQ(States({"FirstDeal", "SecondDeal", "CancelDeal", "Generate"}), "1001");
    EXPECT_TRUE(screen->PokerTimer1->isActive());

    // The earlier job ends under the poll; the deal's first run then goes as ever.
    for (int tick = 0; tick < 20 && machine.Running(); ++tick) screen->PokerTimer1_Timer();
    ASSERT_FALSE(machine.Running());
    // The end of the earlier job is seen by the same poll that watches the screen's own runs. The
    // label shows that it was not taken for the end of a first run.
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Ready for first run"));
    PressButton(*screen, "FirstDeal");
    EXPECT_EQ(Control<QLabel>("Label1")->text(),
              QStringLiteral(" First Run done. Put cards from EWS back to the feeder."));
}

// A busy answer to the expected order that the machine's own status does not
// bear out was a late reply: the order goes again and the run goes on.
TEST_F(PokerRunTest, ABusyAnswerTheMachineDoesNotBearOutHoldsNoRunBack)
{
    // The reply to the next expected order is replaced by a busy answer while the machine is in
    // fact idle. The status poll then contradicts it, and the sequence checked below is order,
    // status, order again, set-up.
    machine.config.replyFaults = {{.frame = CountOf(MachineCommand::ExpectedOrder) + 1,
                                   .kind = ReplyFaultKind::Earlier,
                                   .command = MachineCommand::ExpectedOrder,
                                   .earlier = {MachineReply::Busy, 0, 0, 0, 0, 0, 0}}};
    const std::size_t first = machine.ReceivedFrames().size();
    PressButton(*screen, "FirstDeal");
    EXPECT_TRUE(prompts.boxes().empty());
    const std::vector<int> codes = FrameCodes(first);
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 4),
              (std::vector<int>{MachineCommand::ExpectedOrder, MachineCommand::Status, MachineCommand::ExpectedOrder,
                                MachineCommand::DealSetup}));
    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::EndedClean);
    EXPECT_EQ(machine.PocketCards(Pocket::East).size(), 10u);
}

// After Cancel Runs the polls tell the machine that the start it may report
// is declined. A poll whose reply is lost or damaged leaves that declined
// start standing; it must not be taken as the machine's start.
TEST_F(PokerRunTest, CancelRunsStaysCancelledWhateverThePollAfterIt)
{
    const struct {
        const char* name;
        ReplyFaultKind kind;
    } cases[] = {
        {"no reply", ReplyFaultKind::Drop},
        {"damaged reply", ReplyFaultKind::FlipBit},
    };
    // A run pressed by mistake would stop on the piles left in the machine.
    const ErrorDialogScript errorDialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartFromMachine();
        ASSERT_TRUE(On("CancelDeal"));
        PressButton(*screen, "CancelDeal");
        const int polls = CountOf(MachineCommand::Status);
        // The fault sits on the very first poll after the cancel, the one that should decline the
        // start. The machine therefore still reports that start when the second poll goes out.
        machine.config.replyFaults = {{.frame = polls + 1, .kind = c.kind, .command = MachineCommand::Status}};
        const std::size_t first = machine.ReceivedFrames().size();
        for (int tick = 0; tick < 5; ++tick) screen->PokerTimer1_Timer();
        const std::vector<ReceivedFrame> sent = FramesOf(MachineCommand::Status, first);
        // Five ticks must give exactly five Status frames. An expected order among them would mean
        // that the declined start had been taken for a new one.
        EXPECT_EQ(FrameCodes(first), std::vector<int>(5, MachineCommand::Status)) << "no run was pressed";
        ASSERT_GE(sent.size(), 2u);
        // Index 0 is the poll whose reply failed and index 1 the one after it. The echo flag has
        // to be set again there, because without a good reply the screen cannot know that the
        // machine took the first one.
        EXPECT_NE(sent[1].bytes[1] & PollFlag::StartEcho, 0) << "the poll after the failed one declines again";
        EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Ready for first run"));
        EXPECT_EQ(States({"FirstDeal", "SecondDeal"}), "10");
        EXPECT_EQ(CommunicationLost, 0);
        // Fault positions are worked out afresh for each case, so the old one is removed before
        // the next case starts its run.
        machine.config.replyFaults.clear();
    }
}

TEST_F(PokerRunTest, UnloadClosesTheLink)
{
    screen->Form_unload();
    EXPECT_FALSE(screen->PokerTimer1->isActive());
    EXPECT_EQ(machine.Latch(), 0);
    EXPECT_EQ(UsbHandle, -1);
    EXPECT_FALSE(machine.IsOpen());
    EXPECT_TRUE(prompts.boxes().empty());
}

}  // namespace

// ------------------------------------------------------------ four runs and reading

TEST_F(PokerScreenTest, FourRunsStackEveryDealInSlotOrderOnTheNorthPile)
{
    OpenAndIdentify();
    constexpr int deals = 20;
    Generate(deals);
    for (int deal = 1; deal <= deals; ++deal) {
        // A copy, because the screen moves on to another deal by itself after the last run, and
        // the piles are still to be compared with this one.
        const PokerDeal order = screen->PokerOrder[static_cast<std::size_t>(deal)];
        // The last deal ends in a box that waits for an answer, so the answer is queued before its
        // runs start. The other deals end without one.
        if (deal == deals) prompts.AnswerBox(MsgResult::Cancel);
        // A shuffled deck goes on the feeder and the operator presses start.
        if (deal == 1)
            StartFromMachine();
        else
            PressButton(*screen, "NextDeal");
        ASSERT_EQ(screen->CurrentDeal, deal);
        // Pockets 3, 2 and 1 are East, West and South. The 28 dealt cards split into 10, 9 and 9,
        // and the 24 others are already on North.
        EXPECT_EQ(machine.PocketCards(3).size(), 10u);
        EXPECT_EQ(machine.PocketCards(2).size(), 9u);
        EXPECT_EQ(machine.PocketCards(1).size(), 9u);
        EXPECT_EQ(States({"SecondDeal", "ThirdDeal", "FourthDeal", "CancelDeal", "First", "Nextd"}), "100100");
        for (const char* name : {"SecondDeal", "ThirdDeal", "FourthDeal"}) {
            machine.ReturnSidePilesToFeeder();
            ASSERT_TRUE(PressButton(*screen, name)) << deal << name;
            ASSERT_EQ(machine.StatusCode(), MachineDone) << deal << name;
        }
        const std::vector<std::uint8_t> north = NorthFromTop(machine);
        ASSERT_EQ(north.size(), 52u);
        // The finished pile holds the deal from the top down: the card of slot 1 is at index 0 and
        // that of slot 28 at index 27. Comparing place by place, and not as a set, is what proves
        // that the four runs sorted the cards.
        for (int slot = 1; slot <= PokerSlots; ++slot)
            EXPECT_EQ(north[static_cast<std::size_t>(slot - 1)], order[static_cast<std::size_t>(slot)])
                << "deal " << deal << " slot " << slot;
        // Below the deal lie the 24 cards that run 1 sent straight to North. None of them may
        // belong to the deal, and as a set they must still be 24 different cards.
        std::set<std::uint8_t> rest(north.begin() + PokerSlots, north.end());
        for (int slot = 1; slot <= PokerSlots; ++slot) EXPECT_FALSE(rest.count(order[static_cast<std::size_t>(slot)]));
        EXPECT_EQ(rest.size(), 24u);
        EXPECT_TRUE(machine.PocketCards(1).empty() && machine.PocketCards(2).empty() && machine.PocketCards(3).empty());
    }
    // The last deal ends with the box and deal 1 again.
    ASSERT_FALSE(prompts.boxes().empty());
    EXPECT_EQ(prompts.boxes().back().text, QStringLiteral("   All Deals was successfully dealt    "));
    EXPECT_EQ(screen->CurrentDeal, 1);
    // This label has no leading space, unlike the text shown after Cancel Runs or Generate, so the
    // two strings cannot be swapped in these checks.
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral("Ready for first run"));
    EXPECT_EQ(States({"FirstDeal", "NextDeal", "SecondDeal", "CancelDeal", "Generate"}), "10001");
}

// From the second run on the feeder holds a known stack, and the machine is told at which place to
// expect each card. That lets it stop when the piles were put back wrongly, which the test after
// this one provokes.
TEST_F(PokerScreenTest, RunsTellTheMachineTheFeedOrderOfTheStack)
{
    OpenAndIdentify();
    Generate(2);
    PressButton(*screen, "FirstDeal");
    // Copied before the second run, since that run replaces NextStack with the stack for the third
    // one.
    const auto stack = screen->NextStack;
    const std::size_t before = machine.ReceivedFrames().size();
    machine.ReturnSidePilesToFeeder();
    PressButton(*screen, "SecondDeal");
    const auto expected = FramesOf(MachineCommand::ExpectedOrder, before);
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(expected[0].bytes[1], 28);
    // NextStack counts from the top while the feeder takes cards from the bottom, so the two
    // numberings run in opposite directions. The top card, k = 1, is expected as number 28, and
    // the bottom card, k = 28, as number 1. The number is stored at byte 7 plus the card.
    for (int k = 1; k <= 28; ++k)
        EXPECT_EQ(expected[0].bytes[static_cast<std::size_t>(7 + stack[static_cast<std::size_t>(k)])], 29 - k) << k;
    // The stack left for the third run is shorter than 28 cards, and the places behind its end are
    // 0.
    EXPECT_EQ(screen->NextStack[28], 0);
    EXPECT_EQ(Control<QLabel>("Label1")->text(),
              QStringLiteral(" Second run done. Put cards from EWS back to the feeder."));
    EXPECT_EQ(Navigation(), "0000");
    machine.ReturnSidePilesToFeeder();
    PressButton(*screen, "ThirdDeal");
    machine.ReturnSidePilesToFeeder();
    PressButton(*screen, "FourthDeal");
    EXPECT_TRUE(On("NextDeal"));
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Done... Ready for next deal"));
}

// A wrong stack is caught by the machine against the expected order, not by the screen. The run is
// given up, the recorded stack stays as it was, and since the cards can no longer be trusted to
// lie in order, the deal starts over with run 1.
TEST_F(PokerScreenTest, AStackPutBackInTheWrongOrderStopsTheRun)
{
    OpenAndIdentify();
    Generate(1);
    PressButton(*screen, "FirstDeal");
    // The operator puts the South pile on top instead of the bottom.
    std::vector<std::uint8_t> wrong;
    // Cards are fed from the front of this list, so it begins with the bottom of the stack. Adding
    // East, then West, then South puts South on top.
    for (int pocket : {3, 2, 1})
        wrong.insert(wrong.end(), machine.PocketCards(pocket).begin(), machine.PocketCards(pocket).end());
    machine.FeedCards(wrong);
    const auto lists =
        std::make_tuple(screen->PocketList1, screen->PocketList2, screen->PocketList3, screen->NextStack);
    // The order error offers Cancel alone.
    ErrorDialogScript errorDialogs;
    errorDialogs.Answer(Press::Cancel2);
    PressButton(*screen, "SecondDeal");
    EXPECT_TRUE(errorDialogs.AllAnswered());
    EXPECT_EQ(screen->LastRunEnd(), Poker::RunEnd::Abandoned);
    EXPECT_EQ(screen->NextStack, std::get<3>(lists)) << "an abandoned run keeps the stack";
    EXPECT_TRUE(On("FirstDeal"));
    EXPECT_FALSE(On("SecondDeal"));
}

// Reading sends the whole deck through the machine to the North pocket and takes the deal from the
// last 28 cards fed. It works on empty deals alone, moves through the order with ReadNext, and
// after the last deal goes back to deal 1, ready to be dealt.
TEST_F(PokerScreenTest, ReadingFillsEachEmptyDealWithTheDeckAsFed)
{
    OpenAndIdentify();
    Generate(2, true);
    std::vector<std::uint8_t> deck(52);
    // A fixed deck in mixed order that holds each card once: 7 and 52 have no common factor, so
    // the steps 1, 8, 15 and so on meet all 52 values before they repeat.
    for (int i = 0; i < 52; ++i) deck[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7) % 52 + 1);
    machine.FeedCards(deck);
    PressButton(*screen, "Read");
    // The first card fed is the bottom of the deck: slot 1 is the last one fed.
    for (int slot = 1; slot <= PokerSlots; ++slot)
        EXPECT_EQ(screen->PokerOrder[1][static_cast<std::size_t>(slot)], deck[static_cast<std::size_t>(52 - slot)]);
    EXPECT_EQ(machine.PocketCards(4), deck);
    EXPECT_TRUE(On("ReadNext"));
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Ready for next read"));
    // A filled deal is never read again.
    ASSERT_EQ(screen->CurrentDeal, 1);
    const std::size_t boxes = prompts.boxes().size();
    // The deal is kept to show that the refused read changes nothing in it.
    const PokerDeal kept = screen->PokerOrder[1];
    prompts.AnswerBox(MsgResult::Ok);
    ASSERT_FALSE(On("Read"));
    screen->Read_Click();  // its handler: the button is off over a filled deal
    ASSERT_EQ(prompts.boxes().size(), boxes + 1);
    EXPECT_EQ(prompts.boxes().back().text, QStringLiteral("   Current deal is not empty. Cannot Read    "));
    EXPECT_EQ(screen->PokerOrder[1], kept);
    // The last deal returns to deal 1, ready for the first run.
    PressButton(*screen, "Nextd");
    prompts.AnswerBox(MsgResult::Ok);
    PressButton(*screen, "Read");
    EXPECT_EQ(prompts.boxes().back().text, QStringLiteral("   All Deals was successfully read    "));
    EXPECT_EQ(screen->CurrentDeal, 1);
    EXPECT_TRUE(AllDealsFilled(*screen));
    EXPECT_EQ(States({"FirstDeal", "Read", "ReadNext", "Poker_Save", "Poker_Print"}), "10011");
    const std::size_t after = prompts.boxes().size();
    PressButton(*screen, "Last");
    ASSERT_FALSE(On("ReadNext"));
    screen->ReadNext_Click();  // its handler: the button is off on the last deal
    EXPECT_EQ(prompts.boxes().size(), after) << "no next deal to read";
}

// ------------------------------------------------------------ poker files

namespace {

TEST_F(PokerScreenTest, PrintPrintsTheOrderOnTheApplicationsPrinter)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("order.pdf"));
    QPrinter& printer = ApplicationPrinter();
    const QString savedOutput = printer.outputFileName();
    // With a file name set, the shared printer writes to that file instead of to paper, and the
    // result can be read back. The former name is put back at the end because the printer outlives
    // this test.
    printer.setOutputFileName(path);
    OpenAndIdentify();

    // Without an order: only the box, whichever button answers it.
    prompts.AnswerBox(MsgResult::Cancel);
    ASSERT_FALSE(On("Poker_Print"));
    screen->Poker_Print_Click();  // its handler: the button is off without an order
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("    Nothing to print!    "));
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Poker Dealing"));
    EXPECT_EQ(prompts.boxes()[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    EXPECT_FALSE(QFile::exists(path));

    Generate(20);
    Control<QLineEdit>("Poker_Event")->setText(QStringLiteral("Club night"));
    auto* picture = Control<QLabel>("picReq");
    const auto fieldColour = [picture](int slot) {
        return QColor(picture->pixmap().toImage().pixel(PokerSlotFieldLeft(slot) + 20, 15));
    };
    EXPECT_NE(fieldColour(25), QColor(255, 255, 255));
    EXPECT_TRUE(On("Poker_Print"));
    PressButton(*screen, "Poker_Print");
    EXPECT_EQ(prompts.boxes().size(), 1u);
    // The order of 20 deals takes two pages, so the page break is covered as well.
    EXPECT_EQ(PdfPageCount(path), 2);
    const std::vector<PdfWord> words = ReadPdfWords(path, 0, 0);
    // One word of the typed event is looked for on the first page, because the words of a PDF are
    // read one at a time and not as a whole line.
    EXPECT_TRUE(
        std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text == QStringLiteral("night"); }));
    EXPECT_EQ(fieldColour(25), QColor(255, 255, 255)) << "all 28 slots shown after printing";

    // Printer Setup opens the set-up form of the print dialog over the screen.
    prompts.AnswerPrinterSetup({});
    PressButton(*screen, "Poker_print_setup");
    ASSERT_EQ(prompts.printerSetups().size(), 1u);
    EXPECT_EQ(prompts.printerSetups()[0].flags, 64);
    EXPECT_EQ(prompts.printerSetups()[0].owner, screen.get());
    EXPECT_EQ(prompts.printerSetups()[0].outputFileName, path);
    printer.setOutputFileName(savedOutput);
}

}  // namespace

// Checks the file in both directions: its lines byte by byte, then the order loaded from it, then
// a second save that must give the same bytes. The first name ends in .Pkr and the second in .pkr,
// so the load has to accept the ending in mixed case.
TEST_F(PokerScreenTest, SavedOrderLoadsBackToTheSameOrderAndBytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("order.Pkr"));
    OpenAndIdentify();
    Generate(3);
    // Deal 1: 5, 52, then 1..4 and 6..27.
    screen->PokerOrder[1] = {0, 5, 52, 1, 2, 3, 4};
    // Slots 7 to 28 get cards 6 to 27. With 5 and 52 in front and 1 to 4 behind them, the deal has
    // 28 different cards and both one-digit and two-digit numbers to line up.
    for (int slot = 7; slot <= PokerSlots; ++slot)
        screen->PokerOrder[1][static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(slot - 1);
    Control<QLineEdit>("Poker_Event")->setText(QStringLiteral("Club night"));
    Control<QLineEdit>("Poker_Site")->setText(QStringLiteral("Hall"));
    Control<QLineEdit>("Poker_Date")->setText(QStringLiteral("17.12.2026"));
    const auto order = screen->PokerOrder;
    prompts.AnswerFile({true, path});
    PressButton(*screen, "Poker_Save");
    const QByteArray saved = FileBytes(path);
    const QList<QByteArray> lines = saved.split('\n');
    // Three text lines, the line with the 6 and three deals make seven. Splitting at the line feed
    // adds an empty eighth piece, which shows that the last line is closed and nothing follows it.
    ASSERT_EQ(lines.size(), 8);  // seven lines and nothing after the last CR LF
    EXPECT_EQ(lines[3], QByteArray("  6\r"));
    EXPECT_TRUE(lines[4].startsWith("  5 52"));
    // Each card takes three places, so a deal line has 28 times 3 = 84 characters, and the
    // carriage return left by the split makes it 85.
    for (int i = 4; i < 7; ++i) EXPECT_EQ(lines[i].size(), 85);
    EXPECT_EQ(Control<QLineEdit>("Poker_File")->text(), path);

    prompts.AnswerBox(MsgResult::Ok);  // discard the order
    prompts.AnswerFile({true, path});
    PressButton(*screen, "Poker_Load");
    EXPECT_EQ(screen->DealCount, 3);
    for (int deal = 1; deal <= 3; ++deal) EXPECT_EQ(screen->PokerOrder[deal], order[deal]) << deal;
    EXPECT_EQ(Control<QLineEdit>("Poker_Site")->text(), QStringLiteral("Hall"));
    EXPECT_EQ(Control<QLineEdit>("Number_deals")->text(), QStringLiteral("3"));
    EXPECT_EQ(prompts.fileDialogs().back().title, QStringLiteral("Open Board Set file"));
    const QString again = folder.filePath(QStringLiteral("again.pkr"));
    prompts.AnswerFile({true, again});
    PressButton(*screen, "Poker_Save");
    // Saving what was loaded gives the same file again, so neither the texts nor the deals lose
    // anything on the way through the screen.
    EXPECT_EQ(FileBytes(again), saved);
}

// The file stores one byte per character, and a text that does not fit has to be agreed to before
// anything is written. With No there is no file and no file name on the screen; with Yes the
// characters that cannot be held become question marks.
TEST_F(PokerScreenTest, AnEventTextTheFileCannotHoldIsAskedAbout)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("order.pkr"));
    OpenAndIdentify();
    Generate(1);
    Control<QLineEdit>("Poker_Event")->setText(QStringLiteral("\u0141\u00f3d\u017a Cup \u20ac5"));
    prompts.AnswerFile({true, path});
    prompts.AnswerBox(MsgResult::No);
    PressButton(*screen, "Poker_Save");
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Save Poker Order"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(Control<QLineEdit>("Poker_File")->text().isEmpty());

    prompts.AnswerFile({true, path});
    prompts.AnswerBox(MsgResult::Yes);
    PressButton(*screen, "Poker_Save");
    // The letter o with an acute accent fits and is stored as the byte F3, while the two other
    // Polish letters and the euro sign each turn into a question mark. The literal is split after
    // F3 because a following d would be read as another hexadecimal digit.
    EXPECT_TRUE(
        FileBytes(path).startsWith("?\xF3"
                                   "d? Cup ?5\r\n"));
}

// A load replaces the order only with a file read whole and found good: a
// cancelled dialog, a name of another kind or a damaged file leaves the
// order, its count, its current deal and its texts as they were.
TEST_F(PokerScreenTest, CancelledOrRefusedLoadsKeepTheOrder)
{
    QTemporaryDir folder;
    const QByteArray header = "E\r\nS\r\nD\r\n  6\r\n";
    QByteArray good;
    // A good deal line holds cards 1 to 28, each right-aligned in three places, which makes 84
    // characters. The damaged lines below are made from it, so each differs from a valid one in a
    // single point.
    for (int slot = 1; slot <= 28; ++slot) good += QByteArray::number(slot).rightJustified(3, ' ');
    QByteArray duplicate = good;
    // Slot 2 takes up characters 3 to 5. Writing a 1 there repeats the card of slot 1 without
    // changing the length of the line.
    duplicate.replace(3, 3, "  1");
    QByteArray above = good;
    above.replace(0, 3, " 53");
    QByteArray many;
    // One deal more than the 100 an order can hold, with each line valid by itself, so the count
    // is the one thing left to refuse.
    for (int deal = 0; deal < 101; ++deal) many += good + "\r\n";
    // Most cases spoil one property of the file: a line one character short or long, an empty line
    // behind the deals, a card out of range, a card twice. The last case has good contents under a
    // name of another kind, so the name alone must cause the refusal.
    const struct {
        const char* name;
        const char* file;  // nullptr: the dialog is cancelled
        QByteArray bytes;
        QString box;  // the refusal's text or title
    } cases[] = {
        {"cancelled dialog", nullptr, {}, {}},
        {"header only", "bad.pkr", header, QStringLiteral("File Format Error")},
        {"short line", "bad.pkr", header + good.left(83) + "\r\n", QStringLiteral("File Format Error")},
        {"long line", "bad.pkr", header + good + " \r\n", QStringLiteral("File Format Error")},
        {"empty line after the deals", "bad.pkr", header + good + "\r\n\r\n", QStringLiteral("File Format Error")},
        {"card above 52", "bad.pkr", header + above + "\r\n", QStringLiteral("File Format Error")},
        {"card twice", "bad.pkr", header + duplicate + "\r\n", QStringLiteral("File Format Error")},
        {"101 deals", "bad.pkr", header + many, QStringLiteral("Load Error")},
        {"another kind of file", "order.txt", header + good + "\r\n", QStringLiteral("order.txt")},
    };
    OpenAndIdentify();
    for (const auto& c : cases) {
        Generate(3);
        Control<QLineEdit>("Poker_Event")->setText(QStringLiteral("Club night"));
        // Deal 2 is made current because a completed load would go back to deal 1 and change the
        // event text, so a load that stopped halfway would show.
        PressButton(*screen, "Nextd");
        const auto order = screen->PokerOrder;
        const std::size_t boxesBefore = prompts.boxes().size();
        prompts.AnswerBox(MsgResult::Ok);  // discard
        if (c.file) {
            const QString path = folder.filePath(QString::fromLatin1(c.file));
            WriteTestFile(path, c.bytes);
            prompts.AnswerFile({true, path});
            prompts.AnswerBox(MsgResult::Ok);  // the refusal
        } else {
            prompts.AnswerFile({false, {}});
        }
        PressButton(*screen, "Poker_Load");
        if (c.file) {
            // Two boxes are expected, the discard question and the refusal. Agreeing to the
            // discard does not yet give up the order; that waits until the file has proved good.
            ASSERT_EQ(prompts.boxes().size(), boxesBefore + 2) << c.name;
            const ShownBox& refusal = prompts.boxes().back();
            // Format errors are recognised by their title, while the refusal of another kind of
            // file is recognised by the file name in its text.
            EXPECT_TRUE(refusal.text.contains(c.box) || refusal.title == c.box) << c.name;
        }
        EXPECT_EQ(screen->PokerSetPresent, 1) << c.name;
        EXPECT_EQ(screen->DealCount, 3) << c.name;
        EXPECT_EQ(screen->CurrentDeal, 2) << c.name;
        EXPECT_TRUE(screen->PokerOrder == order) << c.name;
        EXPECT_EQ(Control<QLineEdit>("Poker_Event")->text(), QStringLiteral("Club night")) << c.name;
        EXPECT_EQ(Control<QLineEdit>("Number_deals")->text(), QStringLiteral("3")) << c.name;
        EXPECT_EQ(States({"FirstDeal", "Poker_Save", "Poker_Print"}), "111") << c.name;
    }
    EXPECT_EQ(prompts.unusedAnswers(), 0);
}

// A file as the program writes it, cut at every tenth byte: each cut either
// loads the deals it holds whole, as written, or is refused with the Load Error
// box and leaves the order that was there.
TEST_F(PokerScreenTest, APokerFileCutAtEveryTenthByteLoadsDealsAsWrittenOrKeepsTheOrder)
{
    QTemporaryDir folder;
    OpenAndIdentify();
    Generate(3);
    Control<QLineEdit>("Poker_Event")->setText(QStringLiteral("Club night"));
    Control<QLineEdit>("Poker_Site")->setText(QStringLiteral("Hall"));
    Control<QLineEdit>("Poker_Date")->setText(QStringLiteral("17.12.2026"));
    const auto written = screen->PokerOrder;
    const QString whole = folder.filePath(QStringLiteral("whole.pkr"));
    prompts.AnswerFile({true, whole});
    PressButton(*screen, "Poker_Save");
    const QByteArray bytes = FileBytes(whole);
    ASSERT_FALSE(bytes.isEmpty());

    const QString path = folder.filePath(QStringLiteral("cut.pkr"));
    int loads = 0;
    // The three texts and the line with the 6 take 12, 6, 12 and 5 bytes, 35 in all. The first
    // deal adds 84 digits and a carriage return, so the cut at 120 falls right behind a complete
    // deal. Most other cuts end inside a line.
    for (qsizetype cut = 0; cut < bytes.size(); cut += 10) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        WriteTestFile(path, bytes.left(cut));
        // A fresh order of two deals for each cut, so that neither the deals nor the texts of an
        // earlier successful load can pass for the result of this one.
        Generate(2);
        const auto before = screen->PokerOrder;
        prompts.AnswerBox(MsgResult::Ok);  // discard the order
        prompts.AnswerFile({true, path});
        const std::size_t boxesBefore = prompts.boxes().size();
        PressButton(*screen, "Poker_Load");

        // The discard question comes up at each cut, and a refusal adds a second box. The number
        // of new boxes therefore tells a load from a refusal.
        if (prompts.boxes().size() == boxesBefore + 1) {  // only the discard question
            ++loads;
            ASSERT_GE(screen->DealCount, 1);
            ASSERT_LE(screen->DealCount, 3);
            for (int deal = 1; deal <= screen->DealCount; ++deal)
                EXPECT_EQ(screen->PokerOrder[deal], written[deal]) << deal;
            // Deals behind the loaded count must be zero in all their slots, or part of the order
            // that was there before would live on in the array.
            for (int deal = screen->DealCount + 1; deal <= MaxPokerDeals; ++deal)
                EXPECT_EQ(screen->PokerOrder[deal], PokerDeal{}) << deal;
            EXPECT_EQ(Control<QLineEdit>("Poker_Event")->text(), QStringLiteral("Club night"));
            EXPECT_EQ(Control<QLineEdit>("Poker_Date")->text(), QStringLiteral("17.12.2026"));
            EXPECT_EQ(Control<QLineEdit>("Poker_File")->text(), path);
        } else {
            EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Load Error"));
            EXPECT_EQ(screen->DealCount, 2);
            EXPECT_TRUE(screen->PokerOrder == before);
            EXPECT_TRUE(Control<QLineEdit>("Poker_Event")->text().isEmpty()) << "the generated order's texts";
            EXPECT_EQ(Control<QLineEdit>("Number_deals")->text(), QStringLiteral("2"));
        }
    }
    // Without this check the test could pass with each cut refused and the loading branch not run
    // at all.
    EXPECT_GT(loads, 0) << "no cut fell at the end of a deal line";
    EXPECT_EQ(prompts.unusedAnswers(), 0);
}

// ------------------------------------------------------------ the runs and the order kept safe

// A loaded order is dealt as its runs leave it: the machine was identified
// when the window opened, so nothing is sent between the runs and no command
// comes back before the fourth run ends.
TEST_F(PokerScreenTest, ALoadedOrderIsDealtWithoutAnIdentificationBetweenItsRuns)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("order.pkr"));
    OpenAndIdentify();
    Generate(2);
    prompts.AnswerFile({true, path});
    PressButton(*screen, "Poker_Save");
    prompts.AnswerBox(MsgResult::Ok);  // discard
    prompts.AnswerFile({true, path});
    PressButton(*screen, "Poker_Load");
    ASSERT_EQ(screen->DealCount, 2);
    EXPECT_TRUE(screen->PokerTimer1->isActive()) << "the poll goes on after the load";
    // Taken after the load, so the Version and Identity frames sent when the window opened do not
    // count in the final checks.
    const std::size_t afterLoad = machine.ReceivedFrames().size();

    // The button's name and its handler go together: the name is used to check that the run is on
    // offer, and the handler is then called directly.
    const std::pair<const char*, void (Poker::*)()> runs[] = {{"FirstDeal", &Poker::FirstDeal_Click},
                                                              {"SecondDeal", &Poker::SecondDeal_Click},
                                                              {"ThirdDeal", &Poker::ThirdDeal_Click},
                                                              {"FourthDeal", &Poker::FourthDeal_Click}};
    for (const auto& [name, handler] : runs) {
        ASSERT_TRUE(On(name)) << name;
        if (handler != &Poker::FirstDeal_Click) machine.ReturnSidePilesToFeeder();
        (screen.get()->*handler)();
        ASSERT_EQ(machine.StatusCode(), MachineDone) << name;
        TimersFire();  // the operator takes his time between the runs
        // The check behind this line expects the commands to be off, which holds between the runs.
        // After the fourth run they come back, so the loop has to end here.
        if (handler == &Poker::FourthDeal_Click) break;
        EXPECT_EQ(
            States({"Generate", "Poker_Load", "Read", "FirstDeal", "NextDeal", "First", "Prevoius", "Nextd", "Last"}),
            "000000000")
            << "after " << name;
    }
    EXPECT_TRUE(DealOnNorth(1));
    EXPECT_TRUE(FramesOf(MachineCommand::Version, afterLoad).empty());
    EXPECT_TRUE(FramesOf(MachineCommand::Identity, afterLoad).empty());
    EXPECT_EQ(States({"Generate", "Poker_Load", "NextDeal"}), "111") << "the deal is done";
}

// A deal with a slot left empty (as a file may hold one) cannot be sorted out
// of a deck: it is refused before its first run, naming the deal and the slot.
TEST_F(PokerRunTest, ADealWithAnEmptySlotIsRefusedBeforeItsFirstRun)
{
    // Slot 1 of deal 2 stays filled, so the deal still counts as filled and FirstDeal stays on.
    // The gap can therefore be found only when the run is about to start.
    screen->PokerOrder[2][9] = 0;
    PressButton(*screen, "Nextd");
    const std::size_t before = machine.ReceivedFrames().size();
    StartFromMachine();
    ASSERT_FALSE(prompts.boxes().empty());
    EXPECT_EQ(prompts.boxes().back().text, QStringLiteral("   Deal 2 has no card in slot 9. It cannot be dealt.    "));
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Poker Dealing"));
    EXPECT_TRUE(FramesOf(MachineCommand::ExpectedOrder, before).empty());
    EXPECT_TRUE(FramesOf(MachineCommand::DealSetup, before).empty());
    EXPECT_EQ(States({"FirstDeal", "SecondDeal", "Generate", "Poker_Load"}), "1011");
    EXPECT_TRUE(screen->PokerTimer1->isActive());
    // The deals without a gap are dealt as before.
    PressButton(*screen, "First");
    PressButton(*screen, "FirstDeal");
    // Counted from before the refusal: the single set-up belongs to deal 1, and the refused deal 2
    // sent none.
    EXPECT_EQ(FramesOf(MachineCommand::DealSetup, before).size(), 1u);
    EXPECT_TRUE(On("SecondDeal"));
}

// Escape and the close box ask before an order that exists nowhere else is
// lost; the window lets the machine go only on No or after a save that went through.
TEST_F(PokerScreenTest, ClosingWithAnUnsavedOrderAsksFirst)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.pkr"));
    // Closes the window in one of two ways, by the close box or by an Escape key sent to it as a
    // real key event. Sending the key does not tell whether the window closed, so the machine's
    // link is looked at instead.
    const auto close = [this](bool escape) {
        if (!escape) return screen->close();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(screen.get(), &press);
        return !machine.IsOpen();
    };
    const struct {
        const char* name;
        bool escape;
        int answer;
        bool saveChosen;
        bool closes;
    } cases[] = {
        {"Escape, Cancel", true, MsgResult::Cancel, false, false},
        {"close box, Cancel", false, MsgResult::Cancel, false, false},
        {"Escape, Yes, save dialog cancelled", true, MsgResult::Yes, false, false},
        {"close box, Yes, saved", false, MsgResult::Yes, true, true},
        {"Escape, No", true, MsgResult::No, false, true},
    };
    for (const auto& c : cases) {
        QFile::remove(path);
        OpenAndIdentify();
        Generate(2);
        const std::size_t boxes = prompts.boxes().size();
        prompts.AnswerBox(c.answer);
        // Yes leads on to the save dialog, which needs an answer of its own. When that dialog is
        // cancelled nothing has been saved, and the window has to stay open as it does after
        // Cancel.
        if (c.answer == MsgResult::Yes) prompts.AnswerFile({c.saveChosen, path});
        close(c.escape);
        ASSERT_EQ(prompts.boxes().size(), boxes + 1) << c.name;
        EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Poker Dealing"));
        EXPECT_EQ(prompts.boxes().back().style, MsgStyle::YesNoCancel | MsgStyle::Exclamation);
        EXPECT_EQ(machine.IsOpen(), !c.closes) << c.name;
        EXPECT_EQ(QFile::exists(path), c.saveChosen) << c.name;
        // Where the window stayed open the link is still held, and it is released here so that the
        // next case can open its own screen.
        if (!c.closes) screen->Form_unload();
        screen.reset();
    }
    // A saved order, a loaded one and an empty one close without a question.
    for (const char* kind : {"saved", "loaded", "empty"}) {
        OpenAndIdentify();
        Generate(2, QByteArray(kind) == "empty");
        if (QByteArray(kind) == "saved") {
            prompts.AnswerFile({true, path});
            PressButton(*screen, "Poker_Save");
        } else if (QByteArray(kind) == "loaded") {
            prompts.AnswerBox(MsgResult::Ok);
            prompts.AnswerFile({true, path});
            PressButton(*screen, "Poker_Load");
        }
        const std::size_t boxes = prompts.boxes().size();
        close(true);
        EXPECT_EQ(prompts.boxes().size(), boxes) << kind;
        EXPECT_FALSE(machine.IsOpen()) << kind;
        screen.reset();
    }
    EXPECT_EQ(prompts.unusedAnswers(), 0);
}

// The simulated machine's operator puts the side piles back between the runs
// and presses start, so the four runs complete from the first click; after
// the deal he waits, and after the last deal nothing starts again.
TEST_F(PokerScreenTest, TheSimulatedOperatorCompletesTheFourRunsOfEachDeal)
{
    machine.config.simulatedOperator = true;
    OpenAndIdentify();
    Generate(2);
    // A run stopped on the card order would wait on the dealing-error dialog.
    const ErrorDialogScript errorDialogs;
    // Two hundred polls are more than a deal needs. The surplus shows that the operator waits at
    // the end of the deal, since the number of set-ups checked afterwards stays at four.
    const auto pollAWhile = [this] {
        for (int tick = 0; tick < 200; ++tick) screen->PokerTimer1_Timer();
    };
    PressButton(*screen, "FirstDeal");
    pollAWhile();
    // One click and four set-ups: the first run comes from the button and the other three from
    // starts that the poll picked up from the operator.
    EXPECT_EQ(CountOf(MachineCommand::DealSetup), 4);
    EXPECT_TRUE(DealOnNorth(1));
    EXPECT_TRUE(On("NextDeal"));
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Done... Ready for next deal"));

    prompts.AnswerBox(MsgResult::Ok);  // all deals dealt
    PressButton(*screen, "NextDeal");
    pollAWhile();
    EXPECT_EQ(CountOf(MachineCommand::DealSetup), 8);
    EXPECT_TRUE(DealOnNorth(2));
    EXPECT_EQ(prompts.boxes().back().text, QStringLiteral("   All Deals was successfully dealt    "));
    EXPECT_EQ(screen->CurrentDeal, 1);
    EXPECT_EQ(machine.config.errorLog[62], 0u) << "no run stopped on the card order";
}

namespace {

// Cancel Runs gives the deal up between two runs: the simulated operator, who
// would put the side piles back and press start, waits instead, so no run
// begins on the piles of the abandoned deal and the machine stops on no error.
// The operator's click deals the deal again, and he follows its runs as before.
TEST_F(PokerScreenTest, AfterCancelRunsTheSimulatedOperatorWaitsForTheScreen)
{
    machine.config.simulatedOperator = true;
    // A run stopped on a short deck would wait on the dealing-error dialog.
    const ErrorDialogScript errorDialogs;
    // The cancel is tried after the first, the second and the third run, because the piles left in
    // the machine differ each time.
    for (int runsDone : {1, 2, 3}) {
        OpenAndIdentify();
        Generate(1);
        const int before = CountOf(MachineCommand::DealSetup);
        const auto runs = [&] { return CountOf(MachineCommand::DealSetup) - before; };
        PressButton(*screen, "FirstDeal");
        // Polls until the wanted number of runs has been set up. The limit of 100 makes a run that
        // does not come fail the check below instead of looping for ever.
        for (int tick = 0; tick < 100 && runs() < runsDone; ++tick) screen->PokerTimer1_Timer();
        ASSERT_EQ(runs(), runsDone);
        ASSERT_TRUE(On("CancelDeal"));
        PressButton(*screen, "CancelDeal");
        // Enough time for the operator to put the piles back and press start if he were still
        // following the deal.
        for (int tick = 0; tick < 100; ++tick) screen->PokerTimer1_Timer();
        EXPECT_EQ(runs(), runsDone) << "no run began after Cancel Runs, " << runsDone;
        EXPECT_EQ(machine.StatusCode(), MachineDone) << runsDone;
        EXPECT_FALSE(machine.PocketCards(Pocket::East).empty()) << "the piles were not put back, " << runsDone;
        EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral(" Ready for first run"));
        EXPECT_EQ(States({"FirstDeal", "SecondDeal", "ThirdDeal", "FourthDeal"}), "1000");

        prompts.AnswerBox(MsgResult::Ok);  // all deals dealt
        PressButton(*screen, "FirstDeal");
        for (int tick = 0; tick < 100; ++tick) screen->PokerTimer1_Timer();
        // The deal starts over from run 1, so four more set-ups are counted whatever number of
        // runs had been done before the cancel.
        EXPECT_EQ(runs(), runsDone + 4) << runsDone;
        EXPECT_TRUE(DealOnNorth(1)) << runsDone;
        screen->Form_unload();
        screen.reset();
    }
    const auto& log = machine.config.errorLog;
    // The log holds one counter per error code, so a sum of 0 means that the machine did not stop
    // on any error in the three rounds.
    EXPECT_EQ(std::accumulate(log.begin(), log.end(), 0u), 0u) << "no run stopped on an error";
    EXPECT_EQ(prompts.unusedAnswers(), 0);
}

// The dialogs open in the folder of the last poker file while it is a folder
// here, else in the data folder; a stored drive name ("c:") is no folder here.
TEST_F(PokerScreenTest, PokerFileDialogsStartInAFolderThatExists)
{
    QTemporaryDir kept;
    const QString gone = kept.filePath(QStringLiteral("gone"));
    const QString data = QDir::homePath() + QStringLiteral("/Quorvel_Data");
    const struct {
        const char* name;
        // Left without a value, the setting is not written, which is how a first start looks. The
        // case has to come first, before the others fill the store.
        std::optional<QString> stored;
        QString folder;
    } cases[] = {
        {"fresh home", std::nullopt, data},
        {"a drive name", QStringLiteral("c:"), data},
        {"a folder removed since", gone + QLatin1Char('/'), data},
        {"a folder that is there", kept.path() + QLatin1Char('/'), kept.path() + QLatin1Char('/')},
    };
    OpenAndIdentify();
    Generate(1);
    for (const auto& c : cases) {
        if (c.stored) SaveSetting(InitSection, QStringLiteral("Init_directory"), *c.stored);
        // Cancelling the dialog saves nothing, so the case tests the opening folder alone.
        prompts.AnswerFile({false, {}});
        PressButton(*screen, "Poker_Save");
        ASSERT_FALSE(prompts.fileDialogs().empty());
        EXPECT_EQ(prompts.fileDialogs().back().folder, c.folder) << c.name;
        EXPECT_TRUE(QFileInfo(prompts.fileDialogs().back().folder).isDir()) << c.name;
    }
    // The load's dialog starts where the last save went.
    SaveSetting(InitSection, QStringLiteral("Init_directory"), QStringLiteral("c:"));
    const QString path = kept.filePath(QStringLiteral("order.pkr"));
    prompts.AnswerFile({true, path});
    PressButton(*screen, "Poker_Save");
    ASSERT_TRUE(QFile::exists(path));
    prompts.AnswerBox(MsgResult::Ok);  // discard
    prompts.AnswerFile({false, {}});
    PressButton(*screen, "Poker_Load");
    EXPECT_EQ(prompts.fileDialogs().back().folder, kept.path() + QLatin1Char('/'));
    EXPECT_EQ(prompts.unusedAnswers(), 0);
}

// While the final box of a dealt or read order shows, the label no longer
// says that a run or read is going on.
TEST_F(PokerScreenTest, TheLabelSaysTheOrderIsDoneWhileTheFinalBoxShows)
{
    OpenAndIdentify();
    std::map<QString, QString> labelAtBox;
    // Notes both labels at the moment a box is open, keyed by the box's text. Checking them after
    // the click would be too late, since the answer to the final box already sets the label for
    // the next first run.
    prompts.whileOpen = [&] {
        labelAtBox[prompts.boxes().back().text] =
            Control<QLabel>("Label1")->text() + QLatin1Char('|') + Control<QLabel>("Label3")->text();
    };
    Generate(1);
    prompts.AnswerBox(MsgResult::Cancel);
    PressButton(*screen, "FirstDeal");
    for (void (Poker::*run)() : {&Poker::SecondDeal_Click, &Poker::ThirdDeal_Click, &Poker::FourthDeal_Click}) {
        machine.ReturnSidePilesToFeeder();
        (screen.get()->*run)();
    }
    // Nothing stands after the bar, so Label3 must be empty by then as well.
    EXPECT_EQ(labelAtBox[QStringLiteral("   All Deals was successfully dealt    ")],
              QStringLiteral(" Done... All deals dealt|"));
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral("Ready for first run"));

    Generate(1, true);
    prompts.AnswerBox(MsgResult::Ok);
    PressButton(*screen, "Read");
    EXPECT_EQ(labelAtBox[QStringLiteral("   All Deals was successfully read    ")],
              QStringLiteral(" Done... All deals read|"));
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral("Ready for first run"));
    EXPECT_EQ(prompts.unusedAnswers(), 0);
}

// A start pressed at the machine while the screen asks something (the close
// question, a file dialog) begins no run: the poll leaves the machine alone
// until the answer, and the start is then taken up where the operator stands.
TEST_F(PokerScreenTest, AStartPressedWhileTheScreenAsksBeginsNoRunBeforeTheAnswer)
{
    QTemporaryDir folder;
    const struct {
        const char* name;
        bool close;  // else the Save dialog
        int answer;
        bool staysOpen;
    } cases[] = {
        {"close question, Cancel", true, MsgResult::Cancel, true},
        {"Save dialog, cancelled", false, 0, true},
        // Last: the piles it leaves on the feeder are no deck for a next case.
        {"close question, No", true, MsgResult::No, false},
    };
    for (const auto& c : cases) {
        OpenAndIdentify();
        Generate(2);
        PressButton(*screen, "FirstDeal");
        const int runs = CountOf(MachineCommand::DealSetup);
        // Starts at -1 so that a question that did not come up cannot pass: the value becomes 0
        // only if the callback ran and saw no new run.
        int runsWhileAsked = -1;
        // Plays the operator while the question is open. The piles go back and start is pressed
        // for the second run, and twenty rounds of the timers give the poll every chance to take
        // that start up.
        prompts.whileOpen = [&] {
            // The operator puts the piles back and presses start; time passes.
            machine.ReturnSidePilesToFeeder();
            machine.PressStartButton();
            for (int tick = 0; tick < 20; ++tick) TimersFire();
            runsWhileAsked = CountOf(MachineCommand::DealSetup) - runs;
        };
        if (c.close) {
            prompts.AnswerBox(c.answer);
            screen->close();
        } else {
            prompts.AnswerFile({false, {}});
            PressButton(*screen, "Poker_Save");
        }
        // The callback is taken away before the checks go on. It refers to variables of this
        // round, and a later box would press start again.
        prompts.whileOpen = nullptr;
        EXPECT_EQ(runsWhileAsked, 0) << c.name;
        EXPECT_EQ(machine.IsOpen(), c.staysOpen) << c.name;
        if (c.staysOpen) {
            EXPECT_TRUE(On("SecondDeal")) << c.name;
            // A single round of the timers after the answer is enough for the second run. The
            // start was kept by the machine and not lost, and ThirdDeal being on shows that the
            // run it began was the second of the deal.
            TimersFire();
            EXPECT_EQ(CountOf(MachineCommand::DealSetup), runs + 1)
                << "the start kept for after the answer, " << c.name;
            EXPECT_EQ(machine.StatusCode(), MachineDone) << c.name;
            EXPECT_TRUE(On("ThirdDeal")) << c.name;
            screen->Form_unload();
        }
        screen.reset();
    }
    EXPECT_EQ(prompts.unusedAnswers(), 0);
}

}  // namespace
