// The card options of the maintenance screen: stored at every choice and read
// by the dealing screen, the large and small index refused as the machine
// requires, and the start-up's silent correction.
#include "maintenance_fixture.h"

#include "core/messages.h"
#include "dealing/dealin_prog.h"
#include "platform/settings.h"
#include "protocol/machine_protocol.h"
#include "support/card_option_choices.h"
#include "support/operator_press.h"
#include "support/store_without_writes.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <string_view>

namespace {

// The default is a text none of these settings uses, so a key that was not stored shows up as ?
// instead of looking like an empty value.
QString Init(const char* key)
{
    return GetSetting(QStringLiteral("Init_settings"), QString::fromLatin1(key), QStringLiteral("?"));
}
void SetInit(const char* key, const char* value)
{
    SaveSetting(QStringLiteral("Init_settings"), QString::fromLatin1(key), QString::fromLatin1(value));
}

// Returns the page numbers, byte 1 of each frame, in the order they were asked for, beginning at
// the given frame. A frame of another kind fails the test but does not end the walk, so the list
// then contains a byte that is no page number.
std::vector<int> ParameterPagesRead(const SimulatedMachine& machine, std::size_t first)
{
    std::vector<int> pages;
    const auto& frames = machine.ReceivedFrames();
    for (std::size_t i = first; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].code(), MachineCommand::ParameterPage);
        pages.push_back(frames[i].bytes[1]);
    }
    return pages;
}

TEST_F(MaintenanceScreenTest, EveryChoiceIsStoredAndTheDealingScreenShowsIt)
{
    OpenAndIdentify();
    for (const CardOptionButtonCase& c : CardOptionChoices) {
        const std::size_t before = FrameCount();
        Control<QRadioButton>(c.control)->setChecked(true);
        EXPECT_EQ(Init(c.key), QString::fromLatin1(c.stored)) << c.control;
        // Only the card index reads the machine's parameter pages again.
        if (c.key != std::string_view("CardIndex")) {
            EXPECT_EQ(FrameCount(), before) << c.control;
        }
    }
    // One button of each group; the buttons count from 1 and the stored values from 0, so
    // National_5 is kept as 4 and Threshold_3 as 2.
    for (const char* chosen : {"National_5", "CardType_1", "Threshold_3", "Card_Index_sm"})
        Control<QRadioButton>(chosen)->setChecked(true);
    EXPECT_EQ(Init("National"), QStringLiteral("4"));
    EXPECT_EQ(Init("Threshold"), QStringLiteral("2"));
    EXPECT_EQ(Init("CardIndex"), QStringLiteral("2"));
    screen->close();

    OpenMachineLink(DealingLinkTimeout);
    DealinProg dealing;
    // The dealing screen is a new object, so what it shows comes from the stored settings and not
    // from the buttons pressed above.
    for (const char* chosen : {"National_5", "CardType_1", "Threshold_3", "Card_Index_sm"})
        EXPECT_TRUE(dealing.findChild<QRadioButton*>(QString::fromLatin1(chosen))->isChecked()) << chosen;
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(MaintenanceScreenTest, StoredValuesOutsideTheTableSelectTheFirstButton)
{
    SetInit("National", "7");
    SetInit("CardType", "");
    SetInit("Threshold", "3");
    // Compared as text: read as a number this would be 1 and select the large index.
    SetInit("CardIndex", "01");
    Open();
    for (const char* first : {"National_1", "CardType_1", "Threshold_1", "Card_Index_st"})
        EXPECT_TRUE(Control<QRadioButton>(first)->isChecked()) << first;
    // The selection stores its value again.
    EXPECT_EQ(Init("National"), QStringLiteral("0"));
    EXPECT_EQ(Init("CardIndex"), QStringLiteral("0"));
}

TEST_F(MaintenanceScreenTest, ACardIndexTheMachineCannotDealFallsBackToStandard)
{
    struct Case {
        const char* name;
        std::uint16_t hardware;
        std::uint8_t major, minor;
        const char* control;
        std::optional<MessageSlot> message;
        // What stands in place of *** in the message; null for the one about the hardware, which
        // names no version.
        const char* version;
        const char* stored;
        std::vector<int> pages;
    };
    // Pages 1 to 4 belong to the standard index, 5 to 8 to the large and 10 to 13 to the small
    // one. A refused choice reads the standard set once and nothing of the refused one. The large
    // index needs hardware 0x0C and 2.40, the small one 2.66. The minor number is hex digits: 0x3F
    // is below 0x40 and appears as 2.3F, while 0x05 appears as 2.5 without its zero.
    const Case cases[] = {
        {"large without the hardware",
         0x04,
         3,
         0x00,
         "Card_Index_j",
         MsgNoJumboCapability,
         nullptr,
         "0",
         {1, 2, 3, 4, 9, 14}},
        {"large on 2.3F", 0x0C, 2, 0x3F, "Card_Index_j", MsgJumboNeedsFirmware, "2.3F", "0", {1, 2, 3, 4}},
        {"large on 2.05", 0x0C, 2, 0x05, "Card_Index_j", MsgJumboNeedsFirmware, "2.5", "0", {1, 2, 3, 4}},
        {"large on 2.40", 0x0C, 2, 0x40, "Card_Index_j", std::nullopt, nullptr, "1", {5, 6, 7, 8}},
        {"small on 2.65", 0x04, 2, 0x65, "Card_Index_sm", MsgSmallIndexNeedsFirmware, "2.65", "0", {1, 2, 3, 4, 9}},
        {"small on 2.66", 0x04, 2, 0x66, "Card_Index_sm", std::nullopt, nullptr, "2", {10, 11, 12, 13, 9}},
        {"small on 3.00", 0x0C, 3, 0x00, "Card_Index_sm", std::nullopt, nullptr, "2", {10, 11, 12, 13, 9, 14}},
    };
    for (const Case& c : cases) {
        // Each case starts from the standard index, whatever the one before left stored; a button
        // already checked would send no signal when checked again.
        SetInit("CardIndex", "0");
        machine.config.hardwareId = c.hardware;
        machine.config.firmwareMajor = c.major;
        machine.config.firmwareMinor = c.minor;
        ScriptedPrompts boxes;
        OpenAndIdentify();
        const std::size_t before = FrameCount();
        Control<QRadioButton>(c.control)->setChecked(true);
        EXPECT_EQ(Init("CardIndex"), QString::fromLatin1(c.stored)) << c.name;
        EXPECT_EQ(ParameterPagesRead(machine, before), c.pages) << c.name;
        if (c.message) {
            ASSERT_EQ(boxes.boxes().size(), 1u) << c.name;
            QString text = Messages[*c.message];
            if (c.version) text.replace(QStringLiteral("***"), QString::fromLatin1(c.version));
            EXPECT_EQ(boxes.boxes()[0].text, text) << c.name;
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Maintenance Error")) << c.name;
            EXPECT_EQ(boxes.boxes()[0].style, MsgStyle::Critical) << c.name;
            EXPECT_EQ(LogLines().last(), MessageLogLine(text, QStringLiteral("Maintenance Error"))) << c.name;
            EXPECT_TRUE(Control<QRadioButton>("Card_Index_st")->isChecked()) << c.name;
            EXPECT_FALSE(Control<QRadioButton>(c.control)->isChecked()) << c.name;
        } else {
            EXPECT_TRUE(boxes.boxes().empty()) << c.name;
            EXPECT_TRUE(Control<QRadioButton>(c.control)->isChecked()) << c.name;
        }
        screen->close();
    }
}

TEST_F(MaintenanceScreenTest, TheStartUpCorrectsAStoredIndexWithoutAMessage)
{
    struct Case {
        const char* name;
        std::uint16_t hardware;
        std::uint8_t major, minor;
        const char* stored;
        const char* atLoad;  // the button selected before the identification
        const char* after;
        const char* storedAfter;
        std::vector<int> pages;
    };
    // The start-up is stricter than the click: on hardware 0x04 with 2.66 the small index is
    // accepted when chosen, but a stored 2 goes back to 0 here. With major 1 nothing is corrected
    // and the 2 stays, read with pages 10 to 13.
    const Case cases[] = {
        {"large without the hardware", 0x04, 3, 0x00, "1", "Card_Index_j", "Card_Index_st", "0", {1, 2, 3, 4, 9, 14}},
        {"small without large hardware", 0x04, 2, 0x66, "2", "Card_Index_sm", "Card_Index_st", "0", {1, 2, 3, 4, 9}},
        {"small on 2.65", 0x0C, 2, 0x65, "2", "Card_Index_sm", "Card_Index_st", "0", {1, 2, 3, 4, 9}},
        {"large on 2.45 without the hardware",
         0x04,
         2,
         0x45,
         "1",
         "Card_Index_j",
         "Card_Index_st",
         "0",
         {1, 2, 3, 4, 9}},
        {"large kept", 0x0C, 2, 0x45, "1", "Card_Index_j", "Card_Index_j", "1", {5, 6, 7, 8, 9}},
        {"major 1 forces nothing", 0x0C, 1, 0x05, "2", "Card_Index_sm", "Card_Index_sm", "2", {10, 11, 12, 13}},
    };
    for (const Case& c : cases) {
        // No machine identified yet in this run.
        FirmwareMajor = 0;
        // These variables outlive a case. A version left from the one before could let the loading
        // refuse the index with a message, as the test of the stored small index below shows.
        FirmwareMinor = 0;
        HardwareId = 0;
        SetInit("CardIndex", c.stored);
        SimulatedMachine fresh;
        fresh.config.hardwareId = c.hardware;
        fresh.config.firmwareMajor = c.major;
        fresh.config.firmwareMinor = c.minor;
        SetMachineApiForTesting(&fresh);
        ScriptedPrompts boxes;
        // Opened step by step, because the checks fall between loading the screen and the
        // identification.
        OpenMachineLink(MaintenanceLinkTimeout);
        screen = std::make_unique<Maintenance>();
        EXPECT_TRUE(Control<QRadioButton>(c.atLoad)->isChecked()) << c.name;
        EXPECT_EQ(fresh.ReceivedFrames().size(), 0u) << c.name;
        // Called directly instead of waiting for the timer; this identifies the machine and then
        // corrects the index.
        screen->Timer3m_Timer();
        EXPECT_TRUE(Control<QRadioButton>(c.after)->isChecked()) << c.name;
        EXPECT_EQ(Init("CardIndex"), QString::fromLatin1(c.storedAfter)) << c.name;
        std::vector<int> pages;
        // The identification sends other commands too, so the page reads are picked out;
        // ParameterPagesRead would fail on the rest.
        for (const ReceivedFrame& frame : fresh.ReceivedFrames())
            if (frame.code() == MachineCommand::ParameterPage) pages.push_back(frame.bytes[1]);
        EXPECT_EQ(pages, c.pages) << c.name;
        EXPECT_TRUE(boxes.boxes().empty()) << c.name;
        screen->close();
        // The screen goes before the machine it talks to, and the fixture's machine is put back
        // for what follows.
        screen.reset();
        SetMachineApiForTesting(&machine);
    }
}

// The capture and the recognition send each group's choice as the buttons
// show it, one byte each.
TEST_F(MaintenanceScreenTest, CaptureAndRecognitionSendTheOptionsTheButtonsShow)
{
    OpenAndIdentify();
    // The sent values are one below the button numbers, and the index counts st, j, sm as 0, 1, 2:
    // the first row gives 2, 1, 2, 0.
    const struct {
        std::array<const char*, 4> chosen;
        std::array<int, 4> sent;  // national, card type, card font, card index
    } cases[] = {
        {{"National_3", "CardType_2", "Threshold_3", "Card_Index_st"}, {2, 1, 2, 0}},
        {{"National_7", "CardType_1", "Threshold_2", "Card_Index_j"}, {6, 0, 1, 1}},
        {{"National_1", "CardType_2", "Threshold_1", "Card_Index_sm"}, {0, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen[0]);
        for (const char* name : c.chosen) PressButton(Control<QRadioButton>(name));
        const std::size_t first = FrameCount();
        PressButton(Control<QPushButton>("Capture"));
        PressButton(Control<QPushButton>("Reco"));
        const auto captures = FramesOf(MachineCommand::Capture, first);
        const auto recognitions = FramesOf(MachineCommand::Recognise, first);
        ASSERT_EQ(captures.size(), 1u);
        ASSERT_EQ(recognitions.size(), 1u);
        // The capture has the card index in byte 1, the recognition has it last, in byte 4, behind
        // the other three.
        EXPECT_EQ(captures[0].bytes[1], c.sent[3]);
        const auto& bytes = recognitions[0].bytes;
        EXPECT_EQ((std::array<int, 4>{bytes[1], bytes[2], bytes[3], bytes[4]}), c.sent);
    }
}

TEST_F(MaintenanceScreenTest, AStoredSmallIndexIsRefusedAtLoadOnceAMachineIsKnown)
{
    // The dealing screen identified a machine of firmware 2.50 earlier in the run.
    FirmwareMajor = 2;
    // Hex digits again: 0x50 is below the 0x66 the small index needs and appears as 2.50.
    FirmwareMinor = 0x50;
    SetInit("CardIndex", "2");
    // Open does not identify the machine, so the version used for the refusal is the one in the
    // two variables above.
    Open();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    QString text = Messages[MsgSmallIndexNeedsFirmware];
    EXPECT_EQ(prompts.boxes()[0].text, text.replace(QStringLiteral("***"), QStringLiteral("2.50")));
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_st")->isChecked());
    EXPECT_EQ(Init("CardIndex"), QStringLiteral("0"));
    // While starting, the fallback reads no pages.
    EXPECT_EQ(FrameCount(), 0u);
}

}  // namespace

namespace {

// With a store that takes no writes, opening either screen on the stored
// choices writes nothing and tells nothing; a choice is told once, holds on
// the screen, and leaves the file as it was.
TEST_F(MaintenanceScreenTest, AChoiceTheStoreDoesNotTakeIsToldOnceAndAnOpeningWritesNothing)
{
    SetInit("National", "3");
    SetInit("CardIndex", "1");
    SetInit("Init_start_from_box", "0");
    // Created after the settings are stored, as they could not be written any more once it exists.
    const StoreWithoutWrites store(prompts);
    OpenAndIdentify();
    EXPECT_EQ(store.BoxesTold(), 0u);
    Control<QRadioButton>("National_2")->setChecked(true);
    EXPECT_EQ(store.BoxesTold(), 1u);
    EXPECT_TRUE(Control<QRadioButton>("National_2")->isChecked());
    screen->close();

    OpenMachineLink(DealingLinkTimeout);
    DealinProg dealing;
    EXPECT_EQ(store.BoxesTold(), 1u);
    // The stored 3 selects National_4. National_2, chosen above, held on the closed screen alone
    // because it did not reach the store.
    EXPECT_TRUE(dealing.findChild<QRadioButton*>(QStringLiteral("National_4"))->isChecked());
    // The setting is 0, so ticking is a change and causes the second box; the count runs over both
    // screens.
    dealing.findChild<QCheckBox*>(QStringLiteral("Start_from_box"))->setChecked(true);
    EXPECT_EQ(store.BoxesTold(), 2u);
    EXPECT_TRUE(store.FileUnchanged());
}

}  // namespace
