/*
 * Holds variables that several windows read and write directly, and forms shown texts from version
 * numbers and reply bytes. The reply pointers carry no length, so the caller must pass a reply
 * that reaches the last byte read.
 */
#include "maintenance_common/maintenance_state.h"

#include "core/text_helpers.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "protocol/frame_codec.h"

#include <algorithm>
#include <cmath>

std::uint8_t MaintenanceBusy = 0;
std::uint8_t MaintenanceOnline = 0;
std::uint8_t PictureMode = 0;
std::uint8_t GateTestPhase = 0;
std::int32_t GateTestCount = 0;
std::uint8_t ServiceFileFromTestDeal = 0;
std::int16_t CaptureThreshold1 = 0;
std::int16_t CaptureThreshold2 = 0;
std::array<std::uint8_t, 7> RecognitionMode{};
std::uint8_t CaptureCancelled = 0;
std::int16_t WindowPositionX = 0;
std::int16_t WindowPositionY = 0;
std::int16_t WindowStartX = 0;
std::int16_t WindowStartY = 0;
std::uint8_t SymYMaxBefore = 0;
std::uint8_t SuitYMaxBefore = 0;
std::uint8_t SymYMaxAfter = 0;
std::uint8_t SuitYMaxAfter = 0;
std::uint8_t BoardSwitchResult = 0;
RecognitionWindow SymbolFrame;
RecognitionWindow SuitFrame;

std::uint8_t LeadingNumberByte(const QString& text)
{
    // Clamping comes before the cast because converting a double outside the byte's range is
    // undefined: 300 gives 255, -4 gives 0 and 2.5 gives 2.
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(LeadingNumber(text)), 0.0, 255.0));
}

QString FirmwareVersionBoxText() { return HexByte(FirmwareMajor) + QLatin1Char('.') + HexByte(FirmwareMinor); }

int DownloadId() { return DownIdHigh * 256 + DownIdLow; }

QString UsbVersionText(std::uint32_t high, std::uint32_t low)
{
    return QStringLiteral("%1.%2.%3.%4").arg(high >> 16).arg(high & 0xFFFF).arg(low >> 16).arg(low & 0xFFFF);
}

// The byte is split in decimal, so 255 reads "25.5"; the boot version shows its bytes in
// hexadecimal.
QString FpgaVersionText(std::uint8_t value) { return QStringLiteral("%1.%2").arg(value / 10).arg(value % 10); }

QString BootVersionText(std::uint8_t major, std::uint8_t minor)
{
    return HexByte(major) + QLatin1Char('.') + HexByte(minor);
}

QString ManufactureDateText(const std::uint8_t* reply)
{
    // The year comes high byte first: 7 and 234 give 7 * 256 + 234 = 2026.
    return QStringLiteral("%1/%2/%3").arg(reply[2]).arg(reply[3]).arg(reply[4] * 256 + reply[5]);
}

QString TestValuesText(const std::uint8_t* reply)
{
    QString text;
    for (int i = 0; i < FramePayloadLength; ++i)
        text += QStringLiteral("%1  %2\r\n").arg(i).arg(reply[ShortFrameLength + i]);
    return text;
}

// Covers each variable defined above. A new one must be added here too, or its value carries over
// from the last use.
void ResetMaintenanceState()
{
    MaintenanceBusy = 0;
    MaintenanceOnline = 0;
    PictureMode = 0;
    GateTestPhase = 0;
    GateTestCount = 0;
    SymbolFrame = {};
    SuitFrame = {};
    ServiceFileFromTestDeal = 0;
    CaptureThreshold1 = 0;
    CaptureThreshold2 = 0;
    RecognitionMode = {};
    CaptureCancelled = 0;
    WindowPositionX = WindowPositionY = WindowStartX = WindowStartY = 0;
    SymYMaxBefore = SuitYMaxBefore = SymYMaxAfter = SuitYMaxAfter = 0;
    BoardSwitchResult = 0;
}
