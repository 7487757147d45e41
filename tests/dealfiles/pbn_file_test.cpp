// PBN files: what the writer puts down, what the reader takes from files of
// other programs, and every refusal of the reader with its line.
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/messages.h"
#include "core/startup.h"
#include "dealfiles/deal_file_common.h"
#include "dealfiles/deal_files.h"
#include "dealfiles/pbn_file.h"
#include "platform/settings.h"
#include "support/scripted_prompts.h"
#include "support/test_files.h"

#include "deal_file_testing.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The state the Load command leaves before it runs a reader.
void ClearForLoad()
{
    // A slot that no game fills keeps BoardNumber 0, which the checks below use to tell loaded
    // boards from empty slots. First 1 and last 0 make an empty range until the reader sets both.
    for (int n = 1; n <= MaxBoardNumber; ++n) BoardSet[n] = EmptyBoard;
    FirstBoard = 1;
    LastBoard = 0;
    EventName.clear();
    EventSite.clear();
    EventDate.clear();
}

// Reader and writer work on globals: the board array, its first and last number, the event texts
// and the file name. The fixture sets these up, runs one side or the other and lets the tests look
// at the globals, the bytes on disk and the message boxes. Files go into the current folder, so a
// test relies on that folder being its own.
class PbnFileTest : public ::testing::Test {
protected:
    // The version is written into the first line of a saved file. A fixed value lets the tests
    // compare that line literally.
    void SetUp() override { ProgramVersion = QStringLiteral("4.54"); }

    // Runs the reader on the given bytes by way of a real file, and returns its result: 1 when a
    // set was loaded, 0 when the file was refused. Each call overwrites set.pbn and wipes the
    // former set, so a test can call it in a loop.
    std::uint8_t Load(const QByteArray& bytes)
    {
        // The reader is not handed a path; it takes the file from this global. The error boxes
        // name the same path, so it must be set before the load.
        BoardSetFileName = QDir::currentPath() + QStringLiteral("/set.pbn");
        WriteTestFile(BoardSetFileName, bytes);
        // Without this, boards or event texts of an earlier load in the same test would remain and
        // could pass for the result of this one.
        ClearForLoad();
        return LoadPbnFile(QStringLiteral("PBN"));
    }

    // Boards 5..12 with explicit and default dealers, event texts and results.
    void MakeSet()
    {
        // The fixed seed gives the same eight deals on each run, so a failure can be repeated.
        std::mt19937 random(7);
        SetBoards(5, RandomDeals(random, 8));
        // Dealers count 1 to 4 for N, E, S, W, and vulnerabilities 1 to 4 for None, NS, EW, All; 0
        // means not stated. By the usual cycle board 5 has North dealing with NS vulnerable, so
        // South and All here cannot be mistaken for values worked out from the number.
        BoardSet[5].Dealer = 3;
        BoardSet[5].Vulnerability = 4;
        BoardSet[6].Dealer = 1;
        BoardSet[7].Vulnerability = 1;
        // Entries count tricks above six, so 0 to 7 is the whole range and i % 8 runs through it.
        // Indexes 0 to 19 are four declarers times five strains; the array's one further entry
        // stays untouched.
        for (int i = 0; i < 20; ++i) BoardSet[8].DdTricks[i] = std::uint8_t(i % 8);
        EventName = QStringLiteral("Club Pairs");
        // The letter outside ASCII makes the tests cover the text encoding as well.
        EventSite = QStringLiteral("Zürich");
        EventDate = QStringLiteral("2026.12.17");
    }

    QString Path(const char* name) const { return QDir::currentPath() + u'/' + QString::fromLatin1(name); }

    // Collects the message boxes that reader and writer show and gives the answers queued for
    // them. Tests that loop over cases make a second object inside the loop, so that each case
    // starts with an empty list of boxes.
    ScriptedPrompts prompts;
};

// Goes through save, load and save again. The first file must bring the set back, and the second
// must equal the first byte for byte, so nothing drifts when a set is saved repeatedly.
TEST_F(PbnFileTest, SavedSetLoadsBackUnchangedAndSavesByteIdentical)
{
    MakeSet();
    // A copy is needed because Load empties BoardSet before it reads.
    const auto saved = BoardSet;
    // The second argument lists the incomplete boards, as the later test with board 7 shows. Empty
    // means there are none, so no question comes up.
    ASSERT_EQ(SavePbnFile(Path("a.pbn"), QString()), 1);
    ASSERT_EQ(Load(FileBytes(Path("a.pbn"))), 1);
    EXPECT_EQ(FirstBoard, 5);
    EXPECT_EQ(LastBoard, 12);
    EXPECT_EQ(EventName, QStringLiteral("Club Pairs"));
    EXPECT_EQ(EventSite, QStringLiteral("Zürich"));
    EXPECT_EQ(EventDate, QStringLiteral("2026.12.17"));
    for (int b = 5; b <= 12; ++b) {
        BoardRecord expected = saved[b];
        // The writer states a dealer and a vulnerability for each board, also where the set holds
        // 0. Board 8 goes out with 0 for both and comes back as West (4) and None (1) by the usual
        // cycle, so the expected record takes the effective values.
        expected.Dealer = EffectiveDealer(saved[b], std::int16_t(b));
        expected.Vulnerability = EffectiveVulnerability(saved[b], std::int16_t(b));
        EXPECT_EQ(BoardSet[b], expected) << "board " << b;
    }
    // The loaded set now holds explicit values where the first one held 0. The files still match
    // because both spell out the same effective values.
    ASSERT_EQ(SavePbnFile(Path("b.pbn"), QString()), 1);
    EXPECT_EQ(FileBytes(Path("a.pbn")), FileBytes(Path("b.pbn")));
    EXPECT_TRUE(prompts.boxes().empty());
}

// Pins the exact lines for two kinds of game: the first, which carries the event texts and here
// has no analysis, and a later one with analysis tags. Other programs read these lines, so their
// order and spacing matter.
TEST_F(PbnFileTest, WriterLinesOfAFirstAndAnAnalysedBoard)
{
    MakeSet();
    // All zeros stand for a board without analysis. The writer then leaves out the analysis tags,
    // which is why the empty line follows the Deal tag directly.
    BoardSet[5].DdTricks.fill(0);
    ASSERT_EQ(SavePbnFile(Path("a.pbn"), QString()), 1);
    // Decoding as Latin-1 and splitting at CR LF checks two things at once: the umlaut was written
    // as one byte, and the lines end as expected. With plain LF the split would give a single
    // string.
    const QStringList lines = QString::fromLatin1(FileBytes(Path("a.pbn"))).split(QStringLiteral("\r\n"));
    // The Deal line is built from a literal "S:" and the deal string without its first two
    // characters, so the starting hand is checked on its own: board 5 has dealer 3, South. The
    // extra parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(lines.mid(0, 8),
              (QStringList{
                  QStringLiteral("% Quorvel ver 4.54"),
                  QStringLiteral("[Event \"Club Pairs\"]"),
                  QStringLiteral("[Site \"Zürich\"]"),
                  QStringLiteral("[Date \"2026.12.17\"]"),
                  QStringLiteral("[Board \"5\"]"),
                  QStringLiteral("[Dealer \"S\"]"),
                  QStringLiteral("[Vulnerable \"All\"]"),
                  QStringLiteral("[Deal \"S:") + PbnDealString(BoardSet[5], 3).mid(2) + QStringLiteral("\"]"),
              }));
    EXPECT_EQ(lines[8], QString());
    const qsizetype board8 = lines.indexOf(QStringLiteral("[Board \"8\"]"));
    // indexOf gives -1 when the tag is absent; the assertion stops the test before the offsets
    // below index outside the list.
    ASSERT_GT(board8, 0);
    // Event, Site and Date come just before Board, so Event is three lines up. From the second
    // game on it is "#", which takes over the value of the game before.
    EXPECT_EQ(lines[board8 - 3], QStringLiteral("[Event \"#\"]"));
    // Tricks above six 0,1,...,7,0,... at index declarer * 5 + strain, listed N, S, E, W.
    EXPECT_EQ(lines[board8 + 4], QStringLiteral("[DoubleDummyTricks \"1789a89abcbcd17d1789\"]"));
    // The string above runs NT, S, H, D, C for each declarer. A stored 1 to 7 becomes 7 to 13,
    // written up to "d", and a stored 0 becomes "1". East's entries at indexes 5 to 9 are 5, 6, 7,
    // 0, 1 and give "bcd17", the third group, after South's.
    EXPECT_EQ(lines[board8 + 5], QStringLiteral("[OptimumResultTable \"Declarer;Denomination\\2R;Result\\2R\"]"));
    // The table orders things differently from the string: notrump comes last within a declarer,
    // and East follows North. East in spades is index 1 * 5 + 1 = 6 with value 6, so 12 tricks.
    // Numbers are right-aligned in two columns.
    EXPECT_EQ(lines.mid(board8 + 6, 6),
              (QStringList{QStringLiteral("N  S  7"), QStringLiteral("N  H  8"), QStringLiteral("N  D  9"),
                           QStringLiteral("N  C 10"), QStringLiteral("N NT  1"), QStringLiteral("E  S 12")}));
    // The heading is at +5 and the 4 * 5 = 20 rows fill +6 to +25, so the empty line that ends the
    // game is at +26.
    EXPECT_EQ(lines[board8 + 26], QString());
    EXPECT_TRUE(FileBytes(Path("a.pbn")).endsWith("\r\n\r\n"));

    // With this setting at "0" the analysis is left out of the file although board 8 still has one
    // in memory.
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Save_Analyze"), QStringLiteral("0"));
    ASSERT_EQ(SavePbnFile(Path("b.pbn"), QString()), 1);
    EXPECT_FALSE(FileBytes(Path("b.pbn")).contains("DoubleDummyTricks"));
}

// Holder is indexed by card, 1 to 52, in four runs of 13 from ace to two: spades from 1, hearts
// from 14, diamonds from 27, clubs from 40. The string lists the hands clockwise from the given
// dealer. A hand without cards is "-", while a void suit is just nothing between its dots.
TEST_F(PbnFileTest, DealStringsStartWithTheDealer)
{
    BoardRecord board;
    for (int card = 1; card <= 13; ++card) board.Holder[card] = 1;   // North: all spades
    for (int card = 40; card <= 52; ++card) board.Holder[card] = 4;  // West: all clubs
    board.Holder[14] = 2;                                            // East: the heart ace
    EXPECT_EQ(PbnDealString(board, 1), QStringLiteral("N:AKQJT98765432... .A.. - ...AKQJT98765432"));
    EXPECT_EQ(PbnDealString(board, 4), QStringLiteral("W:...AKQJT98765432 AKQJT98765432... .A.. -"));
    EXPECT_EQ(PbnDealString(EmptyBoard, 2), QStringLiteral("E:- - - -"));
}

// One text gathers the liberties that files from elsewhere take: LF, CR LF and CR mixed, several
// tags on a line, a blank after the opening bracket, lower-case letters, and tags the reader has
// no use for.
TEST_F(PbnFileTest, FilesOfOtherProgramsLoad)
{
    std::mt19937 random(3);
    SetBoards(1, RandomDeals(random, 2));
    // The originals are kept for comparison, since Load clears the array they were set up in.
    const auto boards = BoardSet;
    // Board 2's deal from West, lower-case ranks; tags on one line, commentary between them.
    const QString west = QStringLiteral("w:") + PbnDealString(boards[2], 4).mid(2).toLower();
    // BoardScore, EventDate and DealId begin or end like tags the reader uses, so a match on part
    // of a name would spoil the board number, the date or the deal. The commentary after ";" ends
    // at a lone CR, and the Deal tag that follows must still be read.
    const QByteArray text = QStringLiteral(
                                "%% PBN 2.1\n"
                                "[Event \"Spring Cup\"][Site \"\"]{a comment} [Date \"##\"]\n"
                                "[Dealer \"E\"]\n"
                                "[ Board \"1\"]\r\n"
                                "[BoardScore \"7\"]; [Dealer \"w\"] [Vulnerable \"Both\"]\r"
                                "[Deal \"%1\"]\n"
                                "[EventDate \"x\"][DealId \"9\"]\n"
                                "[Event \"#\"]\r\n"
                                "[Board \"2\"][Vulnerable \"love\"][Deal \"%2\"]\r\n"
                                "[DoubleDummyTricks \"0123456789ABCDabcd17\"]\r"
                                "[OptimumResultTable \"Declarer;Denomination\\2R;Result\\2R\"]\n"
                                "N  S  7\n")
                                .arg(PbnDealString(boards[1], 1), west)
                                .toLatin1();
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(FirstBoard, 1);
    EXPECT_EQ(LastBoard, 2);
    // The second game's "#" repeats the first game's event and must not replace it by the sign
    // itself.
    EXPECT_EQ(EventName, QStringLiteral("Spring Cup"));
    EXPECT_EQ(EventSite, QString());
    EXPECT_EQ(EventDate, QString());  // "##" alone gives nothing
    EXPECT_EQ(BoardSet[1].Holder, boards[1].Holder);
    // The Dealer before the Board belongs to the same game; the tags after ";" are commentary.
    EXPECT_EQ(BoardSet[1].Dealer, 2);
    // The Vulnerable tag with "Both" stands in commentary, so board 1 has none given and keeps 0.
    EXPECT_EQ(BoardSet[1].Vulnerability, 0);
    EXPECT_EQ(BoardSet[1].Status, 2);
    EXPECT_EQ(BoardSet[2].Holder, boards[2].Holder);
    EXPECT_EQ(BoardSet[2].Dealer, 0);
    // "love" is taken as another word for None, which is 1.
    EXPECT_EQ(BoardSet[2].Vulnerability, 1);
    // The string goes N, S, E, W and the array N, E, S, W. "01234" gives North five zeros; "56789"
    // is South's and lands at 10 to 14 as 0, 0, 1, 2, 3; "ABCDa" is East's at 5 to 9 as 4, 5, 6,
    // 7, 4; "bcd17" is West's. Six tricks or fewer become 0, and the letters count in either case.
    const std::array<int, 20> expected = {0, 0, 0, 0, 0, 4, 5, 6, 7, 4, 0, 0, 1, 2, 3, 5, 6, 7, 0, 1};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(BoardSet[2].DdTricks[i], expected[i]) << i;
    EXPECT_TRUE(prompts.boxes().empty());
}

// An analysis value that cannot be read (twenty "*" where a web exporter has
// no analysis, a value too short, a character outside the table) costs its
// board the analysis only; one notice names those boards. A board whose other
// game gives a readable analysis keeps it and is not named.
TEST_F(PbnFileTest, AnUnreadableAnalysisCostsOnlyThatBoardsAnalysis)
{
    std::mt19937 random(19);
    const std::vector<BoardRecord> deals = RandomDeals(random, 5);
    // One value for each board. Only the second can be read: the third has 4 characters instead of
    // 20, and the fourth is right up to its last character, "x". Board 5 starts with stars and
    // gets a readable value in the extra game below.
    const char* values[] = {"********************", "1789abcd1789abcd1789", "1111", "1789abcd1789abcd178x",
                            "********************"};
    QByteArray text;
    for (int b = 1; b <= 5; ++b)
        text += QStringLiteral("[Board \"%1\"]\n[Deal \"%2\"]\n[DoubleDummyTricks \"%3\"]\n\n")
                    .arg(b)
                    .arg(PbnDealString(deals[std::size_t(b - 1)], 1), QString::fromLatin1(values[b - 1]))
                    .toLatin1();
    // Board 5 again, as the result of another table, with its analysis.
    text += "[Board \"5\"]\n[Deal \"" + PbnDealString(deals[4], 1).toLatin1() +
            "\"]\n[DoubleDummyTricks \"77777777777777777777\"]\n";
    // Unreadable analysis is no reason to refuse the file: the load still reports success and the
    // deals are all there.
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(FirstBoard, 1);
    EXPECT_EQ(LastBoard, 5);
    for (int b = 1; b <= 5; ++b) {
        EXPECT_EQ(BoardSet[b].Holder, deals[std::size_t(b - 1)].Holder) << b;
        EXPECT_EQ(BoardSet[b].Status, 2) << b;
    }
    const std::array<std::uint8_t, 21> none{};
    // The fourth value had 19 good characters before the bad one, yet nothing of it is kept. The
    // analysis is taken whole or not at all.
    for (int b : {1, 3, 4}) EXPECT_EQ(BoardSet[b].DdTricks, none) << b;
    EXPECT_EQ(BoardSet[2].DdTricks[3], 3);  // North in diamonds: "9"
    EXPECT_EQ(BoardSet[2].DdTricks[4], 4);  // North in clubs: "a"
    // Index 19 is West in clubs, the last character of the string. "7" is one trick above six, so
    // 1.
    EXPECT_EQ(BoardSet[5].DdTricks[19], 1);
    // Three boards lost their analysis, but one box lists them together.
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, FilledMessage(MsgAnalysisLeftOut, QStringLiteral("1, 3, 4")));
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Load Board Set"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Exclamation);
}

// Two games of other programs, each ending at an empty line: every tag of a
// game goes to that game's board, whatever its place, and tags inside
// commentary are not read.
TEST_F(PbnFileTest, EachGameKeepsItsOwnTagsAndCommentaryIsSkipped)
{
    // Each player holds one whole suit. Read from North the spades are North's; the second string
    // starts at East, so there they are East's. The holder of the spade ace is enough to tell
    // which deal a board received.
    const QString one = QStringLiteral("N:AKQJT98765432... .AKQJT98765432.. ..AKQJT98765432. ...AKQJT98765432");
    const QString two = QStringLiteral("E:AKQJT98765432... .AKQJT98765432.. ..AKQJT98765432. ...AKQJT98765432");
    struct Case {
        const char* name;
        QString text;  // %1, %2: the two deals
        int lastBoard;
        std::array<int, 4> dealerAndVulnerability;  // boards 1 and 2
    };
    // The plain layout, used as the base to which several cases add a header game or commentary.
    // Its expected values are dealer 3 and vulnerability 4 for board 1, and 4 and 1 for board 2.
    const QString boardFirst = QStringLiteral(
        "[Board \"1\"]\n[Dealer \"S\"]\n[Vulnerable \"All\"]\n[Deal \"%1\"]\n\n"
        "[Board \"2\"]\n[Dealer \"W\"]\n[Vulnerable \"None\"]\n[Deal \"%2\"]\n");
    // The cases differ in where tags and commentary stand, while the expected boards stay the
    // same. In the header case, East and NS belong to a game that an empty line closes, so they
    // must not spill into board 1. The last case puts "{" and ";" inside a quoted value, where
    // they start no commentary.
    const Case cases[] = {
        {"dealer and vulnerability before the board",
         QStringLiteral("[Event \"Pairs\"]\n[Dealer \"S\"]\n[Vulnerable \"All\"]\n[Board \"1\"]\n[Deal \"%1\"]\n\n"
                        "[Event \"#\"]\n[Dealer \"W\"]\n[Vulnerable \"None\"]\n[Board \"2\"]\n[Deal \"%2\"]\n"),
         2,
         {3, 4, 4, 1}},
        {"a header game without a board",
         QStringLiteral("[Dealer \"E\"]\n[Vulnerable \"NS\"]\n\n") + boardFirst,
         2,
         {3, 4, 4, 1}},
        {"braces naming board 1 after board 2",
         boardFirst + QStringLiteral("{ Same lead as on [Board \"1\"]. }\n"),
         2,
         {3, 4, 4, 1}},
        {"a % line naming board 3", boardFirst + QStringLiteral("% see [Board \"3\"]\n"), 2, {3, 4, 4, 1}},
        {"a ; comment naming board 3",
         boardFirst + QStringLiteral("[Event \"#\"] ; as [Board \"3\"]\n"),
         2,
         {3, 4, 4, 1}},
        {"braces over lines with an empty line",
         QStringLiteral("[Board \"1\"]\n[Dealer \"S\"]\n[Vulnerable \"All\"]\n[Deal \"%1\"]\n\n"
                        "[Board \"2\"]\n{ lead:\n\n[Board \"3\"][Dealer \"N\"] }\n[Dealer \"W\"]\n[Vulnerable "
                        "\"None\"]\n[Deal \"%2\"]\n"),
         2,
         {3, 4, 4, 1}},
        {"another tag's value with a brace and a semicolon",
         QStringLiteral(
             "[Board \"1\"]\n[Annotator \"x {y; z\"]\n[Dealer \"S\"]\n[Vulnerable \"All\"]\n[Deal \"%1\"]\n\n"
             "[Board \"2\"]\n[Dealer \"W\"]\n[Vulnerable \"None\"]\n[Deal \"%2\"]\n"),
         2,
         {3, 4, 4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both deals are filled in by one call. The lone "% " in one case is left alone, as no
        // digit follows it.
        ASSERT_EQ(Load(c.text.arg(one, two).toLatin1()), 1);
        EXPECT_EQ(FirstBoard, 1);
        // Several cases mention board 3 inside commentary. A last board of 2 shows that no such
        // mention created a board.
        EXPECT_EQ(LastBoard, c.lastBoard);
        EXPECT_EQ(BoardSet[1].Status, 2);
        EXPECT_EQ(BoardSet[2].Status, 2);
        // Card 1 is the spade ace: North (1) holds it in the first deal and East (2) in the
        // second.
        EXPECT_EQ(BoardSet[1].Holder[1], 1);
        EXPECT_EQ(BoardSet[2].Holder[1], 2);
        EXPECT_EQ((std::array<int, 4>{BoardSet[1].Dealer, BoardSet[1].Vulnerability, BoardSet[2].Dealer,
                                      BoardSet[2].Vulnerability}),
                  c.dealerAndVulnerability);
    }
    EXPECT_TRUE(prompts.boxes().empty());
}

// Layouts of other programs' games, each read board by board as the PBN
// standard reads it: number, dealer, vulnerability and all 52 cards, and the
// box that tells what was passed over.
TEST_F(PbnFileTest, GameLayoutsOfOtherProgramsGiveEveryBoardAsTheStandardReadsIt)
{
    std::mt19937 random(41);
    std::vector<BoardRecord> deals = RandomDeals(random, 3);
    // The fourth deal: the first with North's first card left out (51 cards).
    deals.push_back(deals[0]);
    for (int card = 1; card <= 52; ++card) {
        if (deals[3].Holder[std::size_t(card)] != 1) continue;
        // Holder 0 means that nobody has the card, so this deal differs from the first in a single
        // entry and can still be told apart when the results are matched.
        deals[3].Holder[std::size_t(card)] = 0;
        break;
    }
    QStringList dealTexts;
    // All the strings start from North, whatever dealer a case states, so the Dealer tag alone
    // decides the expected dealer.
    for (const BoardRecord& deal : deals) dealTexts << PbnDealString(deal, 1);
    // What one board must look like after the load. A case lists its boards in ascending order,
    // because the first and last entries also give the expected range.
    struct Board {
        int number;
        int dealer;         // 0: the file gives none
        int vulnerability;  // 0: the file gives none
        int deal;           // index into deals
        int status = 2;     // four hands of 13 cards
    };
    struct Notice {
        int message;
        const char* list;
    };
    struct Case {
        const char* name;
        const char* text;  // %1..%3: the deals; %4: the first with tabs between its hands; %5: the 51-card deal
        std::vector<Board> boards;
        std::vector<Notice> notices;
        const char* event;
    };
    // Without empty lines, a tag that comes again opens the next game; in a game closed by an
    // empty line, the first value holds. When a board comes again, the later game's deal, dealer
    // and vulnerability win, and what it leaves out is kept. A changed value puts the board in a
    // notice, once however often it changes. Adding a value that was not given before does not.
    const Case cases[] = {
        {"CR CR LF line ends",
         "[Board \"1\"]\r\r\n[Dealer \"E\"]\r\r\n[Vulnerable \"NS\"]\r\r\n[Deal \"%1\"]\r\r\n\r\r\n"
         "[Board \"2\"]\r\r\n[Dealer \"S\"]\r\r\n[Vulnerable \"EW\"]\r\r\n[Deal \"%2\"]\r\r\n\r\r\n",
         {{1, 2, 2, 0}, {2, 3, 3, 1}},
         {},
         ""},
        {"no empty lines, dealer and vulnerability before the board",
         "[Dealer \"E\"]\n[Vulnerable \"NS\"]\n[Board \"1\"]\n[Deal \"%1\"]\n"
         "[Dealer \"S\"]\n[Vulnerable \"EW\"]\n[Board \"2\"]\n[Deal \"%2\"]\n"
         "[Dealer \"W\"]\n[Vulnerable \"All\"]\n[Board \"3\"]\n[Deal \"%3\"]\n",
         {{1, 2, 2, 0}, {2, 3, 3, 1}, {3, 4, 4, 2}},
         {},
         ""},
        {"no empty lines, board first",
         "[Event \"Pairs\"]\n[Board \"1\"]\n[Deal \"%1\"]\n[Dealer \"E\"]\n[Vulnerable \"NS\"]\n"
         "[Event \"#\"]\n[Board \"2\"]\n[Deal \"%2\"]\n[Dealer \"S\"]\n[Vulnerable \"EW\"]\n"
         "[Event \"#\"]\n[Board \"3\"]\n[Deal \"%3\"]\n",
         {{1, 2, 2, 0}, {2, 3, 3, 1}, {3, 0, 0, 2}},
         {},
         "Pairs"},
        {"the deal before the board",
         "[Deal \"%1\"]\n[Board \"1\"]\n[Dealer \"E\"]\n\n[Vulnerable \"EW\"]\n[Deal \"%2\"]\n[Board \"2\"]\n",
         {{1, 2, 0, 0}, {2, 0, 3, 1}},
         {},
         ""},
        {"a deal without a board",
         "[Dealer \"N\"]\n[Vulnerable \"None\"]\n[Deal \"%1\"]\n\n[Board \"2\"]\n[Deal \"%2\"]\n\n[Deal \"%3\"]\n",
         {{2, 0, 0, 1}},
         {{MsgDealsWithoutBoardSkipped, "1-3, 8"}},
         ""},
        {"a line of blanks inside a game",
         "[Board \"1\"]\n[Deal \"%1\"]\n \t \n[DoubleDummyTricks \"1789abcd1789abcd1789\"]\n\n[Board \"2\"]\n[Deal "
         "\"%2\"]\n",
         {{1, 0, 0, 0}, {2, 0, 0, 1}},
         {},
         ""},
        {"a ] inside quoted values",
         "[Event \"Spring Cup [Final]\"]\n[Annotator \"J. [Smith]\"] [Board \"1\"]\n[Deal \"%1\"]\n",
         {{1, 0, 0, 0}},
         {},
         "Spring Cup [Final]"},
        {"tabs", "[Board\t\"1\"]\t[Dealer\t\"W\"]\n[Deal \"%4\"]\n", {{1, 4, 0, 0}}, {}, ""},
        {"results of other tables without the deal",
         "[Board \"1\"]\n[Dealer \"E\"]\n[Deal \"%1\"]\n\n[Board \"2\"]\n[Deal \"%2\"]\n\n"
         "[Board \"1\"]\n[Vulnerable \"All\"]\n[North \"Ann\"]\n[Contract \"3NT\"]\n[Result \"9\"]\n\n"
         "[Board \"3\"]\n[Contract \"4S\"]\n\n[Board \"3\"]\n[Deal \"%3\"]\n",
         {{1, 2, 0, 0}, {2, 0, 0, 1}, {3, 0, 0, 2}},
         {},
         ""},
        {"boards given again",
         "[Board \"1\"]\n[Deal \"%1\"]\n\n[Board \"2\"]\n[Deal \"%2\"]\n\n"
         "[Board \"1\"]\n[Vulnerable \"All\"]\n[Deal \"%1\"]\n\n[Board \"2\"]\n[Deal \"%3\"]\n\n[Board \"2\"]\n[Deal "
         "\"%1\"]\n",
         {{1, 0, 4, 0}, {2, 0, 0, 0}},
         {{MsgBoardsRepeatedWithOtherDeal, "2"}},
         ""},
        {"empty values: no dealer, vulnerability or analysis given",
         "[Event \"\"]\n[Board \"1\"]\n[Dealer \"\"]\n[Vulnerable \"\"]\n[Deal \"%1\"]\n[DoubleDummyTricks \"\"]\n\n"
         "[Board \"\"]\n[Deal \"\"]\n\n[Board \"2\"]\n[Dealer \"S\"]\n[Deal \"%2\"]\n",
         {{1, 0, 0, 0}, {2, 3, 0, 1}},
         {},
         ""},
        {"a tag repeated inside a game that an empty line ends: the first value holds",
         "[Board \"1\"]\n[Dealer \"E\"]\n[Deal \"%1\"]\n[Dealer \"W\"]\n[Deal \"%3\"]\n[Vulnerable \"EW\"]\n\n"
         "[Board \"2\"]\n[Deal \"%2\"]\n[Deal \"%3\"]\n",
         {{1, 2, 3, 0}, {2, 0, 0, 1}},
         {},
         ""},
        {"tag pairs over two lines",
         "[Board \"1\"]\n[Deal\n  \"%1\"]\n[Dealer \"S\"\n]\n[Vulnerable\n\"EW\"\n]\n[Annotator\n\"{J. "
         "Smith\"]\n\n[Board \"2\"][Deal \"%2\"]\n",
         {{1, 3, 3, 0}, {2, 0, 0, 1}},
         {},
         ""},
        {"strings in a table's rows",
         "[Board \"1\"]\n[Deal \"%1\"]\n[ScoreTable \"PairId_NS\\2R;Names\\20L;Score_NS\\6R\"]\n"
         " 1 \"Smith {Capt\" 420\n 2 \"Jones; [Board \\\"3\\\"]\" 50\n 3 \"% [Dealer \\\"W\\\"]\" -\n\n[Board "
         "\"2\"]\n[Deal \"%2\"]\n",
         {{1, 0, 0, 0}, {2, 0, 0, 1}},
         {},
         ""},
        {"the same deal with another dealer or vulnerability",
         "[Board \"1\"]\n[Dealer \"N\"]\n[Vulnerable \"NS\"]\n[Deal \"%1\"]\n\n[Board \"2\"]\n[Deal \"%2\"]\n\n"
         "[Board \"1\"]\n[Dealer \"E\"]\n[Deal \"%1\"]\n\n[Board \"2\"]\n[Vulnerable \"All\"]\n[Deal \"%2\"]\n",
         {{1, 2, 2, 0}, {2, 0, 4, 1}},
         {{MsgBoardsRepeatedWithOtherDeal, "1"}},
         ""},
        {"a deal of 51 cards",
         "[Board \"1\"]\n[Deal \"%1\"]\n\n[Board \"2\"]\n[Dealer \"W\"]\n[Deal \"%5\"]\n",
         {{1, 0, 0, 0}, {2, 4, 0, 3, 1}},
         {{MsgHandsNotThirteenCards, "2 (line 6)"}},
         ""},
        {"# takes the game before's value",
         "[Board \"1\"]\n[Dealer \"W\"]\n[Vulnerable \"All\"]\n[Deal \"%1\"]\n\n"
         "[Board \"2\"]\n[Dealer \"#\"]\n[Vulnerable \"#\"]\n[Deal \"%2\"]\n",
         {{1, 4, 4, 0}, {2, 4, 4, 1}},
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Receives the boxes of this case only, so that their number can be compared with the
        // case's notices.
        ScriptedPrompts boxes;
        // Each placeholder by its own number (QString::arg would fill the lowest ones present in turn).
        const QStringList fills = {dealTexts[0], dealTexts[1], dealTexts[2], QString(dealTexts[0]).replace(u' ', u'\t'),
                                   dealTexts[3]};
        QString text = QString::fromLatin1(c.text);
        for (qsizetype i = 0; i < fills.size(); ++i) text.replace(u'%' + QString::number(i + 1), fills[i]);
        ASSERT_EQ(Load(text.toLatin1()), 1);
        EXPECT_EQ(FirstBoard, c.boards.front().number);
        EXPECT_EQ(LastBoard, c.boards.back().number);
        std::vector<Board> loaded;
        // Goes through all possible numbers rather than first to last, so a board stored outside
        // the stated range would show up in the size check.
        for (int n = 1; n <= MaxBoardNumber; ++n) {
            if (BoardSet[n].BoardNumber == 0) continue;
            EXPECT_EQ(BoardSet[n].BoardNumber, n);
            // Stays -1 when the cards match none of the known deals. No case expects that, so a
            // deal that was read wrongly fails the comparison below.
            int deal = -1;
            for (std::size_t d = 0; d < deals.size(); ++d)
                if (BoardSet[n].Holder == deals[d].Holder) deal = int(d);
            loaded.push_back({n, BoardSet[n].Dealer, BoardSet[n].Vulnerability, deal, BoardSet[n].Status});
        }
        // Stops here on a different count, because the loop below uses one index for both lists.
        ASSERT_EQ(loaded.size(), c.boards.size());
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            EXPECT_EQ(loaded[i].number, c.boards[i].number);
            EXPECT_EQ(loaded[i].dealer, c.boards[i].dealer) << "board " << loaded[i].number;
            EXPECT_EQ(loaded[i].vulnerability, c.boards[i].vulnerability) << "board " << loaded[i].number;
            EXPECT_EQ(loaded[i].deal, c.boards[i].deal) << "board " << loaded[i].number;
            EXPECT_EQ(loaded[i].status, c.boards[i].status) << "board " << loaded[i].number;
        }
        EXPECT_EQ(EventName, QString::fromLatin1(c.event));
        // The order counts too: boxes are compared one by one with the notices. A case with an
        // empty list requires that no box appeared.
        ASSERT_EQ(boxes.boxes().size(), c.notices.size());
        for (std::size_t i = 0; i < c.notices.size(); ++i) {
            EXPECT_EQ(boxes.boxes()[i].text,
                      QString(Messages[c.notices[i].message])
                          .replace(QStringLiteral("***"), QString::fromLatin1(c.notices[i].list)));
            EXPECT_EQ(boxes.boxes()[i].title, QStringLiteral("Load Board Set"));
            EXPECT_EQ(boxes.boxes()[i].style, MsgStyle::Exclamation);
        }
    }
}

// A result file of two tables (the second gives the deal of every other board
// only), cut at random places: each cut loads exactly the boards whose deal
// came whole before the cut, with their dealer and vulnerability, and tells
// about a board whose Board tag came without its deal; or is refused.
TEST_F(PbnFileTest, AResultFileCutAnywhereLoadsTheGamesBeforeTheCutOrIsRefused)
{
    std::mt19937 random(23);
    constexpr int Boards = 6;
    const std::vector<BoardRecord> deals = RandomDeals(random, Boards);
    QByteArray file = "% results of two tables\r\n";
    // Notes where a tag is complete, as a count of bytes from the start of the file. A cut keeps
    // the tag whole when end <= cut.
    struct TagEnd {
        qsizetype end;  // just after the tag's "]"
        int board;
        int line;
    };
    std::vector<TagEnd> dealEnds;
    std::vector<TagEnd> boardEnds;
    for (int table = 1; table <= 2; ++table) {
        for (int b = 1; b <= Boards; ++b) {
            const QString event = table == 1 && b == 1 ? QStringLiteral("Club Teams") : QStringLiteral("#");
            // Dealer and vulnerability follow from the board number by simple formulas that the
            // checks at the end repeat. Board 1 gets letter 1 of "NESW", E, which loads as 1 % 4 +
            // 1 = 2, and vulnerability number (1 + 1) % 4 + 1 = 3.
            file += QStringLiteral("[Event \"%1\"]\r\n[Board \"%2\"]\r\n[Dealer \"%3\"]\r\n[Vulnerable \"%4\"]\r\n")
                        .arg(event)
                        .arg(b)
                        .arg(QStringLiteral("NESW")[b % 4])
                        .arg(VulNames[(b + 1) % 4 + 1])
                        .toLatin1();
            const int boardLine = int(file.count('\n')) - 2;
            // The line ends in CR LF, so the position of the LF less one is that of the CR, which
            // is just past the closing bracket.
            boardEnds.push_back({file.indexOf('\n', file.lastIndexOf("[Board ")) - 1, b, boardLine});
            if (table == 1 || b % 2 == 0) {
                file += "[Deal \"" + PbnDealString(deals[std::size_t(b - 1)], 1).toLatin1() + "\"]";
                // The line is not needed for deals, as no expected box names it; 0 fills the
                // field.
                dealEnds.push_back({file.size(), b, 0});
                file += "\r\n";
            }
            // The "]" inside the braces must not be taken for the end of a tag. A cut between the
            // braces leaves the comment open, which is one way to a refusal.
            file += QStringLiteral("[North \"Ann %1\"]\r\n[Contract \"3NT\"]\r\n[Result \"9\"]\r\n{Lead: ]SA}\r\n\r\n")
                        .arg(table)
                        .toLatin1();
        }
    }
    // Both ends are possible results: 0 gives an empty file and file.size() the whole one.
    std::uniform_int_distribution<qsizetype> place(0, file.size());
    int loads = 0;
    int refusals = 0;
    for (int round = 0; round < 150; ++round) {
        // The first round uses the whole file, so the uncut case is covered whatever the random
        // places are.
        const qsizetype cut = round == 0 ? file.size() : place(random);
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ScriptedPrompts boxes;
        std::array<bool, Boards + 1> expected{};
        // A board counts as loadable as soon as one of its deals is complete, from either table.
        // Index 0 stays unused because boards count from 1.
        for (const TagEnd& end : dealEnds)
            if (end.end <= cut) expected[std::size_t(end.board)] = true;
        // Any refusal is accepted here, but it must tell the user so in exactly one box.
        if (Load(file.left(cut)) == 0) {
            ++refusals;
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Load Error"));
            continue;
        }
        ++loads;
        QStringList withoutDeal;
        // At most one board gets in: the one whose game in the first table is cut between its
        // Board tag and the end of its Deal tag. Earlier boards have their deal by then, and once
        // the second table begins all six have one.
        for (const TagEnd& end : boardEnds)
            if (end.end <= cut && !expected[std::size_t(end.board)] &&
                !withoutDeal.contains(BoardAndLine(end.board, end.line)))
                withoutDeal << BoardAndLine(end.board, end.line);
        if (withoutDeal.isEmpty()) {
            EXPECT_TRUE(boxes.boxes().empty());
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text,
                      FilledMessage(MsgBoardsWithoutDeal, withoutDeal.join(QStringLiteral(", "))));
        }
        for (int n = 1; n <= MaxBoardNumber; ++n) {
            const bool wanted = n <= Boards && expected[std::size_t(n)];
            // Checks the absent boards as well: a board whose deal was cut off must leave its slot
            // empty, not half filled.
            ASSERT_EQ(BoardSet[n].BoardNumber, wanted ? n : 0) << n;
            if (!wanted) continue;
            EXPECT_EQ(BoardSet[n].Holder, deals[std::size_t(n - 1)].Holder) << n;
            EXPECT_EQ(BoardSet[n].Dealer, n % 4 + 1) << n;
            EXPECT_EQ(BoardSet[n].Vulnerability, (n + 1) % 4 + 1) << n;
        }
        // A load needs a whole deal, and the first deal comes after the first Event tag, so the
        // name is known in each round that gets here.
        EXPECT_EQ(EventName, QStringLiteral("Club Teams"));
    }
    // Guards the test itself: if nearly all rounds ended the same way, the checks for the other
    // outcome would hardly have run.
    EXPECT_GT(loads, 20);
    EXPECT_GT(refusals, 20);
}

// Event texts that start with "#" come back as saved: the writer puts "##"
// before them, which every reader takes away ("#" alone would copy the game
// before, "##" alone would give nothing).
TEST_F(PbnFileTest, EventTextsWithNumberSignsComeBackAsSaved)
{
    for (const char* event : {"#5 Pairs", "##Spring Pairs", "#", "##", "# ", "Pairs #3"}) {
        SCOPED_TRACE(event);
        // Set up again in each round, because the load in the round before replaced the set and
        // the event texts.
        MakeSet();
        EventName = QString::fromLatin1(event);
        EventSite = QString::fromLatin1(event);
        EventDate.clear();
        ASSERT_EQ(SavePbnFile(Path("a.pbn"), QString()), 1);
        const QByteArray written = FileBytes(Path("a.pbn"));
        // What the writer should put down: "#5 Pairs" becomes "###5 Pairs" and a lone "#" becomes
        // "###". "Pairs #3" stays as it is, since only a sign at the start has a special meaning.
        const QByteArray value = event[0] == '#' ? "##" + QByteArray(event) : QByteArray(event);
        EXPECT_TRUE(written.contains("\r\n[Event \"" + value + "\"]\r\n")) << written.left(120).toStdString();
        ASSERT_EQ(Load(written), 1);
        EXPECT_EQ(EventName, QString::fromLatin1(event));
        EXPECT_EQ(EventSite, QString::fromLatin1(event));
        EXPECT_EQ(EventDate, QString());
        EXPECT_EQ(LastBoard, 12);
    }
    EXPECT_TRUE(prompts.boxes().empty());
}

// Another program's "##Spring Pairs" is "Spring Pairs" for its game and the
// games after it, and Quorvel's own file of it gives the same back.
TEST_F(PbnFileTest, ADoubleNumberSignGivesTheTextAfterIt)
{
    const QByteArray text =
        "[Event \"##Spring Pairs\"]\n[Site \"##\"]\n[Date \"##2026.04.11\"]\n[Board \"1\"]\n[Deal \"N:- - - -\"]\n\n"
        "[Event \"#\"]\n[Site \"#\"]\n[Date \"#\"]\n[Board \"2\"]\n[Deal \"N:- - - -\"]\n";
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(LastBoard, 2);
    EXPECT_EQ(EventName, QStringLiteral("Spring Pairs"));
    // The first game's "##" gives an empty site, and the "#" of the second copies that emptiness.
    EXPECT_EQ(EventSite, QString());
    EXPECT_EQ(EventDate, QStringLiteral("2026.04.11"));
    ASSERT_EQ(SavePbnFile(Path("a.pbn"), QString()), 1);
    // The loaded name no longer starts with "#", so it is written without any prefix.
    EXPECT_TRUE(FileBytes(Path("a.pbn")).contains("\r\n[Event \"Spring Pairs\"]\r\n"));
    ASSERT_EQ(Load(FileBytes(Path("a.pbn"))), 1);
    EXPECT_EQ(EventName, QStringLiteral("Spring Pairs"));
    EXPECT_EQ(EventDate, QStringLiteral("2026.04.11"));
    EXPECT_TRUE(prompts.boxes().empty());
}

// Event texts as other programs write them: escapes, the UTF-8 mark, texts
// longer than the event boxes keep.
TEST_F(PbnFileTest, EventTextsOfOtherPrograms)
{
    struct Case {
        const char* name;
        QByteArray head;
        QString event;
        QString date;
    };
    // A backslash escapes a quote or another backslash; before any other character it stays, so
    // "a\b" is kept. Bytes that form valid UTF-8 are read as such even without the mark, and
    // others as single-byte text. One literal is split before the "d" because a hex escape would
    // otherwise swallow that letter as another digit. Texts that are too long are cut to one
    // character below the limit.
    const Case cases[] = {
        {"escaped quote and backslash", "[Event \"The \\\"Open\\\" \\\\ 2\"][Date \"a\\b\"]",
         QStringLiteral("The \"Open\" \\ 2"), QStringLiteral("a\\b")},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF[Event \"Z\xC3\xBCrich \xC3\x96pen\"]\r\n[Date \"\xC5\x81\xC3\xB3"
         "d\xC5\xBA\"]",
         QStringLiteral("Z\u00fcrich \u00d6pen"), QStringLiteral("\u0141\u00f3d\u017a")},
        {"single-byte text without the mark", "[Event \"Z\xFCrich\"]", QStringLiteral("Z\u00fcrich"), QString()},
        {"UTF-8 without the mark", "[Event \"Chorz\xC3\xB3w\"]", QStringLiteral("Chorz\u00f3w"), QString()},
        {"texts longer than the boxes keep",
         "[Event \"" + QByteArray(250, 'e') + "\"][Date \"" + QByteArray(80, 'd') + "\"]",
         QString(EventNameLimit - 1, u'e'), QString(EventDateLimit - 1, u'd')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Load(c.head + "\n[Board \"1\"][Deal \"N:- - - -\"]\n"), 1);
        EXPECT_EQ(EventName, c.event);
        EXPECT_EQ(EventDate, c.date);
        EXPECT_EQ(LastBoard, 1);
    }
    EXPECT_TRUE(prompts.boxes().empty());
}

// What a quoted value can hold is written, escaped where needed, and read back.
TEST_F(PbnFileTest, EventTextsWithQuotesBracketsAndCommentSignsAreSavedAndLoadBack)
{
    MakeSet();
    // Brackets, braces, the semicolon and the percent sign have no special meaning inside quotes
    // and are written as they are. Quotes and backslashes get a backslash in front, so the reader
    // can undo it.
    EventName = QStringLiteral("The \"Open\" [Final] {A}; 50%");
    EventSite = QStringLiteral("C:\\Clubs\\Riverside");
    ASSERT_EQ(SavePbnFile(Path("a.pbn"), QString()), 1);
    const QByteArray written = FileBytes(Path("a.pbn"));
    EXPECT_TRUE(written.contains(
        "\r\n[Event \"The \\\"Open\\\" [Final] {A}; 50%\"]\r\n[Site \"C:\\\\Clubs\\\\Riverside\"]\r\n"))
        << written.left(120).toStdString();
    ASSERT_EQ(Load(written), 1);
    EXPECT_EQ(LastBoard, 12);
    EXPECT_EQ(EventName, QStringLiteral("The \"Open\" [Final] {A}; 50%"));
    EXPECT_EQ(EventSite, QStringLiteral("C:\\Clubs\\Riverside"));
    EXPECT_TRUE(prompts.boxes().empty());
}

// Boards may come in any order and with gaps, and the number in the tag decides the slot. For a
// board given twice, the later deal replaces the earlier one completely instead of adding to it.
TEST_F(PbnFileTest, LaterBoardBlocksAndGapsKeepTheirNumbers)
{
    // East's "A.." has two dots instead of three and is still read, with the ace as a spade.
    const QByteArray text =
        "[Board \"12\"][Deal \"N:AK.Q.J.T - - -\"]\n"
        "[Board \"5\"][Deal \"N:- - - -\"]\n"
        "[Board \"12\"][Deal \"N:- A.. - -\"]\n";
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(FirstBoard, 5);
    EXPECT_EQ(LastBoard, 12);
    EXPECT_EQ(BoardSet[5].BoardNumber, 5);
    // A deal of four empty hands is accepted: the board exists, its status is 0 for no cards, and
    // no box complains about it.
    EXPECT_EQ(BoardSet[5].Status, 0);
    EXPECT_EQ(BoardSet[8].BoardNumber, 0);  // no tag named it
    EXPECT_EQ(BoardSet[12].Holder[1], 2);   // only the later block
    // The first block gave the spade king to North; a mixture of both deals would show it here.
    EXPECT_EQ(BoardSet[12].Holder[2], 0);
    // Status 1 lies between 0 for an empty board and 2 for a complete one: some cards are dealt,
    // but not four hands of 13.
    EXPECT_EQ(BoardSet[12].Status, 1);
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(prompts.boxes()[0].text,
              QString(Messages[MsgBoardsRepeatedWithOtherDeal]).replace(QStringLiteral("***"), QStringLiteral("12")));
    // East's single card: neither a hand of 13 nor an empty one.
    EXPECT_EQ(
        prompts.boxes()[1].text,
        QString(Messages[MsgHandsNotThirteenCards]).replace(QStringLiteral("***"), QStringLiteral("12 (line 3)")));
}

// Each text is refused for one reason. The test fixes the message, the detail in it, the line it
// names and the status text, and that a single box appears.
TEST_F(PbnFileTest, EveryReaderErrorNamesItsLine)
{
    struct Case {
        const char* text;
        int message;
        const char* detail;  // fills "***"; nullptr when the message has none
        int line;
    };
    const Case cases[] = {
        {"[Event \"x\"]\n\n[Board \"1\"]\n[Deal \"N:AK.Q.J.T\" ", MsgExpectedCharMissing, "]", 4},
        {"[Board \"1\" ]\n[Dealer N]", MsgExpectedCharMissing, "\"", 2},
        {"[Board \"1]", MsgExpectedCharMissing, "\"", 1},
        {"[Board \"0\"]", MsgBadBoardNumberInLine, nullptr, 1},
        {"\r\n[Board \"641\"]", MsgBadBoardNumberInLine, nullptr, 2},
        {"[Board \"99999999999999999999\"]", MsgBadBoardNumberInLine, nullptr, 1},
        {"[Board \"1a\"]", MsgUnexpectedCharInLine, "a", 1},
        {"[Board \"1\"]\r[Dealer \"X\"]", MsgInvalidString, "\"X\"", 2},
        {"[Board \"1\"]\n[Vulnerable \"Nobody\"]", MsgInvalidString, "\"Nobody\"", 2},
        {"[Event \"Spring Cup [Final]\"]\n[Site \"Hall ]", MsgExpectedCharMissing, "\"", 2},
        {"[Board \"1\"][Deal \"N:- - - -\"]\n{ lead\n\n[Board \"2\"][Deal \"N:- - - -\"]\n", MsgCommentNotClosed,
         nullptr, 2},
        {"[Board \"1\"][Deal \"N:- - - -\"] {\n}{ {\n\n", MsgCommentNotClosed, nullptr, 2},
        {"[Board \"1\"][Deal \"X:- - - -\"]", MsgUnexpectedCharInLine, "X", 1},
        {"[Board \"1\"][Deal \"N-- - - -\"]", MsgExpectedCharMissing, ":", 1},
        {"[Board \"1\"][Deal \"N:AK.-.Q.J - - -\"]", MsgUnexpectedCharInLine, "-", 1},
        {"[Board \"1\"][Deal \"N:AA... - - -\"]", MsgDuplicateCardInLine, "A", 1},
        {"[Board \"1\"][Deal \"N:A.... - - -\"]", MsgTooManySuitChanges, nullptr, 1},
        {"[Board \"1\"][Deal \"N:- - - - - -\"]", MsgTooManyHandChanges, nullptr, 1},
        // A fifth group would give its cards to the first hand again.
        {"[Board \"1\"]\n[Deal \"N:AKQJT98765432... - - - .2..\"]", MsgTooManyHandChanges, nullptr, 2},
        {"[Board \"1\"][Deal \"N:- - .A.. - ...2\"]", MsgTooManyHandChanges, nullptr, 1},
        {"[Board \"1\x01\"]", MsgUnexpectedCharInLine, "0x01", 1},
        {"", MsgFileEmpty, nullptr, 0},
        // A board without a deal: the box names it and its Board tag's line.
        {"\n[Board \"1\"]\n[DoubleDummyTricks \"11111111111111111111\"]", MsgNoBoardWithDeal, "1 (line 2)", 0},
        // Nothing that names a board: an empty board number.
        {"[Board \"\"]", -1, nullptr, 0},
        {"\xEF\xBB\xBF", -1, nullptr, 0},
        // Deals without a board number: the box says so.
        {"[Deal \"N:- - - -\"]\n\n[Board \"\"]\n[Deal \"N:- - - -\"]", MsgNoBoardDealsSkipped, "1, 3-4", 0},
        // A tag pair whose value or "]" never comes.
        {"[Board \"1\"]\n[Deal\n\n", MsgExpectedCharMissing, "\"", 3},
        {"[Board \"1\"]\n[Deal \"N:- - - -\"\n", MsgExpectedCharMissing, "]", 2},
        {"[Board\n  x\"1\"]", MsgExpectedCharMissing, "\"", 2},
    };
    for (const Case& c : cases) {
        ScriptedPrompts boxes;
        // Cleared so that the check at the end sees the text of this round and not the same words
        // from the round before.
        LastStatusText.clear();
        EXPECT_EQ(Load(QByteArray(c.text)), 0) << c.text;
        QString expected = c.message < 0 ? NoBoardFoundText() : Messages[c.message];
        if (c.detail) expected.replace(QStringLiteral("***"), QString::fromLatin1(c.detail));
        expected.replace(QStringLiteral("###"), QString::number(c.line));
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.text;
        // The box also names the file, so the expected text goes through the same helper with the
        // path that Load set.
        EXPECT_EQ(boxes.boxes()[0].text, NamingFile(expected, BoardSetFileName)) << c.text;
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Load Error"));
        EXPECT_EQ(boxes.boxes()[0].style, MsgStyle::Critical);
        EXPECT_EQ(LastStatusText, QStringLiteral("Load operation aborted"));
    }
}

// Sets the name and calls the reader directly, because Load would create the file first.
TEST_F(PbnFileTest, AMissingFileShowsTheLoadError)
{
    BoardSetFileName = Path("gone.pbn");
    EXPECT_EQ(LoadPbnFile(QStringLiteral("PBN")), 0);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Load Error"));
    QString expected = Messages[MsgLoadError];
    // 2 is the system's number for a missing file. It fills "***", and the system's text with the
    // path in brackets fills "###".
    expected.replace(QStringLiteral("***"), QStringLiteral("2"))
        .replace(QStringLiteral("###"), QStringLiteral("No such file or directory (") + BoardSetFileName + u')');
    EXPECT_EQ(prompts.boxes()[0].text, expected);
}

// Three attempts on one target: the user declines, then the event text is refused, then the save
// succeeds. The old content must survive the first two.
TEST_F(PbnFileTest, WriterQuestionsAndRefusals)
{
    MakeSet();
    // Takes the spade ace away from its holder, which leaves 51 cards. The figures derived from
    // the cards have to be worked out again, since the holder was changed directly.
    BoardSet[7].Holder[1] = 0;
    ComputeBoardStats(BoardSet[7]);
    const QString path = Path("set.pbn");
    // Recognisable old content, so that an attempt which stops short can be shown to have left the
    // file alone.
    WriteTestFile(path, "old");

    // The answer has to be queued before the call, because the box appears while the save is
    // running.
    prompts.AnswerBox(MsgResult::No);
    EXPECT_EQ(SavePbnFile(path, QStringLiteral("7")), 0);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Save Board Set"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::YesNo | MsgStyle::Exclamation);
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("Board number: 7 is incomplete.")));
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("Incomplete boards can be saved in PBN format.")));
    EXPECT_EQ(FileBytes(path), "old");

    // A line break cannot stand in a quoted value. Unlike missing cards, this cannot be confirmed
    // away: the save stops even after a Yes.
    EventSite = QStringLiteral("Hall\nupstairs");
    prompts.AnswerBox(MsgResult::Yes);
    EXPECT_EQ(SavePbnFile(path, QStringLiteral("7")), 0);
    // The count goes on from the first attempt: box 1 is the question asked again and box 2 the
    // refusal, so the question comes before the check of the event texts.
    ASSERT_EQ(prompts.boxes().size(), 3u);
    EXPECT_EQ(prompts.boxes()[2].text, Messages[MsgPbnEventChars]);
    EXPECT_EQ(prompts.boxes()[2].title, QStringLiteral("Save Error"));
    EXPECT_EQ(FileBytes(path), "old");

    EventSite.clear();
    // With this setting at "0" the question is not asked at all, so the number of boxes stays at 3
    // and the save goes through.
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Save_Incomplete"), QStringLiteral("0"));
    EXPECT_EQ(SavePbnFile(path, QStringLiteral("7")), 1);
    EXPECT_EQ(prompts.boxes().size(), 3u);
    EXPECT_TRUE(FileBytes(path).startsWith("% Quorvel ver 4.54\r\n"));
}

// Two targets that cannot be written: a path where a folder stands, and a path in a folder that
// does not exist. The box must name what is at fault, so the second case names the folder and not
// the file.
TEST_F(PbnFileTest, AFailedWriteIsReportedAndLeavesNothingHalfWritten)
{
    MakeSet();
    const QString folder = Path("taken");
    QDir().mkpath(folder);
    struct Case {
        QString path;
        const char* failure;  // the system's number and text
        QString named;        // the file, or the folder when the folder is at fault
    };
    // 21 and 2 are the POSIX numbers for "is a directory" and "no such file or directory"; on a
    // system with other numbers or wording these expectations would not fit.
    for (const Case& c :
         {Case{folder, "21 during save operation - Is a directory", folder},
          Case{Path("missing/set.pbn"), "2 during save operation - No such file or directory", Path("missing")}}) {
        ScriptedPrompts boxes;
        EXPECT_EQ(SavePbnFile(c.path, QString()), 0) << c.path.toStdString();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Save Error"));
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Error: ") + QString::fromLatin1(c.failure) +
                                                   QStringLiteral(" (") + c.named + u')'))
            << boxes.boxes()[0].text.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The writer must not create the absent folder on its own.
    EXPECT_FALSE(QFile::exists(Path("missing")));
    // Lists files only, so the folder "taken" does not count, but a temporary file left behind
    // would. This needs a current folder that held no files when the test began.
    EXPECT_EQ(QDir(QDir::currentPath()).entryList(QDir::Files), QStringList{});
}

// Quotes, brackets, comment signs and backslashes give 0 because the writer can put them into a
// quoted value. CR, LF or both give a number above 0, whose exact value is left open here.
TEST(PbnForbiddenChars, OnlyLineBreaksCount)
{
    EXPECT_EQ(HasPbnForbiddenChars(QStringLiteral("Club \"Pairs\" [2026] {a}; 50% \\")), 0);
    for (const char* text : {"a\r", "\nb", "a\r\nb"})
        EXPECT_GT(HasPbnForbiddenChars(QString::fromLatin1(text)), 0) << text;
}

}  // namespace
