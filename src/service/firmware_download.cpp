/*
 * Sends the DSP and FPGA images to the machine block by block. Run checks the lengths, requests
 * programming mode, sends each image from block 1 on and finishes with the two header blocks. Each
 * frame goes through ExchangeFrame, which leaves the machine's answer in CommandStatus for the
 * caller to judge. Cancelling, refusals and a lost link travel up as a DownloadOutcome, while
 * DownloadCancelled and CommunicationLost carry the same news to the code that opened the window.
 */
#include "service/firmware_download.h"

#include "core/messages.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "platform/prompts.h"
#include "protocol/machine_protocol.h"
#include "service/dialog_exchange.h"

#include <algorithm>
#include <cmath>

namespace {

// One run of the download over the shared images.
class Download {
public:
    Download(DownloadView& view, DownloadCounters& counters) : view_(view), counters_(counters) {}

    DownloadOutcome Run()
    {
        // Cleared here so that a cancel from an earlier download does not stop this one after its
        // first block.
        DownloadCancelled = 0;
        counters_ = {};
        // A longer image would not fit its header's 16-bit length or the buffer.
        if (!LengthFits(DspImageLength) || !LengthFits(FpgaImageLength) || FirmwareFileSize <= 0) {
            ShowDownloadError();
            // Also set for a bad image and a refusal, so that a caller who looks only at the flag
            // knows the download did not complete.
            DownloadCancelled = 1;
            return DownloadOutcome::BadImage;
        }
        view_.ShowDownloadControls();
        view_.PumpEvents();
        // Must come before any block of the image is sent: it fills in block 0, which goes out
        // last, and returns the length including the header.
        const std::int32_t dspTotal = WriteImageHeader(DspImage, DspImageLength, false);

        BuildCommand(FirmwareCommand::ProgrammingMode, {FirmwareCommand::ProgrammingModeGuard});
        if (!ExchangeFrame(false)) return DownloadOutcome::CommunicationLost;
        if (CommandStatus != FirmwareCommand::Accepted) return Refuse(ProgrammingModeRequest);
        view_.PumpEvents();

        DownloadOutcome outcome = SendDataBlocks(DspImage, dspTotal, 0);
        if (outcome != DownloadOutcome::Completed) return outcome;
        const std::int32_t fpgaTotal = WriteImageHeader(FpgaImage, FpgaImageLength, true);
        // Both images share one number range: block k of the FPGA image goes out as FpgaFirstBlock
        // + k, block k of the DSP image as k.
        outcome = SendDataBlocks(FpgaImage, fpgaTotal, FirmwareCommand::FpgaFirstBlock);
        if (outcome != DownloadOutcome::Completed) return outcome;
        // The headers go last: the machine takes the new firmware only once
        // both images are whole. No events run meanwhile, so Cancel has no effect.
        outcome = SendBlock(FpgaImage, 0, FirmwareCommand::FpgaFirstBlock);
        if (outcome != DownloadOutcome::Completed) return outcome;
        return SendBlock(DspImage, 0, 0);
    }

private:
    static bool LengthFits(std::int32_t length) { return length >= 0 && length <= LongestFirmwareImage; }

    DownloadOutcome SendDataBlocks(const FirmwareBuffer& image, std::int32_t total, int firstNumber)
    {
        // Starts at 1 because block 0 holds the header and is held back.
        for (int k = 1;; ++k) {
            const DownloadOutcome outcome = SendBlock(image, k, firstNumber + k);
            if (outcome != DownloadOutcome::Completed) return outcome;
            bytesSent_ += FirmwareCommand::BlockBytes;
            // bytesSent_ runs on across both images, so the bar does not start again with the
            // second one. The header blocks are not counted.
            view_.ShowProgress(DownloadProgress(bytesSent_, FirmwareFileSize));
            view_.PumpEvents();
            // Tested before the end of the image, so a cancel during the last data block still
            // keeps the headers from being sent.
            if (DownloadCancelled != 0) return DownloadOutcome::Cancelled;
            // Goes on while the next block starts at or before the end. A total of three and a
            // half blocks ends after block 3, and so does a total of exactly three.
            if ((k + 1) * FirmwareCommand::BlockBytes > total) return DownloadOutcome::Completed;
        }
    }

    // Block `k` of `image` under block number `number`; Completed when the
    // machine took it.
    DownloadOutcome SendBlock(const FirmwareBuffer& image, int k, int number)
    {
        // The block number takes two bytes, high byte first: 300 is sent as 1 and 44.
        BuildCommand(FirmwareCommand::Block, {FirmwareCommand::BlockGuard, static_cast<std::uint8_t>(number >> 8),
                                              static_cast<std::uint8_t>(number & 0xFF)});
        const auto first = image.begin() + static_cast<std::ptrdiff_t>(k) * FirmwareCommand::BlockBytes;
        std::copy(first, first + FirmwareCommand::BlockBytes, TxCmd.begin() + 8);
        if (!ExchangeFrame(true)) return DownloadOutcome::CommunicationLost;
        // Counts acknowledged blocks, including refused ones; a resend does not add to it.
        ++counters_.DownloadFrames;
        view_.UpdateDownloadCounters(counters_);
        if (CommandStatus == FirmwareCommand::Retried) {
            ++counters_.DownloadProgRetries;
            view_.UpdateDownloadCounters(counters_);
        }
        // Only these two answers stop the download. Retried is counted above and the block still
        // passes as taken.
        if (CommandStatus == FirmwareCommand::Refused || CommandStatus == FirmwareCommand::RefusedHard)
            return Refuse(number);
        return DownloadOutcome::Completed;
    }

    // Sends TxCmd and reads its acknowledgement, once more after a failure.
    // False after two failures: the lost-communication box was shown.
    bool ExchangeFrame(bool longFrame)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (longFrame)
                SendLongCommandFrame();
            else
                SendCommandFrame();
            // ReplyStatus alone is not enough: ParseDialogReply silently ignores a good reply with
            // a code not listed, and only this flag shows that an acknowledgement was taken.
            bool acknowledged = false;
            const auto take = [&acknowledged] {
                TakeAcknowledgement();
                acknowledged = true;
            };
            ParseDialogReply({{Acknowledgement::ProgrammingMode, take},
                              {Acknowledgement::FirmwareBlock, take},
                              {Acknowledgement::EraseIdentity, take},
                              {Acknowledgement::WriteIdentity, take}});
            if (acknowledged) return true;
            // A good reply of another kind tells nothing about this frame and
            // means the link is out of step: it counts as a failed reply and
            // what else came is dropped, as after a damaged reply.
            if (ReplyStatus == ReplyCheckError)
                ++counters_.DownloadSumErrors;
            else
                ++counters_.DownloadCommErrors;
            if (ReplyStatus == ReplyGood) FlushLink();
            view_.UpdateDownloadCounters(counters_);
        }
        ShowLostCommunication(LostCommunicationBox::Logged);
        return false;
    }

    DownloadOutcome Refuse(int block)
    {
        ShowMessage(ProgrammingErrorText(CommandStatus, block), MsgStyle::OkOnly | MsgStyle::Critical,
                    DownloadErrorTitle);
        DownloadCancelled = 1;
        return DownloadOutcome::Refused;
    }

    DownloadView& view_;
    DownloadCounters& counters_;
    std::int64_t bytesSent_ = 0;
};

}  // namespace

DownloadOutcome RunFirmwareDownload(DownloadView& view, DownloadCounters& counters)
{
    return Download(view, counters).Run();
}

// Adds the image up as 16-bit words, high byte first. An odd last byte is paired with 0: bytes 1,
// 2, 3 give 258 + 768 = 1026.
std::int32_t ImageSum(const FirmwareBuffer& image, std::int32_t total)
{
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < total; i += 2) {
        const std::int32_t low = i + 1 < total ? image[static_cast<std::size_t>(i + 1)] : 0;
        sum += image[static_cast<std::size_t>(i)] * 256 + low;
    }
    return sum;
}

std::int32_t WriteImageHeader(FirmwareBuffer& image, std::int32_t length, bool fpga)
{
    const std::int32_t total = length + ImageHeaderSize;
    // Clears the marker and sum left by an earlier download of the same buffer; otherwise they
    // would enter the new sum.
    std::fill(image.begin(), image.begin() + ImageHeaderSize, 0);
    image[0] = static_cast<std::uint8_t>(total >> 8);
    image[1] = static_cast<std::uint8_t>(total & 0xFF);
    // Taken after the length is written but before the marker and the sum itself, so it covers the
    // length and the image data only. Moving this line changes the sum sent to the machine.
    const std::int32_t sum = ImageSum(image, total);
    if (fpga) {
        image[2] = FirmwareCommand::FpgaMarkerHigh;
        image[3] = FirmwareCommand::FpgaMarkerLow;
    }
    // Stores the sum in bytes 4 to 7, high byte first: i = 0 shifts by 24, i = 3 by 0.
    for (int i = 0; i < 4; ++i) image[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(sum >> (24 - 8 * i));
    return total;
}

int DownloadProgress(std::int64_t bytesSent, std::int32_t fileSize)
{
    // Keeps the division below from meeting a zero size.
    if (fileSize <= 0) return 100;
    // nearbyint rounds halves to even under the default rounding mode.
    const double percent = std::nearbyint(static_cast<double>(bytesSent) * 100.0 / fileSize);
    // Capped because whole blocks are counted, so the bytes sent can exceed the file size. Halves
    // go to the even number: 500 of 4000 bytes is 12.5 and shows 12, while 1500 is 37.5 and shows
    // 38.
    return static_cast<int>(std::min(percent, 100.0));
}

// A negative block means the error belongs to no block, so the words around the placeholder go as
// well and the sentence simply ends.
QString ProgrammingErrorText(std::uint8_t status, int block)
{
    QString text = Messages[MsgProgrammingError];
    text.replace(QStringLiteral("***"), QString::number(status));
    if (block < 0)
        text.replace(QStringLiteral("at ###"), QStringLiteral("."));
    else
        text.replace(QStringLiteral("###"), QString::number(block));
    return text;
}
