#pragma once
// The printer set-up: the platform's print dialog seeded with the
// application's printer; what the operator confirms becomes that printer and
// its copies, duplex, orientation and paper size, which every later print job
// uses.
#include <QString>
#include <QStringList>
#include <cstdint>

class PrintDocument;
class QPrinter;
class QWidget;
struct PrintJob;
struct PrinterSetupAnswer;

// The dialog flags of the set-up form of the print dialog.
constexpr std::int32_t PrintSetupForm = 64;

// Shows the set-up for ApplicationPrinter() with `form` as owner; `flags`
// are the set-up form's flags (64: the set-up form). When the printer has
// nowhere to print yet, it proposes the PDF file named `printName`
// (DefaultPrintFileFor). A cancel changes nothing.
void ShowPrinterDialog(QWidget* form, std::int32_t flags, const QString& printName);

// Called before a print. When the application's printer has nowhere to print
// (no printer chosen on a machine without a system printer, and no file), the
// set-up is offered first, proposing a PDF file in the data folder named
// `printName`. False when the printer still has nowhere to print, the
// operator having cancelled.
bool OfferPrinterSetupWhenNoneChosen(QWidget* form, const QString& printName);

// The PDF file proposed for printouts named `printName` with no printer chosen.
QString DefaultPrintFileFor(const QString& printName);

// What the files printed from a set or an order are named after: its file's
// name without folder and extension, `unnamed` when it has no file.
QString PrintNameOf(const QString& fileName, const QString& unnamed);
// What the board set's printouts are named after ("Quorvel" for a set not
// loaded or saved yet).
QString BoardSetPrintName();
// A job of `kind` on the board set as it is now (CurrentSetIdentity).
PrintJob BoardSetPrintJob(const QString& kind);

// Called by a job before it begins. A job never replaces a PDF file that the
// operator did not choose for it: when the set-up's file holds what an
// earlier job of another kind or of another set or order printed in this
// session, the operator is asked before it is replaced; No offers the set-up
// with a file named after the set and the kind ("<set> hand records.pdf") in
// the same folder, one that holds nothing yet. A job printed again from the
// same set replaces its own file. True when the job may go on (to whatever
// the set-up now holds), false when nothing is to be printed.
bool ClaimPrintFile(PrintDocument& document, const PrintJob& job);

// The printer that becomes current for the chosen name: when the name, upper
// case, differs from the current one, the last installed printer whose upper
// case name agrees with it in the first 30 characters; otherwise, or when
// none agrees, the current one.
QString PrinterToMakeCurrent(const QString& currentName, const QString& chosenName,
                             const QStringList& installedPrinters);

// Applies a confirmed set-up to `printer`: the printer it names, then copies,
// duplex, orientation and paper size.
void ApplyPrinterSetup(QPrinter& printer, const PrinterSetupAnswer& answer, const QStringList& installedPrinters);
