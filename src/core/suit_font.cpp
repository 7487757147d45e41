/*
 * Picks a font family by testing its own glyphs for the suit symbols and gives it to widgets.
 * SuitFontFamily tries two preferred names before it goes through the installed families.
 */
#include "core/suit_font.h"

#include "core/board.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QWidget>

bool FontHasSuitSymbols(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return false;
    for (int suit = 1; suit <= 4; ++suit)
        if (!raw.supportsCharacter(ScreenSuitSymbol(suit))) return false;
    return true;
}

QString FirstFamilyWithSuitSymbols(const QStringList& families)
{
    for (const QString& family : families) {
        QFont font(family);
        font.setPixelSize(40);
        if (FontHasSuitSymbols(font)) return QFontInfo(font).family();
    }
    return {};
}

QString SuitFontFamily()
{
    // The static local runs this search on the first call only, so fonts installed later are not
    // considered.
    static const QString family = [] {
        QString found = FirstFamilyWithSuitSymbols({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
        if (found.isEmpty()) found = FirstFamilyWithSuitSymbols(QFontDatabase::families());
        // Falls back to Arial even without the symbols, so callers never get an empty family.
        return found.isEmpty() ? QStringLiteral("Arial") : found;
    }();
    return family;
}

void UseSuitFont(QWidget* widget)
{
    QFont font = widget->font();
    font.setFamily(SuitFontFamily());
    widget->setFont(font);
}
