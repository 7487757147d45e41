/*
 * Keeps, per machine, the parameter pages to put back, as one line of text in the settings store,
 * and compares them with what the machine holds now. A tool's record goes in through
 * StorePendingRestore, comes back through StoredPendingRestore and leaves through
 * DropEndedRestore. Reading and clearing also look under the older keys, so the two must cover the
 * same places. Drops that the store refused are remembered in memory only and are gone when the
 * program ends.
 */
#include "maintenance_common/parameter_restore.h"

#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "platform/settings.h"

#include <QSet>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

// USB serials whose ended tool's record the store did not let go.
QSet<QString> owedDrops;

// Kept by machine: "Parameters To Restore USB <serial string>".
const QString UsbRestoreKey = QStringLiteral("Parameters To Restore USB ");
// An earlier version kept one record per identity serial under
// "Parameters To Restore <serial>", and the version before it one record for
// all machines under "Parameters To Restore".
const QString EarlierRestoreKey = QStringLiteral("Parameters To Restore");
// Written by the calibration before its pages were kept as the others.
const QString EarlierBoardSensitivityKey = QStringLiteral("Board Switch Sensitivity To Restore");

constexpr int HighestPage = 14;

// Percent-encoding leaves only letters, digits and "-._~" as they are, so a ";" in a serial
// becomes "%3B" and cannot be taken for the separator between pages.
QString EncodedSerial(const QString& serial) { return QString::fromLatin1(QUrl::toPercentEncoding(serial)); }

// The key holds no "=", ";" or line end whatever the device reports.
QString UsbKey(const QString& usbSerial) { return UsbRestoreKey + EncodedSerial(usbSerial); }
QString IdentityKey(const QString& identitySerial) { return EarlierRestoreKey + QLatin1Char(' ') + identitySerial; }

// Refuses an empty text, a text that is no number and a value above 255, so nothing is silently
// cut to a byte.
std::optional<std::uint8_t> ByteText(const QString& text)
{
    bool number = false;
    const uint value = text.toUInt(&number);
    if (!number || value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// "3:10,20,30,40,50" is page 3 with five values. One bad or missing value refuses the whole page,
// as a page is written back complete or not at all.
std::optional<PageWrite> ParsePage(const QString& text)
{
    const QStringList pageAndValues = text.split(QLatin1Char(':'));
    if (pageAndValues.size() != 2) return std::nullopt;
    const auto page = ByteText(pageAndValues[0]);
    if (!page || *page < 1 || *page > HighestPage) return std::nullopt;
    const QStringList values = pageAndValues[1].split(QLatin1Char(','));
    PageWrite write{*page, {}};
    // Checked before the loop, which indexes the list by the size of the array.
    if (values.size() != static_cast<qsizetype>(write.values.size())) return std::nullopt;
    for (std::size_t k = 0; k < write.values.size(); ++k) {
        const auto value = ByteText(values[static_cast<qsizetype>(k)]);
        if (!value) return std::nullopt;
        write.values[k] = *value;
    }
    return write;
}

// The pages that parse; `whole` false when any part did not.
PendingRestore ParseWhatCan(const QString& text, bool& whole)
{
    // Splitting an empty text still gives one empty part, so parts[0] exists.
    const QStringList parts = text.split(QLatin1Char(';'));
    PendingRestore restore{QUrl::fromPercentEncoding(parts[0].toLatin1()), {}, {}};
    whole = true;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // The "+" decides which list takes the page, and is cut off before parsing because
        // ParsePage expects the page number first.
        const bool left = parts[i].startsWith(QLatin1Char('+'));
        if (const auto page = ParsePage(left ? parts[i].mid(1) : parts[i]))
            (left ? restore.left : restore.pages).push_back(*page);
        else
            whole = false;
    }
    // A record with nothing to put back is no whole record, even when its serial and "+" pages
    // parse.
    if (restore.pages.empty()) whole = false;
    return restore;
}

QString PageText(const PageWrite& write)
{
    QStringList values;
    for (std::uint8_t value : write.values) values << QString::number(value);
    return QString::number(write.page) + QLatin1Char(':') + values.join(QLatin1Char(','));
}

// "serial,value" of the calibration of an earlier version, when it is `identitySerial`'s.
bool EarlierSensitivityIsFor(const QString& text, const QString& identitySerial)
{
    // The value follows the last comma, so a serial that holds commas itself still compares whole.
    // An empty identity serial matches nothing.
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    return comma >= 0 && !identitySerial.isEmpty() && text.left(comma) == identitySerial;
}

StoredRestore Stored(const QString& text, const QString& serial)
{
    StoredRestore stored;
    stored.text = text;
    bool whole = false;
    stored.restore = ParseWhatCan(text, whole);
    // The serial in the text must agree with the one it was looked up by. When it differs the
    // record counts as damaged, but the pages that parsed stay in it for the caller.
    if (stored.restore.serial != serial) whole = false;
    stored.state = whole ? StoredRestore::State::Found : StoredRestore::State::Damaged;
    return stored;
}

}  // namespace

QString PendingRestoreText(const PendingRestore& restore)
{
    QStringList parts{EncodedSerial(restore.serial)};
    for (const PageWrite& write : restore.pages) parts << PageText(write);
    for (const PageWrite& write : restore.left) parts << QLatin1Char('+') + PageText(write);
    return parts.join(QLatin1Char(';'));
}

std::optional<PendingRestore> ParsePendingRestore(const QString& text)
{
    bool whole = false;
    PendingRestore restore = ParseWhatCan(text, whole);
    if (!whole) return std::nullopt;
    return restore;
}

StoredRestore StoredPendingRestore(const QString& usbSerial, const QString& identitySerial)
{
    // No value means that the store could not be read, an empty one that this machine has no
    // record. The two are kept apart so that a failed read is not taken for "nothing pending".
    const std::optional<QString> own = TryGetSetting(InitSettingsSection, UsbKey(usbSerial), {});
    if (!own) return {StoredRestore::State::Unreadable, {}, {}};
    StoredRestore stored;
    if (!own->isEmpty()) {
        stored = Stored(*own, usbSerial);
    } else if (!identitySerial.isEmpty()) {
        // The older places are tried from the narrower to the wider: first the key with this
        // identity serial, then the shared key, whose record counts only when its first field is
        // this serial.
        QString earlier = GetSetting(InitSettingsSection, IdentityKey(identitySerial), {});
        if (earlier.isEmpty()) {
            const QString shared = GetSetting(InitSettingsSection, EarlierRestoreKey, {});
            if (shared.section(QLatin1Char(';'), 0, 0) == identitySerial) earlier = shared;
        }
        if (earlier.isEmpty()) return stored;
        stored = Stored(earlier, identitySerial);
    } else {
        return stored;
    }
    // A record found under an identity serial is handed on under the USB serial, so storing it
    // again puts it under the machine's own key.
    stored.restore.serial = usbSerial;
    return stored;
}

bool StorePendingRestore(const PendingRestore& restore)
{
    if (!SaveSetting(InitSettingsSection, UsbKey(restore.serial), PendingRestoreText(restore))) return false;
    // The new record replaces the ended one under the same key. Were the owed drop kept,
    // RestoreDropOwed would report the new record as one to be dropped.
    owedDrops.remove(restore.serial);
    return true;
}

bool ClearPendingRestore(const QString& usbSerial, const QString& identitySerial)
{
    bool cleared = ClearSetting(InitSettingsSection, UsbKey(usbSerial));
    if (identitySerial.isEmpty()) return cleared;
    // The call stands before "&& cleared" so that it runs even when an earlier one failed; the
    // other way round, one failure would leave the remaining records in place.
    cleared = ClearSetting(InitSettingsSection, IdentityKey(identitySerial)) && cleared;
    // The shared key may hold another machine's record, so it is cleared only when it names this
    // identity serial.
    if (GetSetting(InitSettingsSection, EarlierRestoreKey, {}).section(QLatin1Char(';'), 0, 0) == identitySerial)
        cleared = ClearSetting(InitSettingsSection, EarlierRestoreKey) && cleared;
    if (EarlierSensitivityIsFor(GetSetting(InitSettingsSection, EarlierBoardSensitivityKey, {}), identitySerial))
        cleared = ClearSetting(InitSettingsSection, EarlierBoardSensitivityKey) && cleared;
    return cleared;
}

bool DropEndedRestore(const QString& usbSerial, const QString& identitySerial)
{
    // A partial failure counts as well: the drop stays owed until one call clears all of the
    // machine's records.
    if (!ClearPendingRestore(usbSerial, identitySerial)) {
        owedDrops.insert(usbSerial);
        return false;
    }
    owedDrops.remove(usbSerial);
    return true;
}

bool RestoreDropOwed(const QString& usbSerial) { return owedDrops.contains(usbSerial); }

void ResetOwedRestoreDrops() { owedDrops.clear(); }

std::optional<std::uint8_t> EarlierBoardSensitivityRestore(const QString& identitySerial)
{
    const QString earlier = GetSetting(InitSettingsSection, EarlierBoardSensitivityKey, {});
    if (!EarlierSensitivityIsFor(earlier, identitySerial)) return std::nullopt;
    // "1001,45" gives 45 for identity serial "1001"; a value that is no byte gives nothing.
    return ByteText(earlier.mid(earlier.lastIndexOf(QLatin1Char(',')) + 1));
}

std::vector<PageDifference> CompareWithMachine(const PendingRestore& restore,
                                               const std::vector<PageWrite>& machinePages)
{
    std::vector<PageDifference> differences;
    for (const PageWrite& before : restore.pages) {
        const auto now = std::find_if(machinePages.begin(), machinePages.end(),
                                      [&](const PageWrite& page) { return page.page == before.page; });
        // A page counts as unchanged only when all five values agree, and is then left out of the
        // result.
        if (now != machinePages.end() && *now == before) continue;
        // For a page missing from machinePages this stands as it is: no present values, and not
        // known to be the tool's.
        PageDifference difference{before, std::nullopt, false};
        if (now != machinePages.end()) {
            difference.now = *now;
            // The page number and all five values must match one of the tool's pages. One value
            // changed since then makes it false, as it is when the record lists no such pages.
            difference.leftByTool = std::find(restore.left.begin(), restore.left.end(), *now) != restore.left.end();
        }
        differences.push_back(difference);
    }
    return differences;
}
