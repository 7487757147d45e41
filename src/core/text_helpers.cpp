/*
 * Formats bytes and date-times as text, reads a leading number and keeps number boxes within a
 * limit. The box filters go through ApplyFilter, which asks FilterNumberInput what to show and
 * writes that back. The caller must keep lastGood between calls, because a rejected change falls
 * back to it.
 */
#include "core/text_helpers.h"

#include <QDateTime>

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

QString HexByte(int value)
{
    static const char digits[] = "0123456789ABCDEF";
    // Keeps both digit indexes within 0..15, also for negative values: -1 becomes 255 and gives
    // "FF".
    value &= 0xFF;
    const char text[2] = {digits[value >> 4], digits[value & 15]};
    return QString::fromLatin1(text, 2);
}

QString HexLong(std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) text += HexByte(static_cast<int>((bits >> shift) & 0xFF));
    return text;
}

namespace {

bool IsGoodNumberText(const QString& text, int max, bool zeroAllowed)
{
    if (text.isEmpty()) return true;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    if (text[0] == u'0' && !(zeroAllowed && text.size() == 1)) return false;
    bool fits = false;
    qlonglong value = text.toLongLong(&fits);
    return fits && value <= max;  // a text too long for any number is bad too
}

void ApplyFilter(QLineEdit* box, QString& lastGood, int max, bool zeroAllowed)
{
    NumberBoxState shown = FilterNumberInput({box->text(), box->cursorPosition()}, lastGood, max, zeroAllowed);
    // setText moves the caret to the end, so the caret is set after it.
    if (shown.text != box->text()) box->setText(shown.text);
    box->setCursorPosition(shown.caret);
}

}  // namespace

NumberBoxState FilterNumberInput(const NumberBoxState& changed, QString& lastGood, int max, bool zeroAllowed)
{
    if (IsGoodNumberText(changed.text, max, zeroAllowed)) {
        lastGood = changed.text;
        return changed;
    }
    // With max 70 and "7" as the last good text, typing 5 gives "75" with the caret at 2; "7"
    // comes back with the caret at 1.
    return {lastGood, std::clamp(changed.caret - 1, 0, static_cast<int>(lastGood.size()))};
}

void FilterPositiveNumberText(QLineEdit* box, QString& lastGood, int max) { ApplyFilter(box, lastGood, max, false); }

void FilterNumberText(QLineEdit* box, QString& lastGood, int max) { ApplyFilter(box, lastGood, max, true); }

namespace {

// The locale's long time format without its time zone.
QString TimeWithSeconds(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (QChar c : format) {
        // Outside quotes a t stands for the time zone; inside them it is literal text and stays.
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u't') kept += c;
    }
    return kept.trimmed();
}

}  // namespace

QString GeneralDateText(const QDateTime& when, const QLocale& locale)
{
    QString date = locale.dateFormat(QLocale::ShortFormat);
    // Without this test a format that already has "yyyy" would end up with eight letters.
    if (!date.contains(QStringLiteral("yyyy"))) date.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return locale.toString(when, date + u' ' + TimeWithSeconds(locale));
}

double LeadingNumber(const QString& text)
{
    // Exponents are not read: "1e5" gives 1, and " -.5x" gives -0.5.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}
