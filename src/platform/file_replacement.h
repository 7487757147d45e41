#pragma once
// Replacing what a file holds, the one way the program does it: plain C++ on
// the system's calls, so that the settings file, which the analysis programs
// share, uses it too.
//
// It answers as writing the file in place would, with the safety of writing a
// new file first:
// - a regular file is written as a new hidden file beside it, read back and
//   only then renamed into its place, with the mode, group and owner of the
//   file it replaces; a failure leaves the earlier file as it was;
// - a file that has other hard links, that sits in a folder where no new file
//   may be made, or whose owner or group a new file could not be given, is
//   written in place: its earlier content is kept in memory and put back when
//   the write or its read-back fails; the writer holds the file locked
//   (flock) from before it reads the earlier content until it is done, so two
//   writers in place never undo each other, and one that cannot take the lock
//   within LockWait says so;
// - a symbolic link stays and what it points to is written;
// - a pipe or a device is written in place and never read back; a pipe that
//   nothing reads is refused at once instead of holding the program;
// - a file the user may not write is refused, as is a folder.
// A new file's hidden name is derived from the target's name (cut to fit the
// file system's limit), so a file left by a program killed while writing is
// found and removed by the next write to that name.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace file_replacement {

struct Failure {
    int error = 0;       // the system's error number
    std::string path;    // what the failure concerns: the file, or its folder when the folder refused
    std::string reason;  // a description of our own where the system's text would mislead; else empty
};

// A check of what a regular file holds when read back (a document's end mark),
// on top of its size and bytes.
using ContentCheck = std::function<bool(std::string_view content)>;

// Puts `bytes` in place of what `path` holds. True only once the bytes read
// back from a regular file are the ones written (and pass `check`), or every
// byte went to a pipe or a device.
bool Replace(const std::string& path, std::string_view bytes, Failure* failure = nullptr,
             const ContentCheck& check = {});

// False, with the failure, when a write of `path` would be refused now (the
// file may not be written, its folder is missing or takes no new file). Opens
// no pipe or device: those are tried by the write itself.
bool Replaceable(const std::string& path, Failure* failure = nullptr);

// How long a writer in place waits for another one to finish with the file.
constexpr std::chrono::milliseconds LockWait{3000};
// Makes writers wait `wait` instead (a test that holds the lock); LockWait restores.
void SetLockWaitForTesting(std::chrono::milliseconds wait);

// The hidden name of the new file written for the file `name`: the name cut to
// leave room within `nameMax` bytes (never inside a UTF-8 character), and a
// mark with `unique`, six letters or digits of its own.
std::string TemporaryName(std::string_view name, std::string_view unique, std::size_t nameMax);

}  // namespace file_replacement
