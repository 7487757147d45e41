// The service-file writer of the maintenance screen against the simulated
// machine, and the written file opened in the service-file viewer.
#include "maintenance_fixture.h"

#include "core/screens.h"
#include "core/startup.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/service_file.h"
#include "platform/settings.h"
#include "service/read_service.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

// The factor 2 makes the pattern differ when x and y are swapped: GreyAt(5, 7) is 19, GreyAt(7, 5)
// is 17. Large sums wrap at 256.
std::uint8_t GreyAt(int x, int y) { return static_cast<std::uint8_t>(x + 2 * y); }
// Blocks of 8 by 16 pixels with values from 0 to 4; unlike the grey pattern, neighbours are mostly
// equal.
std::uint8_t ClassAt(int x, int y) { return static_cast<std::uint8_t>((x / 8 + y / 16) % 5); }

class ServiceFileWriterTest : public MaintenanceScreenTest {
protected:
    void SetUp() override
    {
        MaintenanceScreenTest::SetUp();
        // The title's date is expected in the American form, "3/4/2026 2:05:06 PM", whatever the
        // locale of the computer running the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ProgramVersion = QStringLiteral("1.20");
        SetPrompts(&prompts);
        // Stands in for the capture window: what it leaves for the writer.
        RegisterScreen(QStringLiteral("Service_file"), [this](QWidget* parent) {
            auto* window = new QDialog(parent);
            // The timer fires from the event loop, after this factory has returned the window.
            // With the window as its context, it does nothing if the window is destroyed first.
            QTimer::singleShot(0, window, [this, window] {
                ++captures;
                // Lets a test act while the writer is still waiting for the capture, such as
                // pressing the button again.
                if (duringCapture) duringCapture();
                // Taken while the window is open, so a test sees what the flag was during the
                // capture and not what it is afterwards.
                capturedFromTestDeal = ServiceFileFromTestDeal;
                // The pictures are filled and the window accepted even in a cancelled capture, so
                // this flag alone tells the writer to stop.
                CaptureCancelled = cancelCapture ? 1 : 0;
                CaptureThreshold1 = 812;
                CaptureThreshold2 = 17;
                // Bytes 1 and 2 are one number with the high byte first: 0x01 and 0x2C give 300.
                RecognitionMode = recognition;
                for (int x = 0; x < 128; ++x)
                    for (int y = 0; y < 192; ++y) {
                        GreyPicture[x][y] = GreyAt(x, y);
                        ClassPicture[x][y] = ClassAt(x, y);
                    }
                window->accept();
            });
            return window;
        });
    }

    void TearDown() override
    {
        // The registered factory holds a pointer to this fixture, so it must be gone before the
        // fixture is.
        UnregisterAllScreens();
        SetPrompts(nullptr);
        // The default locale belongs to the whole process and would otherwise carry over into
        // later tests.
        QLocale::setDefault(QLocale::c());
        MaintenanceScreenTest::TearDown();
    }

    // The names are sorted as text, so last() is the newest file only while the numbers stay below
    // 10: "__10" sorts before "__2". Keep this in mind when adding cases to the loops below.
    // Folders are left out, and names of incomplete files are included.
    QStringList ServiceFiles() const
    {
        return QDir(DataFolderPath()).entryList({QStringLiteral("Service_file*")}, QDir::Files, QDir::Name);
    }

    QByteArray ServiceFileBytes(const QString& name) const
    {
        QFile file(DataFolderPath() + QLatin1Char('/') + name);
        // Opened without text mode, so CR LF reaches the tests unchanged. A file that does not
        // open fails here and gives empty bytes, which is why callers check the line count before
        // using an index.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    bool Ticked(const char* name) const { return Control<QCheckBox>(name)->isChecked(); }

    // Counts capture windows that ran, which shows whether a declined or repeated request got as
    // far as the picture.
    int captures = 0;
    std::function<void()> duringCapture;
    int capturedFromTestDeal = -1;
    bool cancelCapture = false;
    // Recognition time 300, queen of hearts, threshold 88, no error.
    std::array<std::uint8_t, 7> recognition{0, 0x01, 0x2C, 12, 2, 88, 0};
};

// Builds one picture line from either pattern. Padding to two digits keeps pixel x at character 2
// * x; without it a value such as 5 would shift the rest of the row.
QByteArray HexRow(std::uint8_t (*pixel)(int, int), int y)
{
    QByteArray row;
    for (int x = 0; x < 128; ++x) row += QByteArray::number(pixel(x, y), 16).rightJustified(2, '0').toUpper();
    return row;
}

// The simulated machine with a value of its own in every place the file shows.
void DistinctMachine(SimulatorConfig& config)
{
    config.parameterPages[5] = {41, 61, 21, 31, 0};
    config.parameterPages[6] = {57, 87, 21, 31, 0};
    config.parameterPages[7] = {49, 77, 19, 25, 0};
    config.parameterPages[10] = {42, 62, 22, 32, 0};
    config.parameterPages[11] = {58, 88, 22, 32, 0};
    config.parameterPages[12] = {50, 78, 20, 26, 0};
    config.boardsDealt = 1234;
    config.errorLog[3] = 5;
    // Counter 40 lies on the second page, at place 8, which checks that the pages are joined in
    // the right order.
    config.errorLog[40] = 2;
}

QByteArrayList ExpectedLines()
{
    QByteArrayList lines = {
        "Service file 3/4/2026 2:05:06 PM Software ver: 1.20",
        "1001,1234,14/6/2011,12,03.00,258,1001,33,3.5.0.0,3.5.0.0",
        "1,0,0,0,1,1,0,0,ON,ON,ON,ON,20.8,12.1,0",
        "144,145,144,145,124,123,122,121,120",  // the motors run while the file is made
        "0,0,0,1,0,0,0,258,0",
        "40,60,20,30,20,30,56,86,18,24,48,76",
        "41,61,21,31,21,31,57,87,19,25,49,77",
        "42,62,22,32,22,32,58,88,20,26,50,78",
        "40,30,42,32",
    };
    for (int y = 0; y < 192; ++y) lines << HexRow(GreyAt, y);
    lines << "";
    for (int y = 0; y < 192; ++y) lines << HexRow(ClassAt, y);
    lines << "";
    lines << "OK,88,42,Q,H,49,69,49,69";
    for (int page = 0; page < 8; ++page) {
        QByteArrayList counters;
        for (int k = 0; k < 32; ++k) {
            const int number = 32 * page + k;
            // Only three of the 256 counters are not zero: the boards dealt at 0 and the two error
            // log entries at 3 and 40.
            counters << QByteArray::number(number == 0 ? 1234 : number == 3 ? 5 : number == 40 ? 2 : 0);
        }
        lines << counters.join(',');
    }
    for (int i = 0; i < 4; ++i) {
        QByteArrayList values;
        // Test value n is 1 + 3 * n, wrapped at 256: n = 0 gives 1, n = 85 gives 0 and n = 127
        // gives 126.
        for (int k = 0; k < 32; ++k) values << QByteArray::number((1 + 3 * (32 * i + k)) % 256);
        lines << values.join(',');
    }
    lines << "17,01.0A,2.3,224"
          << "17,23,812,300,0,,,Q,"
          << "40,90,20,90,40,90,100,170"
          << "100,128,64"
          << "";
    return lines;
}

// A file for a fixed state of the simulated machine, written out by hand.
TEST_F(ServiceFileWriterTest, AFileForTheSimulatedMachineHasEveryLineWithItsValues)
{
    // The machine must have its values before it is identified, and the card index must be stored
    // before the screen opens.
    DistinctMachine(machine.config);
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("CardIndex"), QStringLiteral("1"));
    OpenAndIdentify();
    Control<QLineEdit>("HoldS")->setText(QStringLiteral("Q"));
    // Both answers are queued before the button is pressed, because the whole file is made within
    // that press. They are used in the order in which the boxes appear.
    prompts.AnswerBox(MsgResult::Ok);  // the confirmation
    prompts.AnswerBox(MsgResult::Ok);  // the closing message
    PressButton(*screen, "Email");

    ASSERT_EQ(ServiceFiles(), QStringList{QStringLiteral("Service_file_1001_2026_3_4__1.txt")});
    QByteArray expected;
    for (const QByteArray& line : ExpectedLines()) expected += line + "\r\n";
    const QByteArray written = ServiceFileBytes(ServiceFiles().front());
    const QByteArrayList lines = written.split('\n');
    const QByteArrayList expectedLines = ExpectedLines();
    // Comparing line by line names the line that differs. Splitting at LF leaves the CR on each
    // line, so it is added to the expected one.
    for (int i = 0; i < expectedLines.size() && i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expectedLines[i] + "\r") << "line " << i + 1;
    // The loop above stops at the shorter list, so this comparison is what finds missing or extra
    // lines.
    EXPECT_EQ(written, expected);

    // Outputs off again, the operator's card index and its window back.
    EXPECT_FALSE(Ticked("Cam_leds") || Ticked("Motors") || Ticked("Cam_power"));
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_j")->isChecked());
    EXPECT_EQ(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("CardIndex"), {}), QStringLiteral("1"));
    // 41 is the first value of page 5, the window of card index 1. A 40 or 42 would mean that
    // another size's window was left on the screen.
    EXPECT_EQ(Control<QLineEdit>("pos_x")->text(), QStringLiteral("41"));
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(capturedFromTestDeal, 0);

    const QString path = DataFolderPath() + QStringLiteral("/Service_file_1001_2026_3_4__1.txt");
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Service File"));
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("Service File   ") + path +
                                                 QStringLiteral("   will be created.")));
    EXPECT_TRUE(prompts.boxes()[1].text.contains(path + QStringLiteral("   has been created sucessfully.")));
    EXPECT_TRUE(prompts.boxes()[1].text.contains(ServiceMailAddress()));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("   Service file: ") + path));
}

// The written file in the viewer shows what the maintenance screen showed.
TEST_F(ServiceFileWriterTest, TheWrittenFileOpensInTheViewerWithTheSameValuesAndPictures)
{
    DistinctMachine(machine.config);
    OpenAndIdentify();
    prompts.AnswerBox(MsgResult::Ok);
    prompts.AnswerBox(MsgResult::Ok);
    PressButton(*screen, "Email");
    ASSERT_EQ(ServiceFiles().size(), 1);
    // The viewer loads its pictures into the same globals. They are copied and then emptied, so
    // the comparison at the end can succeed only if the viewer filled them from the file.
    const PictureStore grey = GreyPicture;
    const PictureStore classes = ClassPicture;
    GreyPicture = {};
    ClassPicture = {};

    Read_Service viewer;
    // Queued before activation, because the viewer asks for its file as it is activated.
    prompts.AnswerFile({true, DataFolderPath() + QLatin1Char('/') + ServiceFiles().front(), 1});
    viewer.Form_Activate();
    // These two are the writer's confirmation and closing message; a third would come from the
    // viewer.
    EXPECT_EQ(prompts.boxes().size(), 2u) << "no error box";
    // Both screens use the same control names, so one list serves to compare them. Controls that
    // change once the outputs go off are checked separately below.
    for (const char* name : {"Serial_number",
                             "Boards_dealed",
                             "Manuf_date",
                             "Hardware_ID",
                             "Soft_ver",
                             "Down_ID",
                             "txtUSB_ID",
                             "Flash_ID_text",
                             "USB_driver",
                             "DLLver",
                             "Front_Switch",
                             "Box_Switch",
                             "Cover_Switch",
                             "Inside_temp",
                             "Supply_volt",
                             "Board_no_txt",
                             "Photo1",
                             "Photo5",
                             "param_ID",
                             "Reco_option_txt",
                             "pos_x",
                             "pos_y",
                             "start_x",
                             "start_y",
                             "Sym_x_min",
                             "Sym_y_max",
                             "Suit_x_max",
                             "Suit_y_min",
                             "Bold_th_txt",
                             "Fine_th_txt",
                             "Bold_th1_txt",
                             "Fine_th1_txt",
                             "Reco_error",
                             "Threshold",
                             "Symbol",
                             "Suit",
                             "Symbol_size_x",
                             "Symbol_size_y",
                             "Suit_size_x",
                             "Suit_size_y",
                             "Boot_ver",
                             "FPGA_ver",
                             "Reco_param1",
                             "Reco_param2",
                             "Cap_time",
                             "Reco_time",
                             "Board_no_test_txt",
                             "Board_Sen",
                             "Video_Brightness",
                             "Video_Contrast"}) {
        const auto* shown = viewer.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(shown->text(), Control<QLineEdit>(name)->text()) << name;
    }
    // The motors ran while the file was made; the screen shows them stopped again.
    EXPECT_EQ(viewer.findChild<QLineEdit*>(QStringLiteral("Motor_speed_1"))->text(), QStringLiteral("145"));
    // The file records the outputs as they were during the capture, so these are ticked here
    // although the maintenance screen has switched them off.
    for (const char* name : {"Motors", "Cam_leds", "Cam_power"})
        EXPECT_EQ(viewer.findChild<QCheckBox*>(QString::fromLatin1(name))->checkState(), Qt::Checked) << name;
    for (const char* name : {"Gate1", "Front_Red_Led"})
        EXPECT_EQ(viewer.findChild<QCheckBox*>(QString::fromLatin1(name))->checkState(), Qt::Unchecked) << name;
    EXPECT_EQ(viewer.findChild<QLineEdit*>(QStringLiteral("Focus"))->text(), QStringLiteral("17"));
    // Written while the camera LEDs were on; the screen empties it once they are off.
    EXPECT_EQ(viewer.findChild<QLineEdit*>(QStringLiteral("Flip_Switch"))->text(), QStringLiteral("ON"));
    EXPECT_EQ(GreyPicture, grey);
    EXPECT_EQ(ClassPicture, classes);
    EXPECT_EQ(PictureMode, 0);
    // GreyAt(5, 7) is 5 + 2 * 7 = 19, so the pixel must be the grey (19, 19, 19).
    EXPECT_EQ(QColor(viewer.PictureImage().pixel(5, 7)), QColor(GreyAt(5, 7), GreyAt(5, 7), GreyAt(5, 7)));
    EXPECT_TRUE(viewer.findChild<QPlainTextEdit*>(QStringLiteral("Errors"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("Error: 0    -  1234\nError: 1    -  0\n")));
    EXPECT_EQ(ServiceViewer.FileSymbolBox.Right, SymbolFrame.Right);
    EXPECT_EQ(ServiceViewer.IndexParameterSets[2][0], 42);
}

// A number is used up, and a file logged, only when a file is written.
TEST_F(ServiceFileWriterTest, OnlyWrittenFilesUseUpANumberAndAreLogged)
{
    OpenAndIdentify();
    // Reads the stored setting afresh at each call, so it shows what was saved and not a value
    // kept by the screen.
    const auto serviceFileId = [] {
        return GetSetting(QStringLiteral("Init_settings"), QStringLiteral("Service File ID"), {});
    };
    const auto loggedFiles = [] { return LogLines().filter(QStringLiteral("   Service file: ")); };
    const QString folder = DataFolderPath() + QLatin1Char('/');
    // Only two answers are queued although the button is pressed twice: the press during the
    // capture must ask nothing.
    prompts.AnswerBox(MsgResult::Ok);
    prompts.AnswerBox(MsgResult::Ok);
    // A click while the file is made starts no second one.
    duringCapture = [this] { PressButton(*screen, "Email"); };
    PressButton(*screen, "Email");
    // Cleared so that the later captures in this test run without the extra press.
    duringCapture = nullptr;
    EXPECT_EQ(serviceFileId(), QStringLiteral("1"));
    EXPECT_EQ(loggedFiles(), QStringList{QStringLiteral("   Service file: ") + folder +
                                         QStringLiteral("Service_file_1001_2026_3_4__1.txt")});

    // Cancelling the confirmation ends the request before the capture, so one answer is enough.
    prompts.AnswerBox(MsgResult::Cancel);
    PressButton(*screen, "Email");
    EXPECT_EQ(captures, 1) << "a declined file takes no picture";

    cancelCapture = true;
    prompts.AnswerBox(MsgResult::Ok);
    // Taken after queuing the answer but before the press, so only boxes shown by this press add
    // to it.
    const std::size_t boxes = prompts.boxes().size();
    PressButton(*screen, "Email");
    // The one new box is the confirmation; the closing message must not follow.
    EXPECT_EQ(prompts.boxes().size(), boxes + 1) << "nothing shown after a cancelled capture";
    EXPECT_FALSE(Ticked("Cam_leds") || Ticked("Motors") || Ticked("Cam_power"));
    cancelCapture = false;
    EXPECT_EQ(serviceFileId(), QStringLiteral("1"));
    EXPECT_EQ(loggedFiles().size(), 1);

    // The next file written takes the next number; the declined ones took none.
    prompts.AnswerBox(MsgResult::Ok);
    prompts.AnswerBox(MsgResult::Ok);
    PressButton(*screen, "Email");
    // The declined and the cancelled requests left no gap: the second file on disk has number 2.
    EXPECT_EQ(ServiceFiles(), (QStringList{QStringLiteral("Service_file_1001_2026_3_4__1.txt"),
                                           QStringLiteral("Service_file_1001_2026_3_4__2.txt")}));
    EXPECT_EQ(serviceFileId(), QStringLiteral("2"));
    EXPECT_EQ(loggedFiles().size(), 2);

    // A setting that is no number counts as 0.
    SaveSetting(QStringLiteral("Init_settings"), QStringLiteral("Service File ID"), QStringLiteral("x"));
    prompts.AnswerBox(MsgResult::Ok);
    prompts.AnswerBox(MsgResult::Ok);
    PressButton(*screen, "Email");
    // "x" is read as 0 and the written file counts one up from there, so numbering starts again at
    // 1.
    EXPECT_EQ(serviceFileId(), QStringLiteral("1"));
}

// Asked for by the test deal: no confirmation, and the error code of the
// stopped card is always shown.
TEST_F(ServiceFileWriterTest, AFileForTheTestDealAsksNothingAndNeverReadsOk)
{
    struct Case {
        std::array<std::uint8_t, 7> recognition;
        std::uint8_t fromTestDeal;
        const char* line;
    };
    // A good card reads 0 for the test deal but OK otherwise. Card value 61 is shown as the error
    // itself, with the symbol blank and the suit kept. With error 30 the test deal still shows the
    // ace of spades, while an ordinary file leaves both blank.
    const Case cases[] = {
        {{0, 0, 9, 12, 2, 88, 0}, 1, "0,88,42,Q,H,"},   {{0, 0, 9, 61, 2, 88, 0}, 1, "61,88,42,,H,"},
        {{0, 0, 9, 14, 1, 88, 30}, 1, "30,88,42,A,S,"}, {{0, 0, 9, 14, 1, 88, 30}, 0, "30,88,42,,,"},
        {{0, 0, 9, 10, 4, 88, 0}, 0, "OK,88,42,10,C,"},
    };
    OpenAndIdentify();
    for (const Case& c : cases) {
        recognition = c.recognition;
        ServiceFileFromTestDeal = c.fromTestDeal;
        const std::size_t boxes = prompts.boxes().size();
        // The confirmation is asked only for an ordinary file, so an answer is queued only then.
        // One left unused would shift the answers of the next case.
        if (c.fromTestDeal == 0) prompts.AnswerBox(MsgResult::Ok);
        prompts.AnswerBox(MsgResult::Ok);
        // Called directly and not through the button, with the flag above telling the writer who
        // asked.
        screen->WriteServiceFile();
        EXPECT_EQ(prompts.boxes().size(), boxes + (c.fromTestDeal == 1 ? 1 : 2)) << c.line;
        EXPECT_EQ(capturedFromTestDeal, c.fromTestDeal);
        const QByteArrayList lines = ServiceFileBytes(ServiceFiles().last()).split('\n');
        ASSERT_GT(lines.size(), 396);
        EXPECT_TRUE(lines[395].startsWith(c.line)) << lines[395].toStdString();
        // Blank symbol and suit fields must keep their commas, or the sizes after them would move.
        EXPECT_EQ(lines[395].split(',').size(), 9);
    }
}

// Only the sizes this machine can use are read; the others are zero lines.
TEST_F(ServiceFileWriterTest, WindowsOfSizesTheMachineCannotUseAreZeros)
{
    struct Case {
        std::uint16_t hardwareId;
        std::uint8_t major;
        std::uint8_t minor;
        bool large;
        bool small;
    };
    // In firmware 2 the large size begins exactly at minor 0x40, as 0x3F still gives zeros, and
    // the small size somewhere above 0x40 and no later than 0x66. Hardware 0x04 has no large size
    // even with firmware 3.
    const Case cases[] = {
        {0x0C, 3, 0x00, true, true},  {0x0C, 1, 0x00, true, true},   {0x04, 3, 0x00, false, true},
        {0x0C, 2, 0x40, true, false}, {0x0C, 2, 0x3F, false, false}, {0x0C, 2, 0x66, true, true},
    };
    for (const Case& c : cases) {
        // Starts from the defaults each time, so nothing from the previous case stays in the
        // configuration.
        machine.config = {};
        DistinctMachine(machine.config);
        machine.config.hardwareId = c.hardwareId;
        machine.config.firmwareMajor = c.major;
        machine.config.firmwareMinor = c.minor;
        // The screen goes before the link it uses. Opening both again makes the program identify
        // the machine anew and take up this case's hardware and firmware.
        screen.reset();
        CloseMachineLink();
        OpenAndIdentify();
        prompts.AnswerBox(MsgResult::Ok);
        prompts.AnswerBox(MsgResult::Ok);
        PressButton(*screen, "Email");
        const QByteArrayList lines = ServiceFileBytes(ServiceFiles().last()).split('\n');
        ASSERT_GT(lines.size(), 9);
        const QByteArray zeros = "0,0,0,0,0,0,0,0,0,0,0,0\r";
        // The versions are converted to int because an 8-bit value would be printed as a
        // character.
        EXPECT_EQ(lines[6] == zeros, !c.large) << c.hardwareId << " " << int(c.major) << "." << int(c.minor);
        EXPECT_EQ(lines[7] == zeros, !c.small) << c.hardwareId << " " << int(c.major) << "." << int(c.minor);
        EXPECT_EQ(lines[5], "40,60,20,30,20,30,56,86,18,24,48,76\r");
    }
}

// A link lost on the way keeps what was gathered until then, and shows nothing more.
TEST_F(ServiceFileWriterTest, ALostLinkKeepsTheLinesGatheredSoFar)
{
    OpenAndIdentify();
    // The start-up read counters page 0; the writer's third page and its resend go unanswered.
    machine.config.replyFaults = {{4, ReplyFaultKind::Drop, MachineCommand::Counters},
                                  {5, ReplyFaultKind::Drop, MachineCommand::Counters}};
    prompts.AnswerBox(MsgResult::Ok);
    prompts.AnswerBox(MsgResult::Ok);  // the lost-communication box
    PressButton(*screen, "Email");
    // The queued second answer went to the lost-communication box, so this press must have ended
    // the link.
    EXPECT_EQ(CommunicationLost, 1);
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(prompts.boxes()[1].title, QStringLiteral("Communication Error"));
    const QByteArray written = ServiceFileBytes(ServiceFiles().front());
    EXPECT_EQ(written.count("\r\n"), ServiceFileLine::Recognition);
    ServiceFile read;
    EXPECT_EQ(ParseServiceFile(written, read), ServiceFileLine::FirstCounters);
    // A file cut short is still a file: numbered and logged, and named as incomplete.
    EXPECT_TRUE(ServiceFiles().front().endsWith(QStringLiteral("__1_incomplete.txt")))
        << ServiceFiles().front().toStdString();
    EXPECT_EQ(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("Service File ID"), {}), QStringLiteral("1"));
    EXPECT_EQ(LogLines().filter(QStringLiteral("   Service file (incomplete, link lost): ")).size(), 1);
    // The text for an incomplete file has a bracket before its colon, so this filter finds only
    // complete files.
    EXPECT_TRUE(LogLines().filter(QStringLiteral("   Service file: ")).isEmpty());
}

// The writer selects every card-index size in turn to read its window; a link
// lost on the way gives the operator's choice back, option and setting, so
// the next deal does not use a size he never chose.
TEST_F(ServiceFileWriterTest, ALostLinkWhileReadingAWindowGivesTheOperatorsCardIndexBack)
{
    OpenAndIdentify();
    // Ticking the option also stores the setting, which the next line makes sure of before the
    // writer runs.
    Control<QRadioButton>("Card_Index_j")->setChecked(true);
    ASSERT_EQ(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("CardIndex"), {}), QStringLiteral("1"));
    // The faults count page requests from the start of the connection, so those made while opening
    // the screen have to be added.
    int pageReads = 0;
    // The comparison adds 1 for each parameter page request and 0 for other commands.
    for (const ReceivedFrame& frame : machine.ReceivedFrames())
        pageReads += frame.code() == MachineCommand::ParameterPage;
    // Each size reads its four window pages, the threshold page and the video
    // page; the first page of the small size and its resend go unanswered.
    const int firstSmallPage = pageReads + 2 * 6 + 1;
    // The resend has to fail as well; if it were answered, the link would not count as lost.
    machine.config.replyFaults = {{firstSmallPage, ReplyFaultKind::Drop, MachineCommand::ParameterPage},
                                  {firstSmallPage + 1, ReplyFaultKind::Drop, MachineCommand::ParameterPage}};
    prompts.AnswerBox(MsgResult::Ok);
    prompts.AnswerBox(MsgResult::Ok);  // the lost-communication box
    PressButton(*screen, "Email");
    ASSERT_EQ(CommunicationLost, 1);
    // Proves that the link broke where the test intends. If the number of pages read per size
    // changes, this fails instead of the test quietly breaking the link somewhere else.
    ASSERT_EQ(machine.ReceivedFrames().back().bytes[1], SmallIndexFirstPage);
    EXPECT_EQ(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("CardIndex"), {}), QStringLiteral("1"));
    EXPECT_TRUE(Control<QRadioButton>("Card_Index_j")->isChecked());
}

// The first file of the day's test has number 1, so a folder with exactly that name stands in its
// way and the file cannot be opened for writing.
TEST_F(ServiceFileWriterTest, AFileThatCannotBeWrittenGivesTheServiceFileError)
{
    OpenAndIdentify();
    // A folder where the file should go.
    ASSERT_TRUE(QDir().mkpath(DataFolderPath() + QStringLiteral("/Service_file_1001_2026_3_4__1.txt/x")));
    // The first answer is for the confirmation, the second for the error box that comes in place
    // of the closing message.
    prompts.AnswerBox(MsgResult::Ok);
    prompts.AnswerBox(MsgResult::Ok);
    PressButton(*screen, "Email");
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(prompts.boxes()[1].title, QStringLiteral("Service File Error"));
    // Only the fixed part of the message is compared; the reason after the dash is left open.
    EXPECT_TRUE(prompts.boxes()[1].text.contains(QStringLiteral("during writing service file - ")));
    EXPECT_TRUE(LogLines().last().contains(QStringLiteral("during writing service file")));
    EXPECT_FALSE(Ticked("Cam_leds") || Ticked("Motors") || Ticked("Cam_power"));
    // Asks the simulated machine itself, since cleared ticks on the screen do not prove that the
    // outputs were switched off.
    EXPECT_EQ(machine.OutputBits(), 0) << "the outputs go off after a failure too";
}

}  // namespace
