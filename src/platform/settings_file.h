#pragma once
// The file behind the per-user settings store, without Qt, so that the
// analysis programs can share it with the application at little start-up cost.
//
// One group per section, one "key=value" line per value; backslash, line feed
// and carriage return inside keys and values are escaped. Text is kept as the
// bytes it was written with (UTF-8 from the application).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace settings_file {

using Values = std::map<std::string, std::string>;
using Sections = std::map<std::string, Values>;

// $XDG_CONFIG_HOME (or $HOME/.config) /Quorvel/quorvel.exe.ini
std::string StorePath();

Sections Parse(std::string_view data);
std::string Serialize(const Sections& sections);

// The file as it is on disk right now; nothing when it cannot be read.
std::optional<Sections> Load(const std::string& path);

// How a read of the file went: a file that does not exist is an empty store;
// one that exists but cannot be read (no access, an I/O error, a folder in its
// place) is not, and nothing may be written over it.
enum class ReadOutcome { Read, Missing, Failed };
struct ReadResult {
    ReadOutcome outcome = ReadOutcome::Missing;
    Sections sections;
    int error = 0;  // errno of a failed read
};
ReadResult Read(const std::string& path);

// Locked read-modify-write: reads the file afresh, applies the change and
// writes the file through the program's file writer (file_replacement.h).
// Creates the file and its folder when they are missing. False, with nothing
// written, when the file exists but cannot be read, may not be written, or
// could not be written whole.
bool Update(const std::string& path, const std::function<void(Sections&)>& change);

// For tests: every later write fails as on a full disk, until called again
// with false.
void FailWritesForTesting(bool fail);

}  // namespace settings_file
