// The service windows' exchange: one resend of the identical frame, the
// lost-communication box after the second failure (logged or not, closing
// the window or not), and replies the window does not handle.
#include "service/dialog_exchange.h"

#include "service_fixture.h"

#include "core/messages.h"
#include "generator/log_lines.h"
#include "link/machine_exchange.h"
#include "protocol/machine_protocol.h"

namespace {

// Sends commands from a service window's side to the simulated machine and checks what the
// exchange leaves behind. Faults are set in machine.config first, BuildCommand then prepares the
// frame, and SendAndParse sends it and hands the reply to the callbacks of a DialogLink. Link
// builds one whose callbacks count into the fixture's fields. The exchange also reports through
// shared variables such as CommandStatus and CommunicationLost. A separate test checks the range
// of RandomByte.
class DialogExchangeTest : public ServiceLinkTest {
protected:
    // A window that knows the version reply and the acknowledgements.
    DialogLink Link(LostCommunicationBox box, bool closes)
    {
        DialogLink link;
        link.parseReply = [this] {
            // Counted before the reply is examined, so a damaged reply raises replies too, while
            // versions grows only when a version reply is recognized.
            ++replies;
            ParseDialogReply({{MachineReply::Version, [this] { versions.push_back(RxReply[1]); }},
                              {Acknowledgement::ProgrammingMode, TakeAcknowledgement}});
        };
        link.box = box;
        if (closes) link.closeWindow = [this] { ++closed; };
        return link;
    }

    int replies = 0;
    int closed = 0;
    std::vector<int> versions;
};

TEST_F(DialogExchangeTest, AFailedReplyIsResentAsTheSameFrame)
{
    machine.config.replyFaults.push_back({1, ReplyFaultKind::FlipBit, MachineCommand::Version, 0, 3, 1});
    machine.config.firmwareMajor = 2;
    BuildCommand(MachineCommand::Version);
    SendAndParse(Link(LostCommunicationBox::Plain, true));

    const auto frames = FramesOf(MachineCommand::Version);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, frames[1].bytes);
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(versions, std::vector<int>{2});
    EXPECT_EQ(CommErrorCount, 0);
    EXPECT_EQ(CommunicationLost, 0);
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(DialogExchangeTest, TwoFailuresShowOneBoxAndEndTheWindow)
{
    const struct {
        LostCommunicationBox box;
        bool closes;
        bool logged;
    } cases[] = {
        {LostCommunicationBox::Plain, true, false},
        {LostCommunicationBox::Logged, true, true},
        {LostCommunicationBox::Logged, false, true},  // the service-data window stays open
    };
    for (const auto& c : cases) {
        // The exchange leaves this at 1, so without the reset a later case could pass on the value
        // of the one before.
        CommunicationLost = 0;
        closed = 0;
        const std::size_t boxesBefore = prompts.boxes().size();
        const qsizetype linesBefore = LogLines().size();
        const int framesBefore = machine.ReceivedFrameCount();
        machine.config.replyFaults.clear();
        // Frame numbers run on across the cases, so the faults are placed relative to the count so
        // far: after 2 frames the loop drops the replies to frames 3 and 4, the first try and its
        // resend.
        for (int frame = framesBefore + 1; frame <= framesBefore + 2; ++frame)
            machine.config.replyFaults.push_back({frame, ReplyFaultKind::Drop});
        BuildCommand(MachineCommand::Version);
        SendAndParse(Link(c.box, c.closes));

        EXPECT_EQ(machine.ReceivedFrameCount() - framesBefore, 2);
        ASSERT_EQ(prompts.boxes().size(), boxesBefore + 1);
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.title, QStringLiteral("Communication Error"));
        EXPECT_EQ(box.text, Messages[MsgLostCommunicationMaintenance]);
        EXPECT_EQ(box.style, MsgStyle::Critical);
        EXPECT_EQ(CommunicationLost, 1);
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        EXPECT_EQ(LogLines().size() - linesBefore, c.logged ? 1 : 0);
    }
}

TEST_F(DialogExchangeTest, AReplyTheWindowDoesNotHandleChangesNothing)
{
    CommandStatus = 7;
    // The version query is answered with the version reply, which this window ignores.
    DialogLink link;
    link.parseReply = [] { ParseDialogReply({{Acknowledgement::ProgrammingMode, TakeAcknowledgement}}); };
    BuildCommand(MachineCommand::Version);
    SendAndParse(link);
    // A sound reply without a matching entry is no failure: the status keeps its 7 and
    // communication is not reported lost.
    EXPECT_EQ(CommandStatus, 7);
    EXPECT_EQ(CommunicationLost, 0);
    EXPECT_TRUE(prompts.boxes().empty());

    // An acknowledgement it handles takes its status.
    machine.config.programmingModeStatus = 4;
    BuildCommand(FirmwareCommand::ProgrammingMode, {FirmwareCommand::ProgrammingModeGuard});
    SendAndParse(Link(LostCommunicationBox::Plain, true));
    EXPECT_EQ(CommandStatus, 4);
}

TEST(FillerByte, RunsFrom0To254AndNever255)
{
    // The 256 slots give a 255 a place to be counted. Evenly spread, 100000 draws over 255 values
    // hit each about 392 times, so a missing 0 or 254 points to a wrong range rather than to
    // chance.
    std::array<int, 256> seen{};
    for (int i = 0; i < 100000; ++i) ++seen[RandomByte()];
    EXPECT_EQ(seen[255], 0);
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[254], 0);
}

}  // namespace
