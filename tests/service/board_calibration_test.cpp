// The board-switch calibration against the simulated machine's switch: the
// sweep's frames, the on and off values, the recommendation and its boxes,
// the log line, Cancel and a lost link.
#include "service/board_calibration.h"

#include "service_fixture.h"
#include "support/operator_press.h"

#include "core/messages.h"
#include "generator/log_lines.h"
#include "link/machine_link.h"
#include "protocol/machine_protocol.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// The window is a member, so each test starts with a newly built dialog. The link and the
// simulated machine come from the base fixture.
class BoardCalibrationTest : public ServiceLinkTest {
protected:
    // The name must match a label in the dialog, because the pointer found is used without a null
    // check.
    QString Label(const char* name) { return window.findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    Board_calibration window;
};

// A plain TEST is enough, since the advice is worked out from the on value alone and needs no
// machine or link.
TEST(BoardSensitivityAdvice, OnValueGivesTheRecommendation)
{
    const struct {
        int on;
        int result;
        // The cases sit on both sides of each limit. 20 fails and 21 is the first value accepted.
        // Up to 199 the results agree with nine tenths rounded up (21 gives 18.9, so 19; 149 gives
        // 134.1, so 135), and from 200 on the result stays at 200.
        bool failed;
    } cases[] = {{20, 0, true},     {21, 19, false},   {149, 135, false}, {150, 135, false},
                 {199, 180, false}, {200, 200, false}, {254, 200, false}};
    for (const auto& c : cases) {
        const BoardSwitchAdvice advice = AdviseBoardSensitivity(c.on);
        EXPECT_EQ(advice.result, c.result) << c.on;
        EXPECT_EQ(advice.failed, c.failed) << c.on;
    }
}

TEST_F(BoardCalibrationTest, SwitchResponsesGiveTheirRecommendations)
{
    const QString value135 =
        QString(Messages[MsgBoardSwitchValue]).replace(QStringLiteral("***"), QStringLiteral("135"));
    const QString value19 = QString(Messages[MsgBoardSwitchValue]).replace(QStringLiteral("***"), QStringLiteral("19"));
    const struct {
        BoardSwitchResponse response;
        int answer;  // 0: an OK box
        // One below the highest value at which the switch responds: a response at 150 gives 149.
        // If nothing responds, the downward sweep stops at 20.
        int on;
        // Two above the second response figure where the sweep gets that far: with 159 the switch
        // is last seen on at 159, 160 is still written, and the value ends at 161. It goes no
        // higher than 255.
        int off;
        int result;
        QString box;
        int style;
    } cases[] = {
        {{150, 159}, MsgResult::Yes, 149, 161, 135, value135, MsgStyle::YesNo | MsgStyle::Information},
        {{150, 159}, MsgResult::No, 149, 161, 0, value135, MsgStyle::YesNo | MsgStyle::Information},
        {{22, 30}, MsgResult::Yes, 21, 32, 19, value19, MsgStyle::YesNo | MsgStyle::Information},
        {{21, 30}, 0, 20, 32, 0, Messages[MsgBoardSwitchFailed], MsgStyle::Critical},  // only at 21
        {{0, 0}, 0, 20, 20, 0, Messages[MsgBoardSwitchFailed], MsgStyle::Critical},    // never
        {{255, 255},
         MsgResult::Yes,
         254,
         255,
         200,
         Messages[MsgBoardSwitchDefault],
         MsgStyle::YesNo | MsgStyle::Information},
    };
    for (const auto& c : cases) {
        // A new machine for each case keeps its frame list free of earlier sweeps, which the exact
        // counts below rely on.
        SimulatedMachine fresh;
        fresh.config.boardSwitch = c.response;
        CloseMachineLink();
        SetMachineApiForTesting(&fresh);
        OpenMachineLink(MaintenanceLinkTimeout);
        if (c.answer != 0) prompts.AnswerBox(c.answer);
        // Log lines pile up over the cases, so only the growth is checked. The boxes do too, hence
        // back() below.
        const qsizetype linesBefore = LogLines().size();
        Board_calibration dialog;
        dialog.Form_Activate();

        EXPECT_EQ(dialog.SwitchOnValue, c.on) << c.response.detectsAtOrBelow;
        EXPECT_EQ(dialog.SweepValue, c.off) << c.response.detectsAtOrBelow;
        // The recommendation is kept only after Yes; No and the failure box both leave 0.
        EXPECT_EQ(BoardSwitchResult, c.result) << c.response.detectsAtOrBelow;
        ASSERT_FALSE(prompts.boxes().empty());
        EXPECT_EQ(prompts.boxes().back().text, c.box);
        EXPECT_EQ(prompts.boxes().back().style, c.style);
        EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Board Switch Calibration"));
        ASSERT_EQ(LogLines().size(), linesBefore + 1);
        EXPECT_EQ(LogLines().back(), QStringLiteral("   Board Switch Calibration: %1,%2").arg(c.on).arg(c.off));
        EXPECT_EQ(dialog.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 100);

        // Every step writes the value and reads the switch, zeros in the unused
        // bytes: down from 255 to one above the on value, then up from it.
        std::vector<int> expected;
        // For the response {150, 159} this gives 255 to 150, 106 values, and the next loop adds
        // 149 to 160, 12 more: 118 writes and 236 frames.
        for (int value = 255; value > c.on; --value) expected.push_back(value);
        for (int value = c.on; value < c.off; ++value) expected.push_back(value);
        std::vector<int> written;
        for (const ReceivedFrame& frame : fresh.ReceivedFrames()) {
            const auto& b = frame.bytes;
            const std::array<int, 7> bytes{b[0], b[1], b[2], b[3], b[4], b[5], b[6]};
            if (frame.code() == MachineCommand::ParameterWrite) {
                written.push_back(b[4]);
                EXPECT_EQ(bytes, (std::array<int, 7>{MachineCommand::ParameterWrite, 14, 0, 0, b[4], 1, 0}));
            } else {
                EXPECT_EQ(bytes, (std::array<int, 7>{MachineCommand::BoardNumber, 5, 0, 0, 0, 0, 0}));
            }
        }
        EXPECT_EQ(written, expected) << c.response.detectsAtOrBelow;
        EXPECT_EQ(fresh.ReceivedFrameCount(), 2 * static_cast<int>(expected.size()));
        CloseMachineLink();
    }
    // The last simulated machine ended with its loop pass, so the fixture's own is put back before
    // tear-down can reach for it.
    SetMachineApiForTesting(&machine);
}

TEST_F(BoardCalibrationTest, CancelInTheUpwardSweepEndsWithoutResult)
{
    machine.config.boardSwitch = {150, 159};
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    // Form_Activate runs the whole sweep before it returns, so Cancel has to be pressed from
    // inside it. The bar passes 50 only once the on value is known.
    QObject::connect(bar, &QProgressBar::valueChanged, &window, [this](int value) {
        if (value > 50) PressButton(window, "Command1");
    });
    window.show();
    window.Form_Activate();

    EXPECT_EQ(BoardSwitchResult, 0);
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(Label("Label2"), QStringLiteral("On: 149"));
    // The off label stays empty because the upward sweep never reached its end.
    EXPECT_EQ(Label("Label3"), QString());
    EXPECT_EQ(window.SweepValue, 150);  // one upward step
    EXPECT_FALSE(window.isVisible());
}

TEST_F(BoardCalibrationTest, ALostLinkEndsTheSweepWithOneBox)
{
    // Each step sends two frames, so frame 5 is the third step's write and frame 6 its repeat.
    // Losing both ends the sweep.
    machine.config.replyFaults.push_back({5, ReplyFaultKind::Drop});
    machine.config.replyFaults.push_back({6, ReplyFaultKind::Drop});
    window.show();
    window.Form_Activate();

    EXPECT_EQ(machine.ReceivedFrameCount(), 6);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Communication Error"));
    EXPECT_EQ(CommunicationLost, 1);
    EXPECT_EQ(BoardSwitchResult, 0);
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
