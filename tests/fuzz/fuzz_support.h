#pragma once
// What the fuzz targets share: a program set up as the tests set it up (an
// offscreen application with the tables of start-up, a home and settings
// folder of its own, the shared state of a program just started, scripted
// prompts), the input written as a file, the check that stops the run on a
// broken promise of a reader, and the word that an input was accepted.
#include "support/scripted_prompts.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

class CraftedReplies;
class QTimer;

// The path of a file `name` in the fuzz home folder.
QString FuzzFilePath(const QString& name);

// Writes the input as `name` (a path, or a name in the fuzz home folder) and
// returns its path.
QString WriteInputFile(const QString& name, const std::uint8_t* data, std::size_t size);

// Stops the run, so libFuzzer keeps the input, when `holds` is false.
void Require(bool holds, const char* what);

// Every box shown tells the operator something.
void RequireBoxesSaySomething(const ScriptedPrompts& prompts);

// The input reached the target's acceptance path (a file loaded, a reply
// taken); a target says so once per input. While QUORVEL_FUZZ_TELL_ACCEPTED
// is set (scripts/fuzz sets it to run the seeds alone) each such input puts
// one line on the error output, so a run can prove that its seeds reach
// beyond the refusals.
void Accepted();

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
