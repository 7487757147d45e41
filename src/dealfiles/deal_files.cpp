#include "dealfiles/deal_files.h"

#include "core/board_set.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/settings_sections.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QStringView>
#include <algorithm>

#include <cerrno>
#include <sys/stat.h>

QString LoadedFormat;

void ResetLoadedFormat() { LoadedFormat.clear(); }

namespace {

EventTextTarget eventTextTarget;

constexpr int IncompleteListLimit = 30;
constexpr qint64 ScanChunkSize = 1 << 16;

bool SetupIsOne(const char* key)
{
    return GetSetting(SetupSection, QString::fromLatin1(key), QStringLiteral("1")) == QStringLiteral("1");
}

void ShowFileError(int message, const FileFailure& failure, const QString& title)
{
    QString text = Messages[message];
    text.replace(QStringLiteral("***"), QString::number(failure.number));
    text.replace(QStringLiteral("###"), DescriptionWithFile(failure));
    ShowMessage(text, MsgStyle::Critical, title);
}

// Follows UTF-8 over the pieces of a text: whether every sequence so far is
// well formed (no overlong forms, surrogates or values above U+10FFFF) and
// whether any character outside ASCII came.
class Utf8Check {
public:
    void Take(const QByteArray& bytes)
    {
        for (const char c : bytes) {
            if (!valid_) return;
            const auto b = std::uint8_t(c);
            if (pending_ > 0) {
                valid_ = b >= low_ && b <= high_;
                low_ = 0x80;
                high_ = 0xBF;
                --pending_;
            } else if (b >= 0x80) {
                nonAscii_ = true;
                StartSequence(b);
            }
        }
    }
    bool HoldsUtf8() const { return valid_ && pending_ == 0 && nonAscii_; }

private:
    void StartSequence(std::uint8_t lead)
    {
        low_ = 0x80;
        high_ = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            pending_ = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            pending_ = 2;
            if (lead == 0xE0) low_ = 0xA0;
            if (lead == 0xED) high_ = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            pending_ = 3;
            if (lead == 0xF0) low_ = 0x90;
            if (lead == 0xF4) high_ = 0x8F;
        } else {
            valid_ = false;
        }
    }

    bool valid_ = true;
    bool nonAscii_ = false;
    int pending_ = 0;   // continuation bytes still to come
    std::uint8_t low_ = 0x80, high_ = 0xBF;   // the range of the next one
};

int EventTextLimit(EventField field) { return field == EventField::Date ? EventDateLimit : EventNameLimit; }

}  // namespace

QString FirstLineNamingFile(const QString& text, const QString& path)
{
    qsizetype end = text.indexOf(CrLf);
    if (end < 0) end = text.size();
    // The name goes behind the line's words, before its trailing blanks.
    qsizetype words = end;
    while (words > 0 && text[words - 1] == u' ') --words;
    return text.left(words) + WithFileName(QString(), path) + text.mid(words);
}

QString ListWithinLimit(const QStringList& items, int limit)
{
    QString list;
    for (const QString& item : items) {
        if (list.size() >= limit) return list + QStringLiteral(".... ");
        if (!list.isEmpty()) list += QStringLiteral(", ");
        list += item;
    }
    return list;
}

namespace {

// True, with the failure, when `path` names something that is there but is
// not a regular file (a folder, a device, a pipe, also behind a symbolic
// link). A name that cannot be looked up is left to the open, which names the cause.
bool SomethingElseThanAFile(const QString& path, FileFailure& refused)
{
    struct stat status {};
    errno = 0;
    const bool there = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    errno = 0;
    if (!there || S_ISREG(status.st_mode)) return false;
    // Reading a folder is what the system refuses with EISDIR; a pipe or a
    // device it would read (and wait on), so no number of its own goes with them.
    refused = S_ISDIR(status.st_mode) ? FileFailure{EISDIR, ErrorDescription(EISDIR), path}
                                      : FileFailure{0, QStringLiteral("Not a regular file"), path};
    return true;
}

}  // namespace

bool OpenRegularFileForReading(QFile& file, FileFailure* failure)
{
    FileFailure refused;
    if (!SomethingElseThanAFile(file.fileName(), refused)) {
        if (file.open(QIODevice::ReadOnly)) return true;
        refused = FailureOf(file);
    }
    if (failure) *failure = refused;
    return false;
}

void ShowLoadError(const FileFailure& failure)
{
    // A file the program refused itself (a pipe, a device) has no number of the system to name.
    ShowFileError(failure.number == 0 ? MsgLoadRefused : MsgLoadError, failure, QStringLiteral("Load Error"));
}

void ShowSaveError(const FileFailure& failure) { ShowFileError(MsgSaveError, failure, QStringLiteral("Save Error")); }

QString BuildIncompleteBoardList()
{
    QStringList boards;
    for (int board = FirstBoard; board <= LastBoard; ++board)
        if (board >= 1 && board <= MaxBoardNumber && BoardSet[board].Status != 2) boards << QString::number(board);
    return ListWithinLimit(boards, IncompleteListLimit);
}

bool IncompleteBoardsAccepted(const QString& formatName, const QString& incompleteBoardList, IncompleteBoards rule)
{
    if (incompleteBoardList.isEmpty()) return true;
    // Board numbers have at most three digits: a list that short names one board.
    const bool oneBoard = incompleteBoardList.size() <= 3;
    int message = 0;
    if (rule == IncompleteBoards::Refused)
        message = oneBoard ? MsgBoardIncompleteCannotSave : MsgBoardsIncompleteCannotSave;
    else
        message = oneBoard ? MsgBoardIncompleteSaveAnyway : MsgBoardsIncompleteSaveAnyway;
    QString text = Messages[message];
    text.replace(QStringLiteral("nnn"), incompleteBoardList);
    text.replace(QStringLiteral("***"), formatName);
    if (rule == IncompleteBoards::Refused) {
        ShowMessage(text, MsgStyle::Critical, QStringLiteral("Save Error"));
        return false;
    }
    if (!SetupIsOne("Save_Incomplete")) return true;
    return MsgBox(text, MsgStyle::YesNo | MsgStyle::Exclamation, QStringLiteral("Save Board Set")) == MsgResult::Yes;
}

bool EventWarningAccepted(const QString& formatName)
{
    if (!SetupIsOne("Save_Event")) return true;
    QString text = Messages[MsgFormatDropsEventInfo];
    text.replace(QStringLiteral("***"), formatName);
    return MsgBox(text, MsgStyle::YesNo | MsgStyle::Information, QStringLiteral("Save Boards Set")) == MsgResult::Yes;
}

bool BoardNumberWarningAccepted(const QString& formatName)
{
    if (FirstBoard == 1 || !SetupIsOne("Save_Numbers")) return true;
    QString text = Messages[MsgFormatDropsBoardNumbers];
    text.replace(QStringLiteral("***"), formatName);
    return MsgBox(text, MsgStyle::YesNo | MsgStyle::Information, QStringLiteral("Save Boards Set")) == MsgResult::Yes;
}

void SetEventTextTarget(EventTextTarget target) { eventTextTarget = std::move(target); }

void PutEventText(EventField field, const QString& fullText)
{
    // The boxes refuse a text as long as their limit: cut to fit instead.
    const QString text = fullText.left(EventTextLimit(field) - 1);
    if (eventTextTarget) {
        eventTextTarget(field, text);
        return;
    }
    switch (field) {
    case EventField::Name: EventName = text; break;
    case EventField::Site: EventSite = text; break;
    case EventField::Date: EventDate = text; break;
    }
}

bool SingleByteTextAccepted(const QStringList& texts, const QString& title)
{
    QList<char32_t> characters;
    QStringList holders;
    for (const QString& text : texts) {
        bool holds = false;
        for (char32_t c : text.toUcs4()) {
            if (c <= 0xFF) continue;
            holds = true;
            if (!characters.contains(c)) characters << c;
        }
        if (holds) holders << u'"' + text.trimmed() + u'"';
    }
    if (characters.isEmpty()) return true;
    QStringList shown;
    for (char32_t c : characters) shown << QString::fromUcs4(&c, 1);
    const QString text = QStringLiteral("These characters cannot be stored in the file: ") + shown.join(u' ') + CrLf +
                         holders.join(CrLf) + CrLf + CrLf +
                         QStringLiteral("Do you want to save with \"?\" in their place?");
    return MsgBox(text, MsgStyle::YesNo | MsgStyle::Exclamation, title) == MsgResult::Yes;
}

QByteArray SingleByteText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (char32_t c : text.toUcs4()) bytes += c <= 0xFF ? char(c) : '?';
    return bytes;
}

void OfferBoardNumberAllocation()
{
    if (!SetupIsOne("Load_Allocation")) return;
    std::unique_ptr<QDialog> dialog(CreateScreen(ScreenName::Load_number, QApplication::activeWindow()));
    if (dialog) dialog->exec();
}

// ------------------------------------------------------------ text lines

TextLineReader::TextLineReader(const QString& path) : file_(std::make_unique<QFile>(path)) {}

TextLineReader::~TextLineReader() = default;

bool TextLineReader::Open(FileFailure* failure) { return OpenRegularFileForReading(*file_, failure); }

bool TextLineReader::AtEnd() const { return pending_.empty() && file_->atEnd(); }

bool TextLineReader::ReadChunk(QByteArray& chunk, bool wholeLine)
{
    errno = 0;
    chunk = wholeLine ? file_->readLine() : file_->read(ScanChunkSize);
    if (!chunk.isEmpty() || file_->error() == QFileDevice::NoError) return true;
    failed_ = true;
    failure_ = FailureOf(*file_);
    return false;
}

bool TextLineReader::Start()
{
    started_ = true;
    if (file_->peek(3) == "\xEF\xBB\xBF") {
        utf8_ = true;
        return file_->skip(3) == 3;
    }
    // Without the mark, text that is well-formed UTF-8 and not plain ASCII
    // is taken as UTF-8: Latin-1 letters hardly ever form such sequences.
    Utf8Check check;
    QByteArray chunk;
    while (!file_->atEnd()) {
        if (!ReadChunk(chunk, false)) return false;
        if (chunk.isEmpty()) break;
        check.Take(chunk);
    }
    utf8_ = check.HoldsUtf8();
    return file_->seek(0);
}

bool TextLineReader::ReadLine(QString& line)
{
    if (!started_ && !Start()) return false;
    while (pending_.empty()) {
        if (failed_ || file_->atEnd()) return false;
        QByteArray chunk;
        if (!ReadChunk(chunk, true)) return false;
        // CR CR LF (a CR LF that went through a text-mode stream), CR LF, LF
        // and a bare CR each end one line.
        if (chunk.endsWith('\n')) {
            chunk.chop(1);
            if (chunk.endsWith("\r\r")) chunk.chop(2);
            else if (chunk.endsWith('\r')) chunk.chop(1);
        } else if (chunk.endsWith('\r')) {
            chunk.chop(1);
        }
        // What is left can still hold bare CRs, each ending a line (no byte of
        // a UTF-8 sequence is a CR).
        for (const QByteArray& piece : chunk.split('\r'))
            pending_.push_back(utf8_ ? QString::fromUtf8(piece) : QString::fromLatin1(piece));
    }
    line = pending_.front();
    pending_.pop_front();
    return true;
}

QByteArray TextLineReader::FirstBytes(qint64 count) const { return file_->peek(count); }

bool TextLineReader::Failed(FileFailure* failure) const
{
    if (failed_ && failure) *failure = failure_;
    return failed_;
}
