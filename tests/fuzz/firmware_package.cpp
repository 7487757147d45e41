// The firmware package as the maintenance screen's Download command checks
// it, for a machine whose hardware ID is the input's first byte; the rest is
// the package file. A package taken fills the buffers with two images whose
// lengths and header add up to the file's size, neither of them empty.
#include "fuzz_support.h"

#include "maintenance/firmware_package.h"
#include "maintenance_common/firmware_images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::int32_t hardwareId = data[0];
    const QString path = WriteInputFile(QStringLiteral("fuzz.adc"), data + 1, size - 1);
    ClearFirmwareImageData();
    if (LoadFirmwarePackageFile(path, hardwareId) == FirmwarePackageCheck::Loaded) {
        const auto fileSize = static_cast<std::int64_t>(size - 1);
        Require(DspImageLength > 0 && FpgaImageLength > 0, "an empty image, which leaves the machine without firmware");
        Require(DspImageLength >= 0 && DspImageLength <= LongestFirmwareImage && FpgaImageLength >= 0 &&
                    FpgaImageLength <= LongestFirmwareImage,
                "an image too long for its buffer");
        Require(std::int64_t{DspImageLength} + FpgaImageLength + PackageHeaderSize == fileSize &&
                    FirmwareFileSize == fileSize,
                "image lengths that do not add up to the package");
        Accepted();
    }
    return 0;
}
