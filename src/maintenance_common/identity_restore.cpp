/*
 * Keeps a record of an identity write in the settings, one per USB serial, so that an interrupted
 * write can be recognised later. The record pairs the values the machine held with those to be
 * written. It is stored as text, parsed back on reading, and compared by JudgeIdentityWrite with
 * what the machine reports; the two message texts then spell out both sets of values.
 */
#include "maintenance_common/identity_restore.h"

#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "platform/settings.h"
#include "protocol/machine_protocol.h"

#include <QStringList>
#include <QUrl>

namespace {

// Percent-encoding turns a serial such as "A=1" into "A%3D1". Storing, reading and clearing all
// build the key here, so they reach the same entry.
QString IdentityKey(const QString& usbSerial)
{
    // The key holds no "=" and no line end whatever the device reports.
    return QStringLiteral("Identity To Write ") + QString::fromLatin1(QUrl::toPercentEncoding(usbSerial));
}

// The field order must stay the one ParseValues reads, or stored records would come back with
// their values exchanged.
QString ValuesText(const IdentityValues& v)
{
    return QStringLiteral("%1,%2,%3,%4,%5").arg(v.serialNumber).arg(v.hardwareId).arg(v.day).arg(v.month).arg(v.year);
}

std::optional<IdentityValues> ParseValues(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 5) return std::nullopt;
    // The limits match the field types, so the casts below cannot wrap: a serial number of 65536
    // is refused instead of turning into 0.
    const uint limits[] = {65535, 65535, 255, 255, 65535};
    uint values[5]{};
    for (int i = 0; i < 5; ++i) {
        bool number = false;
        values[i] = fields[i].toUInt(&number);
        if (!number || values[i] > limits[i]) return std::nullopt;
    }
    return IdentityValues{static_cast<std::uint16_t>(values[0]), static_cast<std::uint16_t>(values[1]),
                          static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3]),
                          static_cast<std::uint16_t>(values[4])};
}

// The hardware ID as the identity segment holds it: the machine adds bits of its own.
IdentityValues SegmentValues(IdentityValues identity)
{
    // Works on its own copy, so the caller keeps the full hardware ID.
    identity.hardwareId &= FactoryCommand::SegmentHardwareIdBits;
    return identity;
}

}  // namespace

QString PendingIdentityText(const PendingIdentityWrite& identity)
{
    // The values are only digits and commas, so the semicolon can occur just once and the parser
    // can split on it.
    return ValuesText(identity.held) + QLatin1Char(';') + ValuesText(identity.toWrite);
}

std::optional<PendingIdentityWrite> ParsePendingIdentity(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 2) return std::nullopt;
    const auto held = ParseValues(parts[0]);
    const auto toWrite = ParseValues(parts[1]);
    // One bad half rejects the whole record: a damaged entry reads as no pending write, never as
    // half of one.
    if (!held || !toWrite) return std::nullopt;
    return PendingIdentityWrite{*held, *toWrite};
}

IdentityWriteOutcome JudgeIdentityWrite(const PendingIdentityWrite& pending, const IdentityValues& reported)
{
    const IdentityValues segment = SegmentValues(reported);
    // Both sides are masked before comparing, as the reported ID may carry extra bits. The new
    // values are tested first, so when old and new agree the write counts as done. A report
    // matching neither is taken as erased, even if some fields agree.
    if (segment == SegmentValues(pending.toWrite)) return IdentityWriteOutcome::Written;
    if (segment == SegmentValues(pending.held)) return IdentityWriteOutcome::NotReached;
    return IdentityWriteOutcome::Erased;
}

std::optional<PendingIdentityWrite> StoredIdentityWrite(const QString& usbSerial)
{
    return ParsePendingIdentity(GetSetting(InitSettingsSection, IdentityKey(usbSerial), {}));
}

bool StoreIdentityWrite(const QString& usbSerial, const PendingIdentityWrite& identity)
{
    // A new record replaces the earlier one for the same serial. The result tells the caller
    // whether the setting was saved.
    return SaveSetting(InitSettingsSection, IdentityKey(usbSerial), PendingIdentityText(identity));
}

bool ClearIdentityWrite(const QString& usbSerial) { return ClearSetting(InitSettingsSection, IdentityKey(usbSerial)); }

QString IdentityDescription(const IdentityValues& identity)
{
    // Numbers are not padded: day 5, month 3, year 2020 reads "5.3.2020".
    return QStringLiteral("serial %1, hardware ID %2, date %3.%4.%5")
        .arg(identity.serialNumber)
        .arg(identity.hardwareId)
        .arg(identity.day)
        .arg(identity.month)
        .arg(identity.year);
}

QString ErasedIdentityText(const PendingIdentityWrite& identity)
{
    return QStringLiteral(
               "The identity of this machine was erased and not written again: the link was lost.\r\n"
               "It was: ") +
           IdentityDescription(identity.held) + QStringLiteral("\r\nTo be written: ") +
           IdentityDescription(identity.toWrite);
}

QString IdentityNotReachedText(const PendingIdentityWrite& identity)
{
    return QStringLiteral(
               "An update of this machine's identity did not reach the machine: the link was lost before "
               "it.\r\nThe machine still holds: ") +
           IdentityDescription(identity.held) + QStringLiteral("\r\nNot written: ") +
           IdentityDescription(identity.toWrite);
}
