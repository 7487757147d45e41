#pragma once
// State of the maintenance screen that the service and factory windows share
// with it and that outlives the window, and the screen's plain procedures
// that need no widgets: the texts its reply decoder shows.
#include <QString>
#include <array>
#include <cstdint>

// 1 while one of the screen's command sequences runs; a sequence that finds
// it set does not start.
extern std::uint8_t MaintenanceBusy;
// 1 from the screen's start-up, once it has opened its exchange with the
// machine, until the screen closes: the reply decoder fills some fields only
// then.
extern std::uint8_t MaintenanceOnline;
// Where an incoming picture row goes: 0 grey picture, 1 class picture.
extern std::uint8_t PictureMode;
// The gates test of the status poll: the gate pulsed next (0..2) and the
// number of gate-1 pulses.
extern std::uint8_t GateTestPhase;
extern std::int32_t GateTestCount;

// A recognition window in picture pixels.
struct RecognitionWindow {
    std::int16_t Left = 0;
    std::int16_t Right = 0;
    std::int16_t Top = 0;
    std::int16_t Bottom = 0;
};
extern RecognitionWindow SymbolFrame;
extern RecognitionWindow SuitFrame;

// Left by the service-file capture window for the service-file writer.
extern std::uint8_t ServiceFileFromTestDeal;         // 1: the file is made for a failed test deal
extern std::int16_t CaptureThreshold1;               // capture time
extern std::int16_t CaptureThreshold2;               // focus value; 0 when the machine gives none
extern std::array<std::uint8_t, 7> RecognitionMode;  // bytes 1..6 of the recognition reply
extern std::uint8_t CaptureCancelled;                // 1: the operator cancelled the capture

// Exchanged with the automatic recognition-window set-up: the window found
// (WindowPositionX 0 means nothing to apply) and the y maxima of the symbol
// and suit boxes before and after the run (after 0: put the before value back).
extern std::int16_t WindowPositionX;
extern std::int16_t WindowPositionY;
extern std::int16_t WindowStartX;
extern std::int16_t WindowStartY;
extern std::uint8_t SymYMaxBefore;
extern std::uint8_t SuitYMaxBefore;
extern std::uint8_t SymYMaxAfter;
extern std::uint8_t SuitYMaxAfter;

// Left by the board-switch calibration: 0 no new value (failed, declined,
// cancelled); otherwise the sensitivity the screen takes.
extern std::uint8_t BoardSwitchResult;

// HardwareId bits the screen enables controls by.
constexpr std::int32_t HardwareVideoSettings = 0x20;
constexpr std::int32_t HardwareBoardSwitchSensitivity = 0x40;

// Firmware (2.xy as minor byte 0xXY) that serves a feature of the screen.
namespace MaintenanceFirmware {
constexpr std::uint8_t SensorSwitches = 0x20;  // Ignore_flip, Ignore_box; status pages 0 and 1
constexpr std::uint8_t StatusPage2 = 0x24;
constexpr std::uint8_t StatusPage3 = 0x26;
constexpr std::uint8_t StatusPage4 = 0x37;
constexpr std::uint8_t ThresholdPage = 0x44;
constexpr std::uint8_t BoardReaderSwitch = 0x70;  // Use_Board
constexpr std::uint8_t VideoPage = 0x80;
}  // namespace MaintenanceFirmware

// The firmware version as the screen shows it: "02.70".
QString FirmwareVersionBoxText();
// The download ID, 0..65535.
int DownloadId();
// A version pair of the USB driver or library: "3.5.0.0".
QString UsbVersionText(std::uint32_t high, std::uint32_t low);
// FPGA version byte 23 as "2.3".
QString FpgaVersionText(std::uint8_t value);
// Boot version bytes as "01.0A".
QString BootVersionText(std::uint8_t major, std::uint8_t minor);
// Identity page 2: day or month, month or day, year, as the machine sends them.
QString ManufactureDateText(const std::uint8_t* reply);
// The test values of a 0x9E reply: one "i  value" line with CR LF for i 0..127.
QString TestValuesText(const std::uint8_t* reply);

// The number at the start of a box's text (LeadingNumber) rounded to the
// nearest integer (halves to the even one) and held to 0..255, for a
// command byte.
std::uint8_t LeadingNumberByte(const QString& text);

// Start-up values of the above.
void ResetMaintenanceState();
