#pragma once
// Codes and constants of the dealing machine's command set, shared by the
// screens that talk to the machine and by the simulated machine.
#include <array>
#include <bit>
#include <cstdint>

// Command codes (byte 0 of a frame to the machine).
namespace MachineCommand {
constexpr std::uint8_t PictureRow = 0x01;
constexpr std::uint8_t StoredPictureRow = 0x02;  // the picture kept from where a run stopped
constexpr std::uint8_t Capture = 0x0A;
constexpr std::uint8_t SymbolWindow = 0x0F;
constexpr std::uint8_t SuitWindow = 0x10;
constexpr std::uint8_t ParameterPage = 0x11;
constexpr std::uint8_t Recognise = 0x15;
constexpr std::uint8_t Identity = 0x12;
constexpr std::uint8_t Outputs = 0x17;
constexpr std::uint8_t Status = 0x19;
constexpr std::uint8_t Version = 0x1A;
constexpr std::uint8_t BoardNumber = 0x1B;
constexpr std::uint8_t BoardCards = 0x1D;
constexpr std::uint8_t Test = 0x1E;
constexpr std::uint8_t CardStatus = 0x20;
constexpr std::uint8_t WindowRecognise = 0x22;  // set the recognition window and recognise
constexpr std::uint8_t FpgaVersion = 0x23;
constexpr std::uint8_t FlashBlock = 0x32;
constexpr std::uint8_t Counters = 0x33;
constexpr std::uint8_t Sort = 0x35;
constexpr std::uint8_t ParameterWrite = 0x13;
constexpr std::uint8_t DealSetup = 0x98;
constexpr std::uint8_t ReadSetup = 0x9C;
constexpr std::uint8_t ExpectedOrder = 0x9F;
constexpr std::uint8_t TestWrite = 0x24;
constexpr std::uint8_t StoppedCard = 0x25;
}  // namespace MachineCommand

// Output bits of the Outputs command (0x17 byte 1); the status poll is 0x19.
namespace OutputBit {
constexpr std::uint8_t Motors = 1;
constexpr std::uint8_t Gate1 = 2;
constexpr std::uint8_t Gate2 = 4;
constexpr std::uint8_t Gate3 = 8;
constexpr std::uint8_t CameraLeds = 16;
constexpr std::uint8_t CameraPower = 32;
constexpr std::uint8_t FrontGreenLed = 64;
constexpr std::uint8_t FrontRedLed = 128;
}  // namespace OutputBit

// Reply codes (byte 0 of a frame from the machine).
namespace MachineReply {
constexpr std::uint8_t Capture = 0x0A;
constexpr std::uint8_t SymbolWindow = 0x0F;
constexpr std::uint8_t SuitWindow = 0x10;
constexpr std::uint8_t ParameterPage = 0x11;
constexpr std::uint8_t ParameterWrite = 0x13;
constexpr std::uint8_t Recognise = 0x15;
constexpr std::uint8_t PictureRow = 0x81;
constexpr std::uint8_t StoredPictureRow = 0x82;
constexpr std::uint8_t Identity = 0x12;
constexpr std::uint8_t Outputs = 0x17;
constexpr std::uint8_t Busy = 0x18;
constexpr std::uint8_t Status = 0x19;
constexpr std::uint8_t Version = 0x1A;
constexpr std::uint8_t BoardNumber = 0x1B;
constexpr std::uint8_t FpgaVersion = 0x23;
constexpr std::uint8_t LongStatus = 0x9C;
constexpr std::uint8_t BoardCards = 0x9D;
constexpr std::uint8_t TestData = 0x9E;
constexpr std::uint8_t CardStatus = 0xA0;
constexpr std::uint8_t FlashBlock = 0xB2;
constexpr std::uint8_t Counters = 0xB3;
constexpr std::uint8_t ExpectedOrder = 0x1F;
constexpr std::uint8_t TestWrite = 0x24;
constexpr std::uint8_t StoppedCard = 0x25;
}  // namespace MachineReply

// Byte 1 of a status poll.
namespace PollFlag {
constexpr std::uint8_t Break = 0x01;
constexpr std::uint8_t StartEcho = 0x02;
constexpr std::uint8_t BoardSensedEcho = 0x04;
}  // namespace PollFlag

// Byte 6 of a status reply.
namespace StatusFlag {
constexpr std::uint8_t SettleRestart = 0x04;
constexpr std::uint8_t StartSignal = 0x08;
constexpr std::uint8_t BoardSensed = 0x10;
}  // namespace StatusFlag

// Byte 1 of a status reply: 0 finished, 1..0xF0 a machine error code, above
// 0xF0 still running.
constexpr std::uint8_t MachineDone = 0x00;
constexpr std::uint8_t MachineLastErrorCode = 0xF0;
constexpr std::uint8_t MachineRunning = 0xF1;

// Machine errors that the deck itself causes.
namespace DeckError {
constexpr std::uint8_t DuplicateCard = 54;
constexpr std::uint8_t CardFeeding = 55;
constexpr std::uint8_t IncorrectOrder = 62;
}  // namespace DeckError

// Byte 1 of a set-up or sort frame.
constexpr std::uint8_t SetupStart = 0;
constexpr std::uint8_t SetupContinue = 1;

// Pocket codes of the set-up payload, the board-cards reply and the status
// reply's counts (bytes 2..5 are pockets 1..4).
namespace Pocket {
constexpr std::uint8_t South = 1;
constexpr std::uint8_t West = 2;
constexpr std::uint8_t East = 3;
constexpr std::uint8_t North = 4;
}  // namespace Pocket

// Identity pages (0x12 byte 1): serial number and hardware ID; manufacture date.
constexpr std::uint8_t IdentityPage = 1;
constexpr std::uint8_t ManufacturePage = 2;

// Counter pages (0x33 byte 2): 0..7, 32 counters each. Counter 0 of page 0 is
// the boards dealt; the others count the machine errors by their code (page 1:
// codes 32 to 63).
constexpr int CounterPages = 8;
constexpr int CountersPerPage = 32;

// Flash block 0 (0x32) carries the boot loader's version in reply bytes 40 and 41.
constexpr std::size_t BootVersionByte = 40;

// Recognition parameter pages (0x11 read, 0x13 write): four pages per card
// index from its first page, the shared threshold and video pages.
constexpr std::uint8_t StandardIndexFirstPage = 1;
constexpr std::uint8_t LargeIndexFirstPage = 5;
constexpr std::uint8_t SmallIndexFirstPage = 10;
constexpr std::uint8_t ThresholdPage = 9;
constexpr std::uint8_t VideoPage = 14;
constexpr int ParameterPageCount = 14;

// The camera picture: 128 pixels by 192 rows, one row per 0x01 request.
constexpr int PictureWidth = 128;
constexpr int PictureRows = 192;
// Bytes 5 and 6 of a capture reply that carries a focus value in byte 3.
constexpr std::uint8_t FocusMarkerHigh = 0x17;
constexpr std::uint8_t FocusMarkerLow = 0x0B;
// Rank codes of a recognition reply: 2..10, 11 J, 12 Q, 13 K, 14 A; suit
// codes 1 S, 2 H, 3 D, 4 C.
constexpr std::uint8_t RankCodeTwo = 2;
constexpr std::uint8_t RankCodeAce = 14;

// Page of the board-number query that carries the reader's code.
constexpr std::uint8_t BoardNumberPage = 4;
// Status page of the same query whose byte 2 is the board switch: 0 the
// switch detects a board, 1 it does not.
constexpr std::uint8_t BoardSwitchPage = 5;
// A write of the video page (VideoPage) whose byte 5 is this writes its
// byte 4, the board-switch sensitivity, alone, for a calibration.
constexpr std::uint8_t SensitivityOnly = 1;

// Byte 2 of the set-up and sort frames: the card options.
namespace CardOption {
constexpr std::uint8_t NationalShift = 4;  // national card set 0..6 times 16
constexpr std::uint8_t Framed = 0x01;
constexpr std::uint8_t FineThreshold = 0x02;
constexpr std::uint8_t BoldThreshold = 0x04;
constexpr std::uint8_t LargeIndex = 0x08;
constexpr std::uint8_t SmallIndex = 0x06;
}  // namespace CardOption

// Bytes 4 and 5 of every set-up and sort frame are entry DealSequence (0..3)
// of these tables; the firmware refuses a frame whose bytes do not match.
constexpr std::array<std::uint8_t, 4> SetupTableOne{0x5A, 0xC3, 0x1F, 0x96};
constexpr std::array<std::uint8_t, 4> SetupTableTwo{0x3C, 0x71, 0xE8, 0x0D};

// The machine orders cards from the two up to the ace within each suit, the
// suits spades, hearts, diamonds, clubs: index 1 is the two of spades, 52 the
// ace of clubs. Payload byte 7 + index belongs to that card.
inline int MachineCardIndex(int suit, int rankIndex) { return (suit - 1) * 13 + (14 - rankIndex); }
inline int SuitOfMachineCard(int index) { return (index - 1) / 13 + 1; }

// The code the board-number reader reports for boards 1..70: the board's rank
// among the byte values with exactly four bits set, in ascending order.
constexpr std::uint8_t BoardReaderCode(int boardNumber)
{
    int rank = 0;
    for (int value = 0; value < 256; ++value) {
        if (std::popcount(static_cast<unsigned>(value)) == 4 && ++rank == boardNumber)
            return static_cast<std::uint8_t>(value);
    }
    return 0;
}

// Firmware download: the programming-mode request (short frame) and the block
// write (long frame, block number in bytes 2 and 3, the block's 128 bytes as
// payload). Byte 1 of each is the guard value the firmware expects with it.
namespace FirmwareCommand {
constexpr std::uint8_t ProgrammingMode = 0x29;
constexpr std::uint8_t Block = 0xAA;
constexpr std::uint8_t ProgrammingModeGuard = 0xC5;
constexpr std::uint8_t BlockGuard = 0x3A;
// Block numbers: DSP block k is k, FPGA block k is FpgaFirstBlock + k; block 0
// of each image holds its header.
constexpr int FpgaFirstBlock = 0x200;
constexpr int BlockBytes = 128;
// Bytes 2 and 3 of the FPGA image header.
constexpr std::uint8_t FpgaMarkerHigh = 0x0B;
constexpr std::uint8_t FpgaMarkerLow = 0x0C;
// Acknowledgement status: 0 carried out; 1 and 2 refused; 3 written after
// retries.
constexpr std::uint8_t Accepted = 0;
constexpr std::uint8_t Refused = 1;
constexpr std::uint8_t RefusedHard = 2;
constexpr std::uint8_t Retried = 3;
}  // namespace FirmwareCommand

// The factory's commands: the dealt-boards counter, the error log and the
// identity segment of the flash (serial number, hardware ID, manufacture
// date). Each carries guard values that the firmware checks before it acts.
namespace FactoryCommand {
constexpr std::uint8_t SetDealtBoards = 0x34;
constexpr std::uint8_t ClearErrorLog = 0x2B;
constexpr std::uint8_t EraseSegment = 0x2C;
constexpr std::uint8_t WriteSegment = 0xAD;
constexpr std::uint8_t IdentitySegment = 0xC0;
// Byte 6 of the dealt-boards command.
constexpr std::uint8_t DealtBoardsGuard = 0xA7;
// Bytes 1 and 3 to 6 of the clear-error-log command.
constexpr std::array<std::uint8_t, 5> ClearErrorLogGuards{0x6E, 0x19, 0xD2, 0x4B, 0x85};
// Byte 1 of the erase and of the write.
constexpr std::uint8_t EraseGuard = 0x93;
constexpr std::uint8_t WriteGuard = 0x5C;
// Acknowledgement status: 0 carried out, 1 refused.
constexpr std::uint8_t Done = 0;
constexpr std::uint8_t Refused = 1;
// The hardware ID bits the identity segment holds (the write's payload byte
// 11). The machine reports bits 5 and 6 (video settings, board-switch
// sensitivity) of its own, whatever the segment holds.
constexpr std::uint16_t SegmentHardwareIdBits = 0x1F;
constexpr std::uint16_t MachineHardwareIdBits = 0x60;
}  // namespace FactoryCommand

// The replies each command may get. The machine answers a command with one of
// these and nothing else; a command whose list holds the busy reply gets it
// while a run is on, instead of being carried out. A good frame with any other
// code is not an answer to the command just sent (a late or doubled reply to
// an earlier one), and a command without a row gets no reply at all.
struct CommandReplies {
    std::uint8_t command;
    std::array<std::uint8_t, 2> replies;  // a single reply is listed twice
};

inline constexpr CommandReplies CommandReplyTable[] = {
    {MachineCommand::PictureRow, {MachineReply::PictureRow, MachineReply::PictureRow}},
    {MachineCommand::StoredPictureRow, {MachineReply::StoredPictureRow, MachineReply::StoredPictureRow}},
    {MachineCommand::Capture, {MachineReply::Capture, MachineReply::Capture}},
    {MachineCommand::SymbolWindow, {MachineReply::SymbolWindow, MachineReply::SymbolWindow}},
    {MachineCommand::SuitWindow, {MachineReply::SuitWindow, MachineReply::SuitWindow}},
    {MachineCommand::ParameterPage, {MachineReply::ParameterPage, MachineReply::ParameterPage}},
    {MachineCommand::Recognise, {MachineReply::Recognise, MachineReply::Recognise}},
    {MachineCommand::WindowRecognise, {MachineReply::Recognise, MachineReply::Recognise}},
    {MachineCommand::Identity, {MachineReply::Identity, MachineReply::Busy}},
    {MachineCommand::Outputs, {MachineReply::Outputs, MachineReply::Outputs}},
    {MachineCommand::Status, {MachineReply::Status, MachineReply::Status}},
    {MachineCommand::Version, {MachineReply::Version, MachineReply::Version}},
    {MachineCommand::BoardNumber, {MachineReply::BoardNumber, MachineReply::Busy}},
    {MachineCommand::BoardCards, {MachineReply::BoardCards, MachineReply::Busy}},
    {MachineCommand::Test, {MachineReply::TestData, MachineReply::TestData}},
    {MachineCommand::CardStatus, {MachineReply::CardStatus, MachineReply::Busy}},
    {MachineCommand::FpgaVersion, {MachineReply::FpgaVersion, MachineReply::FpgaVersion}},
    {MachineCommand::FlashBlock, {MachineReply::FlashBlock, MachineReply::FlashBlock}},
    {MachineCommand::Counters, {MachineReply::Counters, MachineReply::Busy}},
    {MachineCommand::Sort, {MachineReply::Status, MachineReply::Busy}},
    {MachineCommand::ParameterWrite, {MachineReply::ParameterWrite, MachineReply::Busy}},
    // A deal starts with the busy reply; a continue frame for a stopped run
    // that cannot go on gets the status.
    {MachineCommand::DealSetup, {MachineReply::Busy, MachineReply::Status}},
    {MachineCommand::ReadSetup, {MachineReply::LongStatus, MachineReply::Busy}},
    {MachineCommand::ExpectedOrder, {MachineReply::ExpectedOrder, MachineReply::Busy}},
    {MachineCommand::TestWrite, {MachineReply::TestWrite, MachineReply::TestWrite}},
    {MachineCommand::StoppedCard, {MachineReply::StoppedCard, MachineReply::StoppedCard}},
    {FirmwareCommand::ProgrammingMode, {FirmwareCommand::ProgrammingMode, MachineReply::Busy}},
    {FirmwareCommand::Block, {FirmwareCommand::Block & 0x7F, MachineReply::Busy}},
    {FactoryCommand::SetDealtBoards, {FactoryCommand::SetDealtBoards, MachineReply::Busy}},
    {FactoryCommand::ClearErrorLog, {FactoryCommand::ClearErrorLog, MachineReply::Busy}},
    {FactoryCommand::EraseSegment, {FactoryCommand::EraseSegment, MachineReply::Busy}},
    {FactoryCommand::WriteSegment, {FactoryCommand::WriteSegment & 0x7F, MachineReply::Busy}},
};

// The row of `command`, or nullptr for a command the machine does not know.
constexpr const CommandReplies* RepliesOf(std::uint8_t command)
{
    for (const CommandReplies& row : CommandReplyTable)
        if (row.command == command) return &row;
    return nullptr;
}

// Whether a reply coded `reply` can answer `command`.
constexpr bool ReplyAnswers(std::uint8_t command, std::uint8_t reply)
{
    const CommandReplies* row = RepliesOf(command);
    return row && (row->replies[0] == reply || row->replies[1] == reply);
}

// Whether the machine answers `command` with the busy reply during a run.
constexpr bool RefusedWhileRunning(std::uint8_t command) { return ReplyAnswers(command, MachineReply::Busy); }
