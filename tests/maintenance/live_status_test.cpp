// The maintenance screen's live status: the conversions of the sensor and
// status-page readings, the boxes the poll fills from the simulated machine,
// the outputs it drives and the summary line logged once per opening.
#include "maintenance_fixture.h"

#include "maintenance_common/live_status.h"
#include "protocol/machine_protocol.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

namespace Cmd = MachineCommand;

// Text boxes paint their background from the palette's Base role, so this is the colour the user
// sees behind the reading.
QColor Background(const QLineEdit* box) { return box->palette().color(QPalette::Base); }

// Calls the conversions directly, without a screen or a machine. The rows sit on both sides of
// each limit, so moving a threshold or changing a rounding step by one unit fails here.
TEST(LiveStatus, ConversionsAtTheirEdges)
{
    // The speed is 32767 minus the low 15 bits of the reading, and the text is that speed divided
    // by 100 with the rest cut off. For 0x41 and 0x80 the reading is 16768, so the speed is 15999,
    // shown as "159". Green covers 13001 to 15999: both 13000 and 16000 are already red, and 0 is
    // white.
    const struct {
        std::uint8_t low, high;
        std::int32_t speed;
        const char* text;
        Indicator colour;
    } motors[] = {
        {0xFF, 0xFF, 0, "0", Indicator::White},      // slowest reading: stopped
        {0x00, 0x80, 32767, "327", Indicator::Red},  // bit 7 of the high byte ignored: fastest
        {0x00, 0x00, 32767, "327", Indicator::Red},   {0x37, 0x4D, 13000, "130", Indicator::Red},  // 32767 - 19767
        {0x36, 0x4D, 13001, "130", Indicator::Green}, {0x80, 0x41, 15999, "159", Indicator::Green},
        {0x7F, 0x41, 16000, "160", Indicator::Red},
    };
    for (const auto& m : motors) {
        const std::int32_t speed = MotorSpeedValue(m.low, m.high);
        // The bytes are cast to int because a stream would print a std::uint8_t as a character.
        EXPECT_EQ(speed, m.speed) << int(m.low) << ' ' << int(m.high);
        EXPECT_EQ(MotorSpeedText(speed), QString::fromLatin1(m.text)) << speed;
        EXPECT_EQ(MotorSpeedIndicator(speed), m.colour) << speed;
    }

    // The rows that land on an exact half pin rounding to the even integer: 8322.5 gives 8322,
    // where rounding halves up would give 8323. The largest temperature reading gives 53947
    // tenths, which is why the results are held in 32 bits.
    const struct {
        std::uint16_t reading;
        std::int32_t tenths;
        const char* text;
    } temperatures[] =
        {
            {250, 208, "20.8"},       {300, 291, "29.1"},  // 290.66 rounds up
            {5160, 8322, "832.2"},     // exactly 8322.5 in single precision: down to the even integer
            {6372, 10326, "1032.6"},   // exactly 10325.5: up to the even integer
            {0, -205, "-20.5"},        // below zero
            {32767, 53947, "5394.7"},  // past what 16 bits hold
        },
      voltages[] = {
          {317, 121, "12.1"},       {0, 0, "0.0"}, {10913, 4168, "416.8"},  // exactly 4167.5: up to the even integer
          {12293, 4694, "469.4"},                                           // exactly 4694.5: down to the even integer
          {32767, 12513, "1251.3"},
      };
    for (const auto& t : temperatures) {
        // The reading is split into low and high byte, the order in which the conversions take
        // them.
        const std::int32_t tenths = TemperatureTenths(t.reading & 0xFF, t.reading >> 8);
        EXPECT_EQ(tenths, t.tenths) << t.reading;
        EXPECT_EQ(TenthsText(tenths), QString::fromLatin1(t.text)) << t.reading;
    }
    for (const auto& v : voltages) {
        const std::int32_t tenths = VoltageTenths(v.reading & 0xFF, v.reading >> 8);
        EXPECT_EQ(tenths, v.tenths) << v.reading;
        EXPECT_EQ(TenthsText(tenths), QString::fromLatin1(v.text)) << v.reading;
    }
    // Bit 7 of the high byte is not part of the reading.
    EXPECT_EQ(TemperatureTenths(250, 0x80), 208);
    // 0x81 without its top bit is 0x01, so the reading is 0x013D, or 317, the same as in the first
    // voltage row.
    EXPECT_EQ(VoltageTenths(0x3D, 0x81), 121);
    EXPECT_EQ(TenthsText(7), QStringLiteral("0.7"));
    // Between -0.9 and -0.1 the whole part is 0 and carries no sign, so the minus has to be
    // written separately.
    EXPECT_EQ(TenthsText(-7), QStringLiteral("-0.7"));
}

// Runs whole poll cycles by calling the timer handler directly, first with one machine state and
// then with nearly the opposite one, so a box that merely kept its old value would be noticed.
TEST_F(MaintenanceScreenTest, EveryLiveBoxShowsWhatTheMachineReports)
{
    machine.config.photoLevels = {0, 1, 128, 254, 255};
    // 0xE1 has bit 0 and bits 5 to 7 set. Of the five photo sensors only the first is therefore
    // flagged, and all three switches read ON.
    machine.config.sensorFlags = 0xE1;
    // These are raw words, not speeds. 32767 - 14567 converts back to 14567 and shows "145", while
    // 0xFFFF and 0x8000 have the ignored top bit set and give 0 and 32767.
    machine.config.motorWords = {0xFFFF, 32767 - 14567, 32767 - 13000, 0x8000};
    machine.config.temperatureWord = 300;
    machine.config.voltageWord = 317;
    machine.config.flipPlateSwitch = true;
    machine.InsertBoard(17);
    OpenAndIdentify();
    screen->Timer1m_Timer();

    const char* photos[] = {"Photo1", "Photo2", "Photo3", "Photo4", "Photo5"};
    const char* levels[] = {"0", "1", "128", "254", "255"};
    for (int k = 0; k < 5; ++k) {
        auto* box = Control<QLineEdit>(photos[k]);
        EXPECT_EQ(box->text(), QString::fromLatin1(levels[k])) << photos[k];
        // The colour comes from the sensor flags and not from the level: later in this test Photo1
        // turns green although its level is still 0.
        EXPECT_EQ(Background(box), k == 0 ? IndicatorRed : IndicatorGreen) << photos[k];
    }
    EXPECT_EQ(screen->PhotoBits, 0xE1);
    for (const char* name : {"Front_Switch", "Cover_Switch", "Box_Switch"}) {
        EXPECT_EQ(Control<QLineEdit>(name)->text(), QStringLiteral("ON")) << name;
        EXPECT_EQ(Background(Control<QLineEdit>(name)), IndicatorGreen) << name;
    }
    const struct {
        const char* name;
        const char* text;
        QColor colour;
    } motors[] = {{"Motor_speed_1", "0", Qt::white},
                  {"Motor_speed_2", "145", IndicatorGreen},
                  {"Motor_speed_3", "130", IndicatorRed},
                  {"Motor_speed_4", "327", IndicatorRed}};
    for (const auto& m : motors) {
        EXPECT_EQ(Control<QLineEdit>(m.name)->text(), QString::fromLatin1(m.text)) << m.name;
        EXPECT_EQ(Background(Control<QLineEdit>(m.name)), m.colour) << m.name;
    }
    EXPECT_EQ(Control<QLineEdit>("Inside_temp")->text(), QStringLiteral("29.1"));
    EXPECT_EQ(Control<QLineEdit>("Supply_volt")->text(), QStringLiteral("12.1"));
    EXPECT_EQ(Control<QLineEdit>("Board_no_txt")->text(), QStringLiteral("17"));
    // The second box shows the reader's code for the board, while the first shows the number
    // worked out from it.
    EXPECT_EQ(Control<QLineEdit>("Board_no_test_txt")->text(), QString::number(BoardReaderCode(17)));
    // Without the camera LEDs the flip-plate switch cannot be tested.
    EXPECT_EQ(Control<QLineEdit>("Flip_Switch")->text(), QString());
    // The simulated switch is on at this point, so the empty text and the button colour come from
    // the unlit camera LEDs alone.
    EXPECT_EQ(Background(Control<QLineEdit>("Flip_Switch")), QPalette().color(QPalette::Button));

    // The machine changes: the next cycle shows it.
    machine.config.sensorFlags = 0x1E;
    // With sensor flags 0x1E every bit is the inverse of 0xE1, so Photo1 and Photo5 swap colours
    // and the three switches go to OFF.
    machine.config.flipPlateSwitch = false;
    machine.RemoveBoard();
    // The box has to be ticked before the cycle for the flip-plate switch to be shown in it.
    Control<QCheckBox>("Cam_leds")->setChecked(true);
    screen->Timer1m_Timer();
    EXPECT_EQ(Background(Control<QLineEdit>("Photo1")), IndicatorGreen);
    EXPECT_EQ(Background(Control<QLineEdit>("Photo5")), IndicatorRed);
    for (const char* name : {"Front_Switch", "Cover_Switch", "Box_Switch", "Flip_Switch"}) {
        EXPECT_EQ(Control<QLineEdit>(name)->text(), QStringLiteral("OFF")) << name;
        EXPECT_EQ(Background(Control<QLineEdit>(name)), IndicatorRed) << name;
    }
    machine.config.flipPlateSwitch = true;
    screen->Timer1m_Timer();
    EXPECT_EQ(Control<QLineEdit>("Flip_Switch")->text(), QStringLiteral("ON"));
    EXPECT_EQ(Background(Control<QLineEdit>("Flip_Switch")), IndicatorGreen);
    // No board: the reader's code 0 is no board number.
    EXPECT_EQ(Control<QLineEdit>("Board_no_txt")->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLineEdit>("Board_no_test_txt")->text(), QStringLiteral("0"));
}

// One box is ticked at a time, so a box wired to the wrong bit, or to two bits, cannot hide behind
// another.
TEST_F(MaintenanceScreenTest, EachOutputBoxDrivesItsOutput)
{
    OpenAndIdentify();
    const struct {
        const char* name;
        std::uint8_t bit;
    } outputs[] = {
        {"Motors", 1},           {"Gate1", 2},          {"Gate2", 4}, {"Gate3", 8}, {"Cam_leds", 16}, {"Cam_power", 32},
        {"Front_green_led", 64}, {"Front_Red_Led", 128}};
    std::uint8_t all = 0;
    for (const auto& o : outputs) {
        auto* box = Control<QCheckBox>(o.name);
        EXPECT_TRUE(box->isEnabled()) << o.name;
        box->setChecked(true);
        // The outputs command is the first frame of a cycle, so the count taken just before the
        // cycle is that frame's index.
        std::size_t before = FrameCount();
        screen->Timer1m_Timer();
        ASSERT_GT(FrameCount(), before);
        const ReceivedFrame& frame = machine.ReceivedFrames()[before];
        EXPECT_EQ(frame.code(), Cmd::Outputs) << o.name;
        EXPECT_EQ(frame.bytes[1], o.bit) << o.name;
        // Byte 2 carries the card request and must stay 0 in a timer cycle, or polling would feed
        // cards.
        EXPECT_EQ(frame.bytes[2], 0) << o.name;
        EXPECT_EQ(machine.OutputBits(), o.bit) << o.name;
        // Cleared again so that the next cycle carries only the next box's bit.
        box->setChecked(false);
        all |= o.bit;
    }
    for (const auto& o : outputs) Control<QCheckBox>(o.name)->setChecked(true);
    screen->Timer1m_Timer();
    // The eight bits together make 255, which shows that the boxes are combined and do not
    // overwrite each other.
    EXPECT_EQ(machine.OutputBits(), all);
    EXPECT_EQ(machine.FeedCardRequests(), 0);

    // Feeding a card asks for it in the outputs command, then reads the pages as any cycle.
    const std::size_t before = FrameCount();
    // The argument 1 is what asks for a card; it ends up in byte 2 of the outputs command.
    screen->PollMachineStatus(1);
    EXPECT_EQ(machine.FeedCardRequests(), 1);
    EXPECT_EQ(machine.ReceivedFrames()[before].bytes[2], 1);
    // Six frames are one outputs command and the five status pages 0 to 4.
    EXPECT_EQ(FrameCount(), before + 6);
}

TEST_F(MaintenanceScreenTest, TheBasicInfoLineIsLoggedOncePerOpening)
{
    // Reads the log afresh on each call, so the same helper serves before and after further
    // cycles.
    const auto basicInfoLines = [] {
        QStringList lines;
        for (const QString& line : LogLines())
            if (line.startsWith(QStringLiteral("   Basic info: "))) lines << line;
        return lines;
    };
    // Firmware 2.24 reads pages 0, 1 and 2: the tenth page is page 0 of the fourth cycle.
    machine.config.firmwareMajor = 2;
    // The minor version is held as hexadecimal digits: 0x24 appears as "24" in the logged "02.24".
    machine.config.firmwareMinor = 0x24;
    machine.config.temperatureWord = 250;
    machine.config.voltageWord = 317;
    machine.config.boardsDealt = 300;
    machine.config.serialNumber = 1234;
    OpenAndIdentify();
    for (int cycle = 1; cycle <= 3; ++cycle) screen->Timer1m_Timer();
    EXPECT_TRUE(basicInfoLines().isEmpty());
    // Three cycles of three pages make nine, one short of the page that triggers the line.
    EXPECT_EQ(screen->BasicInfoCount, 9);
    screen->Timer1m_Timer();
    // The readings set above can be found again in the line: serial number 1234, 300 boards dealt,
    // and at the end 20.8 from word 250 and 12.1 from word 317.
    const QString expected = QStringLiteral("   Basic info: 1234,300,14/6/2011,12,02.24,258,") + MachineSerial +
                             QStringLiteral(",33,3.5.0.0,3.5.0.0,20.8,12.1");
    EXPECT_EQ(basicInfoLines(), QStringList{expected});
    for (int cycle = 0; cycle < 5; ++cycle) screen->Timer1m_Timer();
    EXPECT_EQ(basicInfoLines().size(), 1);
    // Nine cycles have read 27 pages by now, but the count stops at 11, so it cannot come round to
    // the logging point again.
    EXPECT_EQ(screen->BasicInfoCount, 11);

    // Opened again, the screen logs the line again.
    screen->close();
    OpenAndIdentify();
    for (int cycle = 0; cycle < 4; ++cycle) screen->Timer1m_Timer();
    // The log still holds the first opening's line, so two lines mean exactly one new one.
    EXPECT_EQ(basicInfoLines().size(), 2);
}

TEST_F(MaintenanceScreenTest, ADroppedReplyMidCycleEndsThatCycleBeforeTheNext)
{
    // Each expected frame is a pair of command code and byte 1, which is the output bits for the
    // outputs command and the page number for a status page. A single drop makes the screen ask
    // for page 2 again and carry on; a second drop on the repeat ends the communication, and the
    // second cycle then sends nothing.
    const struct {
        const char* name;
        std::vector<ReplyFault> faults;
        std::vector<std::pair<int, int>> frames;
        bool lost;
    } cases[] = {
        {"page 2 dropped once",
         {{3, ReplyFaultKind::Drop, Cmd::BoardNumber}},
         Concat(
             {{{Cmd::Outputs, 0}}, StatusPages({0, 1, 2, 2, 3, 4}), {{Cmd::Outputs, 0}}, StatusPages({0, 1, 2, 3, 4})}),
         false},
        {"page 2 dropped twice",
         {{3, ReplyFaultKind::Drop, Cmd::BoardNumber}, {4, ReplyFaultKind::Drop, Cmd::BoardNumber}},
         Concat({{{Cmd::Outputs, 0}}, StatusPages({0, 1, 2, 2})}),
         true},
    };
    for (const auto& c : cases) {
        // A new machine for each case, so that fault positions and received frames do not carry
        // over from the case before.
        SimulatedMachine fresh;
        fresh.config.replyFaults = c.faults;
        SetMachineApiForTesting(&fresh);
        ScriptedPrompts boxes;
        OpenMachineLink(MaintenanceLinkTimeout);
        screen = std::make_unique<Maintenance>();
        screen->Timer3m_Timer();
        ASSERT_TRUE(screen->Timer1m->isActive()) << c.name;
        // Frames sent while identifying the machine are left out of the comparison.
        const std::size_t first = fresh.ReceivedFrames().size();
        screen->Timer1m_Timer();
        // Checked between the two cycles: the first must have finished, retry included, before the
        // second begins.
        EXPECT_EQ(MaintenanceBusy, 0) << c.name;
        screen->Timer1m_Timer();
        std::vector<std::pair<int, int>> frames;
        for (std::size_t i = first; i < fresh.ReceivedFrames().size(); ++i)
            frames.emplace_back(fresh.ReceivedFrames()[i].code(), fresh.ReceivedFrames()[i].bytes[1]);
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(CommunicationLost, c.lost ? 1 : 0) << c.name;
        EXPECT_EQ(boxes.boxes().size(), c.lost ? 1u : 0u) << c.name;
        EXPECT_EQ(MaintenanceBusy, 0) << c.name;
        screen->close();
        screen.reset();
        // The local machine is destroyed at the end of this pass, so the link is pointed back at
        // the fixture's machine, after the screen that used the local one is gone.
        SetMachineApiForTesting(&machine);
    }
}

}  // namespace
