#include "printing/printer.h"

#include "core/messages.h"
#include "platform/prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPrinter>

QPrinter& ApplicationPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

// ------------------------------------------------------------------ canvas

TwipCanvas::TwipCanvas(QPainter& painter) : painter_(painter)
{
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
    font_.setBold(bold);
    painter_.setFont(font_);
}

// Sizes are set in logical units, which are twips, so the painter's scale
// makes them points on paper whatever the printer's resolution.
void TwipCanvas::SetFontSize(double points)
{
    font_.setPixelSize(static_cast<int>(points * TwipsPerPoint + 0.5));
    painter_.setFont(font_);
}

void TwipCanvas::SetColour(const QColor& colour)
{
    colour_ = colour;
    QPen pen = painter_.pen();
    pen.setColor(colour);
    painter_.setPen(pen);
}

void TwipCanvas::Print(const QString& text)
{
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

double TwipCanvas::TextHeight(const QString&) const { return QFontMetricsF(font_, painter_.device()).height(); }

void TwipCanvas::Line(double x1, double y1, double x2, double y2)
{
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void TwipCanvas::Box(double x1, double y1, double x2, double y2)
{
    painter_.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), colour_);
}

// ---------------------------------------------------------------- document

namespace {

bool PrintsToFile(const QPrinter& printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

// Why the printer cannot write its file: the file system's own reason.
QString FileFailureReason(const QString& path)
{
    const bool existed = QFileInfo::exists(path);
    QFile probe(path);
    if (probe.open(QIODevice::Append)) {
        probe.close();
        if (!existed) QFile::remove(path);
        return QStringLiteral("the file %1 cannot be written").arg(path);
    }
    return QStringLiteral("the file %1 cannot be written: %2").arg(path, probe.errorString());
}

// What the printer was asked to print to, and why that failed as far as we can tell.
QString TargetFailureReason(const QPrinter& printer)
{
    if (PrintsToFile(printer)) {
        if (printer.outputFileName().isEmpty()) return QStringLiteral("no printer and no file is chosen");
        return FileFailureReason(printer.outputFileName());
    }
    if (printer.printerName().isEmpty()) return QStringLiteral("no printer is chosen");
    return QStringLiteral("the printer %1 is not available").arg(printer.printerName());
}

// A document that failed to start leaves the printer active, and an active
// printer refuses another printer or file: its engine is ended so that the
// printer set-up takes effect for the next job.
void LeavePrinterIdle(QPrinter& printer)
{
    if (printer.printerState() == QPrinter::Active && printer.paintEngine()) printer.paintEngine()->end();
}

}  // namespace

PrintDocument::PrintDocument(QPrinter& printer) : printer_(printer) {}

PrintDocument::~PrintDocument()
{
    if (painter_.isActive()) Abort();
}

QString PrintDocument::PrinterName() const
{
    if (!printer_.printerName().isEmpty()) return printer_.printerName();
    return printer_.outputFileName();
}

QSizeF PrintDocument::PrintableTwips() const
{
    const QRectF points = printer_.pageLayout().paintRectPoints();
    return {points.width() * TwipsPerPoint, points.height() * TwipsPerPoint};
}

bool PrintDocument::Begin(int copies, int lineWidthPixels, PrintFailure& failure, QPageLayout::Orientation orientation)
{
    printer_.setCopyCount(copies);
    printer_.setPageOrientation(orientation);
    if (!painter_.begin(&printer_)) {
        failure = {PrintErrorPrinter,
                   QStringLiteral("The printer could not start the document, ") + TargetFailureReason(printer_)};
        LeavePrinterIdle(printer_);
        return false;
    }
    const double scale = printer_.resolution() / TwipsPerInch;
    painter_.scale(scale, scale);
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    pen.setWidth(lineWidthPixels);
    painter_.setPen(pen);
    canvas_ = std::make_unique<TwipCanvas>(painter_);
    return true;
}

bool PrintDocument::NewPage(PrintFailure& failure)
{
    if (printer_.newPage()) return true;
    failure = {PrintErrorPrinter, QStringLiteral("The printer could not start a new page")};
    return false;
}

bool PrintDocument::End(PrintFailure& failure)
{
    if (!painter_.isActive()) return true;
    if (painter_.end()) return true;
    QString description = QStringLiteral("The printer could not finish the document");
    if (PrintsToFile(printer_)) description += QStringLiteral(", ") + FileFailureReason(printer_.outputFileName());
    failure = {PrintErrorPrinter, description};
    LeavePrinterIdle(printer_);
    return false;
}

void PrintDocument::Abort()
{
    printer_.abort();
    if (painter_.isActive()) painter_.end();
    LeavePrinterIdle(printer_);
}

bool PrintDocument::Active() const { return painter_.isActive(); }

// ----------------------------------------------------------------- failures

void ShowPrintFailureMessage(const PrintFailure& failure)
{
    QString text = Messages[MsgPrintError];
    text.replace(QStringLiteral("***"), QString::number(failure.number));
    text.replace(QStringLiteral("###"), failure.description);
    ShowMessage(text, MsgStyle::Critical, QStringLiteral("Print Error"));
}

void ReportPrintFailure(PrintDocument& document, const PrintFailure& failure)
{
    ShowPrintFailureMessage(failure);
    PrintFailure second;
    if (!document.End(second)) document.Abort();
}

void AbandonPrintDocument(PrintDocument& document, const PrintFailure& failure)
{
    ShowPrintFailureMessage(failure);
    document.Abort();
}

bool EndPrintDocument(PrintDocument& document)
{
    PrintFailure failure;
    if (document.End(failure)) return true;
    AbandonPrintDocument(document, failure);
    return false;
}
