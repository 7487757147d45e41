#pragma once
// The identity that the factory window erases from a machine's flash and
// writes anew. Between the erase and the acknowledged write the machine holds
// no identity at all; what it held and what was to be written are kept in the
// settings store under the machine's USB serial string (the one name that
// survives the erase), so that a lost link in between loses neither.
#include <QString>
#include <cstdint>
#include <optional>

// Serial number, hardware ID and manufacture date, as the identity segment holds them.
struct IdentityValues {
    std::uint16_t serialNumber = 0;
    std::uint16_t hardwareId = 0;
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint16_t year = 0;
    bool operator==(const IdentityValues&) const = default;
};

struct PendingIdentityWrite {
    IdentityValues held;     // as the factory window read it
    IdentityValues toWrite;  // as it was about to be written
    bool operator==(const PendingIdentityWrite&) const = default;
};

// "serial,hardware,day,month,year;serial,hardware,day,month,year" and back.
QString PendingIdentityText(const PendingIdentityWrite& identity);
std::optional<PendingIdentityWrite> ParsePendingIdentity(const QString& text);

// What became of a write that did not end, judged from the identity the
// machine reports now, on what the identity segment holds (the machine adds
// hardware ID bits of its own): the erase alone reached it only when it holds
// neither what it held nor what was to be written.
enum class IdentityWriteOutcome {
    Written,     // the machine holds the identity to be written
    NotReached,  // it still holds its identity: neither the erase nor the write reached it
    Erased,      // it holds no identity of the two: erased and not written again
};
IdentityWriteOutcome JudgeIdentityWrite(const PendingIdentityWrite& pending, const IdentityValues& reported);

std::optional<PendingIdentityWrite> StoredIdentityWrite(const QString& usbSerial);
bool StoreIdentityWrite(const QString& usbSerial, const PendingIdentityWrite& identity);
bool ClearIdentityWrite(const QString& usbSerial);

// "serial 1001, hardware ID 76, date 4.3.2026"
QString IdentityDescription(const IdentityValues& identity);
// What the operator is told when a machine's identity was erased and not
// written again.
QString ErasedIdentityText(const PendingIdentityWrite& identity);
// What the operator is told when an update of the identity never reached the machine.
QString IdentityNotReachedText(const PendingIdentityWrite& identity);
