// The factory tool's TI-TXT dump converter, as the txt_hex button calls it
// after the records of an earlier dump. A dump it converts adds Intel HEX
// data records, each with its count and a check sum that adds up; one it
// refuses says why and adds nothing.
#include "fuzz_support.h"

#include "service/firmware_image_tools.h"

namespace {

const QByteArray EarlierRecords = QByteArrayLiteral(":0100000000FF\r\n");

bool HexDigits(const QByteArray& text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// A data record: ":", count, address, type 00, the data, the check sum, CR LF.
bool GoodDataRecord(const QByteArray& line)
{
    if (!line.startsWith(':') || line.size() < 11 || (line.size() - 1) % 2 != 0) return false;
    const QByteArray digits = line.mid(1);
    if (!HexDigits(digits)) return false;
    const QByteArray bytes = QByteArray::fromHex(digits);
    if (bytes.size() != 5 + static_cast<std::uint8_t>(bytes[0]) || bytes[3] != 0) return false;
    int sum = 0;
    for (char byte : bytes) sum += static_cast<std::uint8_t>(byte);
    const int address = static_cast<std::uint8_t>(bytes[1]) * 256 + static_cast<std::uint8_t>(bytes[2]);
    return sum % 256 == 0 && address + static_cast<std::uint8_t>(bytes[0]) <= 0x10000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray dump(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QByteArray records = EarlierRecords;
    QString error;
    if (TiTxtToIntelHex(dump, records, error)) {
        Require(records.startsWith(EarlierRecords), "the earlier records changed");
        const QByteArray added = records.mid(EarlierRecords.size());
        Require(added.isEmpty() || added.endsWith("\r\n"), "a record without its line end");
        for (const QByteArray& line : added.split('\n'))
            if (!line.isEmpty()) Require(line.endsWith('\r') && GoodDataRecord(line.chopped(1)), "a bad data record");
        Accepted();
    } else {
        Require(records == EarlierRecords, "a refused dump added records");
        Require(!error.isEmpty(), "a refused dump without its reason");
    }
    return 0;
}
