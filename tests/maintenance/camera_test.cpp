// The maintenance screen's recognition parameters, camera and picture against
// the simulated machine's camera.
#include "maintenance/magnify.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_fixture.h"
#include "protocol/machine_protocol.h"
#include "support/operator_press.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

namespace Cmd = MachineCommand;

// The order is the one the log record uses for its second to thirteenth fields, so the values
// typed in the save test line up with both the boxes and the record.
const char* const WindowBoxes[] = {"pos_x",     "pos_y",     "start_x",    "start_y",    "Sym_x_max",  "Sym_y_max",
                                   "Sym_x_min", "Sym_y_min", "Suit_x_max", "Suit_y_max", "Suit_x_min", "Suit_y_min"};

}  // namespace

class CameraTest : public MaintenanceScreenTest {
protected:
    QString Text(const char* name) const { return Control<QLineEdit>(name)->text(); }
    void Type(const char* name, const QString& text) const { Control<QLineEdit>(name)->setText(text); }
    void Leave(const char* name) const
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(Control<QLineEdit>(name), &out);
    }
    void Click(const char* name) const { PressButton(Control<QPushButton>(name)); }
};

TEST_F(CameraTest, AWrittenPageIsReadBackUnchangedAndLoggedAsOneRecord)
{
    OpenAndIdentify();
    const char* const values[] = {"11", "12", "64", "100", "60", "70", "20", "25", "61", "71", "21", "26"};
    for (std::size_t i = 0; i < std::size(values); ++i) Type(WindowBoxes[i], QString::fromLatin1(values[i]));
    Type("Bold_th_txt", QStringLiteral("5"));  // clamped to 10 by the write
    Type("Fine_th1_txt", QStringLiteral("77"));
    Type("Video_Contrast", QStringLiteral("201"));
    Control<QCheckBox>("Ignore_flip")->setChecked(true);
    Control<QCheckBox>("Ignore_box")->setChecked(false);
    const std::size_t first = FrameCount();
    // Both answers are queued before the click, because the boxes come up while it is being
    // handled: first the question, then the notice of the result.
    prompts.AnswerBox(MsgResult::Yes);
    prompts.AnswerBox(MsgResult::Ok);
    Click("save_param");

    // Video, thresholds, position, symbol, flags, suit; then the shared pages read back.
    const std::vector<std::pair<int, int>> expected{
        {Cmd::ParameterWrite, 14}, {Cmd::ParameterWrite, 9}, {Cmd::ParameterWrite, 1}, {Cmd::ParameterWrite, 2},
        {Cmd::ParameterWrite, 4},  {Cmd::ParameterWrite, 3}, {Cmd::ParameterPage, 9},  {Cmd::ParameterPage, 14}};
    EXPECT_EQ(Frames(first), expected);
    const auto& sent = machine.ReceivedFrames();
    // The fifth frame is page 4, with the code in byte 0, the page in byte 1 and the switches in
    // byte 2. Ignore_flip is 1, the board switch 2 and the reader 4, so flip alone gives 1.
    EXPECT_EQ(sent[first + 4].bytes[2], 1);  // Ignore_flip
    EXPECT_EQ(sent[first + 4].bytes[3], 0);
    EXPECT_EQ(sent[first + 4].bytes[5], 0);
    EXPECT_EQ(sent[first].bytes[3], 201);
    EXPECT_EQ(sent[first].bytes[5], 0);
    EXPECT_EQ(sent[first].bytes[6], 0);
    EXPECT_EQ(sent[first + 1].bytes[2], 10);
    EXPECT_EQ(Text("Bold_th_txt"), QStringLiteral("10"));
    EXPECT_EQ(BoxTitles(), (QStringList{QStringLiteral("Parameters Update"), QStringLiteral("Parameters update")}));
    EXPECT_TRUE(
        LogLines().last().startsWith(QStringLiteral("   Parameters update: 0,11,12,64,100,60,70,20,25,"
                                                    "61,71,21,26,1,0,")));

    // Edits gone, then a read gives the written values back.
    for (const char* box : WindowBoxes) Type(box, QString());
    // The boxes are empty now, so the values they show next come from the machine and not from the
    // typing.
    Click("Get_param");
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(Text(WindowBoxes[i]), QString::fromLatin1(values[i])) << WindowBoxes[i];
    EXPECT_EQ(Text("Video_Contrast"), QStringLiteral("201"));
    EXPECT_TRUE(Control<QCheckBox>("Ignore_flip")->isChecked());
}

// A save sends the switch each flag box shows, what the operator chose; only a
// box that has been off since the read and that the operator never touched
// (the reader while the board switch is disabled) gives the machine its own
// bit back. The log record carries the switches as sent.
TEST_F(CameraTest, EachFlagBoxSendsWhatTheOperatorChose)
{
    struct Step {
        const char* box;
        bool tick;
    };
    // In the first case the machine holds the reader bit 4; unticking the reader takes it away and
    // disabling the switch adds 2, so 2 is sent. In the third the machine holds 2 + 4 and nothing
    // is touched: the reader box is off because of the switch, and 6 goes back, not 2.
    const struct {
        const char* what;
        std::uint8_t machineBits;  // 2 board switch disabled, 4 reader as board switch
        std::vector<Step> steps;
        std::uint8_t sent;  // the switches of the flags page, as bits
    } cases[] = {
        {"reader unticked, then the switch disabled", 4, {{"Use_Board", false}, {"Ignore_box", true}}, 2},
        {"the switch disabled over a reader ticked", 4, {{"Ignore_box", true}}, 2 | 4},
        {"reader off since the read, untouched", 2 | 4, {}, 2 | 4},
        {"switch enabled again: the reader shows its bit", 2 | 4, {{"Ignore_box", false}}, 4},
        {"switch enabled again and the reader unticked", 2 | 4, {{"Ignore_box", false}, {"Use_Board", false}}, 0},
        {"reader unticked off the switch, then on again", 2, {{"Ignore_box", false}, {"Use_Board", true}}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        machine.config.parameterPages[4][2] = c.machineBits;
        OpenAndIdentify();
        for (const Step& step : c.steps) {
            auto* box = Control<QCheckBox>(step.box);
            // setChecked also works on a disabled box, so this proves the operator could make the
            // step; the reader can be unticked in the fifth case because the switch was enabled a
            // step earlier.
            ASSERT_TRUE(box->isEnabled());
            box->setChecked(step.tick);
        }
        prompts.AnswerBox(MsgResult::Yes);
        Click("save_param");
        EXPECT_EQ(machine.config.parameterPages[4][2], c.sent);
        const QString record = LogLines().last().section(QStringLiteral(": "), 1);
        // Counted from 0, field 0 is the leading number, 1 to 12 are the windows and 13 to 15 are
        // flip, board switch and reader. For 6 the record has to read 0,1,1.
        EXPECT_EQ(record.section(QLatin1Char(','), 13, 15),
                  QStringLiteral("%1,%2,%3").arg(c.sent & 1).arg((c.sent >> 1) & 1).arg((c.sent >> 2) & 1));
        screen->close();
        screen.reset();
    }
}

TEST_F(CameraTest, ADeclinedSaveWritesNothingAndReadsTheMachinesValues)
{
    OpenAndIdentify();
    const QString machineValue = Text("pos_x");
    Type("pos_x", QStringLiteral("3"));
    const std::size_t first = FrameCount();
    prompts.AnswerBox(MsgResult::No);
    Click("save_param");
    for (const auto& [code, page] : Frames(first)) EXPECT_EQ(code, Cmd::ParameterPage);
    EXPECT_EQ(Text("pos_x"), machineValue);
}

TEST_F(CameraTest, BoxesRefuseValuesOutsideTheirLimits)
{
    OpenAndIdentify();
    // A refused text leaves the one before it, so the order of the rows matters: 256 and 07 both
    // leave the 255 typed first, 91 leaves 90 and x leaves 7. The 07 is refused for its leading
    // zero, though 7 is within the range.
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
    } const cases[] = {
        {"pos_x", "255", "255"},       {"pos_x", "256", "255"},     {"pos_x", "07", "255"},
        {"Bold_th_txt", "90", "90"},   {"Bold_th_txt", "91", "90"}, {"Reco_option_txt", "7", "7"},
        {"Reco_option_txt", "x", "7"},
    };
    for (const Case& c : cases) {
        Type(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(c.box), QString::fromLatin1(c.shown)) << c.box << " " << c.typed;
    }
    // A text that cannot be kept is corrected when the box loses the focus: an empty pos_y becomes
    // 1, an empty Board_Sen 0 and a threshold of 9 becomes 10, while 4 stays as typed.
    struct Leaving {
        const char* box;
        const char* typed;
        const char* shown;
    } const leaving[] = {{"pos_y", "", "1"}, {"Board_Sen", "", "0"}, {"Fine_th_txt", "9", "10"}, {"pos_x", "4", "4"}};
    for (const Leaving& c : leaving) {
        Type(c.box, QString::fromLatin1(c.typed));
        Leave(c.box);
        EXPECT_EQ(Text(c.box), QString::fromLatin1(c.shown)) << c.box;
    }
}

TEST_F(CameraTest, CaptureShowAndRecogniseTheCardTheMachineShows)
{
    machine.config.cameraCard = MachineCardIndex(2, 3);  // queen of hearts (rank index 1 is the ace)
    OpenAndIdentify();
    ServiceLevel = 1;
    Click("Capture");
    EXPECT_EQ(Text("Cap_time"), QStringLiteral("412"));
    Click("Showb");
    const std::vector<std::uint8_t> expected = CameraPicture(machine.config.cameraCard, machine.config.pictureSeed);
    const QImage& drawn = screen->PictureImage();
    for (int row : {0, 55, 191})
        for (int x : {0, 45, 127}) {
            // The expected bytes run row by row, while GreyPicture is indexed by column first; the
            // pixel at x 45 in row 55 is byte 55 * PictureWidth + 45 here and [45][55] there.
            const std::uint8_t v = expected[static_cast<std::size_t>(row * PictureWidth + x)];
            EXPECT_EQ(GreyPicture[static_cast<std::size_t>(x)][static_cast<std::size_t>(row)], v);
            EXPECT_EQ(qBlue(drawn.pixel(x, row)), v);
        }
    EXPECT_EQ(drawn.pixel(5, 192), qRgb(255, 0, 0));  // the marker under the last row

    screen->Picture1_MouseMove(45.0, 55.0);
    EXPECT_EQ(Text("Brightness"), QString::number(expected[55 * PictureWidth + 45]));
    EXPECT_EQ(Text("Cur_x"), QStringLiteral("45"));
    // Column 200 lies right of the picture, whose last column is 127, so the brightness falls back
    // to 255.
    screen->Picture1_MouseMove(200.0, 10.0);
    EXPECT_EQ(Text("Brightness"), QStringLiteral("255"));

    Click("Reco");
    EXPECT_EQ(Text("Symbol"), QStringLiteral("Q"));
    EXPECT_EQ(Text("Suit"), QStringLiteral("H"));
    EXPECT_EQ(Text("Reco_error"), QStringLiteral("OK"));
    // The size counts the columns between the two borders without the borders themselves: 10 and
    // 20 would give 9.
    EXPECT_EQ(Text("Symbol_size_x"), QString::number(CameraSymbolWindow[1] - CameraSymbolWindow[0] - 1));
    EXPECT_TRUE(Text("Threshold").contains(QLatin1Char(',')));
    const auto greyBefore = GreyPicture;
    Click("Showb");
    EXPECT_EQ(GreyPicture, greyBefore);
    // After the recognition Showb draws the class picture, white for class 0 and black for the
    // rest, and leaves the grey values as they were.
    EXPECT_EQ(screen->PictureImage().pixel(60, 30), ClassPicture[60][30] == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));

    Click("Frame_draw");
    EXPECT_EQ(screen->PictureImage().pixel(CameraSymbolWindow[0], CameraSymbolWindow[2]), qRgb(255, 0, 0));
    Type("start_x", QStringLiteral("64"));
    Type("start_y", QStringLiteral("100"));
    Click("Start_draw");
    // With the start at 64, 100 the yellow point lies 30 columns to the left and 80 rows up, the
    // blue one checked next 5 columns and 5 rows away.
    EXPECT_EQ(screen->PictureImage().pixel(34, 20), qRgb(255, 255, 0));
    EXPECT_EQ(screen->PictureImage().pixel(59, 95), qRgb(0, 0, 255));
}

TEST_F(CameraTest, AFailedRecognitionAndAHeldCard)
{
    machine.config.cameraCard = MachineCardIndex(1, 3);  // queen of spades
    OpenAndIdentify();
    Control<QLineEdit>("HoldS")->setText(QStringLiteral("K"));
    Click("Reco");
    EXPECT_EQ(Text("Symbol"), QStringLiteral("Q"));
    EXPECT_FALSE(Control<QPushButton>("Reco")->isEnabled());
    Click("Capture");
    EXPECT_TRUE(Control<QPushButton>("Reco")->isEnabled());

    machine.config.recognitionError = 5;
    Click("Reco");
    EXPECT_EQ(Text("Reco_error"), QStringLiteral("5"));
    EXPECT_EQ(Text("Symbol"), QString());
}

// A row whose reply is lost or cut short is asked for again, and the picture
// comes out whole.
TEST_F(CameraTest, ADroppedOrShortRowIsAskedForAgain)
{
    const struct {
        const char* name;
        ReplyFault fault;
    } cases[] = {
        {"dropped", {.frame = 60, .kind = ReplyFaultKind::Drop, .command = Cmd::PictureRow}},
        {"short", {.frame = 192, .kind = ReplyFaultKind::Truncate, .command = Cmd::PictureRow, .keepBytes = 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine for each case, so its count of received frames starts at zero and the one
        // fault belongs to this case.
        SimulatedMachine fresh;
        fresh.config.replyFaults = {c.fault};
        SetMachineApiForTesting(&fresh);
        // The picture is shared by the tests in this process; without the clearing, rows left from
        // an earlier picture could hide one that was not stored.
        GreyPicture = {};
        OpenAndIdentify();
        const std::size_t first = fresh.ReceivedFrames().size();
        Click("Showb");
        EXPECT_EQ(fresh.ReceivedFrames().size() - first, std::size_t{PictureRows + 1});
        const std::vector<std::uint8_t> expected = CameraPicture(fresh.config.cameraCard, fresh.config.pictureSeed);
        for (int row = 0; row < PictureRows; ++row)
            for (int x = 0; x < PictureWidth; ++x)
                ASSERT_EQ(GreyPicture[static_cast<std::size_t>(x)][static_cast<std::size_t>(row)],
                          expected[static_cast<std::size_t>(row * PictureWidth + x)])
                    << x << "," << row;
        EXPECT_EQ(qBlue(screen->PictureImage().pixel(7, PictureRows - 1)),
                  expected[(PictureRows - 1) * PictureWidth + 7]);
        EXPECT_TRUE(Control<QPushButton>("Showb")->isEnabled());
        EXPECT_EQ(CommunicationLost, 0);
        // The screen and the link go before the local machine does, as both work through it.
        screen.reset();
        CloseMachineLink();
    }
    SetMachineApiForTesting(&machine);
}

TEST(CameraPicture, RowsOutsideThePictureAreIgnored)
{
    const std::vector<std::uint8_t> row(PictureWidth, 9);
    // Row 191 is the last one. Row 192, a first argument of 2 and a row of 100 values are refused,
    // and the final check shows that the refused row 192 was not written although the array has
    // room for it.
    EXPECT_TRUE(StorePictureRow(0, 191, row));
    EXPECT_FALSE(StorePictureRow(0, 192, row));
    EXPECT_FALSE(StorePictureRow(0, 255, row));
    EXPECT_FALSE(StorePictureRow(2, 10, row));
    EXPECT_FALSE(StorePictureRow(0, 10, std::span(row).first(100)));
    EXPECT_EQ(GreyPicture[0][192], 0);
}

TEST(CameraPicture, RepliesAsTexts)
{
    EXPECT_EQ(RankText(14), QStringLiteral("A"));
    EXPECT_EQ(RankText(10), QStringLiteral("10"));
    EXPECT_EQ(RankText(1), QString());
    EXPECT_EQ(RankText(15), QString());
    EXPECT_EQ(SuitText(2), QStringLiteral("H"));
    EXPECT_EQ(SuitText(5), QString());
    EXPECT_EQ(Unsigned16Text(0xFF, 0xFF), QStringLiteral("65535"));
    const std::uint8_t capture[8] = {MachineReply::Capture, 1, 2, 87, 0, FocusMarkerHigh, FocusMarkerLow, 0};
    // Differs from the capture above in byte 6 alone, so its focus marker is incomplete.
    const std::uint8_t unmarked[8] = {MachineReply::Capture, 1, 2, 87, 0, FocusMarkerHigh, 0x0C, 0};
    // The minor number is read as hex digits. At 2.72 the marked reply gives 87 and the unmarked
    // one N/A, at 2.71 even the marked one gives N/A, and at 3.0 the marker is not needed.
    FirmwareMajor = 2;
    FirmwareMinor = 0x72;
    EXPECT_EQ(FocusText(capture), QStringLiteral("87"));
    EXPECT_EQ(FocusText(unmarked), QStringLiteral("N/A"));
    FirmwareMinor = 0x71;
    EXPECT_EQ(FocusText(capture), QStringLiteral("N/A"));
    FirmwareMajor = 3;
    FirmwareMinor = 0;
    EXPECT_EQ(FocusText(unmarked), QStringLiteral("87"));
}

TEST(CameraPicture, TheMagnifiedViewDrawsClassesGridAndPointer)
{
    ClassPicture[0][0] = 9;
    ClassPicture[1][0] = 2;
    // The view takes its mode and the classes from shared variables, so they are set before the
    // refresh; mode 2 draws classes.
    PictureMode = 2;
    Magnify1 view;
    PressButton(view.Refresh);
    // Each picture point is drawn 4 by 4: 128 * 4 is 512 and 192 * 4 is 768. So pixel 5, 1 belongs
    // to column 1, and the pointer at 7, 8 below is in column 1, row 2.
    EXPECT_EQ(view.Image().size(), QSize(512, 768));
    EXPECT_EQ(view.Image().pixel(1, 1), qRgb(0, 192, 0));
    EXPECT_EQ(view.Image().pixel(5, 1), qRgb(192, 0, 0));
    PressButton(view.Raster);
    EXPECT_EQ(view.Image().pixel(4, 2), qRgb(192, 192, 192));
    view.Picture2_MouseMove(7, 8);
    EXPECT_EQ(view.Cursor_x->text(), QStringLiteral("1"));
    EXPECT_EQ(view.Cursor_y->text(), QStringLiteral("2"));
    view.Picture2_MouseMove(511, 767);
    EXPECT_EQ(view.Cursor_x->text(), QStringLiteral("127"));
    EXPECT_EQ(view.Cursor_y->text(), QStringLiteral("191"));
    // Outside the picture the column is given as -1. Plain integer division would turn -1 / 4 into
    // 0, the first column.
    view.Picture2_MouseMove(-1, 800);
    EXPECT_EQ(view.Cursor_x->text(), QStringLiteral("-1"));
    EXPECT_EQ(view.Bright->text(), QStringLiteral("255"));
    PressButton(view.Refresh);
    EXPECT_EQ(view.Image().pixel(4, 2), qRgb(192, 0, 0));
}
