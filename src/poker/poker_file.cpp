/*
 * Writes a poker order as fixed-width text lines and reads such a file back, checking each deal
 * line on the way. The reader fills content as it goes, so after a result other than Good it may
 * hold header fields and deals, malformed ones included, and must not be used. Writer and parser
 * share FieldWidth, which keeps the line at 28 * 3 = 84 characters on both sides.
 */
#include "poker/poker_file.h"

#include "core/text_files.h"

#include <QFileInfo>
#include <set>

namespace {

constexpr int FieldWidth = 3;
constexpr int DealLineLength = PokerSlots * FieldWidth;
const QByteArray LineEnd = QByteArrayLiteral("\r\n");

// A deal line's fields, or nothing when it is not a well-formed deal.
bool ParseDealLine(const QString& line, PokerDeal& deal)
{
    if (line.size() != DealLineLength) return false;
    deal.fill(0);
    std::set<int> seen;
    for (int slot = 1; slot <= PokerSlots; ++slot) {
        const QString field = line.mid((slot - 1) * FieldWidth, FieldWidth).trimmed();
        int value = 0;
        // A blank field counts as 0, the same as a written 0, so a deal with empty slots is
        // accepted.
        if (!field.isEmpty()) {
            bool ok = false;
            value = field.toInt(&ok);
            if (!ok || value < 0 || value > DeckCards) return false;
        }
        // An empty slot may repeat; a card may not.
        if (value != 0 && !seen.insert(value).second) return false;
        deal[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(value);
    }
    return true;
}

}  // namespace

QByteArray PokerFileBytes(const PokerTables& tables, const QString& event, const QString& site, const QString& date)
{
    QByteArray bytes;
    for (const QString& line : {event, site, date}) bytes += SingleByteText(line) + LineEnd;
    bytes += QByteArrayLiteral("  6") + LineEnd;
    for (int deal = 1; deal <= tables.DealCount; ++deal) {
        for (int slot = 1; slot <= PokerSlots; ++slot)
            bytes +=
                QByteArray::number(tables.PokerOrder[static_cast<std::size_t>(deal)][static_cast<std::size_t>(slot)])
                    .rightJustified(FieldWidth, ' ');
        bytes += LineEnd;
    }
    return TextFileReadingBack(bytes);
}

PokerFileResult ReadPokerFileContent(const QString& path, PokerFileContent& content, FileFailure* failure)
{
    content = {};
    TextLineReader reader(path);
    if (!reader.Open(failure)) return PokerFileResult::CannotOpen;
    // The fourth line is read just to step over it, and its text is not compared. A file that ends
    // with it has no deal and is refused.
    QString header[4];
    for (QString& line : header)
        if (!reader.ReadLine(line) || reader.AtEnd()) {
            if (reader.Failed(failure)) return PokerFileResult::CannotOpen;
            return PokerFileResult::BadFormat;
        }
    content.event = header[0];
    content.site = header[1];
    content.date = header[2];
    bool good = true;
    QString line;
    while (reader.ReadLine(line)) {
        if (static_cast<int>(content.deals.size()) == MaxPokerDeals) return PokerFileResult::TooManyDeals;
        PokerDeal deal{};
        // The parser stands before the && so that it still runs after a bad line. Reading goes on
        // to the end, so a file with a bad line and 101 deals gives TooManyDeals, not BadFormat.
        good = ParseDealLine(line, deal) && good;
        content.deals.push_back(deal);
    }
    if (reader.Failed(failure)) return PokerFileResult::CannotOpen;
    if (!good || content.deals.empty()) return PokerFileResult::BadFormat;
    return PokerFileResult::Good;
}

bool HasPokerExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The last dot decides: "a.PKR" passes, "a.pkr.txt" does not.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1).toUpper() == QStringLiteral("PKR");
}
