/*
 * Shows a saved service file on the maintenance screen's form, with the machine commands hidden.
 * The first activation asks for a file; its bytes go through ParseServiceFile into a ServiceFile,
 * and ApplyServiceFile fills the form section by section until the lines read run out. The file's
 * choices, index windows and outline boxes stay in ServiceViewer, from where clicks put choices
 * back and the Show buttons and the outline take their values. Pictures go from GreyPicture or
 * ClassPicture through DrawPicture into picture_, which the drawing buttons paint on and the mouse
 * readout reads.
 */
#include "service/read_service.h"

#include "core/board_set.h"
#include "core/file_failure.h"
#include "core/screens.h"
#include "core/text_helpers.h"
#include "core/widget_state.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/maintenance_state.h"
#include "platform/prompts.h"
#include "service/service_file_view.h"
#include "ui_maintenance.h"

#include <QFile>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <algorithm>

namespace {

const QString ViewerTitle = QStringLiteral("Quorvel");
// A service file is about 100 KB; more than this is not read.
constexpr qint64 ReadLimit = 1 << 20;

// A check box value of the file: 0 clear, 1 ticked, 2 greyed.
Qt::CheckState CheckState(std::uint8_t value)
{
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

void Paint(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, QRect where)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(where);
    // Otherwise Enter elsewhere in the dialog could press this button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

Read_Service::Read_Service(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Maintenance>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Read_Service"));
    setWindowTitle(QStringLiteral("Read Service File"));

    // The maintenance screen's machine commands have no place here.
    for (QWidget* command :
         std::initializer_list<QWidget*>{ui->Download, ui->Email, ui->Feed_card, ui->GateTest, ui->GateTestText,
                                         ui->DealTest, ui->AutoSetup_command, ui->Calibrate_Board_Switch, ui->Advance,
                                         ui->Test_write, ui->Get_param, ui->save_param, ui->Showb})
        command->hide();
    // Here "Test" is the test list.
    delete ui->Test;
    // Null rather than dangling: the widget is gone for good, and the list takes over its name
    // just below.
    ui->Test = nullptr;
    Test = ui->TestText;
    Test->setObjectName(QStringLiteral("Test"));
    Test->setVisible(ServiceLevel == 2);
    ui->Capture->setText(QStringLiteral("Show Capture"));
    ui->Reco->setText(QStringLiteral("Show Recognize"));
    SetEnabled(
        {ui->Capture,     ui->Reco,       ui->Frame_draw, ui->Start_draw,       ui->Motors,          ui->Gate1,
         ui->Gate2,       ui->Gate3,      ui->Cam_leds,   ui->Cam_power,        ui->Front_green_led, ui->Front_Red_Led,
         ui->Ignore_flip, ui->Ignore_box, ui->Use_Board,  ui->Video_Brightness, ui->Video_Contrast,  ui->Board_Sen,
         ui->Label6,      ui->Label36,    ui->Label37},
        true);
    ui->Focus->setVisible(true);
    ui->Focus_lbl->setVisible(true);

    Info = new QLabel(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setGeometry(340, 440, 310, 60);
    Info->setWordWrap(true);
    shows = new QLabel(QStringLiteral("Now showing parameters for Standard Card Index"), this);
    shows->setObjectName(QStringLiteral("shows"));
    shows->setGeometry(660, 486, 330, 22);
    Show_st = AddButton(ui->FrameParameters, "Show_st", QStringLiteral("Show Standard"), QRect(10, 436, 100, 26));
    Show_j = AddButton(ui->FrameParameters, "Show_j", QStringLiteral("Show Jumbo"), QRect(115, 436, 100, 26));
    Show_sm = AddButton(ui->FrameParameters, "Show_sm", QStringLiteral("Show  Small"), QRect(220, 436, 100, 26));
    Errors = new QPlainTextEdit(this);
    Errors->setObjectName(QStringLiteral("Errors"));
    Errors->setGeometry(660, 532, 330, 136);
    Errors->setReadOnly(true);
    Errors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Test->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The lists pad their numbers with blanks: a fixed-width font lines them up.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Errors->setFont(fixed);
    Test->setFont(fixed);
    auto* errorsCaption = new QLabel(QStringLiteral("Error log:"), this);
    errorsCaption->setObjectName(QStringLiteral("lblErrors"));
    errorsCaption->setGeometry(660, 510, 330, 20);
    TestCaption = new QLabel(QStringLiteral("Test values:"), this);
    TestCaption->setObjectName(QStringLiteral("lblTest"));
    TestCaption->setGeometry(340, 514, 150, 20);
    TestCaption->setVisible(ServiceLevel == 2);

    connect(ui->Capture, &QPushButton::clicked, this, [this] { Capture_Click(); });
    connect(ui->Reco, &QPushButton::clicked, this, [this] { Reco_Click(); });
    connect(Show_st, &QPushButton::clicked, this, [this] { ShowIndexParameters(1); });
    connect(Show_j, &QPushButton::clicked, this, [this] { ShowIndexParameters(2); });
    connect(Show_sm, &QPushButton::clicked, this, [this] { ShowIndexParameters(3); });
    // The clicked signal comes from the user's action, not from setChecked, so putting the file's
    // choice back does not call the handler again.
    for (QRadioButton* option : {ui->Card_Index_st, ui->Card_Index_j, ui->Card_Index_sm})
        connect(option, &QRadioButton::clicked, this, [this] { RestoreCardIndex(); });
    // The pointers lead into the shared ServiceViewer and are followed at the click, so a file
    // loaded after the constructor is the one restored.
    const std::pair<QCheckBox*, std::uint8_t*> flags[] = {{ui->Ignore_flip, &ServiceViewer.FileIgnoreFlip},
                                                          {ui->Ignore_box, &ServiceViewer.FileIgnoreBox},
                                                          {ui->Use_Board, &ServiceViewer.FileUseBoard}};
    // A click puts the file's state back; the pair is captured whole, since
    // clang 14 cannot capture a structured binding.
    for (const auto& flag : flags)
        connect(flag.first, &QCheckBox::clicked, this, [flag] { flag.first->setCheckState(CheckState(*flag.second)); });
    connect(ui->Frame_draw, &QPushButton::clicked, this, [this] { Frame_draw_Click(); });
    connect(ui->Start_draw, &QPushButton::clicked, this, [this] { Start_draw_Click(); });
    ui->Picture1->installEventFilter(this);

    // A blank picture stands in until a file is drawn, so picture_ has valid pixels for the mouse
    // readout and the drawing buttons from the start.
    picture_ = QImage(ServicePictureWidth, ServicePictureHeight, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    ShowPicture();
}

// Defaulted here, where ui_maintenance.h has made Ui::Maintenance a complete type, which
// unique_ptr needs to delete it.
Read_Service::~Read_Service() = default;

// Form_Activate waits for a file dialog, so it is queued to run from the event loop after the show
// event is finished. activationPending_ folds several shows that come before it runs into one
// call, and the queued call is dropped if the dialog is destroyed first.
void Read_Service::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activationPending_) return;
    activationPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            activationPending_ = false;
            Form_Activate();
        },
        Qt::QueuedConnection);
}

void Read_Service::Form_Activate()
{
    if (ServiceLevel == 2) {
        Test->setVisible(true);
        TestCaption->setVisible(true);
    }
    if (ViewerLoaded == 1) return;
    // Set before the dialog opens, so a cancelled choice or an unreadable file also counts as
    // loaded, and a later show does not ask again while the flag stays 1.
    ViewerLoaded = 1;
    FileDialogRequest request;
    // The log files are text files too: only service files are listed.
    request.filters = {QStringLiteral("Quorvel Service file (Service_file*.txt)")};
    const FileDialogAnswer answer = CurrentPrompts().OpenFile(request);
    if (!answer.accepted || answer.path.isEmpty()) return;
    QFile file(answer.path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowLoadError(FailureOf(file));
        return;
    }
    // A longer file is cut at the limit, 1048576 bytes, and not refused; the parser then judges
    // what is left.
    const QByteArray bytes = file.read(ReadLimit);
    if (file.error() != QFileDevice::NoError) {
        ShowLoadError(FailureOf(file));
        return;
    }
    LoadServiceFile(bytes);
}

// The screen is filled before the box appears, so the operator has the readable part in view while
// reading which line failed. ParseServiceFile returns 0 for a file without damage, and the result
// is true only then.
bool Read_Service::LoadServiceFile(const QByteArray& bytes)
{
    ServiceFile file;
    const int damagedLine = ParseServiceFile(bytes, file);
    // What was read before a damaged line is shown, then the line's number.
    ApplyServiceFile(file);
    if (damagedLine == 0) return true;
    MsgBox(file.cutShort ? ServiceFileIncompleteText(damagedLine) : ServiceFileErrorText(damagedLine), MsgStyle::OkOnly,
           ViewerTitle);
    return false;
}

// Shows the lines the file held whole (all, or those before a damaged line),
// section by section.
void Read_Service::ApplyServiceFile(const ServiceFile& file)
{
    // A section is shown only once linesRead has reached its line, and the first one missing ends
    // the method, so the boxes of later sections keep what they had. The order is the file's and
    // also matters here: ShowCardOptions selects the card index that ShowIndexWindows reads.
    const int read = file.linesRead;
    if (read < ServiceFileLine::Title) return;
    Info->setText(file.title.mid(13));
    if (read < ServiceFileLine::Identity) return;
    ShowIdentity(file);
    if (read < ServiceFileLine::Outputs) return;
    ShowOutputsAndSensors(file);
    if (read < ServiceFileLine::Motors) return;
    ShowMotorsAndPhotos(file);
    if (read < ServiceFileLine::Options) return;
    ShowCardOptions(file);
    if (!ShowIndexWindows(file)) return;
    if (read < ServiceFileLine::Thresholds) return;
    ui->Bold_th_txt->setText(file.thresholds[0]);
    ui->Fine_th_txt->setText(file.thresholds[1]);
    ui->Bold_th1_txt->setText(file.thresholds[2]);
    ui->Fine_th1_txt->setText(file.thresholds[3]);
    if (!ShowPictures(file)) return;
    if (read < ServiceFileLine::Recognition) return;
    ShowRecognition(file);
    if (read < ServiceFileLine::FirstCounters + 1) return;
    Errors->setPlainText(ServiceErrorListText(file.counters[0], file.counters[1]));
    if (read < ServiceFileLine::FirstTests + 3) return;
    Test->setPlainText(ServiceTestListText(file.tests));
    ShowLaterLines(file);
}

void Read_Service::ShowIdentity(const ServiceFile& file)
{
    QLineEdit* const identity[] = {ui->Serial_number, ui->Boards_dealed, ui->Manuf_date, ui->Hardware_ID,
                                   ui->Soft_ver,      ui->Down_ID,       ui->txtUSB_ID,  ui->Flash_ID_text,
                                   ui->USB_driver,    ui->DLLver};
    // The file's array sets the count, so the list above needs a box for each of its entries, in
    // the file's order.
    for (std::size_t i = 0; i < file.identity.size(); ++i) identity[i]->setText(file.identity[i]);
}

void Read_Service::ShowOutputsAndSensors(const ServiceFile& file)
{
    QCheckBox* const outputs[] = {ui->Motors,   ui->Gate1,     ui->Gate2,           ui->Gate3,
                                  ui->Cam_leds, ui->Cam_power, ui->Front_green_led, ui->Front_Red_Led};
    for (std::size_t i = 0; i < file.outputs.size(); ++i) outputs[i]->setCheckState(CheckState(file.outputs[i]));
    QLineEdit* const sensors[] = {ui->Front_Switch, ui->Box_Switch,  ui->Cover_Switch, ui->Flip_Switch,
                                  ui->Inside_temp,  ui->Supply_volt, ui->Board_no_txt};
    for (std::size_t i = 0; i < file.sensors.size(); ++i) sensors[i]->setText(file.sensors[i]);
    // The first four sensors are switches and get a colour from their text; the temperature,
    // voltage and board number stay plain.
    for (std::size_t i = 0; i < 4; ++i) Paint(sensors[i], SwitchColour(file.sensors[i]));
}

void Read_Service::ShowMotorsAndPhotos(const ServiceFile& file)
{
    // The file lists both groups from the highest number down: entry 0 is motor 4, entry 4 is
    // photo 5. The photo boxes get only their text here; ShowLaterLines colours them from
    // photoBits.
    QLineEdit* const motors[] = {ui->Motor_speed_4, ui->Motor_speed_3, ui->Motor_speed_2, ui->Motor_speed_1, ui->Photo5,
                                 ui->Photo4,        ui->Photo3,        ui->Photo2,        ui->Photo1};
    for (std::size_t i = 0; i < file.motorsAndPhotos.size(); ++i) motors[i]->setText(file.motorsAndPhotos[i]);
    for (std::size_t i = 0; i < 4; ++i) Paint(motors[i], MotorSpeedColour(file.motorsAndPhotos[i]));
}

void Read_Service::ShowCardOptions(const ServiceFile& file)
{
    // An option text that is none of the group's values leaves the group as it is.
    const auto select = [](std::initializer_list<QRadioButton*> group, const QString& text) {
        // Options count from 0 while the button names count from 1, so the text "2" checks
        // National_3. The comparison is between texts, so "02" matches none.
        int index = 0;
        for (QRadioButton* option : group) {
            if (text == QString::number(index++)) option->setChecked(true);
        }
    };
    select({ui->National_1, ui->National_2, ui->National_3, ui->National_4, ui->National_5, ui->National_6,
            ui->National_7},
           file.national);
    select({ui->CardType_1, ui->CardType_2}, file.cardType);
    select({ui->Threshold_1, ui->Threshold_2, ui->Threshold_3}, file.cardFont);
    ServiceViewer.FileCardIndex = file.cardIndex;
    RestoreCardIndex();
    // Kept for the click handlers set up in the constructor, which read the state from here and
    // not from the box.
    ServiceViewer.FileIgnoreFlip = file.flags[0];
    ServiceViewer.FileIgnoreBox = file.flags[1];
    ServiceViewer.FileUseBoard = file.flags[2];
    ui->Ignore_flip->setCheckState(CheckState(file.flags[0]));
    ui->Ignore_box->setCheckState(CheckState(file.flags[1]));
    ui->Use_Board->setCheckState(CheckState(file.flags[2]));
    ui->param_ID->setText(file.paramId);
    ui->Reco_option_txt->setText(file.recoOption);
}

// Keeps the windows the file holds whole; once all three are there, shows the
// one of the file's card index. False when the file ends before them.
bool Read_Service::ShowIndexWindows(const ServiceFile& file)
{
    // If the file ends after the second window line, sets 0 and 1 are replaced, the check fails
    // for set 2 and that one keeps its earlier values.
    for (std::size_t set = 0; set < file.windows.size(); ++set) {
        if (file.linesRead < ServiceFileLine::FirstWindow + static_cast<int>(set)) return false;
        ServiceViewer.IndexParameterSets[set] = file.windows[set];
    }
    // Goes by the button that is checked, not by file.cardIndex: an index outside 0 to 2 leaves
    // the earlier button checked, and its windows are shown. The sets count from 1 here, the
    // file's index from 0.
    if (ui->Card_Index_st->isChecked())
        ShowIndexParameters(1);
    else if (ui->Card_Index_j->isChecked())
        ShowIndexParameters(2);
    else if (ui->Card_Index_sm->isChecked())
        ShowIndexParameters(3);
    return true;
}

// The rows read stay in the pictures; the picture is shown once both are
// whole. False when the file ends before.
bool Read_Service::ShowPictures(const ServiceFile& file)
{
    const int read = file.linesRead;
    // Whole rows held from firstRow on. Were firstRow 20, 24 lines read would give 24 - 20 + 1 = 5
    // rows; 15 lines would give -4, which the clamp makes 0 before the cast could turn it into a
    // huge count. The upper bound takes effect once lines past the picture are read.
    const auto rowsRead = [read](int firstRow) {
        return static_cast<std::size_t>(std::clamp(read - firstRow + 1, 0, ServicePictureHeight));
    };
    // The file is indexed row first, the shared pictures column first, so the indices swap here
    // and again in DrawPicture.
    for (std::size_t y = 0; y < rowsRead(ServiceFileLine::FirstGreyRow); ++y)
        for (std::size_t x = 0; x < ServicePictureWidth; ++x) GreyPicture[x][y] = file.grey[y][x];
    for (std::size_t y = 0; y < rowsRead(ServiceFileLine::FirstClassRow); ++y)
        for (std::size_t x = 0; x < ServicePictureWidth; ++x) ClassPicture[x][y] = file.classes[y][x];
    if (read < ServiceFileLine::FirstClassRow + ServicePictureHeight - 1) return false;
    PictureMode = 0;
    DrawPicture(1);
    return true;
}

void Read_Service::ShowRecognition(const ServiceFile& file)
{
    ui->Reco_error->setText(file.recognition[0]);
    ui->Threshold->setText(file.recognition[1] + QLatin1Char(',') + file.recognition[2]);
    QLineEdit* const recognition[] = {ui->Symbol,        ui->Suit,        ui->Symbol_size_x,
                                      ui->Symbol_size_y, ui->Suit_size_x, ui->Suit_size_y};
    for (std::size_t i = 0; i < std::size(recognition); ++i) recognition[i]->setText(file.recognition[3 + i]);
}

// Lines 409 to 412, as many of them as the file holds.
void Read_Service::ShowLaterLines(const ServiceFile& file)
{
    if (file.laterLines < 1) return;
    ui->Focus->setText(file.focus);
    ui->Boot_ver->setText(file.bootVersion);
    ui->FPGA_ver->setText(file.fpgaVersion);
    // Runs from photo 1 up, unlike the list in ShowMotorsAndPhotos, because the position must
    // match the sensor number given to PhotoColour.
    QLineEdit* const photos[] = {ui->Photo1, ui->Photo2, ui->Photo3, ui->Photo4, ui->Photo5};
    for (int sensor = 1; sensor <= 5; ++sensor) Paint(photos[sensor - 1], PhotoColour(file.photoBits, sensor));
    if (file.laterLines < 2) return;
    QLineEdit* const values[] = {ui->Reco_param1, ui->Reco_param2, ui->Cap_time, ui->Reco_time, ui->Board_no_test_txt,
                                 ui->Test6,       ui->Test7,       ui->HoldS,    ui->HoldC};
    for (std::size_t i = 0; i < file.values.size(); ++i) values[i]->setText(file.values[i]);
    if (file.laterLines < 3) return;
    ServiceViewer.FileSymbolBox = file.symbolBox;
    ServiceViewer.FileSuitBox = file.suitBox;
    if (file.laterLines < 4) return;
    ui->Board_Sen->setText(file.video[0]);
    ui->Video_Brightness->setText(file.video[1]);
    ui->Video_Contrast->setText(file.video[2]);
}

// Sets count from 1 to 3 and are stored from 0, hence the subtraction; another number changes
// nothing. The start_x and start_y filled here are also where Start_draw_Click takes its point, so
// that point follows the set on show.
void Read_Service::ShowIndexParameters(int set)
{
    static const char* const names[] = {"Standard", "Jumbo", "Small"};
    if (set < 1 || set > 3) return;
    shows->setText(QStringLiteral("Now showing parameters for %1 Card Index").arg(QLatin1String(names[set - 1])));
    QLineEdit* const boxes[] = {ui->pos_x,      ui->pos_y,      ui->start_x,    ui->start_y,
                                ui->Sym_x_min,  ui->Sym_y_min,  ui->Sym_x_max,  ui->Sym_y_max,
                                ui->Suit_x_min, ui->Suit_y_min, ui->Suit_x_max, ui->Suit_y_max};
    const IndexWindowValues& values = ServiceViewer.IndexParameterSets[static_cast<std::size_t>(set - 1)];
    for (std::size_t i = 0; i < values.size(); ++i) boxes[i]->setText(QString::number(values[i]));
}

void Read_Service::RestoreCardIndex()
{
    QRadioButton* const options[] = {ui->Card_Index_st, ui->Card_Index_j, ui->Card_Index_sm};
    const int index = ServiceViewer.FileCardIndex;
    if (index >= 0 && index <= 2) options[index]->setChecked(true);
}

void Read_Service::Capture_Click()
{
    PictureMode = 0;
    DrawPicture(1);
}

void Read_Service::Reco_Click()
{
    PictureMode = 2;
    DrawPicture(2);
}

// Builds picture_ afresh from the store, so outlines and start points painted on the old image
// disappear. Kind 1 picks the grey picture, another kind the class picture; PictureMode is a
// separate number that the callers set, 0 with kind 1 and 2 with kind 2.
void Read_Service::DrawPicture(int kind)
{
    ServicePicture picture{};
    const PictureStore& store = kind == 1 ? GreyPicture : ClassPicture;
    for (std::size_t y = 0; y < ServicePictureHeight; ++y)
        for (std::size_t x = 0; x < ServicePictureWidth; ++x) picture[y][x] = store[x][y];
    picture_ = ServicePictureImage(picture, kind);
    ShowPicture();
}

void Read_Service::ShowPicture() { ui->Picture1->setPixmap(QPixmap::fromImage(picture_)); }

// Paints into picture_ itself, so the outlines stay, together with a start point drawn before or
// after, until the next DrawPicture.
void Read_Service::Frame_draw_Click()
{
    const QColor red(255, 0, 0);
    for (const RecognitionWindow& box : {ServiceViewer.FileSymbolBox, ServiceViewer.FileSuitBox})
        DrawPictureOutline(picture_, box.Left, box.Top, box.Right, box.Bottom, red);
    ShowPicture();
}

void Read_Service::Start_draw_Click()
{
    DrawStartPoint(picture_, static_cast<int>(LeadingNumber(ui->start_x->text())),
                   static_cast<int>(LeadingNumber(ui->start_y->text())));
    ShowPicture();
}

void Read_Service::Picture1_MouseMove(int x, int y)
{
    // Positions can lie outside the image when the widget is larger or the mouse is dragged off
    // it, and pixel needs a valid one.
    if (!picture_.valid(x, y)) return;
    ui->Cur_x->setText(QString::number(x));
    ui->Cur_y->setText(QString::number(y));
    ui->Brightness->setText(QString::number(qBlue(picture_.pixel(x, y))));
}

void Read_Service::Picture1_Click()
{
    if (ServiceLevel < 1) return;
    // Nothing opens if CreateScreen gives null. The pointer deletes the screen once exec returns,
    // rather than leaving it to its parent until this dialog is destroyed.
    if (std::unique_ptr<QDialog> view{CreateScreen(ScreenName::Magnify1, this)}) view->exec();
}

// A press is used up here, while a move is still passed on to the base class after the readout.
// Coordinates are the widget's own and are taken as picture pixels without scaling.
bool Read_Service::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Picture1) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            Picture1_MouseMove(at.x(), at.y());
        } else if (event->type() == QEvent::MouseButtonPress) {
            Picture1_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
