// The request a second start hands over, as the running instance keeps it.
#include "core/pending_request.h"

#include <gtest/gtest.h>

namespace {

TEST(ExecuteCommand, KeepsTheFirstRequestAndIgnoresOthers)
{
    // The leading "x" is neither "1" nor "2", so nothing is stored and PendingRequest stays 0, the
    // state in which the next command is accepted.
    HandleExecuteCommand(QStringLiteral("x/home/a.pbn"));
    EXPECT_EQ(PendingRequest, 0);

    HandleExecuteCommand(QStringLiteral("1/home/a b.pbn"));
    HandleExecuteCommand(QStringLiteral("1/home/second.pbn"));
    HandleExecuteCommand(QStringLiteral("2/fw/x.adc"));
    EXPECT_EQ(PendingRequest, 1);
    EXPECT_EQ(RequestedBoardFile, QStringLiteral("/home/a b.pbn"));
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
    EXPECT_EQ(FirmwareRequested, 0);

    // Back at 0, the next command is accepted again; a bare "2" then asks for firmware without
    // naming a file, which FirmwareRequested tells apart from no firmware request.
    PendingRequest = 0;
    HandleExecuteCommand(QStringLiteral("2"));
    EXPECT_EQ(PendingRequest, 2);
    EXPECT_EQ(FirmwareRequested, 1);
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
}

TEST(ExecuteCommand, ForwardingCommandPrefersFirmware)
{
    EXPECT_EQ(ForwardingCommand(QStringLiteral("/b.pbn"), QStringLiteral("/f.adc")), QStringLiteral("2/f.adc"));
    EXPECT_EQ(ForwardingCommand(QStringLiteral("/b.pbn"), {}), QStringLiteral("1/b.pbn"));
    // With neither file given there is nothing to hand over.
    EXPECT_TRUE(ForwardingCommand({}, {}).isEmpty());
}

}  // namespace
