// The firmware package check of the Download command, without the screen:
// sizes, the length words, images too long for their buffers, the version
// rule of the video hardware, and files that cannot be read.
#include "maintenance/firmware_package.h"
#include "maintenance_common/firmware_images.h"
#include "maintenance_common/maintenance_state.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The lowest byte goes first: 300, which is 0x12C, becomes 2C 01 00 00.
void AppendWord(QByteArray& bytes, quint32 word)
{
    for (int b = 0; b < 4; ++b) bytes.append(static_cast<char>(word >> (8 * b)));
}

// A package with the given header words and `dsp` and `fpga` bytes of data;
// the DSP code carries `major`.`minor` in its bytes 16 and 17.
QByteArray RawPackage(quint32 dspWord, quint32 fpgaWord, int dsp, int fpga, std::uint8_t major = 3,
                      std::uint8_t minor = 0x12)
{
    QByteArray bytes;
    AppendWord(bytes, dspWord);
    AppendWord(bytes, fpgaWord);
    // Two zero words fill the header up to 16 bytes, so the DSP code starts at offset 16 and the
    // bitstream at 16 + `dsp`.
    AppendWord(bytes, 0);
    AppendWord(bytes, 0);
    // The two images use different steps and offsets, 7 and 1 here against 5 and 3 below, so data
    // copied from the wrong image does not match.
    for (int i = 0; i < dsp; ++i) bytes.append(static_cast<char>(i * 7 + 1));
    // Shorter code has no room for a version. Writing it anyway would put the bytes into the
    // bitstream's place or past the end.
    if (dsp >= 18) {
        bytes[16 + 16] = static_cast<char>(major);
        bytes[16 + 17] = static_cast<char>(minor);
    }
    for (int i = 0; i < fpga; ++i) bytes.append(static_cast<char>(i * 5 + 3));
    return bytes;
}

// The header words equal the real sizes, so these packages pass the length check: Package(100,
// 200) is 316 bytes, 16 + 100 + 200. Tests that need a mismatch call RawPackage instead.
QByteArray Package(int dsp, int fpga, std::uint8_t major = 3, std::uint8_t minor = 0x12)
{
    return RawPackage(static_cast<quint32>(dsp), static_cast<quint32>(fpga), dsp, fpga, major, minor);
}

}  // namespace

// Two limits are tried on both sides. The whole file may have 131050 bytes, 16 + 65519 + 65515,
// and one more is refused. An image may have 65519 bytes, which makes 65535 with its header; 65520
// would make 65536. The lengths are also tried with their top four bits set, which must be
// ignored.
TEST(FirmwarePackage, SizesAndLengthWords)
{
    struct Case {
        const char* what;
        QByteArray package;
        FirmwarePackageCheck result;
        std::int32_t dspLength;
        std::int32_t fpgaLength;
    };
    const QByteArray sixteenZeros(16, '\0');
    QByteArray oneByteLong = Package(100, 200);
    oneByteLong.append('\0');
    // The largest package the command takes: DSP code filling its buffer.
    const Case cases[] = {
        {"header alone, both images empty", sixteenZeros, FirmwarePackageCheck::BadFile, -1, -1},
        {"DSP code without a bitstream", Package(20000, 0), FirmwarePackageCheck::BadFile, -1, -1},
        {"bitstream without DSP code", Package(0, 200), FirmwarePackageCheck::BadFile, -1, -1},
        {"9 bytes", QByteArray(9, '\0'), FirmwarePackageCheck::BadFile, -1, -1},
        {"15 bytes", QByteArray(15, '\0'), FirmwarePackageCheck::BadFile, -1, -1},
        {"8 bytes", QByteArray(8, '\0'), FirmwarePackageCheck::BadFile, -1, -1},
        {"empty", QByteArray(), FirmwarePackageCheck::BadFile, -1, -1},
        {"top bits of the lengths do not count", RawPackage(0xF0000000u | 100u, 0x30000000u | 200u, 100, 200),
         FirmwarePackageCheck::Loaded, 100, 200},
        {"a byte more than the lengths", oneByteLong, FirmwarePackageCheck::BadFile, -1, -1},
        {"a byte fewer than the lengths", RawPackage(101, 200, 100, 200), FirmwarePackageCheck::BadFile, -1, -1},
        {"131050 bytes that add up", Package(65519, 65515), FirmwarePackageCheck::Loaded, 65519, 65515},
        {"131051 bytes", Package(65519, 65516), FirmwarePackageCheck::BadFile, -1, -1},
        // The image header announces at most 65535 bytes with itself.
        {"DSP code longer than a header announces", Package(65520, 100), FirmwarePackageCheck::ImageTooLong, -1, -1},
        {"bitstream longer than a header announces", Package(20, 65520), FirmwarePackageCheck::ImageTooLong, -1, -1},
    };
    for (const Case& c : cases) {
        ResetFirmwareImages();
        // The lengths are set to -1 after the reset, so a loaded package must have written them
        // itself.
        DspImageLength = -1;
        FpgaImageLength = -1;
        // Hardware id 0 lacks the video bit, so the version rule cannot decide any of these cases.
        EXPECT_EQ(LoadFirmwarePackage(c.package, 0), c.result) << c.what;
        // The file size is recorded for refused packages too, including the empty one.
        EXPECT_EQ(FirmwareFileSize, c.package.size()) << c.what;
        if (c.result == FirmwarePackageCheck::Loaded) {
            EXPECT_EQ(DspImageLength, c.dspLength) << c.what;
            EXPECT_EQ(FpgaImageLength, c.fpgaLength) << c.what;
        }
        if (c.result != FirmwarePackageCheck::Loaded) {
            // Nothing of a refused package reaches the buffers.
            EXPECT_TRUE(std::all_of(DspImage.begin(), DspImage.end(), [](std::uint8_t b) { return b == 0; })) << c.what;
            EXPECT_TRUE(std::all_of(FpgaImage.begin(), FpgaImage.end(), [](std::uint8_t b) { return b == 0; }))
                << c.what;
        }
    }
}

TEST(FirmwarePackage, ImagesGoToTheBuffersAfterTheirHeaderSpace)
{
    ResetFirmwareImages();
    const QByteArray package = Package(300, 54981);
    ASSERT_EQ(LoadFirmwarePackage(package, 0), FirmwarePackageCheck::Loaded);
    // The first 16 bytes of each buffer are left for the image header, which loading does not fill
    // in.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(DspImage[static_cast<std::size_t>(i)], 0) << i;
        EXPECT_EQ(FpgaImage[static_cast<std::size_t>(i)], 0) << i;
    }
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(DspImage[static_cast<std::size_t>(16 + i)], static_cast<std::uint8_t>(package[16 + i])) << i;
    // The bitstream starts at 316 in the package, after the 16 header bytes and 300 bytes of DSP
    // code. ASSERT stops at the first wrong byte instead of reporting thousands.
    for (int i = 0; i < 54981; ++i)
        ASSERT_EQ(FpgaImage[static_cast<std::size_t>(16 + i)], static_cast<std::uint8_t>(package[316 + i])) << i;
    // The byte right after each image is still zero, so the copy did not run past its length.
    EXPECT_EQ(DspImage[316], 0);
    EXPECT_EQ(FpgaImage[16 + 54981], 0);
    EXPECT_EQ(FirmwareFileSize, 16 + 300 + 54981);
}

// The version counts only when bit 0x20 of the hardware id is set, and the major number is
// compared first: 1.99 is too old although its minor 0x99 is above 0x80, and 3.00 is accepted
// although its minor is below.
TEST(FirmwarePackage, VideoHardwareNeedsCodeOf280OrLater)
{
    struct Case {
        std::int32_t hardwareId;
        std::uint8_t major;
        std::uint8_t minor;
        FirmwarePackageCheck result;
    };
    const Case cases[] = {
        {0x20, 2, 0x7F, FirmwarePackageCheck::TooOldForHardware},
        {0x20, 2, 0x70, FirmwarePackageCheck::TooOldForHardware},
        {0x20 | 0x08, 1, 0x99, FirmwarePackageCheck::TooOldForHardware},
        {0x20, 2, 0x80, FirmwarePackageCheck::Loaded},
        {0x20, 3, 0x00, FirmwarePackageCheck::Loaded},
        {0xDF, 2, 0x10, FirmwarePackageCheck::Loaded},  // every bit but the video one
        {0, 1, 0x00, FirmwarePackageCheck::Loaded},
    };
    for (const Case& c : cases) {
        ResetFirmwareImages();
        EXPECT_EQ(LoadFirmwarePackage(Package(100, 10, c.major, c.minor), c.hardwareId), c.result)
            << c.hardwareId << " " << int(c.major) << "." << int(c.minor);
    }
    // Code too short to carry a version reads as 0.00.
    ResetFirmwareImages();
    // The lengths add up and both images hold data, so only the version rule can refuse this
    // package.
    EXPECT_EQ(LoadFirmwarePackage(Package(10, 10), 0x20), FirmwarePackageCheck::TooOldForHardware);
}

TEST(FirmwarePackage, FilesThatCannotBeReadAreBadFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString good = folder.filePath(QStringLiteral("good.adc"));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Package(40, 20));
    // Closing writes out what is still buffered, so the load below sees the whole package.
    file.close();
    EXPECT_EQ(LoadFirmwarePackageFile(good, 0), FirmwarePackageCheck::Loaded);
    EXPECT_EQ(DspImageLength, 40);

    // The good load left a length of 40. After this reset, the 0 expected at the end shows that no
    // failed read set a length.
    ResetFirmwareImages();
    EXPECT_EQ(LoadFirmwarePackageFile(folder.filePath(QStringLiteral("missing.adc")), 0),
              FirmwarePackageCheck::BadFile);
    // A path that exists but names a folder is refused like a missing file.
    EXPECT_EQ(LoadFirmwarePackageFile(folder.path(), 0), FirmwarePackageCheck::BadFile);
    ASSERT_TRUE(QFile::setPermissions(good, QFileDevice::WriteOwner));
    if (!QFile(good).open(QIODevice::ReadOnly)) {  // not when the tests run as root
        EXPECT_EQ(LoadFirmwarePackageFile(good, 0), FirmwarePackageCheck::BadFile);
    }
    EXPECT_EQ(DspImageLength, 0);
}

TEST(FirmwarePackage, ClearingLeavesTheLastIndexAndHardwareIdReadsLikeTheBox)
{
    // Filling with 9 makes cleared and untouched bytes distinguishable: indexes 0 to 65535 are
    // cleared, while 65536 keeps its 9.
    DspImage.fill(9);
    FpgaImage.fill(9);
    ClearFirmwareImageData();
    EXPECT_EQ(DspImage[65535], 0);
    EXPECT_EQ(DspImage[65536], 9);
    EXPECT_EQ(FpgaImage[0], 0);
    EXPECT_EQ(FpgaImage[65536], 9);

    // The text is read as decimal, so "40" gives 40 and not 0x40. Blanks around the number are
    // accepted, and text that does not start with a number gives 0.
    EXPECT_EQ(HardwareIdOfText(QStringLiteral("40")), 40);
    EXPECT_EQ(HardwareIdOfText(QStringLiteral(" 32 ")), 32);
    EXPECT_EQ(HardwareIdOfText(QString()), 0);
    EXPECT_EQ(HardwareIdOfText(QStringLiteral("x32")), 0);
}

TEST(MaintenanceTexts, LeadingNumbersRoundToAByte)
{
    struct Case {
        const char* text;
        int value;
    };
    // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and 0.5 gives 0. Results are
    // held within 0 to 255, so -3 gives 0 and 300 gives 255. Text after the number is ignored, and
    // text without a leading number gives 0.
    const Case cases[] = {{"12.5", 12}, {"13.5", 14}, {"abc", 0}, {"", 0},        {"7 mm", 7},
                          {" 42", 42},  {"300", 255}, {"-3", 0},  {"254.6", 255}, {"0.5", 0}};
    for (const Case& c : cases) EXPECT_EQ(LeadingNumberByte(QString::fromLatin1(c.text)), c.value) << c.text;
}
