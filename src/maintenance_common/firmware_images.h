#pragma once
// The firmware images that the maintenance screen's Download command loads from
// a package and the firmware download dialog sends, with what the dialog
// leaves for the command. One definition for both sides.
#include <QString>
#include <array>
#include <cstdint>

// Each image: bytes 0..15 the image header the download writes, the code or
// bitstream from byte 16 on, 0 beyond it.
constexpr std::size_t FirmwareBufferSize = 65537;
constexpr std::int32_t ImageHeaderSize = 16;
// The header carries the image length with its header in 16 bits.
constexpr std::int32_t LongestFirmwareImage = 65535 - ImageHeaderSize;

using FirmwareBuffer = std::array<std::uint8_t, FirmwareBufferSize>;
extern FirmwareBuffer DspImage;
extern FirmwareBuffer FpgaImage;
extern std::int32_t DspImageLength;    // DSP code bytes, without header
extern std::int32_t FpgaImageLength;   // FPGA bitstream bytes, without header
extern std::int32_t FirmwareFileSize;  // the package's size: the download's progress is a share of it
// 1 when the last download ended without completing (Cancel, or the machine
// refused the programming mode or a block).
extern std::uint8_t DownloadCancelled;

// Start-up values: empty buffers, no lengths.
void ResetFirmwareImages();

// The title of the download's error boxes.
inline const QString DownloadErrorTitle = QStringLiteral("Download Error");
// The bad-firmware box ("Download Error", logged): a package or image that
// cannot be downloaded.
void ShowDownloadError();
