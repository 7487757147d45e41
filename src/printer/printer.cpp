/*
 * Takes a print job from the chosen settings to paper or to a PDF file. Begin picks the engine by
 * the output format, scales the painter to twips and makes the canvas that draws through it;
 * NewPage, End and Abort then work on whichever engine Begin made. For a file, End takes the
 * finished bytes out of the buffer, has them written and records which job the file holds. The
 * set-up printer, that record and the document factory are function-local statics shared by the
 * whole program.
 */
#include "printer/printer.h"

#include "core/file_failure.h"
#include "core/log.h"
#include "core/messages.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>

QPrinter& ApplicationPrinter()
{
    // Built on the first call, which must come after the Qt application object exists, since
    // QPrinter needs one.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

namespace {

// The set-up of `from` on `to`: where it prints, the paper and its layout,
// copies, duplex and colour.
void TakeSetUp(const QPrinter& from, QPrinter& to)
{
    // The target goes first: Qt may change the output format and the engine when a printer or file
    // name is set, and paper, copies and duplex must land on the engine that will print.
    // Resolution is not copied, as both callers pass printers made with HighResolution.
    to.setOutputFormat(from.outputFormat());
    to.setPrinterName(from.printerName());
    to.setOutputFileName(from.outputFileName());
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setDuplex(from.duplex());
    to.setColorMode(from.colorMode());
    to.setFullPage(from.fullPage());
    to.setDocName(from.docName());
    to.setCreator(from.creator());
}

}  // namespace

// ------------------------------------------------------------- file record

namespace {

QHash<QString, PrintJob>& PrintFileRecord()
{
    static QHash<QString, PrintJob> record;
    return record;
}

// Made absolute so that "out.pdf" with /work as the current folder and "/work/out.pdf" share one
// entry.
QString RecordKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

PrintJob PrintFileHolds(const QString& path) { return PrintFileRecord().value(RecordKey(path)); }

void ForgetPrintFile(const QString& path) { PrintFileRecord().remove(RecordKey(path)); }

namespace {

PrintDocumentFactory& DocumentFactory()
{
    static PrintDocumentFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<PrintDocument> NewPrintDocument()
{
    return DocumentFactory() ? DocumentFactory()() : std::make_unique<PrintDocument>(ApplicationPrinter());
}

void SetPrintDocumentFactoryForTesting(PrintDocumentFactory factory) { DocumentFactory() = std::move(factory); }

void ResetPrintingState()
{
    PrintFileRecord().clear();
    DocumentFactory() = {};
    // The set-up is copied onto the existing printer, not swapped for a new one, because documents
    // hold a reference to that object.
    TakeSetUp(QPrinter(QPrinter::HighResolution), ApplicationPrinter());
}

// ------------------------------------------------------------------ canvas

TwipCanvas::TwipCanvas(QPainter& painter) : painter_(painter)
{
    font_.setHintingPreference(QFont::PreferNoHinting);
    SetFont(QStringLiteral("Times New Roman"), 10, false);
}

// The size comes last because SetFontSize hands the font to the painter; until then family and
// weight change font_ alone.
void TwipCanvas::SetFont(const QString& face, double points, bool bold)
{
    font_.setFamily(face);
    font_.setBold(bold);
    SetFontSize(points);
}

void TwipCanvas::SetBold(bool bold)
{
    font_.setBold(bold);
    painter_.setFont(font_);
}

// Sizes are set in logical units, which are twips, so the painter's scale
// makes them points on paper whatever the printer's resolution.
void TwipCanvas::SetFontSize(double points)
{
    // Pixel sizes are whole numbers, so adding 0.5 rounds to the nearest twip: 8.33 points give
    // 166.6, then 167. The result must be above zero, or Qt refuses it.
    font_.setPixelSize(static_cast<int>(points * TwipsPerPoint + 0.5));
    painter_.setFont(font_);
}

void TwipCanvas::SetColour(const QColor& colour)
{
    // Box fills with colour_, while text and lines use the pen. Changing a copy of the current pen
    // keeps the cosmetic width that Begin set.
    colour_ = colour;
    QPen pen = painter_.pen();
    pen.setColor(colour);
    painter_.setPen(pen);
}

void TwipCanvas::Print(const QString& text)
{
    // Qt draws text from its baseline but CurrentY is the top, so the ascent is added: top 1000
    // with an ascent of 180 draws at 1180. CurrentY itself stays.
    const QFontMetricsF metrics(font_, painter_.device());
    painter_.drawText(QPointF(CurrentX, CurrentY + metrics.ascent()), text);
    CurrentX += metrics.horizontalAdvance(text);
}

void TwipCanvas::PrintAt(double x, double y, const QString& text)
{
    CurrentX = x;
    CurrentY = y;
    Print(text);
}

double TwipCanvas::Baseline(double top) const { return top + QFontMetricsF(font_, painter_.device()).ascent(); }

// Takes off the ascent that Print adds again, so the baseline lands where asked. CurrentY is left
// at the top of this font, which may differ from that of the text beside it.
void TwipCanvas::PrintOnBaseline(double x, double baseline, const QString& text)
{
    PrintAt(x, baseline - QFontMetricsF(font_, painter_.device()).ascent(), text);
}

void TwipCanvas::EndLine()
{
    CurrentX = 0;
    CurrentY += QFontMetricsF(font_, painter_.device()).height();
}

double TwipCanvas::TextWidth(const QString& text) const
{
    return QFontMetricsF(font_, painter_.device()).horizontalAdvance(text);
}

QRectF TwipCanvas::Ink(double x, double baseline, const QString& text) const
{
    return QFontMetricsF(font_, painter_.device()).tightBoundingRect(text).translated(x, baseline);
}

double TwipCanvas::TextHeight(const QString&) const { return QFontMetricsF(font_, painter_.device()).height(); }

void TwipCanvas::Line(double x1, double y1, double x2, double y2)
{
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// The corners may come in either order: (300, 200) and (100, 50) fill x 100 to 300 and y 50 to
// 200.
void TwipCanvas::Box(double x1, double y1, double x2, double y2)
{
    painter_.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), colour_);
}

// ---------------------------------------------------------------- document

namespace {

const QString StartFailure = QStringLiteral("The printer could not start the document, ");

QString FileFailureText(const QString& path, const QString& reason)
{
    return QStringLiteral("the file %1 cannot be written: %2").arg(path, reason);
}

// A failure of the folder, or of the file a link points to, names it after the reason.
QString FileFailureText(const QString& path, const FileFailure& failure)
{
    return FileFailureText(
        path, failure.path.isEmpty() || failure.path == path ? failure.description : DescriptionWithFile(failure));
}

// What the printer was asked to print to, and why that failed as far as we can tell.
QString TargetFailureReason(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) return QStringLiteral("no printer and no file is chosen");
    if (printer.printerName().isEmpty()) return QStringLiteral("no printer is chosen");
    return QStringLiteral("the printer %1 is not available").arg(printer.printerName());
}

// A printer for one job with the set-up of `settings`: an engine that once
// failed is never asked to print again.
std::unique_ptr<QPrinter> JobPrinterLike(const QPrinter& settings)
{
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    TakeSetUp(settings, *job);
    return job;
}

}  // namespace

bool EndsAsCompletePdf(const QByteArray& bytes) { return bytes.trimmed().endsWith("%%EOF"); }

PrintDocument::PrintDocument(QPrinter& printer) : printer_(printer) {}

// The painter must end while its engine still exists. In a destructor the virtual call reaches
// this class's Abort, not an override.
PrintDocument::~PrintDocument()
{
    if (painter_.isActive()) Abort();
}

QString PrintDocument::PrinterName() const
{
    if (!printer_.printerName().isEmpty()) return printer_.printerName();
    return printer_.outputFileName();
}

bool PrintDocument::PrintsToFile() const { return printer_.outputFormat() == QPrinter::PdfFormat; }

QString PrintDocument::FileName() const { return PrintsToFile() ? printer_.outputFileName() : QString(); }

QPageLayout PrintDocument::JobLayout(QPageLayout::Orientation orientation) const
{
    QPageLayout layout = printer_.pageLayout();
    layout.setOrientation(orientation);
    return layout;
}

QSizeF PrintDocument::PrintableTwips(QPageLayout::Orientation orientation) const
{
    // Twenty twips to the point: a paint area of 500 by 700 points gives 10000 by 14000. The
    // layout alone is read, so no job need be running.
    const QRectF points = JobLayout(orientation).paintRectPoints();
    return {points.width() * TwipsPerPoint, points.height() * TwipsPerPoint};
}

bool PrintDocument::PageHolds(QSizeF extent, QPageLayout::Orientation orientation) const
{
    const QSizeF area = PrintableTwips(orientation);
    return extent.width() <= area.width() && extent.height() <= area.height();
}

QString PrintDocument::PaperName() const { return printer_.pageLayout().pageSize().name(); }

// The file is looked at when the job begins, as a printer would be, so that a
// file or folder that cannot take it stops the job before anything is drawn.
// The document is composed in memory and handed to the file writer at the end.
bool PrintDocument::CheckFile(PrintFailure& failure)
{
    // Kept for End, so the file written is the one checked here even when the set-up changes in
    // between.
    target_ = printer_.outputFileName();
    if (target_.isEmpty()) {
        failure = {PrintErrorPrinter, StartFailure + TargetFailureReason(printer_)};
        return false;
    }
    FileFailure refused;
    if (FileReplaceable(target_, &refused)) return true;
    failure = {refused.number, StartFailure + FileFailureText(target_, refused)};
    return false;
}

bool PrintDocument::Begin(int copies, int lineWidthPixels, PrintFailure& failure, QPageLayout::Orientation orientation)
{
    QPaintDevice* device = nullptr;
    int resolution = printer_.resolution();
    if (PrintsToFile()) {
        if (!CheckFile(failure)) return false;
        // Qt ignores setData on an open buffer, so it is emptied before it opens; End and Abort
        // close it first for the same reason.
        pdfBytes_.setData(QByteArray());
        pdfBytes_.open(QIODevice::WriteOnly);
        pdfWriter_ = std::make_unique<QPdfWriter>(&pdfBytes_);
        pdfWriter_->setResolution(resolution);
        pdfWriter_->setPageLayout(JobLayout(orientation));
        pdfWriter_->setTitle(printer_.docName());
        pdfWriter_->setCreator(printer_.creator());
        device = pdfWriter_.get();
    } else {
        jobPrinter_ = JobPrinterLike(printer_);
        jobPrinter_->setPageLayout(JobLayout(orientation));
        jobPrinter_->setCopyCount(copies);
        resolution = jobPrinter_->resolution();
        device = jobPrinter_.get();
    }
    if (!painter_.begin(device)) {
        failure = {PrintErrorPrinter,
                   StartFailure + (PrintsToFile() ? FileFailureText(printer_.outputFileName(),
                                                                    QStringLiteral("the PDF could not be started"))
                                                  : TargetFailureReason(printer_))};
        jobPrinter_.reset();
        return false;
    }
    // At 1200 dots per inch the scale is 0.833, so 1440 twips cover 1200 device pixels.
    const double scale = resolution / TwipsPerInch;
    painter_.scale(scale, scale);
    QPen pen(Qt::black);
    // A cosmetic pen ignores the painter's scale. Without it a width of 3 would count as twips and
    // come out as 2.5 pixels at 1200 dots per inch.
    pen.setCosmetic(true);
    pen.setWidth(lineWidthPixels);
    painter_.setPen(pen);
    canvas_ = std::make_unique<TwipCanvas>(painter_);
    return true;
}

bool PrintDocument::NewPage(PrintFailure& failure)
{
    // The engine Begin made decides, not PrintsToFile(), which reads the set-up as it is now.
    // Without an engine this fails. CurrentX and CurrentY keep their values from the page before.
    const bool started = pdfWriter_ ? pdfWriter_->newPage() : jobPrinter_ && jobPrinter_->newPage();
    if (started) return true;
    failure = {PrintErrorPrinter, QStringLiteral("The printer could not start a new page")};
    return false;
}

bool PrintDocument::End(PrintFailure& failure)
{
    // A document that never began or has already ended counts as ended, which lets
    // ReportPrintFailure call End after a failed Begin without a second failure.
    if (!painter_.isActive()) return true;
    // Ending the painter writes the closing part of the PDF, so the bytes are complete only after
    // this.
    const bool ended = painter_.end();
    const QString finish = QStringLiteral("The printer could not finish the document");
    if (!pdfWriter_) {
        jobPrinter_.reset();
        if (ended) return true;
        failure = {PrintErrorPrinter, finish};
        return false;
    }
    pdfWriter_.reset();
    pdfBytes_.close();
    const QByteArray pdf = pdfBytes_.data();
    pdfBytes_.setData(QByteArray());
    if (!ended || !EndsAsCompletePdf(pdf)) {
        failure = {PrintErrorPrinter, finish + QStringLiteral(", ") +
                                          FileFailureText(target_, QStringLiteral("the PDF was not made whole"))};
        return false;
    }
    // The file takes the document only when it reads back whole, up to its end mark.
    FileFailure refused;
    if (!ReplaceFile(target_, pdf, &refused, EndsAsCompletePdf)) {
        failure = {refused.number, finish + QStringLiteral(", ") + FileFailureText(target_, refused)};
        return false;
    }
    // A device or a pipe holds nothing a later job could replace.
    if (QFileInfo(target_).isFile()) {
        // A job without a kind cannot be described, so the older entry is removed rather than left
        // to describe contents that are gone.
        if (job_.kind.isEmpty())
            ForgetPrintFile(target_);
        else
            PrintFileRecord()[RecordKey(target_)] = job_;
    }
    return true;
}

void PrintDocument::Abort()
{
    // The abort comes before the painter ends, since ending the painter would finish the job and
    // let it print. Each step allows for nothing being left, so Abort may follow a failed End.
    if (jobPrinter_) jobPrinter_->abort();
    if (painter_.isActive()) painter_.end();
    jobPrinter_.reset();
    pdfWriter_.reset();
    pdfBytes_.close();
    pdfBytes_.setData(QByteArray());
}

bool PrintDocument::Active() const { return painter_.isActive(); }

// ----------------------------------------------------------------- failures

PrintFailure PageTooSmall(const PrintDocument& document, const QString& layout)
{
    return {PrintErrorPrinter,
            QStringLiteral("The paper (%1) is too small for %2: choose larger paper in the printer set-up")
                .arg(document.PaperName(), layout)};
}

void ShowPrintFailureMessage(const PrintFailure& failure)
{
    // The description goes in last, so a "***" inside it is not replaced by the number.
    QString text = Messages[MsgPrintError];
    text.replace(QStringLiteral("***"), QString::number(failure.number));
    text.replace(QStringLiteral("###"), failure.description);
    ShowMessage(text, MsgStyle::Critical, QStringLiteral("Print Error"));
}

void ReportPrintFailure(PrintDocument& document, const PrintFailure& failure)
{
    PrintFailure second;
    // A printer job shows the message before it is ended. A document that is no longer active
    // comes here too, and its End has nothing left to do.
    if (!document.PrintsToFile() || !document.Active()) {
        ShowPrintFailureMessage(failure);
        if (!document.End(second)) document.Abort();
        return;
    }
    // A file is ended first, so that the message can say what it holds.
    PrintFailure shown = failure;
    // Only a successful End adds the words about the pages, as otherwise the target did not get
    // them.
    if (document.End(second))
        shown.description += QStringLiteral("; the pages before it are in ") + document.FileName();
    else
        document.Abort();
    ShowPrintFailureMessage(shown);
}

void AbandonPrintDocument(PrintDocument& document, const PrintFailure& failure)
{
    ShowPrintFailureMessage(failure);
    document.Abort();
}

bool EndPrintDocument(PrintDocument& document)
{
    PrintFailure failure;
    if (document.End(failure)) {
        if (document.PrintsToFile()) {
            ShowStatus(QStringLiteral("Printed to: ") + document.FileName());
            WriteLogLine(QStringLiteral("   Printed to: ") + document.FileName());
        }
        return true;
    }
    AbandonPrintDocument(document, failure);
    return false;
}
