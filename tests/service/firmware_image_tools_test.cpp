// The firmware image tools: boot.c compiled and read back, the package's
// header and refusals, and TI-TXT dumps to Intel HEX checked by a reader of
// our own.
#include "service/firmware_image_tools.h"

#include "maintenance/firmware_package.h"

#include "support/scripted_prompts.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Runs the boot, prepare and text-to-hex tools and checks the files and message boxes they
// produce. The answers to the file dialogs are queued on ScriptedPrompts in the order in which a
// tool opens its dialogs, so they have to be in place before the tool is called. The tools work on
// files in a temporary folder, and the tests read the results back from there. BootSourceText and
// TiTxtToIntelHex are also called directly, without dialogs. Pattern supplies the input data,
// which repeats every 256 bytes; seed 1 gives 1, 14, 27 and so on.
QByteArray Pattern(qsizetype length, int seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 13 + seed);
    return bytes;
}

class ImageToolsTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        WriteTestFile(path, bytes);
        return path;
    }
    // An unreadable or absent file gives an empty array, so a tool that wrote nothing shows up as
    // a wrong size or content in the comparison.
    QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void AnswerFile(const QString& path) { prompts.AnswerFile({true, path, 1}); }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const ShownBox& box : prompts.boxes()) texts << box.text;
        return texts;
    }

    QTemporaryDir folder;
    // Tests that loop over cases create a local ScriptedPrompts that takes the place of this one,
    // so that boxes and dialogs are counted for one case at a time.
    ScriptedPrompts prompts;
};

// boot.c as a compiler sees it: the array holds the image and then 0xFF up to
// 8192 bytes.
TEST_F(ImageToolsTest, BootSourceCompilesToTheImageAndItsPadding)
{
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("g++"));
    if (compiler.isEmpty()) GTEST_SKIP() << "no g++";
    const QByteArray image = Pattern(100, 3);
    AnswerFile(Write(QStringLiteral("boot.adb"), image));
    AnswerFile(folder.filePath(QStringLiteral("boot.c")));
    RunBootTool();
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("      boot.c written OK       ")});

    // The program includes boot.c and writes sizeof boot bytes, so its output shows the array's
    // real length as well as its values.
    Write(QStringLiteral("dump.cpp"),
          "#include <cstdio>\n#include \"boot.c\"\n"
          "int main() { std::fwrite(boot, 1, sizeof boot, stdout); }\n");
    QProcess build;
    build.setWorkingDirectory(folder.path());
    build.start(compiler, {QStringLiteral("-o"), QStringLiteral("dump"), QStringLiteral("dump.cpp")});
    ASSERT_TRUE(build.waitForFinished(60000));
    ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
    QProcess run;
    run.start(folder.filePath(QStringLiteral("dump")), QStringList{});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.readAllStandardOutput(), image + QByteArray(8192 - 100, '\xFF'));
}

TEST(BootSource, LayoutOfTheArray)
{
    // Full lines hold 16 elements. 8192 elements make 512 full lines, so the closing brace gets a
    // line of its own; 8200 leave 8 on a last line and the brace follows them. Images shorter than
    // 8192 bytes are padded to that length, longer ones are not.
    const struct {
        qsizetype length;
        qsizetype elements;
        bool closeOnOwnLine;
    } cases[] = {{100, 8192, true}, {8192, 8192, true}, {8200, 8200, false}, {0, 8192, true}};
    for (const auto& c : cases) {
        const QByteArray image = Pattern(c.length, 1);
        const QByteArray text = BootSourceText(image);
        QList<QByteArray> lines = text.split('\n');
        ASSERT_TRUE(lines.last().isEmpty());
        lines.removeLast();
        for (const QByteArray& line : lines) EXPECT_TRUE(line.endsWith('\r')) << c.length;
        EXPECT_EQ(lines.first(), "const unsigned char boot[] = {\r");
        EXPECT_EQ(lines.last().endsWith("};\r"), true);
        EXPECT_EQ(lines.last() == "};\r", c.closeOnOwnLine) << c.length;
        EXPECT_EQ(text.count("0x"), c.elements) << c.length;
        // The padding plus the image's own FF bytes: 8092 for the 100-byte image, whose pattern
        // would first reach FF at index 118, and 32 for the 8192-byte one, which needs no padding.
        EXPECT_EQ(text.count("0xFF,"), c.elements - c.length + image.count('\xFF')) << c.length;
        EXPECT_EQ(lines[1].count(','), 16);
    }
    EXPECT_TRUE(BootSourceText(QByteArray(1, '\x0A')).startsWith("const unsigned char boot[] = {\r\n0x0A,0xFF,"));
}

TEST_F(ImageToolsTest, PackageHeaderAndContents)
{
    // Nine bytes is the shortest code accepted; the test of the size limits has 8 refused.
    const QByteArray code = Pattern(9, 1);
    const QByteArray bitstream = Pattern(FpgaBitstreamLength, 2);
    AnswerFile(Write(QStringLiteral("code.dsp"), code));
    AnswerFile(Write(QStringLiteral("fpga.bit"), bitstream));
    const QString output = folder.filePath(QStringLiteral("new.adc"));
    AnswerFile(output);
    RunPrepareTool();

    const QByteArray package = Read(output);
    ASSERT_EQ(package.size(), 16 + 9 + FpgaBitstreamLength);
    // Two little-endian lengths of four bytes each, 9 for the code and 0xD6C5 = 54981 for the
    // bitstream, then eight zero bytes.
    EXPECT_EQ(package.left(16).toHex(), QByteArray("09000000c5d6000000000000"
                                                   "00000000"));
    EXPECT_EQ(package.mid(16, 9), code);
    EXPECT_EQ(package.mid(25), bitstream);
    EXPECT_TRUE(prompts.boxes().empty());
    const QStringList filters{prompts.fileDialogs()[0].filters[0], prompts.fileDialogs()[1].filters[0],
                              prompts.fileDialogs()[2].filters[0]};
    EXPECT_EQ(filters, (QStringList{"DSP code (code.dsp)", "DSP code (*.bit)", "Quorvel code (*.adc)"}));
}

TEST_F(ImageToolsTest, PackageSizesOutsideTheLimitsWriteNothing)
{
    const QString sizeError = QStringLiteral("File size error");
    // Code the download could not announce in its 16-bit image header.
    const QString tooLong = QStringLiteral("File size error: code.dsp is too long; it may hold at most 65519 bytes");
    // 65519 code bytes and the 16-byte image header make 65535, the most 16 bits can hold, so
    // 65520 is the first length refused as too long. 65536 would wrap to 0 in 16 bits and still
    // has to get that message. The code is checked before the bitstream is asked for, hence one
    // dialog in those cases.
    const struct {
        qsizetype code;
        qsizetype bitstream;
        int dialogs;  // the dialogs shown before the refusal
        QString box;
    } cases[] = {{8, FpgaBitstreamLength, 1, sizeError},
                 {65520, FpgaBitstreamLength, 1, tooLong},
                 {65536, FpgaBitstreamLength, 1, tooLong},
                 {100, FpgaBitstreamLength - 1, 2, sizeError},
                 {100, FpgaBitstreamLength + 1, 2, sizeError}};
    for (const auto& c : cases) {
        ScriptedPrompts local;
        local.AnswerFile({true, Write(QStringLiteral("code.dsp"), Pattern(c.code, 1)), 1});
        if (c.dialogs == 2) local.AnswerFile({true, Write(QStringLiteral("fpga.bit"), Pattern(c.bitstream, 1)), 1});
        RunPrepareTool();
        ASSERT_EQ(local.boxes().size(), 1u) << c.code << " " << c.bitstream;
        EXPECT_EQ(local.boxes()[0].text, c.box);
        EXPECT_EQ(local.boxes()[0].style, MsgStyle::OkOnly);
        EXPECT_EQ(static_cast<int>(local.fileDialogs().size()), c.dialogs);
    }
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.adc")}, QDir::Files), QStringList{});
}

// The longest code the tool takes is a package that Download takes too.
TEST_F(ImageToolsTest, TheLongestCodeMakesAPackageThatDownloadTakes)
{
    AnswerFile(Write(QStringLiteral("code.dsp"), Pattern(LongestDspCode, 1)));
    AnswerFile(Write(QStringLiteral("fpga.bit"), Pattern(FpgaBitstreamLength, 2)));
    const QString output = folder.filePath(QStringLiteral("longest.adc"));
    AnswerFile(output);
    RunPrepareTool();
    EXPECT_TRUE(prompts.boxes().empty());
    // The image buffers and lengths are global, so they are cleared first; the length checked
    // below then comes from this load.
    ClearFirmwareImageData();
    EXPECT_EQ(LoadFirmwarePackageFile(output, 0), FirmwarePackageCheck::Loaded);
    EXPECT_EQ(DspImageLength, 65519);
}

// An Intel HEX reader of the test's own: every record's form and checksum,
// the data by address, the end record last.
struct IntelHex {
    std::map<int, std::uint8_t> bytes;
    std::vector<int> recordAddresses;
    bool ended = false;
};

// Returns nullopt at the first departure from the expected form, and also for an empty text,
// because that has no end record.
std::optional<IntelHex> ReadIntelHex(const QByteArray& text)
{
    IntelHex hex;
    QList<QByteArray> lines = text.split('\n');
    if (!lines.last().isEmpty()) return std::nullopt;
    lines.removeLast();
    for (const QByteArray& crLine : lines) {
        if (hex.ended || !crLine.endsWith('\r') || !crLine.startsWith(':')) return std::nullopt;
        const QByteArray digits = crLine.mid(1, crLine.size() - 2);
        if (digits != digits.toUpper() || digits.size() % 2 != 0) return std::nullopt;
        const QByteArray record = QByteArray::fromHex(digits);
        // fromHex skips characters that are not hex digits, so converting back and comparing
        // exposes them. Five bytes is the least a record has: count, two address bytes, type and
        // checksum.
        if (record.toHex().toUpper() != digits || record.size() < 5) return std::nullopt;
        const int count = static_cast<std::uint8_t>(record[0]);
        if (record.size() != count + 5) return std::nullopt;
        int sum = 0;
        for (char byte : record) sum += static_cast<std::uint8_t>(byte);
        // The checksum makes the whole record add up to a multiple of 256: for the bytes 00 to 0F
        // at F000, 0x10 + 0xF0 + 0x78 + 0x88 = 0x200.
        if (sum % 256 != 0) return std::nullopt;
        const int address = static_cast<std::uint8_t>(record[1]) * 256 + static_cast<std::uint8_t>(record[2]);
        const int type = static_cast<std::uint8_t>(record[3]);
        if (type == 1) {
            // With no data and address 0 the end record can only read :00000001FF. Any line after
            // it fails the first check of the loop.
            if (count != 0 || address != 0) return std::nullopt;
            hex.ended = true;
            continue;
        }
        if (type != 0) return std::nullopt;
        hex.recordAddresses.push_back(address);
        for (int i = 0; i < count; ++i) hex.bytes[address + i] = static_cast<std::uint8_t>(record[4 + i]);
    }
    if (!hex.ended) return std::nullopt;
    return hex;
}

TEST(TiTxt, RecordOfTheBytes00To0FAtF000)
{
    QByteArray records;
    QString error;
    ASSERT_TRUE(TiTxtToIntelHex("@F000\r\n00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\nq\r\n", records, error));
    EXPECT_EQ(records, ":10F00000000102030405060708090A0B0C0D0E0F88\r\n");
    // Bytes that sum with the length and address to a multiple of 256 give 00.
    records.clear();
    ASSERT_TRUE(TiTxtToIntelHex("@0000\r\nF0 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\r\nq\r\n", records, error));
    EXPECT_EQ(records.right(4), "00\r\n");
}

TEST_F(ImageToolsTest, TwoDumpsMakeOneHexFileThatReadsBack)
{
    // Several sections, lower-case digits, a short last line, LF line ends.
    const QByteArray first =
        "@1000\r\n"
        "00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff\r\n"
        "01 02 03\r\n"
        "@1100\r\n"
        "fe ed\r\n"
        "q\r\n";
    const QByteArray second = "@fff0\n10 20 30 40 50 60 70 80 90 A0 B0 C0 D0 E0 F0 FF\nq\n";
    AnswerFile(Write(QStringLiteral("firm.txt"), first));
    AnswerFile(Write(QStringLiteral("boot.txt"), second));
    RunTxtHexTool();
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("     Done     ")});

    const auto hex = ReadIntelHex(Read(folder.filePath(QStringLiteral("firm.hex"))));
    ASSERT_TRUE(hex.has_value());
    // The 19 bytes at 1000 split into a record of 16 and one of 3, and a new @ address starts a
    // new record. The reader refuses anything after an end record, so this also shows that the
    // first dump's q line writes none.
    EXPECT_EQ(hex->recordAddresses, (std::vector<int>{0x1000, 0x1010, 0x1100, 0xFFF0}));
    std::map<int, std::uint8_t> expected;
    for (int i = 0; i < 16; ++i) expected[0x1000 + i] = static_cast<std::uint8_t>(i * 0x11);
    expected[0x1010] = 1, expected[0x1011] = 2, expected[0x1012] = 3;
    expected[0x1100] = 0xFE, expected[0x1101] = 0xED;
    for (int i = 0; i < 15; ++i) expected[0xFFF0 + i] = static_cast<std::uint8_t>((i + 1) * 0x10);
    expected[0xFFFF] = 0xFF;
    EXPECT_EQ(hex->bytes, expected);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("boot.hex"))));
}

TEST_F(ImageToolsTest, DumpsThatCannotBeConvertedWriteNothing)
{
    // From FFF8 only 8 bytes fit up to FFFF, so 10 are too many. Line numbers in the messages
    // count from 1 and include the @ line.
    const struct {
        const char* name;
        QByteArray dump;
        const char* message;
    } cases[] = {
        {"past FFFF", "@FFF8\r\n00 01 02 03 04 05 06 07 08 09\r\nq\r\n", "Data past address FFFF at line 2"},
        {"address of five digits", "@10000\r\n00\r\nq\r\n", "does not fit a four-digit HEX address"},
        {"no q", "@0000\r\n00 01\r\n", "ends without its q line"},
        {"not hex", "@0000\r\n00 0G\r\nq\r\n", "\"0G\" at line 2 is not a hexadecimal byte"},
        {"no address", "00 01\r\nq\r\n", "Data before the first @ address at line 1"},
    };
    const QString good = Write(QStringLiteral("good.txt"), "@0000\r\n00\r\nq\r\n");
    for (const auto& c : cases) {
        ScriptedPrompts local;
        local.AnswerFile({true, good, 1});
        // The bad dump comes second, after a sound one; still no good.hex may appear, not even
        // with the first dump's data.
        local.AnswerFile({true, Write(QStringLiteral("bad.txt"), c.dump), 1});
        RunTxtHexTool();
        ASSERT_EQ(local.boxes().size(), 1u) << c.name;
        EXPECT_TRUE(local.boxes()[0].text.contains(QString::fromLatin1(c.message)))
            << c.name << " " << local.boxes()[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("good.hex")))) << c.name;
    }
}

TEST_F(ImageToolsTest, AHexFileIsNeverWrittenOverADump)
{
    const QByteArray dump = "@0000\r\n00\r\nq\r\n";
    // A first dump whose name already ends in "hex", and a second dump named as the output.
    const struct {
        QString first;
        QString second;
    } cases[] = {{Write(QStringLiteral("dump.hex"), dump), Write(QStringLiteral("b.txt"), dump)},
                 {Write(QStringLiteral("a.txt"), dump), Write(QStringLiteral("a.hex"), dump)}};
    for (const auto& c : cases) {
        ScriptedPrompts local;
        local.AnswerFile({true, c.first, 1});
        local.AnswerFile({true, c.second, 1});
        RunTxtHexTool();
        ASSERT_EQ(local.boxes().size(), 1u);
        EXPECT_TRUE(local.boxes()[0].text.startsWith(QStringLiteral("The HEX file would replace")));
        // Both dumps must keep their content, so the refusal has to come before the output file is
        // opened for writing.
        EXPECT_EQ(Read(c.first), dump);
        EXPECT_EQ(Read(c.second), dump);
    }
}

TEST_F(ImageToolsTest, ACancelledDialogEndsATool)
{
    // Each tool is given one answer, so cancelling its first dialog must end it without asking for
    // another.
    prompts.AnswerFile({false, {}, 1});
    RunBootTool();
    prompts.AnswerFile({false, {}, 1});
    RunPrepareTool();
    prompts.AnswerFile({false, {}, 1});
    RunTxtHexTool();
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{});
}

}  // namespace
