#pragma once
// The four card options (national card set, card type, card font, card-index
// size) that the dealing and maintenance screens show as groups of option
// buttons with the same names, stored under "Init_settings" as one digit each:
// the button's place in its group. Both screens load and save them here, and
// refuse a card index the identified machine cannot deal by the same rules.
// CardOptions holds the options chosen; its encoders give them as set-up
// frames and log lines carry them, for every screen that sends them (dealing,
// the maintenance screen and its tools, the test deal, poker).
#include "core/messages.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

class QRadioButton;

// Values of the card-index group.
constexpr int StandardIndex = 0;
constexpr int LargeIndex = 1;
constexpr int SmallIndex = 2;

// The four card options, each the place of its button in its group.
struct CardOptions {
    int national = 0;   // 0 standard .. 6 Swedish
    int cardType = 0;   // 0 standard, 1 framed
    int threshold = 0;  // the card font: 0 normal, 1 fine, 2 bold
    int cardIndex = 0;  // StandardIndex, LargeIndex or SmallIndex
};
// Byte 2 of a deal, read or sort set-up frame.
std::uint8_t CardOptionsByte(const CardOptions& options);
// Byte 6 of a set-up frame: the small index's threshold bits.
std::uint8_t SmallIndexByte(const CardOptions& options);
// The options as log lines carry them: "national,type,threshold,index".
QString CardOptionsCodes(const CardOptions& options);
// The recognition command in TxCmd: the four options, a byte each.
void BuildRecogniseCommand(const CardOptions& options);

struct CardOptionButtons {
    std::array<QRadioButton*, 7> National;   // National_1 .. National_7
    std::array<QRadioButton*, 2> CardType;   // CardType_1, CardType_2
    std::array<QRadioButton*, 3> Threshold;  // Threshold_1 .. Threshold_3 (the card font)
    std::array<QRadioButton*, 3> CardIndex;  // Card_Index_st, Card_Index_j, Card_Index_sm
};

// The buttons of a screen's form, found by their names.
template <typename Form>
CardOptionButtons CardOptionButtonsOf(Form* ui)
{
    return {{ui->National_1, ui->National_2, ui->National_3, ui->National_4, ui->National_5, ui->National_6,
             ui->National_7},
            {ui->CardType_1, ui->CardType_2},
            {ui->Threshold_1, ui->Threshold_2, ui->Threshold_3},
            {ui->Card_Index_st, ui->Card_Index_j, ui->Card_Index_sm}};
}

// Selects in each group the button of the stored value; a missing or unknown
// value selects the first button. Every selection that changes a button runs
// that button's handler, as an operator's click.
void LoadCardSettings(const CardOptionButtons& buttons);

// Each stores its group's selected value ("0" when none is selected); a
// store that does not take it is told to the operator.
void SaveNationalSetting(const CardOptionButtons& buttons);
void SaveCardTypeSetting(const CardOptionButtons& buttons);
void SaveThresholdSetting(const CardOptionButtons& buttons);
void SaveCardIndexSetting(const CardOptionButtons& buttons);

void SetCardOptionsEnabled(const CardOptionButtons& buttons, bool enabled);

// The options the buttons show; a group without a selected button gives 0.
CardOptions SelectedCardOptions(const CardOptionButtons& buttons);

// Why the identified machine cannot deal cards with a large index: no
// large-index hardware, or firmware 2.xx below 2.40. Nothing when it can.
std::optional<MessageSlot> LargeIndexRefusal();
// The same for a small index: firmware 2.xx below 2.66.
std::optional<MessageSlot> SmallIndexRefusal();
