// The maintenance screen's live status: the sensors of the outputs reply,
// the status pages and the summary line logged once per opening.
#include "core/log.h"
#include "core/startup.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/live_status.h"
#include "platform/clock.h"
#include "protocol/machine_protocol.h"
#include "ui_maintenance.h"

#include <QPalette>

namespace {

// The first status byte carries two things: the page number in its low six bits and the flip-plate
// switch in its top bit. A byte of 0x82 is therefore page 2 with the switch bit set.
constexpr std::uint8_t FlipPlateBit = 0x80;
constexpr std::uint8_t PageMask = 0x3F;
constexpr std::uint8_t BasicInfoReplies = 10;
// One past the reply count, so that a count resting here can neither rise nor equal
// BasicInfoReplies again.
constexpr std::uint8_t BasicInfoWritten = 11;

void ShowSwitch(QLineEdit* box, bool on)
{
    box->setText(SwitchText(on));
    Paint(box, SwitchIndicator(on));
}

}  // namespace

// Starts from the box's own palette and replaces only the Base role, so its other colours stay. A
// new Indicator value needs its own case here, or the colour stays an invalid QColor.
void Paint(QLineEdit* box, Indicator indicator)
{
    QColor colour;
    switch (indicator) {
    case Indicator::Green: colour = IndicatorGreen; break;
    case Indicator::Red: colour = IndicatorRed; break;
    case Indicator::White: colour = Qt::white; break;
    case Indicator::ButtonFace: colour = QPalette().color(QPalette::Button); break;
    }
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

void Maintenance::ApplySensorReply()
{
    if (MaintenanceOnline != 1) return;
    QLineEdit* const photo[] = {ui->Photo1, ui->Photo2, ui->Photo3, ui->Photo4, ui->Photo5};
    const std::uint8_t flags = RxReply[6];
    // Kept whole because the service file stores this byte as its photo bits.
    PhotoBits = flags;
    for (std::size_t k = 0; k < std::size(photo); ++k) {
        photo[k]->setText(QString::number(RxReply[1 + k]));
        // Bits 0 to 4 belong to Photo1 to Photo5. With flags 0x05, Photo1 and Photo3 turn red and
        // the other three green; bits 5 to 7 are the switches below.
        Paint(photo[k], (flags >> k) & 1 ? Indicator::Red : Indicator::Green);
    }
    ShowSwitch(ui->Front_Switch, (flags & 0x20) != 0);
    ShowSwitch(ui->Cover_Switch, (flags & 0x40) != 0);
    ShowSwitch(ui->Box_Switch, (flags & 0x80) != 0);
}

void Maintenance::ApplyStatusPage()
{
    const std::uint8_t page = RxReply[1] & PageMask;
    // The board page leaves before the flip-plate and motor code, but still counts as a reply.
    if (page == BoardNumberPage) {
        BoardCodeRaw = RxReply[2];
        BoardNumberRead = BoardCodeTable[RxReply[2]];
        CountTowardsBasicInfo();
        return;
    }
    if (ui->Cam_leds->isChecked()) {
        ShowSwitch(ui->Flip_Switch, (RxReply[1] & FlipPlateBit) != 0);
    } else {
        ui->Flip_Switch->clear();
        Paint(ui->Flip_Switch, Indicator::ButtonFace);
    }
    if (page <= 1) {
        QLineEdit* const boxes[] = {page == 0 ? ui->Motor_speed_1 : ui->Motor_speed_3,
                                    page == 0 ? ui->Motor_speed_2 : ui->Motor_speed_4};
        for (std::size_t k = 0; k < 2; ++k) {
            // Each page carries two motors of two bytes each. Page 1 with k = 1 fills
            // MotorSpeed[3] from reply bytes 4 and 5 and shows it in Motor_speed_4.
            MotorSpeed[2 * page + k] = MotorSpeedValue(RxReply[2 + 2 * k], RxReply[3 + 2 * k]);
            boxes[k]->setText(MotorSpeedText(MotorSpeed[2 * page + k]));
        }
        for (std::size_t k = 0; k < 2; ++k) Paint(boxes[k], MotorSpeedIndicator(MotorSpeed[2 * page + k]));
    } else if (page == 2) {
        ui->Inside_temp->setText(TenthsText(TemperatureTenths(RxReply[2], RxReply[3])));
        ui->Supply_volt->setText(TenthsText(VoltageTenths(RxReply[4], RxReply[5])));
    }
    // Counted after the boxes are filled, so the summary line includes the values of the reply
    // that completes it.
    CountTowardsBasicInfo();
}

// The flip-plate switch is read with the camera LEDs on; without them its
// indicator shows no reading (its last text stays until the next poll).
void Maintenance::Cam_leds_Click()
{
    if (ui->Cam_leds->isChecked()) return;
    Paint(ui->Flip_Switch, Indicator::ButtonFace);
    CurrentClock().PumpEvents();
}

void Maintenance::ShowBoardReader()
{
    ui->Board_no_txt->setText(QString::number(BoardNumberRead));
    ui->Board_no_test_txt->setText(QString::number(BoardCodeRaw));
}

// Counts replies whatever their page, repeats included. The ninth only raises the count to 9; the
// tenth makes it 10, moves it on to 11 and logs the line, and later replies change nothing while
// it stays at 11.
void Maintenance::CountTowardsBasicInfo()
{
    if (BasicInfoCount < BasicInfoReplies) ++BasicInfoCount;
    if (BasicInfoCount != BasicInfoReplies) return;
    BasicInfoCount = BasicInfoWritten;
    WriteLogLine(BasicInfoLine({ui->Serial_number->text(), ui->Boards_dealed->text(), ui->Manuf_date->text(),
                                ui->Hardware_ID->text(), ui->Soft_ver->text(), ui->Down_ID->text(),
                                ui->txtUSB_ID->text(), ui->Flash_ID_text->text(), ui->USB_driver->text(),
                                ui->DLLver->text(), ui->Inside_temp->text(), ui->Supply_volt->text()}));
}
