// The printed hand records: pages, cells, the statistics block, the board
// cell's places, and printer failures, read back from PDF files.
#include "core/board.h"
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/set_statistics.h"
#include "poker/poker_print.h"
#include "printer/printer.h"
#include "printing/failing_document.h"
#include "printing/hand_record_layout.h"
#include "printing/hand_record_pages.h"
#include "printing/pdf_words.h"
#include "printing/print_options.h"
#include "printing/recording_document.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

constexpr double Tolerance = 30;  // twips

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

    // The printable area of the portrait page that hand records print on,
    // whatever the printer's set-up holds.
    QRectF PortraitArea() const
    {
        QPageLayout layout = printer.pageLayout();
        layout.setOrientation(QPageLayout::Portrait);
        return layout.paintRectPoints();
    }

    std::vector<PdfWord> Words()
    {
        const QRectF area = PortraitArea();
        return ReadPdfWords(pdfPath, area.left(), area.top());
    }

    PageGrid Grid(int perPage)
    {
        const QRectF area = PortraitArea();
        return ComputePageGrid(area.width() * 20, area.height() * 20, HandRecordModeFor(perPage));
    }

    // How many boards of `run` the PDF shows in place, cell by cell: each
    // board's number, the hands of North, East and South card by card, and
    // its table's digits.
    // How many boards of `run` the PDF shows in place, cell by cell: each
    // board's number, the hands of North, East and South card by card, and
    // its table's digits.
    int BoardsInPlace(const HandRecordRun& run, int perPage);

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
        if (w.page == page && std::abs(w.top - y) <= Tolerance && w.left >= x - Tolerance &&
            !QStringLiteral("\u2660\u2661\u2662\u2663\u2664\u2665\u2666\u2667").contains(w.text))
            line.push_back(w);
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

int HandRecordPagesTest::BoardsInPlace(const HandRecordRun& run, int perPage)
{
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
            std::vector<PdfWord> words;  // the cell's row
            std::copy_if(all.begin(), all.end(), std::back_inserter(words), [&](const PdfWord& w) {
                return w.page == pageNo && w.top > top && w.top < top + grid.rowHeight + 600;
            });
            EXPECT_TRUE(HasWordAt(words, pageNo, QString::number(n), left + 900, top + 610)) << "board " << n;
            BuildHandLayout(std::int16_t(n));
            const std::array<std::pair<double, double>, 4> origins{{
                {double(Nearest(grid.colWidth / 2.0)), 630},
                {double(Nearest(grid.colWidth / 2.0 + 6 * mode.compassUnit)),
                 double(Nearest(grid.rowHeight / 3.0 + 550))},
                {double(Nearest(grid.colWidth / 2.0)),
                 double(Nearest(2.0 * grid.rowHeight / 3 - mode.compassUnit + 640))},
            }};
            for (int hand = 1; hand <= 3; ++hand)  // West's place depends on its width
                for (int suit = 1; suit <= 4; ++suit) {
                    const QString text = SuitText(hand, suit);
                    if (text.isEmpty()) continue;
                    const double x = left + origins[hand - 1].first + mode.cardGap;
                    const double y = top + origins[hand - 1].second + (suit - 1) * mode.suitLineStep;
                    EXPECT_EQ(LineTextAt(words, pageNo, x, y), text) << "board " << n << " hand " << hand;
                }
            const double tableLeft = left + 100;
            const double tableTop = Nearest(top + grid.rowHeight * mode.analysisTopFraction);
            const std::array<int, 5> firstTrick{0, 0, 10, 5, 15};  // rows N, S, E, W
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
    return found;
}

TEST(HandRecordLayout, GridOfTheGivenExamples)
{
    const PageGrid grid = ComputePageGrid(11000, 15500, HandRecordModeFor(10));
    EXPECT_EQ(grid.colWidth, 5500);
    EXPECT_EQ(grid.rowHeight, 2980);
    EXPECT_EQ(ComputePageGrid(11001, 15500, HandRecordModeFor(10)).colWidth, 5500);  // 5500.5 to even
    EXPECT_EQ(ComputePageGrid(11003, 15500, HandRecordModeFor(10)).colWidth, 5502);  // 5501.5 to even
    EXPECT_EQ(ComputePageGrid(11000.9, 15500, HandRecordModeFor(18)).pageWidth, 11000);
    EXPECT_EQ(ComputePageGrid(11000, 15500, HandRecordModeFor(18)).rowHeight, 2478);  // 15050 / 6 = 2508.3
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
    std::vector<Case> cases{
        {1, 11, 10, StatisticsPlace::None, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {1, 10, 12, StatisticsPlace::AfterLastBoard, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, S, 0}}},
        {5,
         14,
         10,
         StatisticsPlace::BeforeFirstBoard,
         {{S, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {14, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {3, 3, 15, StatisticsPlace::None, {{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
    };
    MakeSet(1, 40);
    // The last board fills the last cell of a page: the block after it takes
    // the first cell of a page of its own.
    for (const auto& [boards, perPage] : {std::pair{30, 10}, {15, 15}, {36, 12}}) {
        Case c{1, boards, perPage, StatisticsPlace::AfterLastBoard, {}};
        for (int n = 1; n <= boards; ++n) {
            if ((n - 1) % perPage == 0) c.pages.emplace_back();
            c.pages.back().push_back(n);
        }
        c.pages.emplace_back(std::size_t(perPage), 0);
        c.pages.back()[0] = S;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        const HandRecordRun run = Print(Options(c.from, c.to, c.perPage, c.stat));
        EXPECT_FALSE(run.failed);
        EXPECT_EQ(run.pages, c.pages) << c.from << ".." << c.to << " at " << c.perPage;
        EXPECT_EQ(PdfPageCount(pdfPath), int(c.pages.size())) << c.from << ".." << c.to << " at " << c.perPage;
    }
    const std::vector<PdfWord> words = Words();
    EXPECT_TRUE(HasWordAt(words, 1, QStringLiteral("Board:"), 100, 610));  // board 3, the first cell
}

// The statistics block is read back at every page filling: each figure is a
// word of its own, every word keeps off the grid's lines and apart from its
// neighbours, and the text stays a readable size.
TEST_F(HandRecordPagesTest, StatisticsBlockIsReadableAtEveryPageFilling)
{
    MakeSet(1, 3);
    StatAverageHcp = {0, 10.20f, 9.98f, 10.02f, 10.04f};  // by hand N, E, S, W
    StatBalanced = {0, 306, 294, 309, 288};
    StatVoids = {0, 40, 31, 21, 37};
    StatSingletons = {0, 214, 208, 192, 235};
    StatLongSuits = {0, 24, 23, 15, 32};
    const std::vector<QStringList> rows{
        {"N", "S", "E", "W", "NS", "EW"},           {"10.20", "10.02", "9.98", "10.04", "20.22", "20.02"},
        {"306", "309", "294", "288", "615", "582"}, {"40", "21", "31", "37", "61", "68"},
        {"214", "192", "208", "235", "406", "443"}, {"24", "15", "23", "32", "39", "55"}};
    const std::array<double, 6> rowHeights{0.20, 0.30, 0.37, 0.44, 0.51, 0.58};
    for (const int perPage : {10, 12, 15, 18}) {
        SCOPED_TRACE(testing::Message() << perPage << " per page");
        ASSERT_FALSE(Print(Options(1, 3, perPage, StatisticsPlace::BeforeFirstBoard)).failed);
        const PageGrid grid = Grid(perPage);
        const double w = grid.colWidth, h = grid.rowHeight;
        const auto Y = [&](double f) { return 504 + f * h; };
        const std::array<double, 3> verticalRules{100, 0.32 * w, w - 100};
        const std::array<double, 3> horizontalRules{Y(0.19), Y(0.28), Y(0.67)};
        std::vector<PdfWord> block;  // the words inside the grid
        for (const PdfWord& word : Words())
            if (word.page == 1 && word.left > 0 && word.right < w && word.top > Y(0.19) - 100 &&
                word.bottom < Y(0.67) + 100)
                block.push_back(word);
        for (const PdfWord& word : block) {
            const QString& text = word.text;
            const double height = word.bottom - word.top;
            EXPECT_GE(height, 6 * 20 * 1.1) << text.toStdString() << " is printed too small";
            for (const double x : verticalRules)
                EXPECT_TRUE(word.right < x || word.left > x) << text.toStdString() << " crosses the line at x " << x;
            // Capitals and digits stand in the box's band from a sixth below its top to its baseline.
            for (const double y : horizontalRules)
                EXPECT_TRUE(word.top + height * 0.81 < y || word.top + height * 0.17 > y)
                    << text.toStdString() << " crosses the line at y " << y;
            for (const PdfWord& other : block) {
                if (&other == &word || std::abs(other.top - word.top) >= height / 2 || other.left <= word.left)
                    continue;
                EXPECT_GE(other.left - word.right, height * 0.2)
                    << text.toStdString() << " runs into " << other.text.toStdString();
            }
        }
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (const QString& figure : rows[row]) {
                const bool alone = std::any_of(block.begin(), block.end(), [&](const PdfWord& word) {
                    return word.text == figure && std::abs(word.top - Y(rowHeights[row])) < Tolerance + 20 &&
                           word.left > 0.32 * w;
                });
                EXPECT_TRUE(alone) << figure.toStdString() << " does not stand alone in its row";
            }
    }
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
            EXPECT_EQ(BoardsInPlace(run, perPage), 40);
        }
    }
}

// Hand records are laid out for the portrait page they print on, whatever
// orientation the set-up holds and after a poker order printed landscape on
// the same printer, which leaves the set-up as it was.
TEST_F(HandRecordPagesTest, PortraitPagesAfterALandscapeSetUpOrAPokerPrint)
{
    MakeSet(1, 32);
    for (int n = 1; n <= 32; ++n) BoardSet[n].DdTricks[0] = std::uint8_t(1 + n % 7);
    const auto printAndCheck = [&] {
        const HandRecordRun run = Print(Options(1, 32, 10));
        ASSERT_FALSE(run.failed);
        const QSizeF page = PdfPageSize(pdfPath);
        EXPECT_LT(page.width(), page.height());
        EXPECT_EQ(PdfPageCount(pdfPath), 4);
        EXPECT_EQ(BoardsInPlace(run, 10), 32);
    };
    {
        SCOPED_TRACE("landscape in the set-up");
        printer.setPageOrientation(QPageLayout::Landscape);
        printAndCheck();
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    }
    {
        SCOPED_TRACE("after a poker print");
        printer.setPageOrientation(QPageLayout::Portrait);
        PokerTables tables;
        tables.DealCount = 1;
        for (int slot = 1; slot <= 20; ++slot) tables.PokerOrder[1][std::size_t(slot)] = std::uint8_t(slot);
        const QString pokerPath = folder.filePath(QStringLiteral("poker.pdf"));
        printer.setOutputFileName(pokerPath);
        // The poker order's page number needs margins narrower than half an inch.
        printer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
        PrintDocument poker(printer);
        ASSERT_FALSE(PrintPokerOrder(tables, {}, poker).failed);
        const QSizeF pokerPage = PdfPageSize(pokerPath);
        EXPECT_GT(pokerPage.width(), pokerPage.height());
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
        printer.setOutputFileName(pdfPath);
        printAndCheck();
    }
}

// A re-print that the file system has no room for is reported with the
// system's reason and leaves the earlier printout as it was, with nothing of
// the failed one beside it.
TEST_F(HandRecordPagesTest, AReprintWithoutRoomKeepsTheEarlierFileAndNamesTheReason)
{
    QTemporaryDir mountPoint;
    const QByteArray mountPath = QFile::encodeName(mountPoint.path());
    if (::mount("tmpfs", mountPath.constData(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    const std::unique_ptr<const char, void (*)(const char*)> unmount(
        mountPath.constData(), [](const char* path) { ::umount2(path, MNT_DETACH); });
    MakeSet(1, 32);
    const QString path = mountPoint.filePath(QStringLiteral("hands.pdf"));
    printer.setOutputFileName(path);
    ASSERT_FALSE(Print(Options(1, 2, 10)).failed);
    const QByteArray earlier = FileBytes(path);
    ASSERT_TRUE(EndsAsCompletePdf(earlier));

    // Fill the file system but for a few blocks.
    struct statvfs room {};
    ASSERT_EQ(::statvfs(mountPath.constData(), &room), 0);
    QFile filler(mountPoint.filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const qint64 free = qint64(room.f_bavail) * qint64(room.f_frsize);
    filler.write(QByteArray(int(std::max<qint64>(0, free - 8192)), 'x'));
    filler.close();

    EXPECT_TRUE(Print(Options(1, 32, 10)).failed);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Print Error"));
    for (const QString& part : {path, QStringLiteral("No space left on device")})
        EXPECT_TRUE(prompts.boxes()[0].text.contains(part)) << prompts.boxes()[0].text.toStdString();
    EXPECT_EQ(FileBytes(path), earlier);
    EXPECT_EQ(QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("hands.pdf")}));
}

// The letters of a hand's suit as printed with the ten as "10" or not.
QString PrintedSuit(int hand, int suit, bool tenAsTen)
{
    QString text = SuitText(hand, suit);
    if (tenAsTen) text.replace(QLatin1Char('T'), QStringLiteral("10"));
    return text;
}

// The card letters printed on one line of `words` between fromX and toX, from
// the first word on while no wide gap follows and until it holds `letters`,
// the suit glyphs and other texts (the analysis table's heads) left out. An
// anchored line starts at fromX or is empty.
QString CardsOnLine(const std::vector<PdfWord>& words, double fromX, double toX, double y, bool anchored = false,
                    qsizetype letters = 99)
{
    std::vector<PdfWord> line;
    for (PdfWord w : words) {
        w.text.remove(QRegularExpression(QStringLiteral("[\\x{2660}-\\x{2667}]")));
        static const QRegularExpression cards(QStringLiteral("^[AKQJT0-9]+$"));
        if (cards.match(w.text).hasMatch() && std::abs(w.top - y) <= Tolerance && w.left >= fromX && w.right <= toX)
            line.push_back(w);
    }
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
    if (anchored && !line.empty() && line[0].left > fromX + 100) return {};
    QString text;
    for (std::size_t i = 0;
         i < line.size() && text.size() < letters && (i == 0 || line[i].left - line[i - 1].right < 80); ++i)
        text += line[i].text;
    return text;
}

// The middle half of a word's box as the reader gives it: lines of one hand
// set closer than their font's height do not count as touching.
QRectF MiddleHalf(const QRectF& box) { return box.adjusted(0, box.height() / 4, 0, -box.height() / 4); }

bool IsSuitGlyph(const QString& text)
{
    return text.size() == 1 && text[0].unicode() >= 0x2660 && text[0].unicode() <= 0x2667;
}

QRectF BoxOf(const PdfWord& w) { return {QPointF(w.left, w.top), QPointF(w.right, w.bottom)}; }

bool IsCardWord(const PdfWord& w)
{
    static const QRegularExpression cards(QStringLiteral("^[AKQJT0-9]+$"));
    return cards.match(w.text).hasMatch();
}

// A figure of a cell: a points figure or a compass letter, with a point that
// its word must cover.
struct Figure {
    QString text;
    QPointF inside;
};

// The figures of cell n of the first page: the compass letters and, when the
// board has points, the points of the four hands.
std::vector<Figure> FiguresOfCell(const PageGrid& grid, const HandRecordMode& mode, int n)
{
    const double left = grid.colWidth * double((n - 1) % mode.cols);
    const double top = grid.rowHeight * double((n - 1) / mode.cols);
    const double compassLeft = left + grid.colWidth / 2.0 - mode.compassUnit;
    const double compassRight = compassLeft + 5.0 * mode.compassUnit;
    const double compassTop = top + 630 + 4.2 * mode.suitLineStep;
    const double compassBottom =
        Nearest(top + 2.0 * grid.rowHeight / 3 - mode.compassUnit + 640 - 0.2 * mode.suitLineStep);
    const double charWidth = mode.CharWidthUnit(), lineHeight = mode.LineHeightUnit();
    const double northX = compassLeft + 2.5 * mode.compassUnit - charWidth / 2;
    const double sideY = compassTop + (compassBottom - compassTop) / 2 - lineHeight / 2;
    const QPointF into(50, 100);  // from a letter's top-left corner into its box
    std::vector<Figure> figures{{QStringLiteral("N"), QPointF(northX, compassTop + 0.15 * lineHeight) + into},
                                {QStringLiteral("W"), QPointF(compassLeft + 0.2 * charWidth, sideY) + into},
                                {QStringLiteral("E"), QPointF(compassRight - 1.15 * charWidth, sideY) + into},
                                {QStringLiteral("S"), QPointF(northX, compassBottom - 1.15 * lineHeight) + into}};
    const BoardRecord& board = BoardSet[std::size_t(n)];
    const double hcpX = Nearest(left + grid.colWidth * double(mode.hcpXFraction));
    const double hcpY = Nearest(top + grid.rowHeight * double(mode.hcpYFraction));
    const std::array<QPointF, 4> centres{QPointF(hcpX, hcpY - 300), QPointF(hcpX + mode.hcpSideOffset, hcpY),
                                         QPointF(hcpX, hcpY + 300), QPointF(hcpX - mode.hcpSideOffset, hcpY)};
    for (int hand = 1; hand <= 4; ++hand)
        figures.push_back({QString::number(board.Hcp[hand]), centres[std::size_t(hand - 1)]});
    return figures;
}

// The compass box, the points box and the analysis table of cell n of the
// first page: the filled boxes that no card may run into.
std::vector<QRectF> FilledBoxesOfCell(const PageGrid& grid, const HandRecordMode& mode, int n)
{
    const double left = grid.colWidth * double((n - 1) % mode.cols);
    const double top = grid.rowHeight * double((n - 1) / mode.cols);
    const double compassLeft = left + grid.colWidth / 2.0 - mode.compassUnit;
    const QRectF compass(
        QPointF(compassLeft, top + 630 + 4.2 * mode.suitLineStep),
        QPointF(compassLeft + 5.0 * mode.compassUnit,
                Nearest(top + 2.0 * grid.rowHeight / 3 - mode.compassUnit + 640 - 0.2 * mode.suitLineStep)));
    const QPointF hcp(Nearest(left + grid.colWidth * double(mode.hcpXFraction)),
                      Nearest(top + grid.rowHeight * double(mode.hcpYFraction)));
    const QRectF table(left + 100, Nearest(top + grid.rowHeight * double(mode.analysisTopFraction)),
                       6.5 * mode.compassUnit * double(mode.analysisColumnFactor),
                       5.3 * mode.suitLineStep * double(mode.analysisRowFactor));
    return {compass, QRectF(hcp.x() - 240, hcp.y() - 150, 480, 300), table};
}

// Hands of thirteen- and ten-card suits in every seat, in every page mode,
// with the ten as "T" and as "10": every card of every hand is printed, every
// text stays inside its cell, no text runs into another (the compass, the
// points cross, the table and the other hands included), no card runs into
// a filled box, no suit glyph stands over another line's cards, and every
// figure stands alone, a letter of its own size or more from the cards at
// its height, however small the cards beside it are printed.
TEST_F(HandRecordPagesTest, LongSuitsShowEveryCardClearOfEveryOtherText)
{
    SetBoards(1, LongSuitDeals());
    for (const int perPage : {10, 12, 15, 18}) {
        for (const bool tenAsTen : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 a page, ten as 10: %2").arg(perPage).arg(tenAsTen).toStdString());
            PrintOptions options = Options(1, 8, perPage);
            options.tenAsTen = tenAsTen;
            ASSERT_FALSE(Print(options).failed);
            const std::vector<PdfWord> words = Words();
            const HandRecordMode& mode = HandRecordModeFor(perPage);
            const PageGrid grid = Grid(perPage);
            // The reader gives a suit glyph a box far taller than its ink, so
            // the texts are compared without them; the glyphs keep their places.
            for (std::size_t i = 0; i < words.size(); ++i)
                for (std::size_t j = i + 1; j < words.size(); ++j) {
                    if (IsSuitGlyph(words[i].text) || IsSuitGlyph(words[j].text)) continue;
                    const QRectF a(QPointF(words[i].left, words[i].top), QPointF(words[i].right, words[i].bottom));
                    const QRectF b(QPointF(words[j].left, words[j].top), QPointF(words[j].right, words[j].bottom));
                    EXPECT_FALSE(words[i].page == words[j].page && MiddleHalf(a).intersects(MiddleHalf(b)))
                        << words[i].text.toStdString() << " runs into " << words[j].text.toStdString() << " at "
                        << words[i].left << "," << words[i].top << " / " << words[j].left << "," << words[j].top;
                }
            // A glyph's box is taller than its ink, its middle half inside the ink.
            for (const PdfWord& glyph : words) {
                if (!IsSuitGlyph(glyph.text)) continue;
                for (const PdfWord& w : words)
                    EXPECT_FALSE(IsCardWord(w) && w.page == glyph.page &&
                                 MiddleHalf(BoxOf(glyph)).intersects(MiddleHalf(BoxOf(w))))
                        << "a glyph at " << glyph.left << "," << glyph.top << " stands over " << w.text.toStdString()
                        << " at " << w.left << "," << w.top;
            }
            for (int n = 1; n <= 8; ++n) {
                SCOPED_TRACE(n);
                const double left = grid.colWidth * double((n - 1) % mode.cols);
                const double top = grid.rowHeight * double((n - 1) / mode.cols);
                const double right = left + grid.colWidth;
                for (const PdfWord& w : words) {
                    if (w.page == 1 && w.top > top + 510 && w.top < top + grid.rowHeight + 510 && w.left >= left &&
                        w.left < right) {
                        EXPECT_LE(w.right, right + 5) << w.text.toStdString();
                    }
                }
                for (const Figure& figure : FiguresOfCell(grid, mode, n)) {
                    const auto alone = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) {
                        return w.page == 1 && w.text == figure.text && BoxOf(w).contains(figure.inside);
                    });
                    ASSERT_NE(alone, words.end()) << figure.text.toStdString() << " does not stand alone";
                    const QRectF f = MiddleHalf(BoxOf(*alone));
                    for (const PdfWord& w : words) {
                        const QRectF c = MiddleHalf(BoxOf(w));
                        if (&w == &*alone || w.page != 1 || !IsCardWord(w) || c.bottom() < f.top() ||
                            c.top() > f.bottom())
                            continue;
                        // A digit of the figure's own size is half its box's
                        // height; less the letters' own margins.
                        const double letter = (alone->bottom - alone->top) * 0.45;
                        EXPECT_GE(std::max(f.left() - c.right(), c.left() - f.right()), letter)
                            << "figure " << figure.text.toStdString() << " beside " << w.text.toStdString() << " "
                            << w.left << "," << w.top << "-" << w.right << "," << w.bottom << " / " << alone->left
                            << "," << alone->top << "-" << alone->right << "," << alone->bottom;
                    }
                }
                for (const QRectF& box : FilledBoxesOfCell(grid, mode, n))
                    for (const PdfWord& w : words)
                        EXPECT_FALSE(w.page == 1 && IsCardWord(w) && MiddleHalf(BoxOf(w)).intersects(box))
                            << w.text.toStdString() << " at " << w.left << "," << w.top << " runs into the box at "
                            << box.left() << "," << box.top();
                BuildHandLayout(std::int16_t(n));
                const double middle = left + Nearest(grid.colWidth / 2.0);
                const double sideY = top + Nearest(grid.rowHeight / 3.0 + 550);
                const double compassLeft = middle - mode.compassUnit;
                const struct {
                    double fromX, toX, y;
                } hands[] = {{middle, right, top + 630},
                             {middle + 6 * mode.compassUnit, right, sideY},
                             {middle, right, top + Nearest(2.0 * grid.rowHeight / 3 - mode.compassUnit + 640)},
                             {left, compassLeft, sideY}};
                for (int hand = 1; hand <= 4; ++hand)
                    for (int suit = 1; suit <= 4; ++suit) {
                        const auto& h = hands[hand - 1];
                        const QString expected = PrintedSuit(hand, suit, tenAsTen);
                        EXPECT_EQ(CardsOnLine(words, h.fromX, h.toX, h.y + (suit - 1) * mode.suitLineStep, hand != 4,
                                              std::max<qsizetype>(expected.size(), 1)),
                                  expected)
                            << "hand " << hand << " suit " << suit;
                    }
            }
        }
    }
}

// The colour at a place of page 1, rendered at 72 dots per inch (20 twips a dot).
QColor PdfColourAt(const QString& path, const QRectF& area, double x, double y)
{
    return RenderPdfPage(path, 1, 72).pixelColor(int(area.left() + x / 20), int(area.top() + y / 20));
}

TEST_F(HandRecordPagesTest, ColourPrintingFillsTheCompassAndTheTableIsAlwaysGrey)
{
    MakeSet(1, 1);
    const QRectF area = printer.pageLayout().paintRectPoints();
    const PageGrid grid = Grid(10);
    // The middle of the compass box, and the grey table's corner.
    const double compassTop = 630 + 4.2 * 250,
                 compassBottom = Nearest(2.0 * grid.rowHeight / 3 - 150 + 640 - 0.2 * 250);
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
    BoardSet[7].Dealer = 1;  // its own dealer and vulnerability are not printed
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
    EXPECT_EQ(hcpBoxes, 1);  // board 7 only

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
    // Board 2: thirteen spades with the ten as "10" are too wide even with
    // the glyph 100 twips inside the cell: they print smaller, every card
    // before the compass.
    const double compassLeft = grid.colWidth + Nearest(grid.colWidth / 2.0) - mode.compassUnit;
    EXPECT_EQ(CardsOnLine(words, grid.colWidth, compassLeft, sideY), QStringLiteral("AKQJ1098765432"));
}

// At 18 boards a page, hands that keep clear of everything at the page's
// size print at it: a tail of one card or a tall glyph at one end of a line
// does not make the whole hand smaller, nor does a neighbour printed smaller.
TEST_F(HandRecordPagesTest, HandsThatFitPrintAtThePageSize)
{
    const struct {
        QStringList hands;  // N, E, S, W
        const char* seats;  // the seats that fit at the page's size
    } deals[] = {
        {{"5.T932.K86.A9532", "T82.KQJ75.T74.Q7", "AKJ743.6.A9.JT86", "Q96.A84.QJ532.K4"}, "S"},
        {{"7653.AKJ3.J2.K87", "KT8.987542.AT3.Q", "QJ942.6.876.T543", "A.QT.KQ954.AJ962"}, "NES"},
        {{"62.953.AT72.A842", "A87.AKJ.KQ985.Q7", "QT954.QT.J3.KT65", "KJ3.87642.64.J93"}, "NES"},
        {{"92.9432.AJ74.KJ4", "Q8.8765.KT832.Q2", "T76543.KT.95.976", "AKJ.AQJ.Q6.AT853"}, "NES"},
    };
    std::vector<BoardRecord> boards;
    for (const auto& deal : deals) boards.push_back(DealOfHands(deal.hands));
    // Board 5 holds short suits only: its North shows the page's size.
    boards.push_back(DealOfHands({"AK2.QJ3.T98.7654", "QJ3.T98.7654.AK2", "T98.7654.AK2.QJ3", "7654.AK2.QJ3.T98"}));
    SetBoards(1, boards);
    ASSERT_FALSE(Print(Options(1, 5, 18)).failed);
    const std::vector<PdfWord> words = Words();
    const HandRecordMode& mode = HandRecordModeFor(18);
    const PageGrid grid = Grid(18);
    const double fifthLeft = grid.colWidth + Nearest(grid.colWidth / 2.0), fifthTop = grid.rowHeight;
    const auto pageSize = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) {
        return w.text == QStringLiteral("AK2") && std::abs(w.left - fifthLeft - mode.cardGap) < Tolerance &&
               std::abs(w.top - fifthTop - 630) < Tolerance;
    });
    ASSERT_NE(pageSize, words.end());
    for (int n = 1; n <= 4; ++n) {
        const double left = grid.colWidth * double((n - 1) % mode.cols);
        const double top = grid.rowHeight * double((n - 1) / mode.cols);
        const double middle = left + Nearest(grid.colWidth / 2.0);
        const std::map<QChar, QPointF> origins{
            {u'N', {middle, top + 630}},
            {u'E', {middle + 6 * mode.compassUnit, top + Nearest(grid.rowHeight / 3.0 + 550)}},
            {u'S', {middle, top + Nearest(2.0 * grid.rowHeight / 3 - mode.compassUnit + 640)}}};
        for (const QChar seat : QString::fromLatin1(deals[n - 1].seats)) {
            const QPointF origin = origins.at(seat);
            int found = 0;
            for (const PdfWord& w : words) {
                const bool onLine =
                    std::fmod(w.top - origin.y() + Tolerance, double(mode.suitLineStep)) < 2 * Tolerance &&
                    w.top > origin.y() - Tolerance && w.top < origin.y() + 4 * mode.suitLineStep;
                if (!IsCardWord(w) || !onLine || std::abs(w.left - origin.x() - mode.cardGap) > Tolerance) continue;
                ++found;
                EXPECT_NEAR(w.bottom - w.top, pageSize->bottom - pageSize->top, 1)
                    << "board " << n << " " << QString(seat).toStdString() << " " << w.text.toStdString();
            }
            EXPECT_GT(found, 0) << "board " << n << " " << QString(seat).toStdString();
        }
    }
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

// The copies are the job's, the printer's set-up keeping its own; the
// progress moves page by page, whatever the copies, and is full when the
// document is done.
TEST_F(HandRecordPagesTest, CopiesGoToTheJobAndTheProgressMovesPageByPage)
{
    MakeSet(1, 40);
    printer.setCopyCount(4);
    struct Case {
        const char* copies;
        int copyCount;
    };
    for (const Case c : {Case{"2", 2}, Case{"1", 1}, Case{"0", 1}, Case{"", 1}}) {
        PrintOptions options = Options(1, 40, 12, StatisticsPlace::AfterLastBoard);
        options.copiesText = QString::fromLatin1(c.copies);
        std::vector<int> progress;
        std::vector<int> delays;
        std::vector<BegunJob> jobs;
        RecordingDocument document(printer, jobs);
        PrintHandRecords(options, document,
                         {[&](int v) { progress.push_back(v); }, [&](int ms) { delays.push_back(ms); }});
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].copies, c.copyCount) << c.copies;
        EXPECT_EQ(printer.copyCount(), 4) << c.copies;
        EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 99, 100})) << c.copies;
        EXPECT_EQ(delays, std::vector<int>{100});
        EXPECT_EQ(PdfPageCount(pdfPath), 4);
    }
}

TEST_F(HandRecordPagesTest, PrinterFailuresAreReportedOnceAndEndTheRun)
{
    MakeSet(1, 30);
    QString expected = Messages[MsgPrintError];
    expected.replace(QStringLiteral("***"), QStringLiteral("482"))
        .replace(QStringLiteral("###"), QStringLiteral("paper jam; the pages before it are in ") + pdfPath);
    {
        // Failing on the second page: page 1 reaches the file, and the message says so.
        FailingDocument document(printer, 2, 0);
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
        // Failing while the document is ended: one message, the job abandoned,
        // the file of the run before kept as it was and nothing else left in
        // its folder.
        const QByteArray earlier = FileBytes(pdfPath);
        FailingDocument document(printer, 0, 1);
        PrintHandRecords(Options(1, 30, 10), document, {});
        ASSERT_EQ(prompts.boxes().size(), 2u);
        EXPECT_TRUE(prompts.boxes()[1].text.contains(QStringLiteral("printer went offline")));
        EXPECT_EQ(document.ends, 1);
        EXPECT_EQ(document.aborts, 1);
        EXPECT_EQ(FileBytes(pdfPath), earlier);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hands.pdf")});
    }
    {
        // A page failure and then an end failure: still one message.
        FailingDocument document(printer, 2, 1);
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
    // The system's number: no such file or folder.
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("Error: 2 during printing")));

    printer.setOutputFileName(pdfPath);
    printer.setPageSize(QPageSize(QSizeF(2000, 800), QPageSize::Point));  // 40000 twips wide
    EXPECT_TRUE(Print(Options(1, 2, 10)).failed);
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_TRUE(prompts.boxes()[1].text.contains(QStringLiteral("Error: 6 during printing - Overflow")));
}

}  // namespace
