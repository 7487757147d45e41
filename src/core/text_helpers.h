#pragma once
// Hexadecimal text and the change filters of number text boxes.
#include <QString>
#include <cstdint>

class QLineEdit;

QString HexByte(int value);             // two upper-case digits
QString HexLong(std::int32_t value);    // eight upper-case digits, two's complement

// What a number box shows after a change: the text and the caret position.
struct NumberBoxState {
    QString text;
    int caret = 0;
};

// The filter's decision on a changed text. Good text (digits only, no leading
// zero unless `zeroAllowed` and it is "0" alone, value up to `max`, or empty)
// becomes the new `lastGood`; bad text gives `lastGood` back with the caret
// one place to the left.
NumberBoxState FilterNumberInput(const NumberBoxState& changed, QString& lastGood, int max, bool zeroAllowed);

// Change filters for boxes holding 1..max and 0..max.
void FilterPositiveNumberText(QLineEdit* box, QString& lastGood, int max);
void FilterNumberText(QLineEdit* box, QString& lastGood, int max);
