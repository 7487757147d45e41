#pragma once
// Writes to the settings store whose loss matters. When the store does not
// take a value the operator is told in one box (logged, as every ShowMessage
// box) naming the settings file and what is not kept or not done for it;
// every such writer goes through here, so the operator always hears it the
// same way.
#include <QString>

// "The settings file <path> cannot be written: <consequence>."
QString SettingsNotWrittenText(const QString& consequence);
// Shows that text in a box titled "Settings Error" and logs it.
void TellSettingsNotWritten(const QString& consequence);
// Saves the value; a value the store holds already, as its readers take it
// (`readDefault` for a missing one), is not written again. True once the
// store holds it.
bool SaveSettingIfChanged(const QString& section, const QString& key, const QString& value,
                          const QString& readDefault = {});
// The same; when the store does not take it, tells the operator
// `consequence` and returns false.
bool SaveSettingOrTell(const QString& section, const QString& key, const QString& value, const QString& consequence,
                       const QString& readDefault = {});
// Empties the value of `key`; a value that is not there (or already empty)
// writes nothing. True once the store holds none.
bool ClearSetting(const QString& section, const QString& key);
