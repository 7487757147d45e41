#pragma once
// The application's one printer, and a print document on it drawn in twips.
//
// Every printed output (hand records, score cards, the poker order) prints on
// ApplicationPrinter(), so that the printer, file, paper size, orientation,
// duplex and copies chosen in the printer set-up hold for all of them. A
// PrintDocument is one job with those settings: Begin, draw through Canvas(),
// NewPage, and End or Abort. Each job draws on a printer engine of its own,
// in the orientation the job asks for, so a job that failed leaves nothing
// behind for the next one and no job changes the set-up's orientation. Every
// job prints on the paper the set-up chose, laid out for it; a layout the
// paper cannot hold is a failure (PageTooSmall), never a page printed cut. A
// PDF file is composed in memory and handed at the end to the program's file
// writer (ReplaceFile), which confirms it by reading it back up to its end
// mark: a file that could not be written whole is a failure, never a
// success, and leaves the file that was there as it was. Failures come back
// as a PrintFailure (number and description; the system's number for a file)
// for the print-error message; tests derive from PrintDocument to make a
// printer fail.
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QPdfWriter;
class QPrinter;
class QWidget;

QPrinter& ApplicationPrinter();

// What a job prints: its kind ("hand records", "score cards", "poker order"),
// the name its files are named after (the file of the set or order it prints
// from, without folder and extension) and which set or order that is.
struct PrintJob {
    QString kind;
    QString name;
    std::uint64_t source = 0;
};
inline const QString HandRecordsKind = QStringLiteral("hand records");
inline const QString ScoreCardsKind = QStringLiteral("score cards");
inline const QString PokerOrderKind = QStringLiteral("poker order");

// The job that last wrote the PDF file at `path` in this session, if any; an
// empty kind when none did or the set-up chose the file since.
PrintJob PrintFileHolds(const QString& path);
// The set-up chose `path`: the next job may write it, whatever it holds.
void ForgetPrintFile(const QString& path);

struct PrintFailure {
    int number = 0;
    QString description;
};

// Error numbers of the print-error message.
constexpr int PrintErrorOverflow = 6;
constexpr int PrintErrorPrinter = 482;

constexpr double TwipsPerPoint = 20.0;
constexpr double TwipsPerInch = 1440.0;

// The printer operations of a page, in twips from the top-left corner of the
// printable area: fonts by face and points, a foreground colour for text,
// lines and boxes, and a current position that a printed text moves on.
class TwipCanvas {
public:
    explicit TwipCanvas(QPainter& painter);

    void SetFont(const QString& face, double points, bool bold);
    void SetBold(bool bold);
    void SetFontSize(double points);
    void SetColour(const QColor& colour);

    double CurrentX = 0;
    double CurrentY = 0;
    // Prints at the current position (top-left corner of the text) and moves
    // the current x to the end of the text.
    void Print(const QString& text);
    void PrintAt(double x, double y, const QString& text);
    // The baseline of the current font for a text whose top is at `top`.
    double Baseline(double top) const;
    // Prints at x with the text's baseline at `baseline`, as a glyph of
    // another face stands on the line of the letters beside it.
    void PrintOnBaseline(double x, double baseline, const QString& text);
    // Ends the line: x back to 0, y down by the height of the current font.
    void EndLine();
    double TextWidth(const QString& text) const;
    // The ink of `text` printed with its baseline at (x, baseline).
    QRectF Ink(double x, double baseline, const QString& text) const;
    double TextHeight(const QString& text) const;
    void Line(double x1, double y1, double x2, double y2);
    void Box(double x1, double y1, double x2, double y2);  // filled

private:
    QPainter& painter_;
    QFont font_;
    QColor colour_ = Qt::black;
};

class PrintDocument {
public:
    // `printer` holds the settings the job starts from; the job draws on an
    // engine of its own.
    explicit PrintDocument(QPrinter& printer);
    virtual ~PrintDocument();

    QPrinter& Printer() { return printer_; }
    QString PrinterName() const;
    // Whether the job makes a PDF file, and which.
    bool PrintsToFile() const;
    QString FileName() const;
    // The printable area in twips of a page in `orientation`, before the
    // document begins.
    QSizeF PrintableTwips(QPageLayout::Orientation orientation = QPageLayout::Portrait) const;
    // Whether that area reaches `extent` (twips from its top-left corner).
    bool PageHolds(QSizeF extent, QPageLayout::Orientation orientation = QPageLayout::Portrait) const;
    // The name of the paper the printer holds ("A4", "Letter / ANSI A").
    QString PaperName() const;
    // What the job prints, recorded against its file once the file is written
    // (PrintFileHolds).
    void SetJob(const PrintJob& job) { job_ = job; }

    // Starts the job in `orientation` with the copy count given (the printer
    // makes the copies) and a line width of `lineWidthPixels` device pixels.
    // The orientation and the copies are the job's own: the printer's set-up
    // keeps its own for the next job.
    virtual bool Begin(int copies, int lineWidthPixels, PrintFailure& failure,
                       QPageLayout::Orientation orientation = QPageLayout::Portrait);
    TwipCanvas& Canvas() { return *canvas_; }
    virtual bool NewPage(PrintFailure& failure);
    // Hands the document to the printer. A file must then hold the whole PDF,
    // up to its end-of-file mark, when it is read back; when it does not, the
    // earlier file stays as it was and the failure names the file (or its
    // folder) and the system's reason.
    virtual bool End(PrintFailure& failure);
    // Drops the job; the earlier file stays.
    virtual void Abort();
    bool Active() const;

protected:
    QPrinter& printer_;

private:
    bool CheckFile(PrintFailure& failure);
    QPageLayout JobLayout(QPageLayout::Orientation orientation) const;

    // The engine of this job: a printer of its own, or a PDF composed in
    // memory for the file.
    std::unique_ptr<QPrinter> jobPrinter_;
    QBuffer pdfBytes_;
    std::unique_ptr<QPdfWriter> pdfWriter_;
    // The file the set-up names.
    QString target_;
    PrintJob job_;

protected:
    QPainter painter_;
    std::unique_ptr<TwipCanvas> canvas_;
};

// A new job on ApplicationPrinter(): what every print command prints on.
std::unique_ptr<PrintDocument> NewPrintDocument();
// Tests make the commands print on a document of their own (one that fails,
// or that records what it was asked); an empty factory goes back to the
// application's printer.
using PrintDocumentFactory = std::function<std::unique_ptr<PrintDocument>()>;
void SetPrintDocumentFactoryForTesting(PrintDocumentFactory factory);
// The file record, the factory and the application's printer as at start-up.
void ResetPrintingState();

// Whether `bytes` end as a whole PDF does: with its end-of-file mark, and
// nothing after it but blanks and line ends.
bool EndsAsCompletePdf(const QByteArray& bytes);

// The failure of a job whose layout does not fit the printer's paper
// (`layout`: "10 boards a page", "score cards"): the job says so rather than
// printing cut.
PrintFailure PageTooSmall(const PrintDocument& document, const QString& layout);

// The print-error message with the failure's number and description, logged.
void ShowPrintFailureMessage(const PrintFailure& failure);
// Reports `failure` with the print-error message (logged), then ends the
// document so that what was composed reaches the printer; a document that
// cannot be ended either is abandoned without a second message. A file is
// ended first, and the message says that it holds the pages before the
// failure.
void ReportPrintFailure(PrintDocument& document, const PrintFailure& failure);
// Reports `failure` with the print-error message (logged) and drops the job,
// so that nothing of it reaches the printer.
void AbandonPrintDocument(PrintDocument& document, const PrintFailure& failure);
// Ends the document; a failure is reported once and the job abandoned.
// False when the document could not be ended. A job that made a file says
// where it went, on the status line and in the log.
bool EndPrintDocument(PrintDocument& document);
