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
#include <QMap>
#include <QSet>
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

// The tags the reader takes.
const QStringList RecognisedTags = {QStringLiteral("Event"),  QStringLiteral("Site"),
                                    QStringLiteral("Date"),   QStringLiteral("Board"),
                                    QStringLiteral("Dealer"), QStringLiteral("Vulnerable"),
                                    QStringLiteral("Deal"),   QStringLiteral("DoubleDummyTricks")};

struct VulnerabilityName {
    const char* name;
    std::uint8_t value;
};
constexpr VulnerabilityName VulnerabilityNames[] = {
    {"None", 1}, {"none", 1}, {"Love", 1}, {"love", 1}, {"-", 1},    {"NS", 2},   {"ns", 2},
    {"EW", 3},   {"ew", 3},   {"All", 4},  {"all", 4},  {"Both", 4}, {"both", 4},
};

QString UnexpectedChar(QChar c) { return FilledMessage(MsgUnexpectedCharInLine, ReadableCharacters(QString(c))); }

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
    QStringList tags;  // the recognised tags it holds; none comes twice
    QHash<QString, QString> values;
    int firstLine = 0;
    int lastLine = 0;
    std::int16_t board = 0;                               // 0: no Board tag
    std::uint8_t dealer = 0;                              // 0: not given
    std::uint8_t vulnerability = 0;                       // 0: not given
    std::optional<std::array<std::uint8_t, 53>> holders;  // the Deal
    std::optional<std::array<std::uint8_t, 21>> tricks;   // DoubleDummyTricks
    bool tricksUnreadable = false;                        // a DoubleDummyTricks value that could not be read
    int boardLine = 0;
    int dealLine = 0;
    int handGroups = 0;  // of the Deal: four when it gives every hand
};

QString ReadBoard(const QString& value, PbnGame& game)
{
    for (QChar c : value)
        if (c < u'0' || c > u'9') return UnexpectedChar(c);
    bool fits = false;
    const int number = value.toInt(&fits);  // a number too long for any integer does not fit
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
            i += 2;  // an empty hand: the "-" and the character after it
        } else {
            // Four hands make four groups: a fifth would give its cards to the first hand again.
            if (groups == 4) return Messages[MsgTooManyHandChanges];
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
    game.handGroups = groups;
    return {};
}

// Tricks above six for one character of DoubleDummyTricks, -1 when it is none.
int TricksOf(QChar c)
{
    if (c >= u'0' && c <= u'6') return 0;
    const qsizetype value = TrickCharacters.indexOf(c.toLower());
    return value > 0 ? int(value) : -1;
}

// A value that cannot be read (programs write placeholders such as twenty
// "*" for a board without analysis) costs the board its analysis only.
void ReadDoubleDummy(const QString& value, PbnGame& game)
{
    game.tricksUnreadable = value.size() != 20;
    if (game.tricksUnreadable) return;
    std::array<std::uint8_t, 21> tricks{};
    for (int k = 0; k < 20; ++k) {
        const int count = TricksOf(value[k]);
        if (count < 0) {
            game.tricksUnreadable = true;
            return;
        }
        tricks[std::size_t(PbnDeclarerOrder[k / 5] * 5 + k % 5)] = std::uint8_t(count);
    }
    game.tricks = tricks;
}

// Checks one recognised tag and keeps it in its game; the event texts go to
// the event boxes at once. An empty value is a tag that does not apply: it
// gives nothing. Returns the message to show, "###" still to be filled with
// the line number, or empty.
QString ApplyPbnTag(const QString& tagName, const QString& value, PbnGame& game)
{
    if (value.isEmpty()) return {};
    if (tagName == u"Event" || tagName == u"Site" || tagName == u"Date") {
        const EventField field = tagName == u"Event"  ? EventField::Name
                                 : tagName == u"Site" ? EventField::Site
                                                      : EventField::Date;
        PutEventText(field, value);
        return {};
    }
    if (tagName == u"Board") {
        game.boardLine = game.lastLine;
        return ReadBoard(value, game);
    }
    if (tagName == u"Dealer") return ReadDealer(value, game);
    if (tagName == u"Vulnerable") return ReadVulnerable(value, game);
    if (tagName == u"Deal") {
        game.dealLine = game.lastLine;
        return ReadDeal(value, game);
    }
    if (tagName == u"DoubleDummyTricks") ReadDoubleDummy(value, game);
    return {};
}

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

// What the scanner finds in the file, handed on as it comes: tag pairs whose
// name the reader takes, and the empty lines that end games.
class PbnTagSink {
public:
    virtual ~PbnTagSink() = default;
    // Returns the message to show for the tag, "###" still to be filled, or empty.
    virtual QString Tag(const QString& name, const QString& value, int line) = 0;
    virtual void GameBreak() = 0;
};

// Reads the file's text line by line outside commentary ({ } over any number
// of lines, ";" to the end of the line, lines starting with "%") and strings
// (in the rows of a table section nothing inside quotes is syntax). A tag
// pair may go on over the next lines: its value, or its "]", may stand on a
// line of its own.
class PbnScanner {
public:
    explicit PbnScanner(PbnTagSink& sink) : sink_(sink) {}

    // The first error of the line, with "###" still to be filled.
    QString ScanLine(const QString& line);
    // The error of what is still open at the end of the file, "###" filled.
    QString AtEnd() const;
    int lineNumber = 0;

private:
    // Where a tag pair that goes on past its line stands: waiting for the
    // value or for the "]", or a tag the reader does not take whose value
    // the line did not close (the next line is read as it stands).
    enum class Open { None, Value, Close, Unfinished };
    QString Missing(Open open) const
    {
        return FilledMessage(MsgExpectedCharMissing, open == Open::Close ? QStringLiteral("]") : QStringLiteral("\""));
    }
    // Goes on with an open tag pair from p; returns the error or empty.
    QString GoOn(const QString& line, qsizetype& p);
    QString Emit();

    PbnTagSink& sink_;
    bool inComment_ = false;  // inside { } that goes on past the line
    int commentLine_ = 0;     // where that comment opened
    Open open_ = Open::None;
    bool openTaken_ = false;  // the open pair's name is one the reader takes
    QString openName_;
    QString openValue_;
};

QString PbnScanner::Emit()
{
    open_ = Open::None;
    if (!openTaken_) return {};
    return sink_.Tag(openName_, openValue_, lineNumber);
}

QString PbnScanner::GoOn(const QString& line, qsizetype& p)
{
    const qsizetype length = line.size();
    while (p < length && IsBlank(line[p])) ++p;
    if (p == length) return {};
    if (open_ == Open::Value) {
        if (line[p] != u'"') {
            if (openTaken_) return Missing(Open::Value);
            open_ = Open::None;  // another tag without a value: the line is read as it stands
            return {};
        }
        const qsizetype close = ReadValue(line, p + 1, openValue_);
        if (close < 0) {
            if (openTaken_) return Missing(Open::Value);
            open_ = Open::None;
            p = length;
            return {};
        }
        p = close + 1;
        open_ = Open::Close;
        while (p < length && IsBlank(line[p])) ++p;
        if (p == length) return {};
    }
    if (line[p] != u']') {
        if (openTaken_) return Missing(Open::Close);
        open_ = Open::None;
        return {};
    }
    ++p;
    return Emit();
}

QString PbnScanner::ScanLine(const QString& line)
{
    ++lineNumber;
    if (open_ == Open::Unfinished) open_ = Open::None;
    if (!inComment_) {
        if (IsEmptyLine(line)) {
            // An empty line inside a tag pair: its value or "]" never came.
            if (open_ != Open::None && openTaken_) return Missing(open_);
            open_ = Open::None;
            sink_.GameBreak();
            return {};
        }
        if (open_ == Open::None && line.startsWith(u'%')) return {};
    }
    const qsizetype length = line.size();
    qsizetype p = 0;
    if (open_ != Open::None) {
        QString error = GoOn(line, p);
        if (!error.isEmpty() || open_ != Open::None) return error;
    }
    while (p < length) {
        if (inComment_) {
            const qsizetype close = line.indexOf(u'}', p);
            if (close < 0) return {};
            inComment_ = false;
            p = close + 1;
            continue;
        }
        const QChar c = line[p];
        if (c == u';') return {};
        if (c == u'"') {
            // A string outside a tag pair (a row of a table): skipped whole.
            QString skipped;
            const qsizetype close = ReadValue(line, p + 1, skipped);
            if (close < 0) return {};
            p = close + 1;
            continue;
        }
        if (c == u'{') {
            inComment_ = true;
            commentLine_ = lineNumber;
        }
        if (c != u'[') {
            ++p;
            continue;
        }
        p += 1;
        while (p < length && !IsAsciiLetter(line[p])) ++p;
        qsizetype nameEnd = p;
        while (nameEnd < length && IsNameChar(line[nameEnd])) ++nameEnd;
        openName_ = line.mid(p, nameEnd - p);
        openTaken_ = RecognisedTags.contains(openName_);
        openValue_.clear();
        p = nameEnd;
        if (!openTaken_) {
            // Other tags are skipped with their value, so that nothing in it reads as a tag or a comment.
            qsizetype quote = nameEnd;
            while (quote < length && IsBlank(line[quote])) ++quote;
            if (quote == length) {
                open_ = Open::Value;
                return {};
            }
            if (line[quote] != u'"') continue;
            const qsizetype close = ReadValue(line, quote + 1, openValue_);
            const qsizetype end = close >= 0 ? line.indexOf(u']', close) : line.indexOf(u']', quote);
            if (end >= 0) {
                p = end + 1;
                continue;
            }
            // The "]" may come on a later line; a value not closed is let go with its line.
            open_ = close >= 0 ? Open::Close : Open::Unfinished;
            return {};
        }
        qsizetype openQuote = nameEnd;
        while (openQuote < length && line[openQuote] != u'"' && line[openQuote] != u']') ++openQuote;
        if (openQuote == length) {
            open_ = Open::Value;  // the value on a later line
            return {};
        }
        if (line[openQuote] != u'"') return Missing(Open::Value);
        const qsizetype closeQuote = ReadValue(line, openQuote + 1, openValue_);
        if (closeQuote < 0) return Missing(Open::Value);
        const qsizetype bracket = line.indexOf(u']', closeQuote);
        if (bracket < 0) {
            open_ = Open::Close;  // the "]" on a later line
            return {};
        }
        p = bracket + 1;
        QString error = Emit();
        if (!error.isEmpty()) return error;
    }
    return {};
}

QString PbnScanner::AtEnd() const
{
    // A tag pair still open, whatever its name: the file was cut inside it.
    if (open_ != Open::None) return Missing(open_).replace(QStringLiteral("###"), QString::number(lineNumber));
    // A comment still open at the end has taken every board after it.
    if (inComment_)
        return QString(Messages[MsgCommentNotClosed]).replace(QStringLiteral("###"), QString::number(commentLine_));
    return {};
}

// The first look at a file: which stretches between empty lines hold several
// boards' games without empty lines between them. Only there does a tag that
// the game already holds start the next game.
class SeveralGamesFinder final : public PbnTagSink {
public:
    QString Tag(const QString& name, const QString&, int) override
    {
        if (name == u"Board") ++boards_;
        return {};
    }
    void GameBreak() override
    {
        if (boards_ > 1) severalGames.insert(stretch_);
        ++stretch_;
        boards_ = 0;
    }
    QSet<int> severalGames;  // the stretches by their count of game breaks before them

private:
    int stretch_ = 0;
    int boards_ = 0;
};

// Builds the games and applies each to its board as it ends.
class GameBuilder final : public PbnTagSink {
public:
    explicit GameBuilder(QSet<int> severalGames) : severalGames_(std::move(severalGames)) {}

    QString Tag(const QString& name, const QString& given, int line) override
    {
        if (game.tags.contains(name)) {
            // A tag a game already holds is ignored, where empty lines end the games.
            if (!severalGames_.contains(stretch_)) return {};
            EndGame();
        }
        QString value = given;
        // "#" takes the value of the game before; "##" and "#" with nothing
        // before it give nothing; "##text" is "text", also for "#" after it.
        if (value == u"#" || value == u"##")
            value = value == u"#" ? earlier_.value(name) : QString();
        else if (value.startsWith(QStringLiteral("##")))
            value = value.mid(2);
        game.tags << name;
        game.values.insert(name, value);
        if (game.firstLine == 0) game.firstLine = line;
        game.lastLine = line;
        return ApplyPbnTag(name, value, game);
    }

    void GameBreak() override
    {
        EndGame();
        ++stretch_;
    }

    void EndGame()
    {
        if (game.tags.isEmpty()) return;
        for (auto it = game.values.cbegin(); it != game.values.cend(); ++it) earlier_.insert(it.key(), it.value());
        ApplyGame(game);
        game = PbnGame();
    }

    QStringList skippedLines;                         // games with a Deal but no Board
    QList<int> repeatedBoards;                        // boards given again with another deal, dealer or vulnerability
    QList<int> unreadAnalysis;                        // boards of games whose DoubleDummyTricks could not be read
    std::array<int, MaxBoardNumber + 1> dealLines{};  // the line of each board's Deal
    std::array<int, MaxBoardNumber + 1> dealHands{};  // the hand groups of each board's Deal
    QMap<int, int> gamesWithoutDeal;                  // boards of games without a deal, by the line of their Board

private:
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
        // A game without a deal (the result of one table) changes nothing of
        // its board; a board that no game deals is told.
        if (!ended.holders) {
            if (!gamesWithoutDeal.contains(ended.board)) gamesWithoutDeal.insert(ended.board, ended.boardLine);
            return;
        }
        BoardRecord& record = BoardSet[ended.board];
        const bool readBefore = record.BoardNumber != 0;
        const bool sameDeal = readBefore && record.Holder == *ended.holders;
        // The same deal again (one game per table) keeps what the earlier games
        // gave and takes what this one adds; what it gives otherwise is told.
        const bool otherDealer = ended.dealer != 0 && record.Dealer != 0 && ended.dealer != record.Dealer;
        const bool otherVulnerability =
            ended.vulnerability != 0 && record.Vulnerability != 0 && ended.vulnerability != record.Vulnerability;
        if (readBefore && (!sameDeal || otherDealer || otherVulnerability) && !repeatedBoards.contains(ended.board))
            repeatedBoards << ended.board;
        if (!sameDeal) {
            record = EmptyBoard;
            record.BoardNumber = ended.board;
            record.Holder = *ended.holders;
            dealLines[std::size_t(ended.board)] = ended.dealLine;
            dealHands[std::size_t(ended.board)] = ended.handGroups;
        } else if (ended.handGroups == 4) {
            dealHands[std::size_t(ended.board)] = 4;
        }
        if (ended.dealer != 0) record.Dealer = ended.dealer;
        if (ended.vulnerability != 0) record.Vulnerability = ended.vulnerability;
        if (ended.tricks) record.DdTricks = *ended.tricks;
        if (ended.tricksUnreadable && !unreadAnalysis.contains(ended.board)) unreadAnalysis << ended.board;
    }

    PbnGame game;
    QSet<int> severalGames_;
    int stretch_ = 0;
    QHash<QString, QString> earlier_;  // each tag's value in the last game that had it
};

// Runs the scanner over the whole file; the error, "###" filled, or empty.
// False, after the load error box, when the file could not be read.
bool ScanFile(PbnTagSink& sink, QString& error)
{
    TextLineReader reader(BoardSetFileName);
    if (!OpenForLoad(reader)) return false;
    PbnScanner scanner(sink);
    QString line;
    while (error.isEmpty() && reader.ReadLine(line)) {
        error = scanner.ScanLine(line);
        if (!error.isEmpty()) error.replace(QStringLiteral("###"), QString::number(scanner.lineNumber));
    }
    if (LoadReadFailed(reader)) return false;
    if (error.isEmpty()) error = scanner.AtEnd();
    if (error.isEmpty()) sink.GameBreak();  // the end of the file ends the last game
    return true;
}

QString TagLine(const QString& name, const QString& value)
{
    return u'[' + name + QStringLiteral(" \"") + value + QStringLiteral("\"]");
}

// A free text as a tag value that every reader gives back as it is: a
// backslash and a double quote escaped, and "##" before a text that begins
// with "#" (readers take "#" as the value of the game before and "##text" as
// "text").
QString Escaped(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'"', QStringLiteral("\\\""));
    if (text.startsWith(u'#')) text.prepend(QStringLiteral("##"));
    return text;
}

bool Analysed(const BoardRecord& board)
{
    for (int i = 0; i < 20; ++i)
        if (board.DdTricks[i] != 0) return true;
    return false;
}

int TricksWritten(std::uint8_t value) { return std::min<int>(value, 7); }

// The boards that games named but no game dealt, each with the line of its
// first Board tag: "7 (line 40)".
QStringList BoardsWithoutDeal(const GameBuilder& games)
{
    QStringList boards;
    for (auto it = games.gamesWithoutDeal.cbegin(); it != games.gamesWithoutDeal.cend(); ++it)
        if (BoardSet[it.key()].BoardNumber == 0) boards << BoardAndLine(it.key(), it.value());
    return boards;
}

// Tells the operator, once each, what the file gave that did not load as
// given: deals without a board, boards without a deal, boards given again,
// deals without four hands or with hands of neither 13 cards nor none,
// analysis that could not be read.
void TellWhatLoadedOtherwise(const GameBuilder& games)
{
    if (!games.skippedLines.isEmpty()) ShowLoadNotice(MsgDealsWithoutBoardSkipped, games.skippedLines);
    if (const QStringList boards = BoardsWithoutDeal(games); !boards.isEmpty())
        ShowLoadNotice(MsgBoardsWithoutDeal, boards);
    const auto boardList = [](QList<int> boards) {
        std::sort(boards.begin(), boards.end());
        QStringList list;
        for (int board : boards) list << QString::number(board);
        return list;
    };
    if (!games.repeatedBoards.isEmpty())
        ShowLoadNotice(MsgBoardsRepeatedWithOtherDeal, boardList(games.repeatedBoards));
    QStringList shortHands;
    QStringList fewHands;
    for (int n = FirstBoard; n <= LastBoard; ++n) {
        if (BoardSet[n].BoardNumber == 0) continue;
        const QString board = BoardAndLine(n, games.dealLines[std::size_t(n)]);
        if (games.dealHands[std::size_t(n)] != 4) fewHands << board;
        if (HasHandOfNeither13NorNone(BoardSet[n])) shortHands << board;
    }
    if (!fewHands.isEmpty()) ShowLoadNotice(MsgDealsWithoutFourHands, fewHands);
    if (!shortHands.isEmpty()) ShowLoadNotice(MsgHandsNotThirteenCards, shortHands);
    // A board whose analysis another of its games gave has lost nothing.
    QList<int> withoutAnalysis;
    for (int board : games.unreadAnalysis)
        if (!Analysed(BoardSet[board])) withoutAnalysis << board;
    if (!withoutAnalysis.isEmpty()) ShowLoadNotice(MsgAnalysisLeftOut, boardList(withoutAnalysis));
}

}  // namespace

int HasPbnForbiddenChars(const QString& text)
{
    // A value stands on one line; everything else is written escaped where needed.
    return int(text.indexOf(u'\r')) + 1 + int(text.indexOf(u'\n')) + 1;
}

QString PbnDealString(const BoardRecord& board, int dealer)
{
    QString deal = HandNames[dealer].left(1) + u':';
    for (int k = 0; k < 4; ++k) {
        const int hand = (dealer - 1 + k) % 4 + 1;
        QString cards = HandToText(board, hand);
        if (cards == u"...") cards = QStringLiteral("-");  // a hand without cards
        deal += cards;
        if (k < 3) deal += u' ';
    }
    return deal;
}

std::uint8_t LoadPbnFile(const QString& /*formatName*/)
{
    auto refuse = [](const QString& text) {
        ReportLoadFormatError(text);
        return std::uint8_t(0);
    };
    {
        TextLineReader reader(BoardSetFileName);
        if (!OpenForLoad(reader)) return 0;
        if (reader.AtEnd()) return refuse(Messages[MsgFileEmpty]);
    }
    // The first reading only finds the stretches without empty lines between
    // games; its errors come again, or an earlier one, in the second.
    SeveralGamesFinder finder;
    QString error;
    if (!ScanFile(finder, error)) return 0;
    LastBoard = 0;
    GameBuilder games(finder.severalGames);
    error.clear();
    if (!ScanFile(games, error)) return 0;
    if (!error.isEmpty()) return refuse(error);

    FirstBoard = 0;
    LastBoard = 0;
    for (int n = 1; n <= MaxBoardNumber; ++n) {
        if (BoardSet[n].BoardNumber == 0) continue;
        if (FirstBoard == 0) FirstBoard = std::int16_t(n);
        LastBoard = std::int16_t(n);
    }
    if (LastBoard < 1) {
        if (const QStringList boards = BoardsWithoutDeal(games); !boards.isEmpty())
            return refuse(FilledMessage(MsgNoBoardWithDeal, ListWithinLimit(boards, LoadNoticeListLimit)));
        if (games.skippedLines.isEmpty()) return refuse(NoBoardFoundText());
        return refuse(FilledMessage(MsgNoBoardDealsSkipped, ListWithinLimit(games.skippedLines, LoadNoticeListLimit)));
    }
    for (int n = FirstBoard; n <= LastBoard; ++n) ComputeBoardStats(BoardSet[n]);

    TellWhatLoadedOtherwise(games);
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
            write(
                TagLine(QStringLiteral("OptimumResultTable"), QStringLiteral("Declarer;Denomination\\2R;Result\\2R")));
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
