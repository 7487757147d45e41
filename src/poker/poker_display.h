#pragma once
// The deal display: the cards of one poker deal in a row, each on the field
// colour of its slot (a picture on the poker screen, drawn with QPainter), and the
// same slots as plain numbers on a second picture.
//
// Positions are the screen's twips: the first card stands 50 twips from the
// left, each further card 420 twips on; a card's field runs from 80 twips
// left of it to 320 twips right, 300 twips high.
#include "poker/poker_order.h"

#include <QFont>
#include <QImage>
#include <QSize>

// Slots 1..slotCount of `deal` drawn on a picture of `size` cleared to `background`.
QImage DrawPokerCards(const PokerDeal& deal, int slotCount, QSize size, const QColor& background);
// The card values of slots 1..slotCount, each as a number with a blank
// before and after it, at the cards' positions.
QImage DrawPokerValues(const PokerDeal& deal, int slotCount, QSize size, const QColor& background, const QFont& font,
                       const QColor& textColour);
// Left edge, in pixels, of the field of `slot`.
int PokerSlotFieldLeft(int slot);
