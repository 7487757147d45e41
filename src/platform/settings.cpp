#include "platform/settings.h"

#include "platform/settings_file.h"

#include <QFile>

// Read afresh at every call: another process may have replaced the file a
// moment ago with one of the same size and time stamp, which no cheaper check
// can tell apart. The file is small.

QString SettingsFilePath() { return QFile::decodeName(QByteArray::fromStdString(settings_file::StorePath())); }

std::optional<QString> TryGetSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    const settings_file::ReadResult store = settings_file::Read(settings_file::StorePath());
    if (store.outcome == settings_file::ReadOutcome::Failed) return std::nullopt;
    const auto& sections = store.sections;
    auto s = sections.find(section.toStdString());
    if (s == sections.end()) return defaultValue;
    auto k = s->second.find(key.toStdString());
    return k == s->second.end() ? defaultValue : QString::fromStdString(k->second);
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    return TryGetSetting(section, key, defaultValue).value_or(defaultValue);
}

bool SaveSetting(const QString& section, const QString& key, const QString& value)
{
    return settings_file::Update(settings_file::StorePath(), [&](settings_file::Sections& sections) {
        sections[section.toStdString()][key.toStdString()] = value.toStdString();
    });
}
