#include "fuzz_support.h"

#include "link/machine_link.h"
#include "machine_screens/error_disp.h"
#include "platform/clock.h"
#include "support/crafted_replies.h"
#include "support/program_start.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Read before the start takes the caller's environment away.
bool TellAccepted = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The program's folders and settings live in a folder of the run's own,
    // in memory where the system has it: a load writes the settings and a
    // file, and a flush to disk for each would slow the run tenfold.
    const QString memory = QStringLiteral("/dev/shm");
    static QTemporaryDir home((QFileInfo(memory).isWritable() ? memory : QDir::tempPath()) +
                              QStringLiteral("/quorvel-fuzz-XXXXXX"));
    HomePath() = home.path();
    TellAccepted = qEnvironmentVariableIsSet("QUORVEL_FUZZ_TELL_ACCEPTED");
    // Never destroyed: at exit Qt's own globals, some made only when a window
    // was first shown, go before it, and its destructor would reach them.
    StartProgramOffscreen(*argc, *argv);
    EnterFreshHome(home.path());
    static ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9)));
    SetClock(&clock);
    return 0;
}

QString FuzzFilePath(const QString& name) { return HomePath() + u'/' + name; }

QString WriteInputFile(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = QDir::isAbsolutePath(name) ? name : FuzzFilePath(name);
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

void Require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

void RequireBoxesSaySomething(const ScriptedPrompts& prompts)
{
    for (const ShownBox& box : prompts.boxes()) Require(!box.text.trimmed().isEmpty(), "a box without a text");
}

void Accepted()
{
    if (TellAccepted) std::fputs("quorvel-fuzz: input accepted\n", stderr);
}

CraftedReplies& CraftedMachine(std::int16_t timeout)
{
    static CraftedReplies machine;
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
    timer_->start(0);
}

ErrorDialogAnswerer::~ErrorDialogAnswerer() { delete timer_; }
