#pragma once
// The one USB connection to the dealing machine: open and close, time-outs,
// latch and flush, and the exchange of framed, checked and scrambled commands
// and replies. It interprets no command; the screens own the codes.
//
// An exchange is: fill TxCmd, SendCommandFrame or SendLongCommandFrame, then
// exactly one ReadReplyFrame. After the read, RxReply is good to use only when
// ReplyStatus is 0.
//
// A reply read after a send answers that send and no earlier one:
// - each send first discards whatever the device has received so far (the
//   rest of a late, doubled or damaged reply to an earlier command), but the
//   one that ties an answer to its query (SendCommandFrameBehindReply);
// - a reply that comes later still (after its command's read gave up, once
//   the next command is out) cannot be told apart by its bytes, so a good
//   frame whose code is not one the command just sent may get
//   (CommandReplyTable in protocol/machine_protocol.h) is a failed read
//   (ReplyOutOfStep), flushed and counted like a damaged one.
// A late reply of the very kind the command expects still passes; screens
// that compare a value read against an expected one clear it before the
// query, and the firmware download trusts only the machine's identification
// after it.
#include <QString>
#include <array>
#include <cstdint>

class UsbXpressApi;

// Shared link state.
extern std::int32_t UsbHandle;                 // -1: not open
extern std::array<std::uint8_t, 137> TxCmd;    // plain command; byte 136 is never sent
extern std::array<std::uint8_t, 136> RxReply;  // plain reply after ReadReplyFrame
extern std::uint8_t ReplyStatus;               // 0 good, 1 check-byte error, 2 short read, 3 out of step
extern std::int16_t CommErrorCount;            // failed replies in a row
extern std::uint8_t ReadFailed;                // 1: a read of this exchange came back short
extern std::uint8_t CommunicationLost;         // 1: a screen gave up on the machine
extern QString MachineSerial;                  // serial-number string of the opened device
extern std::uint32_t UsbDllVersionHigh;
extern std::uint32_t UsbDllVersionLow;
extern std::uint32_t UsbDriverVersionHigh;  // major in the upper 16 bits, minor in the lower
extern std::uint32_t UsbDriverVersionLow;
extern std::int16_t LinkOpenTimeout;  // ms the open link was given, for a screen to go back to
extern std::int16_t LinkReadTimeout;  // ms a read waits now (the open's, or SetLinkTimeouts')

// What the machine screens know of the machine, program-wide.
extern std::int32_t RunState;          // RunStateNotPolled .. RunStateError
extern std::uint8_t MachineErrorCode;  // status reply byte 1
extern std::int32_t HardwareId;        // bit 2 board-number reader, bit 3 large index
extern std::uint8_t FirmwareMajor;
extern std::uint8_t FirmwareMinor;

// Not asked since start-up or the dealing screen's load; shown as Down.
constexpr std::int32_t RunStateNotPolled = 1;
constexpr std::int32_t RunStateDown = 2;
constexpr std::int32_t RunStateIdle = 3;
constexpr std::int32_t RunStateBusy = 4;
constexpr std::int32_t RunStateError = 5;

constexpr std::uint8_t ReplyGood = 0;
constexpr std::uint8_t ReplyCheckError = 1;
constexpr std::uint8_t ReplyShort = 2;
constexpr std::uint8_t ReplyOutOfStep = 3;  // a good frame, but no answer to the command just sent

// Link time-outs in milliseconds.
constexpr std::int16_t DealingLinkTimeout = 200;
constexpr std::int16_t MaintenanceLinkTimeout = 400;
constexpr std::int16_t FirmwareDownloadTimeout = 2000;

// Finds and opens the machine with read and write time-outs of `t` ms (kept in
// LinkOpenTimeout). Does nothing when the link is open. Afterwards UsbHandle
// is -1 when no device is present or the operator gave up after a failure.
void OpenMachineLink(std::int16_t t);
// Both sends discard what the device has received so far, then write TxCmd.
void SendCommandFrame();
void SendLongCommandFrame();
// Writes TxCmd as a short frame and keeps what the device has received: a
// frame still standing behind the reply just read is then read in place of
// this command's own and fails as out of step. A screen sends a command this
// way right after a query to prove the query's answer was its own: when the
// answer read was an earlier reply, late or replayed, the query's own reply
// stands behind it.
void SendCommandFrameBehindReply();
// Reads one reply to the last command sent: ReplyStatus 0 and CommErrorCount 0
// for a good frame that answers it; otherwise both device buffers are
// flushed, ReplyStatus tells why and CommErrorCount grows by one.
void ReadReplyFrame();
// The same read into a screen's own reply buffer (the poker screen keeps one);
// ReplyStatus, CommErrorCount and ReadFailed are set as by ReadReplyFrame.
void ReadReplyFrameInto(std::array<std::uint8_t, 136>& reply);
void SetLinkTimeouts(std::int16_t ms);
void SetMachineLatchOn();
void SetMachineLatchOff();
void FlushLink();
void CloseMachineLink();

// The device API in use. The program installs how it is chosen (src/app/:
// the simulated machine or the qvlusb31 device library); the link asks at the
// first use, and again when the operator, told that the drivers are not
// installed, answers OK. With nothing installed, or nothing found, there is no
// device and the open reports the drivers as not installed.
using MachineApiChooser = UsbXpressApi* (*)();
void InstallMachineApi(MachineApiChooser chooser);
UsbXpressApi* MachineApi();
// Puts `api` in place of the chosen one; nullptr chooses afresh.
void SetMachineApiForTesting(UsbXpressApi* api);

// The start-up values of the link state; the device API is chosen afresh.
void ResetLinkState();
