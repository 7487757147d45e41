#pragma once
// Parameter pages that a maintenance tool changed for its run and that must go
// back into the machine. A tool stores the pages as the machine reported them
// before it writes values of its own, and drops them once the machine has
// acknowledged what the operator accepted or the old values again. When the
// link is lost (or the program stops) before that, they stay stored, and the
// maintenance screen puts them back the next time it opens on the same
// machine, but only over what the tool itself left there: values the machine
// holds that the tool never wrote (saved since) are the operator's to keep,
// and the screen asks, showing both.
//
// Each machine has a record of its own under its USB serial string, the one
// name no two machines share (the identity serial is 65535 on every machine
// whose factory write was cut off). Records that an earlier version kept
// under the identity serial are read once, when the machine has none of its
// own, and dropped with it.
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

// What to put back into the machine of USB serial string `serial`.
struct PendingRestore {
    QString serial;
    // The pages as the machine held them before the tool, in the order they
    // are written back.
    std::vector<PageWrite> pages;
    // The pages the tool writes of its own, exactly; empty when it cannot
    // say (the calibration's sweep tries every value).
    std::vector<PageWrite> left;
    bool operator==(const PendingRestore&) const = default;
};

// "serial;page:v,v,v,v,v;...;+page:v,v,v,v,v;..." (the "+" pages are those
// the tool left; the serial percent-encoded) and back.
QString PendingRestoreText(const PendingRestore& restore);
// The whole record, or nothing for a text that is not one (a page outside
// 1..14, a value outside a byte, no page to put back).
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
// The record of the machine of USB serial `usbSerial`; when it has none, one
// an earlier version kept under its identity serial `identitySerial` (none
// is looked for while that is empty).
StoredRestore StoredPendingRestore(const QString& usbSerial, const QString& identitySerial = {});
// True once the record is in the store; a tool that cannot keep it must not
// write values of its own.
bool StorePendingRestore(const PendingRestore& restore);
// Drops the machine's record and those an earlier version kept for its
// identity serial; true once the store holds none of them. A record that was
// never kept writes nothing.
bool ClearPendingRestore(const QString& usbSerial, const QString& identitySerial = {});

// The record of a tool that has ended (the machine holds what the operator
// accepted, or its own values again) is dropped; one the store does not let
// go stays owed for this run of the program: dropped at the next chance and
// never taken for a tool that did not end, until a tool keeps a record anew.
// True once dropped.
bool DropEndedRestore(const QString& usbSerial, const QString& identitySerial);
bool RestoreDropOwed(const QString& usbSerial);
void ResetOwedRestoreDrops();

// The sensitivity that a board-switch calibration of an earlier version left
// to put back ("serial,value" by identity serial): nothing when there is none
// for `identitySerial`. ClearPendingRestore drops it.
std::optional<std::uint8_t> EarlierBoardSensitivityRestore(const QString& identitySerial);

// A page of the record that the machine no longer holds as before the tool.
struct PageDifference {
    PageWrite before;
    std::optional<PageWrite> now;  // as the machine reports it; nothing when it was not read
    bool leftByTool = false;       // `now` is what the tool itself wrote there
};
// The record's pages against the machine's (in the write's layout, as the
// machine reports them now), in the record's order.
std::vector<PageDifference> CompareWithMachine(const PendingRestore& restore,
                                               const std::vector<PageWrite>& machinePages);
