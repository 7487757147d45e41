#pragma once
// Prints hand records to a PDF file and reads the words back with their
// places (pdftotext -bbox), in twips from the printable area's top-left.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <vector>

struct PdfWord {
    int page = 0;  // 1-based
    QString text;
    double left = 0, top = 0, right = 0, bottom = 0;  // twips
};

// Words of every page; `originPoints` is the printable area's top-left in points.
inline std::vector<PdfWord> ReadPdfWords(const QString& path, double originXPoints, double originYPoints)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    const QString xhtml = QString::fromUtf8(process.readAllStandardOutput());
    std::vector<PdfWord> words;
    static const QRegularExpression token(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    int page = 0;
    for (auto it = token.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        PdfWord word;
        word.page = page;
        word.text = m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        word.left = (m.captured(1).toDouble() - originXPoints) * 20;
        word.top = (m.captured(2).toDouble() - originYPoints) * 20;
        word.right = (m.captured(3).toDouble() - originXPoints) * 20;
        word.bottom = (m.captured(4).toDouble() - originYPoints) * 20;
        words.push_back(word);
    }
    return words;
}

// What pdfinfo says of the file.
inline QString PdfInfo(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PdfPageCount(const QString& path)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(PdfInfo(path));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The size of the first page in points.
inline QSizeF PdfPageSize(const QString& path)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
    const auto m = size.match(PdfInfo(path));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Page `page` (1-based) rendered at `dotsPerInch`, as pdftoppm draws it.
inline QImage RenderPdfPage(const QString& path, int page, int dotsPerInch)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"), path});
    process.waitForFinished(30000);
    QImage image;
    image.loadFromData(process.readAllStandardOutput(), "PNG");
    return image;
}
