#pragma once
// The sections of the settings store that the application's values live in.
// The analysis programs' section is theirs: handoff::Section in
// bridges/common/handoff_store.h.
#include <QLatin1StringView>

// What the screens remember between runs: folders, formats, card options,
// run modes, the random pool, counters.
inline constexpr QLatin1StringView InitSettingsSection("Init_settings");
// The preferences screen's values.
inline constexpr QLatin1StringView SetupSection("Setup");
