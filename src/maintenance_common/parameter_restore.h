#pragma once
// Parameter pages that a maintenance tool changed for its run and that must go
// back into the machine. A tool stores the pages as the machine held them
// before it writes values of its own, and drops them once the machine holds
// what the operator accepted or the old values again. When the link is lost
// before that, they stay stored, and the maintenance screen writes them back
// the next time it opens on the same machine.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One parameter-page write (command 0x13): the page and its five value bytes.
struct PageWrite {
    std::uint8_t page = 0;
    std::array<std::uint8_t, 5> values{};
    bool operator==(const PageWrite&) const = default;
};

// The pages to put back into the machine of serial number `serial` (as the
// maintenance screen shows it), in the order they are written.
struct PendingRestore {
    QString serial;
    std::vector<PageWrite> pages;
    bool operator==(const PendingRestore&) const = default;
};

// "serial;page:v,v,v,v,v;page:..." and back; nothing for a text that is not
// one (a page outside 1..14, a value outside a byte, no page at all).
QString PendingRestoreText(const PendingRestore& restore);
std::optional<PendingRestore> ParsePendingRestore(const QString& text);

// The stored pages, in the settings store; nothing when none are stored.
std::optional<PendingRestore> StoredPendingRestore();
void StorePendingRestore(const PendingRestore& restore);
void ClearPendingRestore();

// The sensitivity that a board-switch calibration of an earlier version left
// to restore ("serial,value"), taken out of the store: nothing when there is
// none for the machine `serial`.
std::optional<std::uint8_t> TakeEarlierBoardSensitivityRestore(const QString& serial);
