/*
 * Lets the operator choose where and how to print, and settles which file a PDF job may overwrite.
 * RunPrinterSetup fills a request from the application's printer, shows the prompt and applies a
 * confirmed answer to that same printer, so the choice lasts for later jobs. ClaimPrintFile
 * compares a new job with the record of printed files and opens the set-up when the operator
 * refuses a replacement. It belongs before the document's Begin, which fixes the target file.
 */
#include "printing/printer_setup.h"

#include "core/log.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "printing/printer.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

int DuplexCode(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexNone: return 1;
    case QPrinter::DuplexShortSide: return 3;
    // Long side and automatic both become 2. ApplyPrinterSetup reads 2 as long side, so confirming
    // the set-up unchanged replaces automatic with long side.
    default: return 2;
    }
}

bool NowhereToPrint(const QPrinter& printer) { return printer.printerName().isEmpty() && printer.outputFileName().isEmpty(); }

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
    // `propose` is needed when the printer already has a file that should not be used, as the
    // set-up would otherwise offer that file again.
    if (NowhereToPrint(printer) || propose) request.outputFileName = proposedFile;
    request.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    request.copies = printer.copyCount();
    request.duplex = DuplexCode(printer.duplex());
    const PrinterSetupAnswer answer = CurrentPrompts().PrinterSetup(request);
    if (!answer.accepted) return false;
    ApplyPrinterSetup(printer, answer, QPrinterInfo::availablePrinterNames());
    // The operator has just chosen this file, so its old entry is dropped and ClaimPrintFile does
    // not ask about it again.
    if (!answer.outputFileName.isEmpty()) ForgetPrintFile(answer.outputFileName);
    return true;
}

}  // namespace

QString PrinterToMakeCurrent(const QString& currentName, const QString& chosenName, const QStringList& installedPrinters)
{
    // Cuts the name at a null character; without one, indexOf gives -1 and left returns the whole
    // name.
    const QString chosen = chosenName.left(chosenName.indexOf(QChar(0))).toUpper();
    if (chosen == currentName) return currentName;
    QString result = currentName;
    // There is no early exit, so the last match wins. An empty choice matches only a printer
    // without a name, and otherwise the current one stays.
    for (const QString& name : installedPrinters)
        if (name.toUpper().left(30) == chosen.left(30)) result = name;
    return result;
}

void ApplyPrinterSetup(QPrinter& printer, const PrinterSetupAnswer& answer, const QStringList& installedPrinters)
{
    // The file counts only when no printer is named; an answer with both selects the printer.
    if (answer.printerName.isEmpty() && !answer.outputFileName.isEmpty()) {
        printer.setOutputFileName(answer.outputFileName);
    } else {
        const QString name = PrinterToMakeCurrent(printer.printerName(), answer.printerName, installedPrinters);
        if (name != printer.printerName()) printer.setPrinterName(name);
    }
    CurrentClock().PumpEvents();
    // Values outside the accepted range leave the printer's present setting alone, here and for
    // duplex and orientation.
    if (answer.copies >= 1) printer.setCopyCount(answer.copies);
    if (answer.duplex >= 1 && answer.duplex <= 3)
        printer.setDuplex(answer.duplex == 1 ? QPrinter::DuplexNone
                          : answer.duplex == 2 ? QPrinter::DuplexLongSide
                                               : QPrinter::DuplexShortSide);
    if (answer.orientation == 1 || answer.orientation == 2)
        printer.setPageOrientation(answer.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void ShowPrinterDialog(QWidget* form, std::int32_t flags, const QString& setFileName)
{
    RunPrinterSetup(form, flags, DefaultPrintFileFor(setFileName));
}

QString PrintNameOfSet(const QString& setFileName)
{
    // Only the last extension goes: "club.night.pbn" gives "club.night". An empty name gets a
    // fixed one, so the proposed file is never just ".pdf".
    const QString name = QFileInfo(setFileName).completeBaseName();
    return name.isEmpty() ? QStringLiteral("Quorvel") : name;
}

QString DefaultPrintFileFor(const QString& setFileName)
{
    return DataFolderPath() + QLatin1Char('/') + PrintNameOfSet(setFileName) + QStringLiteral(".pdf");
}

bool ClaimPrintFile(PrintDocument& document, const PrintJob& job)
{
    // Set before any return, because End records this job as the file's content.
    document.SetJob(job);
    if (!document.PrintsToFile()) return true;
    const QString path = document.FileName();
    const PrintJob held = PrintFileHolds(path);
    // A record whose file has since been deleted does not raise the question.
    if (held.kind.isEmpty() || !QFileInfo::exists(path)) return true;
    // Printing the same kind for the same set again replaces the file without asking.
    if (held.kind == job.kind && held.setFileName == job.setFileName) return true;
    const auto describe = [](const PrintJob& printed) {
        return printed.setFileName.isEmpty() ? printed.kind : printed.kind + QStringLiteral(" of ") + PrintNameOfSet(printed.setFileName);
    };
    const QString question = QStringLiteral("The file\r\n%1\r\nholds the %2 printed before.\r\n\r\n"
                                            "Do you want to replace it with the %3?")
                                 .arg(path, describe(held), describe(job));
    // No is the default button, so a hasty Enter does not replace the file.
    if (MsgBox(question, MsgStyle::YesNo | MsgStyle::Exclamation | MsgStyle::DefaultButton2, QStringLiteral("Printing")) ==
        MsgResult::Yes)
        return true;
    // The proposal stays in the same folder: for a job of kind "score cards" and the set club.pbn
    // it is "club score cards.pdf".
    const QString proposed = QFileInfo(path).absolutePath() + QLatin1Char('/') + PrintNameOfSet(job.setFileName) +
                             QLatin1Char(' ') + job.kind + QStringLiteral(".pdf");
    return RunPrinterSetup(nullptr, PrintSetupForm, proposed, true);
}

bool OfferPrinterSetupWhenNoneChosen(QWidget* form, const QString& setFileName)
{
    if (!NowhereToPrint(ApplicationPrinter())) return true;
    RunPrinterSetup(form, PrintSetupForm, DefaultPrintFileFor(setFileName));
    // The printer is checked again instead of using the set-up's result, since a confirmed answer
    // may still name neither a printer nor a file.
    return !NowhereToPrint(ApplicationPrinter());
}
