/*
 * Sets the program up once for a whole fuzz run and gives the targets their common steps.
 * libFuzzer calls LLVMFuzzerInitialize before the first input; WriteInputFile needs the home
 * folder it makes. The application, clock and crafted machine then live on from input to input, so
 * QueueReplies and FuzzDealFile first clear what the last input left. Require ends the process on
 * a broken promise, which is how a finding reaches libFuzzer.
 */
#include "fuzz_support.h"

#include "core/board_set.h"
#include "core/startup.h"
#include "dealfiles/deal_formats.h"
#include "link/machine_link.h"
#include "machine_screens/error_disp.h"
#include "platform/clock.h"
#include "support/crafted_replies.h"
#include "support/program_environment.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QString& HomePath()
{
    static QString path;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The program's folders and settings live in a folder of the run's own.
    ClearCallerEnvironment();
    // Removed at a normal exit; after an abort from Require its destructor does not run and the
    // folder stays.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quorvel-fuzz-XXXXXX"));
    HomePath() = home.path();
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    // Must be set before the QApplication is made, which picks its platform plugin then; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_PLATFORMTHEME", "");
    // Never destroyed: at exit Qt's own globals, some made only when a window
    // was first shown, go before it, and its destructor would reach them.
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    BuildBoardCodeTable();
    static ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9)));
    SetClock(&clock);
    return 0;
}

QString WriteInputFile(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = QDir::isAbsolutePath(name) ? name : HomePath() + u'/' + name;
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

void Require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    // An abort, unlike an exception, cannot be caught on the way by the code under test.
    std::abort();
}

CraftedReplies& CraftedMachine(std::int16_t timeout)
{
    static CraftedReplies machine;
    // Opened on the first call only, so a timeout passed later has no effect. The crafted machine
    // must be set before the link opens, or the opening would not reach it.
    static const bool opened = [timeout] {
        ScriptedPrompts prompts;
        SetMachineApiForTesting(&machine);
        OpenMachineLink(timeout);
        return UsbHandle != -1;
    }();
    Require(opened, "the link did not open");
    return machine;
}

void QueueReplies(CraftedReplies& machine, bool raw, const std::uint8_t* data, std::size_t size)
{
    machine.bytes.clear();
    if (raw) {
        machine.QueueRaw(data, size);
        return;
    }
    for (std::size_t at = 0; at < size;) {
        std::array<std::uint8_t, LongFrameLength> plain{};
        // The last frame may be cut short: if its first byte calls for 10 bytes and 4 are left, 4
        // are copied and the rest stay 0. The length must be at least 1, or the loop would not
        // advance.
        const std::size_t length = std::min<std::size_t>(FrameLengthOf(data[at]), size - at);
        std::copy(data + at, data + at + length, plain.begin());
        machine.Queue(plain);
        at += length;
    }
}

ErrorDialogAnswerer::ErrorDialogAnswerer(bool carryOn) : timer_(new QTimer)
{
    QObject::connect(timer_, &QTimer::timeout, [carryOn] {
        auto* dialog = qobject_cast<Error_disp*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (dialog->ErrorDialogButtons == ErrorButtons::CancelOnly)
            dialog->Cancel2_Click();
        else if (carryOn)
            dialog->Continue_button_Click();
        else
            dialog->Cancel_button_Click();
    });
    // An interval of 0 fires whenever the event loop has nothing else to do, including the loop a
    // modal dialog runs; without a dialog of this type the handler does nothing.
    timer_->start(0);
}

ErrorDialogAnswerer::~ErrorDialogAnswerer() { delete timer_; }

int FuzzDealFile(const char* extension, Refusal refusal, const std::uint8_t* data, std::size_t size)
{
    const DealFileFormat* format = nullptr;
    for (const DealFileFormat& row : DealFileFormats())
        if (QLatin1StringView(row.extension) == QLatin1StringView(extension)) format = &row;
    Require(format && format->reader, "no reader for the extension");

    ScriptedPrompts prompts;
    // The set as the Load command leaves it before it calls the reader.
    for (int b = 1; b <= MaxBoardNumber; ++b) BoardSet[b] = EmptyBoard;
    // 1..0 is an empty range, so a reader that returns 1 without setting it fails the check below.
    FirstBoard = 1;
    LastBoard = 0;
    CurrentBoard = 1;
    BoardSetFileName = WriteInputFile(QStringLiteral("fuzz.") + QString::fromLatin1(extension).toLower(), data, size);

    const std::uint8_t loaded = format->reader(QString::fromLatin1(format->formatName));
    Require(loaded == 0 || loaded == 1, "a reader returned neither 0 nor 1");
    if (loaded == 1)
        Require(FirstBoard >= 1 && FirstBoard <= LastBoard && LastBoard <= MaxBoardNumber, "a loaded set outside 1..640");
    else if (refusal == Refusal::Shown)
        Require(!prompts.boxes().empty(), "a refused file without an error box");
    return 0;
}
