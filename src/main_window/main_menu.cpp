#include "main_window/main_menu.h"

#include "core/board_set.h"
#include "core/history.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "core/set_statistics.h"
#include "core/settings_sections.h"
#include "core/startup.h"
#include "core/text_helpers.h"
#include "core/uniform_random.h"
#include "generator/entropy_pool.h"
#include "generator/shuffle.h"
#include "link/machine_link.h"
#include "main_window/preferences.h"
#include "main_window/single_instance.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "ui_main_menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int RequestTimerMs = 100;

bool IsModified() { return BoardSetModified.toInt() == 1; }

// The designed width of a column, kept with its heading.
constexpr int DesignedWidthRole = Qt::UserRole;

// The designed widths were meant for a smaller font: a column needs the room
// of its heading and its values, so that every value shows whole. The heading
// is measured by itself too, as a list not yet shown leaves it out. (The last
// column's own width is no measure: it stretches over what the list has left.)
int NeededColumnWidth(const QTreeWidget* list, int column)
{
    const int designed = list->headerItem()->data(column, DesignedWidthRole).toInt();
    const auto* view = static_cast<const QAbstractItemView*>(list);  // where the measure is public
    return std::max({designed, view->sizeHintForColumn(column), list->header()->sectionSizeHint(column)});
}

void WidenColumns(QTreeWidget* list)
{
    for (int column = 0; column < list->columnCount(); ++column)
        list->setColumnWidth(column, NeededColumnWidth(list, column));
}

void FillList(QTreeWidget* list, const std::vector<QStringList>& rows)
{
    for (const QStringList& row : rows) list->addTopLevelItem(new QTreeWidgetItem(row));
    WidenColumns(list);
}

// The hand statistics' rows with the widest values a set can give: a side's
// points, and a side's count over a whole set (three singletons in each of
// two hands of every board).
std::vector<QStringList> WidestHandRows()
{
    std::vector<QStringList> rows = FormatSetStatistics(SetTally{}, SimilarPair{}, true).handRows;
    const QString widestAverage = QString::number(40.0, 'f', 2);
    const QString widestCount = PadNumber4(std::int16_t(2 * 3 * MaxBoardNumber));
    for (QStringList& row : rows)
        for (int column = 0; column < 6; ++column) row << (&row == &rows.front() ? widestAverage : widestCount);
    return rows;
}

// The width a list needs to show all its columns, with room for a vertical
// scroll bar when its rows do not fit.
int WidthForColumns(const QTreeWidget* list)
{
    int width = 2 * list->frameWidth();
    for (int column = 0; column < list->columnCount(); ++column) width += NeededColumnWidth(list, column);
    // The header's hint: a list not yet shown has laid out no header.
    const int rowsHeight = list->topLevelItemCount() * list->sizeHintForRow(0) + list->header()->sizeHint().height();
    if (list->topLevelItemCount() > 0 && rowsHeight > list->height() - 2 * list->frameWidth())
        width += list->verticalScrollBar()->sizeHint().width();
    return width;
}

// The hand statistics list takes the width its widened columns need: from
// the shapes list beside it as far as the shapes' own columns leave room, the
// rest by widening the window, so that no column hides behind a scroll bar.
void FitStatisticsLists(QWidget* window, QTreeWidget* hands, QTreeWidget* shapes, QWidget* shapesLabel)
{
    const int grow = std::max(0, WidthForColumns(hands) - hands->width());
    if (grow == 0) return;
    const int fromShapes = std::min(grow, std::max(0, shapes->width() - WidthForColumns(shapes)));
    hands->resize(hands->width() + grow, hands->height());
    shapes->setGeometry(shapes->x() + grow, shapes->y(), shapes->width() - fromShapes, shapes->height());
    shapesLabel->move(shapesLabel->x() + grow, shapesLabel->y());
    if (grow > fromShapes) window->resize(window->width() + grow - fromShapes, window->height());
}

}  // namespace

MainMenu::MainMenu(QWidget* parent)
    : QMainWindow(parent), Timer2mm(new QTimer(this)), ui(std::make_unique<Ui::MainMenu>())
{
    ui->setupUi(this);
    SetCurrentMainWindow(this);
    Timer2mm->setInterval(RequestTimerMs);
    connect(Timer2mm, &QTimer::timeout, this, [this] { Timer2mm_Timer(); });
    SetUpStatusLine();

    const std::pair<QAction*, void (MainMenu::*)()> commands[] = {
        {ui->menuNew, &MainMenu::menuNew_Click},
        {ui->menuLoad, &MainMenu::menuLoad_Click},
        {ui->menuSave, &MainMenu::menuSave_Click},
        {ui->menuExit, &MainMenu::menuExit_Click},
        {ui->menuDeal, &MainMenu::menuDeal_Click},
        {ui->menuRead, &MainMenu::menuRead_Click},
        {ui->menuSort, &MainMenu::menuSort_Click},
        {ui->menuEdit, &MainMenu::menuEdit_Click},
        {ui->Analize, &MainMenu::Analize_Click},
        {ui->menuPrint, &MainMenu::menuPrint_Click},
        {ui->cmdMaintenance, &MainMenu::cmdMaintenance_Click},
        {ui->Read_Service_File, &MainMenu::Read_Service_File_Click},
        {ui->menuPoker, &MainMenu::menuPoker_Click},
        {ui->cmdPref, &MainMenu::cmdPref_Click},
    };
    for (auto [action, handler] : commands)
        connect(action, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    connect(ui->ShowStat, &QPushButton::clicked, this, [this] { ShowStat_Click(); });
    connect(ui->txtEventName, &QLineEdit::textChanged, this,
            [this] { EventTextChanged(ui->txtEventName, EventName, EventNameLimit); });
    connect(ui->txtEventSite, &QLineEdit::textChanged, this,
            [this] { EventTextChanged(ui->txtEventSite, EventSite, EventNameLimit); });
    connect(ui->txtEventDate, &QLineEdit::textChanged, this,
            [this] { EventTextChanged(ui->txtEventDate, EventDate, EventDateLimit); });
    // Hidden until start-up decides from the build switches.
    ui->menuSort->setVisible(false);
    ui->menuPoker->setVisible(false);
}

// The status line is a field of the status bar that only the program writes:
// a status tip (the mouse passing over the menu bar) shows and clears the
// bar's own passing message, never this text.
void MainMenu::SetUpStatusLine()
{
    auto* statusText = new QLabel(ui->StatusBar1);
    statusText->setObjectName(QStringLiteral("StatusText"));
    // A long text (a path) is cut at the window's edge instead of widening it.
    statusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui->StatusBar1->addPermanentWidget(statusText, 1);
    SetStatusSink([statusText](const QString& text) { statusText->setText(text); });
}

MainMenu::~MainMenu()
{
    SetStatusSink(nullptr);
    if (CurrentMainWindow() == this) SetCurrentMainWindow(nullptr);
}

QLineEdit* MainMenu::txtEventName() const { return ui->txtEventName; }
QLineEdit* MainMenu::txtEventSite() const { return ui->txtEventSite; }
QLineEdit* MainMenu::txtEventDate() const { return ui->txtEventDate; }
QLineEdit* MainMenu::txtFileName() const { return ui->txtFileName; }

// ---------------------------------------------------------------- start-up

bool MainMenu::Form_Load(const QStringList& arguments)
{
    SetBuildSwitches();
    // Before anything can show a box: the second start's box takes its text from the table.
    BuildStartupTables();
    // Taken before anything changes the current folder.
    const QString commandLine = CommandLineFromArguments(arguments);
    const FileRequest request = RequestFromArguments(arguments, QDir::currentPath());

    // A second start touches nothing of the running program's state.
    auto server = std::make_unique<InstanceServer>(HandleExecuteCommand);
    QString notListening;
    const InstanceRole role = server->Claim(&notListening);
    if (role == InstanceRole::Second) {
        const QString command = ForwardingCommand(request.boardFile, request.firmwareFile);
        if (command.isEmpty())
            MsgBox(Messages[MsgAlreadyRunning], MsgStyle::Critical, QStringLiteral("Application Start Error"));
        else
            ForwardToRunningInstance(command);
        return false;
    }
    // The program still runs; only a second start cannot reach it.
    if (role == InstanceRole::Alone)
        MsgBox(notListening + QStringLiteral(" A second start cannot hand its file to this program."),
               MsgStyle::Exclamation, QStringLiteral("Application Start Error"));
    instanceServer_ = std::move(server);

    PendingRequest = 0;
    FirmwareRequested = 0;
    ui->Read_Service_File->setVisible(ServiceLevel > 0);
    ClipartFull = 0;
    ui->menuPoker->setVisible(PokerEnabled == 1);
    ui->menuSort->setVisible(SortEnabled == 1);
    CommandLine = commandLine;
    RequestedBoardFile = request.boardFile;
    RequestedFirmwareFile = request.firmwareFile;

    if (GetSetting(SetupSection, QStringLiteral("Deal_Show"), QStringLiteral("0")) == QStringLiteral("1")) {
        ShowStatistics = 1;
        ui->ShowStat->setText(QStringLiteral("Hide S&tatistics"));
    } else {
        ShowStatistics = 0;
        ui->ShowStat->setText(QStringLiteral("Show S&tatistics"));
    }

    SetStartValues();
    ProgramVersion = BuildProgramVersion(QUORVEL_VERSION_MAJOR, QUORVEL_VERSION_MINOR);
    ui->lblVersion->setText(QStringLiteral("Quorvel  ver: ") + ProgramVersion);
    PrepareRandomState();
    ShowStatus(QStringLiteral("Loading..."));
    SetUpStatisticsColumns();
    RunState = RunStateNotPolled;

    show();
    CurrentClock().PumpEvents();
    Form_Activate();

    LoadHistory();
    InitLogFile();
    ShowStatus(QStringLiteral("Ready"));

    for (int card = 1; card <= 52; ++card) Deck[card] = std::uint8_t(card);

    WriteLogLine(QStringLiteral("---"));
    WriteLogLine(QStringLiteral("Start ") + GeneralDateText(CurrentClock().Now()));
    WriteLogLine(QStringLiteral("   Start up parameters: %1,%2  %3  %4")
                     .arg(LcgStateHigh)
                     .arg(LcgStateLow)
                     .arg(ProgramVersion, CommandLine));

    ServeCommandLineRequest();
    Timer2mm->start(RequestTimerMs);
    requestTimerStarted_ = true;
    return true;
}

void MainMenu::SetStartValues()
{
    DateRequested = 0;
    HardwareId = 0;
    UsbHandle = -1;
    InnerSimilarityLimit = 13;
    HistorySimilarityLimit = 13;
    ResetSetHeader();
}

void MainMenu::PrepareRandomState()
{
    SeedUniformRandomFromClock();
    const int x = MouseX();
    const int y = MouseY();
    LcgStateLow = ((x * 256 + y) | 1) & 65535;
    LcgStateHigh = DaysSince2008(CurrentClock().Now().date()) & 65535;
    LoadSeedPool(x, y);
}

void MainMenu::SetUpStatisticsColumns()
{
    auto setColumns = [](QTreeWidget* list, const std::vector<std::pair<QString, int>>& columns) {
        QStringList titles;
        for (const auto& column : columns) titles << column.first;
        list->setColumnCount(int(columns.size()));
        list->setHeaderLabels(titles);
        for (int i = 0; i < int(columns.size()); ++i) {
            list->headerItem()->setData(i, DesignedWidthRole, columns[i].second);
            list->setColumnWidth(i, columns[i].second);
        }
        WidenColumns(list);
    };
    setColumns(ui->lbxShapes, {{"Shape", 34}, {"Actual", 34}, {"Expected", 52}, {"Diffrence", 52}});
    setColumns(ui->HandStat, {{"Hand:", 100},
                              {"   N   ", 30},
                              {"   S   ", 30},
                              {"   E   ", 30},
                              {"   W   ", 30},
                              {"  NS  ", 30},
                              {"  EW  ", 30}});
    // The panel takes its width before any set: the hand statistics are sized
    // once for the widest texts they can hold, in the list's own font.
    FillList(ui->HandStat, WidestHandRows());
    FitStatisticsLists(this, ui->HandStat, ui->lbxShapes, ui->lblShapes);
    ui->HandStat->clear();
}

void MainMenu::ServeCommandLineRequest()
{
    if (!RequestedFirmwareFile.isEmpty()) {
        FirmwareRequested = 1;
        cmdMaintenance_Click();
    } else if (!RequestedBoardFile.isEmpty()) {
        menuLoad_Click();
    }
}

// ------------------------------------------------------- requests and window

void MainMenu::Timer2mm_Timer()
{
    if (PendingRequest == 2) {
        // The maintenance screen would take over the link that the poker
        // screen deals on, and close it: the firmware waits for that screen.
        if (!pokerScreenOpen_) {
            PendingRequest = 0;
            cmdMaintenance_Click();
        }
    } else if (PendingRequest == 1) {
        PendingRequest = 0;
        menuLoad_Click();
    }
    AddMouseEntropy();
}

int MainMenu::MouseX(const QWidget* window) const
{
    const QPoint point = CursorPosition();
    return window ? window->mapFromGlobal(point).x() : point.x();
}

int MainMenu::MouseY(const QWidget* window) const
{
    const QPoint point = CursorPosition();
    return window ? window->mapFromGlobal(point).y() : point.y();
}

void MainMenu::Form_Activate()
{
    ui->txtEventName->setFocus();
    ActivationTimeMs = static_cast<std::int32_t>(MillisecondsSinceMidnight());
}

void MainMenu::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MainMenu::Form_Resize()
{
    // The client area: the window below its menu bar, status line included.
    const int width = this->width();
    const int height = this->height() - menuBar()->height();
    QTreeWidget* shapes = ui->lbxShapes;
    shapes->resize(std::max(100, width - shapes->x() - 15), std::max(200, height - shapes->y() - 40));
    if (width <= 200) return;
    for (QLineEdit* box : {ui->txtEventName, ui->txtEventSite, ui->txtFileName})
        box->resize(width - 110, box->height());
    if (width < 620) ui->txtEventDate->resize(width - 110, ui->txtEventDate->height());
    if (ui->txtEventDate->width() > 500) ui->txtEventDate->resize(500, ui->txtEventDate->height());
}

void MainMenu::closeEvent(QCloseEvent* event)
{
    if (Form_QueryUnload()) {
        event->accept();
        return;
    }
    event->ignore();
    // A refused close leaves the window as it was, request timer running.
    if (requestTimerStarted_) Timer2mm->start(RequestTimerMs);
}

bool MainMenu::Form_QueryUnload()
{
    SaveSeedPool();
    if (AnalysisRunning == 1) {
        MsgBox(Messages[MsgCannotExitAnalysing], MsgStyle::Critical, QStringLiteral("Exit Error"));
        return false;
    }
    int answer = MsgResult::No;
    if (IsModified()) {
        answer =
            MsgBox(Messages[MsgSetNotSaved], MsgStyle::YesNoCancel | MsgStyle::Exclamation, QStringLiteral("Exit"));
        if (answer == MsgResult::Yes) menuSave_Click();
    }
    const bool goAhead = answer == MsgResult::No || (answer == MsgResult::Yes && !IsModified());
    if (!goAhead) return false;
    WriteLogLine(QStringLiteral(" Exit: ") + LogTimeOfDay());
    CloseHistory();
    Timer2mm->stop();
    return true;
}

// -------------------------------------------------------------- event boxes

void MainMenu::EventTextChanged(QLineEdit* box, QString& value, int limit)
{
    int caret = box->cursorPosition();
    const QString text = box->text();
    if (text.size() < limit) {
        value = text;
    } else {
        box->setText(value);  // runs this handling once more
        if (caret > 0) --caret;
    }
    box->setCursorPosition(caret);
    BoardSetModified = QStringLiteral("1");
}

// ------------------------------------------------------------------ commands

bool MainMenu::ShowScreen(const QString& name, std::int16_t linkTimeoutMs)
{
    if (linkTimeoutMs > 0) {
        OpenMachineLink(linkTimeoutMs);
        if (UsbHandle == -1) return false;
    }
    std::unique_ptr<QDialog> screen(CreateScreen(name, this));
    if (!screen) {
        if (linkTimeoutMs > 0) CloseMachineLink();
        return false;
    }
    screen->exec();
    Form_Activate();
    return true;
}

// Deal and Print without a set: the message on the status line and in a box.
void MainMenu::RefuseWithoutSet(const QString& title, bool boxFirst)
{
    if (!boxFirst) ShowStatus(Messages[MsgNoBoardSet]);
    MsgBox(Messages[MsgNoBoardSet], MsgStyle::Critical, title);
    if (boxFirst) ShowStatus(Messages[MsgNoBoardSet]);
    ShowStatus(QStringLiteral("Ready"));
}

void MainMenu::menuNew_Click()
{
    RequestTimerPause pause(*this);
    if (AnalysisRunning == 1) {
        MsgBox(Messages[MsgBusyAnalysing], MsgStyle::Critical, QStringLiteral("New Error"));
        return;
    }
    int answer = MsgResult::Yes;
    ShowStatus(QStringLiteral("Generate"));
    if (IsModified()) {
        answer = MsgBox(Messages[MsgSetNotSaved], MsgStyle::YesNoCancel | MsgStyle::Exclamation,
                        QStringLiteral("Generate New Board Set"));
        if (answer == MsgResult::Yes) menuSave_Click();
    }
    if (answer == MsgResult::Yes || answer == MsgResult::No) {
        ShowScreen(ScreenName::Generate);
        ShowSetStatistics();
    }
    ShowStatus(QStringLiteral("Ready"));
}

void MainMenu::menuLoad_Click() { RunLoadCommand(*this); }

void MainMenu::menuSave_Click() { RunSaveCommand(*this); }

void MainMenu::menuExit_Click()
{
    Timer2mm->stop();
    close();
}

void MainMenu::menuDeal_Click()
{
    RequestTimerPause pause(*this);
    ReadMode = 0;
    SortMode = 0;
    ShowStatus(QStringLiteral("Dealing"));
    if (LastBoard < 1) {
        RefuseWithoutSet(QStringLiteral("Dealing Error"), false);
        return;
    }
    ShowScreen(ScreenName::DealinProg, DealingLinkTimeout);
    ShowStatus(QStringLiteral("Ready"));
}

void MainMenu::menuRead_Click()
{
    RequestTimerPause pause(*this);
    if (AnalysisRunning == 1) {
        MsgBox(Messages[MsgBusyAnalysing], MsgStyle::Critical, QStringLiteral("Read Error"));
        return;
    }
    ReadMode = 1;
    SortMode = 0;
    ShowStatus(QStringLiteral("Reading"));
    if (LastBoard < 1) {
        RefuseWithoutSet(QStringLiteral("Reading Error"), true);
        ShowSetStatistics();
        return;
    }
    ShowScreen(ScreenName::DealinProg, DealingLinkTimeout);
    ShowStatus(QStringLiteral("Ready"));
    ShowSetStatistics();
}

void MainMenu::menuSort_Click()
{
    RequestTimerPause pause(*this);
    ReadMode = 0;
    SortMode = 1;
    ShowStatus(QStringLiteral("Sorting"));
    ShowScreen(ScreenName::DealinProg, DealingLinkTimeout);
    ShowStatus(QStringLiteral("Ready"));
}

void MainMenu::menuEdit_Click()
{
    RequestTimerPause pause(*this);
    ShowStatus(QStringLiteral("Edit Board"));
    ShowScreen(ScreenName::Edit);
    ShowSetStatistics();
    ShowStatus(QStringLiteral("Ready"));
}

void MainMenu::Analize_Click()
{
    RequestTimerPause pause(*this);
    if (AnalysisRunning == 1) {
        MsgBox(Messages[MsgAnalysisRunning], MsgStyle::Critical, QStringLiteral("Analize Error"));
        return;
    }
    AnalysisBoard = 0;
    const int yesNo = MsgStyle::YesNo | MsgStyle::Exclamation;
    if (GetSetting(SetupSection, QStringLiteral("Analyzer"), QStringLiteral("0")) == QStringLiteral("0")) {
        AnalysisEngine = 0;
        if (MsgBox(Messages[MsgDdsFast], yesNo, QStringLiteral("Peltaro DDS")) == MsgResult::Yes)
            ShowScreen(ScreenName::DeepF);
        return;
    }
    AnalysisEngine = 1;
    if (MsgBox(Messages[MsgDeepFinesseSlow], yesNo, QStringLiteral("Deep Finesse")) != MsgResult::Yes) return;
    // Deep Finesse runs in a window of its own while the main window stays usable.
    if (QDialog* screen = CreateScreen(ScreenName::DeepF, this)) {
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setModal(false);
        connect(screen, &QDialog::finished, this, [this] { Form_Activate(); });
        screen->show();
    }
    pause.RestartNow();
}

void MainMenu::menuPrint_Click()
{
    RequestTimerPause pause(*this);
    if (LastBoard < 1) {
        RefuseWithoutSet(QStringLiteral("Printing Error"), false);
        return;
    }
    ShowStatus(QStringLiteral("Printing"));
    ShowScreen(ScreenName::HandRecord);
    ShowStatus(QStringLiteral("Ready"));
}

void MainMenu::cmdMaintenance_Click()
{
    RequestTimerPause pause(*this);
    ShowScreen(ScreenName::Maintenance, MaintenanceLinkTimeout);
}

void MainMenu::Read_Service_File_Click()
{
    // The viewer leaves the request timer running.
    ShowScreen(ScreenName::Read_Service);
}

// The request timer keeps running over the poker screen.
void MainMenu::menuPoker_Click()
{
    ReadMode = 0;
    ShowStatus(QStringLiteral("Poker dealing"));
    pokerScreenOpen_ = true;
    ShowScreen(ScreenName::Poker, DealingLinkTimeout);
    pokerScreenOpen_ = false;
    ShowStatus(QStringLiteral("Ready"));
}

void MainMenu::cmdPref_Click()
{
    RequestTimerPause pause(*this);
    Preferences screen(this);
    screen.exec();
    Form_Activate();
}

// ------------------------------------------------------- statistics panel

void MainMenu::ShowStat_Click()
{
    if (ShowStatistics == 0) {
        ShowStatistics = 1;
        ui->ShowStat->setText(QStringLiteral("Hide S&tatistics"));
    } else {
        ShowStatistics = 0;
        ui->ShowStat->setText(QStringLiteral("Show S&tatistics"));
    }
    ShowSetStatistics();
}

void MainMenu::ShowSetStatistics()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->lbxShapes->clear();
    ui->HandStat->clear();
    for (QLineEdit* box : {ui->txtFirstBoard, ui->txtLastBoard, ui->txtCount, ui->txtCompleted, ui->txtInDeals,
                           ui->txtMinFreq, ui->txtMaxFreq})
        box->clear();
    const SetStatisticsView view = ComputeSetStatistics([] { CurrentClock().PumpEvents(); });
    ui->txtFirstBoard->setText(view.firstBoard);
    ui->txtLastBoard->setText(view.lastBoard);
    ui->txtCount->setText(view.count);
    ui->txtCompleted->setText(view.completed);
    FillList(ui->lbxShapes, view.shapeRows);
    FillList(ui->HandStat, view.handRows);
    FitStatisticsLists(this, ui->HandStat, ui->lbxShapes, ui->lblShapes);
    ui->txtInDeals->setText(view.innerSimilarity);
    ui->txtMinFreq->setText(SuitGlyphsAsSymbols(view.minFrequency));
    ui->txtMaxFreq->setText(SuitGlyphsAsSymbols(view.maxFrequency));
    QApplication::restoreOverrideCursor();
}
