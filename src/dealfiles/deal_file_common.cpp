#include "dealfiles/deal_file_common.h"

#include "core/board_set.h"
#include "platform/prompts.h"

#include <QStringList>


QString FilledMessage(MessageSlot slot, const QString& fill)
{
    QString text = Messages[slot];
    text.replace(QStringLiteral("***"), fill);
    return text;
}

int RankOfLetter(char c) { return c == 0 ? 0 : int(RankLetters.indexOf(QLatin1Char(c))) + 1; }

void StoreLoadedBoard(BoardRecord record, std::int16_t boardNumber)
{
    ComputeBoardStats(record);
    record.Vulnerability = DefaultVulnerability(boardNumber);
    record.Dealer = DefaultDealer(boardNumber);
    record.BoardNumber = boardNumber;
    BoardSet[boardNumber] = record;
}

QString NumberedLoadError(QString errorText, int number, bool inLine)
{
    errorText.replace(QStringLiteral("###"), QString::number(number));
    if (inLine) errorText.replace(QStringLiteral("record"), QStringLiteral("line"));
    return errorText;
}

void ReportLoadFormatError(const QString& text)
{
    ShowStatus(QStringLiteral("Load operation aborted"));
    ShowMessage(FirstLineNamingFile(text, BoardSetFileName), MsgStyle::Critical, QStringLiteral("Load Error"));
}

QString NoBoardFoundText()
{
    return QString(Messages[MsgFileEmpty]).replace(QStringLiteral("File is empty"), QStringLiteral("No board found"));
}

bool TakeNextBoard(const QString& error, const BoardRecord& record, int position, bool inLine)
{
    if (!error.isEmpty()) {
        ReportLoadFormatError(NumberedLoadError(error, position, inLine));
        return false;
    }
    if (LastBoard == MaxBoardNumber) {
        ReportLoadFormatError(Messages[MsgTooManyRecords]);
        return false;
    }
    ++LastBoard;
    StoreLoadedBoard(record, LastBoard);
    return true;
}

bool OpenForLoad(QFile& file)
{
    FileFailure failure;
    if (OpenRegularFileForReading(file, &failure)) return true;
    ShowLoadError(failure);
    return false;
}

bool OpenForLoad(TextLineReader& reader)
{
    FileFailure failure;
    if (reader.Open(&failure)) return true;
    ShowLoadError(failure);
    return false;
}

bool NextLine(TextLineReader& reader, QByteArray& line)
{
    QString text;
    if (!reader.ReadLine(text)) return false;
    line = text.toLatin1();
    return true;
}

bool LoadReadFailed(const TextLineReader& reader)
{
    FileFailure failure;
    if (!reader.Failed(&failure)) return false;
    ShowLoadError(failure);
    return true;
}

std::uint8_t WriteBoardFile(const QString& path, const QByteArray& bytes)
{
    FileFailure failure;
    if (ReplaceFile(path, bytes, &failure)) return 1;
    ShowSaveError(failure);
    return 0;
}

std::uint8_t WriteBoardTextFile(const QString& path, const QStringList& lines)
{
    if (!SingleByteTextAccepted(lines, QStringLiteral("Save Board Set"))) return 0;
    QByteArray bytes;
    for (const QString& line : lines) bytes += SingleByteText(line) + "\r\n";
    return WriteBoardFile(path, TextFileReadingBack(bytes));
}
