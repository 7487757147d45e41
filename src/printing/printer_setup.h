#pragma once
// The printer set-up: the platform's print dialog seeded with the
// application's printer; what the operator confirms becomes that printer and
// its copies, duplex and orientation, which every later print job uses.
#include <QString>
#include <QStringList>
#include <cstdint>

class QPrinter;
class QWidget;
struct PrinterSetupAnswer;

// The dialog flags of the set-up form of the print dialog.
constexpr std::int32_t PrintSetupForm = 64;

// Shows the set-up for ApplicationPrinter() with `form` as owner; `flags`
// are the set-up form's flags (64: the set-up form). A cancel changes
// nothing.
void ShowPrinterDialog(QWidget* form, std::int32_t flags);

// The printer that becomes current for the chosen name: when the name, upper
// case, differs from the current one, the last installed printer whose upper
// case name agrees with it in the first 30 characters; otherwise, or when
// none agrees, the current one.
QString PrinterToMakeCurrent(const QString& currentName, const QString& chosenName, const QStringList& installedPrinters);

// Applies a confirmed set-up to `printer`: the printer it names, then copies,
// duplex and orientation.
void ApplyPrinterSetup(QPrinter& printer, const PrinterSetupAnswer& answer, const QStringList& installedPrinters);
