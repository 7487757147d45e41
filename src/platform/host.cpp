/*
 * Gives the program its folders, random bytes, cursor position, sound and error texts from Qt and
 * the system. The program folder, the random source and the cursor first look at an override kept
 * here and go to the real source while it is empty. An installed random override takes over the
 * whole request, failure report included.
 */
#include "platform/host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#ifdef QUORVEL_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace {
QString programFolderOverride;
RandomSource randomOverride;
std::function<QPoint()> cursorOverride;
}  // namespace

QString HomeFolder() { return QDir::homePath(); }

QString ProgramFolder()
{
    if (!programFolderOverride.isEmpty()) return programFolderOverride;
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolderForTesting(const QString& folder) { programFolderOverride = folder; }

bool SystemRandomBytes(std::uint8_t* buffer, std::size_t length, RandomSourceError* error)
{
    if (randomOverride) return randomOverride(buffer, length, error);
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked: with 40 wanted and 16 delivered, the next
    // round asks for 24 at buffer + 16.
    while (filled < length) {
        ssize_t got = ::getrandom(buffer + filled, length - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error) *error = {errno, ErrorDescription(errno)};
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

void SetRandomSourceForTesting(RandomSource source) { randomOverride = std::move(source); }

QPoint CursorPosition() { return cursorOverride ? cursorOverride() : QCursor::pos(); }

void SetCursorSourceForTesting(std::function<QPoint()> source) { cursorOverride = std::move(source); }

void PlaySoundFile(const QString& path)
{
#ifdef QUORVEL_HAVE_CANBERRA
    // Kept between calls; when creating it fails it stays null, so the next sound tries again and
    // this one becomes a beep.
    static ca_context* context = nullptr;
    if (!context && ca_context_create(&context) != CA_SUCCESS) context = nullptr;
    if (context && QFileInfo::exists(path)) {
        QByteArray file = QFile::encodeName(path);
        if (ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, file.constData(), nullptr) == CA_SUCCESS) return;
    }
#endif
    QApplication::beep();
}

QString ErrorDescription(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }
