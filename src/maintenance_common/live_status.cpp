/*
 * Turns byte pairs from the machine's status pages into numbers, and those numbers into texts and
 * box colours. The value functions take the low byte first and share one 15-bit reading, so a
 * motor speed stays within 0..32767.
 */
#include "maintenance_common/live_status.h"

#include <QStringList>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int32_t FastestMotorReading = 32767;
constexpr std::int32_t SpeedGreenAbove = 13000;
constexpr std::int32_t SpeedGreenBelow = 16000;

std::int32_t Reading(std::uint8_t low, std::uint8_t high) { return (high & 0x7F) * 256 + low; }

// Nearest integer, halves to even (the default rounding mode).
std::int32_t RoundHalfEven(float value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

}  // namespace

std::int32_t MotorSpeedValue(std::uint8_t low, std::uint8_t high) { return FastestMotorReading - Reading(low, high); }

QString MotorSpeedText(std::int32_t speed) { return QString::number(speed / 100); }

Indicator MotorSpeedIndicator(std::int32_t speed)
{
    if (speed > SpeedGreenAbove && speed < SpeedGreenBelow) return Indicator::Green;
    if (speed == 0) return Indicator::White;
    return Indicator::Red;
}

// Each step is rounded to single precision as the machine's own tools do.
std::int32_t TemperatureTenths(std::uint8_t low, std::uint8_t high)
{
    // A reading of 200 gives about 0.2445 volts and so 125 tenths; a reading of 0 gives -205, so
    // the result can be negative.
    const float volts = static_cast<float>(Reading(low, high) * 0.00322265 - 0.4);
    return RoundHalfEven(static_cast<float>(volts / 0.00195));
}

std::int32_t VoltageTenths(std::uint8_t low, std::uint8_t high)
{
    return RoundHalfEven(static_cast<float>(Reading(low, high) * 0.381884));
}

QString TenthsText(std::int32_t tenths)
{
    // The sign is put on by hand because -7 / 10 is 0 and would lose the minus of "-0.7".
    const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
    const std::int32_t magnitude = std::abs(tenths);
    return sign + QStringLiteral("%1.%2").arg(magnitude / 10).arg(magnitude % 10);
}

QString BasicInfoLine(const QStringList& fields)
{
    return QStringLiteral("   Basic info: ") + fields.join(QLatin1Char(','));
}
