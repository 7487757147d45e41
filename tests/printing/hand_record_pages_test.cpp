// The printed hand records: pages, cells, the statistics block, the board
// cell's places, and printer failures, read back from PDF files.
#include "core/board.h"
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/set_statistics.h"
#include "printing/hand_record_layout.h"
#include "printing/hand_record_pages.h"
#include "printing/failing_document.h"
#include "printing/pdf_words.h"
#include "printing/print_options.h"
#include "printing/printer.h"
#include "support/scripted_prompts.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr double Tolerance = 30;   // twips

class HandRecordPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer.setOutputFileName(pdfPath);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    }

    // Random complete boards first..last, with the set's statistics.
    void MakeSet(int first, int last)
    {
        std::mt19937 random(first * 1000 + last);
        SetBoards(first, RandomDeals(random, last - first + 1));
        ComputeSetStatistics();
    }

    static PrintOptions Options(int from, int to, int perPage, StatisticsPlace stat = StatisticsPlace::None)
    {
        PrintOptions o;
        o.fromText = QString::number(from);
        o.toText = QString::number(to);
        o.boardsPerPage = perPage;
        o.statistics = stat;
        o.header = QStringLiteral("Club Night Riverside 2026-12-17");
        return o;
    }

    HandRecordRun Print(const PrintOptions& options, PrintRunHooks hooks = {})
    {
        PrintDocument document(printer);
        return PrintHandRecords(options, document, hooks);
    }

    std::vector<PdfWord> Words()
    {
        const QRectF area = printer.pageLayout().paintRectPoints();
        return ReadPdfWords(pdfPath, area.left(), area.top());
    }

    PageGrid Grid(int perPage)
    {
        const QRectF area = printer.pageLayout().paintRectPoints();
        return ComputePageGrid(area.width() * 20, area.height() * 20, HandRecordModeFor(perPage));
    }

    QTemporaryDir folder;
    QString pdfPath = folder.filePath(QStringLiteral("hands.pdf"));
    QPrinter printer{QPrinter::HighResolution};
    ScriptedPrompts prompts;
};

// A word on `page` that holds `text` and covers the point (x, y) of its top edge.
bool HasWordAt(const std::vector<PdfWord>& words, int page, const QString& text, double x, double y)
{
    for (const PdfWord& w : words)
        if (w.page == page && w.text.contains(text) && w.left <= x + Tolerance && w.right >= x - Tolerance &&
            std::abs(w.top - y) <= Tolerance)
            return true;
    return false;
}

// The text that starts at (x, y) and runs on without a wide gap, however the
// reader split it into words.
QString LineTextAt(const std::vector<PdfWord>& words, int page, double x, double y)
{
    std::vector<PdfWord> line;
    for (const PdfWord& w : words)
        if (w.page == page && std::abs(w.top - y) <= Tolerance && w.left >= x - Tolerance) line.push_back(w);
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
    if (line.empty() || line[0].left > x + Tolerance) return {};
    QString text = line[0].text;
    for (std::size_t i = 1; i < line.size() && line[i].left - line[i - 1].right < 80; ++i) text += line[i].text;
    return text;
}

// The letters of a hand's suit as printed in the standard set.
QString SuitText(int hand, int suit)
{
    QString text;
    for (int place = 1; place <= HandLayout[hand][suit][0]; ++place)
        text += QChar(CardRankChar[HandLayout[hand][suit][place]]);
    return text;
}

TEST(HandRecordLayout, GridOfTheGivenExamples)
{
    const PageGrid grid = ComputePageGrid(11000, 15500, HandRecordModeFor(10));
    EXPECT_EQ(grid.colWidth, 5500);
    EXPECT_EQ(grid.rowHeight, 2980);
    EXPECT_EQ(ComputePageGrid(11001, 15500, HandRecordModeFor(10)).colWidth, 5500);   // 5500.5 to even
    EXPECT_EQ(ComputePageGrid(11003, 15500, HandRecordModeFor(10)).colWidth, 5502);   // 5501.5 to even
    EXPECT_EQ(ComputePageGrid(11000.9, 15500, HandRecordModeFor(18)).pageWidth, 11000);
    EXPECT_EQ(ComputePageGrid(11000, 15500, HandRecordModeFor(18)).rowHeight, 2478);    // 15050 / 6 = 2508.3
    EXPECT_EQ(HandRecordModeFor(7).boardsPerPage, 10);
}

// Which cells hold which board, page by page, and the pages of the PDF.
TEST_F(HandRecordPagesTest, PagesAndCellsFollowTheRangeAndTheStatisticsPlace)
{
    constexpr int S = CellStatistics;
    struct Case {
        int from, to, perPage;
        StatisticsPlace stat;
        std::vector<std::vector<int>> pages;
    };
    const std::vector<Case> cases{
        {1, 11, 10, StatisticsPlace::None, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {1, 10, 12, StatisticsPlace::AfterLastBoard, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, S, 0}}},
        {5, 14, 10, StatisticsPlace::BeforeFirstBoard,
         {{S, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {14, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {3, 3, 15, StatisticsPlace::None, {{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        // The last board fills the page: the block after it does not follow.
        {1, 10, 10, StatisticsPlace::AfterLastBoard, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
    };
    MakeSet(1, 20);
    for (const Case& c : cases) {
        const HandRecordRun run = Print(Options(c.from, c.to, c.perPage, c.stat));
        EXPECT_FALSE(run.failed);
        EXPECT_EQ(run.pages, c.pages) << c.from << ".." << c.to << " at " << c.perPage;
        EXPECT_EQ(PdfPageCount(pdfPath), int(c.pages.size())) << c.from << ".." << c.to << " at " << c.perPage;
    }
    const std::vector<PdfWord> words = Words();
    EXPECT_TRUE(HasWordAt(words, 1, QStringLiteral("Board:"), 100, 610));   // board 3, the first cell
}

// 40 boards with every grid and every statistics place: each board's number,
// its four hands and its table's digits stand where the layout puts them.
TEST_F(HandRecordPagesTest, FortyBoardsPrintEveryNumberHandAndDigitInPlace)
{
    MakeSet(1, 40);
    for (int n = 1; n <= 40; ++n)
        for (int i = 0; i < 20; ++i) BoardSet[n].DdTricks[i] = std::uint8_t((n + i) % 8);
    for (const int perPage : {10, 12, 15, 18}) {
        // The block after the last board is placed by the page test above.
        for (const StatisticsPlace stat : {StatisticsPlace::None, StatisticsPlace::BeforeFirstBoard}) {
            SCOPED_TRACE(testing::Message() << perPage << " per page, statistics " << int(stat));
            const HandRecordRun run = Print(Options(1, 40, perPage, stat));
            const int cells = stat == StatisticsPlace::None ? 40 : 41;
            const int pages = (cells + perPage - 1) / perPage;
            ASSERT_EQ(PdfPageCount(pdfPath), pages);
            const std::vector<PdfWord> all = Words();
            const HandRecordMode& mode = HandRecordModeFor(perPage);
            const PageGrid grid = Grid(perPage);
            int found = 0;
            for (std::size_t page = 0; page < run.pages.size(); ++page) {
                for (std::size_t cell = 0; cell < run.pages[page].size(); ++cell) {
                    const int n = run.pages[page][cell];
                    if (n <= 0) continue;
                    const int pageNo = int(page) + 1;
                    const double left = grid.colWidth * double(cell % mode.cols);
                    const double top = grid.rowHeight * double(cell / mode.cols);
                    std::vector<PdfWord> words;   // the cell's row
                    std::copy_if(all.begin(), all.end(), std::back_inserter(words), [&](const PdfWord& w) {
                        return w.page == pageNo && w.top > top && w.top < top + grid.rowHeight + 600;
                    });
                    EXPECT_TRUE(HasWordAt(words, pageNo, QString::number(n), left + 900, top + 610)) << "board " << n;
                    BuildHandLayout(std::int16_t(n));
                    const std::array<std::pair<double, double>, 4> origins{{
                        {double(Nearest(grid.colWidth / 2.0)), 630},
                        {double(Nearest(grid.colWidth / 2.0 + 6 * mode.compassUnit)), double(Nearest(grid.rowHeight / 3.0 + 550))},
                        {double(Nearest(grid.colWidth / 2.0)),
                         double(Nearest(2.0 * grid.rowHeight / 3 - mode.compassUnit + 640))},
                    }};
                    for (int hand = 1; hand <= 3; ++hand)   // West's place depends on its width
                        for (int suit = 1; suit <= 4; ++suit) {
                            const QString text = SuitText(hand, suit);
                            if (text.isEmpty()) continue;
                            const double x = left + origins[hand - 1].first + mode.cardGap;
                            const double y = top + origins[hand - 1].second + (suit - 1) * mode.suitLineStep;
                            EXPECT_EQ(LineTextAt(words, pageNo, x, y), text) << "board " << n << " hand " << hand;
                        }
                    const double tableLeft = left + 100;
                    const double tableTop = Nearest(top + grid.rowHeight * mode.analysisTopFraction);
                    const std::array<int, 5> firstTrick{0, 0, 10, 5, 15};   // rows N, S, E, W
                    for (int r = 1; r <= 4; ++r)
                        for (int c = 1; c <= 5; ++c) {
                            const int value = BoardSet[n].DdTricks[firstTrick[r] + c - 1];
                            if (value == 0) continue;
                            const double x = tableLeft + c * mode.compassUnit * mode.analysisColumnFactor + 82;
                            const double y = tableTop + r * mode.suitLineStep * mode.analysisRowFactor;
                            EXPECT_TRUE(HasWordAt(words, pageNo, QString::number(value), x, y)) << "board " << n;
                        }
                    ++found;
                }
            }
            EXPECT_EQ(found, 40);
        }
    }
}

// The colour at a place of page 1, rendered at 72 dots per inch (20 twips a dot).
QColor PdfColourAt(const QString& path, const QRectF& area, double x, double y)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                               QStringLiteral("-png"), path});
    process.waitForFinished(30000);
    QImage page;
    page.loadFromData(process.readAllStandardOutput(), "PNG");
    return page.pixelColor(int(area.left() + x / 20), int(area.top() + y / 20));
}

TEST_F(HandRecordPagesTest, ColourPrintingFillsTheCompassAndTheTableIsAlwaysGrey)
{
    MakeSet(1, 1);
    const QRectF area = printer.pageLayout().paintRectPoints();
    const PageGrid grid = Grid(10);
    // The middle of the compass box, and the grey table's corner.
    const double compassTop = 630 + 4.2 * 250, compassBottom = Nearest(2.0 * grid.rowHeight / 3 - 150 + 640 - 0.2 * 250);
    const double compassX = grid.colWidth / 2.0 - 150 + 375, compassY = (compassTop + compassBottom) / 2;
    const double tableX = 110, tableY = Nearest(grid.rowHeight * 0.80) + 190;
    struct Case {
        bool colour;
        QColor compass, table;
    };
    for (const Case c : {Case{true, QColor(128, 255, 128), QColor(230, 230, 230)},
                         Case{false, QColor(Qt::white), QColor(230, 230, 230)}}) {
        PrintOptions options = Options(1, 1, 10);
        options.colour = c.colour;
        Print(options);
        EXPECT_EQ(PdfColourAt(pdfPath, area, compassX, compassY), c.compass) << c.colour;
        EXPECT_EQ(PdfColourAt(pdfPath, area, tableX, tableY), c.table) << c.colour;
    }
}

TEST_F(HandRecordPagesTest, TitleLinesUseTheRotationAndAnEmptyBoardPrintsNoPoints)
{
    MakeSet(1, 8);
    BoardSet[7].Dealer = 1;          // its own dealer and vulnerability are not printed
    BoardSet[7].Vulnerability = 1;
    BoardSet[8] = EmptyBoard;
    PrintOptions options = Options(7, 8, 10);
    options.colour = false;
    Print(options);
    const std::vector<PdfWord> words = Words();
    EXPECT_TRUE(HasWordAt(words, 1, QStringLiteral("7"), 900, 610));
    EXPECT_TRUE(HasWordAt(words, 1, QStringLiteral("S"), 880, 870));
    EXPECT_TRUE(HasWordAt(words, 1, QStringLiteral("All"), 100, 1130));
    int hcpBoxes = 0;
    for (const PdfWord& w : words) hcpBoxes += w.text == QStringLiteral("HCP");
    EXPECT_EQ(hcpBoxes, 1);   // board 7 only

    options.hcp = false;
    Print(options);
    for (const PdfWord& w : Words()) EXPECT_NE(w.text, QStringLiteral("HCP"));
}

// West stays at its place when its widest line fits, else moves left, but
// never closer than 100 twips to the cell's edge.
TEST_F(HandRecordPagesTest, WestMovesLeftOnlyAsFarAsTheCellAllows)
{
    FirstBoard = 1;
    LastBoard = 2;
    BoardRecord fits;
    for (int card = 1; card <= 52; ++card) fits.Holder[card] = std::uint8_t((card - 1) % 4 + 1);
    BoardRecord longSpades;
    for (int card = 1; card <= 52; ++card) longSpades.Holder[card] = std::uint8_t(card <= 13 ? 4 : (card - 14) % 3 + 1);
    ComputeBoardStats(fits);
    ComputeBoardStats(longSpades);
    BoardSet[1] = fits;
    BoardSet[2] = longSpades;
    PrintOptions options = Options(1, 2, 18);
    options.tenAsTen = true;
    Print(options);
    const std::vector<PdfWord> words = Words();
    const HandRecordMode& mode = HandRecordModeFor(18);
    const PageGrid grid = Grid(18);
    const double sideY = Nearest(grid.rowHeight / 3.0 + 550);
    // Board 1: West's spades (A 9 5) start at ColWidth / 4 plus the gap.
    EXPECT_TRUE(HasWordAt(words, 1, QStringLiteral("J73"), Nearest(grid.colWidth / 4.0) + mode.cardGap, sideY));
    // Board 2: thirteen spades with the ten as "10" are too wide; the glyph
    // stops 100 twips inside the cell.
    bool found = false;
    for (const PdfWord& w : words)
        if (w.text.startsWith(QStringLiteral("AKQJ10")) && w.left > grid.colWidth) {
            found = true;
            EXPECT_NEAR(w.left, grid.colWidth + 1.2 * mode.compassUnit + 100 + mode.cardGap, Tolerance);
        }
    EXPECT_TRUE(found);
}

TEST_F(HandRecordPagesTest, HeaderTooWideIsCutAndTheLogKeepsTheWholeText)
{
    InitLogFile();
    MakeSet(1, 2);
    PrintOptions options = Options(1, 2, 10);
    options.header = QString(200, QLatin1Char('W'));
    const HandRecordRun run = Print(options);
    EXPECT_LT(run.header.size(), 200);
    EXPECT_GT(run.header.size(), 20);
    const QString log = QString::fromLatin1(FileBytes(LogFilePath));
    EXPECT_TRUE(log.contains(QStringLiteral("   Header: ") + options.header + QStringLiteral("\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("   Print hands to: ") + pdfPath));

    options.header = QStringLiteral("Short");
    EXPECT_EQ(Print(options).header, QStringLiteral("Short"));
}

TEST_F(HandRecordPagesTest, CopiesGoToThePrinterAndSetTheFinalProgress)
{
    MakeSet(1, 2);
    struct Case {
        const char* copies;
        int copyCount, progress;
    };
    for (const Case c : {Case{"2", 2, 50}, Case{"1", 1, 100}, Case{"0", 1, 100}, Case{"", 1, 100}}) {
        PrintOptions options = Options(1, 2, 10);
        options.copiesText = QString::fromLatin1(c.copies);
        int progress = -1;
        std::vector<int> delays;
        Print(options, {[&](int v) { progress = v; }, [&](int ms) { delays.push_back(ms); }});
        EXPECT_EQ(printer.copyCount(), c.copyCount) << c.copies;
        EXPECT_EQ(progress, c.progress) << c.copies;
        EXPECT_EQ(delays, std::vector<int>{100});
        EXPECT_EQ(PdfPageCount(pdfPath), 1);
    }
}

TEST_F(HandRecordPagesTest, PrinterFailuresAreReportedOnceAndEndTheRun)
{
    MakeSet(1, 30);
    QString expected = Messages[MsgPrintError];
    expected.replace(QStringLiteral("***"), QStringLiteral("482")).replace(QStringLiteral("###"), QStringLiteral("paper jam"));
    {
        // Failing on the second page: page 1 reaches the printer.
        FailingDocument document(printer, 2, false);
        const HandRecordRun run = PrintHandRecords(Options(1, 30, 10), document, {});
        EXPECT_TRUE(run.failed);
        ASSERT_EQ(prompts.boxes().size(), 1u);
        EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Print Error"));
        EXPECT_EQ(prompts.boxes()[0].text, expected);
        EXPECT_EQ(document.ends, 1);
        EXPECT_EQ(document.aborts, 0);
        EXPECT_EQ(PdfPageCount(pdfPath), 1);
    }
    {
        // Failing while the document is ended: one message, the job abandoned.
        FailingDocument document(printer, 0, true);
        PrintHandRecords(Options(1, 30, 10), document, {});
        ASSERT_EQ(prompts.boxes().size(), 2u);
        EXPECT_TRUE(prompts.boxes()[1].text.contains(QStringLiteral("printer went offline")));
        EXPECT_EQ(document.ends, 1);
        EXPECT_EQ(document.aborts, 1);
    }
    {
        // A page failure and then an end failure: still one message.
        FailingDocument document(printer, 2, true);
        PrintHandRecords(Options(1, 30, 10), document, {});
        EXPECT_EQ(prompts.boxes().size(), 3u);
        EXPECT_EQ(document.ends, 1);
        EXPECT_EQ(document.aborts, 1);
    }
}

TEST_F(HandRecordPagesTest, APrinterThatCannotStartOrIsTooLargeIsReported)
{
    MakeSet(1, 2);
    printer.setOutputFileName(folder.filePath(QStringLiteral("missing/folder/hands.pdf")));
    EXPECT_TRUE(Print(Options(1, 2, 10)).failed);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("Error: 482 during printing")));

    printer.setOutputFileName(pdfPath);
    printer.setPageSize(QPageSize(QSizeF(2000, 800), QPageSize::Point));   // 40000 twips wide
    EXPECT_TRUE(Print(Options(1, 2, 10)).failed);
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_TRUE(prompts.boxes()[1].text.contains(QStringLiteral("Error: 6 during printing - Overflow")));
}

}  // namespace
