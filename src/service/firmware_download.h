#pragma once
// Sending a firmware package to the machine: the programming-mode request,
// then the data blocks of the DSP image and of the FPGA image, then the FPGA
// header block and last the DSP header block, each block acknowledged before
// the next goes. The images and their lengths are the shared ones of
// maintenance_common/firmware_images.h; the link's time-outs are the caller's.
//
// A frame whose reply fails (or is not its acknowledgement: the link takes no
// reply to an earlier frame for it) is sent once more;
// a second failure ends the download with the lost-communication box. The
// machine refusing the programming mode or a block ends it with the
// programming error box. Cancel is honoured after each data block.
#include "maintenance_common/firmware_images.h"

#include <QString>
#include <cstdint>

// What the dialog counts and shows.
struct DownloadCounters {
    std::uint16_t DownloadFrames = 0;       // blocks acknowledged with a good reply
    std::uint16_t DownloadSumErrors = 0;    // replies with a bad check byte
    std::uint16_t DownloadCommErrors = 0;   // replies missing, short, or not an acknowledgement
    std::uint16_t DownloadProgRetries = 0;  // blocks the machine wrote after retries (status 3)
};

enum class DownloadOutcome {
    Completed,
    Cancelled,          // Cancel: nothing shown
    Refused,            // the programming error box was shown
    CommunicationLost,  // the lost-communication box was shown
    BadImage,           // an image too long for its header: refused before anything was sent
};

// The download's window, told what to show while the download runs.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void ShowDownloadControls() = 0;
    virtual void UpdateDownloadCounters(const DownloadCounters& counters) = 0;
    virtual void ShowProgress(int percent) = 0;
    // Lets pending window events run (the Cancel button among them).
    virtual void PumpEvents() = 0;
};

// Runs the whole download. Sets DownloadCancelled to 0 at the start and to 1
// when the machine refused or the operator cancelled; a lost link sets
// CommunicationLost instead.
DownloadOutcome RunFirmwareDownload(DownloadView& view, DownloadCounters& counters);

// Writes the 16-byte image header for an image of `length` data bytes into
// bytes 0..15 of `image` and returns the image's length with its header.
std::int32_t WriteImageHeader(FirmwareBuffer& image, std::int32_t length, bool fpga);
// The image sum: the 16-bit big-endian words of bytes 0..total-1 added up (an
// odd last byte is the high byte of its word).
std::int32_t ImageSum(const FirmwareBuffer& image, std::int32_t total);
// Percent of the package sent, rounded half to even, at most 100.
int DownloadProgress(std::int64_t bytesSent, std::int32_t fileSize);
// The programming error text for `status`: at block `block`, or for the
// programming-mode request when `block` is negative.
QString ProgrammingErrorText(std::uint8_t status, int block);

constexpr int ProgrammingModeRequest = -1;
