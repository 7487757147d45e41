// Hexadecimal text and the number box filters.
#include "core/text_helpers.h"

#include <QDateTime>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Checks text made from numbers and dates, and the filters that accept or undo an edit in a number
// box. The filter tests pass through RunCases, which puts the typed text and caret into a line
// edit, calls the filter directly and then compares the box, the remembered text and the caret.
TEST(Hex, BytesAndLongs)
{
    EXPECT_EQ(HexByte(10), QStringLiteral("0A"));
    EXPECT_EQ(HexByte(255), QStringLiteral("FF"));
    EXPECT_EQ(HexByte(0), QStringLiteral("00"));
    EXPECT_EQ(HexLong(305419896), QStringLiteral("12345678"));
    // Negative values appear as their 32-bit two's complement pattern, without a sign.
    EXPECT_EQ(HexLong(-1), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(HexLong(INT32_MIN), QStringLiteral("80000000"));
}

struct FilterCase {
    const char* lastGood;
    const char* typed;
    int caret;
    bool accepted;
};

void RunCases(void (*filter)(QLineEdit*, QString&, int), int max, std::initializer_list<FilterCase> cases)
{
    QLineEdit box;
    for (const FilterCase& c : cases) {
        QString lastGood = QString::fromUtf8(c.lastGood);
        // Blocked signals keep the set-up from triggering change handlers, so the filter runs just
        // once, through the direct call.
        box.blockSignals(true);
        box.setText(QString::fromUtf8(c.typed));
        box.setCursorPosition(c.caret);
        box.blockSignals(false);
        filter(&box, lastGood, max);
        // Box and remembered text must agree afterwards: an accepted text becomes the new last
        // good one, a refused one gives way to the old.
        const QString expected = QString::fromUtf8(c.accepted ? c.typed : c.lastGood);
        EXPECT_EQ(box.text(), expected) << c.typed;
        EXPECT_EQ(lastGood, expected) << c.typed;
        // A refused change moves the caret one place left, within the restored text.
        const int caret = c.accepted ? c.caret : std::clamp(c.caret - 1, 0, int(expected.size()));
        // For "12x" with the caret at 3 the box returns to "12" with the caret at 2. For the 26
        // digits over "1" the caret would be 25 and is held to 1, the end of the restored text.
        EXPECT_EQ(box.cursorPosition(), caret) << c.typed;
    }
}

TEST(GeneralDate, ShortDateWithAFourDigitYearAndTheTimeWithSeconds)
{
    // A one-digit hour shows whether the locale pads it: "1:59:12 AM" against "01:59:12".
    const QDateTime when(QDate(2026, 12, 17), QTime(1, 59, 12));
    struct Case {
        QLocale locale;
        const char* text;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/17/2026 1:59:12 AM"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "17/12/2026 01:59:12"},
        {QLocale(QLocale::German, QLocale::Germany), "17.12.2026 01:59:12"},
    };
    for (const Case& c : cases) EXPECT_EQ(GeneralDateText(when, c.locale), QString::fromLatin1(c.text)) << c.text;
}

TEST(FilterPositiveNumberText, AcceptsOneToMaxOnly)
{
    // An empty text passes although it is no number from 1 to 640, so the box can be cleared
    // before typing anew. The 26 digits fit no built-in integer of common size and must be
    // refused, not wrapped into range.
    RunCases(FilterPositiveNumberText, 640,
             {
                 {"64", "641", 3, false},
                 {"64", "640", 3, true},
                 {"", "0", 1, false},
                 {"", "007", 3, false},
                 {"5", "", 0, true},
                 {"12", "12x", 3, false},
                 {"12", "1 2", 2, false},
                 {"1", "-1", 1, false},
                 {"1", "99999999999999999999999999", 26, false},
                 {"", "\u0661", 1, false},  // an Arabic-Indic digit is not a digit here
             });
}

TEST(FilterNumberText, AcceptsZeroToMax)
{
    // The value alone does not decide: "00" and "012" are refused although 0 and 12 are in range.
    // 2147483648 is one more than a 32-bit signed integer holds.
    RunCases(FilterNumberText, 255,
             {
                 {"", "0", 1, true},
                 {"0", "00", 2, false},
                 {"01", "012", 3, false},
                 {"25", "255", 3, true},
                 {"25", "256", 3, false},
                 {"", "", 0, true},
                 {"2", "2147483648", 10, false},
             });
}

}  // namespace
