#include "core/text_files.h"

#include "core/messages.h"
#include "platform/host.h"
#include "platform/prompts.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>

namespace {

constexpr qint64 ScanChunkSize = 1 << 16;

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
    int pending_ = 0;                        // continuation bytes still to come
    std::uint8_t low_ = 0x80, high_ = 0xBF;  // the range of the next one
};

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

QByteArray TextFileReadingBack(const QByteArray& singleByteText)
{
    Utf8Check check;
    check.Take(singleByteText);
    if (!check.HoldsUtf8()) return singleByteText;
    return QByteArrayLiteral("\xEF\xBB\xBF") + QString::fromLatin1(singleByteText).toUtf8();
}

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
        bool crCrLf = false;
        if (chunk.endsWith('\n')) {
            chunk.chop(1);
            crCrLf = chunk.endsWith("\r\r");
            chunk.chop(crCrLf ? 2 : chunk.endsWith('\r') ? 1 : 0);
        } else if (chunk.endsWith('\r')) {
            chunk.chop(1);
        }
        // What is left can still hold bare CRs, each ending a line (no byte of
        // a UTF-8 sequence is a CR).
        const QList<QByteArray> pieces = chunk.split('\r');
        for (qsizetype i = 0; i < pieces.size(); ++i)
            pending_.push_back({utf8_ ? QString::fromUtf8(pieces[i]) : QString::fromLatin1(pieces[i]),
                                crCrLf && i == pieces.size() - 1});
    }
    line = pending_.front().text;
    endedWithCrCrLf_ = pending_.front().crCrLf;
    pending_.pop_front();
    return true;
}

QByteArray TextLineReader::FirstBytes(qint64 count) const { return file_->peek(count); }

bool TextLineReader::Failed(FileFailure* failure) const
{
    if (failed_ && failure) *failure = failure_;
    return failed_;
}
