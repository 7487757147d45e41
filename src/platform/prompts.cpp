/*
 * Asks the operator through Qt's dialogs and turns the answers into the program's own numbers and
 * structs. A call passes through the counting layer, which raises promptsShowing, and on to the
 * installed prompts or, when there are none, the Qt ones. The count sits outside the replaceable
 * part, so it also holds for prompts that a test installs. Message boxes work by button name: one
 * function lists the names for a style, another turns the pressed name into its result.
 */
#include "platform/prompts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <algorithm>

QStringList ButtonsOfStyle(int style)
{
    // The low four bits choose the buttons, whatever the icon and default bits are: 4 + 32 + 256
    // is 292, and 292 & 15 is 4, Yes and No. A number without a case gets OK alone.
    switch (style & 15) {
    case MsgStyle::OkCancel: return {QStringLiteral("OK"), QStringLiteral("Cancel")};
    case MsgStyle::AbortRetryIgnore:
        return {QStringLiteral("Abort"), QStringLiteral("Retry"), QStringLiteral("Ignore")};
    case MsgStyle::YesNoCancel: return {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
    case MsgStyle::YesNo: return {QStringLiteral("Yes"), QStringLiteral("No")};
    case MsgStyle::RetryCancel: return {QStringLiteral("Retry"), QStringLiteral("Cancel")};
    default: return {QStringLiteral("OK")};
    }
}

namespace {

// Any name without a line here answers No, so a button name added to ButtonsOfStyle needs its line
// here too.
int ResultOfButtonName(const QString& name)
{
    if (name == u"OK") return MsgResult::Ok;
    if (name == u"Cancel") return MsgResult::Cancel;
    if (name == u"Abort") return MsgResult::Abort;
    if (name == u"Retry") return MsgResult::Retry;
    if (name == u"Ignore") return MsgResult::Ignore;
    if (name == u"Yes") return MsgResult::Yes;
    return MsgResult::No;
}

// A path box shows its whole path: it is made wide enough for it (up to the
// screen's width) and, in case it still is not, keeps the path as tool tip.
void ShowPathWhole(QLineEdit* box)
{
    const auto fit = [box] {
        const QString path = box->text();
        box->setToolTip(path);
        const QScreen* screen = box->screen();
        const int widest = screen ? screen->availableGeometry().width() * 2 / 3 : 800;
        const int needed = box->fontMetrics().horizontalAdvance(path) + 4 * box->fontMetrics().averageCharWidth();
        // The present minimum takes part, so a shorter path does not narrow the box. A path of 500
        // pixels with characters of 8 asks for 532; on a screen 1200 wide the limit is 800.
        box->setMinimumWidth(std::min(widest, std::max(box->minimumWidth(), needed)));
        box->setCursorPosition(0);
    };
    fit();
    // While the text changes just the tool tip follows. The full fit waits until editing is
    // finished, because it moves the cursor to the start and would disturb typing.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& path) { box->setToolTip(path); });
    QObject::connect(box, &QLineEdit::editingFinished, box, fit);
}

// Beside `keep` rather than over it: below it, above, to the right or to the
// left, the first place where the whole box fits on the screen.
void PlaceClearOf(QWidget& box, const QWidget& keep)
{
    const QScreen* screen = keep.screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QRect kept = keep.frameGeometry();
    if (!box.isVisible()) box.adjustSize();
    const QSize size = box.frameGeometry().size();
    const int x = kept.center().x() - size.width() / 2;
    const int y = kept.center().y() - size.height() / 2;
    // QRect's bottom and right are the last pixels inside, hence the + 1: a window with top 100
    // and height 200 has bottom 299, and the box starts at 300.
    const QPoint places[] = {{x, kept.bottom() + 1},
                             {x, kept.top() - size.height()},
                             {kept.right() + 1, y},
                             {kept.left() - size.width(), y}};
    for (QPoint place : places) {
        // Slides the place along the screen's edge: with room from 0 to 999 and a box 300 wide,
        // 800 becomes 700. The inner max keeps the upper limit from falling below the lower one,
        // which std::clamp does not allow, when the box is wider than the screen.
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
        // Tested after the clamping, which may have pushed the box back over the window. When no
        // place passes, the box stays where it was.
        if (!QRect(place, size).intersects(kept) && room.contains(QRect(place, size))) {
            box.move(place);
            return;
        }
    }
}

class QtPrompts final : public Prompts {
public:
    int MessageBox(const QString& text, int style, const QString& title) override
    {
        return Show(text, style, title, nullptr);
    }

    int MessageBoxClearOf(const QString& text, int style, const QString& title, const QWidget* keepVisible) override
    {
        return Show(text, style, title, keepVisible);
    }

    // Both message-box calls end here. Without keepVisible the placing is left to Qt; with it, the
    // window must live until the box has closed, since the delayed placing reads it again.
    int Show(const QString& text, int style, const QString& title, const QWidget* keepVisible)
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // The icon is compared as a whole number, not bit by bit: Exclamation, 48, contains the
        // bits of both Critical, 16, and Question, 32.
        switch (style & 0x70) {
        case MsgStyle::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgStyle::Question: box.setIcon(QMessageBox::Question); break;
        case MsgStyle::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgStyle::Information: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        const QStringList names = ButtonsOfStyle(style);
        QList<QPushButton*> buttons;
        for (const QString& name : names) {
            QMessageBox::ButtonRole role = name == u"Cancel" || name == u"No" || name == u"Abort"
                                               ? QMessageBox::RejectRole
                                               : QMessageBox::AcceptRole;
            // Each button answers to its first letter, with or without Alt, as
            // the platform's own boxes do: N is No, whatever has the focus.
            buttons.append(box.addButton(QLatin1Char('&') + name, role));
        }
        // Bits 8 and 9 hold the default button counted from 0: style 260 is Yes and No with index
        // 1, so No. An index past the last button is ignored.
        int defaultIndex = (style >> 8) & 3;
        if (defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex]);
        // Yes, No and Cancel has two buttons with the reject role, so Qt could not pick one for
        // Escape by itself; in a Yes and No box it takes No, the single one.
        if (names.contains(QStringLiteral("Cancel")))
            box.setEscapeButton(buttons[names.indexOf(QStringLiteral("Cancel"))]);
        if (keepVisible) {
            // Once more when shown, with the box's final size.
            PlaceClearOf(box, *keepVisible);
            QTimer::singleShot(0, &box, [&box, keepVisible] { PlaceClearOf(box, *keepVisible); });
        }
        box.exec();
        int pressed = buttons.indexOf(static_cast<QPushButton*>(box.clickedButton()));
        // No button of ours closed the box. Cancel answers if there is one, otherwise the last
        // name: No for Yes and No, OK for OK alone.
        if (pressed < 0)
            return names.contains(QStringLiteral("Cancel")) ? MsgResult::Cancel : ResultOfButtonName(names.last());
        return ResultOfButtonName(names[pressed]);
    }

    FileDialogAnswer OpenFile(const FileDialogRequest& request) override
    {
        return Run(request, QFileDialog::AcceptOpen);
    }
    FileDialogAnswer SaveFile(const FileDialogRequest& request) override
    {
        return Run(request, QFileDialog::AcceptSave);
    }

    // The platform's print dialog on a printer of its own, so that a cancel
    // leaves the application's printer as it was.
    PrinterSetupAnswer PrinterSetup(const PrinterSetupRequest& request) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (!request.printerName.isEmpty())
            printer.setPrinterName(request.printerName);
        else
            printer.setOutputFileName(request.outputFileName);
        if (request.pageSize.isValid()) printer.setPageSize(request.pageSize);
        printer.setPageOrientation(request.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setCopyCount(std::max(1, request.copies));
        // Our 1 means off, which Qt numbers 0, while Qt's own 1 is automatic; 2 and 3 mean the
        // same in both. A request of 0 leaves the printer's setting alone.
        if (request.duplex >= 1)
            printer.setDuplex(static_cast<QPrinter::DuplexMode>(request.duplex == 1 ? 0 : request.duplex));
        QPrintDialog dialog(&printer, request.owner ? request.owner : QApplication::activeWindow());
        dialog.setWindowTitle(QStringLiteral("Printer Setup"));
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) ShowPathWhole(file);
        // The set-up form confirms the choice; it prints nothing.
        for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
        PrinterSetupAnswer answer;
        if (dialog.exec() != QDialog::Accepted) return answer;
        answer.accepted = true;
        answer.printerName = printer.printerName();
        if (printer.outputFormat() == QPrinter::PdfFormat) answer.outputFileName = printer.outputFileName();
        answer.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        answer.pageSize = printer.pageLayout().pageSize();
        answer.copies = printer.copyCount();
        // Qt's automatic mode has no number on our side and is reported as 2, like the long side.
        switch (printer.duplex()) {
        case QPrinter::DuplexNone: answer.duplex = 1; break;
        case QPrinter::DuplexShortSide: answer.duplex = 3; break;
        default: answer.duplex = 2; break;
        }
        return answer;
    }

    bool InputBox(const QString& prompt, const QString& title, QString& value) override
    {
        bool ok = false;
        QString answer =
            QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, value, &ok);
        // A cancel leaves the caller's value untouched; an emptied field confirmed with OK is an
        // answer and does replace it.
        if (ok) value = answer;
        return ok;
    }

private:
    static FileDialogAnswer Run(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setNameFilters(request.filters);
        if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
            dialog.selectNameFilter(request.filters[request.filterIndex - 1]);
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        if (mode == QFileDialog::AcceptSave) {
            // A name typed without an extension takes the chosen filter's, before the
            // dialog asks about replacing a file of that name.
            const auto takeSuffix = [&dialog](const QString& filter) {
                // For "PBN (*.pbn)" star is 5 and end is 10, so three characters from position 7
                // give "pbn". A filter without "*." clears the suffix, and the name stays as
                // typed.
                const qsizetype star = filter.indexOf(QStringLiteral("*."));
                const qsizetype end = filter.indexOf(QRegularExpression(QStringLiteral("[ )]")), star);
                dialog.setDefaultSuffix(star < 0 ? QString() : filter.mid(star + 2, end < 0 ? -1 : end - star - 2));
            };
            // The signal reports later choices by the operator, so the filter selected at the
            // start is applied by hand.
            takeSuffix(dialog.selectedNameFilter());
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffix);
        }
        FileDialogAnswer answer;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
        answer.accepted = true;
        answer.path = dialog.selectedFiles().first();
        // Back to counting from 1. A filter that is not in the list gives -1 + 1 = 0, which the
        // next line raises to 1.
        answer.filterIndex = static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter())) + 1;
        if (answer.filterIndex < 1) answer.filterIndex = 1;
        return answer;
    }
};

// Not owned: whoever installs prompts keeps them alive until another pointer or nullptr is set.
Prompts* installedPrompts = nullptr;
// A count rather than a flag, because a box runs an event loop in which a second one may open;
// closing that one goes from 2 to 1, still showing.
int promptsShowing = 0;

Prompts& InstalledPrompts()
{
    static QtPrompts qtPrompts;
    return installedPrompts ? *installedPrompts : qtPrompts;
}

// Shows a box or dialog, counted as showing until it has its answer.
template <typename Show>
auto Showing(Show show) -> decltype(show())
{
    ++promptsShowing;
    // The destructor lowers the count after the answer is made, and also when show() leaves by an
    // exception.
    struct Closed {
        ~Closed() { --promptsShowing; }
    } closed;
    return show();
}

// Every box and dialog goes through here, so that the program can tell when
// the operator is being asked something.
class ShowingPrompts final : public Prompts {
public:
    int MessageBox(const QString& text, int style, const QString& title) override
    {
        return Showing([&] { return InstalledPrompts().MessageBox(text, style, title); });
    }
    int MessageBoxClearOf(const QString& text, int style, const QString& title, const QWidget* keepVisible) override
    {
        return Showing([&] { return InstalledPrompts().MessageBoxClearOf(text, style, title, keepVisible); });
    }
    FileDialogAnswer OpenFile(const FileDialogRequest& request) override
    {
        return Showing([&] { return InstalledPrompts().OpenFile(request); });
    }
    FileDialogAnswer SaveFile(const FileDialogRequest& request) override
    {
        return Showing([&] { return InstalledPrompts().SaveFile(request); });
    }
    PrinterSetupAnswer PrinterSetup(const PrinterSetupRequest& request) override
    {
        return Showing([&] { return InstalledPrompts().PrinterSetup(request); });
    }
    bool InputBox(const QString& prompt, const QString& title, QString& value) override
    {
        return Showing([&] { return InstalledPrompts().InputBox(prompt, title, value); });
    }
};

}  // namespace

// Hands out the counting layer, not the installed prompts, so a reference kept by a caller stays
// right after SetPrompts: the installed ones are looked up at each call.
Prompts& CurrentPrompts()
{
    static ShowingPrompts showingPrompts;
    return showingPrompts;
}

bool PromptShowing() { return promptsShowing > 0; }

void SetPrompts(Prompts* prompts) { installedPrompts = prompts; }

int MsgBox(const QString& text, int style, const QString& title)
{
    return CurrentPrompts().MessageBox(text, style, title);
}

int MsgBoxClearOf(const QString& text, int style, const QString& title, const QWidget* keepVisible)
{
    return CurrentPrompts().MessageBoxClearOf(text, style, title, keepVisible);
}
