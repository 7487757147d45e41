// The simulated machine's command set and the run of a deal, read or sort.
#include "simulator/simulated_machine.h"

#include <algorithm>
#include <optional>

namespace {

// Machine error of a run stopped by a break request.
constexpr std::uint8_t BreakErrorCode = 57;
// Machine error of a set-up frame the firmware refuses (wrong set-up
// constants, a pocket code outside 0..4 for a deal or 1..4 for a read).
constexpr std::uint8_t SetupRefusedErrorCode = 0xE0;

// A sort sends each suit to its own pocket.
constexpr std::array<std::uint8_t, 5> SortPocketOfSuit{0, Pocket::North, Pocket::East, Pocket::South, Pocket::West};

bool IsErrorCode(std::uint8_t code) { return code != MachineDone && code <= MachineLastErrorCode; }

// A card in the wrong pocket, a jam or an extra card (codes 1 to 24) needs
// the operator's hands on the board: the machine does not go on from there.
constexpr std::uint8_t LastStopWithoutContinue = 24;
bool MachineCanGoOn(std::uint8_t code) { return IsErrorCode(code) && code > LastStopWithoutContinue; }

// The fourth page of a card index holds its switches.
bool IsFlagsPage(std::uint8_t page)
{
    constexpr int flagsPageOffset = 3;
    return page == StandardIndexFirstPage + flagsPageOffset || page == LargeIndexFirstPage + flagsPageOffset ||
           page == SmallIndexFirstPage + flagsPageOffset;
}

}  // namespace

std::span<const SimulatedMachine::Command> SimulatedMachine::Commands()
{
    // Screens that need more of the machine add their commands here, and
    // their replies to CommandReplyTable.
    static const Command commands[] = {
        {MachineCommand::Identity, &SimulatedMachine::OnIdentity},
        {MachineCommand::Status, &SimulatedMachine::OnStatus},
        {MachineCommand::Version, &SimulatedMachine::OnVersion},
        {MachineCommand::BoardNumber, &SimulatedMachine::OnBoardNumber},
        {MachineCommand::BoardCards, &SimulatedMachine::OnBoardCards},
        {MachineCommand::Test, &SimulatedMachine::OnTest},
        {MachineCommand::CardStatus, &SimulatedMachine::OnCardStatus},
        {MachineCommand::Counters, &SimulatedMachine::OnCounters},
        {MachineCommand::Sort, &SimulatedMachine::OnSort},
        {MachineCommand::DealSetup, &SimulatedMachine::OnDealSetup},
        {MachineCommand::ReadSetup, &SimulatedMachine::OnReadSetup},
        {MachineCommand::ExpectedOrder, &SimulatedMachine::OnExpectedOrder},
        {MachineCommand::TestWrite, &SimulatedMachine::OnTestWrite},
        {MachineCommand::StoppedCard, &SimulatedMachine::OnStoppedCard},
        {MachineCommand::Outputs, &SimulatedMachine::OnOutputs},
        {MachineCommand::ParameterPage, &SimulatedMachine::OnParameterPage},
        {MachineCommand::FlashBlock, &SimulatedMachine::OnFlashBlock},
        {MachineCommand::FpgaVersion, &SimulatedMachine::OnFpgaVersion},
        {FactoryCommand::SetDealtBoards, &SimulatedMachine::OnSetDealtBoards},
        {FactoryCommand::ClearErrorLog, &SimulatedMachine::OnClearErrorLog},
        {FactoryCommand::EraseSegment, &SimulatedMachine::OnEraseSegment},
        {FactoryCommand::WriteSegment, &SimulatedMachine::OnWriteSegment},
        {MachineCommand::ParameterWrite, &SimulatedMachine::OnParameterWrite},
        {MachineCommand::Capture, &SimulatedMachine::OnCapture},
        {MachineCommand::Recognise, &SimulatedMachine::OnRecognise},
        {MachineCommand::SymbolWindow, &SimulatedMachine::OnSymbolWindow},
        {MachineCommand::SuitWindow, &SimulatedMachine::OnSuitWindow},
        {MachineCommand::PictureRow, &SimulatedMachine::OnPictureRow},
        {MachineCommand::WindowRecognise, &SimulatedMachine::OnWindowRecognise},
        {MachineCommand::StoredPictureRow, &SimulatedMachine::OnStoredPictureRow},
        {FirmwareCommand::ProgrammingMode, &SimulatedMachine::OnProgrammingMode},
        {FirmwareCommand::Block, &SimulatedMachine::OnFirmwareBlock},
    };
    return commands;
}

void SimulatedMachine::InsertBoard(int boardNumber)
{
    boardPresent_ = true;
    boardWaiting_ = true;
    boardNumber_ = boardNumber;
    settleRestart_ = true;
    settlePollsLeft_ = config.boardSettlePolls;
    sensedEchoed_ = false;
}

void SimulatedMachine::RemoveBoard()
{
    boardPresent_ = false;
    boardWaiting_ = false;
    settleRestart_ = true;
    sensedEchoed_ = false;
}

void SimulatedMachine::PressStartButton() { startPressed_ = true; }

void SimulatedMachine::FeedCards(std::vector<std::uint8_t> cards)
{
    std::erase_if(cards, [](std::uint8_t card) { return card < 1 || card > 52; });
    fedCards_ = std::move(cards);
}

void SimulatedMachine::ReturnSidePilesToFeeder()
{
    // A pile keeps its order when lifted: its bottom card stays lowest.
    std::vector<std::uint8_t> stack;
    for (int pocket : {Pocket::South, Pocket::West, Pocket::East}) {
        stack.insert(stack.end(), pockets_[pocket].begin(), pockets_[pocket].end());
        pockets_[pocket].clear();
    }
    fedCards_ = std::move(stack);
    northPileKept_ = true;
}

void SimulatedMachine::SendBusy()
{
    Frame reply{};
    reply[0] = MachineReply::Busy;
    SendReply(reply);
}

void SimulatedMachine::SendStatus(std::uint8_t code, bool longFrame)
{
    Frame reply{};
    reply[0] = longFrame ? MachineReply::LongStatus : MachineReply::Status;
    reply[1] = code;
    for (int pocket = 1; pocket <= 4; ++pocket)
        reply[static_cast<std::size_t>(1 + pocket)] =
            static_cast<std::uint8_t>(runCounts_[static_cast<std::size_t>(pocket)] & 0x3F);
    std::uint8_t flags = 0;
    if (settleRestart_) flags |= StatusFlag::SettleRestart;
    if (startPressed_) flags |= StatusFlag::StartSignal;
    const bool startTold = startPressed_;
    // A board still settling is not reported as sensed yet.
    if (boardWaiting_ && !settleRestart_ && settlePollsLeft_ == 0 && !sensedEchoed_) flags |= StatusFlag::BoardSensed;
    reply[6] = flags;
    if (SendReply(reply)) {
        settleRestart_ = false;
        if (startTold) startReported_ = true;
    }
}

// The start button stays pressed until a poll echoes it, and so does the
// sensed report; a break request stops a run with its own error code.
void SimulatedMachine::OnStatus(const ReceivedFrame& frame)
{
    const std::uint8_t flags = frame.bytes[1];
    if (flags & PollFlag::StartEcho) {
        // An echo of a start never reported, between runs: the screen has
        // ended the range (its question) or given up a poker deal's runs; the
        // operator, who sees it, puts nothing back and waits.
        if (!startReported_ && !running_) OperatorWaits();
        startPressed_ = false;
        startReported_ = false;
    }
    statusPolledThisSession_ = true;
    if (!running_) OperatorTakesTurn();
    if ((flags & PollFlag::BoardSensedEcho) && boardWaiting_ && !settleRestart_ && settlePollsLeft_ == 0)
        sensedEchoed_ = true;
    if (!settleRestart_ && settlePollsLeft_ > 0) --settlePollsLeft_;
    if ((flags & PollFlag::Break) && running_) {
        StopRun(BreakErrorCode);
    } else if (running_) {
        AdvanceRun();
    }
    SendStatus(statusCode_, false);
}

void SimulatedMachine::OperatorWaits()
{
    operatorPollsLeft_ = -1;
    operatorReturnsPiles_ = false;
}

// The operator's pause runs in status polls; then the next board goes in and
// the start button is pressed.
void SimulatedMachine::OperatorTakesTurn()
{
    if (!config.simulatedOperator || operatorPollsLeft_ < 0) return;
    if (operatorPollsLeft_-- > 0) return;
    operatorPollsLeft_ = -1;
    if (operatorReturnsPiles_) {
        operatorReturnsPiles_ = false;
        ReturnSidePilesToFeeder();
        PressStartButton();
        return;
    }
    if (boardPresent_) RemoveBoard();
    InsertBoard(operatorNextBoard_);
    PressStartButton();
}

int SimulatedMachine::BoardAskedFor() const
{
    return config.boardOnScreen ? config.boardOnScreen() : operatorNextBoard_;
}

// The screen asks for a board (its board check, or the set-up of a deal or a
// read): the operator takes out a board it does not show and puts in the one
// it does.
void SimulatedMachine::OperatorBringsBoard()
{
    if (!config.simulatedOperator) return;
    const int asked = BoardAskedFor();
    if (boardPresent_ && boardNumber_ != asked) RemoveBoard();
    if (!boardPresent_) InsertBoard(asked);
}

void SimulatedMachine::OnIdentity(const ReceivedFrame& frame)
{
    Frame reply{};
    reply[0] = MachineReply::Identity;
    reply[1] = frame.bytes[1];
    if (identityErased_) {
        // Blank flash until the segment is written again.
        if (frame.bytes[1] == 1 || frame.bytes[1] == 2) std::fill(reply.begin() + 2, reply.begin() + 6, 0xFF);
    } else if (frame.bytes[1] == IdentityPage) {
        reply[2] = static_cast<std::uint8_t>(config.serialNumber >> 8);
        reply[3] = static_cast<std::uint8_t>(config.serialNumber);
        reply[4] = static_cast<std::uint8_t>(config.hardwareId >> 8);
        reply[5] = static_cast<std::uint8_t>(config.hardwareId);
    } else if (frame.bytes[1] == ManufacturePage) {
        reply[2] = config.manufactureDay;
        reply[3] = config.manufactureMonth;
        reply[4] = static_cast<std::uint8_t>(config.manufactureYear >> 8);
        reply[5] = static_cast<std::uint8_t>(config.manufactureYear);
    }
    SendReply(reply);
}

// The outputs are switched and the sensors read.
void SimulatedMachine::OnOutputs(const ReceivedFrame& frame)
{
    outputBits_ = frame.bytes[1];
    if (frame.bytes[2] != 0) ++feedCardRequests_;
    Frame reply{};
    reply[0] = MachineReply::Outputs;
    std::copy(config.photoLevels.begin(), config.photoLevels.end(), reply.begin() + 1);
    reply[6] = config.sensorFlags;
    SendReply(reply);
}

std::array<std::array<std::uint8_t, 5>, 15> DefaultParameterPages()
{
    std::array<std::array<std::uint8_t, 5>, 15> pages{};
    // Position, symbol window, suit window and flags of each card-index size.
    for (std::size_t first :
         {std::size_t(StandardIndexFirstPage), std::size_t(LargeIndexFirstPage), std::size_t(SmallIndexFirstPage)}) {
        pages[first] = {40, 60, 20, 30, 0};
        pages[first + 1] = {56, 86, 20, 30, 0};
        pages[first + 2] = {48, 76, 18, 24, 0};
        pages[first + 3] = {0x01, 0x02, 0x00, 0, 0};
    }
    pages[ThresholdPage] = {40, 42, 30, 32, 0};
    pages[VideoPage] = {128, 64, 100, 0, 0};
    return pages;
}

void SimulatedMachine::OnParameterPage(const ReceivedFrame& frame)
{
    const std::uint8_t page = frame.bytes[1];
    Frame reply{};
    reply[0] = MachineReply::ParameterPage;
    reply[1] = page;
    if (page >= 1 && page <= ParameterPageCount)
        std::copy(config.parameterPages[page].begin(), config.parameterPages[page].end(), reply.begin() + 2);
    SendReply(reply);
}

// Block 0 of the flash holds the boot loader's version.
void SimulatedMachine::OnFlashBlock(const ReceivedFrame& frame)
{
    Frame reply{};
    reply[0] = MachineReply::FlashBlock;
    reply[2] = frame.bytes[2];
    if (frame.bytes[2] == 0) {
        reply[BootVersionByte] = config.bootVersionMajor;
        reply[BootVersionByte + 1] = config.bootVersionMinor;
    }
    SendReply(reply);
}

void SimulatedMachine::OnFpgaVersion(const ReceivedFrame&)
{
    Frame reply{};
    reply[0] = MachineReply::FpgaVersion;
    reply[1] = config.fpgaVersion;
    SendReply(reply);
}

// An information request after a run stopped on an error abandons that run.
void SimulatedMachine::OnVersion(const ReceivedFrame&)
{
    if (!running_ && statusCode_ != MachineDone) {
        job_ = Job::None;
        statusCode_ = MachineDone;
    }
    Frame reply{};
    reply[0] = MachineReply::Version;
    reply[1] = config.firmwareMajor;
    reply[2] = config.firmwareMinor;
    reply[3] = config.downIdHigh;
    reply[4] = config.downIdLow;
    reply[5] = config.flashId;
    SendReply(reply);
}

std::uint8_t SimulatedMachine::ReaderCode()
{
    if (!boardPresent_) return 0;
    if (config.unreadableBoardReads > 0) {
        --config.unreadableBoardReads;
        return 0;
    }
    return BoardReaderCode(boardNumber_);
}

// Status pages: 0 and 1 the motors, 2 temperature and supply voltage, 3 the
// flip-plate switch alone, 4 the board-number reader.
void SimulatedMachine::OnBoardNumber(const ReceivedFrame& frame)
{
    Frame reply{};
    reply[0] = MachineReply::BoardNumber;
    const std::uint8_t page = frame.bytes[1] & 0x3F;
    reply[1] = page;
    const auto putWord = [&reply](std::size_t at, std::uint16_t word) {
        reply[at] = static_cast<std::uint8_t>(word);
        reply[at + 1] = static_cast<std::uint8_t>(word >> 8);
    };
    if (page == BoardNumberPage) {
        // The dealing screen's board check; the maintenance screen reads the
        // reader too, but never polls the status.
        if (statusPolledThisSession_) OperatorBringsBoard();
        reply[2] = ReaderCode();
    } else if (page == BoardSwitchPage) {
        reply[2] = boardSwitchDetects_ ? 0 : 1;
    } else if (page <= 3) {
        if (config.flipPlateSwitch) reply[1] |= 0x80;
        if (page <= 1) {
            const auto& words = (outputBits_ & OutputBit::Motors) != 0 ? config.runningMotorWords : config.motorWords;
            putWord(2, words[2 * page]);
            putWord(4, words[2 * page + 1]);
        } else if (page == 2) {
            putWord(2, config.temperatureWord);
            putWord(4, config.voltageWord);
        }
    }
    SendReply(reply);
}

void SimulatedMachine::OnBoardCards(const ReceivedFrame&)
{
    Frame reply{};
    reply[0] = MachineReply::BoardCards;
    for (int card = 1; card <= 52; ++card) reply[static_cast<std::size_t>(7 + card)] = pocketOfCard_[card];
    SendReply(reply);
}

std::array<std::uint8_t, 128> DefaultTestValues()
{
    std::array<std::uint8_t, 128> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(3 * i + 1);
    return values;
}

// Sensor readings of the card path.
void SimulatedMachine::OnTest(const ReceivedFrame&)
{
    Frame reply{};
    reply[0] = MachineReply::TestData;
    std::copy(config.testValues.begin(), config.testValues.end(), reply.begin() + ShortFrameLength);
    SendReply(reply);
}

// Two values for the factory's tests of the card path; the machine keeps them.
void SimulatedMachine::OnTestWrite(const ReceivedFrame& frame)
{
    testWrite_ = {frame.bytes[1], frame.bytes[2]};
    Frame reply{};
    reply[0] = MachineReply::TestWrite;
    reply[1] = frame.bytes[1];
    reply[2] = frame.bytes[2];
    SendReply(reply);
}

// What the machine recognised at the card where the last run stopped: rank
// code (2..14) in byte 3, suit code (1 S .. 4 C) in byte 4, the run's error
// code in byte 6; all 0 when no run stopped on a card.
void SimulatedMachine::OnStoppedCard(const ReceivedFrame&)
{
    Frame reply{};
    reply[0] = MachineReply::StoppedCard;
    if (stopCard_ != 0) {
        reply[3] = static_cast<std::uint8_t>((stopCard_ - 1) % 13 + 2);
        reply[4] = static_cast<std::uint8_t>(SuitOfMachineCard(stopCard_));
        reply[6] = stopCode_;
    }
    SendReply(reply);
}

void SimulatedMachine::OnCardStatus(const ReceivedFrame&)
{
    Frame reply{};
    reply[0] = MachineReply::CardStatus;
    for (int card = 1; card <= 55; ++card)
        reply[static_cast<std::size_t>(7 + card)] = card == config.unreportedCard ? 0 : cardStatus_[card];
    SendReply(reply);
}

// Page 0: the boards dealt, then the error log for codes 1 to 31; page 1 the
// error log for codes 32 to 63; later pages are all zero.
void SimulatedMachine::OnCounters(const ReceivedFrame& frame)
{
    Frame reply{};
    reply[0] = MachineReply::Counters;
    const std::uint8_t page = frame.bytes[2];
    reply[2] = page;
    for (std::size_t i = 0; i < CountersPerPage && page <= 1; ++i) {
        const std::size_t number = page * CountersPerPage + i;
        const std::uint32_t counter = number == 0 ? config.boardsDealt + boardsDealt_ : config.errorLog[number];
        for (std::size_t b = 0; b < 4; ++b)
            reply[ShortFrameLength + 4 * i + b] = static_cast<std::uint8_t>(counter >> (24 - 8 * b));
    }
    SendReply(reply);
}

// The factory's commands. Setting the dealt boards has no acknowledgement;
// the others are acknowledged with their code (bit 7 cleared) and a status.
void SimulatedMachine::OnSetDealtBoards(const ReceivedFrame& frame)
{
    if (frame.bytes[6] == FactoryCommand::DealtBoardsGuard) {
        config.boardsDealt = (std::uint32_t{frame.bytes[2]} << 24) | (std::uint32_t{frame.bytes[3]} << 16) |
                             (std::uint32_t{frame.bytes[4]} << 8) | frame.bytes[5];
        boardsDealt_ = 0;
    }
    Frame reply{};
    reply[0] = FactoryCommand::SetDealtBoards;
    SendReply(reply);
}

void SimulatedMachine::OnClearErrorLog(const ReceivedFrame& frame)
{
    const auto& guards = FactoryCommand::ClearErrorLogGuards;
    const bool guarded = frame.bytes[1] == guards[0] && frame.bytes[3] == guards[1] && frame.bytes[4] == guards[2] &&
                         frame.bytes[5] == guards[3] && frame.bytes[6] == guards[4];
    if (guarded) config.errorLog.fill(0);
    SendAcknowledgement(FactoryCommand::ClearErrorLog, guarded ? FactoryCommand::Done : FactoryCommand::Refused);
}

void SimulatedMachine::OnEraseSegment(const ReceivedFrame& frame)
{
    std::uint8_t status = config.identityEraseStatus;
    if (frame.bytes[1] != FactoryCommand::EraseGuard || frame.bytes[3] != FactoryCommand::IdentitySegment)
        status = FactoryCommand::Refused;
    if (status == FactoryCommand::Done) identityErased_ = true;
    SendAcknowledgement(FactoryCommand::EraseSegment, status);
}

// Flash is written only where it was erased. The hardware ID's bits 5 and 6
// are the machine's own, not the segment's.
void SimulatedMachine::OnWriteSegment(const ReceivedFrame& frame)
{
    const bool guarded = frame.bytes[1] == FactoryCommand::WriteGuard &&
                         frame.bytes[3] == FactoryCommand::IdentitySegment && identityErased_;
    if (guarded) {
        const auto& b = frame.bytes;
        config.serialNumber = static_cast<std::uint16_t>(b[8] << 8 | b[9]);
        config.hardwareId = static_cast<std::uint16_t>((b[10] << 8 | b[11]) |
                                                       (config.hardwareId & FactoryCommand::MachineHardwareIdBits));
        config.manufactureDay = b[12];
        config.manufactureMonth = b[13];
        config.manufactureYear = static_cast<std::uint16_t>(b[14] << 8 | b[15]);
        identityErased_ = false;
    }
    SendAcknowledgement(FactoryCommand::WriteSegment & 0x7F, guarded ? FactoryCommand::Done : FactoryCommand::Refused);
}

// A parameter page write keeps the page, so that the next read gives it back.
// The flags page arrives as one byte per switch and is kept as a read reports
// it: the parameter ID and one byte of switch bits. A video page write that
// carries the sensitivity alone (a calibration step) changes nothing else.
// The board switch follows a new sensitivity at once: it picks the board up
// at or below one value and lets it go above another.
void SimulatedMachine::OnParameterWrite(const ReceivedFrame& frame)
{
    const std::uint8_t page = frame.bytes[1];
    const auto values = frame.bytes.begin() + 2;
    if (page >= 1 && page <= ParameterPageCount) {
        auto& stored = config.parameterPages[page];
        if (IsFlagsPage(page)) {
            stored[2] = static_cast<std::uint8_t>((values[0] != 0 ? 1 : 0) | (values[1] != 0 ? 2 : 0) |
                                                  (values[2] != 0 ? 4 : 0));
        } else if (page == VideoPage && values[3] == SensitivityOnly) {
            stored[2] = values[2];
        } else {
            std::copy_n(values, stored.size(), stored.begin());
        }
    }
    if (page == VideoPage) {
        const int sensitivity = frame.bytes[4];
        if (!boardSwitchDetects_ && sensitivity <= config.boardSwitch.detectsAtOrBelow)
            boardSwitchDetects_ = true;
        else if (boardSwitchDetects_ && sensitivity > config.boardSwitch.releasesAbove)
            boardSwitchDetects_ = false;
    }
    Frame reply{};
    reply[0] = MachineReply::ParameterWrite;
    reply[1] = page;
    SendReply(reply);
}

// The order in which the next run must read the cards: payload byte 7 + card
// is the card's position, 0 for a card whose place is free.
void SimulatedMachine::OnExpectedOrder(const ReceivedFrame& frame)
{
    std::copy_n(frame.bytes.begin() + ShortFrameLength, 55, expectedPosition_.begin() + 1);
    runCardCount_ = frame.bytes[1] >= 1 && frame.bytes[1] <= 52 ? frame.bytes[1] : 52;
    // The test deal's order (byte 2 set) asks for a flashed deck: the
    // operator puts one in the feeder, in the order the frame gives.
    if (config.simulatedOperator && frame.bytes[2] != 0 && fedCards_.empty()) {
        std::vector<std::uint8_t> deck;
        for (int position = 1; position <= 52; ++position)
            for (int card = 1; card <= 52; ++card)
                if (expectedPosition_[static_cast<std::size_t>(card)] == position)
                    deck.push_back(static_cast<std::uint8_t>(card));
        FeedCards(deck);
    }
    orderGiven_ = true;
    Frame reply{};
    reply[0] = MachineReply::ExpectedOrder;
    reply[1] = frame.bytes[1];
    SendReply(reply);
}

void SimulatedMachine::OnSort(const ReceivedFrame& frame) { OnSetup(frame, Job::Sort); }
void SimulatedMachine::OnDealSetup(const ReceivedFrame& frame) { OnSetup(frame, Job::Deal); }
void SimulatedMachine::OnReadSetup(const ReceivedFrame& frame) { OnSetup(frame, Job::Read); }

void SimulatedMachine::OnSetup(const ReceivedFrame& frame, Job job)
{
    if (frame.bytes[1] == SetupContinue) {
        if (job_ != Job::None && MachineCanGoOn(statusCode_)) {
            // The operator has taken out the card at fault and may have added cards.
            if (deckFault_ && placed_ < hopper_.size()) hopper_.erase(hopper_.begin() + static_cast<long>(placed_));
            deckFault_ = false;
            hopper_.insert(hopper_.end(), fedCards_.begin(), fedCards_.end());
            fedCards_.clear();
            options_ = frame.bytes[2];
            running_ = true;
            statusCode_ = MachineRunning;
            SendRunAccepted(job_);
        } else {
            SendStatus(statusCode_, job == Job::Read);
        }
        return;
    }
    // A deal or read that no expected order prepared (the poker screen's runs
    // and the test deal have one) is the dealing screen's.
    if (job != Job::Sort && !orderGiven_) OperatorBringsBoard();
    if (!SetupAccepted(frame, job)) {
        job_ = Job::None;
        statusCode_ = SetupRefusedErrorCode;
        SendStatus(statusCode_, job == Job::Read);
        return;
    }
    StartRun(frame, job);
    SendRunAccepted(job);
}

bool SimulatedMachine::SetupAccepted(const ReceivedFrame& frame, Job job) const
{
    const std::uint8_t sequence = frame.bytes[3];
    if (sequence >= SetupTableOne.size() || frame.bytes[4] != SetupTableOne[sequence] ||
        frame.bytes[5] != SetupTableTwo[sequence])
        return false;
    if (job == Job::Sort) return true;
    // A deal may leave a card out of the run (pocket 0); a read places every position.
    const std::uint8_t lowest = job == Job::Deal ? 0 : Pocket::South;
    return std::all_of(frame.bytes.begin() + ShortFrameLength, frame.bytes.begin() + ShortFrameLength + 52,
                       [lowest](std::uint8_t pocket) { return pocket >= lowest && pocket <= Pocket::North; });
}

void SimulatedMachine::StartRun(const ReceivedFrame& frame, Job job)
{
    job_ = job;
    options_ = frame.bytes[2];
    running_ = true;
    statusCode_ = MachineRunning;
    // The run takes the press: an echo from now on answers no report of it.
    startPressed_ = false;
    startReported_ = false;
    for (int pocket = 0; pocket < static_cast<int>(pockets_.size()); ++pocket)
        if (!(northPileKept_ && pocket == Pocket::North)) pockets_[static_cast<std::size_t>(pocket)].clear();
    runCounts_.fill(0);
    northPileKept_ = false;
    // The poker screen sends a whole deck expecting no order (its first run,
    // or a read), or the piles put back expecting their order.
    const bool noOrder = std::all_of(expectedPosition_.begin(), expectedPosition_.end(),
                                     [](std::uint8_t position) { return position == 0; });
    pokerRun_ = job == Job::Deal && orderGiven_ && (runCardCount_ < 52 || noOrder);
    orderGiven_ = false;
    cardStatus_.fill(0);
    timesSeen_.fill(0);
    deckFault_ = false;
    pocketOfCard_.fill(0);
    if (job == Job::Deal) std::copy_n(frame.bytes.begin() + ShortFrameLength, 52, pocketOfCard_.begin() + 1);
    if (job == Job::Read) std::copy_n(frame.bytes.begin() + ShortFrameLength, 52, pocketOfPosition_.begin());
    if (!fedCards_.empty()) {
        hopper_ = std::move(fedCards_);
        fedCards_.clear();
    } else {
        hopper_ = ShuffledDecks(job == Job::Sort ? 4 : 1);
    }
    placed_ = 0;
}

int SimulatedMachine::CardsOfJob() const
{
    if (job_ == Job::Sort) return 4 * 52;
    return job_ == Job::Deal ? runCardCount_ : 52;
}

// The machine error that the next card of the feed causes, 0 for none.
std::uint8_t SimulatedMachine::DeckFault() const
{
    if (placed_ >= hopper_.size()) return DeckError::CardFeeding;
    const std::uint8_t card = hopper_[placed_];
    const int copies = job_ == Job::Sort ? 4 : 1;
    if (timesSeen_[card] >= copies) return DeckError::DuplicateCard;
    if (job_ != Job::Sort && expectedPosition_[card] != 0 && expectedPosition_[card] != placed_ + 1)
        return DeckError::IncorrectOrder;
    return 0;
}

void SimulatedMachine::SendRunAccepted(Job job)
{
    if (job == Job::Deal)
        SendBusy();
    else
        SendStatus(statusCode_, job == Job::Read);
}

void SimulatedMachine::AdvanceRun()
{
    const auto cardsOfJob = static_cast<std::size_t>(CardsOfJob());
    for (int n = 0; n < std::max(1, config.cardsPerPoll) && placed_ < cardsOfJob; ++n) {
        auto plan = std::find_if(config.machineErrors.begin(), config.machineErrors.end(),
                                 [&](const MachineErrorPlan& p) { return p.card == static_cast<int>(placed_) + 1; });
        if (plan != config.machineErrors.end()) {
            const std::uint8_t code = plan->code;
            config.machineErrors.erase(plan);
            if (IsErrorCode(code)) {
                StopRun(code);
                return;
            }
        }
        if (const std::uint8_t fault = DeckFault()) {
            StopRun(fault);
            deckFault_ = true;
            return;
        }
        PlaceNextCard();
    }
    if (placed_ >= cardsOfJob) FinishRun();
}

// A run stops on a machine error, which the error log counts.
void SimulatedMachine::StopRun(std::uint8_t code)
{
    running_ = false;
    statusCode_ = code;
    stopCard_ = placed_ < hopper_.size() ? hopper_[placed_] : 0;
    stopCode_ = code;
    if (code < config.errorLog.size()) ++config.errorLog[code];
}

void SimulatedMachine::PlaceNextCard()
{
    const std::uint8_t card = hopper_[placed_];
    std::uint8_t pocket = 0;
    switch (job_) {
    case Job::Deal: pocket = pocketOfCard_[card]; break;
    case Job::Read: pocket = placed_ < pocketOfPosition_.size() ? pocketOfPosition_[placed_] : 0; break;
    case Job::Sort: pocket = SortPocketOfSuit[static_cast<std::size_t>(SuitOfMachineCard(card))]; break;
    case Job::None: break;
    }
    ++placed_;
    ++timesSeen_[card];
    cardStatus_[card] = static_cast<std::uint8_t>(std::min<std::size_t>(placed_, 255));
    if (pocket < Pocket::South || pocket > Pocket::North) return;
    pockets_[pocket].push_back(card);
    ++runCounts_[pocket];
    if (job_ != Job::Sort) pocketOfCard_[card] = pocket;
}

void SimulatedMachine::FinishRun()
{
    running_ = false;
    statusCode_ = MachineDone;
    if (job_ == Job::Deal) ++boardsDealt_;
    // The board in the machine has had its turn: it is no longer reported as
    // waiting, so it cannot start itself again.
    if (job_ != Job::Sort) {
        boardWaiting_ = false;
        operatorNextBoard_ = boardNumber_ + 1;
        operatorPollsLeft_ = config.operatorPausePolls;
    }
    if (pokerRun_) {
        // Cards left in the side pockets go on to the deal's next run; a deal
        // stacked whole on North, or a deck read, waits for the screen.
        operatorReturnsPiles_ =
            !(pockets_[Pocket::South].empty() && pockets_[Pocket::West].empty() && pockets_[Pocket::East].empty());
        if (!operatorReturnsPiles_) operatorPollsLeft_ = -1;
    }
    expectedPosition_.fill(0);
    runCardCount_ = 52;
}

std::vector<std::uint8_t> SimulatedMachine::ShuffledDecks(int decks)
{
    std::vector<std::uint8_t> cards;
    for (int deck = 0; deck < decks; ++deck)
        for (int card = 1; card <= 52; ++card) cards.push_back(static_cast<std::uint8_t>(card));
    for (std::size_t i = cards.size() - 1; i > 0; --i) std::swap(cards[i], cards[random_() % (i + 1)]);
    return cards;
}

// Firmware download. The programming-mode request opens a download; each
// block is kept as it came and acknowledged; the DSP header block, which the
// download sends last, ends it: when both images are whole (length and sum of
// their headers) the machine runs the new firmware and reports its version.

namespace {

constexpr int DownloadBlockCount = 0x400;
constexpr int BlockBytes = FirmwareCommand::BlockBytes;

// The image of `firstBlock` as its header gives it: data without the header,
// or nothing when the header's length or sum does not match.
std::optional<std::vector<std::uint8_t>> WholeImage(const std::vector<std::uint8_t>& blocks, int firstBlock)
{
    const auto image = blocks.begin() + static_cast<std::ptrdiff_t>(firstBlock) * BlockBytes;
    const int total = image[0] * 256 + image[1];
    if (total < 16) return std::nullopt;
    std::uint32_t sum = static_cast<std::uint32_t>(total);
    for (int i = 16; i < total; i += 2) sum += image[i] * 256u + (i + 1 < total ? image[i + 1] : 0u);
    const std::uint32_t stated =
        (std::uint32_t{image[4]} << 24) | (std::uint32_t{image[5]} << 16) | (std::uint32_t{image[6]} << 8) | image[7];
    if (sum != stated) return std::nullopt;
    return std::vector<std::uint8_t>(image + 16, image + total);
}

}  // namespace

void SimulatedMachine::SendAcknowledgement(std::uint8_t code, std::uint8_t status)
{
    Frame reply{};
    reply[0] = code;
    reply[1] = status;
    SendReply(reply);
}

void SimulatedMachine::OnProgrammingMode(const ReceivedFrame& frame)
{
    std::uint8_t status = config.programmingModeStatus;
    if (frame.bytes[1] != FirmwareCommand::ProgrammingModeGuard) status = FirmwareCommand::RefusedHard;
    if (status == FirmwareCommand::Accepted) {
        programming_ = true;
        downloadBlocks_.assign(static_cast<std::size_t>(DownloadBlockCount) * BlockBytes, 0);
    }
    SendAcknowledgement(FirmwareCommand::ProgrammingMode, status);
}

void SimulatedMachine::OnFirmwareBlock(const ReceivedFrame& frame)
{
    const int number = frame.bytes[2] * 256 + frame.bytes[3];
    std::uint8_t status = FirmwareCommand::Accepted;
    if (!programming_ || frame.bytes[1] != FirmwareCommand::BlockGuard || number >= DownloadBlockCount)
        status = FirmwareCommand::Refused;
    const auto planned = std::find_if(config.firmwareBlockAnswers.begin(), config.firmwareBlockAnswers.end(),
                                      [number](const FirmwareBlockAnswer& answer) { return answer.block == number; });
    if (status == FirmwareCommand::Accepted && planned != config.firmwareBlockAnswers.end()) {
        status = planned->status;
        config.firmwareBlockAnswers.erase(planned);
    }
    const bool written = status != FirmwareCommand::Refused && status != FirmwareCommand::RefusedHard;
    if (written) {
        std::copy(frame.bytes.begin() + 8, frame.bytes.begin() + 8 + BlockBytes,
                  downloadBlocks_.begin() + static_cast<std::ptrdiff_t>(number) * BlockBytes);
        if (number == 0 && TakeNewFirmware() != FirmwareCommand::Accepted) status = FirmwareCommand::RefusedHard;
    }
    SendAcknowledgement(FirmwareCommand::Block & 0x7F, status);
}

// The DSP header came: the download ends, with the new firmware when both
// images are whole, refused otherwise.
std::uint8_t SimulatedMachine::TakeNewFirmware()
{
    auto dsp = WholeImage(downloadBlocks_, 0);
    auto fpga = WholeImage(downloadBlocks_, FirmwareCommand::FpgaFirstBlock);
    programming_ = false;
    if (!dsp || !fpga) return FirmwareCommand::RefusedHard;
    firmwareDspCode_ = std::move(*dsp);
    firmwareFpgaBitstream_ = std::move(*fpga);
    // The DSP code carries its version in its bytes 16 and 17.
    if (firmwareDspCode_.size() >= 18) {
        config.firmwareMajor = firmwareDspCode_[16];
        config.firmwareMinor = firmwareDspCode_[17];
    }
    return FirmwareCommand::Accepted;
}
