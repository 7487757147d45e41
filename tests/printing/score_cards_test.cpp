// Score cards read back from PDF: pages and halves, the header block, the
// deal, the result table, the pair numbers, the colours, the card sets, and
// printer failures.
#include "core/board_set.h"
#include "core/log.h"
#include "printer/printer.h"
#include "printing/failing_document.h"
#include "printing/pdf_words.h"
#include "printing/print_options.h"
#include "printing/printing_fixtures.h"
#include "printing/recording_document.h"
#include "printing/score_cards.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

constexpr double Margin = 18;    // points on every side of a Letter page
constexpr double Tolerance = 3;  // points

struct Word {
    int page;
    QString text;
    double left, top, right, bottom;  // points from the printable area's corner
};

class ScoreCardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer.setOutputFileName(pdfPath);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageMargins(QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point);
        MakeTwoBoardSet();
        // Boards 3 to 5 repeat the first two deals.
        for (int b = 3; b <= 5; ++b) {
            BoardSet[b] = BoardSet[2 - b % 2];
            BoardSet[b].BoardNumber = static_cast<std::int16_t>(b);
        }
        LastBoard = 5;
    }

    std::vector<Word> Print(const PrintOptions& options)
    {
        PrintDocument document(printer);
        PrintScoreCards(options, document, {});
        std::vector<Word> words;
        for (const PdfWord& w : ReadPdfWords(pdfPath, Margin, Margin))
            words.push_back({w.page, w.text, w.left / 20, w.top / 20, w.right / 20, w.bottom / 20});
        return words;
    }

    static PrintOptions AllOn(int from, int to)
    {
        PrintOptions options = OptionsForBoards(from, to);
        options.printNsPairs = true;
        return options;
    }

    // The words of `page` whose left edge lies in [x0, x1] and top in [y0, y1].
    static QStringList WordsIn(const std::vector<Word>& words, int page, double x0, double y0, double x1, double y1)
    {
        QStringList found;
        for (const Word& w : words)
            if (w.page == page && w.left >= x0 && w.left <= x1 && w.top >= y0 && w.top <= y1) found << w.text;
        return found;
    }

    // The word `text` on `page` nearest to (x, y) by its top-left corner, when
    // within the tolerance.
    static bool WordAt(const std::vector<Word>& words, int page, const QString& text, double x, double y,
                       double tolerance = Tolerance)
    {
        for (const Word& w : words)
            if (w.page == page && w.text == text && std::abs(w.left - x) <= tolerance &&
                std::abs(w.top - y) <= tolerance)
                return true;
        return false;
    }

    // Page `page` rendered at 144 dots per inch.
    QImage Render(int page) { return RenderPdfPage(pdfPath, page, 144); }

    // Pixels of the colour within a box given in card points.
    static int CountColour(const QImage& image, QRgb colour, double x0, double y0, double x1, double y1)
    {
        int count = 0;
        for (int y = static_cast<int>((y0 + Margin) * 2); y <= static_cast<int>((y1 + Margin) * 2); ++y)
            for (int x = static_cast<int>((x0 + Margin) * 2); x <= static_cast<int>((x1 + Margin) * 2); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
        return count;
    }

    QPrinter printer{QPrinter::HighResolution};
    const QString pdfPath = QDir::homePath() + QStringLiteral("/cards.pdf");
    ScriptedPrompts prompts;
};

TEST_F(ScoreCardsTest, FiveBoardsOnThreePagesWithEveryElementInPlace)
{
    const std::vector<Word> words = Print(AllOn(1, 5));
    EXPECT_EQ(PdfPageCount(pdfPath), 3);
    struct Card {
        int board, page;
        double left;
        const char* dealer;
        const char* vulnerability;
    };
    const Card cards[] = {{1, 1, 15, "North", "None"},
                          {2, 1, 300, "East", "NS"},
                          {3, 2, 15, "South", "EW"},
                          {4, 2, 300, "West", "All"},
                          {5, 3, 15, "North", "NS"}};
    for (const Card& c : cards) {
        SCOPED_TRACE(c.board);
        const double x = c.left;
        EXPECT_TRUE(WordAt(words, c.page, QStringLiteral("Board"), x + 10, 10));
        // " 5": the digits follow one blank of Times New Roman 20.
        EXPECT_TRUE(WordAt(words, c.page, QString::number(c.board), x + 75, 10));
        EXPECT_TRUE(WordAt(words, c.page, QStringLiteral("Dealer:"), x + 10, 32));
        EXPECT_EQ(WordsIn(words, c.page, x + 40, 30, x + 100, 34), QStringList{QLatin1StringView(c.dealer)});
        EXPECT_TRUE(WordAt(words, c.page, QStringLiteral("Vul:"), x + 10, 48));
        EXPECT_EQ(WordsIn(words, c.page, x + 40, 46, x + 100, 50), QStringList{QLatin1StringView(c.vulnerability)});
        // The table's titles, the first pair number and the compass letters.
        EXPECT_TRUE(WordAt(words, c.page, QStringLiteral("Contract"), x + 66, 304));
        EXPECT_TRUE(WordAt(words, c.page, QStringLiteral("Declarer"), x + 66, 315));
        EXPECT_TRUE(WordAt(words, c.page, QStringLiteral("Points"), x + 243, 315));
        EXPECT_TRUE(WordAt(words, c.page, QStringLiteral("1"), x + 18, 335));
        EXPECT_TRUE(WordAt(words, c.page, QStringLiteral("16"), x + 11, 710));
        EXPECT_TRUE(WordAt(words, c.page, QStringLiteral("N"), x + 131, 142));
        EXPECT_TRUE(WordAt(words, c.page, QStringLiteral("Club"), x, 734));
        // The high-card points around "HCP": board 1 N 17, E 12, S 10, W 1.
        if (c.board == 1) {
            EXPECT_TRUE(WordAt(words, 1, QStringLiteral("HCP"), x + 230 - 13, 250 - 7));
            EXPECT_EQ(WordsIn(words, 1, x + 220, 220, x + 235, 232), QStringList{QStringLiteral("17")});
            EXPECT_EQ(WordsIn(words, 1, x + 250, 238, x + 262, 250), QStringList{QStringLiteral("12")});
            EXPECT_EQ(WordsIn(words, 1, x + 220, 264, x + 235, 276), QStringList{QStringLiteral("10")});
            EXPECT_EQ(WordsIn(words, 1, x + 195, 238, x + 210, 250), QStringList{QStringLiteral("1")});
        }
    }
    // North's spades of board 1 start 10 points right of the anchor; West's
    // of board 2 is a void: the glyph alone.
    EXPECT_EQ(WordsIn(words, 1, 15 + 108, 75, 15 + 170, 79).join(QString()), QStringLiteral("AKT5"));
    EXPECT_EQ(WordsIn(words, 1, 300 + 188, 145, 300 + 260, 149).join(QString()), QStringLiteral("432"));
    EXPECT_TRUE(WordsIn(words, 1, 300 + 23, 145, 300 + 90, 149).isEmpty());
    // Board 2's grid: North makes 3 in no trump and 6 in spades; South 7 in
    // spades; the cells of nothing made stay empty.
    const double ax = 300 + 5, ay = 217;
    EXPECT_TRUE(WordAt(words, 1, QStringLiteral("3"), ax + 14 + 4, ay + 13));
    EXPECT_TRUE(WordAt(words, 1, QStringLiteral("6"), ax + 28 + 4, ay + 13));
    EXPECT_TRUE(WordAt(words, 1, QStringLiteral("7"), ax + 28 + 4, ay + 26));
    EXPECT_TRUE(WordsIn(words, 1, ax + 40, ay + 12, ax + 84, ay + 14).isEmpty());
    // Board 1 was never analysed: title row and declarer letters only.
    EXPECT_EQ(WordsIn(words, 1, 20, ay + 10, 20 + 84, ay + 60).join(QString()), QStringLiteral("NSEW"));
}

TEST_F(ScoreCardsTest, OddBoardsLeftEvenBoardsRight)
{
    struct Case {
        int from, to;
        std::vector<std::pair<int, double>> boards;  // page and left edge of each "Board"
    };
    const Case cases[] = {{7, 7, {{1, 15}}}, {8, 8, {{1, 300}}}, {4, 7, {{1, 300}, {2, 15}, {2, 300}, {3, 15}}}};
    for (int b = 6; b <= 8; ++b) BoardSet[b] = BoardSet[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const std::vector<Word> words = Print(OptionsForBoards(c.from, c.to));
        std::vector<std::pair<int, double>> found;
        for (const Word& w : words)
            if (w.text == u"Board") found.emplace_back(w.page, w.left - 10);
        ASSERT_EQ(found.size(), c.boards.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].first, c.boards[i].first);
            EXPECT_NEAR(found[i].second, c.boards[i].second, Tolerance);
        }
        EXPECT_EQ(PdfPageCount(pdfPath), c.boards.back().first);
    }
}

TEST_F(ScoreCardsTest, PairNumbersFollowTheirDigits)
{
    struct Case {
        bool printNs;
        const char* first;
        std::vector<std::pair<int, double>> rows;  // pair number and its x
    };
    const Case cases[] = {{false, "1", {}},
                          {true, "0", {}},
                          {true, "9", {{9, 18}, {10, 11}, {24, 11}}},
                          {true, "990", {{990, 4}, {1005, 4}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        PrintOptions options = OptionsForBoards(1, 1);
        options.printNsPairs = c.printNs;
        options.nsOffsetText = QLatin1StringView(c.first);
        const std::vector<Word> words = Print(options);
        const QStringList numbers = WordsIn(words, 1, 15, 330, 15 + 29, 730);
        EXPECT_EQ(numbers.size(), c.rows.empty() ? 0 : 16);
        const int first = QByteArray(c.first).toInt();
        for (const auto& [pair, x] : c.rows) {
            const int row = pair - first + 2;
            EXPECT_TRUE(WordAt(words, 1, QString::number(pair), 15 + x, 300 + 30 + 25 * (row - 2) + 5)) << pair;
        }
    }
}

TEST_F(ScoreCardsTest, HeaderIsCutToTheCardAndEmptyPrintsNothing)
{
    PrintOptions options = OptionsForBoards(1, 1);
    options.header = QString(200, QLatin1Char('M'));
    std::vector<Word> words = Print(options);
    const auto header = std::find_if(words.begin(), words.end(),
                                     [](const Word& w) { return w.text.startsWith(QStringLiteral("MMM")); });
    ASSERT_NE(header, words.end());
    EXPECT_NEAR(header->left, 15, Tolerance);
    EXPECT_LE(header->right, 15 + 280 + 1);
    EXPECT_GE(header->right, 15 + 270);

    options.header.clear();
    words = Print(options);
    EXPECT_TRUE(WordsIn(words, 1, 0, 730, 600, 760).isEmpty());
}

TEST_F(ScoreCardsTest, DiagramPartsFollowTheirOptions)
{
    BoardSet[1].Hcp = {};  // a board without cards shows no cross
    PrintOptions options = OptionsForBoards(1, 2);
    options.printBoards = false;
    options.analysis = false;
    const std::vector<Word> words = Print(options);
    // Without hands, grid and cross only the compass letters stay in the middle.
    QStringList left = WordsIn(words, 1, 15, 75, 15 + 274, 285);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("W")}));
    EXPECT_TRUE(WordsIn(words, 1, 300 + 200, 230, 300 + 262, 270).contains(QStringLiteral("HCP")));
}

TEST_F(ScoreCardsTest, EveryCardSetPrintsItsLetters)
{
    // North's spades of board 1: A K T 5.
    struct Case {
        int set;
        bool tenAsTen;
        const char* north;
    };
    const Case cases[] = {{0, false, "AKT5"}, {1, false, "ARX5"}, {2, false, "1RX5"}, {3, false, "AKZ5"},
                          {4, false, "AHT5"}, {5, false, "EKT5"}, {6, false, "EKT5"}, {6, true, "EK105"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.north);
        PrintOptions options = OptionsForBoards(1, 1);
        options.nationalSet = c.set;
        options.tenAsTen = c.tenAsTen;
        const std::vector<Word> words = Print(options);
        EXPECT_EQ(WordsIn(words, 1, 15 + 108, 75, 15 + 170, 79).join(QString()), QLatin1StringView(c.north));
    }
    // East's jack of the Swedish set.
    PrintOptions swedish = OptionsForBoards(1, 1);
    swedish.nationalSet = 6;
    EXPECT_EQ(WordsIn(Print(swedish), 1, 15 + 188, 145, 15 + 260, 149).join(QString()), QStringLiteral("DKn9"));
}

TEST_F(ScoreCardsTest, ColoursWhereTheyBelong)
{
    const QRgb blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0), green = qRgb(128, 255, 128), grey = qRgb(230, 230, 230);
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour);
        PrintOptions options = AllOn(1, 2);
        options.colour = colour;
        Print(options);
        const QImage page = Render(1);
        ASSERT_FALSE(page.isNull());
        const double x = 300;  // board 2
        // Title, number, dealer and vulnerability; the first pair number.
        EXPECT_EQ(CountColour(page, blue, x + 10, 10, x + 120, 64) > 20, colour);
        EXPECT_EQ(CountColour(page, blue, x + 15, 335, x + 29, 350) > 5, colour);
        // North's hearts and diamonds, glyphs and letters; the no-trump column.
        EXPECT_EQ(CountColour(page, red, x + 97, 89, x + 130, 119) > 20, colour);
        EXPECT_EQ(CountColour(page, blue, x + 5 + 14, 217 + 13, x + 5 + 27, 217 + 26) > 5, colour);
        // The compass square and the HCP box are filled with colour only; the
        // grid is grey either way.
        EXPECT_EQ(CountColour(page, green, x + 130, 170, x + 140, 180) > 300, colour);
        EXPECT_EQ(CountColour(page, green, x + 230 - 15, 250 - 11, x + 230 - 14, 250 - 9) > 4, colour);
        EXPECT_GT(CountColour(page, grey, x + 6, 217 + 1, x + 8, 217 + 11), 20);
        // Without colour nothing blue or red at all.
        if (!colour) {
            EXPECT_EQ(CountColour(page, red, 0, 0, 570, 740) + CountColour(page, blue, 0, 0, 570, 740), 0);
        }
    }
}

// The copies are the job's: the printer's set-up keeps its own.
TEST_F(ScoreCardsTest, CopiesGoToTheJobAndTheDocumentIsBuiltOnce)
{
    PrintOptions options = OptionsForBoards(1, 2);
    options.copiesText = QStringLiteral("3");
    printer.setCopyCount(2);
    std::vector<BegunJob> jobs;
    RecordingDocument document(printer, jobs);
    PrintScoreCards(options, document, {});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].copies, 3);
    EXPECT_EQ(printer.copyCount(), 2);
    EXPECT_EQ(PdfPageCount(pdfPath), 1);
}

TEST_F(ScoreCardsTest, AFailureIsReportedOnceAndEndsTheJob)
{
    struct Case {
        int failingPage;
        int failingEnds;
        const char* description;
        int ends, aborts;
    };
    const Case cases[] = {
        {2, 0, "paper jam", 1, 0},             // what was printed is handed over
        {2, 1, "paper jam", 1, 1},             // the end fails as well: abandoned, no second box
        {0, 2, "printer went offline", 1, 1},  // ending the document fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ScriptedPrompts boxes;
        FailingDocument document(printer, c.failingPage, c.failingEnds);
        PrintScoreCards(OptionsForBoards(1, 5), document, {});
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Print Error"));
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("482 during printing - ") +
                                                   QLatin1StringView(c.description)));
        EXPECT_EQ(document.ends, c.ends);
        EXPECT_EQ(document.aborts, c.aborts);
    }
}

}  // namespace

namespace {

// Four suits of thirteen cards, one hand each: every card of every hand shows
// whole, clear of the compass square, the HCP cross and the next card, also
// with the ten printed as "10", on either half of the page.
TEST_F(ScoreCardsTest, ThirteenCardSuitsShowEveryCardClearOfTheCompassAndTheCross)
{
    const QString all = QStringLiteral("AKQJT98765432");
    BoardSet[1] =
        DealOfHands({QStringLiteral("..") + all + QStringLiteral("."), QStringLiteral(".") + all + QStringLiteral(".."),
                     QStringLiteral("...") + all, all + QStringLiteral("...")});
    BoardSet[1].BoardNumber = 1;
    BoardSet[2] = BoardSet[1];
    BoardSet[2].BoardNumber = 2;
    // The compass square's left edge, the card's right edge (the next card
    // starts 11 points further), and for South the HCP cross's West number,
    // which its cards keep a letter of the number's own size clear of.
    constexpr double compassLeft = 100, cardRight = 274, crossLeft = 0;
    struct Line {
        const char* hand;
        double x, y, right;  // anchor and where its cards must end
    };
    const Line lines[] = {{"North", 100, 77 + 28, cardRight},
                          {"East", 180, 147 + 14, cardRight},
                          {"South", 100, 217 + 42, crossLeft},
                          {"West", 15, 147, compassLeft}};
    for (bool tenAsTen : {false, true}) {
        PrintOptions options = OptionsForBoards(1, 2);
        options.tenAsTen = tenAsTen;
        const std::vector<Word> words = Print(options);
        for (const double cardLeft : {15.0, 300.0}) {
            for (const Line& line : lines) {
                SCOPED_TRACE(QStringLiteral("%1 at %2, ten as 10: %3")
                                 .arg(QLatin1StringView(line.hand))
                                 .arg(cardLeft)
                                 .arg(tenAsTen)
                                 .toStdString());
                QString text;
                double right = 0;
                for (const Word& w : words) {
                    if (w.page != 1 || w.left < cardLeft + line.x + 5 || w.left > cardLeft + 290 ||
                        std::abs(w.top - line.y) > 3)
                        continue;
                    text += w.text;
                    right = std::max(right, w.right);
                }
                EXPECT_EQ(text, tenAsTen ? QStringLiteral("AKQJ1098765432") : all);
                double end = cardLeft + line.right;
                if (line.right == crossLeft) {
                    const auto west = std::find_if(words.begin(), words.end(), [&](const Word& w) {
                        return w.page == 1 && w.text == QStringLiteral("10") &&
                               std::abs((w.left + w.right) / 2 - cardLeft - 203) < 2;
                    });
                    ASSERT_NE(west, words.end());
                    // A digit is half the number's box in height; less the letters' margins.
                    end = west->left - 0.45 * (west->bottom - west->top);
                }
                EXPECT_LE(right, end);
            }
        }
    }
}

// West's thirteen spades, in every card set with the ten as "10" (the
// widest letters: "Kn", "10"), end 3 points short of the compass square on
// either half of the page: the smallest size of a score card's cards has
// room for them.
TEST_F(ScoreCardsTest, WestsThirteenCardsInEverySetEndBeforeTheCompass)
{
    const QString all = QStringLiteral("AKQJT98765432");
    for (int b = 1; b <= 2; ++b) {
        BoardSet[b] = DealOfHands({QStringLiteral(".") + all + QStringLiteral(".."),
                                   QStringLiteral("..") + all + QStringLiteral("."), QStringLiteral("...") + all,
                                   all + QStringLiteral("...")});
        BoardSet[b].BoardNumber = static_cast<std::int16_t>(b);
    }
    for (int set = 0; set <= 6; ++set) {
        SCOPED_TRACE(set);
        PrintOptions options = OptionsForBoards(1, 2);
        options.nationalSet = set;
        options.tenAsTen = true;
        const std::vector<Word> words = Print(options);
        for (const double cardLeft : {15.0, 300.0}) {
            double right = 0;
            int found = 0;
            for (const Word& w : words)
                if (w.page == 1 && w.left > cardLeft + 20 && w.left < cardLeft + 100 && std::abs(w.top - 147) < 3) {
                    right = std::max(right, w.right);
                    ++found;
                }
            EXPECT_GT(found, 0);
            EXPECT_LE(right, cardLeft + 97.05) << cardLeft;
        }
    }
}

// The suit glyphs stand on the line of the card letters beside them: the
// lowest point of the heart and of the "A" after it lie on one baseline.
TEST_F(ScoreCardsTest, SuitGlyphsStandOnTheBaselineOfTheLetters)
{
    BoardSet[1] = DealOfHands({QStringLiteral("AKT5.A32.KJ4.A98"), QStringLiteral("QJ9.K54.32.QT76"),
                               QStringLiteral("8764.QJT9.AQT9.K2"), QStringLiteral("32.876.8765.J543")});
    BoardSet[1].BoardNumber = 1;
    PrintOptions options = OptionsForBoards(1, 1);
    options.hcp = false;
    options.analysis = false;
    Print(options);
    const QImage page = Render(1);
    ASSERT_FALSE(page.isNull());
    // North's hearts: the glyph at x + 98, its "A" from x + 110; line y 91.
    const auto lowestRed = [&](double x0, double x1) {
        int lowest = -1;
        for (int y = static_cast<int>((85 + Margin) * 2); y <= static_cast<int>((107 + Margin) * 2); ++y)
            for (int x = static_cast<int>((x0 + Margin) * 2); x <= static_cast<int>((x1 + Margin) * 2); ++x)
                if (qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 80) lowest = y;
        return lowest;
    };
    const int glyph = lowestRed(15 + 97, 15 + 109), letter = lowestRed(15 + 110, 15 + 119);
    ASSERT_GT(glyph, 0);
    ASSERT_GT(letter, 0);
    EXPECT_LE(std::abs(glyph - letter), 1) << "glyph bottom " << glyph << ", letter bottom " << letter;
}

}  // namespace
