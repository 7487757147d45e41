// The printer set-up: which installed printer a choice makes current, and a
// confirmed choice reaching the next print job.
#include "platform/prompts.h"
#include "printer/printer.h"
#include "printer/printer_setup.h"
#include "printing/pdf_words.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Upper and lower case are folded for the comparison, but the result is the installed list's own
// spelling: "hall" gives "Hall". With no match the current name comes back, so the caller is never
// left without a printer it had.
TEST(PrinterToMakeCurrent, MatchesUpperCaseOnTheFirstThirtyCharacters)
{
    // Apart from case the two names differ only in their fortieth character, far beyond the thirty
    // compared. The case below passes 31 characters of longA and still expects longB, since the
    // later entry wins a tie.
    const QString longA = QStringLiteral("Laser printer on the second floor west A");
    const QString longB = QStringLiteral("LASER PRINTER ON THE SECOND FLOOR WEST B");
    struct Case {
        const char* what;
        QString current, chosen;
        QStringList installed;
        QString expected;
    };
    const Case cases[] = {
        {"the same printer in upper case",
         QStringLiteral("OFFICE"),
         QStringLiteral("OFFICE"),
         {QStringLiteral("Office2"), QStringLiteral("OFFICE")},
         QStringLiteral("OFFICE")},
        {"lower-case letters: the list is searched",
         QStringLiteral("Office"),
         QStringLiteral("Office"),
         {QStringLiteral("Hall"), QStringLiteral("Office")},
         QStringLiteral("Office")},
        {"another printer",
         QStringLiteral("Office"),
         QStringLiteral("hall"),
         {QStringLiteral("Hall"), QStringLiteral("Office")},
         QStringLiteral("Hall")},
        {"two agree in thirty characters: the later one",
         QStringLiteral("Office"),
         longA.left(31),
         {longA, longB, QStringLiteral("Office")},
         longB},
        {"not installed: the current stays",
         QStringLiteral("Office"),
         QStringLiteral("Gone"),
         {QStringLiteral("Hall"), QStringLiteral("Office")},
         QStringLiteral("Office")},
        {"the name ends at its first NUL",
         QStringLiteral("Office"),
         QStringLiteral("Hall") + QChar(0) + QStringLiteral("xyz"),
         {QStringLiteral("Hall")},
         QStringLiteral("Hall")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PrinterToMakeCurrent(c.current, c.chosen, c.installed), c.expected);
    }
}

// The tests change the one printer the whole application shares, so its state is saved before each
// test and put back after it. The paper is not among the saved values; SetUp sets A4 anew, which
// keeps a Letter or Legal chosen by one test out of the next.
class PrinterSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved.printerName = ApplicationPrinter().printerName();
        saved.outputFileName = ApplicationPrinter().outputFileName();
        saved.copies = ApplicationPrinter().copyCount();
        // Orientation travels as a number in the set-up's requests and answers: 1 is portrait, 2
        // is landscape. TearDown turns it back the same way.
        saved.orientation = ApplicationPrinter().pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        // A file name ending in .pdf makes QPrinter write PDF, so the jobs need no real printer
        // and their pages can be measured.
        ApplicationPrinter().setOutputFileName(QDir::homePath() + QStringLiteral("/before.pdf"));
        // Whatever paper the machine's locale starts with.
        ApplicationPrinter().setPageSize(QPageSize(QPageSize::A4));
    }
    void TearDown() override
    {
        QPrinter& printer = ApplicationPrinter();
        printer.setOutputFileName(saved.outputFileName);
        // QPrinter takes an empty printer name as a switch to PDF output, so an empty saved name
        // is not written back.
        if (!saved.printerName.isEmpty()) printer.setPrinterName(saved.printerName);
        printer.setCopyCount(saved.copies);
        printer.setPageOrientation(saved.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    }

    // What the next job on the application's printer gets: its copies when
    // it begins, and the PDF's page in points.
    std::pair<int, QSizeF> PrintOnePage()
    {
        QPrinter& printer = ApplicationPrinter();
        QPainter painter;
        EXPECT_TRUE(painter.begin(&printer));
        // Read while the job is open, so this is the count the job started with.
        const int copies = printer.copyCount();
        painter.drawText(100, 100, QStringLiteral("Order"));
        // The PDF is complete only once the painter has ended; pdfinfo must not read it earlier.
        painter.end();
        const QSizeF size = PdfPageSize(printer.outputFileName());
        // PdfPageSize gives an empty size when pdfinfo reports none, so a missing or unreadable
        // file fails here and not as a puzzling page size later.
        EXPECT_FALSE(size.isEmpty());
        return {copies, size};
    }

    // Borrowed as a plain store for the printer's earlier state; it is never given to the prompts
    // as an answer.
    PrinterSetupAnswer saved;
    // ShowPrinterDialog is not handed this object, yet its requests turn up here: being alive is
    // enough for it to receive them.
    ScriptedPrompts prompts;
};

TEST_F(PrinterSetupTest, ConfirmedChoiceIsWhatTheNextJobUses)
{
    const QString path = QDir::homePath() + QStringLiteral("/order.pdf");
    PrinterSetupAnswer answer;
    answer.accepted = true;
    answer.outputFileName = path;
    answer.orientation = 2;
    answer.copies = 3;
    answer.duplex = 2;
    answer.pageSize = QPageSize(QPageSize::Letter);
    // The answer has to be queued before the dialog is shown, because ShowPrinterDialog asks and
    // applies within the one call.
    prompts.AnswerPrinterSetup(answer);
    QWidget owner;
    ShowPrinterDialog(&owner, 64, QString());

    // An ASSERT, since the next line indexes the list and an empty one must stop the test.
    ASSERT_EQ(prompts.printerSetups().size(), 1u);
    const PrinterSetupRequest& request = prompts.printerSetups()[0];
    EXPECT_EQ(request.owner, &owner);
    EXPECT_EQ(request.flags, 64);
    // The request carries the printer's state from before the answer: portrait, one copy, A4 and
    // before.pdf, none of which match the answer queued above.
    EXPECT_EQ(request.orientation, 1);
    EXPECT_EQ(request.copies, 1);
    EXPECT_EQ(request.pageSize.id(), QPageSize::A4);
    EXPECT_EQ(request.outputFileName, QDir::homePath() + QStringLiteral("/before.pdf"));
    // A PDF printer has no duplex; copies, orientation and paper apply all the same.
    const auto [copies, page] = PrintOnePage();
    EXPECT_EQ(copies, 3);
    // Letter is 612 by 792 points; landscape swaps them, so this one value proves both the paper
    // and the orientation.
    EXPECT_EQ(page, QSizeF(792, 612));
    EXPECT_TRUE(QFile::exists(path));

    // The next set-up starts from the paper chosen.
    prompts.AnswerPrinterSetup({});
    // The empty answer is a Cancel, enough here because only the request is looked at. SetUp left
    // A4, so Letter can only come from the first answer.
    ShowPrinterDialog(&owner, 64, QString());
    ASSERT_EQ(prompts.printerSetups().size(), 2u);
    EXPECT_EQ(prompts.printerSetups()[1].pageSize.id(), QPageSize::Letter);
}

TEST_F(PrinterSetupTest, CancelChangesNothing)
{
    // Landscape, not the printer's own portrait, so a Cancel that put the
    // orientation back to its default would show.
    ApplicationPrinter().setCopyCount(2);
    ApplicationPrinter().setPageOrientation(QPageLayout::Landscape);
    // Legal is neither SetUp's A4 nor the other test's Letter, so a reset paper would show too.
    ApplicationPrinter().setPageSize(QPageSize(QPageSize::Legal));
    prompts.AnswerPrinterSetup({});
    ShowPrinterDialog(nullptr, 64, QString());
    ASSERT_EQ(prompts.printerSetups().size(), 1u);
    EXPECT_EQ(prompts.printerSetups()[0].copies, 2);
    EXPECT_EQ(prompts.printerSetups()[0].orientation, 2);
    EXPECT_EQ(prompts.printerSetups()[0].pageSize.id(), QPageSize::Legal);
    const auto [copies, page] = PrintOnePage();
    EXPECT_EQ(copies, 2);
    // Legal is 612 by 1008 points, here turned to landscape.
    EXPECT_EQ(page, QSizeF(1008, 612));
    EXPECT_TRUE(QFile::exists(QDir::homePath() + QStringLiteral("/before.pdf")));
}

}  // namespace

namespace {

// A document that could not start (no printer and no file) must leave the
// printer free, so that the file chosen in the set-up is where the next
// document goes.
TEST(PrinterAfterAFailedStart, TheSetUpTakesEffectAndTheNextDocumentPrints)
{
    QTemporaryDir folder;
    const QString pdfPath = folder.filePath(QStringLiteral("after.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    PrintFailure failure;
    {
        // The block destroys the failed document before the set-up touches the printer, so what is
        // tested is the state it leaves behind.
        PrintDocument document(printer);
        ASSERT_FALSE(document.Begin(1, 1, failure));
    }
    EXPECT_EQ(failure.number, PrintErrorPrinter);
    EXPECT_TRUE(failure.description.contains(QStringLiteral("no printer and no file is chosen")))
        << failure.description.toStdString();

    PrinterSetupAnswer answer;
    answer.accepted = true;
    answer.outputFileName = pdfPath;
    // Applied straight to this test's own printer, with no dialog, so the application's printer
    // stays out of it.
    ApplyPrinterSetup(printer, answer, {});
    EXPECT_EQ(printer.outputFileName(), pdfPath);
    // A second document on the same printer: Begin succeeds only if the failed one did not leave a
    // job open.
    PrintDocument document(printer);
    ASSERT_TRUE(document.Begin(1, 1, failure));
    document.Canvas().PrintAt(100, 100, QStringLiteral("Order"));
    // End must come before the page count, which pdfinfo takes from the finished file.
    EXPECT_TRUE(document.End(failure));
    EXPECT_EQ(PdfPageCount(pdfPath), 1);
}

// The set-up form of the system's print dialog confirms the choice with OK:
// it prints nothing.
TEST(PrinterSetupDialog, ConfirmsWithOk)
{
    QStringList confirmLabels;
    // PrinterSetup blocks until its dialog closes, so the look at the buttons is queued first and
    // runs from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) confirmLabels << ok->text();
        // Closing a QDialog rejects it, which ends the blocking call and gives the unaccepted
        // answer expected below.
        dialog->close();
    });
    PrinterSetupRequest request;
    request.flags = PrintSetupForm;
    request.outputFileName = QDir::homePath() + QStringLiteral("/setup.pdf");
    EXPECT_FALSE(CurrentPrompts().PrinterSetup(request).accepted);
    // Comparing the whole list also fails when no dialog or no OK button was found, as the list
    // then stays empty.
    EXPECT_EQ(confirmLabels, QStringList{QStringLiteral("OK")});
}

// The dialog opens on the paper the printer holds and answers with the paper
// confirmed.
TEST(PrinterSetupDialog, ShowsAndAnswersThePaper)
{
    QTemporaryDir folder;
    QTimer::singleShot(0, [] {
        // accept() stands in for pressing OK without touching a field, so the paper answered is
        // the one the dialog opened with.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
    PrinterSetupRequest request;
    request.flags = PrintSetupForm;
    request.outputFileName = folder.filePath(QStringLiteral("setup.pdf"));
    request.pageSize = QPageSize(QPageSize::Legal);
    const PrinterSetupAnswer answer = CurrentPrompts().PrinterSetup(request);
    ASSERT_TRUE(answer.accepted);
    EXPECT_EQ(answer.pageSize.id(), QPageSize::Legal);
}

}  // namespace
