// The service-file writer of the maintenance screen: it switches the camera
// on, lets the capture window take a picture of the problem card, reads the
// recognition windows of every card-index size, the counters and the test
// values, and writes everything as one service file in the data folder. The
// operator sends the file to the service; the program sends nothing.
#include "maintenance/maintenance.h"

#include "core/log.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/settings_sections.h"
#include "core/startup.h"
#include "core/text_helpers.h"
#include "dealfiles/deal_files.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/maintenance_state.h"
#include "maintenance_common/service_file.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "protocol/machine_protocol.h"
#include "ui_maintenance.h"

#include <QDir>
#include <QScopeGuard>
#include <cmath>
#include <optional>
#include <limits>
#include <memory>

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

QString ServiceFileNumberFailure(const QString& what)
{
    return QStringLiteral("The service-file number cannot be ") + what + QStringLiteral(" in the settings file ") +
           SettingsFilePath() + QStringLiteral(".\r\nNo service file is written.");
}

}  // namespace

void Maintenance::Email_Click()
{
    ServiceFileFromTestDeal = 0;
    WriteServiceFile();
}

// Selects a card-index size without its handler: the option and the
// "CardIndex" setting follow, nothing is read from the machine.
void Maintenance::SelectCardIndexQuietly(int cardIndex)
{
    QRadioButton* const options[] = {ui->Card_Index_st, ui->Card_Index_j, ui->Card_Index_sm};
    {
        const QSignalBlocker quiet(options[cardIndex]);
        options[cardIndex]->setChecked(true);
    }
    SaveCardIndexSetting();
}

// Selects a card-index size for reading its window: the option and the
// "CardIndex" setting follow, and the size's pages are read once.
void Maintenance::SelectCardIndexForServiceFile(int cardIndex)
{
    SelectCardIndexQuietly(cardIndex);
    CurrentClock().PumpEvents();
    ReadRecoParameters();
    CurrentClock().PumpEvents();
}

IndexWindowValues Maintenance::IndexWindowBoxes() const
{
    const QLineEdit* const boxes[] = {ui->pos_x,     ui->pos_y,     ui->start_x,    ui->start_y,
                                      ui->Sym_x_min, ui->Sym_y_min, ui->Sym_x_max,  ui->Sym_y_max,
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
    // Events run between the steps; a second click must not start a second file.
    if (writingServiceFile_) return;
    writingServiceFile_ = true;
    const auto done = qScopeGuard([this] { writingServiceFile_ = false; });
    const auto working = KeepOpenWhileWorking();
    // The number is used up, and the file logged, only once a file is written.
    const std::optional<std::int16_t> number = NextServiceFileNumber();
    if (!number) {
        MsgBox(ServiceFileNumberFailure(QStringLiteral("read")), MsgStyle::OkOnly | MsgStyle::Critical,
               ServiceFileErrorTitle);
        return;
    }
    ServiceFileNumber = *number;
    const QDateTime now = CurrentClock().Now();
    if (DataDrive.isEmpty()) SetDataDrive();
    const QString path = DataFolderPath() + QLatin1Char('/') + ServiceFileName(SerialNumberText, now.date(), ServiceFileNumber);

    if (ServiceFileFromTestDeal != 1) {
        QString question = Messages[MsgServiceFileStart];
        question.replace(QStringLiteral("***"), path);
        if (MsgBox(question, MsgStyle::OkCancel | MsgStyle::Information, ServiceFileTitle) != MsgResult::Ok) return;
    }
    // The number is stored before its file is written, so no later file can
    // take its name; false when it cannot be.
    const auto numberKept = [this] {
        return SaveSetting(InitSettingsSection, ServiceFileIdSetting, QString::number(ServiceFileNumber));
    };

    SetServiceOutputs(true);
    // Off again on every way out while the link holds, the failures included.
    bool outputsOn = true;
    const auto outputsOff = [this, &outputsOn] {
        if (!outputsOn || unloaded_) return;
        outputsOn = false;
        SetServiceOutputs(false);
    };
    const auto outputsOffAtEnd = qScopeGuard(outputsOff);
    ClearRecognitionResults();

    // A missing capture window takes no picture: as if cancelled.
    CaptureCancelled = 1;
    MaintenanceBusy = 1;
    Timer1m->stop();
    if (std::unique_ptr<QDialog> capture{CreateScreen(ScreenName::Service_file, this)}) capture->exec();
    Timer1m->start();
    MaintenanceBusy = 0;
    if (CaptureCancelled == 1) return;
    // The capture window has told the operator; the screen cannot go on without its link.
    if (CommunicationLost == 1) {
        Unload();
        return;
    }
    PollMachineStatus(0);
    ShowCaptureResult();
    for (std::uint8_t window : {MachineCommand::SymbolWindow, MachineCommand::SuitWindow}) {
        BuildCommand(window);
        SendCommand();
        if (CommunicationLost == 1) return;
    }

    // The file is built here and written in one piece; a lost link on the way
    // leaves the lines gathered until then.
    ServiceFile file;
    int lines = 0;
    int operatorCardIndex = -1;
    const auto endAfterLostLink = [&] {
        // The dealing screen takes the card index from the setting: it goes
        // back to the operator's choice, though the machine cannot be asked.
        if (operatorCardIndex >= 0) SelectCardIndexQuietly(operatorCardIndex);
        // What was gathered is kept, under a name that says it is not whole.
        const QString cutPath = DataFolderPath() + QLatin1Char('/') +
                                ServiceFileName(SerialNumberText, now.date(), ServiceFileNumber, false);
        if (lines > 0 && numberKept() && ReplaceFile(cutPath, ServiceFileText(file, lines), nullptr))
            WriteLogLine(QStringLiteral("   Service file (incomplete, link lost): ") + cutPath);
    };
    file.title = QStringLiteral("Service file ") + GeneralDateText(now) + QStringLiteral(" Software ver: ") + ProgramVersion;
    file.identity = {ui->Serial_number->text(), ui->Boards_dealed->text(), ui->Manuf_date->text(),
                     ui->Hardware_ID->text(),   ui->Soft_ver->text(),      ui->Down_ID->text(),
                     ui->txtUSB_ID->text(),     ui->Flash_ID_text->text(), ui->USB_driver->text(),
                     ui->DLLver->text()};
    const QCheckBox* const outputs[] = {ui->Motors,   ui->Gate1,     ui->Gate2,           ui->Gate3,
                                        ui->Cam_leds, ui->Cam_power, ui->Front_green_led, ui->Front_Red_Led};
    for (std::size_t i = 0; i < file.outputs.size(); ++i) file.outputs[i] = outputs[i]->isChecked() ? 1 : 0;
    file.sensors = {ui->Front_Switch->text(), ui->Box_Switch->text(), ui->Cover_Switch->text(), ui->Flip_Switch->text(),
                    ui->Inside_temp->text(),  ui->Supply_volt->text(), ui->Board_no_txt->text()};
    file.motorsAndPhotos = {ui->Motor_speed_4->text(), ui->Motor_speed_3->text(), ui->Motor_speed_2->text(),
                            ui->Motor_speed_1->text(), ui->Photo5->text(),        ui->Photo4->text(),
                            ui->Photo3->text(),        ui->Photo2->text(),        ui->Photo1->text()};
    const CardOptionButtons options = OptionButtons();
    file.national = QString::number(SelectedOption(options.National));
    file.cardType = QString::number(SelectedOption(options.CardType));
    file.cardFont = QString::number(SelectedOption(options.Threshold));
    operatorCardIndex = CardIndexOption();
    file.cardIndex = static_cast<std::int16_t>(operatorCardIndex);
    file.flags = {static_cast<std::uint8_t>(ui->Ignore_flip->isChecked()),
                  static_cast<std::uint8_t>(ui->Ignore_box->isChecked()),
                  static_cast<std::uint8_t>(ui->Use_Board->isChecked())};
    file.paramId = ui->param_ID->text();
    file.recoOption = ui->Reco_option_txt->text();
    lines = ServiceFileLine::Options;

    // The windows of the sizes this machine can use; zeros for the others.
    const bool usable[] = {true, !LargeIndexRefusal(), !SmallIndexRefusal()};
    for (int size = 0; size < 3; ++size) {
        if (usable[size]) {
            SelectCardIndexForServiceFile(size);
            if (CommunicationLost == 1) return endAfterLostLink();
            file.windows[static_cast<std::size_t>(size)] = IndexWindowBoxes();
        }
        ++lines;
    }
    file.thresholds = {ui->Bold_th_txt->text(), ui->Fine_th_txt->text(), ui->Bold_th1_txt->text(),
                       ui->Fine_th1_txt->text()};
    lines = ServiceFileLine::Thresholds;
    SelectCardIndexForServiceFile(operatorCardIndex);
    if (CommunicationLost == 1) return endAfterLostLink();

    for (int row = 0; row < ServicePictureHeight; ++row)
        for (int x = 0; x < ServicePictureWidth; ++x) {
            file.grey[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] =
                GreyPicture[static_cast<std::size_t>(x)][static_cast<std::size_t>(row)];
            file.classes[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] =
                ClassPicture[static_cast<std::size_t>(x)][static_cast<std::size_t>(row)];
        }
    // The threshold box holds both thresholds, joined by a comma, after 0x10.
    const QString threshold = ui->Threshold->text();
    const qsizetype comma = threshold.indexOf(QLatin1Char(','));
    file.recognition = {ui->Reco_error->text(),
                        comma < 0 ? threshold : threshold.left(comma),
                        comma < 0 ? QString() : threshold.mid(comma + 1),
                        ui->Symbol->text(),
                        ui->Suit->text(),
                        ui->Symbol_size_x->text(),
                        ui->Symbol_size_y->text(),
                        ui->Suit_size_x->text(),
                        ui->Suit_size_y->text()};
    lines = ServiceFileLine::Recognition;

    for (std::uint8_t page = 0; page < static_cast<std::uint8_t>(CounterPages); ++page) {
        BuildCommand(MachineCommand::Counters, {0, page});
        SendCommand();
        if (CommunicationLost == 1) return endAfterLostLink();
    }
    for (std::size_t p = 0; p < file.counters.size(); ++p)
        for (std::size_t k = 0; k < file.counters[p].size(); ++k)
            file.counters[p][k] = QString::number(MachineCounters[32 * p + k]);
    lines = ServiceFileLine::FirstTests - 1;

    BuildCommand(MachineCommand::Test);
    SendCommand();
    if (CommunicationLost == 1) return endAfterLostLink();
    for (std::size_t i = 0; i < file.tests.size(); ++i)
        for (std::size_t k = 0; k < file.tests[i].size(); ++k)
            file.tests[i][k] = QString::number(TestValues[32 * i + k]);

    file.focus = QString::number(CaptureThreshold2);
    file.bootVersion = ui->Boot_ver->text();
    file.fpgaVersion = ui->FPGA_ver->text();
    file.photoBits = PhotoBits;
    file.values = {ui->Reco_param1->text(), ui->Reco_param2->text(),       ui->Cap_time->text(),
                   ui->Reco_time->text(),   ui->Board_no_test_txt->text(), ui->Test6->text(),
                   ui->Test7->text(),       ui->HoldS->text(),             ui->HoldC->text()};
    file.symbolBox = SymbolFrame;
    file.suitBox = SuitFrame;
    file.video = {ui->Board_Sen->text(), ui->Video_Brightness->text(), ui->Video_Contrast->text()};

    if (!numberKept()) {
        outputsOff();
        MsgBox(ServiceFileNumberFailure(QStringLiteral("stored")), MsgStyle::OkOnly | MsgStyle::Critical,
               ServiceFileErrorTitle);
        return;
    }
    FileFailure failure{76, QStringLiteral("Path not found")};
    if (!QDir().mkpath(DataFolderPath()) || !ReplaceFile(path, ServiceFileText(file), &failure)) {
        outputsOff();
        QString text = Messages[MsgServiceFileError];
        text.replace(QStringLiteral("***"), QString::number(failure.number));
        text.replace(QStringLiteral("###"), failure.description);
        ShowMessage(text, MsgStyle::Critical, ServiceFileErrorTitle);
        return;
    }
    WriteLogLine(QStringLiteral("   Service file: ") + path);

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
