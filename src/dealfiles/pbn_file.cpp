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

#include <QStringList>

#include <array>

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

QString Filled(int message, const QString& detail)
{
    QString text = Messages[message];
    text.replace(QStringLiteral("***"), detail);
    return text;
}

QString UnexpectedChar(QChar c) { return Filled(MsgUnexpectedCharInLine, QString(c)); }

bool IsAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsNameChar(QChar c) { return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; }

// Where the reader stands between the lines of one file. A game section ends
// at an empty line; every tag of a section belongs to that section's board,
// so a Dealer or Vulnerable that comes before the Board waits for it.
struct PbnScan {
    std::int16_t currentBoard = 0;   // 0 until the section's Board
    PbnOrder order = PbnOrder::Start;
    bool inComment = false;          // inside { } that goes on past the line
    std::vector<std::pair<QString, QString>> waiting;

    void EndSection()
    {
        currentBoard = 0;
        order = PbnOrder::Start;
        waiting.clear();
    }
};

// A tag value from the character after its opening quote: up to the closing
// quote, with \" and \\ read as the characters. Returns the position of the
// closing quote, or -1 when a "]" or the line's end comes first.
qsizetype ReadValue(const QString& line, qsizetype from, QString& value)
{
    value.clear();
    for (qsizetype i = from; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'"' || line[i + 1] == u'\\')) {
            value += line[++i];
        } else if (c == u'"') {
            return i;
        } else if (c == u']') {
            return -1;
        } else {
            value += c;
        }
    }
    return -1;
}

// Interprets one tag of the section; Dealer and Vulnerable before the
// section's Board are checked now and applied with the Board.
QString TakeTag(const QString& name, const QString& value, PbnScan& scan)
{
    if ((name == u"Dealer" || name == u"Vulnerable") && scan.currentBoard < 1) {
        std::int16_t noBoard = 0;
        QString error = ApplyPbnTag(name, value, noBoard, scan.order);
        if (error.isEmpty()) scan.waiting.emplace_back(name, value);
        return error;
    }
    QString error = ApplyPbnTag(name, value, scan.currentBoard, scan.order);
    if (error.isEmpty() && name == u"Board") {
        for (const auto& [waitingName, waitingValue] : scan.waiting)
            ApplyPbnTag(waitingName, waitingValue, scan.currentBoard, scan.order);
        scan.waiting.clear();
    }
    return error;
}

// Reads every tag pair of one line outside commentary ({ } over any number of
// lines, ";" to the end of the line, lines starting with "%"); returns the
// first error.
QString ScanLine(const QString& line, PbnScan& scan)
{
    if (!scan.inComment) {
        if (line.trimmed().isEmpty()) {
            scan.EndSection();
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
        if (c == u'{') scan.inComment = true;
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
            while (quote < length && line[quote] == u' ') ++quote;
            if (quote < length && line[quote] == u'"') {
                const qsizetype close = ReadValue(line, quote + 1, value);
                const qsizetype end = close >= 0 ? close : line.indexOf(u']', quote);
                if (end < 0) return {};
                p = end + 1;
            }
            continue;
        }
        qsizetype openQuote = nameEnd;
        while (openQuote < length && line[openQuote] != u'"' && line[openQuote] != u']') ++openQuote;
        if (openQuote == length || line[openQuote] != u'"') return Filled(MsgExpectedCharMissing, QStringLiteral("\""));
        const qsizetype closeQuote = ReadValue(line, openQuote + 1, value);
        if (closeQuote < 0) return Filled(MsgExpectedCharMissing, QStringLiteral("\""));
        const qsizetype bracket = line.indexOf(u']', closeQuote);
        if (bracket < 0) return Filled(MsgExpectedCharMissing, QStringLiteral("]"));
        p = bracket + 1;
        QString error = TakeTag(name, value, scan);
        if (!error.isEmpty()) return error;
    }
    return {};
}

QString ApplyBoard(const QString& value, std::int16_t& currentBoard)
{
    for (QChar c : value)
        if (c < u'0' || c > u'9') return UnexpectedChar(c);
    bool fits = false;
    const int number = value.toInt(&fits);   // a number too long for any integer does not fit
    if (!fits || number < 1 || number > MaxBoardNumber) return Messages[MsgBadBoardNumberInLine];
    currentBoard = std::int16_t(number);
    BoardSet[number] = EmptyBoard;
    BoardSet[number].BoardNumber = std::int16_t(number);
    return {};
}

QString ApplyDealer(const QString& value, std::int16_t currentBoard)
{
    const qsizetype hand = value.size() == 1 ? QStringLiteral("NESW").indexOf(value[0].toUpper()) : -1;
    if (hand < 0) return Filled(MsgInvalidString, u'"' + value + u'"');
    // Before the first Board tag there is no board to change.
    if (currentBoard >= 1) BoardSet[currentBoard].Dealer = std::uint8_t(hand + 1);
    return {};
}

QString ApplyVulnerable(const QString& value, std::int16_t currentBoard)
{
    for (const VulnerabilityName& name : VulnerabilityNames) {
        if (value != QLatin1StringView(name.name)) continue;
        if (currentBoard >= 1) BoardSet[currentBoard].Vulnerability = name.value;
        return {};
    }
    return Filled(MsgInvalidString, u'"' + value + u'"');
}

QString ApplyDeal(const QString& value, BoardRecord& board)
{
    if (value.isEmpty()) return Filled(MsgExpectedCharMissing, QStringLiteral(":"));
    const qsizetype first = QStringLiteral("NESW").indexOf(value[0].toUpper());
    if (first < 0) return UnexpectedChar(value[0]);
    if (value.size() < 2 || value[1] != u':') return Filled(MsgExpectedCharMissing, QStringLiteral(":"));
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
                if (board.Holder[card] != 0) return Filled(MsgDuplicateCardInLine, QString(c));
                board.Holder[card] = std::uint8_t(hand);
            }
        }
        while (i < length && value[i] == u' ') ++i;
        if (++groups > 5) return Messages[MsgTooManyHandChanges];
        hand = hand % 4 + 1;
    }
    return {};
}

// Tricks above six for one character of DoubleDummyTricks, -1 when it is none.
int TricksOf(QChar c)
{
    if (c >= u'0' && c <= u'6') return 0;
    const qsizetype value = TrickCharacters.indexOf(c.toLower());
    return value > 0 ? int(value) : -1;
}

QString ApplyDoubleDummy(const QString& value, BoardRecord& board)
{
    if (value.size() != 20) return Messages[MsgBadStringLength];
    QString error;
    for (int k = 0; k < 20; ++k) {
        int tricks = TricksOf(value[k]);
        if (tricks < 0) {
            tricks = 0;
            error = UnexpectedChar(value[k]);   // the last bad one is named
        }
        board.DdTricks[PbnDeclarerOrder[k / 5] * 5 + k % 5] = std::uint8_t(tricks);
    }
    return error;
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

QString ApplyPbnTag(const QString& tagName, const QString& value, std::int16_t& currentBoard, PbnOrder& order)
{
    if (tagName == u"Event" || tagName == u"Site" || tagName == u"Date") {
        if (value.isEmpty() || value == u"#" || value == u"##") return {};
        QString text = value;
        for (int i = 0; i < 2 && text.startsWith(u'#'); ++i) text.remove(0, 1);
        const EventField field = tagName == u"Event" ? EventField::Name
                                 : tagName == u"Site" ? EventField::Site
                                                      : EventField::Date;
        PutEventText(field, text);
        return {};
    }
    if (tagName == u"Board") {
        order = PbnOrder::AfterBoard;
        return ApplyBoard(value, currentBoard);
    }
    if (tagName == u"Dealer") return ApplyDealer(value, currentBoard);
    if (tagName == u"Vulnerable") return ApplyVulnerable(value, currentBoard);
    if (tagName == u"Deal") {
        if (order != PbnOrder::AfterBoard || currentBoard < 1) return Messages[MsgTokenOrder];
        order = PbnOrder::AfterDeal;
        return ApplyDeal(value, BoardSet[currentBoard]);
    }
    if (tagName == u"DoubleDummyTricks") {
        if (order != PbnOrder::AfterDeal || currentBoard < 1) return Messages[MsgTokenOrder];
        return ApplyDoubleDummy(value, BoardSet[currentBoard]);
    }
    return {};
}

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
    int lineNumber = 0;
    QString error;
    QString line;
    while (error.isEmpty() && reader.ReadLine(line)) {
        ++lineNumber;
        error = ScanLine(line, scan);
    }
    if (LoadReadFailed(reader)) return 0;
    if (!error.isEmpty()) return refuse(error.replace(QStringLiteral("###"), QString::number(lineNumber)));

    FirstBoard = 0;
    LastBoard = 0;
    for (int n = 1; n <= MaxBoardNumber; ++n) {
        if (BoardSet[n].BoardNumber == 0) continue;
        if (FirstBoard == 0) FirstBoard = std::int16_t(n);
        LastBoard = std::int16_t(n);
    }
    if (LastBoard < 1) return refuse(NoBoardFoundText());
    for (int n = FirstBoard; n <= LastBoard; ++n) ComputeBoardStats(BoardSet[n]);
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
