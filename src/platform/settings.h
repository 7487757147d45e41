#pragma once
// Per-user settings store: string values addressed by section and key.
//
// The analysis programs run in their own process and hand their results over
// through this store, so every read parses the file afresh and every write
// replaces the file atomically under a lock. A value written by one process is
// seen by the very next read in any other.
#include <QString>

#include <optional>

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue);
// The value, or the default when the store or the value is missing; nothing
// when the store exists but cannot be read, so a caller that must know can tell.
std::optional<QString> TryGetSetting(const QString& section, const QString& key, const QString& defaultValue);
// True once the value is in the file. A store that exists but cannot be read
// is left as it is: false, and nothing written.
bool SaveSetting(const QString& section, const QString& key, const QString& value);

// Path of the store: $XDG_CONFIG_HOME (or ~/.config) /Quorvel/quorvel.exe.ini.
QString SettingsFilePath();
