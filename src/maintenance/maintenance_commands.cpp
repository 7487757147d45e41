// The maintenance screen's commands, one sequence at a time. Every control
// the operator works (each button, option button and check box, and a click
// on the picture) reaches its handler through RunCommand or ConnectChoice,
// and nowhere else: while a sequence runs (another command, a tool window,
// the service-file writer, the start-up, a download the poll began), a
// command does nothing, and an option button or check box the operator
// changed meanwhile goes back to the choice that stands. Sequences let
// events run between their steps, and the service-file writer reads each
// card-index size with that size selected for the moment: no click then
// acts on what the sequence holds. A command that runs is the screen's
// sequence until it ends, and the screen shows the wait cursor meanwhile.
//
// The program's own selections (the stored card options loaded, a refused
// card index falling back to Standard, the switches of a page read, the
// outputs a tool switches on) run their handlers as a click does, as part of
// the sequence that makes them. The press tells them apart: an operator's
// choice comes with one (pressed, then the change once the button is no
// longer down, then released), the program's without.
#include "machine_screens/card_options.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/maintenance_state.h"
#include "ui_maintenance.h"

#include <QRadioButton>
#include <utility>

void Maintenance::ConnectCommands()
{
    const std::pair<QAbstractButton*, Handler> buttons[] = {
        {ui->Get_param, &Maintenance::Get_param_Click},
        {ui->save_param, &Maintenance::save_param_Click},
        {ui->Capture, &Maintenance::Capture_Click},
        {ui->Reco, &Maintenance::Reco_Click},
        {ui->Showb, &Maintenance::Showb_Click},
        {ui->Frame_draw, &Maintenance::Frame_draw_Click},
        {ui->Start_draw, &Maintenance::Start_draw_Click},
        {ui->Feed_card, &Maintenance::Feed_card_Click},
        {ui->Test, &Maintenance::Test_Click},
        {ui->Test_write, &Maintenance::Test_write_Click},
        {ui->DealTest, &Maintenance::DealTest_Click},
        {ui->AutoSetup_command, &Maintenance::AutoSetup_command_Click},
        {ui->Calibrate_Board_Switch, &Maintenance::Calibrate_Board_Switch_Click},
        {ui->Advance, &Maintenance::Advance_Click},
        {ui->Download, &Maintenance::Download_Click},
        {ui->Email, &Maintenance::Email_Click},
    };
    // The handler is copied into the lambda by name: clang before 16 (the fuzz
    // build's) cannot capture a structured binding.
    for (const auto& [button, handler] : buttons)
        connect(button, &QAbstractButton::clicked, this, [this, handler = handler] { RunCommand(handler); });

    const CardOptionButtons options = OptionButtons();
    for (QRadioButton* national : options.National) ConnectChoice(national, &Maintenance::SaveNationalSetting);
    for (QRadioButton* type : options.CardType) ConnectChoice(type, &Maintenance::SaveCardTypeSetting);
    for (QRadioButton* font : options.Threshold) ConnectChoice(font, &Maintenance::SaveThresholdSetting);
    ConnectChoice(ui->Card_Index_st, &Maintenance::Card_Index_st_Click);
    ConnectChoice(ui->Card_Index_j, &Maintenance::Card_Index_j_Click);
    ConnectChoice(ui->Card_Index_sm, &Maintenance::Card_Index_sm_Click);
    ConnectChoice(ui->Cam_leds, &Maintenance::Cam_leds_Click);
    ConnectChoice(ui->Ignore_flip, &Maintenance::Ignore_flip_Click);
    ConnectChoice(ui->Ignore_box, &Maintenance::Ignore_box_Click);
    ConnectChoice(ui->Use_Board, &Maintenance::Use_Board_Click);
    // The outputs the status poll sends as the boxes stand.
    for (QAbstractButton* output :
         std::initializer_list<QAbstractButton*>{ui->Motors, ui->Gate1, ui->Gate2, ui->Gate3, ui->Cam_power,
                                                 ui->Front_green_led, ui->Front_Red_Led, ui->GateTest})
        ConnectChoice(output, nullptr);
}

void Maintenance::ConnectChoice(QAbstractButton* choice, Handler handler)
{
    connect(choice, &QAbstractButton::pressed, this, [this, choice] { pressedChoice_ = choice; });
    connect(choice, &QAbstractButton::released, this, [this, choice] {
        if (pressedChoice_ == choice) pressedChoice_ = nullptr;
    });
    const bool option = qobject_cast<QRadioButton*>(choice) != nullptr;
    connect(choice, &QAbstractButton::toggled, this, [this, choice, handler, option](bool on) {
        // Selecting an option button first unchecks the one selected before.
        if (option && !on) {
            uncheckedOption_ = choice;
            return;
        }
        QAbstractButton* const before = option ? std::exchange(uncheckedOption_, nullptr) : nullptr;
        // A button held down is changed by the program under the operator's press.
        const bool operatorsChoice = pressedChoice_ == choice && !choice->isDown();
        if (operatorsChoice) pressedChoice_ = nullptr;
        if (operatorsChoice && SequenceRunning()) {
            PutBackChoice(choice, before);
            return;
        }
        if (!handler) return;
        const auto sequence = MarkSequence();
        (this->*handler)();
    });
}

bool Maintenance::RunCommand(Handler command)
{
    if (SequenceRunning()) return false;
    const auto sequence = MarkSequence();
    (this->*command)();
    return true;
}

// Without the handlers: nothing is stored or sent for a choice that was not taken.
void Maintenance::PutBackChoice(QAbstractButton* choice, QAbstractButton* optionBefore)
{
    const QSignalBlocker quiet(choice);
    if (optionBefore) {
        const QSignalBlocker quietBefore(optionBefore);
        optionBefore->setChecked(true);
    } else if (choice->autoExclusive()) {
        // The group had no selection to go back to.
        choice->setAutoExclusive(false);
        choice->setChecked(false);
        choice->setAutoExclusive(true);
    } else {
        choice->setChecked(!choice->isChecked());
    }
}

void Maintenance::ShowBusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

bool Maintenance::SequenceRunning() const { return MaintenanceBusy != 0 || working_ > 0; }
