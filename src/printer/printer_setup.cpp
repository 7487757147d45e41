/*
 * Moves the printing choices between the application's printer and the set-up prompt, and settles
 * which file a job may write. RunPrinterSetup fills a request from ApplicationPrinter(), asks, and
 * has ApplyPrinterSetup store the answer on that same printer, from which later jobs start.
 * ClaimPrintFile compares a job with what the record says of its file, and may run the set-up with
 * another name. It has to come before the document's Begin, which fixes the file to write.
 */
#include "printer/printer_setup.h"

#include "core/board_set.h"
#include "core/log.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "printer/printer.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// ApplyPrinterSetup reads the same codes back: 1 none, 2 long side, 3 short side. Automatic duplex
// has no code of its own and also gives 2.
int DuplexCode(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexNone: return 1;
    case QPrinter::DuplexShortSide: return 3;
    default: return 2;
    }
}

bool NowhereToPrint(const QPrinter& printer)
{
    return printer.printerName().isEmpty() && printer.outputFileName().isEmpty();
}

// The set-up seeded from the application's printer, and `proposedFile` when
// it has nowhere to print yet or when `propose` says so. The file confirmed
// is the operator's choice for the next job, whatever it holds. False when
// cancelled.
bool RunPrinterSetup(QWidget* form, std::int32_t flags, const QString& proposedFile, bool propose = false)
{
    QPrinter& printer = ApplicationPrinter();
    PrinterSetupRequest request;
    request.owner = form;
    request.flags = flags;
    request.printerName = printer.printerName();
    if (printer.outputFormat() == QPrinter::PdfFormat) request.outputFileName = printer.outputFileName();
    if (NowhereToPrint(printer) || propose) request.outputFileName = proposedFile;
    request.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    request.pageSize = printer.pageLayout().pageSize();
    request.copies = printer.copyCount();
    request.duplex = DuplexCode(printer.duplex());
    const PrinterSetupAnswer answer = CurrentPrompts().PrinterSetup(request);
    if (!answer.accepted) return false;
    ApplyPrinterSetup(printer, answer, QPrinterInfo::availablePrinterNames());
    // With its entry gone, ClaimPrintFile finds an empty kind and does not ask about this file
    // again.
    if (!answer.outputFileName.isEmpty()) ForgetPrintFile(answer.outputFileName);
    return true;
}

}  // namespace

QString PrinterToMakeCurrent(const QString& currentName, const QString& chosenName,
                             const QStringList& installedPrinters)
{
    // The name ends at its first null character; without one, indexOf gives -1 and left(-1) keeps
    // the whole text.
    const QString chosen = chosenName.left(chosenName.indexOf(QChar(0))).toUpper();
    if (chosen == currentName) return currentName;
    QString result = currentName;
    // Compares the first 30 characters without regard to case. The last match wins, and with no
    // match the current printer stays.
    for (const QString& name : installedPrinters)
        if (name.toUpper().left(30) == chosen.left(30)) result = name;
    return result;
}

void ApplyPrinterSetup(QPrinter& printer, const PrinterSetupAnswer& answer, const QStringList& installedPrinters)
{
    // A file counts only when no printer is named; with both given, the printer is taken.
    if (answer.printerName.isEmpty() && !answer.outputFileName.isEmpty()) {
        printer.setOutputFileName(answer.outputFileName);
    } else {
        const QString name = PrinterToMakeCurrent(printer.printerName(), answer.printerName, installedPrinters);
        if (name != printer.printerName()) printer.setPrinterName(name);
    }
    CurrentClock().PumpEvents();
    // Values out of range leave the printer as it is: copies 0, duplex 4 or orientation 0 change
    // nothing.
    if (answer.copies >= 1) printer.setCopyCount(answer.copies);
    if (answer.duplex >= 1 && answer.duplex <= 3)
        printer.setDuplex(answer.duplex == 1   ? QPrinter::DuplexNone
                          : answer.duplex == 2 ? QPrinter::DuplexLongSide
                                               : QPrinter::DuplexShortSide);
    if (answer.orientation == 1 || answer.orientation == 2)
        printer.setPageOrientation(answer.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Every later job prints on this paper, laid out for it.
    if (answer.pageSize.isValid()) printer.setPageSize(answer.pageSize);
}

void ShowPrinterDialog(QWidget* form, std::int32_t flags, const QString& printName)
{
    RunPrinterSetup(form, flags, DefaultPrintFileFor(printName));
}

QString PrintNameOf(const QString& fileName, const QString& unnamed)
{
    // Only the last extension is cut, so "club.may.txt" gives "club.may"; an empty name or ".txt"
    // gives the fallback.
    const QString name = QFileInfo(fileName).completeBaseName();
    return name.isEmpty() ? unnamed : name;
}

QString BoardSetPrintName() { return PrintNameOf(CurrentSetIdentity.fileName, QStringLiteral("Quorvel")); }

PrintJob BoardSetPrintJob(const QString& kind) { return {kind, BoardSetPrintName(), CurrentSetIdentity.serial}; }

QString DefaultPrintFileFor(const QString& printName)
{
    return DataFolderPath() + QLatin1Char('/') + printName + QStringLiteral(".pdf");
}

namespace {

// How a question names what a job prints: "the hand records of thursday",
// "the poker order" (an order without a file).
QString Described(const PrintJob& job)
{
    return job.name == job.kind ? QStringLiteral("the ") + job.kind
                                : QStringLiteral("the %1 of %2").arg(job.kind, job.name);
}

QString ReplaceQuestion(const QString& path, const PrintJob& held, const PrintJob& job)
{
    // Two jobs can read alike, such as the hand records of "thursday" from sources 4 and 9; the
    // second wording then says that the file came from another set.
    if (Described(held) != Described(job))
        return QStringLiteral("The file\r\n%1\r\nholds %2 printed before.\r\n\r\nDo you want to replace it with %3?")
            .arg(path, Described(held), Described(job));
    const QString other = job.kind == PokerOrderKind ? QStringLiteral("order") : QStringLiteral("set");
    return QStringLiteral(
               "The file\r\n%1\r\nholds %2 printed before from another %3.\r\n\r\nDo you want to replace it?")
        .arg(path, Described(held), other);
}

// A file named after the job in `folder`, "<set> <kind>.pdf", numbered when a
// file of that name is there already.
QString FreeFileFor(const QString& folder, const PrintJob& job)
{
    const QString base =
        folder + QLatin1Char('/') + (job.name == job.kind ? job.name : job.name + QLatin1Char(' ') + job.kind);
    QString path = base + QStringLiteral(".pdf");
    // Counting starts at 2: with "thursday hand records.pdf" and "thursday hand records 2.pdf"
    // there, the result ends in 3.
    for (int n = 2; QFileInfo::exists(path); ++n) path = QStringLiteral("%1 %2.pdf").arg(base).arg(n);
    return path;
}

}  // namespace

bool ClaimPrintFile(PrintDocument& document, const PrintJob& job)
{
    document.SetJob(job);
    if (!document.PrintsToFile()) return true;
    const QString path = document.FileName();
    const PrintJob held = PrintFileHolds(path);
    // A file with no entry, or one deleted since, is taken without a question.
    if (held.kind.isEmpty() || !QFileInfo::exists(path)) return true;
    // The source is compared, not the name, so another set of the same name still leads to the
    // question.
    if (held.kind == job.kind && held.source == job.source) return true;
    if (MsgBox(ReplaceQuestion(path, held, job), MsgStyle::YesNo | MsgStyle::Exclamation | MsgStyle::DefaultButton2,
               QStringLiteral("Printing")) == MsgResult::Yes)
        return true;
    // False here means that the set-up was cancelled, so the job has no file to write.
    return RunPrinterSetup(nullptr, PrintSetupForm, FreeFileFor(QFileInfo(path).absolutePath(), job), true);
}

bool OfferPrinterSetupWhenNoneChosen(QWidget* form, const QString& printName)
{
    if (!NowhereToPrint(ApplicationPrinter())) return true;
    RunPrinterSetup(form, PrintSetupForm, DefaultPrintFileFor(printName));
    // The printer is looked at again because an accepted set-up may still name no target.
    return !NowhereToPrint(ApplicationPrinter());
}
