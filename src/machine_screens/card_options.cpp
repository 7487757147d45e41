/*
 * Turns four groups of radio buttons into the option values sent to the machine and keeps them in
 * the settings. A button's place in its group is its value throughout: stored as decimal text,
 * matched again on loading, and packed into command bytes. The refusal tests rest on HardwareId
 * and the firmware version, so the machine must have been identified before their answers count.
 */
#include "machine_screens/card_options.h"

#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "platform/settings.h"
#include "protocol/machine_protocol.h"

#include <QRadioButton>

namespace {

// The place of the selected button in its group, 0 when none is selected.
int SelectedOption(std::span<QRadioButton* const> group)
{
    for (std::size_t i = 0; i < group.size(); ++i)
        if (group[i]->isChecked()) return static_cast<int>(i);
    return 0;
}

// Bit 3 of HardwareId. The two minor bytes below read as versions 2.40 and 2.66.
constexpr std::int32_t HardwareLargeIndexBit = 8;
constexpr std::uint8_t LargeIndexMinor = 0x40;
constexpr std::uint8_t SmallIndexMinor = 0x66;

// The button of the stored value is selected at once (the first for a value
// out of the group): a selection on the way there would store a value of its
// own, which a kill in between would leave behind.
void SelectStored(std::span<QRadioButton* const> group, const QString& key)
{
    const QString stored = GetSetting(InitSettingsSection, key, QStringLiteral("0"));
    std::size_t chosen = 0;
    // The comparison is on text, so in a group of three "2" selects the third button, while "02",
    // "7" or "abc" leaves the first. The group must not be empty.
    for (std::size_t i = 1; i < group.size(); ++i)
        if (stored == QString::number(i)) chosen = i;
    group[chosen]->setChecked(true);
}

// A choice the store does not take holds on the screen, not for the next start.
void SaveSelected(std::span<QRadioButton* const> group, const QString& key)
{
    SaveSettingOrTell(InitSettingsSection, key, QString::number(SelectedOption(group)),
                      QStringLiteral("the card options chosen hold on this screen only and are not kept"),
                      QStringLiteral("0"));
}

}  // namespace

// Value 0 of type, threshold or index sets no bit, and the two bits of a threshold or index pair
// are never set together. Type 1 with threshold 2 gives the shifted national value plus Framed and
// BoldThreshold.
std::uint8_t CardOptionsByte(const CardOptions& options)
{
    auto byte = static_cast<std::uint8_t>(options.national << CardOption::NationalShift);
    if (options.cardType == 1) byte |= CardOption::Framed;
    if (options.threshold == 1)
        byte |= CardOption::FineThreshold;
    else if (options.threshold == 2)
        byte |= CardOption::BoldThreshold;
    if (options.cardIndex == LargeIndex)
        byte |= CardOption::LargeIndex;
    else if (options.cardIndex == SmallIndex)
        byte |= CardOption::SmallIndex;
    return byte;
}

// With the small index, thresholds 0, 1 and 2 give 4, 5 and 6; any other index gives 0 whatever
// the threshold.
std::uint8_t SmallIndexByte(const CardOptions& options)
{
    if (options.cardIndex != SmallIndex) return 0;
    std::uint8_t byte = 4;
    if (options.threshold == 1) byte |= 1;
    if (options.threshold == 2) byte |= 2;
    return byte;
}

QString CardOptionsCodes(const CardOptions& options)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(options.national)
        .arg(options.cardType)
        .arg(options.threshold)
        .arg(options.cardIndex);
}

void BuildRecogniseCommand(const CardOptions& options)
{
    // The two zeros are given as arguments because BuildCommand puts random filler in bytes left
    // without one.
    BuildCommand(MachineCommand::Recognise,
                 {static_cast<std::uint8_t>(options.national), static_cast<std::uint8_t>(options.cardType),
                  static_cast<std::uint8_t>(options.threshold), static_cast<std::uint8_t>(options.cardIndex), 0, 0});
}

CardOptions SelectedCardOptions(const CardOptionButtons& buttons)
{
    // The order must follow the fields of CardOptions; all four values are plain ints, so a swap
    // would compile unnoticed.
    return {SelectedOption(buttons.National), SelectedOption(buttons.CardType), SelectedOption(buttons.Threshold),
            SelectedOption(buttons.CardIndex)};
}

// A setChecked that changes a button emits its toggled signal, so slots already connected to it
// run during loading.
void LoadCardSettings(const CardOptionButtons& buttons)
{
    SelectStored(buttons.National, QStringLiteral("National"));
    SelectStored(buttons.CardType, QStringLiteral("CardType"));
    SelectStored(buttons.Threshold, QStringLiteral("Threshold"));
    SelectStored(buttons.CardIndex, QStringLiteral("CardIndex"));
}

void SetCardOptionsEnabled(const CardOptionButtons& buttons, bool enabled)
{
    // The spans give the list one element type, whatever the size of each group.
    for (std::span<QRadioButton* const> group :
         {std::span<QRadioButton* const>(buttons.National), std::span<QRadioButton* const>(buttons.CardType),
          std::span<QRadioButton* const>(buttons.Threshold), std::span<QRadioButton* const>(buttons.CardIndex)})
        for (QRadioButton* button : group) button->setEnabled(enabled);
}

void SaveNationalSetting(const CardOptionButtons& buttons)
{
    // The key must be the one LoadCardSettings reads, here and in the three functions below.
    SaveSelected(buttons.National, QStringLiteral("National"));
}

void SaveCardTypeSetting(const CardOptionButtons& buttons)
{
    SaveSelected(buttons.CardType, QStringLiteral("CardType"));
}

void SaveThresholdSetting(const CardOptionButtons& buttons)
{
    SaveSelected(buttons.Threshold, QStringLiteral("Threshold"));
}

void SaveCardIndexSetting(const CardOptionButtons& buttons)
{
    SaveSelected(buttons.CardIndex, QStringLiteral("CardIndex"));
}

std::optional<MessageSlot> LargeIndexRefusal()
{
    // The hardware is asked first, since newer firmware cannot supply a missing capability.
    // HardwareId 4 is refused here; 12 goes on to the firmware test, where 2.39 is refused and
    // 2.40 passes. An empty result means the index may be used.
    if ((HardwareId & HardwareLargeIndexBit) == 0) return MsgNoJumboCapability;
    if (IndexFirmwareRefuses(LargeIndexMinor)) return MsgJumboNeedsFirmware;
    return std::nullopt;
}

std::optional<MessageSlot> SmallIndexRefusal()
{
    // Depends on the firmware alone: 2.65 is refused, 2.66 and any 3.x pass.
    if (IndexFirmwareRefuses(SmallIndexMinor)) return MsgSmallIndexNeedsFirmware;
    return std::nullopt;
}
