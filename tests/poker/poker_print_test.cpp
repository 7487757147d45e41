// The printed poker order, read back from PDF files: pages, the slots'
// places on the deal lines, the header and page numbers, the colours of the
// cards, and printer failures.
#include "poker/poker_print.h"

#include "core/messages.h"
#include "printer/printer.h"
#include "printing/failing_document.h"
#include "printing/pdf_words.h"
#include "support/scripted_prompts.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

constexpr double Tolerance = 40;  // twips

// Where the page puts each printed column: its slots, the x of its
// first card, and its heading and the heading's x.
struct Column {
    std::vector<int> cardSlots;
    double x;
    QString heading;
    double headingX;
};

const std::vector<Column>& Columns()
{
    static const std::vector<Column> columns = [] {
        std::vector<Column> c;
        for (int p = 1; p <= 6; ++p)
            c.push_back({{p, p + 6}, 2000.0 + 1200 * (p - 1), QString::number(p), 2230.0 + 1200 * (p - 1)});
        c.push_back({{13}, 9300, QStringLiteral("BC"), 9300});
        c.push_back({{14, 15, 16}, 10140, QStringLiteral("FLOP"), 10140});
        c.push_back({{17}, 11940, QStringLiteral("BC"), 11940});
        c.push_back({{18}, 12660, QStringLiteral("T"), 12660});
        c.push_back({{19}, 13380, QStringLiteral("BC"), 13380});
        c.push_back({{20}, 14100, QStringLiteral("R"), 14100});
        return c;
    }();
    return columns;
}

// What a card prints as: rank letter and suit symbol, "JK" above 52.
QString CardText(std::uint8_t value)
{
    if (value == 0) return {};
    if (value > 52) return QStringLiteral("JK");
    return QString(QLatin1Char("23456789TJQKA"[(value - 1) % 13])) + QString(QChar(u"♠♥♦♣"[(value - 1) / 13]));
}

// One deal line as found on paper: the deal's number and the words right of
// its label, by left edge.
struct DealLine {
    int page = 0;
    int deal = 0;
    double top = 0;
    std::vector<PdfWord> words;
};

class PokerPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer.setOutputFileName(pdfPath);
        // Quarter-inch margins, as printers have: the page number's line
        // stands 10300 twips down, more than half-inch margins leave of A4.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
        header = {QStringLiteral("Poker Night"), QStringLiteral("Riverside Hall"), QStringLiteral("17.12.2026"),
                  QStringLiteral("/home/op/order.pkr")};
    }

    void RandomOrder(int deals)
    {
        tables.DealCount = static_cast<std::int16_t>(deals);
        GenerateRandomDeals(tables);
    }

    PokerPrintRun Print(PrintDocument& document) { return PrintPokerOrder(tables, header, document); }
    PokerPrintRun Print()
    {
        PrintDocument document(printer);
        return Print(document);
    }

    std::vector<PdfWord> Words() const
    {
        const QRectF area = printer.pageLayout().paintRectPoints();
        return ReadPdfWords(pdfPath, area.left(), area.top());
    }

    // Every deal line of the document: each "Deal" label with its number, and
    // the words whose middle lies nearer that line than any other.
    std::vector<DealLine> DealLines() const
    {
        const std::vector<PdfWord> words = Words();
        std::vector<DealLine> lines;
        for (std::size_t i = 0; i + 2 < words.size(); ++i)
            if (words[i].text == QStringLiteral("Deal") && words[i + 1].text == QStringLiteral(":"))
                lines.push_back({words[i].page, words[i + 2].text.toInt(), words[i].top, {}});
        for (const PdfWord& word : words) {
            if (word.left < 1900) continue;  // the label and number
            const double middle = (word.top + word.bottom) / 2;
            DealLine* nearest = nullptr;
            for (DealLine& line : lines)
                if (line.page == word.page && std::abs(middle - (line.top + 160)) < 250 &&
                    (!nearest || std::abs(middle - line.top) < std::abs(middle - nearest->top)))
                    nearest = &line;
            if (nearest) nearest->words.push_back(word);
        }
        for (DealLine& line : lines)
            std::sort(line.words.begin(), line.words.end(),
                      [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
        return lines;
    }

    // The text of a line between x and the next column, and the left edge of
    // its first word (or -1).
    static std::pair<QString, double> ColumnText(const DealLine& line, double x, double nextX)
    {
        QString text;
        double left = -1;
        for (const PdfWord& word : line.words) {
            if (word.left < x - Tolerance || word.left >= nextX - Tolerance) continue;
            if (left < 0) left = word.left;
            text += word.text;
        }
        return {text, left};
    }

    // Checks every column of `line` against deal `deal` of the order.
    void ExpectSlotsInPlace(const DealLine& line)
    {
        SCOPED_TRACE("deal " + std::to_string(line.deal));
        const PokerDeal& deal = tables.PokerOrder[static_cast<std::size_t>(line.deal)];
        const std::vector<Column>& columns = Columns();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const double nextX = c + 1 < columns.size() ? columns[c + 1].x : 1e9;
            QString expected;
            for (int slot : columns[c].cardSlots) expected += CardText(deal[static_cast<std::size_t>(slot)]);
            const auto [text, left] = ColumnText(line, columns[c].x, nextX);
            EXPECT_EQ(text, expected) << "column at " << columns[c].x;
            if (!expected.isEmpty() && deal[static_cast<std::size_t>(columns[c].cardSlots[0])] != 0) {
                EXPECT_NEAR(left, columns[c].x, Tolerance) << "column at " << columns[c].x;
            }
        }
    }

    QTemporaryDir folder;
    QString pdfPath = folder.filePath(QStringLiteral("order.pdf"));
    QPrinter printer{QPrinter::HighResolution};
    ScriptedPrompts prompts;
    PokerTables tables;
    PokerPrintHeader header;
};

TEST_F(PokerPrintTest, TwentyDealsPrintTwoLandscapePagesWithEverySlotInItsColumn)
{
    RandomOrder(20);
    const PokerPrintRun run = Print();
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.pages, 2);
    EXPECT_EQ(PdfPageCount(pdfPath), 2);
    const QSizeF page = PdfPageSize(pdfPath);
    EXPECT_GT(page.width(), page.height()) << "landscape";
    EXPECT_TRUE(prompts.boxes().empty());

    const std::vector<DealLine> lines = DealLines();
    ASSERT_EQ(lines.size(), 20u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int deal = static_cast<int>(i) + 1;
        EXPECT_EQ(lines[i].deal, deal);
        EXPECT_EQ(lines[i].page, deal <= 16 ? 1 : 2);
        if (i > 0 && lines[i].page == lines[i - 1].page) {
            EXPECT_GT(lines[i].top, lines[i - 1].top + 300);
        }
        ExpectSlotsInPlace(lines[i]);
    }

    // Each page: the header texts, the headings over their columns, the page number.
    const std::vector<PdfWord> words = Words();
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        std::vector<PdfWord> onPage;
        std::copy_if(words.begin(), words.end(), std::back_inserter(onPage),
                     [p](const PdfWord& w) { return w.page == p; });
        const auto find = [&](const QString& text, double x, double band) {
            return std::any_of(onPage.begin(), onPage.end(), [&](const PdfWord& w) {
                return w.text == text && w.left >= x - Tolerance && w.left <= x + band && w.bottom < lines[0].top;
            });
        };
        for (const QString& text : {QStringLiteral("Night"), QStringLiteral("Riverside"), QStringLiteral("17.12.2026"),
                                    QStringLiteral("/home/op/order.pkr")})
            EXPECT_TRUE(std::any_of(onPage.begin(), onPage.end(), [&](const PdfWord& w) { return w.text == text; }))
                << text.toStdString();
        EXPECT_TRUE(find(QStringLiteral("Player:"), 0, 2000));
        // Player numbers carry a blank before them.
        for (const Column& column : Columns())
            EXPECT_TRUE(find(column.heading, column.headingX,
                             column.heading.size() == 1 && column.heading[0].isDigit() ? 150 : Tolerance))
                << column.heading.toStdString() << " at " << column.headingX;
        const auto number = std::find_if(onPage.begin(), onPage.end(),
                                         [](const PdfWord& w) { return w.text == QStringLiteral("Page:"); });
        ASSERT_NE(number, onPage.end());
        EXPECT_NEAR(number->left, 7500, Tolerance);
        EXPECT_NEAR(number->top, 10300, Tolerance);
        ASSERT_NE(number + 1, onPage.end());
        EXPECT_EQ((number + 1)->text, QString::number(p));
    }
}

TEST_F(PokerPrintTest, SixteenDealsFillAPage)
{
    const struct {
        int deals;
        int pages;
    } cases[] = {{1, 1}, {16, 1}, {17, 2}, {32, 2}, {100, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deals);
        RandomOrder(c.deals);
        EXPECT_EQ(Print().pages, c.pages);
        EXPECT_EQ(PdfPageCount(pdfPath), c.pages);
        std::map<int, std::vector<int>> dealsOfPage;
        for (const DealLine& line : DealLines()) dealsOfPage[line.page].push_back(line.deal);
        ASSERT_EQ(static_cast<int>(dealsOfPage.size()), c.pages);
        for (int p = 1; p <= c.pages; ++p) {
            const int first = 16 * (p - 1) + 1;
            const int last = std::min(16 * p, c.deals);
            ASSERT_EQ(static_cast<int>(dealsOfPage[p].size()), last - first + 1) << "page " << p;
            EXPECT_EQ(dealsOfPage[p].front(), first);
            EXPECT_EQ(dealsOfPage[p].back(), last);
        }
    }
}

TEST_F(PokerPrintTest, EmptySlotsJokersAndSpareCards)
{
    tables.DealCount = 2;
    // Deal 1: the spades two to eight and more in slots 1..12, hearts and
    // diamonds on the board, slots 21..28 with cards that must not appear.
    PokerDeal& one = tables.PokerOrder[1];
    for (int slot = 1; slot <= 12; ++slot) one[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(slot);
    const std::array<std::uint8_t, 8> board{14, 27, 30, 52, 40, 13, 26, 39};  // slots 13..20
    std::copy(board.begin(), board.end(), one.begin() + 13);
    for (int slot = 21; slot <= 28; ++slot) one[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(20 + slot);
    // Deal 2: slot 7 empty, jokers on a player, a burn card and the flop, the turn empty.
    PokerDeal& two = tables.PokerOrder[2];
    two = one;
    two[7] = 0;
    two[3] = 53;
    two[13] = 54;
    two[15] = 55;
    two[18] = 0;
    header = {};

    EXPECT_EQ(Print().pages, 1);
    const std::vector<DealLine> lines = DealLines();
    ASSERT_EQ(lines.size(), 2u);
    // The river's column holds the river alone: slots 21..28 are not printed.
    for (const DealLine& line : lines) ExpectSlotsInPlace(line);
    EXPECT_EQ(ColumnText(lines[0], 2000, 3200).first, QStringLiteral("2♠8♠"));
    EXPECT_EQ(ColumnText(lines[0], 8000, 9300).first, QStringLiteral("7♠K♠"));
    EXPECT_EQ(ColumnText(lines[1], 2000, 3200).first, QStringLiteral("2♠"));
    EXPECT_EQ(ColumnText(lines[1], 4400, 5600).first, QStringLiteral("JKT♠"));
    EXPECT_EQ(ColumnText(lines[1], 9300, 10140).first, QStringLiteral("JK"));
    EXPECT_EQ(ColumnText(lines[1], 10140, 11940).first, QStringLiteral("2♦JKA♣"));
    EXPECT_EQ(ColumnText(lines[1], 12660, 13380).first, QString());

    // Empty header boxes leave their lines; the deals start where they would.
    const std::vector<PdfWord> words = Words();
    EXPECT_TRUE(std::none_of(words.begin(), words.end(), [&](const PdfWord& w) {
        return w.bottom < lines[0].top && w.text != QStringLiteral("Player:") && w.left < 1900;
    }));
    header = {QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("F")};
    Print();
    EXPECT_NEAR(DealLines()[0].top, lines[0].top, 1);
}

// The colour that covers a word's strokes most strongly, from the page drawn at 300 dpi.
QColor StrokeColour(const QImage& page, const QRectF& area, double originX, double originY)
{
    const double scale = 300.0 / 72;
    QColor strongest = Qt::white;
    int weight = 0;
    for (int y = static_cast<int>((area.top() / 20 + originY) * scale); y < (area.bottom() / 20 + originY) * scale; ++y)
        for (int x = static_cast<int>((area.left() / 20 + originX) * scale); x < (area.right() / 20 + originX) * scale;
             ++x) {
            const QColor colour = page.pixelColor(x, y);
            const int w = 765 - colour.red() - colour.green() - colour.blue();
            if (w > weight) {
                weight = w;
                strongest = colour;
            }
        }
    return strongest;
}

TEST_F(PokerPrintTest, CardsPrintInTheColoursOfTheirSuitAndSlot)
{
    tables.DealCount = 1;
    PokerDeal& deal = tables.PokerOrder[1];
    // Players 1..4: a spade, a heart, a diamond, a club, each alone in its pair.
    deal[1] = 1;
    deal[2] = 14;
    deal[3] = 27;
    deal[4] = 40;
    deal[13] = 15;  // a heart burned
    deal[17] = 2;   // a spade burned
    deal[19] = 28;  // a diamond burned
    deal[20] = 53;  // a joker
    Print();
    const std::vector<DealLine> lines = DealLines();
    ASSERT_EQ(lines.size(), 1u);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                  pdfPath, folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(folder.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    const QRectF area = printer.pageLayout().paintRectPoints();
    const struct {
        double x;
        QColor colour;
    } cases[] = {
        {2000, QColor(0, 0, 0)},        {3200, QColor(255, 0, 0)},     {4400, QColor(255, 0, 0)},
        {5600, QColor(0, 0, 0)},        {9300, QColor(255, 127, 127)}, {11940, QColor(127, 127, 127)},
        {13380, QColor(255, 127, 127)}, {14100, QColor(0, 0, 255)},
    };
    for (const auto& c : cases) {
        QRectF words;
        for (const PdfWord& word : lines[0].words)
            if (std::abs(word.left - c.x) < 600 && word.left >= c.x - Tolerance)
                words |= QRectF(QPointF(word.left, word.top), QPointF(word.right, word.bottom));
        ASSERT_FALSE(words.isEmpty()) << c.x;
        EXPECT_EQ(StrokeColour(page, words, area.left(), area.top()), c.colour) << "card at " << c.x;
    }
}

TEST_F(PokerPrintTest, APrinterFailureDropsTheJobWithOneMessage)
{
    RandomOrder(40);
    const struct {
        const char* what;
        int failingPage;
        int failingEnds;
        const char* description;
        int ends;
    } cases[] = {
        {"second page", 2, 0, "paper jam", 0},
        {"third page", 3, 0, "paper jam", 0},
        {"end of the document", 0, 1, "printer went offline", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = prompts.boxes().size();
        FailingDocument document(printer, c.failingPage, c.failingEnds);
        EXPECT_TRUE(Print(document).failed);
        ASSERT_EQ(prompts.boxes().size(), before + 1);
        QString expected = Messages[MsgPrintError];
        expected.replace(QStringLiteral("***"), QStringLiteral("482"))
            .replace(QStringLiteral("###"), QString::fromLatin1(c.description));
        EXPECT_EQ(prompts.boxes().back().text, expected);
        EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Print Error"));
        EXPECT_EQ(document.ends, c.ends);
        EXPECT_EQ(document.aborts, 1);
        EXPECT_FALSE(document.Active());
    }
    // A printer that cannot start the document.
    printer.setOutputFileName(folder.filePath(QStringLiteral("missing/folder/order.pdf")));
    EXPECT_TRUE(Print().failed);
    EXPECT_TRUE(prompts.boxes().back().text.contains(QStringLiteral("Error: 2 during printing")));
}

}  // namespace
