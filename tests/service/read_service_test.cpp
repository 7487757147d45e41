// The service-file viewer: reading a file, damaged files, its buttons, and
// the lists and colours it shows.
#include "core/board_set.h"
#include "core/screens.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/maintenance_state.h"
#include "maintenance_common/service_file.h"
#include "platform/prompts.h"
#include "service/read_service.h"
#include "service/service_file_view.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"
#include "support/widget_lookup.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A small file: a few values set, the rest as a new machine leaves them.
ServiceFile SmallFile()
{
    ServiceFile file;
    file.title = QStringLiteral("Service file 3/7/2026 2:05:06 PM Software ver: 1.20");
    file.identity[0] = QStringLiteral("1234");
    file.outputs[0] = 1;
    file.sensors = {"ON", "on", "OFF", "", "25.0", "12.1", "3"};
    file.motorsAndPhotos = {"130", "160", "130.5", "0", "1", "2", "3", "4", "5"};
    file.national = "2";
    file.cardType = "1";
    file.cardFont = "0";
    file.cardIndex = 0;
    file.flags = {0, 1, 1};
    file.windows[0][2] = 10;  // start_x
    file.windows[0][3] = 50;  // start_y
    file.windows[1][0] = 41;
    for (int x = 0; x < 128; ++x) {
        file.grey[5][x] = static_cast<std::uint8_t>(x);
        file.classes[0][x] = static_cast<std::uint8_t>(x % 10);
    }
    file.recognition = {"OK", "88", "42", "Q", "H", "1", "2", "3", "4"};
    for (auto& page : file.counters) page.fill(QStringLiteral("0"));
    file.counters[0][0] = QStringLiteral("3");
    file.counters[1][0] = QStringLiteral("3");
    for (auto& tests : file.tests) tests.fill(QStringLiteral("7"));
    file.focus = "17";
    file.photoBits = 21;
    file.symbolBox = {10, 20, 30, 40};
    file.suitBox = {50, 60, 70, 80};
    file.video = {"100", "128", "64"};
    return file;
}

QByteArrayList Lines(const QByteArray& text)
{
    QByteArrayList lines = text.split('\n');
    lines.removeLast();
    for (QByteArray& line : lines) line.chop(1);
    return lines;
}

QByteArray Joined(const QByteArrayList& lines)
{
    QByteArray text;
    for (const QByteArray& line : lines) text += line + "\r\n";
    return text;
}

class ReadServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPrompts(&prompts);
        viewer = std::make_unique<Read_Service>();
    }
    void TearDown() override
    {
        viewer.reset();
        UnregisterAllScreens();
        SetPrompts(nullptr);
    }

    template <typename T>
    T* Control(const char* name) const
    {
        return FindControl<T>(viewer.get(), name);
    }
    QString Text(const char* name) const { return Control<QLineEdit>(name)->text(); }
    QColor Colour(const char* name) const { return Control<QLineEdit>(name)->palette().color(QPalette::Base); }
    QColor Pixel(int x, int y) const { return QColor(viewer->PictureImage().pixel(x, y)); }

    ScriptedPrompts prompts;
    std::unique_ptr<Read_Service> viewer;
};

TEST_F(ReadServiceTest, AFileShowsItsValuesListsAndColours)
{
    ASSERT_TRUE(viewer->LoadServiceFile(ServiceFileText(SmallFile())));
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_EQ(Control<QLabel>("Info")->text(), QStringLiteral("3/7/2026 2:05:06 PM Software ver: 1.20"));
    EXPECT_EQ(Text("Serial_number"), QStringLiteral("1234"));
    EXPECT_EQ(Control<QCheckBox>("Motors")->checkState(), Qt::Checked);
    EXPECT_EQ(Control<QCheckBox>("Gate1")->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Control<QRadioButton>("National_3")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("CardType_2")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_st")->isChecked());
    EXPECT_EQ(Control<QCheckBox>("Use_Board")->checkState(), Qt::Checked);
    EXPECT_EQ(Text("start_x"), QStringLiteral("10"));
    EXPECT_EQ(Text("Threshold"), QStringLiteral("88,42"));
    EXPECT_EQ(Text("Focus"), QStringLiteral("17"));
    EXPECT_EQ(Text("Board_Sen"), QStringLiteral("100"));

    const QColor green(128, 255, 128), red(255, 64, 64), white(255, 255, 255);
    EXPECT_EQ(Colour("Front_Switch"), green);
    EXPECT_EQ(Colour("Box_Switch"), red) << "only ON in capitals is on";
    EXPECT_EQ(Colour("Motor_speed_4"), red) << "130";
    EXPECT_EQ(Colour("Motor_speed_3"), red) << "160";
    EXPECT_EQ(Colour("Motor_speed_2"), green) << "130.5";
    EXPECT_EQ(Colour("Motor_speed_1"), white) << "0";
    // Sensor bits 21: sensors 1, 3 and 5 blocked.
    EXPECT_EQ(Colour("Photo1"), red);
    EXPECT_EQ(Colour("Photo2"), green);
    EXPECT_EQ(Colour("Photo3"), red);
    EXPECT_EQ(Colour("Photo4"), green);
    EXPECT_EQ(Colour("Photo5"), red);

    const QStringList errors = Control<QPlainTextEdit>("Errors")->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(errors[0], QStringLiteral("Error: 0    -  3"));
    EXPECT_EQ(errors[32], QStringLiteral("Error: 32  -  3"));
    const QStringList tests = Control<QPlainTextEdit>("Test")->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(tests[7], QStringLiteral("7      -  7"));
    EXPECT_EQ(tests[70], QStringLiteral("70    -  7"));
    EXPECT_EQ(tests[100], QStringLiteral("100  -  7"));

    // The grey picture is shown; the class picture on request.
    EXPECT_EQ(PictureMode, 0);
    EXPECT_EQ(Pixel(100, 5), QColor(100, 100, 100));
    PressButton(*viewer, "Reco");
    EXPECT_EQ(PictureMode, 2);
    EXPECT_EQ(Pixel(9, 0), QColor(0, 192, 0));
    EXPECT_EQ(Pixel(2, 0), QColor(192, 0, 0));
    EXPECT_EQ(Pixel(0, 0), white);
}

TEST_F(ReadServiceTest, ButtonsGoBackToTheFilesValues)
{
    PressButton(Control<QPushButton>("Frame_draw"));
    EXPECT_EQ(Pixel(0, 0), QColor(255, 0, 0)) << "no file yet: the single pixel (0, 0)";
    EXPECT_EQ(Pixel(1, 0), QColor(Qt::white));

    ASSERT_TRUE(viewer->LoadServiceFile(ServiceFileText(SmallFile())));
    PressButton(Control<QRadioButton>("Card_Index_j"));
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_st")->isChecked());
    EXPECT_EQ(Text("pos_x"), QStringLiteral("0")) << "the boxes stay";
    PressButton(Control<QPushButton>("Show_j"));
    EXPECT_EQ(Text("pos_x"), QStringLiteral("41"));
    EXPECT_EQ(Control<QLabel>("shows")->text(), QStringLiteral("Now showing parameters for Jumbo Card Index"));
    PressButton(Control<QCheckBox>("Use_Board"));
    EXPECT_EQ(Control<QCheckBox>("Use_Board")->checkState(), Qt::Checked);
    PressButton(Control<QCheckBox>("Ignore_flip"));
    EXPECT_FALSE(Control<QCheckBox>("Ignore_flip")->isChecked());

    PressButton(Control<QPushButton>("Frame_draw"));
    EXPECT_EQ(Pixel(10, 30), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(20, 40), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(15, 35), QColor(0, 0, 0)) << "inside stays";

    // Start point 10, 50 of the standard set: the first mark is clipped at the left edge.
    PressButton(Control<QPushButton>("Show_st"));
    PressButton(Control<QPushButton>("Start_draw"));
    EXPECT_EQ(Pixel(0, 20), QColor(255, 255, 0));
    EXPECT_EQ(Pixel(40, 190), QColor(255, 255, 0));
    EXPECT_EQ(Pixel(5, 45), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(8, 48), QColor(255, 255, 0));

    viewer->Picture1_MouseMove(40, 190);
    EXPECT_EQ(Text("Cur_x"), QStringLiteral("40"));
    EXPECT_EQ(Text("Cur_y"), QStringLiteral("190"));
    EXPECT_EQ(Text("Brightness"), QStringLiteral("0")) << "the blue of yellow";
}

// A damaged file shows what was read before its damaged line, then the
// line's number; the lines from the damage on change nothing.
TEST_F(ReadServiceTest, ADamagedFileShowsWhatWasReadBeforeTheDamage)
{
    using Edit = std::function<void(QByteArrayList&)>;
    struct Case {
        const char* damage;
        Edit edit;
        int line;
    };
    const Case cases[] = {
        {"empty file", [](QByteArrayList& l) { l.clear(); }, 1},
        {"output state out of range", [](QByteArrayList& l) { l[2].replace(0, 1, "5"); }, 3},
        {"card index not a number", [](QByteArrayList& l) { l[4] = "2,1,0,x,0,1,1,,"; }, 5},
        {"standard window value missing", [](QByteArrayList& l) { l[5] = "1,2,3"; }, 6},
        {"lower-case a in grey row 5", [](QByteArrayList& l) { l[14][11] = 'a'; }, 15},
        {"class row with a blank", [](QByteArrayList& l) { l[300][7] = ' '; }, 301},
        {"counter line missing", [](QByteArrayList& l) { l = l.mid(0, 397); }, 398},
        // What the writer leaves after a link lost before the test values.
        {"cut off after the counters", [](QByteArrayList& l) { l = l.mid(0, 404); }, 405},
        {"cut off after the last test line", [](QByteArrayList& l) { l = l.mid(0, 408); }, 409},
        {"box value not a number", [](QByteArrayList& l) { l[410] = "a,b,c,d,e,f,g,h"; }, 411},
    };
    const QByteArrayList good = Lines(ServiceFileText(SmallFile()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        QByteArrayList lines = good;
        c.edit(lines);
        GreyPicture[3][3] = 77;
        GreyPicture[100][5] = 9;
        ResetServiceViewerValues();
        ServiceViewer.IndexParameterSets[0][0] = 9;
        ServiceViewer.IndexParameterSets[1][0] = 9;
        viewer = std::make_unique<Read_Service>();
        const std::size_t boxes = prompts.boxes().size();

        EXPECT_FALSE(viewer->LoadServiceFile(Joined(lines)));
        ASSERT_EQ(prompts.boxes().size(), boxes + 1);
        // A file that ends before the line is told as cut short, not as damaged.
        const bool cut = c.line > static_cast<int>(lines.size());
        EXPECT_EQ(prompts.boxes().back().text,
                  (cut ? QStringLiteral("      Service file incomplete: it ends before line: %1")
                       : QStringLiteral("      Service file error at line: %1"))
                      .arg(c.line));
        EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Quorvel"));
        // Each part of the file shows when its lines were read whole.
        const auto readWhole = [&c](int lastLine) { return c.line > lastLine; };
        EXPECT_EQ(Control<QLabel>("Info")->text().isEmpty(), !readWhole(1));
        EXPECT_EQ(Text("Serial_number"), readWhole(2) ? QStringLiteral("1234") : QString());
        EXPECT_EQ(ServiceViewer.IndexParameterSets[0][0], readWhole(6) ? 0 : 9);
        EXPECT_EQ(ServiceViewer.IndexParameterSets[1][0], readWhole(7) ? 41 : 9);
        EXPECT_EQ(GreyPicture[3][3], readWhole(13) ? 0 : 77);
        EXPECT_EQ(GreyPicture[100][5], readWhole(15) ? 100 : 9);
        // The picture box shows the grey picture once both pictures are whole.
        EXPECT_EQ(Pixel(100, 5), readWhole(394) ? QColor(100, 100, 100) : QColor(Qt::white));
        EXPECT_EQ(Control<QPlainTextEdit>("Errors")->toPlainText().isEmpty(), !readWhole(398));
        EXPECT_EQ(Control<QPlainTextEdit>("Test")->toPlainText().isEmpty(), !readWhole(408));
        EXPECT_EQ(Text("Focus").isEmpty(), !readWhole(409));
    }
}

// As the viewer has always read them: a short picture row reads 0 for its
// missing digits, characters past the 256th and fields past a line's last
// are not read, and a text field a line lacks is empty.
TEST_F(ReadServiceTest, ShortAndLongLinesReadWithinTheirPlaces)
{
    QByteArrayList lines = Lines(ServiceFileText(SmallFile()));
    lines[14].truncate(200);                     // grey row 5: pixels 100..127 missing
    lines[15] += "FFFF,extra";                   // grey row 6: characters past the row
    lines[1] = "1234,,,,,,,,,dll,extra,fields";  // identity: fields past the line's ten
    lines[8] = "12";                             // thresholds: three missing
    ASSERT_TRUE(viewer->LoadServiceFile(Joined(lines)));
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_EQ(GreyPicture[99][5], 99);
    EXPECT_EQ(GreyPicture[100][5], 0);
    EXPECT_EQ(GreyPicture[127][6], 0);
    EXPECT_EQ(Text("DLLver"), QStringLiteral("dll"));
    EXPECT_EQ(Text("Bold_th_txt"), QStringLiteral("12"));
    EXPECT_TRUE(Text("Fine_th1_txt").isEmpty());
}

TEST_F(ReadServiceTest, AnOlderFileWithoutTheLaterLinesLeavesTheirBoxesAsDesigned)
{
    ServiceFile file = SmallFile();
    file.laterLines = 0;
    const QColor designed = Colour("Photo1");
    ASSERT_TRUE(viewer->LoadServiceFile(ServiceFileText(file)));
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_TRUE(Text("Focus").isEmpty());
    EXPECT_TRUE(Text("Board_Sen").isEmpty());
    EXPECT_EQ(Colour("Photo1"), designed);
    EXPECT_EQ(ServiceViewer.FileSymbolBox.Right, 0);
}

TEST_F(ReadServiceTest, TheFileIsAskedForOncePerOpening)
{
    prompts.AnswerFile({false, {}, 1});
    viewer->Form_Activate();
    viewer->Form_Activate();
    EXPECT_EQ(prompts.fileDialogs().size(), 1u);
    // Service files only: the log files are text files too.
    EXPECT_EQ(prompts.fileDialogs()[0].filters,
              QStringList{QStringLiteral("Quorvel Service file (Service_file*.txt)")});
    EXPECT_TRUE(prompts.boxes().empty());

    // A file that is not there: a message, and the window stays empty.
    viewer = std::make_unique<Read_Service>();
    prompts.AnswerFile({true, QStringLiteral("/nowhere/Service_file.txt"), 1});
    viewer->Form_Activate();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_TRUE(Text("Serial_number").isEmpty());
}

// A file as the program writes it, cut at every tenth byte: each cut is
// refused at the line where it fell (or the next one, when what is left of
// that line still reads) and shows the lines before it; a cut that keeps
// every line reads as written. Of the picture rows, which all read alike,
// only the first and the last of each picture are cut, so the test stays fast.
TEST_F(ReadServiceTest, AFileCutAtEveryTenthByteIsRefusedAtTheCut)
{
    const QByteArray text = ServiceFileText(SmallFile());
    const auto innerRow = [](int line) {
        for (int first : {ServiceFileLine::FirstGreyRow, ServiceFileLine::FirstClassRow})
            if (line > first && line < first + ServicePictureHeight - 1) return true;
        return false;
    };
    int lineOfCut = 1;
    for (qsizetype cut = 0; cut < text.size(); cut += 10) {
        if (cut > 0) lineOfCut += static_cast<int>(text.mid(cut - 10, 10).count('\n'));
        if (innerRow(lineOfCut)) continue;
        SCOPED_TRACE("cut at " + std::to_string(cut) + " in line " + std::to_string(lineOfCut));
        const QByteArray kept = text.left(cut);
        const std::size_t boxes = prompts.boxes().size();
        viewer = std::make_unique<Read_Service>();
        if (viewer->LoadServiceFile(kept)) {
            ServiceFile read;
            ASSERT_EQ(ParseServiceFile(kept, read), 0);
            EXPECT_EQ(ServiceFileText(read), text) << "a cut file read as something else";
            continue;
        }
        ASSERT_EQ(prompts.boxes().size(), boxes + 1);
        const QString shown = prompts.boxes().back().text;
        // A cut inside a line may leave it damaged; a cut at a line end leaves the file short.
        const int line = shown.endsWith(QStringLiteral(": ") + QString::number(lineOfCut)) ? lineOfCut : lineOfCut + 1;
        EXPECT_TRUE(shown == ServiceFileErrorText(line) || shown == ServiceFileIncompleteText(line))
            << shown.toStdString();
        ASSERT_EQ(Text("Serial_number"), line > ServiceFileLine::Identity ? QStringLiteral("1234") : QString());
    }
}

}  // namespace
