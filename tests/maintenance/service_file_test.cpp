// The service file's text and its reader, without a window.
#include "maintenance_common/service_file.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A file with a different value in every field, so a field written to the
// wrong place or read from the wrong place shows.
ServiceFile SampleFile()
{
    // The tests below compare against these literal values and their places, so changing one here
    // means changing the expected lines too.
    ServiceFile file;
    file.title = QStringLiteral("Service file 3/7/2026 2:05:06 PM Software ver: 1.20");
    for (int i = 0; i < 10; ++i) file.identity[i] = QStringLiteral("id%1").arg(i);
    file.outputs = {1, 0, 1, 0, 1, 1, 0, 0};
    // The empty fourth text checks that a blank field still keeps its place between two commas.
    file.sensors = {"ON", "OFF", "ON", "", "31", "12.1", "7"};
    for (int i = 0; i < 9; ++i) file.motorsAndPhotos[i] = QString::number(140 + i);
    file.national = "3";
    file.cardType = "1";
    file.cardFont = "2";
    file.cardIndex = 1;
    file.flags = {1, 0, 1};
    file.paramId = "4660";
    file.recoOption = "9";
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 12; ++i) file.windows[w][i] = static_cast<std::int16_t>(10 * w + i);
    file.thresholds = {"40", "41", "42", "43"};
    for (int y = 0; y < ServicePictureHeight; ++y)
        for (int x = 0; x < ServicePictureWidth; ++x) {
            // The sum wraps at 256: the last pixel is 127 + 191 = 318, stored as 62. Row 1 starts
            // one higher than row 0, which tells neighbouring rows apart.
            file.grey[y][x] = static_cast<std::uint8_t>(x + y);
            // Class values stay within 0 to 4, so they give the digit pairs 00 to 04.
            file.classes[y][x] = static_cast<std::uint8_t>((x * y) % 5);
        }
    file.recognition = {"OK", "88", "91", "Q", "H", "20", "30", "21", "22"};
    for (int p = 0; p < 8; ++p)
        for (int k = 0; k < 32; ++k) file.counters[p][k] = QString::number(1000 * p + k);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 32; ++k) file.tests[i][k] = QString::number((32 * i + k) % 256);
    file.focus = "17";
    file.bootVersion = "01.0A";
    file.fpgaVersion = "2.3";
    file.photoBits = 21;
    file.values = {"5", "6", "812", "77", "B12", "t6", "t7", "Q", "H"};
    file.symbolBox = {10, 30, 40, 80};
    // The third value, Top, is negative to show that box values keep their sign in the text and
    // when read back.
    file.suitBox = {11, 29, -1, 120};
    file.video = {"33", "128", "64"};
    return file;
}

// Splits text with CR LF line ends into bare lines. The last character of each line is dropped
// unchecked, so text with plain LF ends would lose real characters here.
QByteArrayList Lines(const QByteArray& text)
{
    QByteArrayList lines = text.split('\n');
    // The line end that closes the text leaves one empty piece after it. The empty last line of
    // the layout still holds its CR at this point, so it is not mistaken for that piece.
    if (lines.back().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) line.chop(1);  // the CR
    return lines;
}

// The reverse of Lines: the last line gets its line end too, and an empty list gives an empty
// text, which serves as the empty file below.
QByteArray Joined(const QByteArrayList& lines)
{
    QByteArray text;
    for (const QByteArray& line : lines) text += line + "\r\n";
    return text;
}

TEST(ServiceFileTest, NameHasNoLeadingZerosAndKeepsAnEmptySerial)
{
    EXPECT_EQ(ServiceFileName("1234", QDate(2026, 3, 7), 12), "Service_file_1234_2026_3_7__12.txt");
    // The empty serial leaves its two underscores side by side, so the date does not move into the
    // place of the serial.
    EXPECT_EQ(ServiceFileName("", QDate(2026, 12, 17), 1), "Service_file__2026_12_17__1.txt");
}

TEST(ServiceFileTest, TextHasEveryLineOfTheLayoutInOrder)
{
    const QByteArray text = ServiceFileText(SampleFile());
    // Both counts must agree: a lone LF inside a field would raise the second count but not the
    // first.
    EXPECT_EQ(text.count("\r\n"), ServiceFileLine::Count);
    EXPECT_EQ(text.count('\n'), ServiceFileLine::Count) << "no bare line ends";
    const QByteArrayList lines = Lines(text);
    ASSERT_EQ(lines.size(), ServiceFileLine::Count);
    EXPECT_EQ(lines[0], "Service file 3/7/2026 2:05:06 PM Software ver: 1.20");
    EXPECT_EQ(lines[1], "id0,id1,id2,id3,id4,id5,id6,id7,id8,id9");
    // Eight output states come first, then the seven sensor texts with the blank one between two
    // commas.
    EXPECT_EQ(lines[2], "1,0,1,0,1,1,0,0,ON,OFF,ON,,31,12.1,7");
    EXPECT_EQ(lines[3], "140,141,142,143,144,145,146,147,148");
    EXPECT_EQ(lines[4], "3,1,2,1,1,0,1,4660,9");
    EXPECT_EQ(lines[5], "0,1,2,3,4,5,6,7,8,9,10,11");
    EXPECT_EQ(lines[7], "20,21,22,23,24,25,26,27,28,29,30,31");
    EXPECT_EQ(lines[8], "40,41,42,43");
    // Pixels are written as two upper-case hexadecimal digits without separators, so pixel 16
    // appears as 10 after 0F.
    EXPECT_TRUE(lines[9].startsWith("000102030405060708090A0B0C0D0E0F10"));
    EXPECT_TRUE(lines[10].startsWith("0102030405060708090A0B0C0D0E0F1011"));
    for (int row = 0; row < 192; ++row) {
        for (int first : {ServiceFileLine::FirstGreyRow, ServiceFileLine::FirstClassRow}) {
            const QByteArray& line = lines[first - 1 + row];
            ASSERT_EQ(line.size(), 256) << first + row;
            for (char c : line) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << first + row;
        }
    }
    EXPECT_TRUE(lines[201].isEmpty());
    EXPECT_TRUE(lines[394].isEmpty());
    EXPECT_EQ(lines[395], "OK,88,91,Q,H,20,30,21,22");
    EXPECT_TRUE(lines[396].startsWith("0,1,2,"));
    EXPECT_TRUE(lines[403].startsWith("7000,7001,"));
    EXPECT_TRUE(lines[404].startsWith("0,1,2,"));
    EXPECT_TRUE(lines[407].endsWith(",126,127"));
    EXPECT_EQ(lines[408], "17,01.0A,2.3,21");
    EXPECT_EQ(lines[409], "5,6,812,77,B12,t6,t7,Q,H");
    EXPECT_EQ(lines[410], "10,30,40,80,11,29,-1,120");
    EXPECT_EQ(lines[411], "33,128,64");
    EXPECT_TRUE(lines[412].isEmpty());
}

TEST(ServiceFileTest, FieldsKeepToTheirPlaceWhateverTheTexts)
{
    ServiceFile file = SampleFile();
    // The comma becomes a semicolon, and CR and LF become one blank each, hence the two blanks in
    // "SN;12  34". Otherwise the text would add a field or a line and shift what follows it.
    file.identity[6] = QStringLiteral("SN,12\r\n34");
    file.values[7] = QStringLiteral("a,b");
    file.title = QStringLiteral("Service file\r\nx");
    const QByteArray text = ServiceFileText(file);
    EXPECT_EQ(text.count("\r\n"), ServiceFileLine::Count);
    const QByteArrayList lines = Lines(text);
    EXPECT_EQ(lines[1], "id0,id1,id2,id3,id4,id5,SN;12  34,id7,id8,id9");
    EXPECT_EQ(lines[409].split(',').size(), 9);
    ServiceFile read;
    EXPECT_EQ(ParseServiceFile(text, read), 0);
    // The replacement is not undone on reading: the changed text comes back, and the neighbouring
    // field is still its own.
    EXPECT_EQ(read.identity[6], "SN;12  34");
    EXPECT_EQ(read.identity[7], "id7");
}

TEST(ServiceFileTest, AFileReadsBackAsItWasWritten)
{
    const ServiceFile file = SampleFile();
    const QByteArray text = ServiceFileText(file);
    ServiceFile read;
    ASSERT_EQ(ParseServiceFile(text, read), 0);
    // Writing the file that was read must give the same bytes. The direct comparisons after it
    // check the numeric fields without going through the text.
    EXPECT_EQ(ServiceFileText(read), text);
    EXPECT_EQ(read.grey, file.grey);
    EXPECT_EQ(read.classes, file.classes);
    EXPECT_EQ(read.windows, file.windows);
    EXPECT_EQ(read.cardIndex, 1);
    EXPECT_EQ(read.photoBits, 21);
    EXPECT_EQ(read.suitBox.Top, -1);
    // All four lines after the test values were present: focus, values, boxes and video.
    EXPECT_EQ(read.laterLines, 4);

    // Other line ends read the same.
    QByteArray unixText = text;
    unixText.replace("\r\n", "\n");
    ASSERT_EQ(ParseServiceFile(unixText, read), 0);
    EXPECT_EQ(ServiceFileText(read), text);
}

TEST(ServiceFileTest, AnOlderFileEndsWithAnEmptyLineInPlaceOfALaterLine)
{
    for (int later = 0; later < 4; ++later) {
        ServiceFile file = SampleFile();
        file.laterLines = later;
        const QByteArray text = ServiceFileText(file);
        EXPECT_EQ(Lines(text).size(), ServiceFileLine::Focus + later) << later;
        ServiceFile read;
        ASSERT_EQ(ParseServiceFile(text, read), 0) << later;
        EXPECT_EQ(read.laterLines, later);
        // With no later line the focus must read as empty text, not as damage.
        EXPECT_EQ(read.focus, later > 0 ? "17" : "");
    }
}

// Each damage of one line is reported at that line, and the lines before it
// are kept. A text field a line lacks is only empty, and what a line holds
// past its fields or its picture row is not read: neither is damage.
TEST(ServiceFileTest, ADamagedLineIsReportedAtItsNumber)
{
    using Edit = std::function<void(QByteArrayList&)>;
    // The edit runs after this function has returned, so it holds copies of the line number and
    // text.
    const auto setLine = [](int number, QByteArray text) -> Edit {
        return [=](QByteArrayList& lines) { lines[number - 1] = text; };
    };
    // The first line missing after the cut is the one reported: keeping 100 lines gives 101.
    const auto cutAfter = [](int lastKept) -> Edit {
        return [=](QByteArrayList& lines) { lines = lines.mid(0, lastKept); };
    };
    // The line number counts from 1, as the parser reports it, but the field counts from 0.
    const auto setField = [](int number, int field, QByteArray text) -> Edit {
        return [=](QByteArrayList& lines) {
            QByteArrayList fields = lines[number - 1].split(',');
            fields[field] = text;
            lines[number - 1] = fields.join(',');
        };
    };
    const auto dropField = [](int number) -> Edit {
        return [=](QByteArrayList& lines) {
            QByteArrayList fields = lines[number - 1].split(',');
            fields.removeLast();
            lines[number - 1] = fields.join(',');
        };
    };
    // The line is the number ParseServiceFile must return; 0 is kept for a file without damage.
    struct Case {
        const char* damage;
        Edit edit;
        int line;
    };
    const Case cases[] = {
        {"empty file", cutAfter(0), 1},
        {"title of 12 characters", setLine(1, "Service file"), 1},
        {"output state 3", setField(3, 4, "3"), 3},
        {"output state not a number", setField(3, 0, "on"), 3},
        {"card index out of range", setField(5, 3, "32768"), 5},
        {"card index empty", setField(5, 3, ""), 5},
        {"flag 3", setField(5, 6, "3"), 5},
        {"window value out of range", setField(7, 11, "-32769"), 7},
        {"window value with a blank", setField(6, 0, " 1"), 6},
        {"window field missing", dropField(8), 8},
        {"lower-case digit in grey row 5", [](QByteArrayList& l) { l[14][7] = 'a'; }, 15},
        {"letter outside hexadecimal in the last class row", [](QByteArrayList& l) { l[393][0] = 'G'; }, 394},
        {"file cut off in the grey picture", cutAfter(100), 101},
        {"file cut off before the separator", cutAfter(201), 202},
        {"file cut off before the class picture", cutAfter(202), 203},
        {"file cut off before the second separator", cutAfter(394), 395},
        {"file cut off after the last test line", cutAfter(408), 409},
        {"sensor bits 256", setField(409, 3, "256"), 409},
        {"sensor bits not a number", setField(409, 3, "x"), 409},
        {"box value not a number", setField(411, 2, "1.5"), 411},
        {"box value out of range", setField(411, 7, "40000"), 411},
        {"file cut off before the video line", cutAfter(411), 412},
    };
    const QByteArrayList good = Lines(ServiceFileText(SampleFile()));
    for (const Case& c : cases) {
        QByteArrayList lines = good;
        c.edit(lines);
        ServiceFile read;
        EXPECT_EQ(ParseServiceFile(Joined(lines), read), c.line) << c.damage;
        EXPECT_EQ(read.linesRead, c.line - 1) << c.damage;
        if (c.line > ServiceFileLine::Identity) {
            EXPECT_EQ(read.identity, SampleFile().identity) << c.damage;
        }
    }
    // Missing text fields, a field too many, a picture row cut to 100 pixels and a row with an
    // extra pixel must all be accepted.
    for (const Edit& harmless :
         {dropField(2), setField(2, 0, "a,b"), dropField(9), dropField(408),
          Edit([](QByteArrayList& l) { l[14].truncate(200); }), Edit([](QByteArrayList& l) { l[20] += "00"; })}) {
        QByteArrayList lines = good;
        harmless(lines);
        ServiceFile read;
        EXPECT_EQ(ParseServiceFile(Joined(lines), read), 0);
    }
    ServiceFile read;
    // The last four bytes are the line ends of the empty line and of the video line, so the text
    // now ends in "33,128,64".
    EXPECT_EQ(ParseServiceFile(Joined(good).chopped(4), read), ServiceFileLine::Video)
        << "a last line without its line end was cut off";
    // One byte more leaves "33,128,6". That is still a well-formed number, so only the missing
    // line end shows that the file was cut.
    EXPECT_EQ(ParseServiceFile(Joined(good).chopped(5), read), ServiceFileLine::Video)
        << "cut inside the last value of the video line";
}

}  // namespace
