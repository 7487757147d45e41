#pragma once
// Parameter pages that a maintenance tool changed for its run and that must go
// back into the machine. A tool stores the pages as the machine reported them
// before it writes values of its own, and drops them once the machine has
// acknowledged what the operator accepted or the old values again. When the
// link is lost before that, they stay stored, and the maintenance screen
// writes them back the next time it opens on the same machine. Each machine
// (by its serial number) has a record of its own, so a tool on one machine
// never touches what another machine is owed.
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

// "serial;page:v,v,v,v,v;page:..." and back.
QString PendingRestoreText(const PendingRestore& restore);
// The whole record, or nothing for a text that is not one (a page outside
// 1..14, a value outside a byte, no page at all).
std::optional<PendingRestore> ParsePendingRestore(const QString& text);

// What the store holds for one machine.
struct StoredRestore {
    enum class State {
        None,        // nothing pending
        Found,       // `restore` is the whole record
        Damaged,     // `text` could not be read whole: `restore` holds the pages that could
        Unreadable,  // the settings store itself cannot be read
    };
    State state = State::None;
    PendingRestore restore;
    QString text;  // the stored text, as found
};
StoredRestore StoredPendingRestore(const QString& serial);
// True once the record is in the store; a tool that cannot keep it must not
// write values of its own.
bool StorePendingRestore(const PendingRestore& restore);
// Drops the record of machine `serial`; true once the store no longer holds it.
bool ClearPendingRestore(const QString& serial);

// The sensitivity that a board-switch calibration of an earlier version left
// to restore ("serial,value"), taken out of the store: nothing when there is
// none for the machine `serial`.
std::optional<std::uint8_t> TakeEarlierBoardSensitivityRestore(const QString& serial);
