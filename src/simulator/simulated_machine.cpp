/*
 * Plays the device end of the USB link in memory. Bytes given to SI_Write are unscrambled, checked
 * and dispatched to a command handler within that same call, so the handler's reply is already
 * queued in outgoing_ when SI_Write returns, and SI_Read only drains that queue. On its way out
 * SendReply may damage, hold back or drop the reply as a fault plan says. Held bytes wait in
 * delayed_, counted down by later writes, or in tails_, due by the clock, and join outgoing_
 * later. Every SI_* call consults CallStatus before doing its work, and the calls that take a
 * handle need the one SI_Open gave.
 */
#include "simulator/simulated_machine.h"

#include "platform/clock.h"

#include <algorithm>
#include <cassert>

// The seed is read from config, not from the moved-from parameter; config is declared before
// random_, so it is already filled.
SimulatedMachine::SimulatedMachine(SimulatorConfig configuration)
    : config(std::move(configuration)), random_(config.seed)
{
}

const std::vector<std::uint8_t>& SimulatedMachine::PocketCards(int pocket) const
{
    // Static, so that the reference returned for a pocket outside 1..4 stays valid after the call.
    static const std::vector<std::uint8_t> none;
    return pocket >= 1 && pocket <= 4 ? pockets_[pocket] : none;
}

// Counts the call and returns the status a failure plan gives it, else 0.
int SimulatedMachine::CallStatus(SiCall call)
{
    // Failed calls count too, because the count goes up before any plan is looked at.
    const int made = ++callCounts_[static_cast<int>(call)];
    for (const SiFailure& failure : config.siFailures) {
        if (failure.call != call || made <= failure.after) continue;
        // With after 2 and times 1, calls 1 and 2 pass, call 3 fails and call 4 passes again. The
        // first plan in list order that covers the call decides.
        if (failure.times == 0 || made <= failure.after + failure.times) return failure.status;
    }
    return SiStatus::Success;
}

int SimulatedMachine::SI_GetDLLVersion(std::uint32_t& high, std::uint32_t& low)
{
    if (int status = CallStatus(SiCall::GetDLLVersion)) return status;
    high = config.dllVersionHigh;
    low = config.dllVersionLow;
    return SiStatus::Success;
}

int SimulatedMachine::SI_GetDriverVersion(std::uint32_t& high, std::uint32_t& low)
{
    if (int status = CallStatus(SiCall::GetDriverVersion)) return status;
    high = config.driverVersionHigh;
    low = config.driverVersionLow;
    return SiStatus::Success;
}

int SimulatedMachine::SI_GetNumDevices(std::uint32_t& count)
{
    if (int status = CallStatus(SiCall::GetNumDevices)) return status;
    count = static_cast<std::uint32_t>(config.serials.size());
    return SiStatus::Success;
}

int SimulatedMachine::SI_GetProductString(std::uint32_t deviceIndex, char* buffer, std::uint32_t bufferSize,
                                          std::uint32_t)
{
    if (int status = CallStatus(SiCall::GetProductString)) return status;
    if (!buffer || bufferSize == 0) return SiStatus::InvalidParameter;
    if (deviceIndex >= config.serials.size()) return SiStatus::DeviceNotFound;
    // A string as long as the buffer arrives without its zero byte, as a
    // faulty device would send it.
    const std::string& serial = config.serials[deviceIndex];
    const std::size_t length = std::min<std::size_t>(serial.size(), bufferSize);
    std::copy_n(serial.data(), length, buffer);
    // The serial "1001" in an 8-byte buffer gets its zero at index 4; a 4-byte buffer is already
    // full and gets none.
    if (length < bufferSize) buffer[length] = '\0';
    return SiStatus::Success;
}

int SimulatedMachine::SI_Open(std::uint32_t deviceIndex, std::int32_t& handle)
{
    if (int status = CallStatus(SiCall::Open)) return status;
    if (deviceIndex >= config.serials.size()) return SiStatus::DeviceNotFound;
    // One session at a time: a second open is refused until SI_Close has reset the handle to -1.
    if (openHandle_ != -1) return SiStatus::InvalidParameter;
    // Numbers are not reused after a close, so a handle kept from an earlier session fails
    // HandleOpen.
    openHandle_ = nextHandle_++;
    openedDevice_ = static_cast<int>(deviceIndex);
    outgoing_.clear();
    // A new session at the machine: the operator waits until the screen asks
    // for a board (without the screen in view, board 1).
    operatorNextBoard_ = 1;
    operatorPollsLeft_ = -1;
    operatorReturnsPiles_ = false;
    statusPolledThisSession_ = false;
    handle = openHandle_;
    return SiStatus::Success;
}

// Takes no handle, so it also works before SI_Open. SI_Read never waits on these values.
int SimulatedMachine::SI_SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs)
{
    if (int status = CallStatus(SiCall::SetTimeouts)) return status;
    readTimeoutMs_ = readTimeoutMs;
    writeTimeoutMs_ = writeTimeoutMs;
    return SiStatus::Success;
}

int SimulatedMachine::SI_SetBaudRate(std::int32_t handle, std::uint32_t baudRate)
{
    if (int status = CallStatus(SiCall::SetBaudRate)) return status;
    if (!HandleOpen(handle)) return SiStatus::InvalidHandle;
    baudRate_ = baudRate;
    return SiStatus::Success;
}

int SimulatedMachine::SI_SetLineControl(std::int32_t handle, std::uint16_t lineControl)
{
    if (int status = CallStatus(SiCall::SetLineControl)) return status;
    if (!HandleOpen(handle)) return SiStatus::InvalidHandle;
    lineControl_ = lineControl;
    return SiStatus::Success;
}

int SimulatedMachine::SI_FlushBuffers(std::int32_t handle, std::uint8_t, std::uint8_t flushReceive)
{
    if (int status = CallStatus(SiCall::FlushBuffers)) return status;
    if (!HandleOpen(handle)) return SiStatus::InvalidHandle;
    // Tails already due count as received and are cleared with the rest. A tail not yet due, or a
    // reply in delayed_, survives the flush and can still turn up later.
    DeliverTails(false);
    if (flushReceive) outgoing_.clear();
    return SiStatus::Success;
}

int SimulatedMachine::SI_Write(std::int32_t handle, const std::uint8_t* buffer, std::uint32_t length,
                               std::uint32_t& bytesWritten)
{
    bytesWritten = 0;
    if (int status = CallStatus(SiCall::Write)) return status;
    if (!HandleOpen(handle)) return SiStatus::InvalidHandle;
    if (!buffer) return SiStatus::InvalidParameter;
    // The link takes all the bytes even when ReceiveFrame then rejects the frame; the caller
    // notices that only by the missing reply.
    bytesWritten = length;
    ReceiveFrame(buffer, length);
    return SiStatus::Success;
}

int SimulatedMachine::SI_Read(std::int32_t handle, std::uint8_t* buffer, std::uint32_t length, std::uint32_t& bytesRead)
{
    bytesRead = 0;
    if (int status = CallStatus(SiCall::Read)) return status;
    if (!HandleOpen(handle)) return SiStatus::InvalidHandle;
    if (!buffer) return SiStatus::InvalidParameter;
    DeliverTails(false);
    // What is there now is all that will come: the read time-out is over at once.
    const std::uint32_t available = static_cast<std::uint32_t>(std::min<std::size_t>(outgoing_.size(), length));
    std::copy_n(outgoing_.begin(), available, buffer);
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + available);
    bytesRead = available;
    // Asking for 10 bytes with 6 queued hands over the 6 and reports a time-out. Bytes beyond
    // `length` stay queued for the next read.
    return available < length ? SiStatus::ReadTimedOut : SiStatus::Success;
}

int SimulatedMachine::SI_WriteLatch(std::int32_t handle, std::uint8_t mask, std::uint8_t latch)
{
    if (int status = CallStatus(SiCall::WriteLatch)) return status;
    if (!HandleOpen(handle)) return SiStatus::InvalidHandle;
    // Only bits set in the mask change: latch 0x0F with mask 0x03 and value 0x01 becomes 0x0D.
    latch_ = static_cast<std::uint8_t>((latch_ & ~mask) | (latch & mask));
    return SiStatus::Success;
}

int SimulatedMachine::SI_Close(std::int32_t handle)
{
    // A planned failure returns before anything is reset, so the handle stays open and the close
    // can be tried again.
    if (int status = CallStatus(SiCall::Close)) return status;
    if (!HandleOpen(handle)) return SiStatus::InvalidHandle;
    openHandle_ = -1;
    outgoing_.clear();
    // Late bytes belong to this session; left here, they would surface as replies in the next one.
    delayed_.clear();
    tails_.clear();
    // The screen has let the machine go, in the middle of a poker deal or not.
    OperatorWaits();
    return SiStatus::Success;
}

void SimulatedMachine::DeliverTails(bool all)
{
    const std::int64_t now = CurrentClock().MonotonicMs();
    // The predicate appends the bytes before it returns true, so a tail leaves the list as it
    // joins the queue and is not delivered twice. A tail due at 110 stays at 109 and goes at 110.
    std::erase_if(tails_, [&](const SplitTail& tail) {
        if (!all && tail.dueMs > now) return false;
        outgoing_.insert(outgoing_.end(), tail.bytes.begin(), tail.bytes.end());
        return true;
    });
}

// The frame counters are left alone, so fault plans keep counting from the machine's first frame
// across a restart.
void SimulatedMachine::Restart()
{
    outgoing_.clear();
    delayed_.clear();
    tails_.clear();
    job_ = Job::None;
    running_ = false;
    statusCode_ = MachineDone;
    stopCard_ = 0;
    stopCode_ = 0;
    hopper_.clear();
    placed_ = 0;
    deckFault_ = false;
    cardStatus_.fill(0);
    pocketOfCard_.fill(0);
    timesSeen_.fill(0);
    // All zeros means that no card order is expected.
    expectedPosition_.fill(0);
    runCardCount_ = 52;
    startPressed_ = false;
    startReported_ = false;
    runCounts_.fill(0);
}

// One write carries one frame. A frame of another length, or one whose check
// byte is wrong, is dropped without a reply, as the firmware does.
void SimulatedMachine::ReceiveFrame(const std::uint8_t* buffer, std::uint32_t length)
{
    // What is still on its way comes in before anything else: the rest of a
    // split reply, then late replies whose time has come.
    DeliverTails(true);
    // Runs before Dispatch, so a reply that this command delays is not counted down by the command
    // itself. A count of 1 brings the bytes in at the next write, ahead of that write's reply;
    // rejected frames count as writes here.
    std::erase_if(delayed_, [this](HeldReply& held) {
        if (--held.writesLeft > 0) return false;
        outgoing_.insert(outgoing_.end(), held.bytes.begin(), held.bytes.end());
        return true;
    });
    if (length != ShortFrameLength && length != LongFrameLength) {
        ++rejectedFrames_;
        return;
    }
    ReceivedFrame frame;
    frame.length = static_cast<int>(length);
    std::copy_n(buffer, length, frame.bytes.begin());
    // The code can be read only after this step, which also yields the key for the rest of a long
    // frame.
    std::uint8_t key = DecodeFrameHeader(frame.bytes.data(), ScrambleAddendToMachine);
    if (length == LongFrameLength)
        ApplyFrameKey(frame.bytes.data(), ShortFrameLength, LongFrameLength - 1, key, ScrambleAddendToMachine);
    // The code fixes the frame's length, so a short command sent in a long frame is rejected as
    // well.
    if (FrameLengthOf(frame.code()) != frame.length || !FrameCheckGood(frame.bytes.data(), frame.length)) {
        ++rejectedFrames_;
        return;
    }
    // Recording comes before Dispatch because SendReply takes the command from received_.back()
    // and matches fault plans against these counters. Rejected frames never get here, so they do
    // not shift a plan's frame number.
    received_.push_back(frame);
    if (received_.size() > ReceivedFramesKept) received_.pop_front();
    ++receivedCount_;
    ++framesOfCode_[frame.code()];
    Dispatch(frame);
}

void SimulatedMachine::Dispatch(const ReceivedFrame& frame)
{
    for (const Command& command : Commands()) {
        if (command.code != frame.code()) continue;
        if (RefusedWhileRunning(command.code) && running_)
            SendBusy();
        else
            (this->*command.handler)(frame);
        return;
    }
    // An unknown command gets no reply.
}

bool SimulatedMachine::SendReply(Frame plain)
{
    // Taken while the code is still plain, since encoding below overwrites the same array.
    const int length = FrameLengthOf(plain[0]);
    const ReceivedFrame& cause = received_.back();
    // Every reply is one that the command may get: the screens rely on it.
    assert(ReplyAnswers(cause.code(), plain[0]));
    const ReplyFault* fault = nullptr;
    for (const ReplyFault& candidate : config.replyFaults) {
        const bool ofCode = candidate.command >= 0 && candidate.command <= 255;
        if (ofCode && candidate.command != cause.code()) continue;
        // A plan for command 0x17 with frame 3 hits the third 0x17 frame, whatever came between;
        // without a command it hits the third accepted frame of any code.
        const int number = ofCode ? framesOfCode_[cause.code()] : receivedCount_;
        // No break here: when several plans match, the last in the list wins.
        if (candidate.frame == number) fault = &candidate;
    }
    // Drop is only a filler when no plan matched, which is why each test below also checks
    // `fault`.
    const ReplyFaultKind kind = fault ? fault->kind : ReplyFaultKind::Drop;
    if (fault && kind == ReplyFaultKind::Drop) return false;
    // Encoding comes before the damage, so the faults below alter the bytes on the wire and not
    // the content the check byte is made for.
    EncodeFrame(plain.data(), plain.data(), length, ScrambleAddendFromMachine);
    int sent = length;
    if (fault && kind == ReplyFaultKind::FlipBit && fault->byteIndex >= 0 && fault->byteIndex < length)
        plain[static_cast<std::size_t>(fault->byteIndex)] ^= static_cast<std::uint8_t>(1u << (fault->bit & 7));
    // Even with 0 bytes kept the function returns true; only Drop reports that the reply did not
    // go out.
    if (fault && kind == ReplyFaultKind::Truncate) sent = std::clamp(fault->keepBytes, 0, length);
    if (fault && kind == ReplyFaultKind::Delay) {
        delayed_.push_back(
            {std::vector<std::uint8_t>(plain.begin(), plain.begin() + length), std::max(1, fault->releaseAfter)});
        return true;
    }
    if (fault && kind == ReplyFaultKind::Split) {
        // Keeping 0 bytes makes the whole reply late; keeping the full length leaves an empty
        // tail.
        const int head = std::clamp(fault->keepBytes, 0, length);
        outgoing_.insert(outgoing_.end(), plain.begin(), plain.begin() + head);
        tails_.push_back({std::vector<std::uint8_t>(plain.begin() + head, plain.begin() + length),
                          CurrentClock().MonotonicMs() + std::max(0, fault->tailMs)});
        return true;
    }
    if (fault && kind == ReplyFaultKind::Earlier) {
        Frame earlier{};
        std::copy(fault->earlier.begin(), fault->earlier.end(), earlier.begin());
        // Encoded as a frame of its own, so the host reads a well-formed but wrong reply first and
        // the real one after it.
        EncodeFrame(earlier.data(), earlier.data(), ShortFrameLength, ScrambleAddendFromMachine);
        outgoing_.insert(outgoing_.end(), earlier.begin(), earlier.begin() + ShortFrameLength);
    }
    // Three stray bytes are 0x5A, 0x5B and 0x5C; they push the reply back, so a read of exact
    // frame length ends inside it.
    if (fault && kind == ReplyFaultKind::Stray)
        for (int i = 0; i < std::max(0, fault->keepBytes); ++i)
            outgoing_.push_back(static_cast<std::uint8_t>(0x5A + i));
    outgoing_.insert(outgoing_.end(), plain.begin(), plain.begin() + sent);
    if (fault && kind == ReplyFaultKind::Duplicate)
        outgoing_.insert(outgoing_.end(), plain.begin(), plain.begin() + sent);
    // The copy is already encoded and waits in delayed_ like a delayed reply, so the countdown in
    // ReceiveFrame releases it.
    if (fault && kind == ReplyFaultKind::Replay)
        delayed_.push_back(
            {std::vector<std::uint8_t>(plain.begin(), plain.begin() + sent), std::max(1, fault->releaseAfter)});
    return true;
}
