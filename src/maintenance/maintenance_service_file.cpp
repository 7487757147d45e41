// The service-file writer of the maintenance screen: it switches the camera
// on, lets the capture window take a picture of the problem card, reads the
// recognition windows of every card-index size, the counters and the test
// values, and writes everything as one service file in the data folder. The
// operator sends the file to the service; the program sends nothing.
#include "maintenance/maintenance.h"

#include "core/file_failure.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "core/startup.h"
#include "core/text_helpers.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "maintenance/service_file_fill.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/maintenance_state.h"
#include "maintenance_common/service_file.h"
#include "maintenance_common/test_deal.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "protocol/machine_protocol.h"
#include "ui_maintenance.h"

#include <QDir>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

const QString ServiceFileTitle = QStringLiteral("Service File");
const QString ServiceFileErrorTitle = QStringLiteral("Service File Error");
const QString ServiceFileIdSetting = QStringLiteral("Service File ID");

// The number of the last service file made, plus one. A setting that is not
// a number counts as 0; one at the top of the 16-bit range starts again at 1.
// Nothing when the settings store cannot be read: a number taken from a
// default would name a file over an earlier one.
std::optional<std::int16_t> NextServiceFileNumber()
{
    const std::optional<QString> stored = TryGetSetting(InitSettingsSection, ServiceFileIdSetting, QStringLiteral("0"));
    if (!stored) return std::nullopt;
    bool number = false;
    const double last = std::round(stored->toDouble(&number));
    if (!number || last < std::numeric_limits<std::int16_t>::min() || last >= std::numeric_limits<std::int16_t>::max())
        return 1;
    return static_cast<std::int16_t>(last + 1);
}

QString ServiceFileNumberUnreadable()
{
    return QStringLiteral("The service-file number cannot be read in the settings file ") + SettingsFilePath() +
           QStringLiteral(".\r\nNo service file is written.");
}

}  // namespace

void Maintenance::Email_Click()
{
    ServiceFileFromTestDeal = 0;
    WriteServiceFile();
}

// Selects a card-index size without its handler: nothing is read from the
// machine, and the "CardIndex" setting keeps the operator's choice, so that a
// writer cut off half-way (a kill, a power cut) leaves the dealing screen on
// the card size the operator chose.
void Maintenance::SelectCardIndexQuietly(int cardIndex)
{
    QRadioButton* const options[] = {ui->Card_Index_st, ui->Card_Index_j, ui->Card_Index_sm};
    const QSignalBlocker quiet(options[cardIndex]);
    options[cardIndex]->setChecked(true);
}

// Selects a card-index size for reading its window: the option follows, and
// the size's pages are read once.
void Maintenance::SelectCardIndexForServiceFile(int cardIndex)
{
    SelectCardIndexQuietly(cardIndex);
    CurrentClock().PumpEvents();
    ReadRecoParameters();
    CurrentClock().PumpEvents();
}

IndexWindowValues Maintenance::IndexWindowBoxes() const
{
    const QLineEdit* const boxes[] = {ui->pos_x,      ui->pos_y,      ui->start_x,    ui->start_y,
                                      ui->Sym_x_min,  ui->Sym_y_min,  ui->Sym_x_max,  ui->Sym_y_max,
                                      ui->Suit_x_min, ui->Suit_y_min, ui->Suit_x_max, ui->Suit_y_max};
    IndexWindowValues values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int16_t>(boxes[i]->text().toInt());
    return values;
}

void Maintenance::SetServiceOutputs(bool on)
{
    for (QCheckBox* output : {ui->Cam_leds, ui->Motors, ui->Cam_power}) output->setChecked(on);
    CurrentClock().PumpEvents();
    PollMachineStatus(0);
}

void Maintenance::ShowCaptureResult()
{
    const auto& reply = RecognitionMode;
    ui->Cap_time->setText(QString::number(CaptureThreshold1));
    ui->Reco_time->setText(Unsigned16Text(reply[1], reply[2]));
    ui->Threshold->setText(QString::number(reply[5]));
    constexpr std::uint8_t CardOutOfOrder = 61;
    if (ServiceFileFromTestDeal == 1) {
        ui->Symbol->setText(RankText(reply[3]));
        ui->Suit->setText(SuitText(reply[4]));
        ui->Reco_error->setText(QString::number(reply[3] == CardOutOfOrder ? CardOutOfOrder : reply[6]));
    } else if (reply[6] != 0) {
        ui->Reco_error->setText(QString::number(reply[6]));
    } else {
        ui->Symbol->setText(RankText(reply[3]));
        ui->Suit->setText(SuitText(reply[4]));
        ui->Reco_error->setText(QStringLiteral("OK"));
    }
}

void Maintenance::WriteServiceFile()
{
    // The number is used up, and the file logged, only once a file is written.
    const std::optional<std::int16_t> number = NextServiceFileNumber();
    if (!number) {
        MsgBox(ServiceFileNumberUnreadable(), MsgStyle::OkOnly | MsgStyle::Critical, ServiceFileErrorTitle);
        return;
    }
    ServiceFileNumber = *number;
    ServiceScreenValues screen;
    screen.made = CurrentClock().Now();
    screen.programVersion = ProgramVersion;
    if (DataDrive.isEmpty()) SetDataDrive();
    const QString path = ServiceFilePath(screen.made.date(), true);
    if (ServiceFileFromTestDeal != 1) {
        QString question = Messages[MsgServiceFileStart];
        question.replace(QStringLiteral("***"), path);
        if (MsgBox(question, MsgStyle::OkCancel | MsgStyle::Information, ServiceFileTitle) != MsgResult::Ok) return;
    }

    SetServiceOutputs(true);
    // Off again on every way out while the link holds, the failures included.
    bool outputsOn = true;
    const auto outputsOff = [this, &outputsOn] {
        if (!outputsOn || unloaded_) return;
        outputsOn = false;
        SetServiceOutputs(false);
    };
    const auto outputsOffAtEnd = qScopeGuard(outputsOff);
    if (!CaptureProblemCard()) return;

    int lines = 0;
    if (!GatherServiceFile(screen, lines)) {
        KeepIncompleteServiceFile(screen, lines);
        return;
    }
    if (!StoreServiceFile(path, ServiceFileFromScreen(screen), outputsOff)) return;
    outputsOff();
    // The file is whole, but the machine may have kept its camera and motors on.
    if (CommunicationLost == 1) {
        WriteLogLine(QStringLiteral("   Service file written; link lost while switching the outputs off"));
        MsgBox(QStringLiteral("Service File   ") + path +
                   QStringLiteral("   has been written, but the link to the machine was lost while its camera and "
                                  "motors were being switched off."),
               MsgStyle::OkOnly | MsgStyle::Exclamation, ServiceFileTitle);
        return;
    }
    QString created = Messages[MsgServiceFileCreated];
    created.replace(QStringLiteral("***"), path);
    MsgBox(created, MsgStyle::OkOnly | MsgStyle::Information, ServiceFileTitle);
}

QString Maintenance::ServiceFilePath(const QDate& date, bool complete) const
{
    return DataFolderPath() + QLatin1Char('/') + ServiceFileName(SerialNumberText, date, ServiceFileNumber, complete);
}

// The capture window takes the picture of the problem card; false when
// there is none to write a file about.
bool Maintenance::CaptureProblemCard()
{
    // A link lost while events ran (the poll) has been told; no capture window opens on it.
    if (CommunicationLost == 1 || unloaded_) return false;
    ClearRecognitionResults();
    // A missing capture window takes no picture: as if cancelled.
    CaptureCancelled = 1;
    MaintenanceBusy = 1;
    Timer1m->stop();
    HandOverCardOptions();
    if (std::unique_ptr<QDialog> capture{CreateScreen(ScreenName::Service_file, this)}) capture->exec();
    RestartPoll();
    MaintenanceBusy = 0;
    if (CaptureCancelled == 1) return false;
    // The capture window has told the operator; the screen cannot go on without its link.
    if (CommunicationLost == 1) {
        Unload();
        return false;
    }
    PollMachineStatus(0);
    ShowCaptureResult();
    return true;
}

// Asks the machine line by line and takes each line's boxes once its replies
// are in. False when the link is lost on the way; `lines` then counts the
// lines gathered whole.
bool Maintenance::GatherServiceFile(ServiceScreenValues& screen, int& lines)
{
    for (std::uint8_t window : {MachineCommand::SymbolWindow, MachineCommand::SuitWindow}) {
        BuildCommand(window);
        SendCommand();
        if (CommunicationLost == 1) return false;
    }
    ReadServiceHeaderBoxes(screen);
    lines = ServiceFileLine::Options;
    if (!ReadServiceIndexWindows(screen, lines)) return false;
    screen.thresholds = {ui->Bold_th_txt->text(), ui->Fine_th_txt->text(), ui->Bold_th1_txt->text(),
                         ui->Fine_th1_txt->text()};
    lines = ServiceFileLine::Thresholds;
    SelectCardIndexForServiceFile(screen.cardOptions.cardIndex);
    if (CommunicationLost == 1) return false;

    screen.grey = GreyPicture;
    screen.classes = ClassPicture;
    screen.recognition = {ui->Reco_error->text(),  ui->Threshold->text(),     ui->Symbol->text(),
                          ui->Suit->text(),        ui->Symbol_size_x->text(), ui->Symbol_size_y->text(),
                          ui->Suit_size_x->text(), ui->Suit_size_y->text()};
    lines = ServiceFileLine::Recognition;

    for (std::uint8_t page = 0; page < static_cast<std::uint8_t>(CounterPages); ++page) {
        BuildCommand(MachineCommand::Counters, {0, page});
        SendCommand();
        if (CommunicationLost == 1) return false;
    }
    std::copy_n(MachineCounters.begin(), screen.counters.size(), screen.counters.begin());
    lines = ServiceFileLine::FirstTests - 1;

    BuildCommand(MachineCommand::Test);
    SendCommand();
    if (CommunicationLost == 1) return false;
    std::copy_n(TestValues.begin(), screen.tests.size(), screen.tests.begin());
    ReadServiceLaterBoxes(screen);
    return true;
}

// Lines 1 to 5: title, identity, outputs and sensors, motors, card options.
void Maintenance::ReadServiceHeaderBoxes(ServiceScreenValues& screen) const
{
    screen.identity = {ui->Serial_number->text(), ui->Boards_dealed->text(), ui->Manuf_date->text(),
                       ui->Hardware_ID->text(),   ui->Soft_ver->text(),      ui->Down_ID->text(),
                       ui->txtUSB_ID->text(),     ui->Flash_ID_text->text(), ui->USB_driver->text(),
                       ui->DLLver->text()};
    const QCheckBox* const outputs[] = {ui->Motors,   ui->Gate1,     ui->Gate2,           ui->Gate3,
                                        ui->Cam_leds, ui->Cam_power, ui->Front_green_led, ui->Front_Red_Led};
    for (std::size_t i = 0; i < screen.outputs.size(); ++i) screen.outputs[i] = outputs[i]->isChecked();
    screen.sensors = {ui->Front_Switch->text(), ui->Box_Switch->text(),  ui->Cover_Switch->text(),
                      ui->Flip_Switch->text(),  ui->Inside_temp->text(), ui->Supply_volt->text(),
                      ui->Board_no_txt->text()};
    screen.motorsAndPhotos = {ui->Motor_speed_4->text(), ui->Motor_speed_3->text(), ui->Motor_speed_2->text(),
                              ui->Motor_speed_1->text(), ui->Photo5->text(),        ui->Photo4->text(),
                              ui->Photo3->text(),        ui->Photo2->text(),        ui->Photo1->text()};
    screen.cardOptions = SelectedCardOptions(OptionButtons());
    screen.flags = {ui->Ignore_flip->isChecked(), ui->Ignore_box->isChecked(), ui->Use_Board->isChecked()};
    screen.paramId = ui->param_ID->text();
    screen.recoOption = ui->Reco_option_txt->text();
}

// The windows of the sizes this machine can use, each size selected and read
// in turn; zeros for the others. False when the link is lost.
bool Maintenance::ReadServiceIndexWindows(ServiceScreenValues& screen, int& lines)
{
    const bool usable[] = {true, !LargeIndexRefusal(), !SmallIndexRefusal()};
    for (int size = 0; size < 3; ++size) {
        if (usable[size]) {
            SelectCardIndexForServiceFile(size);
            if (CommunicationLost == 1) return false;
            screen.windows[static_cast<std::size_t>(size)] = IndexWindowBoxes();
        }
        ++lines;
    }
    return true;
}

// Lines 409 to 412, after the test values.
void Maintenance::ReadServiceLaterBoxes(ServiceScreenValues& screen) const
{
    screen.focus = CaptureThreshold2;
    screen.bootVersion = ui->Boot_ver->text();
    screen.fpgaVersion = ui->FPGA_ver->text();
    screen.photoBits = PhotoBits;
    screen.values = {ui->Reco_param1->text(),
                     ui->Reco_param2->text(),
                     ui->Cap_time->text(),
                     ui->Reco_time->text(),
                     ui->Board_no_test_txt->text(),
                     ui->Test6->text(),
                     ui->Test7->text(),
                     ui->HoldS->text(),
                     ui->HoldC->text()};
    screen.symbolBox = SymbolFrame;
    screen.suitBox = SuitFrame;
    screen.video = {ui->Board_Sen->text(), ui->Video_Brightness->text(), ui->Video_Contrast->text()};
}

// After a lost link: what was gathered is kept, under a name that says it is
// not whole.
void Maintenance::KeepIncompleteServiceFile(const ServiceScreenValues& screen, int lines)
{
    if (lines == 0) return;
    // The screen shows the operator's choice again, though the machine cannot be asked.
    SelectCardIndexQuietly(screen.cardOptions.cardIndex);
    const QString cutPath = ServiceFilePath(screen.made.date(), false);
    if (!KeepServiceFileNumber()) {
        TellSettingsNotWritten(
            QStringLiteral("the service-file number cannot be kept, so the lines gathered before "
                           "the link was lost are not written"));
        return;
    }
    if (ReplaceFile(cutPath, ServiceFileText(ServiceFileFromScreen(screen), lines), nullptr))
        WriteLogLine(QStringLiteral("   Service file (incomplete, link lost): ") + cutPath);
}

// The number is stored before its file is written, so no later file can take
// its name; false when it cannot be.
bool Maintenance::KeepServiceFileNumber()
{
    return SaveSetting(InitSettingsSection, ServiceFileIdSetting, QString::number(ServiceFileNumber));
}

// Writes the whole file and logs it; false, the outputs off and the operator
// told, when its number or the file cannot be stored.
bool Maintenance::StoreServiceFile(const QString& path, const ServiceFile& file,
                                   const std::function<void()>& outputsOff)
{
    if (!KeepServiceFileNumber()) {
        outputsOff();
        TellSettingsNotWritten(QStringLiteral("the service-file number cannot be kept, so no service file is written"));
        return false;
    }
    FileFailure failure{76, QStringLiteral("Path not found")};
    if (!QDir().mkpath(DataFolderPath()) || !ReplaceFile(path, ServiceFileText(file), &failure)) {
        outputsOff();
        QString text = Messages[MsgServiceFileError];
        text.replace(QStringLiteral("***"), QString::number(failure.number));
        text.replace(QStringLiteral("###"), DescriptionWithFile(failure));
        ShowMessage(text, MsgStyle::Critical, ServiceFileErrorTitle);
        return false;
    }
    WriteLogLine(QStringLiteral("   Service file: ") + path);
    return true;
}
