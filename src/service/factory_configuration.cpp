/*
 * Translates between what the factory window shows and the bytes of the machine protocol. Replies
 * become counters and text lines; typed texts pass through WholeNumberIn before they are narrowed
 * to their fields. The Build functions only leave a frame in TxCmd, so the caller must send it
 * before another command is built there.
 */
#include "service/factory_configuration.h"

#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "protocol/machine_protocol.h"

#include <QStringList>

// Reads up to byte 8 + 4 * 31 + 3 = 135, so the reply buffer must hold at least 136 bytes.
std::array<std::uint32_t, 32> CountersOfReply(const std::uint8_t* reply)
{
    std::array<std::uint32_t, 32> counters{};
    for (std::size_t i = 0; i < counters.size(); ++i) {
        const std::uint8_t* b = reply + 8 + 4 * i;
        // High byte first: 0, 0, 1, 44 gives 300. The bytes are widened to unsigned before the
        // shift, since a high byte of 128 or more would not fit a signed int.
        counters[i] = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
    }
    return counters;
}

QString ErrorViewLines(const std::array<std::uint32_t, 32>& counters, int firstNumber)
{
    QString lines;
    for (std::size_t i = 0; i < counters.size(); ++i)
        lines += QStringLiteral("Error %1: %2\r\n").arg(firstNumber + static_cast<int>(i)).arg(counters[i]);
    return lines;
}

// Large index sets two bits at once: flip plate with large index gives 1 + 24 = 25.
std::int32_t HardwareIdOfBits(const HardwareIdBits& bits)
{
    return (bits.flipPlate ? 1 : 0) + (bits.camera ? 2 : 0) + (bits.boardReader ? 4 : 0) + (bits.largeIndex ? 24 : 0);
}

// Bit 3 alone decides large index, and bits without a check box are dropped. An ID of 9 therefore
// comes back from HardwareIdOfBits as 25.
HardwareIdBits BitsOfHardwareId(std::int32_t hardwareId)
{
    return {(hardwareId & 1) != 0, (hardwareId & 2) != 0, (hardwareId & 4) != 0, (hardwareId & 8) != 0};
}

std::optional<std::uint32_t> WholeNumberIn(const QString& text, std::uint32_t minimum, std::uint32_t maximum)
{
    const QString trimmed = text.trimmed();
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit conversion below.
    // Leading zeros count towards the ten.
    if (trimmed.isEmpty() || trimmed.size() > 10) return std::nullopt;
    // Refuses signs, decimal points and inner blanks, so the conversion cannot fail.
    for (QChar c : trimmed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const qulonglong value = trimmed.toULongLong();
    if (value < minimum || value > maximum) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

namespace {

QString RangeRefusal(const QString& field, std::uint32_t minimum, std::uint32_t maximum)
{
    return QStringLiteral("      %1 must be a whole number from %2 to %3      ").arg(field).arg(minimum).arg(maximum);
}

}  // namespace

std::optional<MachineIdentity> IdentityOfTexts(const IdentityTexts& texts, QString& refusal)
{
    struct Field {
        const QString& text;
        const char* name;
        std::uint32_t maximum;
    };
    // The maxima are the widths of the identity's fields, which is what makes the narrowing casts
    // at the end lossless. The order must match the indexes used there.
    const Field fields[] = {{texts.serialNumber, "Serial Number", 65535},
                            {texts.hardwareId, "Current Hardware ID", 65535},
                            {texts.day, "Day", 255},
                            {texts.month, "Month", 255},
                            {texts.year, "Year", 65535}};
    std::array<std::uint32_t, 5> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = WholeNumberIn(fields[i].text, 0, fields[i].maximum);
        if (!value) {
            refusal = RangeRefusal(QString::fromLatin1(fields[i].name), 0, fields[i].maximum);
            return std::nullopt;
        }
        values[i] = *value;
    }
    refusal.clear();
    return MachineIdentity{static_cast<std::uint16_t>(values[0]), static_cast<std::uint16_t>(values[1]),
                           static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3]),
                           static_cast<std::uint16_t>(values[4])};
}

std::optional<std::uint32_t> DealtBoardsOfText(const QString& text, QString& refusal)
{
    const auto value = WholeNumberIn(text, 0, 0xFFFFFFFFu);
    refusal = value ? QString() : RangeRefusal(QStringLiteral("Boards Dealt"), 0, 0xFFFFFFFFu);
    return value;
}

void BuildReadCounters(std::uint8_t page) { BuildCommand(MachineCommand::Counters, {0, page}); }

void BuildReadIdentity(std::uint8_t page) { BuildCommand(MachineCommand::Identity, {page, 0}); }

// The count goes out high byte first: 70000 is sent as 0, 1, 17, 112.
void BuildSetDealtBoards(std::uint32_t count)
{
    BuildCommand(
        FactoryCommand::SetDealtBoards,
        {0, static_cast<std::uint8_t>(count >> 24), static_cast<std::uint8_t>(count >> 16),
         static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count), FactoryCommand::DealtBoardsGuard});
}

void BuildClearErrorLog()
{
    const auto& guards = FactoryCommand::ClearErrorLogGuards;
    BuildCommand(FactoryCommand::ClearErrorLog, {guards[0], 0, guards[1], guards[2], guards[3], guards[4]});
}

void BuildEraseIdentity()
{
    BuildCommand(FactoryCommand::EraseSegment,
                 {FactoryCommand::EraseGuard, 0, FactoryCommand::IdentitySegment, 0, 0, 0});
}

void BuildWriteIdentity(const MachineIdentity& identity)
{
    BuildCommand(FactoryCommand::WriteSegment,
                 {FactoryCommand::WriteGuard, 0, FactoryCommand::IdentitySegment, 0, 0, 0});
    // Filler covers only the bytes after the identity; bytes 8 to 15 are each set below.
    for (std::size_t i = 16; i <= 135; ++i) TxCmd[i] = RandomByte();
    // High byte first, as for the year: serial number 1000 becomes 3 and 232.
    TxCmd[8] = static_cast<std::uint8_t>(identity.serialNumber / 256);
    TxCmd[9] = static_cast<std::uint8_t>(identity.serialNumber & 255);
    TxCmd[10] = 0;
    // Drops the bits the factory does not choose: 57 (32 + 24 + 1) is written as 25.
    TxCmd[11] = static_cast<std::uint8_t>(identity.hardwareId & FactoryCommand::SegmentHardwareIdBits);
    TxCmd[12] = identity.day;
    TxCmd[13] = identity.month;
    TxCmd[14] = static_cast<std::uint8_t>(identity.year / 256);
    TxCmd[15] = static_cast<std::uint8_t>(identity.year & 255);
}
