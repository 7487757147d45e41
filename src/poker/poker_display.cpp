/*
 * Draws a deal as two pictures, card faces and raw numbers, whose columns line up because both
 * take each slot's x from CardX. Positions are worked out in twips and turned into pixels last,
 * which puts neighbouring slots 28 pixels apart. Slots count from 1, and both drawers stop at
 * PokerSlots however large slotCount is; a count below 1 leaves just the background.
 */
#include "poker/poker_display.h"

#include <QPainter>

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int FirstCardTwips = 50;
constexpr int CardStepTwips = 420;
constexpr int FieldLeftTwips = -80;
constexpr int FieldRightTwips = 320;
constexpr int FieldHeightTwips = 300;
constexpr int CardFontPoints = 10;

int CardX(int slot) { return FirstCardTwips + CardStepTwips * (slot - 1); }
// Division drops the fraction: the first card at 50 twips lands on pixel 3, the second at 470 on
// pixel 31.
int Pixels(int twips) { return twips / TwipsPerPixel; }

QImage BlankPicture(QSize size, const QColor& background)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(background);
    return picture;
}

// Rank letter and suit symbol, or "JK", at (x, 0), top-left aligned.
void DrawCardFace(QPainter& painter, int x, std::uint8_t value)
{
    const PokerCardFace face = PokerCardFaceOf(value);
    // An empty slot has no rank text, so its field keeps the bare slot colour.
    if (face.rank.isEmpty()) return;
    QFont rankFont(QStringLiteral("Arial"));
    rankFont.setPointSize(CardFontPoints);
    rankFont.setBold(true);
    painter.setPen(face.colour);
    painter.setFont(rankFont);
    const QFontMetrics rankMetrics(rankFont);
    painter.drawText(QPoint(x, rankMetrics.ascent()), face.rank);
    if (face.suit.isNull()) return;
    QFont suitFont(QStringLiteral("Arial"));
    suitFont.setPointSize(CardFontPoints);
    painter.setFont(suitFont);
    painter.drawText(QPoint(x + rankMetrics.horizontalAdvance(face.rank), rankMetrics.ascent()), QString(face.suit));
}

}  // namespace

int PokerSlotFieldLeft(int slot) { return Pixels(CardX(slot) + FieldLeftTwips); }

QImage DrawPokerCards(const PokerDeal& deal, int slotCount, QSize size, const QColor& background)
{
    QImage picture = BlankPicture(size, background);
    QPainter painter(&picture);
    for (int slot = 1; slot <= std::min(slotCount, PokerSlots); ++slot) {
        const int x = CardX(slot);
        // QRect built from two points includes both corners: slot 1 covers columns -2 to 24 and
        // slot 2 columns 26 to 52, which leaves one background column between them.
        const QRect field(QPoint(Pixels(x + FieldLeftTwips), 0),
                          QPoint(Pixels(x + FieldRightTwips), Pixels(FieldHeightTwips)));
        painter.fillRect(field, PokerSlotColour(slot));
        DrawCardFace(painter, Pixels(x), deal[static_cast<std::size_t>(slot)]);
    }
    return picture;
}

QImage DrawPokerValues(const PokerDeal& deal, int slotCount, QSize size, const QColor& background, const QFont& font,
                       const QColor& textColour)
{
    QImage picture = BlankPicture(size, background);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(textColour);
    const int baseline = QFontMetrics(font).ascent();
    for (int slot = 1; slot <= std::min(slotCount, PokerSlots); ++slot)
        painter.drawText(QPoint(Pixels(CardX(slot)), baseline),
                         QStringLiteral(" %1 ").arg(deal[static_cast<std::size_t>(slot)]));
    return picture;
}
