// The paper chosen in the printer set-up: hand records and score cards print
// on it, laid out for it, every card on the page and clear of the compass
// square and the points cross as they are drawn; a paper too small for a
// layout is refused with a message, and nothing is printed.
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/log.h"
#include "poker/poker_print.h"
#include "printer/printer.h"
#include "printer/printer_setup.h"
#include "printing/hand_record_layout.h"
#include "printing/hand_record_pages.h"
#include "printing/pdf_words.h"
#include "printing/print_options.h"
#include "printing/score_cards.h"
#include "printing/statistics_block.h"
#include "support/file_bytes.h"
#include "support/scripted_prompts.h"

#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

class PageSizesTest : public ::testing::Test {
protected:
    // The operator chooses `paper` and the PDF file in the printer set-up,
    // as in Printer Setup, Properties, Page size, OK, OK.
    void ChoosePaper(const QPageSize& paper)
    {
        PrinterSetupAnswer answer;
        answer.accepted = true;
        answer.outputFileName = pdfPath;
        answer.pageSize = paper;
        prompts.AnswerPrinterSetup(answer);
        ShowPrinterDialog(nullptr, PrintSetupForm, QString());
    }

    // Hand records (boardsPerPage 10 .. 18) or, with 0, score cards of the
    // whole set, with every part of a board printed. A failure says so in a box.
    void Print(int boardsPerPage)
    {
        PrintOptions options;
        options.fromText = QString::number(FirstBoard);
        options.toText = QString::number(LastBoard);
        options.header = QStringLiteral("Club Night Riverside");
        options.boardsPerPage = boardsPerPage;
        const std::unique_ptr<PrintDocument> document = NewPrintDocument();
        if (boardsPerPage == 0)
            PrintScoreCards(options, *document, {});
        else
            PrintHandRecords(options, *document, {});
    }

    QTemporaryDir folder;
    QString pdfPath = folder.filePath(QStringLiteral("printout.pdf"));
    ScriptedPrompts prompts;
};

// A word of card letters, the suit glyphs taken off: none of the other texts
// of these printouts is one (boards are numbered from 11, and the points
// figures of these hands are 10 and 0).
QString CardLetters(const PdfWord& word)
{
    QString text = word.text;
    text.remove(QRegularExpression(QStringLiteral("[\\x{2660}-\\x{2667}]")));
    static const QRegularExpression cards(QStringLiteral("^[AKQJT2-9]+$"));
    return cards.match(text).hasMatch() ? text : QString();
}

// The cards printed: each word of card letters with its box in points from
// the page's corner.
struct CardWord {
    int page;
    QString letters;
    QRectF box;

    // The reader's box is the font's line; the letters stand in its middle half.
    QRectF Letters() const { return box.adjusted(0, box.height() / 4, 0, -box.height() / 4); }
    // The capitals' band, from a sixth below the box's top to its baseline.
    QRectF Capitals() const { return box.adjusted(0, box.height() * 0.17, 0, -box.height() * 0.19); }
};

std::vector<CardWord> CardWords(const QString& path)
{
    std::vector<CardWord> cards;
    for (const PdfWord& word : ReadPdfWords(path, 0, 0)) {
        const QString letters = CardLetters(word);
        if (!letters.isEmpty())
            cards.push_back(
                {word.page, letters, QRectF(QPointF(word.left, word.top) / 20, QPointF(word.right, word.bottom) / 20)});
    }
    return cards;
}

// Whether a pixel of the compass square's or the points cross's light green
// lies in `box` (points on the page) of `page`, rendered at 144 dots an inch.
bool TouchesGreen(const QImage& page, const QRectF& box)
{
    for (int y = int(box.top() * 2); y <= int(box.bottom() * 2); ++y)
        for (int x = int(box.left() * 2); x <= int(box.right() * 2); ++x) {
            if (!page.valid(x, y)) continue;
            const QColor c = page.pixelColor(x, y);
            if (c.green() > 200 && c.red() > 64 && c.red() < 200 && c.blue() > 64 && c.blue() < 200) return true;
        }
    return false;
}

// The heights, in points from the page's corner, of the frame lines between
// the rows of hand-record cells on the application's printer's paper.
std::vector<double> RowLines(int boardsPerPage)
{
    const QRectF area = ApplicationPrinter().pageLayout().paintRectPoints();
    const HandRecordMode& mode = HandRecordModeFor(boardsPerPage);
    const PageGrid grid = ComputePageGrid(area.width() * 20, area.height() * 20, mode);
    std::vector<double> lines;
    for (int row = 0; row <= mode.rows; ++row) lines.push_back(area.top() + (510.0 + row * grid.rowHeight) / 20);
    return lines;
}

// Thirteen-card and ten-card suits in every seat, on each paper (on Letter
// with a printer's half-inch margins too) and in each layout: the PDF's
// page is the paper's, every card of every board is on it (each rank four
// times a board), and no card touches another card, a line between the
// cells or, as drawn, the compass square or the points cross.
TEST_F(PageSizesTest, EveryCardOnThePaperChosenClearOfTheCompassAndTheCross)
{
    SetBoards(11, LongSuitDeals());
    const int boards = LastBoard - FirstBoard + 1;
    const std::vector<int> all{10, 12, 15, 18, 0};
    const struct {
        QPageSize::PageSizeId paper;
        QSizeF points;
        double margins;            // points; 0: the printer's own
        std::vector<int> layouts;  // boards a page; 0 score cards
    } papers[] = {{QPageSize::A4, {595, 842}, 0, all},
                  {QPageSize::Letter, {612, 792}, 0, all},
                  {QPageSize::Legal, {612, 1008}, 0, all},
                  // Too narrow for score cards, and too short for 18 boards with their tables.
                  {QPageSize::Letter, {612, 792}, 36, {10, 12, 15}}};
    for (const auto& paper : papers) {
        for (const int layout : paper.layouts) {
            SCOPED_TRACE(QStringLiteral("%1 margins %2, %3")
                             .arg(QPageSize::name(paper.paper))
                             .arg(paper.margins)
                             .arg(layout)
                             .toStdString());
            ChoosePaper(QPageSize(paper.paper));
            if (paper.margins > 0)
                ApplicationPrinter().setPageMargins(
                    QMarginsF(paper.margins, paper.margins, paper.margins, paper.margins), QPageLayout::Point);
            Print(layout);
            ASSERT_TRUE(prompts.boxes().empty()) << prompts.boxes()[0].text.toStdString();
            const QSizeF page = PdfPageSize(pdfPath);
            EXPECT_NEAR(page.width(), paper.points.width(), 1);
            EXPECT_NEAR(page.height(), paper.points.height(), 1);
            const std::vector<double> rowLines = layout > 0 ? RowLines(layout) : std::vector<double>{};
            const std::vector<CardWord> cards = CardWords(pdfPath);
            std::map<QChar, int> ranks;
            std::map<int, QImage> rendered;
            for (const CardWord& card : cards) {
                for (const QChar rank : card.letters) ++ranks[rank];
                const std::string text = card.letters.toStdString();
                EXPECT_TRUE(QRectF(QPointF(0, 0), page).contains(card.box)) << text << " off the page";
                if (!rendered.count(card.page)) rendered[card.page] = RenderPdfPage(pdfPath, card.page, 144);
                EXPECT_FALSE(TouchesGreen(rendered[card.page], card.Letters()))
                    << text << " at " << card.box.left() << "," << card.box.top() << " touches a box";
                for (const double y : rowLines)
                    EXPECT_FALSE(card.Capitals().top() < y && card.Capitals().bottom() > y)
                        << text << " crosses a cell's line";
                for (const CardWord& other : cards)
                    EXPECT_FALSE(&other != &card && other.page == card.page &&
                                 card.Letters().intersects(other.Letters()))
                        << text << " runs into " << other.letters.toStdString();
            }
            for (const QChar rank : QStringLiteral("AKQJT98765432"))
                EXPECT_EQ(ranks[rank], 4 * boards) << QString(rank).toStdString();
        }
    }
}

// A paper too small for what a job lays out is refused with the print-error
// message naming the paper and the layout; nothing reaches the paper, and a
// file printed before stays as it was: the points box's East figure would
// run off a narrow paper's right edge, long suits find no room beside the
// compass on another.
TEST_F(PageSizesTest, APaperTooSmallIsRefusedAndTheFileBeforeStays)
{
    InitLogFile();
    std::mt19937 random(3);
    const std::vector<BoardRecord> ordinary = RandomDeals(random, 4);
    SetBoards(1, ordinary);
    ChoosePaper(QPageSize(QPageSize::Letter));
    Print(10);
    ASSERT_TRUE(prompts.boxes().empty());
    const QByteArray before = FileBytes(pdfPath);
    const struct {
        QPageSize paper;
        bool longSuits;
        int layout;  // boards a page; 0 score cards; -1 the poker order
        const char* named;
    } cases[] = {
        {QPageSize(QPageSize::A5), false, 10, "10 boards a page"},
        {QPageSize(QSizeF(500, 750), QPageSize::Point), false, 15, "15 boards a page"},
        {QPageSize(QSizeF(480, 842), QPageSize::Point), true, 12, "12 boards a page"},
        {QPageSize(QPageSize::A5), false, 0, "score cards"},
        {QPageSize(QPageSize::A6), false, -1, "poker order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.paper.name(), QLatin1StringView(c.named)).toStdString());
        SetBoards(1, c.longSuits ? LongSuitDeals() : ordinary);
        ChoosePaper(c.paper);
        const std::size_t shown = prompts.boxes().size();
        if (c.layout >= 0) {
            Print(c.layout);
        } else {
            PokerTables tables;
            tables.DealCount = 1;
            for (int slot = 1; slot <= 20; ++slot) tables.PokerOrder[1][std::size_t(slot)] = std::uint8_t(slot);
            const std::unique_ptr<PrintDocument> document = NewPrintDocument();
            EXPECT_TRUE(PrintPokerOrder(tables, {}, *document).failed);
        }
        ASSERT_EQ(prompts.boxes().size(), shown + 1);
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.title, QStringLiteral("Print Error"));
        for (const QString& part : {c.paper.name(), QString::fromLatin1(c.named)})
            EXPECT_TRUE(box.text.contains(part)) << box.text.toStdString();
        EXPECT_EQ(FileBytes(pdfPath), before);
    }
}

// The statistics block takes a cell as a board does: a cell too small for
// its texts at any size is refused rather than printed over its lines.
TEST_F(PageSizesTest, TheStatisticsBlockFitsItsCellOrIsRefused)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(pdfPath);
    PrintDocument document(printer);
    PrintFailure failure;
    ASSERT_TRUE(document.Begin(1, 4, failure));
    const PrintOptions options;
    for (const auto& [widthTwips, fits] : {std::pair{11500.0, true}, {5000.0, false}}) {
        HandRecordPageState state;
        state.canvas = &document.Canvas();
        state.options = &options;
        state.mode = &HandRecordModeFor(15);
        state.grid = ComputePageGrid(widthTwips, 16000, *state.mode);
        EXPECT_EQ(PrintStatisticsBlock(state), fits) << widthTwips;
    }
    document.Abort();
}

}  // namespace
