/*
 * Keeps one table of formats and derives from it the lookups by extension, the dialog filters and
 * the filter positions. LoadFormats and SaveFormats select the usable rows in table order, and
 * both the filter texts and the indexes come from those same lists, which keeps a chosen filter
 * and its format in step. The lists are built anew on each call, so a changed ServiceLevel takes
 * effect at the next one.
 */
#include "dealfiles/deal_formats.h"

#include "core/board_set.h"
#include "dealfiles/bre_csv_files.h"
#include "dealfiles/fixed_record_files.h"
#include "dealfiles/log_file_loader.h"
#include "dealfiles/pbn_file.h"

namespace {

bool Offered(const DealFileFormat& format) { return !format.serviceOnly || ServiceLevel > 0; }

std::vector<const DealFileFormat*> LoadFormats()
{
    std::vector<const DealFileFormat*> formats;
    // The pointers refer to rows of the static table, so they outlive the returned list.
    for (const DealFileFormat& format : DealFileFormats())
        if (format.reader && Offered(format)) formats.push_back(&format);
    return formats;
}

std::vector<const DealFileFormat*> SaveFormats()
{
    std::vector<const DealFileFormat*> formats;
    // The service level is not tested here; the one service-only row has no writer.
    for (const DealFileFormat& format : DealFileFormats())
        if (format.writer) formats.push_back(&format);
    return formats;
}

const DealFileFormat* Find(const std::vector<const DealFileFormat*>& formats, const QString& extension)
{
    // The comparison is exact, so "PBN" finds its row and "pbn" does not.
    for (const DealFileFormat* format : formats)
        if (extension == QLatin1StringView(format->extension)) return format;
    return nullptr;
}

QStringList Filters(const std::vector<const DealFileFormat*>& formats)
{
    QStringList filters;
    for (const DealFileFormat* format : formats) {
        const QString extension = QString::fromLatin1(format->extension);
        // The PBN row gives "pbn (*.pbn *.PBN)"; both cases are listed for file systems that tell
        // them apart.
        filters << QStringLiteral("%1 (*.%2 *.%3)")
                       .arg(QLatin1StringView(format->filterLabel), extension.toLower(), extension);
    }
    return filters;
}

// 0 when no format of the list has that extension (compared exactly).
int PositionOf(const std::vector<const DealFileFormat*>& formats, const QString& lastFormatExtension)
{
    // Expects a lower-case extension, unlike Find. "pbn" is in the fifth row and gives 5.
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (lastFormatExtension == QString::fromLatin1(formats[i]->extension).toLower()) return int(i) + 1;
    return 0;
}

}  // namespace

const std::vector<DealFileFormat>& DealFileFormats()
{
    // Row order sets the filter numbers, so a moved row shifts them. Four rows share
    // LoadFixedRecordFile, which is told them apart by the format name.
    static const std::vector<DealFileFormat> formats = {
        {"BRI", "BRI", "bri", LoadFixedRecordFile, SaveBriFile, false},
        {"DGE", "DGE", "dge", LoadFixedRecordFile, SaveDgeFile, false},
        {"BRE", "BRE", "bre", LoadBreFile, SaveBreFile, false},
        {"DUP", "DUP", "dup", LoadFixedRecordFile, SaveDupFile, false},
        {"PBN", "PBN", "pbn", LoadPbnFile, SavePbnFile, false},
        {"ALL", "DEAL305", "DEAL305", LoadFixedRecordFile, SaveDeal305File, false},
        {"CSV", "CSV", "csv", LoadCsvFile, SaveCsvFile, false},
        {"TXT", "LOG", "Log", LoadLogFile, nullptr, true},
    };
    return formats;
}

const DealFileFormat* LoadFormatFor(const QString& extension) { return Find(LoadFormats(), extension); }

const DealFileFormat* SaveFormatFor(const QString& extension) { return Find(SaveFormats(), extension); }

const DealFileFormat* SaveFormatOfFilter(int filterIndex)
{
    const std::vector<const DealFileFormat*> formats = SaveFormats();
    return filterIndex >= 1 && filterIndex <= int(formats.size()) ? formats[std::size_t(filterIndex - 1)] : nullptr;
}

QStringList OpenDialogFilters() { return QStringList{QStringLiteral("All files (*)")} + Filters(LoadFormats()); }

QStringList SaveDialogFilters() { return Filters(SaveFormats()); }

int OpenDialogFilterIndex(const QString& lastFormatExtension)
{
    // The added 1 makes room for "All files" at the front: "pbn" gives 6, and an unknown extension
    // gives 0 + 1, which is "All files" itself.
    return PositionOf(LoadFormats(), lastFormatExtension) + 1;
}

int SaveDialogFilterIndex(const QString& lastFormatExtension)
{
    // "txt" has no save filter, so its position 0 is raised to 1, the first filter.
    return std::max(PositionOf(SaveFormats(), lastFormatExtension), 1);
}
