/*
 * Brings failures from Qt files and from file_replacement into the one form FileFailure, and shows
 * them in the error boxes. ReplaceFile and FileReplaceable convert paths and bytes, hand the work
 * to file_replacement and translate a refusal back. FailureOf depends on errno, so it must be
 * called straight after the operation that failed.
 */
#include "core/file_failure.h"

#include "core/messages.h"
#include "platform/file_replacement.h"
#include "platform/host.h"
#include "platform/prompts.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

namespace {

void ShowFileError(int message, const FileFailure& failure, const QString& title)
{
    QString text = Messages[message];
    // The number goes in before the file name, so that asterisks in a name are not taken for the
    // placeholder.
    text.replace(QStringLiteral("***"), QString::number(failure.number));
    text.replace(QStringLiteral("###"), DescriptionWithFile(failure));
    ShowMessage(text, MsgStyle::Critical, title);
}

FileFailure FailureFrom(const file_replacement::Failure& failure)
{
    // A reason given in words goes before the system's text for the error number.
    const QString description =
        failure.reason.empty() ? ErrorDescription(failure.error) : QString::fromStdString(failure.reason);
    return {failure.error, description, QFile::decodeName(QByteArray::fromStdString(failure.path))};
}

std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

FileFailure FailureOf(const QFileDevice& file)
{
    // Read first, since the calls below may change errno.
    const int systemError = errno;
    const QString path = file.fileName();
    if (systemError != 0) return {systemError, ErrorDescription(systemError), path};
    // Qt refuses a folder itself, without asking the system.
    if (QFileInfo(path).isDir()) return {EISDIR, ErrorDescription(EISDIR), path};
    // EIO stands in when the system gave no number, because 0 would mean that the program itself
    // refused the file.
    return {EIO, file.errorString(), path};
}

QString DescriptionWithFile(const FileFailure& failure)
{
    return failure.path.isEmpty() ? failure.description : WithFileName(failure.description, failure.path);
}

QString WithFileName(const QString& text, const QString& path) { return text + QStringLiteral(" (") + path + u')'; }

bool ReplaceFile(const QString& path, const QByteArray& bytes, FileFailure* failure, const ContentCheck& check)
{
    file_replacement::ContentCheck checkContent;
    // An empty check stays empty: wrapped in the lambda it would look set, and calling it would
    // throw.
    if (check) {
        checkContent = [&check](std::string_view content) {
            // The array only refers to the content without copying it, so a check must not keep it
            // after returning.
            return check(QByteArray::fromRawData(content.data(), qsizetype(content.size())));
        };
    }
    file_replacement::Failure refused;
    if (file_replacement::Replace(NativePath(path), std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                  &refused, checkContent))
        return true;
    // Callers may pass null when they need no details; on success the failure is left untouched.
    if (failure) *failure = FailureFrom(refused);
    return false;
}

bool FileReplaceable(const QString& path, FileFailure* failure)
{
    file_replacement::Failure refused;
    if (file_replacement::Replaceable(NativePath(path), &refused)) return true;
    if (failure) *failure = FailureFrom(refused);
    return false;
}

void ShowLoadError(const FileFailure& failure)
{
    // A file the program refused itself (a pipe, a device) has no number of the system to name.
    ShowFileError(failure.number == 0 ? MsgLoadRefused : MsgLoadError, failure, QStringLiteral("Load Error"));
}

void ShowSaveError(const FileFailure& failure) { ShowFileError(MsgSaveError, failure, QStringLiteral("Save Error")); }
