#pragma once
// How the service and factory windows talk to the machine, over the link the
// maintenance screen holds open: a command built in TxCmd is sent, its one
// reply read by the window's own reply parser, the identical frame sent once
// more after a failed reply, and after the second failure in a row the
// lost-communication box ends the window's work.
//
// A window describes its copy of the family in a DialogLink: its reply parser,
// whether the box is also logged, and how it closes (the service-data window
// stays open and only stops on CommunicationLost). Callers test
// CommunicationLost after each command and, for an acknowledged command,
// CommandStatus.
#include "protocol/machine_protocol.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

// Byte 1 of the last acknowledgement: 0 carried out, else the machine's error
// number for that command.
extern std::uint8_t CommandStatus;

// Acknowledgement codes: the command's code with bit 7 cleared.
namespace Acknowledgement {
constexpr std::uint8_t ProgrammingMode = FirmwareCommand::ProgrammingMode;
constexpr std::uint8_t FirmwareBlock = FirmwareCommand::Block & 0x7F;
constexpr std::uint8_t ClearErrorLog = 0x2B;
constexpr std::uint8_t EraseIdentity = 0x2C;
constexpr std::uint8_t WriteIdentity = 0x2D;
}  // namespace Acknowledgement

enum class LostCommunicationBox {
    Plain,   // a message box only
    Logged,  // through ShowMessage, so also a log line
};

struct DialogLink {
    std::function<void()> parseReply;  // reads exactly one reply and applies it
    LostCommunicationBox box = LostCommunicationBox::Plain;
    std::function<void()> closeWindow;  // empty: the window stays open
};

// Send the 8-byte (respectively 136-byte) frame of TxCmd and handle its reply
// through the link's parser; TxCmd is sent unchanged on the resend.
void SendAndParse(const DialogLink& link);
void SendLongAndParse(const DialogLink& link);

// The lost-communication box (logged or not) and CommunicationLost set.
void ShowLostCommunication(LostCommunicationBox box);
// The link's rule after a reply read, as the sends above apply it: after two
// failed replies in a row the box, and the window closed. For a window whose
// exchanges another procedure makes (a run followed by
// machine_screens/run_watch.h). True when the link is lost.
bool LinkLostAfterReply(const DialogLink& link);

// A reply code a window handles and what it does with the reply in RxReply.
struct ReplyAction {
    std::uint8_t code;
    std::function<void()> apply;
};
// Reads one reply; a good one goes to the first action of its code, and a
// failed reply or a code of no action changes nothing.
void ParseDialogReply(std::initializer_list<ReplyAction> actions);
// The acknowledgement in RxReply into CommandStatus.
void TakeAcknowledgement();

// Start-up value of CommandStatus.
void ResetDialogExchange();
