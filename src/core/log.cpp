/*
 * Appends lines to a monthly text file in the data folder and turns a board into one line of text.
 * InitLogFile enters the folder, fixes the file path and raises LogEnabled, which starts at 0, so
 * lines logged before that are dropped. WriteLogLine and LogBoardRange both go through
 * WriteLogLines, which tests the flag, escapes control characters and appends. A failed write
 * clears the flag, so later lines are dropped without another box.
 */
#include "core/log.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString DataDrive;
std::uint8_t LogEnabled = 0;
QString LogFilePath;

void SetDataDrive() { DataDrive = HomeFolder(); }

QString DataFolderPath() { return DataDrive + QStringLiteral("/Quorvel_Data"); }

bool EnterDataFolder(int* errorNumber)
{
    if (DataDrive.isEmpty()) SetDataDrive();
    const QString folder = DataFolderPath();
    // The result of mkpath is not looked at: chdir decides, and it fails when the folder could not
    // be made. The current folder changes for the whole process.
    QDir().mkpath(folder);
    if (::chdir(QFile::encodeName(folder).constData()) == 0) return true;
    if (errorNumber) *errorNumber = errno;
    return false;
}

QString LogFileNameFor(const QDate& date) { return QStringLiteral("Log_%1_%2.txt").arg(date.year()).arg(date.month()); }

void ResetLogState()
{
    LogEnabled = 0;
    LogFilePath.clear();
    DataDrive.clear();
}

void InitLogFile()
{
    LogEnabled = 1;
    int errorNumber = 0;
    if (EnterDataFolder(&errorNumber)) {
        // The name is taken once here, so a run that passes the end of a month goes on in the file
        // it started with.
        LogFilePath = DataFolderPath() + u'/' + LogFileNameFor(CurrentClock().Now().date());
        return;
    }
    // Cleared before the box, because ShowMessage also writes to the log: with the flag still up
    // and no path, that write would fail with ENOENT and raise a second box.
    LogEnabled = 0;
    QString text = Messages[MsgDataFolderError];
    text.replace(QStringLiteral("***"), ProgramFolder());
    text.replace(QStringLiteral("###"),
                 QStringLiteral("Error: %1, %2").arg(errorNumber).arg(ErrorDescription(errorNumber)));
    ShowMessage(text, MsgStyle::Exclamation, QStringLiteral("Directory Error"));
}

namespace {

// Appends the lines; returns 0 or the error number.
int AppendLines(const QString& path, const QStringList& lines)
{
    if (path.isEmpty()) return ENOENT;
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    QByteArray bytes;
    // Escaping comes before "\r\n" is added, so the only real line breaks in the file are the ones
    // added here.
    for (const QString& line : lines) bytes += LogLineText(line).toLatin1() + "\r\n";
    int error = 0;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        // write may take fewer bytes than asked for; the loop goes on from the first byte not yet
        // written.
        data += written;
        left -= written;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Writes the lines in one write, or switches logging off with its box.
void WriteLogLines(const QStringList& lines)
{
    if (LogEnabled == 0) return;
    int error = AppendLines(LogFilePath, lines);
    if (error == 0) return;
    LogEnabled = 0;
    // MsgBox and not ShowMessage, which would send the failure to the log as well.
    MsgBox(QStringLiteral("Error: %1, %2").arg(error).arg(ErrorDescription(error)) + CrLf +
               QStringLiteral("File Name: ") + LogFilePath,
           MsgStyle::Critical, QStringLiteral("Log Write Error"));
}

}  // namespace

QString LogLineText(const QString& line)
{
    QString text;
    text.reserve(line.size());
    for (QChar c : line) {
        const char16_t code = c.unicode();
        // Codes 0x7F to 0x9F are control characters too. The last branch therefore sees 0x9F at
        // most, which fits in one byte.
        if (code >= 0x20 && (code < 0x7F || code > 0x9F)) {
            text += c;
        } else if (code == u'\r') {
            text += QStringLiteral("\\r");
        } else if (code == u'\n') {
            text += QStringLiteral("\\n");
        } else if (code == u'\t') {
            text += QStringLiteral("\\t");
        } else {
            text += QStringLiteral("\\x") + HexByte(code);
        }
    }
    return text;
}

void WriteLogLine(const QString& line) { WriteLogLines({line}); }

QString LogTimeOfDay() { return QLocale::c().toString(CurrentClock().Now().time(), QStringLiteral("h:mm:ss AP")); }

QString HandToText(const BoardRecord& board, int hand)
{
    QString text;
    int suit = 1;
    for (int card = 1; card <= 52; ++card) {
        if (board.Holder[card] != hand) continue;
        // One dot for each suit passed, so empty suits leave dots side by side: hearts A K and
        // club 2 alone give ".AK..2". CardSuit must not fall as the card number rises, or this
        // loop would not end.
        while (suit != CardSuit[card]) {
            text += u'.';
            ++suit;
        }
        text += QLatin1Char(static_cast<char>(CardRankChar[card]));
    }
    for (; suit < 4; ++suit) text += u'.';
    return text;
}

QString BoardToText(const BoardRecord& board, std::uint8_t withId)
{
    QString text;
    // A full board with its id takes 4 * (13 + 3 + 1) = 68 characters for the hands and 1 + 24 + 2
    // + 8 = 35 for the id, 103 in all.
    text.reserve(112);
    for (int hand = 1; hand <= 4; ++hand) text += HandToText(board, hand) + u' ';
    if (withId == 1) {
        text += u' ';
        for (int i = 0; i < 12; ++i) text += HexByte(board.DealId[i]);
        text += QStringLiteral("  ");
        for (int i = 12; i < 16; ++i) text += HexByte(board.DealId[i]);
    }
    return text;
}

// The lines go to the file in one write: a generated set logs up to 640 of them.
void LogBoardRange(int first, int last, std::uint8_t withId)
{
    QStringList lines;
    for (int n = first; n <= last; ++n) {
        // Keeps the index inside BoardSet; numbers out of range are passed over and the rest are
        // still logged.
        if (n < 0 || n > MaxBoardNumber) continue;
        lines << QStringLiteral("   %1 : ").arg(n, 3, 10, QLatin1Char('0')) + BoardToText(BoardSet[n], withId);
    }
    if (!lines.isEmpty()) WriteLogLines(lines);
}
