#include "maintenance_common/parameter_restore.h"

#include "core/settings_sections.h"
#include "platform/settings.h"

#include <QStringList>

namespace {

const QString RestoreKey = QStringLiteral("Parameters To Restore");
// Written by the calibration before its pages were kept as the others.
const QString EarlierBoardSensitivityKey = QStringLiteral("Board Switch Sensitivity To Restore");

constexpr int HighestPage = 14;

std::optional<std::uint8_t> ByteText(const QString& text)
{
    bool number = false;
    const uint value = text.toUInt(&number);
    if (!number || value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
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
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() < 2) return std::nullopt;
    PendingRestore restore{parts[0], {}};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QStringList pageAndValues = parts[i].split(QLatin1Char(':'));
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
        restore.pages.push_back(write);
    }
    return restore;
}

std::optional<PendingRestore> StoredPendingRestore()
{
    return ParsePendingRestore(GetSetting(InitSettingsSection, RestoreKey, {}));
}

void StorePendingRestore(const PendingRestore& restore) { SaveSetting(InitSettingsSection, RestoreKey, PendingRestoreText(restore)); }

void ClearPendingRestore() { SaveSetting(InitSettingsSection, RestoreKey, {}); }

std::optional<std::uint8_t> TakeEarlierBoardSensitivityRestore(const QString& serial)
{
    const QString earlier = GetSetting(InitSettingsSection, EarlierBoardSensitivityKey, {});
    const qsizetype comma = earlier.lastIndexOf(QLatin1Char(','));
    if (comma < 0 || earlier.left(comma) != serial) return std::nullopt;
    SaveSetting(InitSettingsSection, EarlierBoardSensitivityKey, {});
    return ByteText(earlier.mid(comma + 1));
}
