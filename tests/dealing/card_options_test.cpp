// The card options panel: stored values, gates at the click, the restore at
// load and the identification's silent re-check.
#include "dealing_fixture.h"

#include "core/messages.h"
#include "link/machine_exchange.h"
#include "platform/settings.h"
#include "support/card_option_choices.h"

#include <QCheckBox>
#include <QRadioButton>

#include <iterator>
#include <vector>

namespace {

// Checks that the card options panel and the stored Init_settings values follow each other, and
// that the machine's hardware and firmware limit what can be chosen. A test plants values with
// SetInit, opens the screen or sets a control, and reads the store back with Init, which gives ?
// for a missing key. A choice refused at the click brings up a message and unchecks the control,
// while the check at identification takes options back without a box. The last test shows that the
// version bytes of the machine identified last already count while the screen loads.
QString Init(const char* key)
{
    return GetSetting(QStringLiteral("Init_settings"), QString::fromLatin1(key), QStringLiteral("?"));
}
void SetInit(const char* key, const char* value)
{
    SaveSetting(QStringLiteral("Init_settings"), QString::fromLatin1(key), QString::fromLatin1(value));
}

QString WithVersion(MessageSlot slot, const char* version)
{
    // Works on a copy, so the shared message keeps its *** for the next version put in.
    QString text = Messages[slot];
    return text.replace(QStringLiteral("***"), QString::fromLatin1(version));
}

TEST_F(DealingScreenTest, EveryOptionIsStoredTheMomentItChanges)
{
    // Each choice below changes what the store holds.
    SetInit("Init_read_mode", "1");
    OpenAndIdentify(1);
    std::vector<CardOptionButtonCase> cases(std::begin(CardOptionChoices), std::end(CardOptionChoices));
    // The store starts at 1, so read_mode1 changes it to 0 and read_mode2 changes it back. In the
    // other order the first choice would change nothing.
    cases.push_back({"read_mode1", "Init_read_mode", "0"});
    cases.push_back({"read_mode2", "Init_read_mode", "1"});
    for (const auto& c : cases) {
        Control<QRadioButton>(c.control)->setChecked(true);
        // Checked after each choice, whatever its group, so a click that disturbs the read mode or
        // the National group is caught.
        EXPECT_NE(Control<QRadioButton>("read_mode1")->isChecked(), Control<QRadioButton>("read_mode2")->isChecked());
        int nationalsChecked = 0;
        for (const char* national :
             {"National_1", "National_2", "National_3", "National_4", "National_5", "National_6", "National_7"})
            nationalsChecked += Control<QRadioButton>(national)->isChecked() ? 1 : 0;
        EXPECT_EQ(nationalsChecked, 1) << c.control;
        EXPECT_TRUE(Control<QRadioButton>(c.control)->isChecked()) << c.control;
        EXPECT_EQ(Init(c.key), QString::fromLatin1(c.stored)) << c.control;
    }
    auto* checkBoard = Control<QCheckBox>("Check_board");
    checkBoard->setChecked(true);
    EXPECT_EQ(Init("CheckBoard"), QStringLiteral("1"));
    checkBoard->setChecked(false);
    EXPECT_EQ(Init("CheckBoard"), QStringLiteral("0"));
    auto* autoStart = Control<QCheckBox>("Start_from_box");
    autoStart->setChecked(true);
    EXPECT_EQ(Init("Init_start_from_box"), QStringLiteral("1"));
    EXPECT_TRUE(AutoStartEnabled);
    EXPECT_TRUE(prompts.boxes().empty());
}

// Each case opens the screen on a machine of its own, sets one control, and compares the store,
// the message box, the log and the control.
TEST_F(DealingScreenTest, GatesRefuseWhatTheMachineCannotServe)
{
    struct Case {
        const char* name;
        // In the cases below, 0x04 alone is refused the large index and 0x08 alone the board
        // check.
        std::uint16_t hardware;
        // The hex digits of the minor version read as its decimal text: 0x39 is shown as 2.39.
        std::uint8_t major, minor;
        const char* control;
        MessageSlot message;  // MessageCount: allowed
        const char* version;
        const char* key;
        const char* stored;
    };
    // Cases sit on both sides of the gates: the large index is refused on 2.39 and allowed on
    // 2.40, and the small index is refused on 2.50 but allowed on 3.05. Major 1 passes both.
    const Case cases[] = {
        {"large without the hardware", 0x04, 3, 0x00, "Card_Index_j", MsgNoJumboCapability, nullptr, "CardIndex", "0"},
        {"large on 2.39", 0x0C, 2, 0x39, "Card_Index_j", MsgJumboNeedsFirmware, "2.39", "CardIndex", "0"},
        {"large on 2.40", 0x0C, 2, 0x40, "Card_Index_j", MessageSlot(MessageCount), nullptr, "CardIndex", "1"},
        {"large on major 1", 0x0C, 1, 0x05, "Card_Index_j", MessageSlot(MessageCount), nullptr, "CardIndex", "1"},
        {"small on 2.50", 0x0C, 2, 0x50, "Card_Index_sm", MsgSmallIndexNeedsFirmware, "2.50", "CardIndex", "0"},
        {"small on major 1", 0x0C, 1, 0x05, "Card_Index_sm", MessageSlot(MessageCount), nullptr, "CardIndex", "2"},
        {"small on 3.05", 0x00, 3, 0x05, "Card_Index_sm", MessageSlot(MessageCount), nullptr, "CardIndex", "2"},
        {"board check without a reader", 0x08, 3, 0x00, "Check_board", MsgNoBoardNumberReader, nullptr, "CheckBoard",
         "x"},
        {"board check on 2.39", 0x0C, 2, 0x39, "Check_board", MsgBoardCheckNeedsFirmware, "2.39", "CheckBoard", "x"},
        {"board check on 2.40", 0x0C, 2, 0x40, "Check_board", MessageSlot(MessageCount), nullptr, "CheckBoard", "1"},
        {"board check on 2.80", 0x0C, 2, 0x80, "Check_board", MessageSlot(MessageCount), nullptr, "CheckBoard", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine = SimulatedMachine();
        // Both options start at 0, so the opening has nothing to refuse and any box comes from the
        // click.
        SetInit("CardIndex", "0");
        SetInit("CheckBoard", "0");
        machine.config.hardwareId = c.hardware;
        machine.config.firmwareMajor = c.major;
        machine.config.firmwareMinor = c.minor;
        // Local to the case, so its list holds the boxes of this case alone.
        ScriptedPrompts boxes;
        OpenAndIdentify();
        ASSERT_TRUE(ScreenOpen());
        // Planted after the opening as a marker: a refused click must leave x in the store, an
        // allowed one replaces it with 1.
        SetInit("CheckBoard", "x");
        QAbstractButton* control = Control<QAbstractButton>(c.control);
        control->setChecked(true);
        EXPECT_EQ(Init(c.key), QString::fromLatin1(c.stored));
        if (c.message == MessageCount) {
            EXPECT_TRUE(boxes.boxes().empty())
                << (boxes.boxes().empty() ? std::string() : boxes.boxes()[0].text.toStdString());
            EXPECT_TRUE(control->isChecked());
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            if (boxes.boxes().size() != 1) continue;
            // A null version marks a message that names no version and is compared as it stands.
            EXPECT_EQ(boxes.boxes()[0].text, c.version ? WithVersion(c.message, c.version) : Messages[c.message]);
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Dealing Error"));
            EXPECT_EQ(LogLines().last(), MessageLogLine(boxes.boxes()[0].text, QStringLiteral("Dealing Error")));
            EXPECT_FALSE(control->isChecked());
            // A refused index size falls back to the standard one; the board check is a lone box
            // with no such partner.
            if (c.key == QStringLiteral("CardIndex")) {
                EXPECT_TRUE(Control<QRadioButton>("Card_Index_st")->isChecked());
            }
        }
        PressButton(*screen, "cmdExit");
        screen.reset();
    }
    // The refusal names the first version that the gate lets through.
    EXPECT_TRUE(
        Messages[MsgBoardCheckNeedsFirmware].contains(QStringLiteral("requires Firmware version 2.40 or later.")));

    // Clearing the box on a machine without a reader does nothing and stores nothing.
    machine = SimulatedMachine();
    machine.config.hardwareId = 0;
    OpenAndIdentify();
    SetInit("CheckBoard", "x");
    Control<QCheckBox>("Check_board")->setChecked(false);
    EXPECT_EQ(Init("CheckBoard"), QStringLiteral("x"));
}

// The load shows the stored options without asking the machine. The identification then takes back
// the large index and the board check, which hardware 0 cannot serve.
TEST_F(DealingScreenTest, RestoreAtLoadAndSilentRecheckAtIdentification)
{
    // Stored values count from 0 and buttons from 1: CardType 1 checks CardType_2 and Threshold 2
    // checks Threshold_3. With seven National buttons, 7 is one too many, so the first is checked.
    SetInit("National", "7");
    SetInit("CardType", "1");
    SetInit("Threshold", "2");
    SetInit("CardIndex", "1");
    SetInit("CheckBoard", "1");
    SetInit("Init_read_mode", "0");
    SetInit("Init_start_from_box", "yes");
    machine.config.hardwareId = 0;
    Open(1);
    EXPECT_TRUE(Control<QRadioButton>("National_1")->isChecked());
    EXPECT_EQ(Init("National"), QStringLiteral("7")) << "an unchanged group keeps its text";
    EXPECT_TRUE(Control<QRadioButton>("CardType_2")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("Threshold_3")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_j")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("Check_board")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("read_mode1")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("Start_from_box")->isChecked());
    EXPECT_EQ(Init("Init_start_from_box"), QStringLiteral("0")) << "a changed control stores what it shows";
    EXPECT_FALSE(AutoStartEnabled);

    // Runs the identification by hand instead of waiting for the timer.
    screen->Timer3d_Timer();
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_FALSE(Control<QCheckBox>("Check_board")->isChecked());
    EXPECT_EQ(Init("CheckBoard"), QStringLiteral("0"));
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_st")->isChecked());
    EXPECT_EQ(Init("CardIndex"), QStringLiteral("0"));
    EXPECT_TRUE(ScreenOpen());
}

// The small index depends on the version bytes, which are globals and outlive the screen.
TEST_F(DealingScreenTest, StoredSmallIndexMeetsTheLastIdentifiedMachine)
{
    SetInit("CardIndex", "2");
    Open();  // no machine identified yet in this run: the version bytes are 0
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_sm")->isChecked());
    EXPECT_TRUE(prompts.boxes().empty());
    screen.reset();
    CloseMachineLink();

    // Set by hand as if a 2.50 machine had been identified earlier. The stored 2 is now refused
    // during the load itself, this time with a message, and the store goes back to 0.
    FirmwareMajor = 2;
    FirmwareMinor = 0x50;
    Open();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, WithVersion(MsgSmallIndexNeedsFirmware, "2.50"));
    EXPECT_EQ(Init("CardIndex"), QStringLiteral("0"));
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_st")->isChecked());
}

}  // namespace
