#pragma once
// What the fuzz targets share: a program set up as the tests set it up (an
// offscreen application, a home and settings folder of its own, scripted
// prompts), the input written as a file, and the check that stops the run on
// a broken promise of a reader.
#include "support/scripted_prompts.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

class CraftedReplies;
class QTimer;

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

// The machine of the reply targets: it answers each read with the next bytes
// of replies made from the input. The link is opened once, with `timeout`, as
// the screen under test opens it.
CraftedReplies& CraftedMachine(std::int16_t timeout);

// The window of a target, made once as the program shows it (under scripted
// prompts, on the link opened before) and kept for the whole run.
template <typename Screen>
Screen& ScreenMadeOnce()
{
    static Screen* const screen = [] {
        ScriptedPrompts prompts;
        return new Screen();
    }();
    return *screen;
}

// Queues the input as the machine's replies: frame by frame (the first byte of
// a frame gives its length), each sent with a good check byte, or, when
// `raw`, as link bytes as they come.
void QueueReplies(CraftedReplies& machine, bool raw, const std::uint8_t* data, std::size_t size);

// While one lives, a dealing-error dialog shown modally is answered at once:
// Continue when `carryOn` and the dialog offers it, else Cancel.
class ErrorDialogAnswerer {
public:
    explicit ErrorDialogAnswerer(bool carryOn);
    ~ErrorDialogAnswerer();
    ErrorDialogAnswerer(const ErrorDialogAnswerer&) = delete;
    ErrorDialogAnswerer& operator=(const ErrorDialogAnswerer&) = delete;

private:
    QTimer* timer_;
};

// A deal-file target is this one line.
#define QUORVEL_DEAL_FILE_FUZZ_TARGET(extension, refusal)                            \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) \
    {                                                                                \
        return FuzzDealFile(extension, refusal, data, size);                         \
    }
