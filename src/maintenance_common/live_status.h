#pragma once
// The maintenance screen's live status: the readings of the outputs reply
// (0x17) and of the status pages (0x1B) as the screen shows them. Plain
// procedures; the screen applies them to its boxes.
#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>

inline const QColor IndicatorGreen{128, 255, 128};
inline const QColor IndicatorRed{255, 64, 64};

// How a live box is coloured.
enum class Indicator { Green, Red, White, ButtonFace };

class QLineEdit;
// Gives `box` the indicator's background.
void Paint(QLineEdit* box, Indicator indicator);

// A motor's speed value from its status-page bytes: 32767 minus the 15-bit
// reading (bit 7 of the high byte ignored), 0 for a stopped motor.
std::int32_t MotorSpeedValue(std::uint8_t low, std::uint8_t high);
// Hundreds of the speed value, remainder dropped: 14567 shows "145".
QString MotorSpeedText(std::int32_t speed);
// Green from 13001 to 15999, white when stopped, red otherwise.
Indicator MotorSpeedIndicator(std::int32_t speed);

// Temperature inside the machine and supply voltage in tenths, from the
// status-page bytes of page 2. Held in 32 bits: the highest temperature
// reading gives more tenths than 16 bits hold.
std::int32_t TemperatureTenths(std::uint8_t low, std::uint8_t high);
std::int32_t VoltageTenths(std::uint8_t low, std::uint8_t high);
// Tenths as "25.3"; a value below zero as "-0.7".
QString TenthsText(std::int32_t tenths);

// A switch of the outputs reply or the flip-plate switch: "ON" on green, "OFF" on red.
inline QString SwitchText(bool on) { return on ? QStringLiteral("ON") : QStringLiteral("OFF"); }
inline Indicator SwitchIndicator(bool on) { return on ? Indicator::Green : Indicator::Red; }

// The summary line the screen logs once per opening.
QString BasicInfoLine(const QStringList& fields);
