#include "core/history.h"

#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "platform/host.h"
#include "platform/prompts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::array<std::uint8_t, HistoryCapacity + 1> HistoryKinds{};
std::array<BoardRecord, HistoryCapacity + 1> HistoryBoards{};
std::vector<QString> HistorySessionNames(1);
std::vector<int> HistorySessionRecord(1);
int HistorySessionCount = 0;
int HistoryWritePos = 1;
int HistoryMaxRecord = 0;
std::uint8_t HistoryEnabled = 0;
HistoryRecord HistoryBuffer{};
std::uint64_t HistoryVersion = 0;

namespace {

int historyFile = -1;

const QString HistoryFileName = QStringLiteral("history1.dat");
const QString OldHistoryFileName = QStringLiteral("history.dat");

QByteArray NativePath(const QString& path) { return QFile::encodeName(path); }

void CloseFile(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Messages 78 to 80 name the program folder and the system error.
void ShowHistoryFailure(MessageSlot slot, const QString& title, int errorNumber)
{
    QString text = Messages[slot];
    text.replace(QStringLiteral("***"), ProgramFolder());
    text.replace(QStringLiteral("###"),
                 QStringLiteral("Error: %1, %2").arg(errorNumber).arg(ErrorDescription(errorNumber)));
    ShowMessage(text, MsgStyle::Exclamation, title);
}

// Trims blanks only, so that other characters of a stored name stay part of it.
QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

void ClearSessions()
{
    HistorySessionNames.assign(1, QString());
    HistorySessionRecord.assign(1, 0);
    HistorySessionNames.reserve(257);
    HistorySessionRecord.reserve(257);
    HistorySessionCount = 0;
}

void AddSession(const QString& name, int recordNo)
{
    HistorySessionNames.push_back(name);
    HistorySessionRecord.push_back(recordNo);
    ++HistorySessionCount;
}

QString NameBytes(const HistoryRecord& record, int first)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(record.data()) + first, HistoryRecordSize - first);
}

// Reads up to `maxBytes` from the start of the file; returns 0 or the error
// number (the bytes read before an error are kept).
int ReadWholeFile(int fd, QByteArray& bytes, qsizetype maxBytes)
{
    bytes.resize(maxBytes);
    qsizetype filled = 0;
    while (filled < maxBytes) {
        ssize_t got = ::pread(fd, bytes.data() + filled, static_cast<size_t>(maxBytes - filled), filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            bytes.resize(filled);
            return error;
        }
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return 0;
}

int WriteAt(int fd, const std::uint8_t* data, qsizetype length, off_t offset)
{
    while (length > 0) {
        ssize_t written = ::pwrite(fd, data, static_cast<size_t>(length), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        length -= written;
        offset += written;
    }
    return 0;
}

HistoryRecord RecordAt(const QByteArray& bytes, int index)
{
    HistoryRecord record;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + qsizetype(index) * HistoryRecordSize,
                HistoryRecordSize, record.begin());
    return record;
}

// True when the file's length can be read: a failure counts as no file.
bool FileExists(const QString& path)
{
    struct stat info {};
    return ::stat(NativePath(path).constData(), &info) == 0;
}

// The converted records of an old history file: its recorded sets from the
// oldest, each with blank second and third name parts, then its end marker.
// Empty when the old file has no end marker or no recorded set.
std::vector<HistoryRecord> ConvertedRecords(const std::vector<HistoryRecord>& old)
{
    std::vector<HistoryRecord> out;
    const std::size_t count = old.size();
    auto marker =
        std::find_if(old.begin(), old.end(), [](const HistoryRecord& r) { return r[0] == HistoryKind::EndMarker; });
    if (marker == old.end()) return out;
    auto next = [count](std::size_t i) { return i + 1 == count ? 0 : i + 1; };

    // The oldest recorded set follows the marker, perhaps after boards whose
    // header the ring has already overwritten.
    std::size_t i = next(std::size_t(marker - old.begin()));
    while (old[i][0] != HistoryKind::SetHeader && old[i][0] != HistoryKind::EndMarker) i = next(i);
    if (old[i][0] == HistoryKind::EndMarker) return out;

    HistoryRecord blankPart;
    blankPart.fill(' ');
    std::vector<std::size_t> setStarts;
    for (;;) {
        setStarts.push_back(out.size());
        out.push_back(old[i]);
        blankPart[0] = HistoryKind::NameSecond;
        out.push_back(blankPart);
        blankPart[0] = HistoryKind::NameThird;
        out.push_back(blankPart);
        for (i = next(i); old[i][0] != HistoryKind::SetHeader && old[i][0] != HistoryKind::EndMarker; i = next(i))
            out.push_back(old[i]);
        if (old[i][0] == HistoryKind::EndMarker) break;
    }
    out.push_back(old[i]);

    // Two more header records a set can make a full old ring too long for the
    // new one: the oldest sets give way, as they would in the ring. When the
    // newest set alone is too long, its oldest records go, as they would too.
    constexpr std::size_t capacity = HistoryCapacity;
    if (out.size() > capacity) {
        auto keep = std::find_if(setStarts.begin(), setStarts.end(),
                                 [&](std::size_t start) { return out.size() - start <= capacity; });
        const std::size_t first = keep != setStarts.end() ? *keep : out.size() - capacity;
        out.erase(out.begin(), out.begin() + std::ptrdiff_t(first));
    }
    return out;
}

// Copies the recorded sets of the old history file into a new
// "history1.dat". Any failure ends the copy quietly.
void ConvertOldHistory(const QString& oldPath, const QString& newPath)
{
    ShowStatus(QStringLiteral("Copy old history file..."));
    int oldFile = ::open(NativePath(oldPath).constData(), O_RDONLY | O_CLOEXEC);
    if (oldFile < 0) return;
    // Never over an existing file, whatever its length could not tell.
    int newFile = ::open(NativePath(newPath).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (newFile < 0) {
        CloseFile(oldFile);
        return;
    }
    QByteArray bytes;
    bool copied = ReadWholeFile(oldFile, bytes, qsizetype(HistoryCapacity) * HistoryRecordSize) == 0;
    if (copied) {
        std::vector<HistoryRecord> old;
        for (int i = 0; i < int(bytes.size() / HistoryRecordSize); ++i) old.push_back(RecordAt(bytes, i));
        const std::vector<HistoryRecord> out = ConvertedRecords(old);
        copied = out.empty() || WriteAt(newFile, out.front().data(), qsizetype(out.size()) * HistoryRecordSize, 0) == 0;
    }
    CloseFile(oldFile);
    CloseFile(newFile);
    if (copied) ShowStatus(QStringLiteral("Old history file copied    "));
}

// What a record read at start-up turned out to be.
enum class RecordRead { Board, Other, Damaged };

// One record read at start-up, stored at HistoryMaxRecord + 1. A board record
// must hold a deal of four 13-card hands; it and any kind this program never
// writes are damaged (an interrupted append leaves records of zero bytes,
// which would read as all 52 cards in the North hand) and kept out of use.
RecordRead TakeRecord(const HistoryRecord& record)
{
    ++HistoryMaxRecord;
    HistoryKinds[HistoryMaxRecord] = record[0];
    switch (record[0]) {
    case HistoryKind::EndMarker: HistoryWritePos = HistoryMaxRecord; return RecordRead::Other;
    case HistoryKind::SetHeader: AddSession(NameBytes(record, 3), HistoryMaxRecord); return RecordRead::Other;
    case HistoryKind::NameSecond:
    case HistoryKind::NameThird: return RecordRead::Other;  // joined to their header's name once all records are read
    case HistoryKind::Board: {
        HistoryBuffer = record;
        BoardRecord board = UnpackHistoryBoard();
        ComputeBoardStats(board);
        if (board.Status == 2) {
            HistoryBoards[HistoryMaxRecord] = board;
            return RecordRead::Board;
        }
        break;
    }
    default: break;
    }
    HistoryKinds[HistoryMaxRecord] = HistoryKind::Damaged;
    return RecordRead::Damaged;
}

// Told once at start-up, so the operator knows why the history holds less
// than the file.
void TellDamagedRecords(int count)
{
    ShowMessage(count == 1 ? QStringLiteral("1 damaged history record skipped")
                           : QStringLiteral("%1 damaged history records skipped").arg(count),
                MsgStyle::Exclamation, QStringLiteral("History Read Error"));
}

// A set's name goes on in the two records after its header, going round the
// ring. Name parts anywhere else are left over from a set whose header a
// later set has overwritten: they belong to no set.
void JoinNameParts(const QByteArray& bytes)
{
    const int records = int(bytes.size() / HistoryRecordSize);
    for (int i = 1; i <= HistorySessionCount; ++i) {
        const int second = HistorySessionRecord[i] % HistoryCapacity + 1;
        const int third = second % HistoryCapacity + 1;
        if (second <= records && HistoryKinds[second] == HistoryKind::NameSecond)
            HistorySessionNames[i] += NameBytes(RecordAt(bytes, second - 1), 1);
        if (third <= records && HistoryKinds[third] == HistoryKind::NameThird)
            HistorySessionNames[i] += NameBytes(RecordAt(bytes, third - 1), 1);
    }
}

// Puts HistoryBuffer at record HistoryWritePos; `advance` moves the write
// position on. Returns 0 or the error number.
int WriteHistoryRecord(bool advance)
{
    const off_t offset = off_t(HistoryWritePos - 1) * HistoryRecordSize;
    if (int error = WriteAt(historyFile, HistoryBuffer.data(), HistoryRecordSize, offset)) return error;
    HistoryKinds[HistoryWritePos] = HistoryBuffer[0];
    HistoryMaxRecord = std::max(HistoryMaxRecord, HistoryWritePos);
    if (advance) HistoryWritePos = HistoryWritePos % HistoryCapacity + 1;
    return 0;
}

void PutNamePart(const QByteArray& name, int firstChar, int firstByte)
{
    for (int b = firstByte; b < HistoryRecordSize; ++b)
        HistoryBuffer[b] = std::uint8_t(name[firstChar + b - firstByte]);
}

}  // namespace

QString HistoryFilePath() { return DataFolderPath() + u'/' + HistoryFileName; }

void CloseHistory()
{
    CloseFile(historyFile);
    HistoryEnabled = 0;
}

void ResetHistoryState()
{
    CloseHistory();
    HistoryKinds.fill(0);
    HistoryBoards.fill(EmptyBoard);
    ClearSessions();
    HistoryWritePos = 1;
    HistoryMaxRecord = 0;
    HistoryBuffer.fill(0);
    ++HistoryVersion;
}

void LoadHistory()
{
    ResetHistoryState();
    HistoryEnabled = 1;
    SetDataDrive();

    int error = 0;
    if (!EnterDataFolder(&error)) {
        ShowHistoryFailure(MsgDataFolderError, QStringLiteral("Directory Error"), error);
        HistoryEnabled = 0;
        return;
    }

    const QString path = HistoryFilePath();
    const QString oldPath = ProgramFolder() + u'/' + OldHistoryFileName;
    if (!FileExists(path) && QFileInfo(oldPath).size() > 0) ConvertOldHistory(oldPath, path);

    historyFile = ::open(NativePath(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (historyFile < 0) {
        ShowHistoryFailure(MsgHistoryReadError, QStringLiteral("History Read Error"), errno);
        HistoryEnabled = 0;
        return;
    }

    // The ring never holds more than its capacity: records past it are not
    // part of it, and a trailing part shorter than a record is a record cut
    // short.
    QByteArray bytes;
    error = ReadWholeFile(historyFile, bytes, qsizetype(HistoryCapacity) * HistoryRecordSize);
    int boards = 0;
    int damaged = bytes.size() % HistoryRecordSize != 0 ? 1 : 0;
    int lastSound = 0;  // the last record that is not damaged
    bool markerFound = false;
    const int records = int(bytes.size() / HistoryRecordSize);
    for (int i = 0; i < records; ++i) {
        const HistoryRecord record = RecordAt(bytes, i);
        markerFound = markerFound || record[0] == HistoryKind::EndMarker;
        const RecordRead read = TakeRecord(record);
        if (read == RecordRead::Board) ++boards;
        if (read == RecordRead::Damaged)
            ++damaged;
        else
            lastSound = HistoryMaxRecord;
    }
    JoinNameParts(bytes);
    if (error != 0) {
        ShowHistoryFailure(MsgHistoryReadError, QStringLiteral("History Read Error"), error);
        CloseFile(historyFile);
        HistoryEnabled = 0;
        return;
    }

    // Without an end marker (a set whose writing was cut off) the next set
    // goes after the last readable record: no readable record is overwritten
    // while the ring still has room, and a damaged tail is written over.
    if (!markerFound) HistoryWritePos = lastSound % HistoryCapacity + 1;
    HistoryEnabled = 1;
    HistoryKinds[HistoryWritePos] = HistoryKind::EndMarker;
    if (damaged > 0) TellDamagedRecords(damaged);
    ShowStatus(QStringLiteral("History records: %1").arg(boards));
}

void AppendHistory(const QString& name)
{
    if (LastBoard < 1 || HistoryEnabled == 0 || historyFile < 0) return;
    const QString trimmed = TrimBlanks(name).left(HistoryNameLength);
    if (trimmed.isEmpty()) return;
    const QByteArray padded = trimmed.leftJustified(HistoryNameLength, u' ').toLatin1();
    ++HistoryVersion;

    int error = 0;
    const int count = LastBoard - FirstBoard + 1;
    HistoryBuffer[0] = HistoryKind::SetHeader;
    HistoryBuffer[1] = std::uint8_t(count % 100);
    HistoryBuffer[2] = std::uint8_t(count / 100);
    PutNamePart(padded, 0, 3);
    const int headerRecord = HistoryWritePos;
    error = WriteHistoryRecord(true);
    if (error == 0) {
        AddSession(trimmed, headerRecord);
        HistoryBuffer[0] = HistoryKind::NameSecond;
        PutNamePart(padded, 13, 1);
        error = WriteHistoryRecord(true);
    }
    if (error == 0) {
        HistoryBuffer[0] = HistoryKind::NameThird;
        PutNamePart(padded, 28, 1);
        error = WriteHistoryRecord(true);
    }
    const int first = std::max<int>(FirstBoard, 1);
    const int last = std::min<int>(LastBoard, MaxBoardNumber);
    for (int b = first; error == 0 && b <= last; ++b) {
        const BoardRecord& board = BoardSet[b];
        if (board.Status != 2) continue;
        HistoryBuffer[0] = HistoryKind::Board;
        HistoryBuffer[1] = std::uint8_t(b % 100);
        HistoryBuffer[2] = std::uint8_t(b / 100);
        PackHistoryBoard(board);
        const int recordNo = HistoryWritePos;
        error = WriteHistoryRecord(true);
        if (error == 0) HistoryBoards[recordNo] = board;
    }
    if (error == 0) {
        HistoryBuffer.fill('=');
        HistoryBuffer[0] = HistoryKind::EndMarker;
        error = WriteHistoryRecord(false);
    }
    if (error != 0) {
        ShowHistoryFailure(MsgHistorySaveError, QStringLiteral("History Save Error"), error);
        HistoryEnabled = 0;
    }
}

int FindHistorySession(const QString& name)
{
    const QString wanted = TrimBlanks(name).toUpper();
    for (int i = HistorySessionCount; i >= 1; --i)
        if (TrimBlanks(HistorySessionNames[i]).toUpper() == wanted) return i;
    return 0;
}

int FindSessionByRecord(int recordNo)
{
    for (int i = HistorySessionCount; i >= 1; --i)
        if (HistorySessionRecord[i] == recordNo) return i;
    return 0;
}

void PackHistoryBoard(const BoardRecord& board)
{
    unsigned accumulator = 0;
    int byte = 3;
    for (int card = 1; card <= 52; ++card) {
        accumulator = accumulator * 4 + ((board.Holder[card] - 1u) & 3u);
        if (card % 4 == 0) {
            HistoryBuffer[byte++] = std::uint8_t(accumulator);
            accumulator = 0;
        }
    }
}

BoardRecord UnpackHistoryBoard()
{
    BoardRecord board;
    board.BoardNumber = std::int16_t(HistoryBuffer[2] * 100 + HistoryBuffer[1]);
    int card = 1;
    for (int b = 3; b < HistoryRecordSize; ++b) {
        unsigned value = HistoryBuffer[b];
        for (int i = 0; i < 4; ++i) {
            board.Holder[card++] = std::uint8_t(value / 64 + 1);
            value = (value & 63) * 4;
        }
    }
    return board;
}
