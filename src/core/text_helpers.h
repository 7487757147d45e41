#pragma once
// Hexadecimal text, the general date format and the change filters of
// number text boxes.
#include <QLocale>
#include <QString>
#include <cstdint>

class QDateTime;
class QLineEdit;

QString HexByte(int value);           // two upper-case digits
QString HexLong(std::int32_t value);  // eight upper-case digits, two's complement

// The system's general date format: the locale's short date with the year in
// four digits, then its time with seconds ("12/17/2026 1:59:12 AM" in US
// English, "17.12.2026 01:59:12" in German).
QString GeneralDateText(const QDateTime& when, const QLocale& locale = QLocale());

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

// The number at the start of a text (blanks before it skipped), 0 when it
// has none.
double LeadingNumber(const QString& text);
