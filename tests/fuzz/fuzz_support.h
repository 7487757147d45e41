#pragma once
// What the fuzz targets share: a program set up as the tests set it up (an
// offscreen application, a home and settings folder of its own, scripted
// prompts), the input written as a file, and the check that stops the run on
// a broken promise of a reader.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Writes the input as `name` (a path, or a name in the fuzz home folder) and
// returns its path.
QString WriteInputFile(const QString& name, const std::uint8_t* data, std::size_t size);

// Stops the run, so libFuzzer keeps the input, when `holds` is false.
void Require(bool holds, const char* what);

// Whether a reader tells the operator about every file it refuses. The log
// reader refuses a log without a set of boards without a word.
enum class Refusal { Shown, SilentWithoutASet };

// Loads the input as a board-set file of the format row with this extension,
// as the Load command calls the row's reader, and checks what the reader
// promises: a loaded set within the board range, or a box that says why not.
int FuzzDealFile(const char* extension, Refusal refusal, const std::uint8_t* data, std::size_t size);

// A deal-file target is this one line.
#define QUORVEL_DEAL_FILE_FUZZ_TARGET(extension, refusal)                            \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) \
    {                                                                                \
        return FuzzDealFile(extension, refusal, data, size);                         \
    }
