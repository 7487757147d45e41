#pragma once
// The factory's firmware image tools: the boot loader as C source, the
// firmware package made from the DSP code and the FPGA bitstream, and TI-TXT
// dumps converted to one Intel HEX file. None talks to the machine. The
// procedures below build each output in memory; the Run...Tool procedures are
// what the factory window's buttons do (file dialogs, files, boxes).
#include "maintenance_common/firmware_images.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// boot.c: the bytes of the boot-loader image as "const unsigned char boot[]",
// sixteen elements a line, padded with 0xFF up to BootArrayMinimum elements;
// lines end with CR LF.
constexpr int BootArrayMinimum = 8192;
QByteArray BootSourceText(const QByteArray& image);

// The package (.adc): DSP length and FPGA length as 4-byte little-endian
// numbers, 8 zero bytes, the DSP code, the FPGA bitstream.
constexpr qsizetype ShortestDspCode = 9;
// The download announces an image's length in 16 bits with its header.
constexpr qsizetype LongestDspCode = LongestFirmwareImage;
constexpr qsizetype FpgaBitstreamLength = 54981;
QByteArray FirmwarePackage(const QByteArray& dspCode, const QByteArray& fpgaBitstream);

// The Intel HEX data records of one TI-TXT dump ("@" address lines, lines of
// up to 16 hexadecimal bytes, "q" at the end), one record per line; false
// with a message naming the line when the dump cannot be converted.
bool TiTxtToIntelHex(const QByteArray& dump, QByteArray& records, QString& error);
// "0A1F": four upper-case hexadecimal digits.
QString NumberToHex4(int value);
inline const QByteArray IntelHexEndRecord = QByteArrayLiteral(":00000001FF\r\n");
// The HEX file named after the first dump: its last three characters "hex".
QString HexOutputPath(const QString& firstDump);

// The factory window's buttons Boot, Prepare and txt_hex.
void RunBootTool();
void RunPrepareTool();
void RunTxtHexTool();
