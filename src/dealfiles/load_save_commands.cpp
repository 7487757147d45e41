#include "dealfiles/load_save_commands.h"

#include "core/board_set.h"
#include "core/file_paths.h"
#include "core/history.h"
#include "core/log.h"
#include "core/main_window_view.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "dealfiles/deal_files.h"
#include "dealfiles/deal_formats.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <memory>

namespace {

QString LastFormatSetting()
{
    return GetSetting(InitSettingsSection, QStringLiteral("Init_format"), QStringLiteral("BRI"));
}

QString LastFolderSetting() { return GetSetting(InitSettingsSection, QStringLiteral("Init_directory"), HomeFolder()); }

// Both dialogs start in the folder of the last file and name no file.
FileDialogRequest BoardSetDialog(const QString& title, const QStringList& filters, int filterIndex)
{
    FileDialogRequest request;
    request.title = title;
    request.folder = LastFolderSetting();
    request.filters = filters;
    request.filterIndex = filterIndex;
    return request;
}

void RememberFormatAndFolder(const QString& path)
{
    if (path.isEmpty()) return;
    bool saved = SaveSettingIfChanged(InitSettingsSection, QStringLiteral("Init_format"), FormatSettingOfPath(path));
    saved = SaveSettingIfChanged(InitSettingsSection, QStringLiteral("Init_directory"), FolderOfPath(path)) && saved;
    if (!saved)
        TellSettingsNotWritten(
            QStringLiteral("the format and folder of this file are not kept for the next file dialog"));
}

QString BoardCountText() { return QString::number(LastBoard - FirstBoard + 1); }

// Boards 1..640 emptied, no set, empty event and file-name boxes.
void ClearBoardSet(MainWindowView& window, bool refreshStatistics)
{
    for (int n = 1; n <= MaxBoardNumber; ++n) BoardSet[n] = EmptyBoard;
    FirstBoard = 1;
    LastBoard = 0;
    CurrentBoard = 1;
    if (refreshStatistics) window.ShowSetStatistics();
    for (QLineEdit* box : {window.txtEventName(), window.txtEventSite(), window.txtEventDate(), window.txtFileName()})
        box->clear();
}

// Readers write the event texts into the main window's boxes while they run.
class EventBoxesAsTarget {
public:
    explicit EventBoxesAsTarget(MainWindowView& window)
    {
        SetEventTextTarget([&window](EventField field, const QString& text) {
            QLineEdit* box = field == EventField::Name   ? window.txtEventName()
                             : field == EventField::Site ? window.txtEventSite()
                                                         : window.txtEventDate();
            box->setText(text);
        });
    }
    ~EventBoxesAsTarget() { SetEventTextTarget(nullptr); }
};

// What a load replaces: put back as it was when the file is refused, so a
// damaged file costs the operator nothing.
class SetBeforeLoad {
public:
    explicit SetBeforeLoad(MainWindowView& window)
        : window_(window),
          boards_(BoardSet),
          firstBoard_(FirstBoard),
          lastBoard_(LastBoard),
          currentBoard_(CurrentBoard),
          fileName_(BoardSetFileName),
          fileNameBox_(window.txtFileName()->text()),
          eventName_(window.txtEventName()->text()),
          eventSite_(window.txtEventSite()->text()),
          eventDate_(window.txtEventDate()->text()),
          modified_(BoardSetModified)
    {
    }

    void Restore() const
    {
        BoardSet = boards_;
        FirstBoard = firstBoard_;
        LastBoard = lastBoard_;
        CurrentBoard = currentBoard_;
        BoardSetFileName = fileName_;
        window_.txtFileName()->setText(fileNameBox_);
        // The boxes' change handling keeps the event texts.
        window_.txtEventName()->setText(eventName_);
        window_.txtEventSite()->setText(eventSite_);
        window_.txtEventDate()->setText(eventDate_);
        window_.ShowSetStatistics();
        BoardSetModified = modified_;
    }

private:
    MainWindowView& window_;
    decltype(BoardSet) boards_;
    std::int16_t firstBoard_, lastBoard_, currentBoard_;
    QString fileName_, fileNameBox_, eventName_, eventSite_, eventDate_, modified_;
};

// The upper-case text after the last dot of a file name, empty without one.
QString ExtensionOf(const QString& title)
{
    const qsizetype dot = title.lastIndexOf(u'.');
    return dot < 0 ? QString() : title.mid(dot + 1).toUpper();
}

QString WithFormat(int message, const QString& format)
{
    return QString(Messages[message]).replace(QStringLiteral("***"), format);
}

void RefuseUnknownFormat(int message, const QString& format, const QString& status, const QString& title)
{
    ShowStatus(status);
    ShowMessage(WithFormat(message, format), MsgStyle::Critical, title);
}

// Load's box names the file whose format is unknown.
void RefuseUnknownLoadFormat(const QString& format)
{
    ShowStatus(QStringLiteral("Load operation aborted"));
    ShowMessage(FirstLineNamingFile(WithFormat(MsgUnknownFormatLoad, format), BoardSetFileName), MsgStyle::Critical,
                QStringLiteral("Load Error"));
}

// The file the set is to be saved in, from the save dialog; empty when the
// operator cancelled. A name typed without the extension of a format that
// can be saved ("Pairs 17.12") takes the one of the format chosen in the
// dialog. The dialog asked about replacing the name as typed, so a file that
// the added extension names is replaced only after the operator's Yes; No
// shows the dialog again.
QString ChooseSavePath()
{
    const FileDialogRequest request = BoardSetDialog(QStringLiteral("Save Board Set"), SaveDialogFilters(),
                                                     SaveDialogFilterIndex(LastFormatSetting()));
    for (;;) {
        const FileDialogAnswer chosen = CurrentPrompts().SaveFile(request);
        if (!chosen.accepted) return {};
        QString path = chosen.path;
        const DealFileFormat* chosenFormat = SaveFormatOfFilter(chosen.filterIndex);
        if (!chosenFormat || SaveFormatFor(ExtensionOf(FileTitleOfPath(path)))) return path;
        path += u'.' + QString::fromLatin1(chosenFormat->extension).toLower();
        const QFileInfo existing(path);
        if (!existing.exists() && !existing.isSymLink()) return path;
        if (MsgBox(WithFormat(MsgReplaceExistingFile, path),
                   MsgStyle::YesNo | MsgStyle::Exclamation | MsgStyle::DefaultButton2,
                   QStringLiteral("Save Board Set")) == MsgResult::Yes)
            return path;
    }
}

}  // namespace

QString FormatSettingOfPath(const QString& path) { return path.right(3).toLower(); }

QString HistoryNameOfTitle(const QString& title)
{
    qsizetype dot = title.lastIndexOf(u'.');
    if (dot < 0) dot = title.size();
    return title.left(std::min<qsizetype>(dot, HistoryNameLength));
}

void LoadBoardSetCommand(MainWindowView& window)
{
    const RequestTimerPause pause(window);
    if (AnalysisRunning == 1) {
        MsgBox(Messages[MsgBusyAnalysing], MsgStyle::Critical, QStringLiteral("Load Error"));
        return;
    }

    ShowStatus(QStringLiteral("Loading"));
    int answer = MsgResult::Yes;
    if (BoardSetModified.toInt() == 1) {
        answer = MsgBox(Messages[MsgSetNotSaved], MsgStyle::YesNoCancel | MsgStyle::Exclamation,
                        QStringLiteral("Load New Board Set"));
        if (answer == MsgResult::Yes) window.menuSave_Click();
    }
    const bool goAhead = answer == MsgResult::No || (answer == MsgResult::Yes && BoardSetModified.toInt() == 0);
    if (!goAhead) {
        ShowStatus(QStringLiteral("Ready"));
        return;
    }

    WriteLogLine(QStringLiteral(" File-Load: ") + LogTimeOfDay());
    QString title;
    FileDialogAnswer chosen;
    if (RequestedBoardFile.isEmpty()) {
        const QString lastFormat = LastFormatSetting();
        chosen = CurrentPrompts().OpenFile(BoardSetDialog(QStringLiteral("Open Board Set file"), OpenDialogFilters(),
                                                          OpenDialogFilterIndex(lastFormat)));
        // A cancelled dialog leaves the set and its unsaved mark as they were.
        if (!chosen.accepted) {
            ShowStatus(QStringLiteral("Ready"));
            window.ShowSetStatistics();
            return;
        }
    }
    // Taken once the operator has settled the unsaved set, so a refused file
    // leaves the set as the operator left it.
    const auto before = std::make_unique<SetBeforeLoad>(window);
    if (RequestedBoardFile.isEmpty()) {
        BoardSetFileName = chosen.path;
    } else {
        BoardSetFileName = RequestedBoardFile;
        RequestedBoardFile.clear();
    }
    title = FileTitleOfPath(BoardSetFileName);

    ClearBoardSet(window, true);
    WriteLogLine(QStringLiteral("  Load: ") + BoardSetFileName);

    QString extension = ExtensionOf(title);
    const DealFileFormat* format = LoadFormatFor(extension);
    std::uint8_t loaded = 0;
    if (format) {
        EventBoxesAsTarget eventBoxes(window);
        loaded = format->reader(QString::fromLatin1(format->formatName));
    } else {
        // The log reader is not offered in this build: its files count as of no format.
        if (ServiceLevel == 0 && extension == u"TXT") extension.clear();
        RefuseUnknownLoadFormat(extension);
    }

    if (loaded == 1) {
        RememberFormatAndFolder(BoardSetFileName);
        const QString name = HistoryNameOfTitle(title);
        if (FindHistorySession(name) == 0) AppendHistory(name);
        LogBoardRange(FirstBoard, LastBoard, 0);
        window.ShowSetStatistics();
        ShowStatus(QStringLiteral("Boards loaded: ") + BoardCountText());
        window.txtFileName()->setText(BoardSetFileName);
        BoardSetModified = QStringLiteral("0");
        StartNewBoardSet(BoardSetFileName);
    } else {
        before->Restore();
        ShowStatus(QStringLiteral("Ready"));
    }
}

void SaveBoardSetCommand(MainWindowView& window)
{
    // Run by another command or screen, the timer stays stopped for them.
    const RequestTimerPause pause(window, RequestTimerPause::AtEnd::RestoreAsFound);

    ShowStatus(QStringLiteral("Saving"));
    if (LastBoard < 1) {
        ShowStatus(Messages[MsgNoBoardSet]);
        ShowMessage(Messages[MsgNoBoardSet], MsgStyle::Critical, QStringLiteral("Save Error"));
        ShowStatus(QStringLiteral("Ready"));
        return;
    }
    // A range that runs backwards holds no board: every writer would write an empty file.
    if (LastBoard < FirstBoard) {
        ShowStatus(QStringLiteral("Save operation aborted"));
        ShowMessage(Messages[MsgLastBeforeFirst], MsgStyle::Critical, QStringLiteral("Save Error"));
        ShowStatus(QStringLiteral("Ready"));
        return;
    }

    WriteLogLine(QStringLiteral(" File-Save: ") +
                 QLocale::c().toString(CurrentClock().Now().time(), QStringLiteral("h:mm:ss: AP")));
    const QString path = ChooseSavePath();
    if (path.isEmpty()) {
        window.ShowSetStatistics();
        ShowStatus(QStringLiteral("Ready"));
        return;
    }
    const QString incompleteBoardList = BuildIncompleteBoardList();
    const QString title = FileTitleOfPath(path);
    const qsizetype dot = title.lastIndexOf(u'.');
    WriteLogLine(QStringLiteral("  Save: ") + path);

    std::uint8_t written = 0;
    if (dot < 0) {
        RefuseUnknownFormat(MsgUnknownFormatSave, title, QStringLiteral("Save operation aborted"),
                            QStringLiteral("Save Error"));
    } else if (const DealFileFormat* format = SaveFormatFor(ExtensionOf(title))) {
        written = format->writer(path, incompleteBoardList);
        if (written == 1)
            AppendHistory(title.left(dot));
        else
            ShowStatus(QStringLiteral("Save operation aborted"));
    } else {
        RefuseUnknownFormat(MsgUnknownFormatSave, ExtensionOf(title), QStringLiteral("Save operation aborted"),
                            QStringLiteral("Save Error"));
    }

    if (written != 1) {
        ShowStatus(QStringLiteral("Ready"));
        return;
    }
    RememberFormatAndFolder(path);
    ShowStatus(QStringLiteral("Boards Saved: ") + BoardCountText());
    BoardSetFileName = path;
    CurrentSetIdentity.fileName = path;
    window.txtFileName()->setText(path);
    window.ShowSetStatistics();
    BoardSetModified = QStringLiteral("0");
}
