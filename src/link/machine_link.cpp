/*
 * Keeps the one device handle open and moves framed commands and replies through it. A send
 * encodes TxCmd into a private frame and remembers its code; the read that follows decodes the
 * reply, tests its check byte and holds its code against the remembered one, leaving the verdict
 * in ReplyStatus and CommErrorCount. Opening runs whole passes until one ends without a failure or
 * the operator declines another. The state is plain globals with no locking here, so a second
 * exchange must not start between a send and its read.
 */
#include "link/machine_link.h"

#include "core/log.h"
#include "core/messages.h"
#include "link/machine_exchange.h"
#include "platform/prompts.h"
#include "platform/usb_xpress_api.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"

#include <algorithm>
#include <limits>
#include <optional>

std::int32_t UsbHandle = -1;
std::array<std::uint8_t, 137> TxCmd{};
std::array<std::uint8_t, 136> RxReply{};
std::uint8_t ReplyStatus = 0;
std::int16_t CommErrorCount = 0;
std::uint8_t ReadFailed = 0;
std::uint8_t CommunicationLost = 0;
QString MachineSerial;
std::uint32_t UsbDllVersionHigh = 0;
std::uint32_t UsbDllVersionLow = 0;
std::uint32_t UsbDriverVersionHigh = 0;
std::uint32_t UsbDriverVersionLow = 0;
std::int16_t LinkOpenTimeout = 0;
std::int16_t LinkReadTimeout = 0;
std::int32_t RunState = RunStateNotPolled;
std::uint8_t MachineErrorCode = 0;
std::int32_t HardwareId = 0;
std::uint8_t FirmwareMajor = 0;
std::uint8_t FirmwareMinor = 0;

namespace {

// The frame as written to the device.
std::array<std::uint8_t, 137> TxFrame{};
// The code of the last command sent, which the next reply must answer.
std::optional<std::uint8_t> sentCommand;

// The testing API wins over the chosen one. apiChosen tells "not asked yet" from "asked and found
// nothing", so a null result is cached too and the chooser does not run again at every call.
UsbXpressApi* apiForTesting = nullptr;
MachineApiChooser installedChooser = nullptr;
bool apiChosen = false;
UsbXpressApi* chosenApi = nullptr;

constexpr std::uint32_t OldestGoodDriver = 0x30001;  // 3.1
constexpr std::uint32_t LinkBaudRate = 115200;
constexpr std::uint16_t EightDataBitsNoParityOneStop = 0x0800;
constexpr std::uint8_t LatchBit = 1;
constexpr int MaxSerialLength = 1023;

// `step` tells which call failed: 0 the version queries or a missing library, 1 the device count,
// 3 the serial string, 4 the open, 6 the time-outs, 7 the baud rate, 8 the line control, 9 the
// flush. The box shows it behind the status, as "status.step".
struct OpenFailure {
    int status = 0;
    int step = 0;
};

// Our machines carry a serial of four digits, perhaps with one more character.
bool IsMachineSerial(const QString& serial)
{
    // The length test comes first because the next line reaches four characters in. The fifth
    // character is not looked at: "1234" and "1234A" pass, "123" and "123456" do not.
    if (serial.size() < 4 || serial.size() > 5) return false;
    return std::all_of(serial.begin(), serial.begin() + 4, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString SerialOf(const std::array<char, ProductStringBufferSize>& buffer)
{
    // The search stops after MaxSerialLength characters, so a string without a terminator still
    // ends inside the buffer.
    const auto end = std::find(buffer.begin(), buffer.begin() + MaxSerialLength, '\0');
    return QString::fromLatin1(buffer.data(), end - buffer.begin());
}

// Only informs; the open goes on afterwards. A driver version of 0x30000 is below the limit and
// shows as "3.0" (196608 / 65536 = 3, remainder 0).
void ShowDriverAdvisory()
{
    QString text = Messages[MsgDriverUpdate];
    text.replace(QStringLiteral("***"),
                 QStringLiteral("%1.%2").arg(UsbDriverVersionHigh / 65536).arg(UsbDriverVersionHigh % 65536));
    MsgBox(text, MsgStyle::Information | MsgStyle::OkOnly, QStringLiteral("Driver Update Information"));
}

// One pass of the open. Returns the failing status and step, or nothing when
// the pass ended without a failure (opened, or no device present).
std::optional<OpenFailure> OpenPass(UsbXpressApi& api, std::int16_t t)
{
    if (int status = api.SI_GetDLLVersion(UsbDllVersionHigh, UsbDllVersionLow)) return OpenFailure{status, 0};
    if (int status = api.SI_GetDriverVersion(UsbDriverVersionHigh, UsbDriverVersionLow)) return OpenFailure{status, 0};
    if (UsbDriverVersionHigh < OldestGoodDriver) ShowDriverAdvisory();

    std::uint32_t count = 0;
    if (int status = api.SI_GetNumDevices(count)) return OpenFailure{status, 1};
    // No device is not a failure: the open ends without a box and UsbHandle stays -1.
    if (count == 0) return std::nullopt;

    // With several devices the first that carries a machine serial is ours.
    int status = 0;
    std::uint32_t chosen = 0;
    bool matched = false;
    QString firstSerial;
    std::array<char, ProductStringBufferSize> buffer;
    for (std::uint32_t index = 0; index < count && !matched; ++index) {
        // Cleared for each device, so that a query which writes nothing gives an empty serial and
        // not the previous device's.
        buffer.fill('\0');
        status = api.SI_GetProductString(index, buffer.data(), ProductStringBufferSize, ProductStringSerialNumber);
        MachineSerial = SerialOf(buffer);
        if (index == 0) firstSerial = MachineSerial;
        if (IsMachineSerial(MachineSerial)) {
            matched = true;
            chosen = index;
        }
    }
    // A single device is taken whatever its serial. With several and no match the first is taken,
    // and its serial must be put back because the loop left the last one in MachineSerial: "AB",
    // "CD" gives index 0 with "AB", while "AB", "1234" gives index 1.
    if (count == 1 || !matched) {
        chosen = 0;
        MachineSerial = firstSerial;
    }
    if (status != 0) return OpenFailure{status, 3};

    std::int32_t handle = -1;
    if (int failed = api.SI_Open(chosen, handle)) return OpenFailure{failed, 4};
    // Published before the remaining set-up, so that OpenMachineLink can close the device when one
    // of the later steps fails.
    UsbHandle = handle;
    // The step through 16 unsigned bits prevents sign extension: -1 becomes 65535, not 4294967295.
    const auto timeout = static_cast<std::uint32_t>(static_cast<std::uint16_t>(t));
    if (int failed = api.SI_SetTimeouts(timeout, timeout)) return OpenFailure{failed, 6};
    LinkReadTimeout = t;
    if (int failed = api.SI_SetBaudRate(UsbHandle, LinkBaudRate)) return OpenFailure{failed, 7};
    if (int failed = api.SI_SetLineControl(UsbHandle, EightDataBitsNoParityOneStop)) return OpenFailure{failed, 8};
    if (int failed = api.SI_FlushBuffers(UsbHandle, 1, 1)) return OpenFailure{failed, 9};
    LinkOpenTimeout = t;
    return std::nullopt;
}

// Reports a failed pass; true when the operator asks for another.
bool ReportOpenFailure(const OpenFailure& failure)
{
    QString text =
        Messages[failure.status == SiStatus::SystemErrorCode ? MsgUsbDriversMissing : MsgUsbCannotCommunicate];
    text.replace(QStringLiteral("***"), QStringLiteral("%1.%2").arg(failure.status).arg(failure.step));
    const int answer =
        MsgBox(text, MsgStyle::Critical | MsgStyle::OkCancel, QStringLiteral("USB Initialization Error"));
    WriteLogLine(QStringLiteral(" USB Initialization Error: %1:%2").arg(failure.status).arg(failure.step));
    return answer == MsgResult::Ok;
}

// Discarding what the device holds first, unless the send is to show what
// stands behind the last reply.
enum class Received { Discard, Keep };

void WriteFrame(int length, Received received)
{
    EncodeFrame(TxCmd.data(), TxFrame.data(), length, ScrambleAddendToMachine);
    // Recorded even when there is no device to write to, so the next read is always judged against
    // this command.
    sentCommand = TxCmd[0];
    // A failed write shows up as a short or bad reply.
    if (UsbXpressApi* api = MachineApi()) {
        // Bytes already received belong to earlier commands.
        if (received == Received::Discard) api->SI_FlushBuffers(UsbHandle, 0, 1);
        std::uint32_t written = 0;
        api->SI_Write(UsbHandle, TxFrame.data(), static_cast<std::uint32_t>(length), written);
    }
}

// Bytes that came, never more than asked for.
std::uint32_t ReadBytes(std::uint8_t* buffer, std::uint32_t length)
{
    // The status of SI_Read is not looked at; the byte count alone decides. No device counts as 0
    // bytes, which the caller reports as a short read.
    UsbXpressApi* api = MachineApi();
    if (!api) return 0;
    std::uint32_t got = 0;
    api->SI_Read(UsbHandle, buffer, length, got);
    return std::min(got, length);
}

// Both device buffers are emptied so that the rest of a late or damaged reply
// cannot be taken for the next command's reply.
void CountFailedReply(std::uint8_t status)
{
    FlushLink();
    ReplyStatus = status;
    // Stops at 32767; wrapping to a negative number would make a long run of failures look like
    // none.
    if (CommErrorCount < std::numeric_limits<std::int16_t>::max()) ++CommErrorCount;
}

}  // namespace

UsbXpressApi* MachineApi()
{
    if (apiForTesting) return apiForTesting;
    if (!apiChosen) {
        chosenApi = installedChooser ? installedChooser() : nullptr;
        apiChosen = true;
    }
    return chosenApi;
}

// The chooser does not run here but at the next MachineApi call.
void InstallMachineApi(MachineApiChooser chooser)
{
    installedChooser = chooser;
    apiChosen = false;
}

void SetMachineApiForTesting(UsbXpressApi* api)
{
    apiForTesting = api;
    apiChosen = false;
}

void OpenMachineLink(std::int16_t t)
{
    for (;;) {
        if (UsbHandle != -1) return;
        UsbXpressApi* api = MachineApi();
        if (!api) {
            // The device library is missing or incomplete: the drivers are not
            // installed. OK looks for the library again.
            if (!ReportOpenFailure({SiStatus::SystemErrorCode, 0})) return;
            // Without this the cached null would come back and every OK would only show the same
            // box again.
            if (!apiForTesting) apiChosen = false;
            continue;
        }
        const std::optional<OpenFailure> failure = OpenPass(*api, t);
        if (!failure) return;
        // A pass can fail after SI_Open succeeded. The device is released for the next try, and
        // the handle goes back to -1 because the top of the loop would otherwise take the
        // half-prepared link for an open one.
        if (UsbHandle != -1) api->SI_Close(UsbHandle);
        UsbHandle = -1;
        if (!ReportOpenFailure(*failure)) return;
    }
}

void SendCommandFrame()
{
    // Clears the last verdict but leaves CommErrorCount alone, so failures add up over several
    // commands until a good reply comes.
    ReplyStatus = ReplyGood;
    WriteFrame(ShortFrameLength, Received::Discard);
    ReadFailed = 0;
}

void SendLongCommandFrame()
{
    ReplyStatus = ReplyGood;
    TxCmd[CheckByteIndex] = 0;
    WriteFrame(LongFrameLength, Received::Discard);
    ReadFailed = 0;
}

void SendCommandFrameBehindReply()
{
    ReplyStatus = ReplyGood;
    WriteFrame(ShortFrameLength, Received::Keep);
    ReadFailed = 0;
}

void ReadReplyFrame() { ReadReplyFrameInto(RxReply); }

// Every reply starts with a short frame; its first byte, once decoded, tells whether a payload
// follows. A long reply can therefore wait for two read time-outs. The buffer is overwritten as
// bytes arrive, so after a failure it may hold part of a frame.
void ReadReplyFrameInto(std::array<std::uint8_t, 136>& reply)
{
    if (ReadBytes(reply.data(), ShortFrameLength) < ShortFrameLength) {
        ReadFailed = 1;
        CountFailedReply(ReplyShort);
        return;
    }
    // Must come before the long-frame test, since the header arrives scrambled. The key it returns
    // carries the decoding on into the payload.
    std::uint8_t key = DecodeFrameHeader(reply.data(), ScrambleAddendFromMachine);
    int length = ShortFrameLength;
    if (reply[0] & LongFrameBit) {
        if (ReadBytes(reply.data() + ShortFrameLength, FramePayloadLength) < FramePayloadLength) {
            ReadFailed = 1;
            CountFailedReply(ReplyShort);
            return;
        }
        ApplyFrameKey(reply.data(), ShortFrameLength, LongFrameLength - 1, key, ScrambleAddendFromMachine);
        length = LongFrameLength;
    }
    // The check byte is tested before the code, because the code of a damaged frame means nothing.
    // A good frame that arrives before any command was sent counts as out of step.
    if (!FrameCheckGood(reply.data(), length)) {
        CountFailedReply(ReplyCheckError);
    } else if (!sentCommand || !ReplyAnswers(*sentCommand, reply[0])) {
        CountFailedReply(ReplyOutOfStep);
    } else {
        ReplyStatus = ReplyGood;
        CommErrorCount = 0;
    }
}

// LinkOpenTimeout is left alone, so a screen can go back to it after a temporary change.
void SetLinkTimeouts(std::int16_t ms)
{
    const auto timeout = static_cast<std::uint32_t>(static_cast<std::uint16_t>(ms));
    if (UsbXpressApi* api = MachineApi()) api->SI_SetTimeouts(timeout, timeout);
    LinkReadTimeout = ms;
}

// The first LatchBit is the mask and the second the value, so only this one latch line changes.
void SetMachineLatchOn()
{
    if (UsbXpressApi* api = MachineApi()) api->SI_WriteLatch(UsbHandle, LatchBit, LatchBit);
}

void SetMachineLatchOff()
{
    if (UsbXpressApi* api = MachineApi()) api->SI_WriteLatch(UsbHandle, LatchBit, 0);
}

void FlushLink()
{
    if (UsbXpressApi* api = MachineApi()) api->SI_FlushBuffers(UsbHandle, 1, 1);
}

// May be called on a closed link. The handle is forgotten whatever SI_Close returns, so the next
// open starts afresh.
void CloseMachineLink()
{
    UsbXpressApi* api = MachineApi();
    if (UsbHandle != -1 && api) api->SI_Close(UsbHandle);
    UsbHandle = -1;
}

void ResetLinkState()
{
    // The handle is only forgotten here; an open link needs CloseMachineLink first.
    UsbHandle = -1;
    TxCmd.fill(0);
    TxFrame.fill(0);
    sentCommand.reset();
    RxReply.fill(0);
    ReplyStatus = 0;
    CommErrorCount = 0;
    ReadFailed = 0;
    CommunicationLost = 0;
    MachineSerial.clear();
    UsbDllVersionHigh = 0;
    UsbDllVersionLow = 0;
    UsbDriverVersionHigh = 0;
    UsbDriverVersionLow = 0;
    LinkOpenTimeout = 0;
    LinkReadTimeout = 0;
    RunState = RunStateNotPolled;
    MachineErrorCode = 0;
    HardwareId = 0;
    FirmwareMajor = 0;
    FirmwareMinor = 0;
    ResetMachineScreenState();
    // The installed chooser stays and runs again at the next use.
    SetMachineApiForTesting(nullptr);
}
