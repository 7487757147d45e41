#pragma once
// What the machine screens (dealing, error dialog, maintenance, service,
// poker) share on top of the link: the filler byte, the pumping wait, the
// version text and firmware tests, command building, the exchange with its
// one resend, and the machine flags that several screens keep up to date.
//
// Every screen talks to the machine the same way: build a command in TxCmd
// (unused argument bytes carry filler), send it, read exactly one reply and
// hand it to the screen's own reply dispatcher. A screen that resends after
// one failed reply uses ExchangeWithResend; the polls use ExchangeOnce.
#include "core/messages.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

// Shared machine flags, program-wide.
extern std::uint8_t PollBusy;           // 1 while a poll tick or a sequence owns the link
extern std::uint8_t StartSignal;        // the machine asks for the next board
extern std::uint8_t BoardSensed;        // a board is in the machine
extern std::int16_t SensePollCount;     // poll ticks since the last settle-restart report, up to 10
extern std::int16_t SenseLatchedCount;  // SensePollCount taken by the last sensed report
extern bool AutoStartEnabled;           // start a board when one is inserted
extern std::uint8_t StartupBusy;        // 1 until a screen's start-up identification ends
extern std::uint8_t VersionReceived;    // a version reply came since the last reset
extern std::uint8_t DownIdHigh;
extern std::uint8_t DownIdLow;
extern std::uint16_t FlashId;
extern std::uint8_t BoardNumberRead;  // 1..70, 0 no valid label

// Ticks of a settle count after which a sensed board starts itself.
constexpr std::int16_t SenseSettledCount = 10;

// A filler byte 0..254 for every command byte that carries no argument.
std::uint8_t RandomByte();

// Waits at least `ms` milliseconds while window events go on being handled.
void WaitMs(int ms);

// Upper-case hexadecimal without leading zeros ("5", "2A").
QString HexText(int value);
// The firmware version as the messages show it: "2.45", "2.5".
QString FirmwareVersionText();
// The same for a version given by its two bytes.
QString FirmwareVersionText(std::uint8_t major, std::uint8_t minor);
// Firmware that serves a feature of version 2.xy (`minor` = 0xXY): a major
// byte above 2, or 2 with a minor byte of at least `minor`.
bool FirmwareAtLeast(std::uint8_t minor);
// The card-index test: only a major byte of exactly 2 with a lower minor byte refuses.
bool IndexFirmwareRefuses(std::uint8_t minor);
// The slot's text with the identified machine's firmware version ("2.45") in
// place of "***".
QString MessageWithFirmwareVersion(MessageSlot slot);

// Byte 1 of a status poll: the echo of the start signal
// and of the sensed board.
std::uint8_t PollEchoFlags();
// Status reply byte 6 into the shared flags: start signal, sensed board and
// the settle count (a reply with both bits latches the count before it is reset).
void ApplyStatusFlags(std::uint8_t flags);

// A version reply in RxReply into VersionReceived, the firmware version, the
// download ID and the flash ID.
void ApplyVersionReply();

// Four reply bytes from `bytes` on, most significant first.
std::uint32_t BigEndian32(const std::uint8_t* bytes);

// TxCmd bytes 0..6: `code`, then `arguments` from byte 1 on, filler in the
// bytes after them.
void BuildCommand(std::uint8_t code, std::initializer_list<std::uint8_t> arguments = {});

// Sends what `build` put in TxCmd (a long frame when `longFrame`) and has
// `readReply` read and apply the one reply.
void ExchangeOnce(const std::function<void()>& build, const std::function<void()>& readReply, bool longFrame = false);
// The same, and while CommErrorCount is 1 after the reply, builds the command
// again (fresh filler) and sends it again, after SettleLink;
// after two failures in a row each command goes once until a good reply.
void ExchangeWithResend(const std::function<void()>& build, const std::function<void()>& readReply,
                        bool longFrame = false);

// The shortest settle, for a link whose read time-out is shorter still.
constexpr int ResendSettleMs = 20;

// After a failed read, before the next command: the rest of a reply cut
// short may still be on its way, as late as a whole read time-out after its
// head (the read gave up waiting for it then). The settle lasts that long on
// the clock stand-in (no window event handled) and ends with a flush, so the
// tail goes with it and one cut reply costs one resend, never the link.
void SettleLink();

// The last reply read was the machine's busy reply: a run is on.
bool ReplyIsBusy();

// Two failed replies in a row: the screen gives up on the machine.
bool LinkFailed();

// Start-up values of the flags above.
void ResetMachineScreenState();
