/*
 * Renumbers a set that was loaded as boards 1 to count, and runs the dialog that asks for the new
 * first board. The dialog takes the count from FirstBoard and LastBoard when it is constructed, so
 * the load must have set them before. Typing keeps the last-board box in step, and OK checks the
 * number before AllocateBoardNumbers changes the set.
 */
#include "dealfiles/load_number.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "dealfiles/deal_files.h"
#include "platform/prompts.h"
#include "ui_load_number.h"

// The source is always slots 1 to count, whatever FirstBoard was. The caller must make sure that
// firstBoard is at least 1 and the last number does not exceed MaxBoardNumber.
void AllocateBoardNumbers(int firstBoard, int count)
{
    FirstBoard = std::int16_t(firstBoard);
    LastBoard = std::int16_t(count + firstBoard - 1);
    // With count 3 and first board 2, the copies are 3 to 4, 2 to 3, 1 to 2; the other direction
    // would overwrite board 2 before it was moved.
    for (int i = count, j = LastBoard; i > 0; --i, --j) BoardSet[j] = BoardSet[i];
    for (int n = FirstBoard; n <= LastBoard; ++n) {
        BoardSet[n].Vulnerability = DefaultVulnerability(std::int16_t(n));
        BoardSet[n].Dealer = DefaultDealer(std::int16_t(n));
        BoardSet[n].BoardNumber = std::int16_t(n);
    }
}

Load_number::Load_number(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Load_number>())
{
    ui->setupUi(this);
    // Fixed size, no close box: the operator leaves with OK.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    connect(ui->txtFirstBoard, &QLineEdit::textChanged, this, [this] { txtFirstBoard_Change(); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Form_Load();
}

Load_number::~Load_number() = default;

void Load_number::Form_Load()
{
    // Must come before the first-board box is filled: that change already runs
    // txtFirstBoard_Change, which uses the count.
    count_ = LastBoard - FirstBoard + 1;
    ui->lblBoardLoaded->setText(
        QString(Messages[MsgBoardsLoaded]).replace(QStringLiteral("***"), QString::number(count_)));
    if (LoadedFormat == u"DUP")
        ui->lblFormat->setText(Messages[MsgDupNoBoardNumbers]);
    else
        ui->lblFormat->setText(QString(Messages[MsgFormatNoBoardNumbers]).replace(QStringLiteral("***"), LoadedFormat));
    ui->lblFirstBoard->setText(Messages[MsgFirstBoardLabel]);
    ui->lblLastBoard->setText(Messages[MsgLastBoardLabel]);
    ui->lblChangeBoards->setText(Messages[MsgAllocationHint]);
    ui->txtFirstBoard->setText(QString::number(FirstBoard));
    ui->txtLastBoard->setText(QString::number(LastBoard));
}

void Load_number::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void Load_number::Form_Activate()
{
    ui->txtFirstBoard->setFocus();
    LastGoodFirstBoard = QStringLiteral("1");
    ui->txtFirstBoard->setCursorPosition(std::min<int>(1, int(ui->txtFirstBoard->text().size())));
}

void Load_number::txtFirstBoard_Change()
{
    // 999 merely limits the typing; whether the whole set fits is decided in Command1_Click.
    FilterPositiveNumberText(ui->txtFirstBoard, LastGoodFirstBoard, 999);
    ui->txtLastBoard->setText(QString::number(LastGoodFirstBoard.toInt() + count_ - 1));
}

void Load_number::Command1_Click()
{
    // With a maximum of 640 and 16 boards the highest first board is 625, since 625 + 15 = 640.
    // Empty text converts to 0 and is refused as well, leaving the dialog open and the set
    // unchanged.
    const int highest = MaxBoardNumber - count_ + 1;
    const int first = ui->txtFirstBoard->text().toInt();
    if (first > highest || first == 0 || LastGoodFirstBoard.isEmpty()) {
        MsgBox(QString(Messages[MsgBadFirstBoard]).replace(QStringLiteral("***"), QString::number(highest)),
               MsgStyle::Critical, QStringLiteral("Incorrect value entered"));
        ui->txtFirstBoard->setFocus();
        return;
    }
    AllocateBoardNumbers(first, count_);
    accept();
}
