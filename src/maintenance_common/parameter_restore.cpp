#include "maintenance_common/parameter_restore.h"

#include "core/settings_sections.h"
#include "platform/settings.h"

#include <QStringList>

namespace {

// One key per machine: "Parameters To Restore 1001".
const QString RestoreKey = QStringLiteral("Parameters To Restore");
// Written by the calibration before its pages were kept as the others.
const QString EarlierBoardSensitivityKey = QStringLiteral("Board Switch Sensitivity To Restore");

constexpr int HighestPage = 14;

QString MachineKey(const QString& serial) { return RestoreKey + QLatin1Char(' ') + serial; }

std::optional<std::uint8_t> ByteText(const QString& text)
{
    bool number = false;
    const uint value = text.toUInt(&number);
    if (!number || value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::optional<PageWrite> ParsePage(const QString& text)
{
    const QStringList pageAndValues = text.split(QLatin1Char(':'));
    if (pageAndValues.size() != 2) return std::nullopt;
    const auto page = ByteText(pageAndValues[0]);
    if (!page || *page < 1 || *page > HighestPage) return std::nullopt;
    const QStringList values = pageAndValues[1].split(QLatin1Char(','));
    PageWrite write{*page, {}};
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
    const QStringList parts = text.split(QLatin1Char(';'));
    PendingRestore restore{parts[0], {}};
    whole = parts.size() >= 2;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (const auto page = ParsePage(parts[i]))
            restore.pages.push_back(*page);
        else
            whole = false;
    }
    return restore;
}

}  // namespace

QString PendingRestoreText(const PendingRestore& restore)
{
    QStringList parts{restore.serial};
    for (const PageWrite& write : restore.pages) {
        QStringList values;
        for (std::uint8_t value : write.values) values << QString::number(value);
        parts << QString::number(write.page) + QLatin1Char(':') + values.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char(';'));
}

std::optional<PendingRestore> ParsePendingRestore(const QString& text)
{
    bool whole = false;
    PendingRestore restore = ParseWhatCan(text, whole);
    if (!whole) return std::nullopt;
    return restore;
}

StoredRestore StoredPendingRestore(const QString& serial)
{
    StoredRestore stored;
    const std::optional<QString> own = TryGetSetting(InitSettingsSection, MachineKey(serial), {});
    if (!own) {
        stored.state = StoredRestore::State::Unreadable;
        return stored;
    }
    stored.text = *own;
    if (stored.text.isEmpty()) {
        // A record of the version that kept one for all machines, when it is this machine's.
        const QString shared = GetSetting(InitSettingsSection, RestoreKey, {});
        if (shared.section(QLatin1Char(';'), 0, 0) != serial) return stored;
        stored.text = shared;
    }
    bool whole = false;
    stored.restore = ParseWhatCan(stored.text, whole);
    if (stored.restore.serial != serial) whole = false;
    stored.restore.serial = serial;
    stored.state = whole ? StoredRestore::State::Found : StoredRestore::State::Damaged;
    return stored;
}

bool StorePendingRestore(const PendingRestore& restore)
{
    return SaveSetting(InitSettingsSection, MachineKey(restore.serial), PendingRestoreText(restore));
}

bool ClearPendingRestore(const QString& serial)
{
    const QString shared = GetSetting(InitSettingsSection, RestoreKey, {});
    if (!shared.isEmpty() && shared.section(QLatin1Char(';'), 0, 0) == serial &&
        !SaveSetting(InitSettingsSection, RestoreKey, {}))
        return false;
    return SaveSetting(InitSettingsSection, MachineKey(serial), {});
}

std::optional<std::uint8_t> TakeEarlierBoardSensitivityRestore(const QString& serial)
{
    const QString earlier = GetSetting(InitSettingsSection, EarlierBoardSensitivityKey, {});
    const qsizetype comma = earlier.lastIndexOf(QLatin1Char(','));
    if (comma < 0 || earlier.left(comma) != serial) return std::nullopt;
    SaveSetting(InitSettingsSection, EarlierBoardSensitivityKey, {});
    return ByteText(earlier.mid(comma + 1));
}
