/*
 * Defines the shared firmware buffers, their lengths and the cancel flag; the reset clears them
 * together, so that no length outlives the bytes it describes.
 */
#include "maintenance_common/firmware_images.h"

#include "core/messages.h"
#include "platform/prompts.h"

FirmwareBuffer DspImage{};
FirmwareBuffer FpgaImage{};
std::int32_t DspImageLength = 0;
std::int32_t FpgaImageLength = 0;
std::int32_t FirmwareFileSize = 0;
std::uint8_t DownloadCancelled = 0;

void ResetFirmwareImages()
{
    DspImage.fill(0);
    FpgaImage.fill(0);
    DspImageLength = 0;
    FpgaImageLength = 0;
    FirmwareFileSize = 0;
    DownloadCancelled = 0;
}

void ShowDownloadError()
{
    ShowMessage(Messages[MsgBadFirmwareFile], MsgStyle::OkOnly | MsgStyle::Critical, DownloadErrorTitle);
}
