// The dealing screen: the machine state, the board diagram with its counts,
// and the card options panel.
#include "dealing/dealin_prog.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/settings_sections.h"
#include "core/widget_state.h"
#include "dealing/board_diagram.h"
#include "dealing/dealin_prog_parts.h"
#include "dealing/run_procedures.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "platform/prompts.h"
#include "ui_dealin_prog.h"

using namespace DealingScreen;

// ------------------------------------------------------------ display

void DealinProg::ResetCardStatus() { std::fill(CardStatus.begin() + 1, CardStatus.begin() + 53, CardStatusNotKnown); }

// A record whose Status is 0 has nothing to clear. The handlers call this after each change of
// board, since the button belongs to the board shown.
void DealinProg::RefreshClearButton() { ui->cmdClear->setEnabled(CurrentBoardRecord().Status != 0); }

// Turns RunState into the status box's text. A machine not yet polled reads the same as one that
// is down, and a value outside the known states is shown with its number.
void DealinProg::DisplayState()
{
    QString text;
    switch (RunState) {
    case RunStateNotPolled:
    case RunStateDown: text = QStringLiteral("Down"); break;
    case RunStateIdle: text = QStringLiteral("Idle"); break;
    case RunStateBusy: text = QStringLiteral("Busy"); break;
    case RunStateError: text = QStringLiteral("Error"); break;
    default: text = QStringLiteral("Illegal (%1)").arg(RunState); break;
    }
    ui->txtStatus->setText(text);
    // Painted at once, because callers such as MachineStartupCheck go straight on to the next
    // exchange and the window might otherwise show the old state meanwhile.
    ui->txtStatus->repaint();
}

// The board diagram, its high-card points and, unless the counts that the
// machine reported are kept, the card count of each hand.
void DealinProg::DisplayHand(std::uint8_t keepCounts)
{
    BoardDiagramInput input;
    input.board = CurrentBoard;
    input.showHands = ShowBoards;
    // The copy number belongs to dealing only. isVisibleTo asks whether the box would show within
    // this dialog, so the answer also holds before the dialog itself is on screen.
    input.showCopy = ReadMode == 0 && ui->NumberCopies->isVisibleTo(this);
    input.copies = NumberOfCopies;
    input.copy = CurrentCopy;
    input.nationalSet = SelectedCardOptions().national;
    input.cardStatus = &CardStatus;
    ui->Picture1->setPixmap(DrawBoardDiagram(input));
    QLabel* points[] = {ui->lblHCP_0, ui->lblHCP_1, ui->lblHCP_2, ui->lblHCP_3};
    for (int hand = 1; hand <= 4; ++hand)
        points[hand - 1]->setText(ShowBoards ? QString::number(HandLayout[hand][0][0]) : QString());
    // Past this point the count boxes are overwritten from the board set. A non-zero keepCounts
    // leaves what ShowPocketCounts wrote there from the machine's reply.
    if (keepCounts != 0) return;
    // lblCnt: North, East, West, South.
    const int handOfBox[4] = {1, 2, 4, 3};
    // Hands are numbered North, East, South, West but the boxes run North, East, West, South, so
    // the third box takes hand 4 and the fourth hand 3. Suits of 4, 3, 3 and 3 cards add up to 13
    // and paint the box green; a hand without cards shows a red 0.
    const std::array<QLabel*, 4> boxes = CountBoxes();
    for (int box = 0; box < 4; ++box) {
        int count = 0;
        for (int suit = 1; suit <= 4; ++suit) count += HandLayout[handOfBox[box]][suit][0];
        boxes[static_cast<std::size_t>(box)]->setText(QString::number(count));
        PaintCount(boxes[static_cast<std::size_t>(box)], count, FullHand);
    }
}

// ------------------------------------------------------------ card options

void DealinProg::EnableOptionControls(bool enabled)
{
    SetEnabled({ui->Check_board, ui->Start_from_box, ui->Card_Index_j, ui->Card_Index_st, ui->Card_Index_sm,
                ui->National_1, ui->National_2, ui->National_3, ui->National_4, ui->National_5, ui->National_6,
                ui->National_7, ui->CardType_1, ui->CardType_2, ui->Threshold_1, ui->Threshold_2, ui->Threshold_3},
               enabled);
}

void DealinProg::ConnectOptionHandlers()
{
    // A change of choice toggles two radio buttons, one off and one on. Passing on only the one
    // that comes on runs the handler once, when the new choice stands. The signal also fires for
    // setChecked from code, so SelectStandardIndex can reach SaveCardIndexSetting this way.
    const auto onSelect = [this](QRadioButton* button, void (DealinProg::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on) (this->*handler)();
        });
    };
    for (QRadioButton* national : {ui->National_1, ui->National_2, ui->National_3, ui->National_4, ui->National_5,
                                   ui->National_6, ui->National_7})
        onSelect(national, &DealinProg::National_Click);
    onSelect(ui->CardType_1, &DealinProg::SaveCardTypeSetting);
    onSelect(ui->CardType_2, &DealinProg::SaveCardTypeSetting);
    for (QRadioButton* font : {ui->Threshold_1, ui->Threshold_2, ui->Threshold_3})
        onSelect(font, &DealinProg::SaveThresholdSetting);
    onSelect(ui->Card_Index_st, &DealinProg::SaveCardIndexSetting);
    onSelect(ui->Card_Index_j, &DealinProg::Card_Index_j_Click);
    onSelect(ui->Card_Index_sm, &DealinProg::Card_Index_sm_Click);
    onSelect(ui->read_mode1, &DealinProg::read_mode_Click);
    onSelect(ui->read_mode2, &DealinProg::read_mode_Click);
    // Check boxes pass on both directions, since switching one off is a choice to be stored too.
    connect(ui->Check_board, &QCheckBox::toggled, this, [this] { Check_board_Click(); });
    connect(ui->Start_from_box, &QCheckBox::toggled, this, [this] { Start_from_box_Click(); });
    connect(ui->TestText, &QPlainTextEdit::selectionChanged, this, [this] { ui->TestText->setVisible(false); });
}

// The leading :: picks the free function of the same name. Without it the lookup stops at this
// member, which takes no argument, and the call does not compile. The three savers below do the
// same.
void DealinProg::SaveNationalSetting() { ::SaveNationalSetting(CardOptionButtonsOf(ui.get())); }

void DealinProg::SaveCardTypeSetting() { ::SaveCardTypeSetting(CardOptionButtonsOf(ui.get())); }

void DealinProg::SaveThresholdSetting() { ::SaveThresholdSetting(CardOptionButtonsOf(ui.get())); }

void DealinProg::SaveCardIndexSetting() { ::SaveCardIndexSetting(CardOptionButtonsOf(ui.get())); }

void DealinProg::SaveCheckBoardSetting()
{
    SaveInit(QStringLiteral("CheckBoard"), ui->Check_board->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void DealinProg::SelectStandardIndex() { ui->Card_Index_st->setChecked(true); }

void DealinProg::National_Click()
{
    SaveNationalSetting();
    // The diagram is drawn with the chosen national set, so a new choice shows only after a
    // redraw.
    DisplayHand(0);
}

void DealinProg::Card_Index_j_Click()
{
    // While StartupBusy is 1 the choice is not judged here. MachineStartupCheck lets
    // IdentificationRecheck withdraw it once the machine has identified itself, and clears
    // StartupBusy after that.
    if (StartupBusy == 1) return;
    if (const auto refusal = LargeIndexRefusal()) {
        // The choice falls back before the message opens, so the panel already shows the standard
        // index behind it. The save at the end then stores the standard index, not the refused
        // one.
        SelectStandardIndex();
        ShowMessage(MessageWithFirmwareVersion(*refusal), MsgStyle::Critical, DealingErrorTitle);
    }
    SaveCardIndexSetting();
}

void DealinProg::Card_Index_sm_Click()
{
    if (const auto refusal = SmallIndexRefusal()) {
        SelectStandardIndex();
        ShowMessage(MessageWithFirmwareVersion(*refusal), MsgStyle::Critical, DealingErrorTitle);
    }
    SaveCardIndexSetting();
}

void DealinProg::Check_board_Click()
{
    // A box set during start-up must bring up no message, as the hardware and firmware may not be
    // known yet; IdentificationRecheck settles it later.
    if (StartupBusy == 1) return;
    const bool checked = ui->Check_board->isChecked();
    if ((HardwareId & HardwareBoardReader) == 0) {
        if (!checked) return;
        // Unchecking fires toggled and enters this handler again, where the unchecked box returns
        // at once, so the message comes only once. The repaint shows the box cleared before the
        // message opens.
        ui->Check_board->setChecked(false);
        ui->Check_board->repaint();
        ShowMessage(Messages[MsgNoBoardNumberReader], MsgStyle::Critical, DealingErrorTitle);
        return;
    }
    // With both the reader and the firmware present, either position of the box is stored.
    if (FirmwareAtLeast(BoardCheckFirmwareMinor)) {
        SaveCheckBoardSetting();
        return;
    }
    if (!checked) return;
    ui->Check_board->setChecked(false);
    ui->Check_board->repaint();
    ShowMessage(MessageWithFirmwareVersion(MsgBoardCheckNeedsFirmware), MsgStyle::Critical, DealingErrorTitle);
}

void DealinProg::read_mode_Click()
{
    SaveInit(QStringLiteral("Init_read_mode"), ui->read_mode1->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

void DealinProg::Start_from_box_Click()
{
    const bool checked = ui->Start_from_box->isChecked();
    SaveInit(QStringLiteral("Init_start_from_box"), checked ? QStringLiteral("1") : QStringLiteral("0"));
    // MachinePollTick reads this flag, so the change counts from the next poll, with no need to
    // reopen the screen.
    AutoStartEnabled = checked;
}

void DealinProg::LoadCardSettings()
{
    ::LoadCardSettings(CardOptionButtonsOf(ui.get()));
    // Setting gives "0" for a key that was never stored, so the check starts switched off until
    // someone turns it on.
    ui->Check_board->setChecked(Setting(InitSettingsSection, QStringLiteral("CheckBoard")) != QStringLiteral("0"));
}

// Withdraws, silently and stored, the options that this machine cannot serve.
void DealinProg::IdentificationRecheck()
{
    // The check needs both the reader and the firmware, so lacking either one withdraws it. It is
    // saved here explicitly because Check_board_Click returns without saving while StartupBusy is
    // 1.
    if ((HardwareId & HardwareBoardReader) == 0 || !FirmwareAtLeast(BoardCheckFirmwareMinor)) {
        ui->Check_board->setChecked(false);
        SaveCheckBoardSetting();
    }
    if (ui->Card_Index_j->isChecked() && LargeIndexRefusal()) {
        SelectStandardIndex();
        SaveCardIndexSetting();
    }
}
