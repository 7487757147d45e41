#pragma once
// Small host services: folders, the system random source, the cursor and
// sound. Each can be replaced by tests.
#include <QPoint>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// The user's home folder; the data folder lives under it.
QString HomeFolder();
// The folder of the running executable (where sound files and the analysis
// programs are found).
QString ProgramFolder();
void SetProgramFolderForTesting(const QString& folder);  // empty restores

// Fills `buffer` from the operating system's random source. On failure returns
// false with the error number and its description.
struct RandomSourceError {
    int number = 0;
    QString description;
};
bool SystemRandomBytes(std::uint8_t* buffer, std::size_t length, RandomSourceError* error = nullptr);
using RandomSource = std::function<bool(std::uint8_t*, std::size_t, RandomSourceError*)>;
void SetRandomSourceForTesting(RandomSource source);  // empty restores getrandom()

// Cursor position in screen coordinates.
QPoint CursorPosition();
void SetCursorSourceForTesting(std::function<QPoint()> source);  // empty restores

// Plays a sound file without waiting; the system's beep when it cannot.
void PlaySoundFile(const QString& path);

// The system's description of an error number.
QString ErrorDescription(int errorNumber);
