#pragma once
// The card-option buttons that the dealing and maintenance screens share, and
// the value each stores under its key in the settings' Init_settings section
// the moment it is chosen. A group's entries end on its first button.

// One button of a card-option group.
struct CardOptionButtonCase {
    const char* control;
    const char* key;
    const char* stored;
};

inline constexpr CardOptionButtonCase CardOptionChoices[] = {
    {"National_2", "National", "1"},    {"National_7", "National", "6"},     {"National_5", "National", "4"},
    {"National_1", "National", "0"},    {"CardType_2", "CardType", "1"},     {"CardType_1", "CardType", "0"},
    {"Threshold_2", "Threshold", "1"},  {"Threshold_3", "Threshold", "2"},   {"Threshold_1", "Threshold", "0"},
    {"Card_Index_j", "CardIndex", "1"}, {"Card_Index_sm", "CardIndex", "2"}, {"Card_Index_st", "CardIndex", "0"},
};
