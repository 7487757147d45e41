/*
 * Carries a print job from its start to a finished paper document or PDF file, and reports what
 * went wrong on the way. The application's printer only supplies settings: Begin makes a separate
 * device for the job, scales the painter to twips and creates the canvas that the pages are drawn
 * on. A PDF grows in memory and reaches the disk in End, through a temporary file that is checked
 * and then renamed into place; Abort discards it instead. A record kept in memory remembers which
 * job each finished file holds, so that a later job can ask before replacing it.
 */
#include "printing/printer.h"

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
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QPrinter& ApplicationPrinter()
{
    // Built on the first call, because a QPrinter needs the application object to exist. Callers
    // share this one instance, so a setting changed through the reference applies to later jobs.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

// ------------------------------------------------------------- file record

namespace {

QHash<QString, PrintJob>& PrintFileRecord()
{
    static QHash<QString, PrintJob> record;
    return record;
}

// The absolute path lets a relative and a full spelling of one file share an entry. Symbolic links
// are not resolved, so a link and its target have separate entries.
QString RecordKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

// A path without an entry gives a default PrintJob, whose empty kind means that nothing is known
// about the file.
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
    // An empty factory selects the ordinary document on the application's printer, so clearing the
    // factory restores normal printing.
    return DocumentFactory() ? DocumentFactory()() : std::make_unique<PrintDocument>(ApplicationPrinter());
}

void SetPrintDocumentFactoryForTesting(PrintDocumentFactory factory) { DocumentFactory() = std::move(factory); }

void ResetPrintingState()
{
    PrintFileRecord().clear();
    DocumentFactory() = {};
}

// ------------------------------------------------------------------ canvas

TwipCanvas::TwipCanvas(QPainter& painter) : painter_(painter)
{
    // Without hinting, glyph widths are not fitted to the pixel grid, so text measured in twips
    // keeps its proportions under the painter's scale.
    font_.setHintingPreference(QFont::PreferNoHinting);
    SetFont(QStringLiteral("Times New Roman"), 10, false);
}

void TwipCanvas::SetFont(const QString& face, double points, bool bold)
{
    font_.setFamily(face);
    font_.setBold(bold);
    SetFontSize(points);
}

void TwipCanvas::SetBold(bool bold)
{
    // The painter keeps its own copy of the font, so a change to font_ has no effect on drawing
    // until it is set again.
    font_.setBold(bold);
    painter_.setFont(font_);
}

// Sizes are set in logical units, which are twips, so the painter's scale
// makes them points on paper whatever the printer's resolution.
void TwipCanvas::SetFontSize(double points)
{
    // Adding 0.5 rounds to the nearest whole unit: 10 points become 200 twips.
    font_.setPixelSize(static_cast<int>(points * TwipsPerPoint + 0.5));
    painter_.setFont(font_);
}

void TwipCanvas::SetColour(const QColor& colour)
{
    colour_ = colour;
    // The current pen is changed rather than replaced, which keeps the cosmetic width that Begin
    // gave it. Box fills with colour_, while text and lines use the pen.
    QPen pen = painter_.pen();
    pen.setColor(colour);
    painter_.setPen(pen);
}

void TwipCanvas::Print(const QString& text)
{
    const QFontMetricsF metrics(font_, painter_.device());
    // CurrentY is the top of the line but drawText expects the baseline, hence the ascent. Only
    // CurrentX moves on, so a following Print continues on the same line.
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

void TwipCanvas::PrintOnBaseline(double x, double baseline, const QString& text)
{
    // Print adds the ascent back, so text in different fonts can share a baseline: take Baseline
    // in one font, switch, then print here. With a top of 100 and an ascent of 180 the baseline is
    // 280; a font with an ascent of 250 starts at 30 and still stands on 280.
    PrintAt(x, baseline - QFontMetricsF(font_, painter_.device()).ascent(), text);
}

void TwipCanvas::EndLine()
{
    // The next line starts at 0, not at the x where this one began; an indented block must set
    // CurrentX again.
    CurrentX = 0;
    CurrentY += QFontMetricsF(font_, painter_.device()).height();
}

double TwipCanvas::TextWidth(const QString& text) const
{
    return QFontMetricsF(font_, painter_.device()).horizontalAdvance(text);
}

QRectF TwipCanvas::Ink(double x, double baseline, const QString& text) const
{
    // The tight rectangle is relative to the text's origin on the baseline, so ink above the
    // baseline has a smaller y than `baseline`.
    return QFontMetricsF(font_, painter_.device()).tightBoundingRect(text).translated(x, baseline);
}

// The height of one line in the current font; the text itself plays no part.
double TwipCanvas::TextHeight(const QString&) const { return QFontMetricsF(font_, painter_.device()).height(); }

void TwipCanvas::Line(double x1, double y1, double x2, double y2)
{
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void TwipCanvas::Box(double x1, double y1, double x2, double y2)
{
    // Normalizing allows the two corners to be given in either order.
    painter_.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), colour_);
}

// ---------------------------------------------------------------- document

namespace {

const QString StartFailure = QStringLiteral("The printer could not start the document, ");

QString FileFailure(const QString& path, const QString& reason)
{
    // Both values go in with one arg call, so a "%2" inside the path is not taken for the place of
    // the reason.
    return QStringLiteral("the file %1 cannot be written: %2").arg(path, reason);
}

// What the printer was asked to print to, and why that failed as far as we can tell.
QString TargetFailureReason(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) return QStringLiteral("no printer and no file is chosen");
    if (printer.printerName().isEmpty()) return QStringLiteral("no printer is chosen");
    return QStringLiteral("the printer %1 is not available").arg(printer.printerName());
}

// The system's reason for the last failed call.
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A printer for one job with the set-up of `settings`: an engine that once
// failed is never asked to print again.
std::unique_ptr<QPrinter> JobPrinterLike(const QPrinter& settings)
{
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job->setOutputFormat(settings.outputFormat());
    job->setPrinterName(settings.printerName());
    job->setOutputFileName(settings.outputFileName());
    job->setPageLayout(settings.pageLayout());
    job->setCopyCount(settings.copyCount());
    job->setCollateCopies(settings.collateCopies());
    job->setDuplex(settings.duplex());
    job->setColorMode(settings.colorMode());
    job->setFullPage(settings.fullPage());
    job->setDocName(settings.docName());
    job->setCreator(settings.creator());
    return job;
}

}  // namespace

// Trimming allows the line break that may follow the end marker.
bool EndsAsCompletePdf(const QByteArray& bytes) { return bytes.trimmed().endsWith("%%EOF"); }

PrintDocument::PrintDocument(QPrinter& printer) : printer_(printer) {}

PrintDocument::~PrintDocument()
{
    // A document destroyed while still being drawn is discarded as by Abort. After a successful
    // End, RemoveFile finds nothing to delete.
    if (painter_.isActive())
        Abort();
    else
        RemoveFile();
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
    // Works on a copy, so one job's orientation does not alter the shared printer.
    QPageLayout layout = printer_.pageLayout();
    layout.setOrientation(orientation);
    return layout;
}

QSizeF PrintDocument::PrintableTwips(QPageLayout::Orientation orientation) const
{
    // Needs no active painter, so a page can be planned before Begin. A printable width of 555
    // points gives 11100 twips.
    const QRectF points = JobLayout(orientation).paintRectPoints();
    return {points.width() * TwipsPerPoint, points.height() * TwipsPerPoint};
}

// The file is begun when the job begins, as a printer would, so that a folder
// that cannot take it stops the job before anything is drawn. A plain file is
// written as a temporary file beside it, which takes its place only when it
// holds the whole document; a device (a printer port, /dev/full) is written
// in place.
bool PrintDocument::OpenFile(PrintFailure& failure)
{
    target_ = printer_.outputFileName();
    written_.clear();
    if (target_.isEmpty()) {
        failure = {PrintErrorPrinter, StartFailure + TargetFailureReason(printer_)};
        return false;
    }
    const QFileInfo info(target_);
    // A folder also counts as in place here; opening it for writing then fails, and the job stops
    // with the system's reason.
    inPlace_ = info.exists() && !info.isFile();
    QString place = target_;
    // The target of a link is replaced, not the link, since a rename onto the link would turn it
    // into a plain file. A link that leads nowhere has an empty canonical path and keeps its own
    // name.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty()) place = info.canonicalFilePath();
    if (inPlace_) {
        written_ = place;
        descriptor_ = ::open(QFile::encodeName(place).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        const QFileInfo placeInfo(place);
        // The temporary file sits in the same folder because a rename cannot cross file systems.
        // For cards.pdf the pattern is ".cards.pdf.XXXXXX", and mkostemp writes the chosen name
        // back into it.
        QByteArray pattern = QFile::encodeName(placeInfo.absolutePath() + QStringLiteral("/.") + placeInfo.fileName() +
                                               QStringLiteral(".XXXXXX"));
        descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor_ >= 0) written_ = QFile::decodeName(pattern);
    }
    if (descriptor_ < 0) {
        failure = {PrintErrorPrinter, StartFailure + FileFailure(target_, SystemReason(errno))};
        written_.clear();
        return false;
    }
    if (!inPlace_) {
        // The file gets the permissions of the one it replaces, else those a new file gets.
        struct stat earlier {};
        mode_t mode = 0;
        if (::stat(QFile::encodeName(place).constData(), &earlier) == 0) {
            mode = earlier.st_mode & 07777;
        } else {
            // The mask can only be read by setting it, so the second call puts it back. A mask of
            // 022 gives 0644; without this step the file would keep the owner-only mode of
            // mkostemp.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(descriptor_, mode);
    }
    return true;
}

// Writes the document, reads the file back and puts it in place: empty when
// the file holds the document whole, else the system's reason why not.
QString PrintDocument::WriteFile(const QByteArray& pdf)
{
    QString reason;
    // A write may take only part of the data, so the loop goes on from `done`. An interrupted call
    // is repeated, and a count of 0 is treated as a full disk, which keeps the loop from running
    // forever.
    for (qint64 done = 0; reason.isEmpty() && done < pdf.size();) {
        const ssize_t count = ::write(descriptor_, pdf.constData() + done, std::size_t(pdf.size() - done));
        if (count > 0)
            done += count;
        else if (count < 0 && errno != EINTR)
            reason = SystemReason(errno);
        else if (count == 0)
            reason = SystemReason(ENOSPC);
    }
    // The data is flushed before the rename, so that the new name does not come to stand for
    // content still waiting to be written.
    if (reason.isEmpty() && !inPlace_ && ::fsync(descriptor_) != 0) reason = SystemReason(errno);
    // Close can report a late write error, but an earlier reason is kept. The descriptor is
    // cleared whatever the result, so RemoveFile does not close it twice.
    if (::close(descriptor_) != 0 && reason.isEmpty()) reason = SystemReason(errno);
    descriptor_ = -1;
    if (!reason.isEmpty()) return reason;

    QFile written(written_);
    if (!written.open(QIODevice::ReadOnly)) return written.errorString();
    if (written.size() <= 0) return QStringLiteral("the file is empty after printing");
    if (written.size() != pdf.size()) return QStringLiteral("the file does not hold the whole document");
    constexpr qint64 Tail = 1024;
    // Only the tail is read for the end marker: a file of 50000 bytes is read from 48976, one
    // shorter than 1024 from its start.
    written.seek(std::max<qint64>(0, written.size() - Tail));
    if (!EndsAsCompletePdf(written.read(Tail))) return QStringLiteral("the file does not hold the whole document");
    written.close();
    if (inPlace_) return {};
    QString place = target_;
    const QFileInfo info(target_);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty()) place = info.canonicalFilePath();
    // Until this rename the earlier file is untouched. On failure written_ keeps its name, so
    // End's call to RemoveFile deletes the temporary file; on success it is cleared and the
    // finished file stays.
    if (::rename(QFile::encodeName(written_).constData(), QFile::encodeName(place).constData()) != 0)
        return SystemReason(errno);
    written_.clear();
    return {};
}

// What a failed job began is not left behind; the file that was in its place
// before, and a device, stay as they were.
void PrintDocument::RemoveFile()
{
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (!inPlace_ && !written_.isEmpty()) QFile::remove(written_);
    written_.clear();
}

bool PrintDocument::Begin(int copies, int lineWidthPixels, PrintFailure& failure, QPageLayout::Orientation orientation)
{
    QPaintDevice* device = nullptr;
    int resolution = printer_.resolution();
    if (PrintsToFile()) {
        // Nothing is written through this descriptor until End; the PDF is collected in pdfBytes_.
        // `copies` is used only for a printer job.
        if (!OpenFile(failure)) return false;
        pdfBytes_.setData(QByteArray());
        pdfBytes_.open(QIODevice::WriteOnly);
        pdfWriter_ = std::make_unique<QPdfWriter>(&pdfBytes_);
        pdfWriter_->setResolution(resolution);
        // The layout is set before the painter begins, because beginning opens the first page.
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
        failure = {PrintErrorPrinter, StartFailure +
                                          (PrintsToFile() ? FileFailure(printer_.outputFileName(), QStringLiteral("the PDF could not be started"))
                                                          : TargetFailureReason(printer_))};
        RemoveFile();
        jobPrinter_.reset();
        return false;
    }
    // One inch is 1440 twips, so at 1200 dots per inch the scale is 0.8333 and 1440 units cover
    // 1200 pixels.
    const double scale = resolution / TwipsPerInch;
    painter_.scale(scale, scale);
    QPen pen(Qt::black);
    // A cosmetic pen ignores the scale, so lineWidthPixels stays a count of device pixels.
    pen.setCosmetic(true);
    pen.setWidth(lineWidthPixels);
    painter_.setPen(pen);
    // Created only now because the canvas sets its font on the painter at once, which needs an
    // active painter.
    canvas_ = std::make_unique<TwipCanvas>(painter_);
    return true;
}

bool PrintDocument::NewPage(PrintFailure& failure)
{
    // The canvas position is left as it was, so the caller must move it to the top of the new
    // page.
    const bool started = pdfWriter_ ? pdfWriter_->newPage() : jobPrinter_ && jobPrinter_->newPage();
    if (started) return true;
    failure = {PrintErrorPrinter, QStringLiteral("The printer could not start a new page")};
    return false;
}

bool PrintDocument::End(PrintFailure& failure)
{
    // A document never begun or already ended counts as success, so a true result alone does not
    // show that anything was printed.
    if (!painter_.isActive()) return true;
    const bool ended = painter_.end();
    const QString finish = QStringLiteral("The printer could not finish the document");
    if (!pdfWriter_) {
        jobPrinter_.reset();
        if (ended) return true;
        failure = {PrintErrorPrinter, finish};
        return false;
    }
    // The writer refers to the buffer, so it goes before the buffer is closed and emptied.
    pdfWriter_.reset();
    pdfBytes_.close();
    const QByteArray pdf = pdfBytes_.data();
    pdfBytes_.setData(QByteArray());
    const QString reason = ended && EndsAsCompletePdf(pdf) ? WriteFile(pdf) : QStringLiteral("the PDF was not made whole");
    if (reason.isEmpty()) {
        if (!inPlace_) {
            // A job without a kind drops the old entry, since that would now describe content that
            // has been replaced.
            if (job_.kind.isEmpty())
                ForgetPrintFile(target_);
            else
                PrintFileRecord()[RecordKey(target_)] = job_;
        }
        return true;
    }
    RemoveFile();
    failure = {PrintErrorPrinter, finish + QStringLiteral(", ") + FileFailure(target_, reason)};
    return false;
}

void PrintDocument::Abort()
{
    // The job is cancelled before the painter ends, as ending it normally would send the pages to
    // the printer.
    if (jobPrinter_) jobPrinter_->abort();
    if (painter_.isActive()) painter_.end();
    jobPrinter_.reset();
    pdfWriter_.reset();
    pdfBytes_.close();
    pdfBytes_.setData(QByteArray());
    RemoveFile();
}

bool PrintDocument::Active() const { return painter_.isActive(); }

// ----------------------------------------------------------------- failures

void ShowPrintFailureMessage(const PrintFailure& failure)
{
    QString text = Messages[MsgPrintError];
    // The number goes in before the description, so a "***" inside the description is left alone.
    text.replace(QStringLiteral("***"), QString::number(failure.number));
    text.replace(QStringLiteral("###"), failure.description);
    ShowMessage(text, MsgStyle::Critical, QStringLiteral("Print Error"));
}

void ReportPrintFailure(PrintDocument& document, const PrintFailure& failure)
{
    PrintFailure second;
    // Active is tested first because End also succeeds on an inactive document, and the message
    // would then speak of saved pages that may not exist.
    if (!document.PrintsToFile() || !document.Active()) {
        ShowPrintFailureMessage(failure);
        if (!document.End(second)) document.Abort();
        return;
    }
    // A file is ended first, so that the message can say what it holds.
    PrintFailure shown = failure;
    if (document.End(second))
        shown.description += QStringLiteral("; the pages before it are in ") + document.FileName();
    else
        document.Abort();
    ShowPrintFailureMessage(shown);
}

void AbandonPrintDocument(PrintDocument& document, const PrintFailure& failure)
{
    // Unlike ReportPrintFailure, this keeps none of the pages already drawn.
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
