// The suit symbols' face is chosen by its glyphs, never by its name alone.
#include "core/board.h"
#include "core/suit_font.h"

#include <QFont>
#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

TEST(SuitFont, TheChosenFaceDrawsAllFourSuitsAndASymbolFontWithoutThemIsPassedOver)
{
    InitBoardTables();
    EXPECT_TRUE(FontHasSuitSymbols(QFont(SuitFontFamily())));
    // Standard Symbols PS (the URW fonts, which "Symbol" resolves to where
    // they are installed) has no Unicode suits: it is never chosen.
    if (QFontDatabase::families().contains(QStringLiteral("Standard Symbols PS"))) {
        EXPECT_FALSE(FontHasSuitSymbols(QFont(QStringLiteral("Standard Symbols PS"))));
        EXPECT_TRUE(FirstFamilyWithSuitSymbols({QStringLiteral("Standard Symbols PS")}).isEmpty());
        EXPECT_NE(FirstFamilyWithSuitSymbols({QStringLiteral("Symbol"), QStringLiteral("Arial")}),
                  QStringLiteral("Standard Symbols PS"));
    }
    for (const QString& family : {QStringLiteral("Symbol"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")}) {
        const QString chosen = FirstFamilyWithSuitSymbols({family});
        if (!chosen.isEmpty()) {
            EXPECT_TRUE(FontHasSuitSymbols(QFont(chosen))) << chosen.toStdString();
        }
    }
}

}  // namespace
