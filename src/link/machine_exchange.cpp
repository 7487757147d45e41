/*
 * Keeps the state shared by the exchanges with the machine and provides their common steps: fill
 * TxCmd, send the frame, let the caller read RxReply, and repeat after a first error.
 * ApplyStatusFlags stores the machine's start and board signals, and PollEchoFlags turns them back
 * into command bits. CommErrorCount, kept by the link layer, decides between resending and giving
 * up.
 */
#include "link/machine_exchange.h"

#include "core/uniform_random.h"
#include "link/machine_link.h"
#include "platform/clock.h"
#include "protocol/machine_protocol.h"

#include <algorithm>
#include <cmath>

std::uint8_t PollBusy = 0;
std::uint8_t StartSignal = 0;
std::uint8_t BoardSensed = 0;
std::int16_t SensePollCount = 0;
// The value SensePollCount had at the latest reply that reported a sensed board.
std::int16_t SenseLatchedCount = 0;
bool AutoStartEnabled = false;
std::uint8_t StartupBusy = 0;
std::uint8_t VersionReceived = 0;
std::uint8_t DownIdHigh = 0;
std::uint8_t DownIdLow = 0;
std::uint16_t FlashId = 0;
std::uint8_t BoardNumberRead = 0;

// A draw of 0.5 gives 127; draws below 1 give 0 to 254.
std::uint8_t RandomByte() { return static_cast<std::uint8_t>(std::floor(UniformRandom() * 255.0)); }

void WaitMs(int ms) { CurrentClock().Wait(ms); }

QString HexText(int value) { return QString::number(value, 16).toUpper(); }

QString FirmwareVersionText() { return FirmwareVersionText(FirmwareMajor, FirmwareMinor); }

// Both parts are hexadecimal without leading zeros: major 2 and minor 0x1A give "2.1A".
QString FirmwareVersionText(std::uint8_t major, std::uint8_t minor)
{
    return HexText(major) + QLatin1Char('.') + HexText(minor);
}

bool FirmwareAtLeast(std::uint8_t minor) { return FirmwareMajor > 2 || (FirmwareMajor == 2 && FirmwareMinor >= minor); }

// Not the opposite of FirmwareAtLeast: only major version 2 can be refused, so for major version 1
// both functions return false.
bool IndexFirmwareRefuses(std::uint8_t minor) { return FirmwareMajor == 2 && FirmwareMinor < minor; }

QString MessageWithFirmwareVersion(MessageSlot slot)
{
    QString text = Messages[slot];
    return text.replace(QStringLiteral("***"), FirmwareVersionText());
}

std::uint8_t PollEchoFlags()
{
    std::uint8_t flags = 0;
    if (StartSignal != 0) flags |= PollFlag::StartEcho;
    if (BoardSensed != 0) flags |= PollFlag::BoardSensedEcho;
    return flags;
}

// Both signals are overwritten each time, so a bit missing from the reply clears its signal.
void ApplyStatusFlags(std::uint8_t flags)
{
    StartSignal = (flags & StatusFlag::StartSignal) ? 1 : 0;
    BoardSensed = (flags & StatusFlag::BoardSensed) ? 1 : 0;
    // Must come before the restart below. If both bits arrive at a count of 12, 12 is latched and
    // the count becomes 0; the other way round 0 would be latched.
    if (flags & StatusFlag::BoardSensed) SenseLatchedCount = SensePollCount;
    if (flags & StatusFlag::SettleRestart) SensePollCount = 0;
}

// Reads RxReply without checking ReplyStatus, so call it only after a good version reply.
void ApplyVersionReply()
{
    VersionReceived = 1;
    FirmwareMajor = RxReply[1];
    FirmwareMinor = RxReply[2];
    DownIdHigh = RxReply[3];
    DownIdLow = RxReply[4];
    FlashId = RxReply[5];
}

std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

void BuildCommand(std::uint8_t code, std::initializer_list<std::uint8_t> arguments)
{
    TxCmd[0] = code;
    std::size_t index = 1;
    for (std::uint8_t argument : arguments) {
        if (index > 6) break;
        TxCmd[index++] = argument;
    }
    // Positions without an argument get random bytes: two arguments fill 1 and 2, and 3 to 6 are
    // random. Arguments after the sixth are dropped.
    for (; index <= 6; ++index) TxCmd[index] = RandomByte();
}

void ExchangeOnce(const std::function<void()>& build, const std::function<void()>& readReply, bool longFrame)
{
    build();
    if (longFrame)
        SendLongCommandFrame();
    else
        SendCommandFrame();
    // Runs after a failed exchange as well, so the reader has to check ReplyStatus itself.
    readReply();
}

void ExchangeWithResend(const std::function<void()>& build, const std::function<void()>& readReply, bool longFrame)
{
    ExchangeOnce(build, readReply, longFrame);
    // 0 means success and 2 or more means giving up, which LinkFailed reports. Both callbacks run
    // again on each attempt, so they must bear repeating.
    while (CommErrorCount == 1) {
        SettleLink();
        ExchangeOnce(build, readReply, longFrame);
    }
}

void SettleLink()
{
    // Waits before flushing, so that late bytes of the failed reply arrive and are discarded
    // instead of being read as the start of the next one.
    CurrentClock().Pause(std::max<int>(ResendSettleMs, LinkReadTimeout));
    FlushLink();
}

bool ReplyIsBusy() { return ReplyStatus == ReplyGood && RxReply[0] == MachineReply::Busy; }

bool LinkFailed() { return CommErrorCount >= 2; }

// Leaves FirmwareMajor and FirmwareMinor as they are; only VersionReceived shows that no version
// reply has come since the reset.
void ResetMachineScreenState()
{
    PollBusy = 0;
    StartSignal = 0;
    BoardSensed = 0;
    SensePollCount = 0;
    SenseLatchedCount = 0;
    AutoStartEnabled = false;
    StartupBusy = 0;
    VersionReceived = 0;
    DownIdHigh = 0;
    DownIdLow = 0;
    FlashId = 0;
    BoardNumberRead = 0;
}
