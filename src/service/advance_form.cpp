/*
 * Shows the machine's counters and identity in a dialog and writes changed values back. Form_Load
 * queries the machine; ParseReply hands each reply to ApplyIdentity or ApplyCounters, which fill
 * the fields, HardwareId and loadedIdentity_. Commands that change the machine set CommandStatus
 * to 1, send, and go on only when it has become 0. Update_Click and OfferPendingIdentity both end
 * in WriteIdentity, which keeps a record in the settings around the erase and write, so that the
 * next load can pick up an update that broke off.
 */
#include "service/advance_form.h"

#include "core/board_set.h"
#include "core/setting_writes.h"
#include "core/startup.h"
#include "link/machine_identification.h"
#include "link/machine_link.h"
#include "platform/prompts.h"
#include "protocol/machine_protocol.h"
#include "service/factory_configuration.h"
#include "service/firmware_image_tools.h"
#include "ui_advance_form.h"

namespace {

const QString WindowTitle = QStringLiteral("Quorvel");
// No is the default button, so pressing Enter on one of these questions changes nothing on the
// machine.
constexpr int YesNoDefaultNo = MsgStyle::YesNo | MsgStyle::DefaultButton2;

}  // namespace

Advance_form::Advance_form(QWidget* parent) : ServiceDialog(parent), ui(std::make_unique<Ui::Advance_form>())
{
    ui->setupUi(this);
    connect(ui->Clear_boards, &QPushButton::clicked, this, [this] { Clear_boards_Click(); });
    connect(ui->ErrorClear, &QPushButton::clicked, this, [this] { ErrorClear_Click(); });
    connect(ui->Update, &QPushButton::clicked, this, [this] { Update_Click(); });
    connect(ui->Exit, &QPushButton::clicked, this, [this] { Exit_Click(); });
    connect(ui->Prepare, &QPushButton::clicked, this, [] { RunPrepareTool(); });
    connect(ui->Boot, &QPushButton::clicked, this, [] { RunBootTool(); });
    connect(ui->txt_hex, &QPushButton::clicked, this, [] { RunTxtHexTool(); });
    for (QCheckBox* box : {ui->HID_bit0, ui->HID_bit1, ui->HID_bit2, ui->HID_bit34})
        connect(box, &QCheckBox::toggled, this, [this] {
            // toggled also fires when code calls setChecked, so the flag tells the user's clicks
            // from the boxes being filled by a load.
            if (HardwareIdLoading != 1) ComputeHardwareId();
        });
    SetUpLink([this] { ParseReply(); }, LostCommunicationBox::Plain);
}

// Defined here because the header only forward-declares Ui::Advance_form, and unique_ptr needs the
// complete type to delete it.
Advance_form::~Advance_form() = default;

// Also run again after the error log is cleared. Counter page 0 is queried before page 1 because
// ApplyCounters starts the error list with page 0 and appends the other. The identity pages fill
// HardwareId and loadedIdentity_, which the rest of the method relies on.
void Advance_form::Form_Load()
{
    // ApplyIdentity ignores the manufacture date page unless this is 1, so it is set before the
    // queries go out.
    DateRequested = 1;
    const bool factory = ServiceLevel >= 2;
    for (QWidget* button : {static_cast<QWidget*>(ui->ErrorClear), static_cast<QWidget*>(ui->Prepare),
                            static_cast<QWidget*>(ui->Boot), static_cast<QWidget*>(ui->txt_hex)})
        button->setVisible(factory);
    // A machine busy with an earlier job tells nothing of itself: the bits
    // are taken only from an identity it answered.
    const IdentityAnswers answers = AskWhenMachineIsFree(
        {.exchange =
             [this](const std::function<void()>& build) {
                 build();
                 Send();
                 return LastReplySeen();
             },
         .queries = {[] { BuildReadCounters(0); }, [] { BuildReadCounters(1); },
                     [] { BuildReadIdentity(IdentityPage); }, [] { BuildReadIdentity(ManufacturePage); }},
         .boxTitle = WindowTitle});
    // Without an identity the boxes stay as they are and no pending record is judged, since there
    // is nothing to compare it with.
    if (CommunicationLost == 1 || !answers.identityRead) return;
    // Held at 1 until LoadedHardwareId is taken. Otherwise the first box to change would recompute
    // HardwareId from half-set boxes, and LoadedHardwareId would keep that value instead of the
    // machine's.
    HardwareIdLoading = 1;
    const HardwareIdBits bits = BitsOfHardwareId(HardwareId);
    ui->HID_bit0->setChecked(bits.flipPlate);
    ui->HID_bit1->setChecked(bits.camera);
    ui->HID_bit2->setChecked(bits.boardReader);
    ui->HID_bit34->setChecked(bits.largeIndex);
    LoadedHardwareId = HardwareId;
    HardwareIdLoading = 0;
    OfferPendingIdentity();
}

// Needs loadedIdentity_ as just read. A write that went through is dropped silently, one that
// never reached the machine is reported and dropped, and only an erased identity leads to the
// question.
void Advance_form::OfferPendingIdentity()
{
    const std::optional<PendingIdentityWrite> pending = StoredIdentityWrite(MachineSerial);
    if (!pending) return;
    switch (JudgeIdentityWrite(*pending, loadedIdentity_)) {
    case IdentityWriteOutcome::Written: DropIdentityRecord(); return;  // the write went through after all
    case IdentityWriteOutcome::NotReached:
        Say(IdentityNotReachedText(*pending));
        DropIdentityRecord();
        return;
    case IdentityWriteOutcome::Erased: break;
    }
    // Answering No leaves the record in the settings, so a later load can offer it again.
    if (MsgBox(ErasedIdentityText(*pending) + QStringLiteral("\r\n\r\nWrite it now?"), YesNoDefaultNo, WindowTitle) !=
        MsgResult::Yes)
        return;
    const IdentityValues& v = pending->toWrite;
    ui->Adv_SerialNumber->setText(QString::number(v.serialNumber));
    ui->Adv_Day->setText(QString::number(v.day));
    ui->Adv_month->setText(QString::number(v.month));
    ui->Adv_Year->setText(QString::number(v.year));
    // The boxes follow the record here; the guard keeps ComputeHardwareId from replacing
    // HardwareId and the number shown while they change.
    HardwareIdLoading = 1;
    const HardwareIdBits bits = BitsOfHardwareId(v.hardwareId);
    ui->HID_bit0->setChecked(bits.flipPlate);
    ui->HID_bit1->setChecked(bits.camera);
    ui->HID_bit2->setChecked(bits.boardReader);
    ui->HID_bit34->setChecked(bits.largeIndex);
    HardwareIdLoading = 0;
    ui->Curr_HID->setText(QString::number(v.hardwareId));
    // Takes the same record, erase and write steps as Update, so a second break leaves a record
    // again. v refers to the local copy in pending, which stays valid while the stored record is
    // replaced or dropped.
    WriteIdentity(v);
}

// Page 0 must come first: its reply replaces the error list and page 1 is appended to it. Stops at
// the first exchange that fails.
bool Advance_form::ReadCounters()
{
    for (std::uint8_t page : {std::uint8_t{0}, std::uint8_t{1}}) {
        BuildReadCounters(page);
        if (!Send()) return false;
    }
    return true;
}

// The three acknowledgements share one handler; the method that sent the command tests
// CommandStatus once Send has returned.
void Advance_form::ParseReply()
{
    ParseDialogReply({{MachineReply::Identity, [this] { ApplyIdentity(); }},
                      {Acknowledgement::ClearErrorLog, TakeAcknowledgement},
                      {Acknowledgement::EraseIdentity, TakeAcknowledgement},
                      {Acknowledgement::WriteIdentity, TakeAcknowledgement},
                      {MachineReply::Counters, [this] { ApplyCounters(); }}});
}

// 16-bit fields are unsigned: a serial number of 40000 stays 40000.
void Advance_form::ApplyIdentity()
{
    // The high byte comes first: bytes 0x9C and 0x40 give 156 * 256 + 64 = 40000.
    const unsigned high = RxReply[2] * 256u + RxReply[3];
    const unsigned low = RxReply[4] * 256u + RxReply[5];
    if (RxReply[1] == 1) {
        loadedIdentity_.serialNumber = static_cast<std::uint16_t>(high);
        loadedIdentity_.hardwareId = static_cast<std::uint16_t>(low);
        ui->Adv_SerialNumber->setText(QString::number(high));
        // Kept with all its bits, including those the machine reports of its own; Form_Load copies
        // it to LoadedHardwareId.
        HardwareId = static_cast<std::int32_t>(low);
        ui->Curr_HID->setText(QString::number(low));
    } else if (RxReply[1] == 2 && DateRequested == 1) {
        // On this page bytes 2 and 3 are two separate numbers, and only the year is a 16-bit
        // value: 0x07 and 0xE8 give 2024.
        loadedIdentity_.day = RxReply[2];
        loadedIdentity_.month = RxReply[3];
        loadedIdentity_.year = static_cast<std::uint16_t>(low);
        ui->Adv_Day->setText(QString::number(RxReply[2]));
        ui->Adv_month->setText(QString::number(RxReply[3]));
        ui->Adv_Year->setText(QString::number(low));
    }
}

void Advance_form::ApplyCounters()
{
    const auto counters = CountersOfReply(RxReply.data());
    if (RxReply[2] == 0) {
        // Counter 0 of page 0 is the boards dealt, not an error, so it has its own field.
        ui->Boards_dealt->setText(QString::number(counters[0]));
        ui->Error_view->setPlainText(ErrorViewLines(counters, 0));
    } else {
        // 32 is the error code of this page's first counter, so entry 22 belongs to code 54.
        ui->Error_view->setPlainText(ui->Error_view->toPlainText() + ErrorViewLines(counters, 32));
    }
}

// Sets the counter to the number typed in the field, which need not be zero. Text that gives no
// count is refused before the question is asked.
void Advance_form::Clear_boards_Click()
{
    QString refusal;
    const auto count = DealtBoardsOfText(ui->Boards_dealt->text(), refusal);
    if (!count) {
        Say(refusal);
        return;
    }
    if (MsgBox(QStringLiteral("      Do you really want to set boards dealt ???       "), YesNoDefaultNo,
               WindowTitle) == MsgResult::Yes) {
        BuildSetDealtBoards(*count);
        if (!Send()) return;
    }
    // Runs after No as well, so a typed number that was not sent gives way to the machine's own
    // count.
    ReadCounters();
}

void Advance_form::ErrorClear_Click()
{
    if (MsgBox(QStringLiteral("   Do you really want to clear all errors informations???   "), YesNoDefaultNo,
               WindowTitle) != MsgResult::Yes)
        return;
    // Starts as a failure, so only an acknowledgement with status 0 leads to the success message.
    CommandStatus = 1;
    BuildClearErrorLog();
    if (!Send()) return;
    if (CommandStatus != 0) {
        Say(QStringLiteral("            Error during erasing FRAM        "));
        return;
    }
    Say(QStringLiteral("            Errors cleared OK             "));
    // Reads everything again, so values typed but not yet sent are replaced by the machine's.
    Form_Load();
}

// HardwareId takes only what the boxes give, while the number shown also keeps bits 5 and 6 as
// loaded. With 0x65 loaded and boxes that give 0x07, the field shows 0x67, which is 103.
void Advance_form::ComputeHardwareId()
{
    HardwareId = HardwareIdOfBits(
        {ui->HID_bit0->isChecked(), ui->HID_bit1->isChecked(), ui->HID_bit2->isChecked(), ui->HID_bit34->isChecked()});
    ui->Curr_HID->setText(QString::number(HardwareId | (LoadedHardwareId & FactoryCommand::MachineHardwareIdBits)));
}

void Advance_form::Update_Click()
{
    // Every value is checked before the segment is erased.
    QString refusal;
    // The hardware ID is taken from the number shown in Curr_HID, not from the boxes or
    // HardwareId.
    const auto identity = IdentityOfTexts({ui->Adv_SerialNumber->text(), ui->Curr_HID->text(), ui->Adv_Day->text(),
                                           ui->Adv_month->text(), ui->Adv_Year->text()},
                                          refusal);
    if (!identity) {
        Say(refusal);
        return;
    }
    WriteIdentity(*identity);
}

// Until the machine acknowledges the write, what it held and what it is to
// hold are kept in the settings: a lost link after the erase leaves a machine
// without identity, and the next opening offers to write it.
bool Advance_form::WriteIdentity(const MachineIdentity& identity)
{
    // Kept as the machine will hold it: the write keeps bits 0 to 4 of the hardware ID.
    PendingIdentityWrite pending{loadedIdentity_, identity};
    // 0x67 is recorded as 0x07. Only the record is masked; BuildWriteIdentity gets the identity as
    // passed in.
    pending.toWrite.hardwareId &= FactoryCommand::SegmentHardwareIdBits;
    if (!StoreIdentityWrite(MachineSerial, pending)) {
        TellSettingsNotWritten(QStringLiteral("the identity could not be kept for the update, so it is not erased"));
        return false;
    }
    CommandStatus = 1;
    BuildEraseIdentity();
    // The record stays when the exchange fails, because it is then unknown whether the erase was
    // carried out.
    if (!Send()) return false;
    if (CommandStatus != 0) {
        // A refused erase leaves the segment as it was.
        DropIdentityRecord();
        ShowProgrammingError(0);
        return false;
    }
    BuildWriteIdentity(identity);
    // The accepted erase left 0 here. Without setting it to 1 again, that old 0 could pass for an
    // acknowledged write.
    CommandStatus = 1;
    if (!Send(true)) return false;
    if (CommandStatus != 0) {
        // The segment is already erased at this point, so the record is kept for the next load.
        ShowProgrammingError(1);
        return false;
    }
    // A second update in the same dialog then records what the machine now holds as its previous
    // identity.
    loadedIdentity_ = pending.toWrite;
    Say(QStringLiteral("         Parameters updated OK          "));
    DropIdentityRecord();
    return true;
}

// A record that stays is judged against the machine at the next opening, so
// a lost drop only costs a box.
void Advance_form::DropIdentityRecord()
{
    if (!ClearIdentityWrite(MachineSerial))
        TellSettingsNotWritten(QStringLiteral("the record of this machine's identity update could not be dropped"));
}

// The step tells which half failed: 0 the erase, 1 the write.
void Advance_form::ShowProgrammingError(int step)
{
    Say(QStringLiteral("      Error ") + QString::number(CommandStatus) +
        QStringLiteral(" during programming       at ") + QString::number(step));
}

void Advance_form::Say(const QString& text) { MsgBox(text, MsgStyle::OkOnly, WindowTitle); }

// Closes without a question; values not sent with Update are lost.
void Advance_form::Exit_Click() { done(QDialog::Accepted); }
