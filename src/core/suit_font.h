#pragma once
// The face that draws the suit symbols ♠ ♥ ♦ ♣ on screens and paper.
//
// A family name alone does not promise the symbols: where a symbol font such
// as Standard Symbols PS is installed, "Symbol" resolves to it and nothing is
// drawn for them. So the face is chosen by checking the glyphs themselves.
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

// True when the font that `font` resolves to (not a fallback) has all four.
bool FontHasSuitSymbols(const QFont& font);

// The first of `families` whose font has all four symbols, as the family it
// resolves to; empty when none has them.
QString FirstFamilyWithSuitSymbols(const QStringList& families);

// The family for the suit symbols: Arial (its metric twin) when it has them,
// then DejaVu Sans, then any installed family that has them. Chosen once.
QString SuitFontFamily();

// Gives a control that shows suit symbols the suit family, at its own size.
void UseSuitFont(QWidget* widget);
