#include "dealfiles/pbn_file.h"

#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/settings_sections.h"
#include "core/startup.h"
#include "dealfiles/deal_file_common.h"
#include "dealfiles/deal_files.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

namespace {

const QString RankOrder = QStringLiteral("AKQJT98765432");

// Double-dummy values as PBN writes them, by tricks above six.
const QString TrickCharacters = QStringLiteral("1789abcd");
// PBN lists the declarers N, S, E, W; the record keeps them N, E, S, W.
constexpr std::array<int, 4> PbnDeclarerOrder = {0, 2, 1, 3};
// OptimumResultTable rows: strains S, H, D, C, NT and their texts.
constexpr std::array<int, 5> TableStrainOrder = {1, 2, 3, 4, 0};
const std::array<QString, 5> StrainTexts = {QStringLiteral("NT"), QStringLiteral(" S"), QStringLiteral(" H"),
                                            QStringLiteral(" D"), QStringLiteral(" C")};
const char DeclarerLetters[] = "NESW";

// The tags the reader takes. A game holds each at most once, so a second one
// starts the next game.
const QStringList RecognisedTags = {QStringLiteral("Event"),  QStringLiteral("Site"),      QStringLiteral("Date"),
                                    QStringLiteral("Board"),  QStringLiteral("Dealer"),    QStringLiteral("Vulnerable"),
                                    QStringLiteral("Deal"),   QStringLiteral("DoubleDummyTricks")};

struct VulnerabilityName {
    const char* name;
    std::uint8_t value;
};
constexpr VulnerabilityName VulnerabilityNames[] = {
    {"None", 1}, {"none", 1}, {"Love", 1}, {"love", 1}, {"-", 1}, {"NS", 2}, {"ns", 2},
    {"EW", 3},   {"ew", 3},   {"All", 4},  {"all", 4},  {"Both", 4}, {"both", 4},
};

// How long the list in a box about what the load passed over grows.
constexpr int NoticeListLimit = 60;

QString UnexpectedChar(QChar c) { return FilledMessage(MsgUnexpectedCharInLine, QString(c)); }

bool IsAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsNameChar(QChar c) { return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; }
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// A line of nothing but spaces and tabs ends a game as an empty line does.
bool IsEmptyLine(const QString& line)
{
    for (QChar c : line)
        if (!IsBlank(c)) return false;
    return true;
}

// One game: the recognised tags of one board, read and checked as they come
// and applied together when the game ends, whatever their order in it.
struct PbnGame {
    QStringList tags;     // the recognised tags it holds; none comes twice
    QHash<QString, QString> values;
    int firstLine = 0;
    int lastLine = 0;
    std::int16_t board = 0;          // 0: no Board tag
    std::uint8_t dealer = 0;         // 0: not given
    std::uint8_t vulnerability = 0;  // 0: not given
    std::optional<std::array<std::uint8_t, 53>> holders;   // the Deal
    std::optional<std::array<std::uint8_t, 21>> tricks;    // DoubleDummyTricks
};

QString ReadBoard(const QString& value, PbnGame& game)
{
    for (QChar c : value)
        if (c < u'0' || c > u'9') return UnexpectedChar(c);
    bool fits = false;
    const int number = value.toInt(&fits);   // a number too long for any integer does not fit
    if (!fits || number < 1 || number > MaxBoardNumber) return Messages[MsgBadBoardNumberInLine];
    game.board = std::int16_t(number);
    return {};
}

QString ReadDealer(const QString& value, PbnGame& game)
{
    const qsizetype hand = value.size() == 1 ? QStringLiteral("NESW").indexOf(value[0].toUpper()) : -1;
    if (hand < 0) return FilledMessage(MsgInvalidString, u'"' + value + u'"');
    game.dealer = std::uint8_t(hand + 1);
    return {};
}

QString ReadVulnerable(const QString& value, PbnGame& game)
{
    for (const VulnerabilityName& name : VulnerabilityNames) {
        if (value != QLatin1StringView(name.name)) continue;
        game.vulnerability = name.value;
        return {};
    }
    return FilledMessage(MsgInvalidString, u'"' + value + u'"');
}

QString ReadDeal(QString value, PbnGame& game)
{
    // A tab between the hands is a blank.
    value.replace(u'\t', u' ');
    std::array<std::uint8_t, 53> holder{};
    if (value.isEmpty()) return FilledMessage(MsgExpectedCharMissing, QStringLiteral(":"));
    const qsizetype first = QStringLiteral("NESW").indexOf(value[0].toUpper());
    if (first < 0) return UnexpectedChar(value[0]);
    if (value.size() < 2 || value[1] != u':') return FilledMessage(MsgExpectedCharMissing, QStringLiteral(":"));
    const qsizetype length = value.size();
    qsizetype i = 2;
    while (i < length && value[i] == u' ') ++i;
    int hand = int(first) + 1;
    int groups = 0;
    while (i < length) {
        if (value[i] == u'-') {
            i += 2;   // an empty hand: the "-" and the character after it
        } else {
            int suit = 1;
            for (; i < length && value[i] != u' '; ++i) {
                const QChar c = value[i];
                if (c == u'.') {
                    if (++suit > 4) return Messages[MsgTooManySuitChanges];
                    continue;
                }
                const qsizetype rank = RankOrder.indexOf(c.toUpper());
                if (rank < 0) return UnexpectedChar(c);
                const int card = (suit - 1) * 13 + int(rank) + 1;
                if (holder[card] != 0) return FilledMessage(MsgDuplicateCardInLine, QString(c));
                holder[card] = std::uint8_t(hand);
            }
        }
        while (i < length && value[i] == u' ') ++i;
        if (++groups > 5) return Messages[MsgTooManyHandChanges];
        hand = hand % 4 + 1;
    }
    game.holders = holder;
    return {};
}

// Tricks above six for one character of DoubleDummyTricks, -1 when it is none.
int TricksOf(QChar c)
{
    if (c >= u'0' && c <= u'6') return 0;
    const qsizetype value = TrickCharacters.indexOf(c.toLower());
    return value > 0 ? int(value) : -1;
}

QString ReadDoubleDummy(const QString& value, PbnGame& game)
{
    if (value.size() != 20) return Messages[MsgBadStringLength];
    std::array<std::uint8_t, 21> tricks{};
    QString error;
    for (int k = 0; k < 20; ++k) {
        int count = TricksOf(value[k]);
        if (count < 0) {
            count = 0;
            error = UnexpectedChar(value[k]);   // the last bad one is named
        }
        tricks[std::size_t(PbnDeclarerOrder[k / 5] * 5 + k % 5)] = std::uint8_t(count);
    }
    if (error.isEmpty()) game.tricks = tricks;
    return error;
}

// Checks one recognised tag and keeps it in its game; the event texts go to
// the event boxes at once. Returns the message to show, "###" still to be
// filled with the line number, or empty.
QString ApplyPbnTag(const QString& tagName, const QString& value, PbnGame& game)
{
    if (tagName == u"Event" || tagName == u"Site" || tagName == u"Date") {
        // An empty value leaves the text that an earlier game gave.
        if (value.isEmpty()) return {};
        const EventField field = tagName == u"Event" ? EventField::Name
                                 : tagName == u"Site" ? EventField::Site
                                                      : EventField::Date;
        PutEventText(field, value);
        return {};
    }
    if (tagName == u"Board") return ReadBoard(value, game);
    if (tagName == u"Dealer") return ReadDealer(value, game);
    if (tagName == u"Vulnerable") return ReadVulnerable(value, game);
    if (tagName == u"Deal") return ReadDeal(value, game);
    if (tagName == u"DoubleDummyTricks") return ReadDoubleDummy(value, game);
    return {};
}

// Where the reader stands in one file. A game ends at an empty line, or where
// a tag comes that the game already holds (files without empty lines), and
// then goes to the board it names.
struct PbnScan {
    PbnGame game;
    QHash<QString, QString> earlier;   // each tag's value in the last game that had it
    int lineNumber = 0;
    bool inComment = false;            // inside { } that goes on past the line
    int commentLine = 0;               // where that comment opened
    QStringList skippedLines;          // games with a Deal but no Board
    QList<int> repeatedBoards;         // boards given again with another deal

    QString TakeTag(const QString& name, QString value)
    {
        if (game.tags.contains(name)) EndGame();
        // "#" takes the value of the game before; with none before, it stays as written.
        if (value == u"#") value = earlier.value(name, value);
        game.tags << name;
        game.values.insert(name, value);
        if (game.firstLine == 0) game.firstLine = lineNumber;
        game.lastLine = lineNumber;
        return ApplyPbnTag(name, value, game);
    }

    void EndGame()
    {
        if (game.tags.isEmpty()) return;
        for (auto it = game.values.cbegin(); it != game.values.cend(); ++it) earlier.insert(it.key(), it.value());
        ApplyGame(game);
        game = PbnGame();
    }

    void ApplyGame(const PbnGame& ended)
    {
        if (ended.board == 0) {
            // Nothing says which board such a deal is: it is passed over, and the operator told.
            if (ended.holders) {
                skippedLines << (ended.firstLine == ended.lastLine
                                     ? QString::number(ended.firstLine)
                                     : QStringLiteral("%1-%2").arg(ended.firstLine).arg(ended.lastLine));
            }
            return;
        }
        // A game without a deal (the result of one table) changes nothing of its board.
        if (!ended.holders) return;
        BoardRecord& record = BoardSet[ended.board];
        const bool readBefore = record.BoardNumber != 0;
        if (!readBefore || record.Holder != *ended.holders) {
            if (readBefore && !repeatedBoards.contains(ended.board)) repeatedBoards << ended.board;
            record = EmptyBoard;
            record.BoardNumber = ended.board;
            record.Holder = *ended.holders;
        }
        // The same deal again (one game per table) keeps what the earlier games gave
        // and takes what this one adds.
        if (ended.dealer != 0) record.Dealer = ended.dealer;
        if (ended.vulnerability != 0) record.Vulnerability = ended.vulnerability;
        if (ended.tricks) record.DdTricks = *ended.tricks;
    }
};

// A tag value from the character after its opening quote: up to the closing
// quote, with \" and \\ read as the characters; a "]" is part of the value.
// Returns the position of the closing quote, or -1 when the line ends first.
qsizetype ReadValue(const QString& line, qsizetype from, QString& value)
{
    value.clear();
    for (qsizetype i = from; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'"' || line[i + 1] == u'\\')) {
            value += line[++i];
        } else if (c == u'"') {
            return i;
        } else {
            value += c;
        }
    }
    return -1;
}

// Reads every tag pair of one line outside commentary ({ } over any number of
// lines, ";" to the end of the line, lines starting with "%"); returns the
// first error.
QString ScanLine(const QString& line, PbnScan& scan)
{
    if (!scan.inComment) {
        if (IsEmptyLine(line)) {
            scan.EndGame();
            return {};
        }
        if (line.startsWith(u'%')) return {};
    }
    const qsizetype length = line.size();
    qsizetype p = 0;
    while (p < length) {
        if (scan.inComment) {
            const qsizetype close = line.indexOf(u'}', p);
            if (close < 0) return {};
            scan.inComment = false;
            p = close + 1;
            continue;
        }
        const QChar c = line[p];
        if (c == u';') return {};
        if (c == u'{') {
            scan.inComment = true;
            scan.commentLine = scan.lineNumber;
        }
        if (c != u'[') {
            ++p;
            continue;
        }
        p += 1;
        while (p < length && !IsAsciiLetter(line[p])) ++p;
        qsizetype nameEnd = p;
        while (nameEnd < length && IsNameChar(line[nameEnd])) ++nameEnd;
        const QString name = line.mid(p, nameEnd - p);
        p = nameEnd;
        QString value;
        if (!RecognisedTags.contains(name)) {
            // Other tags are skipped with their value, so that nothing in it reads as a tag or a comment.
            qsizetype quote = nameEnd;
            while (quote < length && IsBlank(line[quote])) ++quote;
            if (quote < length && line[quote] == u'"') {
                const qsizetype close = ReadValue(line, quote + 1, value);
                const qsizetype end = close >= 0 ? line.indexOf(u']', close) : line.indexOf(u']', quote);
                if (end < 0) return {};
                p = end + 1;
            }
            continue;
        }
        qsizetype openQuote = nameEnd;
        while (openQuote < length && line[openQuote] != u'"' && line[openQuote] != u']') ++openQuote;
        if (openQuote == length || line[openQuote] != u'"') return FilledMessage(MsgExpectedCharMissing, QStringLiteral("\""));
        const qsizetype closeQuote = ReadValue(line, openQuote + 1, value);
        if (closeQuote < 0) return FilledMessage(MsgExpectedCharMissing, QStringLiteral("\""));
        const qsizetype bracket = line.indexOf(u']', closeQuote);
        if (bracket < 0) return FilledMessage(MsgExpectedCharMissing, QStringLiteral("]"));
        p = bracket + 1;
        QString error = scan.TakeTag(name, value);
        if (!error.isEmpty()) return error;
    }
    return {};
}

QString TagLine(const QString& name, const QString& value) { return u'[' + name + QStringLiteral(" \"") + value + QStringLiteral("\"]"); }

// A free text as a tag value: a backslash and a double quote escaped.
QString Escaped(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'"', QStringLiteral("\\\""));
    return text;
}

bool Analysed(const BoardRecord& board)
{
    for (int i = 0; i < 20; ++i)
        if (board.DdTricks[i] != 0) return true;
    return false;
}

int TricksWritten(std::uint8_t value) { return std::min<int>(value, 7); }

}  // namespace

int HasPbnForbiddenChars(const QString& text)
{
    int sum = 0;
    // A double quote is written escaped.
    for (QChar c : QStringLiteral("[]{}%;")) sum += int(text.indexOf(c)) + 1;
    return sum;
}

QString PbnDealString(const BoardRecord& board, int dealer)
{
    QString deal = HandNames[dealer].left(1) + u':';
    for (int k = 0; k < 4; ++k) {
        const int hand = (dealer - 1 + k) % 4 + 1;
        QString cards = HandToText(board, hand);
        if (cards == u"...") cards = QStringLiteral("-");   // a hand without cards
        deal += cards;
        if (k < 3) deal += u' ';
    }
    return deal;
}

std::uint8_t LoadPbnFile(const QString& /*formatName*/)
{
    TextLineReader reader(BoardSetFileName);
    if (!OpenForLoad(reader)) return 0;
    auto refuse = [](const QString& text) {
        ReportLoadFormatError(text);
        return std::uint8_t(0);
    };
    if (reader.AtEnd()) return refuse(Messages[MsgFileEmpty]);

    LastBoard = 0;
    PbnScan scan;
    QString error;
    QString line;
    while (error.isEmpty() && reader.ReadLine(line)) {
        ++scan.lineNumber;
        error = ScanLine(line, scan);
    }
    if (LoadReadFailed(reader)) return 0;
    if (!error.isEmpty()) return refuse(error.replace(QStringLiteral("###"), QString::number(scan.lineNumber)));
    // A comment still open at the end has taken every board after it.
    if (scan.inComment)
        return refuse(QString(Messages[MsgCommentNotClosed]).replace(QStringLiteral("###"), QString::number(scan.commentLine)));
    scan.EndGame();

    FirstBoard = 0;
    LastBoard = 0;
    for (int n = 1; n <= MaxBoardNumber; ++n) {
        if (BoardSet[n].BoardNumber == 0) continue;
        if (FirstBoard == 0) FirstBoard = std::int16_t(n);
        LastBoard = std::int16_t(n);
    }
    if (LastBoard < 1) return refuse(NoBoardFoundText());
    for (int n = FirstBoard; n <= LastBoard; ++n) ComputeBoardStats(BoardSet[n]);

    const QString title = QStringLiteral("Load Board Set");
    if (!scan.skippedLines.isEmpty())
        ShowMessage(FilledMessage(MsgDealsWithoutBoardSkipped, ListWithinLimit(scan.skippedLines, NoticeListLimit)),
                    MsgStyle::Exclamation, title);
    if (!scan.repeatedBoards.isEmpty()) {
        std::sort(scan.repeatedBoards.begin(), scan.repeatedBoards.end());
        QStringList boards;
        for (int board : scan.repeatedBoards) boards << QString::number(board);
        ShowMessage(FilledMessage(MsgBoardsRepeatedWithOtherDeal, ListWithinLimit(boards, NoticeListLimit)),
                    MsgStyle::Exclamation, title);
    }
    return 1;
}

std::uint8_t SavePbnFile(const QString& path, const QString& incompleteBoardList)
{
    if (!IncompleteBoardsAccepted(QStringLiteral("PBN"), incompleteBoardList, IncompleteBoards::Asked)) return 0;
    if (HasPbnForbiddenChars(EventName) + HasPbnForbiddenChars(EventDate) + HasPbnForbiddenChars(EventSite) > 0) {
        ShowMessage(Messages[MsgPbnEventChars], MsgStyle::Critical, QStringLiteral("Save Error"));
        return 0;
    }
    const bool withAnalysis =
        GetSetting(SetupSection, QStringLiteral("Save_Analyze"), QStringLiteral("1")) == QStringLiteral("1");

    QStringList lines;
    auto write = [&lines](const QString& line) { lines << line; };
    write(QStringLiteral("% Quorvel ver ") + ProgramVersion);
    for (int b = FirstBoard; b <= LastBoard; ++b) {
        const BoardRecord& board = BoardSet[b];
        const bool first = b == FirstBoard;
        write(TagLine(QStringLiteral("Event"), first ? Escaped(EventName) : QStringLiteral("#")));
        write(TagLine(QStringLiteral("Site"), first ? Escaped(EventSite) : QStringLiteral("#")));
        write(TagLine(QStringLiteral("Date"), first ? Escaped(EventDate) : QStringLiteral("#")));
        write(TagLine(QStringLiteral("Board"), QString::number(b)));
        const int dealer = EffectiveDealer(board, std::int16_t(b));
        write(TagLine(QStringLiteral("Dealer"), HandNames[dealer].left(1)));
        write(TagLine(QStringLiteral("Vulnerable"), VulNames[EffectiveVulnerability(board, std::int16_t(b))]));
        write(TagLine(QStringLiteral("Deal"), PbnDealString(board, dealer)));
        if (withAnalysis && Analysed(board)) {
            QString tricks;
            for (int k = 0; k < 20; ++k)
                tricks += TrickCharacters[TricksWritten(board.DdTricks[PbnDeclarerOrder[k / 5] * 5 + k % 5])];
            write(TagLine(QStringLiteral("DoubleDummyTricks"), tricks));
            write(TagLine(QStringLiteral("OptimumResultTable"), QStringLiteral("Declarer;Denomination\\2R;Result\\2R")));
            for (int declarer = 0; declarer < 4; ++declarer) {
                for (int strain : TableStrainOrder) {
                    const int value = TricksWritten(board.DdTricks[declarer * 5 + strain]);
                    const QString result = value == 0 ? QStringLiteral(" 1") : QStringLiteral("%1").arg(value + 6, 2);
                    write(QString(QLatin1Char(DeclarerLetters[declarer])) + u' ' + StrainTexts[strain] + u' ' + result);
                }
            }
        }
        write(QString());
    }
    return WriteBoardTextFile(path, lines);
}
