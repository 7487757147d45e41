/*
 * Saves and clears single settings while avoiding needless writes. SaveSettingOrTell adds a
 * message box to SaveSettingIfChanged, whereas ClearSetting reports failure through its result
 * alone.
 */
#include "core/setting_writes.h"

#include "core/messages.h"
#include "platform/prompts.h"
#include "platform/settings.h"

QString SettingsNotWrittenText(const QString& consequence)
{
    return QStringLiteral("The settings file ") + SettingsFilePath() + QStringLiteral(" cannot be written: ") +
           consequence + QLatin1Char('.');
}

void TellSettingsNotWritten(const QString& consequence)
{
    ShowMessage(SettingsNotWrittenText(consequence), MsgStyle::Critical, QStringLiteral("Settings Error"));
}

bool SaveSettingIfChanged(const QString& section, const QString& key, const QString& value, const QString& readDefault)
{
    // An empty optional equals no value, so a read that yields nothing leads to a write attempt.
    return TryGetSetting(section, key, readDefault) == value || SaveSetting(section, key, value);
}

bool SaveSettingOrTell(const QString& section, const QString& key, const QString& value, const QString& consequence,
                       const QString& readDefault)
{
    if (SaveSettingIfChanged(section, key, value, readDefault)) return true;
    TellSettingsNotWritten(consequence);
    return false;
}

bool ClearSetting(const QString& section, const QString& key)
{
    // The empty default makes a missing key look already cleared, so nothing is written for it.
    const std::optional<QString> stored = TryGetSetting(section, key, {});
    if (!stored) return false;
    return stored->isEmpty() || SaveSetting(section, key, {});
}
