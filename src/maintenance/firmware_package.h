#pragma once
// The firmware package (.adc) as the maintenance screen's Download command
// reads it, without widgets: four little-endian 32-bit header words (DSP code
// length, FPGA bitstream length, two reserved words; only the low 28 bits of
// a length count), then the DSP code and the FPGA bitstream. A package is
// taken only when its size is the two lengths plus the header, neither image
// is empty (a machine would be left without firmware), each image fits the
// download's 16-bit image header, and a machine with the video hardware gets
// code of version 2.80 or later. A taken package fills the shared firmware
// buffers (maintenance_common/firmware_images.h) for the download dialog.
#include <QByteArray>
#include <QString>
#include <cstdint>

enum class FirmwarePackageCheck {
    Loaded,             // the images are in DspImage and FpgaImage
    BadFile,            // unreadable, wrong size or lengths, or an empty image
    ImageTooLong,       // an image longer than LongestFirmwareImage
    TooOldForHardware,  // the code is older than the machine's hardware needs
};

// Package sizes the command looks at: more than the first, at most the second.
constexpr qint64 ShortestRejectedPackage = 8;
constexpr qint64 LongestPackage = 131050;
constexpr std::int32_t PackageHeaderSize = 16;
// Bytes 16 and 17 of the DSP code: the firmware version of the package.
constexpr std::size_t PackageVersionMajorIndex = 16 + 16;
constexpr std::size_t PackageVersionMinorIndex = 16 + 17;

// Empties the image data of both buffers (indexes 0..65535; the last index
// is never used by a package).
void ClearFirmwareImageData();

// Checks `package` and, when it passes the size and length tests, copies its
// images into the buffers (from index 16 on) and sets DspImageLength,
// FpgaImageLength and FirmwareFileSize. The version test for `hardwareId`
// comes last, on the copied code. The buffers must be cleared before.
FirmwarePackageCheck LoadFirmwarePackage(const QByteArray& package, std::int32_t hardwareId);
// The same for a file; a file that cannot be opened or read is a bad file.
// A file above the longest package is refused before it is read.
FirmwarePackageCheck LoadFirmwarePackageFile(const QString& path, std::int32_t hardwareId);

// The box text for a package with an image too long to download.
QString ImageTooLongText();

// The hardware ID as the screen's Hardware_ID box shows it: the number at
// the start of the text, 0 when there is none (no machine identified yet).
std::int32_t HardwareIdOfText(const QString& text);
