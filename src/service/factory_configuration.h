#pragma once
// What the factory window does with the machine's counters and identity,
// without widgets: the counter list, the hardware ID from its check boxes,
// the typed values checked against their fields, and the commands built in
// TxCmd. Counters are 32-bit and the serial number, hardware ID and year
// 16-bit fields, all unsigned.
#include "maintenance_common/identity_restore.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The 32 counters of a counters reply (RxReply), counter i at bytes 8 + 4i.
std::array<std::uint32_t, 32> CountersOfReply(const std::uint8_t* reply);
// "Error n: value" lines, CR LF ended, numbered from `firstNumber`.
QString ErrorViewLines(const std::array<std::uint32_t, 32>& counters, int firstNumber);

// Hardware-ID check boxes: flip plate (1), camera (2), board-number reader
// connector (4), large-index cards (8 and 16).
struct HardwareIdBits {
    bool flipPlate = false;
    bool camera = false;
    bool boardReader = false;
    bool largeIndex = false;
};
std::int32_t HardwareIdOfBits(const HardwareIdBits& bits);
HardwareIdBits BitsOfHardwareId(std::int32_t hardwareId);
// Bits 5 and 6 of the loaded ID (FactoryCommand::MachineHardwareIdBits) are
// not the factory's to choose; they are shown with the chosen bits, and the
// identity write keeps bits 0 to 4 (FactoryCommand::SegmentHardwareIdBits).

// A typed value: a whole decimal number from `minimum` to `maximum`, blanks
// around it allowed; nothing otherwise.
std::optional<std::uint32_t> WholeNumberIn(const QString& text, std::uint32_t minimum, std::uint32_t maximum);

// The identity as the factory writes it into the flash.
using MachineIdentity = IdentityValues;

// The typed texts of the identity, checked; `refusal` names the first field
// that does not fit.
struct IdentityTexts {
    QString serialNumber;
    QString hardwareId;
    QString day;
    QString month;
    QString year;
};
std::optional<MachineIdentity> IdentityOfTexts(const IdentityTexts& texts, QString& refusal);
// The dealt-boards text, checked; `refusal` is empty when it fits.
std::optional<std::uint32_t> DealtBoardsOfText(const QString& text, QString& refusal);

// Commands in TxCmd (bytes the command does not use carry filler).
void BuildReadCounters(std::uint8_t page);
void BuildReadIdentity(std::uint8_t page);
void BuildSetDealtBoards(std::uint32_t count);
void BuildClearErrorLog();
void BuildEraseIdentity();
// The long write: payload bytes 16 to 135 filler, then the identity in 8 to 15.
void BuildWriteIdentity(const MachineIdentity& identity);
