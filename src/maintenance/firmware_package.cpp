/*
 * Checks a firmware package and splits it into the shared DSP and FPGA buffers.
 * LoadFirmwarePackageFile screens the file size, reads the whole file and hands the bytes to
 * LoadFirmwarePackage, which tests the lengths, copies both images and last compares the version.
 * The shared sizes and lengths are set along the way, so they can change even when the package is
 * refused; only the result Loaded says that the buffers may be used.
 */
#include "maintenance/firmware_package.h"

#include "core/messages.h"
#include "maintenance_common/firmware_images.h"
#include "maintenance_common/maintenance_state.h"

#include <QFile>
#include <algorithm>

namespace {

// Keeps the low 28 bits: 0x80001000 counts as 0x1000. The result always fits a signed 32-bit
// length.
constexpr std::uint32_t LengthMask = 0x0FFFFFFF;
constexpr std::uint8_t VideoFirmwareMajor = 2;
// The minor version is compared as a byte whose hex digits are the printed ones, so 2.80 is 2 and
// 0x80.
constexpr std::uint8_t VideoFirmwareMinor = 0x80;

// Header word `word`, little-endian; bytes past the end of a short package read as 0.
std::uint32_t HeaderWord(const QByteArray& package, int word)
{
    // Builds the word from its highest byte down: 34 12 00 00 gives 0x1234. The cast to an
    // unsigned byte keeps values from 0x80 up from being sign-extended.
    std::uint32_t value = 0;
    for (int b = 3; b >= 0; --b) {
        const qsizetype at = 4 * word + b;
        value = (value << 8) | (at < package.size() ? static_cast<std::uint8_t>(package[at]) : 0u);
    }
    return value;
}

// Checks no bounds: the caller must have proved that the range lies inside the package and fits
// the buffer. The first ImageHeaderSize bytes stay free for the image header.
void CopyImage(FirmwareBuffer& buffer, const QByteArray& package, qsizetype from, std::int32_t length)
{
    std::copy_n(reinterpret_cast<const std::uint8_t*>(package.constData()) + from, length,
                buffer.begin() + ImageHeaderSize);
}

}  // namespace

void ClearFirmwareImageData()
{
    // Needed before a load, because copying a short image leaves the tail of a longer earlier one
    // in place.
    std::fill(DspImage.begin(), DspImage.end() - 1, 0);
    std::fill(FpgaImage.begin(), FpgaImage.end() - 1, 0);
}

FirmwarePackageCheck LoadFirmwarePackage(const QByteArray& package, std::int32_t hardwareId)
{
    // Set before the tests, so the size of a refused package is known too.
    FirmwareFileSize = static_cast<std::int32_t>(std::min<qint64>(package.size(), INT32_MAX));
    if (package.size() > LongestPackage || package.size() <= ShortestRejectedPackage)
        return FirmwarePackageCheck::BadFile;
    DspImageLength = static_cast<std::int32_t>(HeaderWord(package, 0) & LengthMask);
    FpgaImageLength = static_cast<std::int32_t>(HeaderWord(package, 1) & LengthMask);
    // Lengths of 1000 and 2000 need a package of exactly 3016 bytes. This equality also keeps both
    // copies below inside the package.
    if (std::int64_t{DspImageLength} + FpgaImageLength + PackageHeaderSize != package.size())
        return FirmwarePackageCheck::BadFile;
    // A machine given an empty image is left without firmware.
    if (DspImageLength == 0 || FpgaImageLength == 0) return FirmwarePackageCheck::BadFile;
    // The sizes allow a part longer than the image header can announce.
    if (DspImageLength > LongestFirmwareImage || FpgaImageLength > LongestFirmwareImage)
        return FirmwarePackageCheck::ImageTooLong;
    CopyImage(DspImage, package, PackageHeaderSize, DspImageLength);
    CopyImage(FpgaImage, package, PackageHeaderSize + DspImageLength, FpgaImageLength);

    if ((hardwareId & HardwareVideoSettings) != 0) {
        // These indexes count from the start of the buffer, header space included. A DSP image of
        // 16 bytes or less leaves the cleared 0 as major version and is therefore too old.
        const std::uint8_t major = DspImage[PackageVersionMajorIndex];
        const std::uint8_t minor = DspImage[PackageVersionMinorIndex];
        // 2.7F is refused; 2.80 and 3.00 pass. By now both buffers are already filled.
        if (major < VideoFirmwareMajor || (major == VideoFirmwareMajor && minor < VideoFirmwareMinor))
            return FirmwarePackageCheck::TooOldForHardware;
    }
    return FirmwarePackageCheck::Loaded;
}

FirmwarePackageCheck LoadFirmwarePackageFile(const QString& path, std::int32_t hardwareId)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FirmwarePackageCheck::BadFile;
    const qint64 size = file.size();
    if (size > LongestPackage || size <= ShortestRejectedPackage) {
        // LoadFirmwarePackage is not reached on this path, so the size is recorded here.
        FirmwareFileSize = static_cast<std::int32_t>(std::min<qint64>(size, INT32_MAX));
        return FirmwarePackageCheck::BadFile;
    }
    const QByteArray package = file.readAll();
    // readAll returns what it got even after an error, so a short read shows up only through the
    // size or the error state.
    if (package.size() != size || file.error() != QFileDevice::NoError) return FirmwarePackageCheck::BadFile;
    return LoadFirmwarePackage(package, hardwareId);
}

QString ImageTooLongText()
{
    return QStringLiteral("Incorrect firmware file: an image is too long.") + CrLf +
           QStringLiteral("The DSP code and the FPGA bitstream may each hold at most %1 bytes.")
               .arg(LongestFirmwareImage);
}

std::int32_t HardwareIdOfText(const QString& text)
{
    // Stops at nine digits so that toInt cannot overflow; "12 B" gives 12.
    qsizetype end = 0;
    const QString trimmed = text.trimmed();
    while (end < trimmed.size() && end < 9 && trimmed[end].isDigit()) ++end;
    return trimmed.left(end).toInt();
}
