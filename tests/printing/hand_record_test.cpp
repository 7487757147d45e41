// The print dialog: options from and to the settings, enabling by mode, the
// number boxes, the Print checks and run, closing, and the firmware prompt.
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "generation_dialog/generate.h"
#include "link/machine_link.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "printer/printer.h"
#include "printing/hand_record.h"
#include "printing/pdf_words.h"
#include "simulator/simulated_machine.h"
#include "support/file_writer_cases.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"
#include "support/store_without_writes.h"
#include "support/widget_lookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Section of the settings store that holds the dialog's options. The tests seed it before the
// dialog opens and read it back after a control changes.
const QString InitSettings = QStringLiteral("Init_settings");

// Fixture for a dialog that works on program-wide state: the board set, the event names, the
// application printer, the clock and the registered screens. SetUp fills that state but opens no
// dialog, so a test can first change settings, boards or FirstBoard, which the dialog reads as it
// loads. Prompts are answered from a script, and a test queues its answers before it presses the
// button that asks.
class HandRecordTest : public ::testing::Test {
protected:
    // The fixed seed gives the generator the same sequence in each run. After SetUp there are
    // sixteen boards, numbered 1 to 16, and a printer that writes to a PDF file in the test's own
    // folder.
    void SetUp() override
    {
        SetClock(&clock);
        InitLogFile();
        std::mt19937 random(7);
        SetBoards(1, RandomDeals(random, 16));
        // A zero in DdTricks[0] makes Print ask about unanalysed boards, as a later test shows.
        // Any other number would do as well as 3 to keep that question away from the tests that
        // are not about it.
        for (int n = 1; n <= 16; ++n) BoardSet[n].DdTricks[0] = 3;
        // The dialog joins these three fields with spaces into its proposed header, "Pairs Hall
        // 2026-12-17".
        EventName = QStringLiteral("Pairs");
        EventSite = QStringLiteral("Hall");
        EventDate = QStringLiteral("2026-12-17");
        ApplicationPrinter().setOutputFileName(pdfPath);
    }
    // The dialog goes first, while the clock and the registered screens it may use still stand.
    // The globals are then cleared because they outlive the fixture: the factory lambdas refer to
    // a test's local variables, and the clock pointer to a member of this object.
    void TearDown() override
    {
        dialog.reset();
        SetPrintDocumentFactoryForTesting({});
        ApplicationPrinter().setOutputFileName(QString());
        UnregisterAllScreens();
        SetClock(nullptr);
    }

    // Replaces a dialog that is already open. The new one is built before the old one is
    // destroyed, so for a moment both exist, and pointers to the old one's controls are dead
    // afterwards.
    HandRecord& Open()
    {
        dialog = std::make_unique<HandRecord>();
        return *dialog;
    }
    // Looks the control up by its object name in the dialog that is open now, so a test can call
    // it again after Open and get the new dialog's control.
    template <typename T>
    T* Control(const char* name)
    {
        return FindControl<T>(dialog.get(), name);
    }
    QLineEdit* Box(const char* name) { return Control<QLineEdit>(name); }
    // Check boxes and radio buttons share QAbstractButton, so one helper reads both.
    bool Selected(const char* name) { return Control<QAbstractButton>(name)->isChecked(); }
    // In Qt a control inside a disabled frame counts as disabled too, whatever its own setting, so
    // this answers what the operator can really use.
    bool Enabled(const char* name) { return Control<QWidget>(name)->isEnabled(); }

    // Reads the file afresh on each call, so it sees what was logged since the last one. Lines end
    // in CR LF, and the split leaves an empty piece after the final one; removing empty pieces
    // makes last() the newest entry.
    QStringList LogLines()
    {
        QStringList lines = QString::fromLatin1(FileBytes(LogFilePath)).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        return lines;
    }

    // Stands still at 15:04:05 except when it is moved, which makes logged times and measured
    // waits exact. The log shows this start as "3:04:05 PM".
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(15, 4, 5))};
    ScriptedPrompts prompts;
    QTemporaryDir folder;
    // Built from folder, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    QString pdfPath = folder.filePath(QStringLiteral("dialog.pdf"));
    // Declared last, so it would be destroyed before the prompts, the clock and the folder even if
    // TearDown had not already released it.
    std::unique_ptr<HandRecord> dialog;
};

// With nothing stored for the print options, the dialog has to fall back on its designed choices,
// and the boxes have to take their values from the loaded set.
TEST_F(HandRecordTest, LoadShowsTheSetAndTheDesignedOptions)
{
    BoardSetFileName = QStringLiteral("/data/club.pbn");
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Printing"));
    EXPECT_EQ(Box("txtFileName")->text(), BoardSetFileName);
    EXPECT_EQ(Box("Header")->text(), QStringLiteral("Pairs Hall 2026-12-17"));
    EXPECT_EQ(Box("txtFirstBoard")->text(), QStringLiteral("1"));
    EXPECT_EQ(Box("txtLastBoard")->text(), QStringLiteral("16"));
    EXPECT_EQ(Box("txtFromBoard")->text(), QStringLiteral("1"));
    EXPECT_EQ(Box("txtToBoard")->text(), QStringLiteral("16"));
    EXPECT_EQ(Box("txtCopies")->text(), QStringLiteral("1"));
    EXPECT_EQ(Box("txtNSoffset")->text(), QStringLiteral("1"));
    for (const char* name : {"Option2", "PrintMode1", "Stat1", "National_1", "Ten1", "chkPrintBoards", "PrintHCP",
                             "DeepPrint", "ColorPrint"})
        EXPECT_TRUE(Selected(name)) << name;
    EXPECT_FALSE(Selected("chkPrintNS"));
    // The dialog is never shown here, so isVisible would be false for any control. isVisibleTo
    // tells whether the control would appear if the dialog did.
    EXPECT_FALSE(Control<QProgressBar>("Printing_progress")->isVisibleTo(dialog.get()));
    EXPECT_FALSE(Control<QLabel>("lblPrinting")->isVisibleTo(dialog.get()));
    // This timer looks for forwarded requests ten times a second while the dialog is open. The
    // firmware tests call its handler directly.
    EXPECT_TRUE(dialog->Timer1Print->isActive());
    EXPECT_EQ(dialog->Timer1Print->interval(), 100);
    EXPECT_EQ(LogLines().last(), QStringLiteral(" Print: 3:04:05 PM"));
    // Follows from Option2 being selected. At ten boards to a page the sixteen boards take two
    // pages, the count the later print tests expect.
    EXPECT_EQ(dialog->CurrentOptions().boardsPerPage, 10);
    // Loading stores nothing.
    EXPECT_EQ(GetSetting(InitSettings, QStringLiteral("PrintPerPage"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(Control<QPushButton>("cmdPrint")->text(), QStringLiteral("&Print"));
    EXPECT_TRUE(Control<QPushButton>("cmdPrint")->isDefault());
    EXPECT_EQ(Control<QRadioButton>("Ten1")->text(), QStringLiteral("Print Ten as \"T\" (X,Z)"));
    EXPECT_EQ(Control<QRadioButton>("National_2")->text(), QStringLiteral("French    (ARDV)"));
}

// Each row stores one value, opens a new dialog and looks at the controls. Rows with an unknown
// value, such as PrintMode "x", pin down the fallback, which must leave a usable choice and not an
// empty group.
TEST_F(HandRecordTest, StoredOptionsSelectTheirControls)
{
    struct Case {
        const char* key;
        const char* value;
        std::vector<const char*> selected;
        std::vector<const char*> notSelected;
    };
    // The keys count differently. PrintPerPage n selects Option n+1, so "3" gives Option4, and
    // PrintMode and National start at zero, so National "6" gives National_7. PrintScoreCardMode
    // adds 1 for chkPrintNS and 2 for chkPrintBoards; "7" is not cut down to 3 but falls back to
    // 2. PrintTen "0" selects Ten2, although with nothing stored Ten1 is selected.
    const std::vector<Case> cases{
        {"PrintPerPage", "1", {"Option2"}, {}},
        {"PrintPerPage", "3", {"Option4"}, {"Option2"}},
        {"PrintPerPage", "4", {"Option5"}, {}},
        {"PrintPerPage", "9", {"Option2"}, {}},
        {"PrintMode", "2", {"PrintMode3"}, {}},
        {"PrintMode", "x", {"PrintMode1"}, {}},
        {"PrintScoreCardMode", "0", {}, {"chkPrintNS", "chkPrintBoards"}},
        {"PrintScoreCardMode", "1", {"chkPrintNS"}, {"chkPrintBoards"}},
        {"PrintScoreCardMode", "3", {"chkPrintNS", "chkPrintBoards"}, {}},
        {"PrintScoreCardMode", "7", {"chkPrintBoards"}, {"chkPrintNS"}},
        {"PrintColor", "0", {}, {"ColorPrint"}},
        {"PrintColor", "no", {"ColorPrint"}, {}},
        {"PrintAnalyze", "0", {}, {"DeepPrint"}},
        {"PrintHCP", "0", {}, {"PrintHCP"}},
        {"PrintStat", "3", {"Stat3"}, {}},
        {"PrintStat", "0", {"Stat1"}, {}},
        {"National", "6", {"National_7"}, {}},
        {"National", "7", {"National_1"}, {}},
        {"PrintTen", "2", {"Ten2"}, {}},
        {"PrintTen", "0", {"Ten2"}, {}},
    };
    for (const Case& c : cases) {
        SaveSetting(InitSettings, QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        Open();
        for (const char* name : c.selected) EXPECT_TRUE(Selected(name)) << c.key << "=" << c.value << " " << name;
        for (const char* name : c.notSelected) EXPECT_FALSE(Selected(name)) << c.key << "=" << c.value << " " << name;
        // Empties the key again, so that a row's value does not carry over into the rows for other
        // keys.
        SaveSetting(InitSettings, QString::fromLatin1(c.key), QString());
        dialog.reset();
    }
}

// One dialog serves all the rows, so each row starts from the state the one before it left, and
// the order of the table matters.
TEST_F(HandRecordTest, EachChangeIsStoredAtOnce)
{
    Open();
    struct Case {
        const char* control;
        bool check;
        const char* key;
        const char* value;
    };
    // Setting a button to the state it already has gives no signal, so a default such as Stat1 or
    // Ten1 comes after its neighbour has been chosen. The score-card rows build on each other:
    // chkPrintBoards is on at the start (2), chkPrintNS adds 1 to make 3, and switching
    // chkPrintBoards off leaves 1.
    const Case cases[] = {
        {"Option5", true, "PrintPerPage", "4"},
        {"Option3", true, "PrintPerPage", "2"},
        {"PrintMode2", true, "PrintMode", "1"},
        {"PrintMode1", true, "PrintMode", "0"},
        {"chkPrintNS", true, "PrintScoreCardMode", "3"},
        {"chkPrintBoards", false, "PrintScoreCardMode", "1"},
        {"ColorPrint", false, "PrintColor", "0"},
        {"DeepPrint", false, "PrintAnalyze", "0"},
        {"PrintHCP", false, "PrintHCP", "0"},
        {"Stat2", true, "PrintStat", "2"},
        {"Stat1", true, "PrintStat", "1"},
        {"National_6", true, "National", "5"},
        {"Ten2", true, "PrintTen", "2"},
        {"Ten1", true, "PrintTen", "1"},
    };
    for (const Case& c : cases) {
        // setChecked sends toggled but not clicked, so the storing must hang on the change of
        // state and not on a mouse click.
        Control<QAbstractButton>(c.control)->setChecked(c.check);
        EXPECT_EQ(GetSetting(InitSettings, QString::fromLatin1(c.key), QString()), QString::fromLatin1(c.value))
            << c.control;
    }
}

// An option the store does not take holds while the dialog is open, and the
// operator is told.
TEST_F(HandRecordTest, AnOptionTheStoreDoesNotTakeIsTold)
{
    Open();
    const StoreWithoutWrites store(prompts);
    // Flips whatever state was loaded, so there is a real change to store. One box must tell of
    // it.
    Control<QAbstractButton>("ColorPrint")->setChecked(!Selected("ColorPrint"));
    EXPECT_TRUE(store.FileUnchanged());
    EXPECT_EQ(store.BoxesTold(), 1u);
}

// Four groups of controls are checked in each mode: those for hand records, those for score cards,
// those for both printer modes, and those that stay on throughout.
TEST_F(HandRecordTest, ControlsFollowThePrintMode)
{
    Open();
    const std::vector<const char*> handRecordsOnly{"StatFrame",          "Stat1",   "Stat3",
                                                   "frameBoardsPerPage", "Option2", "Option5"};
    const std::vector<const char*> scoreCardsOnly{"frameNSPairNumber", "chkPrintNS", "chkPrintBoards"};
    const std::vector<const char*> printerModes{"cmdPrinterSetup", "Label6", "txtCopies", "ColorPrint", "PrintHCP"};
    const std::vector<const char*> always{"DeepPrint",    "Ten1",       "National_3", "Header",
                                          "txtFromBoard", "txtToBoard", "cmdPrint",   "cmdExit"};
    struct Case {
        const char* mode;
        bool handRecords, scoreCards, printer;
    };
    // The dialog opens in PrintMode1, so the loop leaves that mode first and comes back to it
    // last. The last row therefore shows that controls switched off by the other modes are
    // switched on again.
    for (const Case c : {Case{"PrintMode2", false, true, true}, Case{"PrintMode3", false, false, false},
                         Case{"PrintMode1", true, false, true}}) {
        Control<QRadioButton>(c.mode)->setChecked(true);
        for (const char* name : handRecordsOnly) EXPECT_EQ(Enabled(name), c.handRecords) << c.mode << " " << name;
        for (const char* name : scoreCardsOnly) EXPECT_EQ(Enabled(name), c.scoreCards) << c.mode << " " << name;
        for (const char* name : printerModes) EXPECT_EQ(Enabled(name), c.printer) << c.mode << " " << name;
        for (const char* name : always) EXPECT_TRUE(Enabled(name)) << c.mode << " " << name;
        // The offset box stays off even in PrintMode2, because chkPrintNS is still unchecked at
        // this point.
        EXPECT_FALSE(Enabled("txtNSoffset"));
    }
    // The offset needs both the score-card mode and chkPrintNS. The mode is set first, so the next
    // lines show the check box alone switching the box on and off.
    Control<QRadioButton>("PrintMode2")->setChecked(true);
    Control<QCheckBox>("chkPrintNS")->setChecked(true);
    EXPECT_TRUE(Enabled("txtNSoffset"));
    EXPECT_TRUE(Enabled("lblOffset"));
    Control<QCheckBox>("chkPrintNS")->setChecked(false);
    EXPECT_FALSE(Enabled("txtNSoffset"));
}

// A text that breaks the rule is refused whole and the box goes back to what it held, instead of
// being trimmed to something valid.
TEST_F(HandRecordTest, NumberBoxesFilterTypingAndAnEmptyBoxBecomesOne)
{
    Open();
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
    };
    // Rows for the same box build on each other. After "999" is taken, "1000" (too long) and "07"
    // (leading zero) both leave "999" standing; "5a" likewise leaves "99". An empty text is let
    // through, since the operator must be able to clear a box before typing.
    const Case cases[] = {
        {"txtFromBoard", "999", "999"}, {"txtFromBoard", "1000", "999"}, {"txtFromBoard", "07", "999"},
        {"txtCopies", "99", "99"},      {"txtCopies", "100", "99"},      {"txtCopies", "5a", "99"},
        {"txtNSoffset", "12", "12"},    {"txtToBoard", "", ""},
    };
    for (const Case& c : cases) {
        Box(c.box)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(Box(c.box)->text(), QString::fromLatin1(c.shown)) << c.box << " " << c.typed;
    }
    // The dialog is not shown, so no real change of focus can happen and the event is sent by
    // hand. sendEvent returns after it has been handled, so the result can be checked at once.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(Box("txtToBoard"), &out);
    EXPECT_EQ(Box("txtToBoard")->text(), QStringLiteral("1"));
    // The remembered text must follow the replacement, as it is what a refused entry would be
    // compared with or put back from.
    EXPECT_EQ(dialog->LastToText, QStringLiteral("1"));
}

TEST_F(HandRecordTest, PrintRefusesABadRangeWithTheFocusOnTheBoxToCorrect)
{
    // Set before Open so that the valid range becomes 5 to 16, and a number below the first board
    // can be tried that is not zero.
    FirstBoard = 5;
    Open();
    dialog->show();
    struct Case {
        const char* from;
        const char* to;
        int message;
        const char* focus;
    };
    // In the row 17 to 16 the start is both out of range and after the end, and the message is
    // about the start, so the range checks come before the check of order. In 9 to 8 both numbers
    // are in range and the order alone is wrong; the focus then goes to the first box.
    const Case cases[] = {
        {"4", "16", MsgFromBoardInvalid, "txtFromBoard"}, {"17", "16", MsgFromBoardInvalid, "txtFromBoard"},
        {"", "16", MsgFromBoardInvalid, "txtFromBoard"},  {"5", "17", MsgToBoardInvalid, "txtToBoard"},
        {"5", "", MsgToBoardInvalid, "txtToBoard"},       {"9", "8", MsgToBeforeFrom, "txtFromBoard"},
    };
    for (const Case& c : cases) {
        Box("txtFromBoard")->setText(QString::fromLatin1(c.from));
        Box("txtToBoard")->setText(QString::fromLatin1(c.to));
        // Cleared so that the check of the status text below cannot pass on what the row before
        // left there.
        LastStatusText.clear();
        const std::size_t shown = prompts.boxes().size();
        PressButton(*dialog, "cmdPrint");
        // Must stop the test on failure, because back() on an empty list is undefined. Comparing
        // with the earlier count also shows that a single box came up.
        ASSERT_EQ(prompts.boxes().size(), shown + 1);
        EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Printing Parameter Error"));
        EXPECT_EQ(prompts.boxes().back().text, Messages[c.message]) << c.from << ".." << c.to;
        EXPECT_EQ(prompts.boxes().back().style, MsgStyle::Critical);
        EXPECT_EQ(LastStatusText, QStringLiteral("Printing"));
        // focusWidget gives the child that was last told to take the focus, so this works even
        // where the test window is not the active one.
        ASSERT_NE(dialog->focusWidget(), nullptr);
        EXPECT_EQ(dialog->focusWidget()->objectName().toStdString(), c.focus) << c.from << ".." << c.to;
        // A refused print leaves the entry as it was typed, even an empty one, for the operator to
        // correct.
        EXPECT_EQ(Box("txtFromBoard")->text(), QString::fromLatin1(c.from));
    }
    EXPECT_TRUE(LogLines().last().contains(QStringLiteral("Printing Parameter Error")));
    EXPECT_FALSE(QFile::exists(pdfPath));
}

// The range is narrowed to boards 3 to 6, which fit on one page, and the same dialog is then
// printed from four times under changing conditions.
TEST_F(HandRecordTest, UnanalysedBoardsAreAskedAboutOnceAndNoPrintsNothing)
{
    Open();
    Box("txtFromBoard")->setText(QStringLiteral("3"));
    Box("txtToBoard")->setText(QStringLiteral("6"));
    PressButton(*dialog, "cmdPrint");  // all analysed: no question
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_EQ(PdfPageCount(pdfPath), 1);
    // Removed so that a file found after the answer No could only have come from the refused run.
    QFile::remove(pdfPath);

    // Two boards in the range lack their analysis, yet one question must cover both.
    BoardSet[6].DdTricks[0] = 0;
    BoardSet[5].DdTricks[0] = 0;
    prompts.AnswerBox(MsgResult::No);
    PressButton(*dialog, "cmdPrint");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Printing"));
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgPrintUnanalysed]);
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::YesNo | MsgStyle::Exclamation);
    EXPECT_FALSE(QFile::exists(pdfPath));

    prompts.AnswerBox(MsgResult::Yes);
    PressButton(*dialog, "cmdPrint");
    EXPECT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(PdfPageCount(pdfPath), 1);

    // The two boards are still unanalysed, but without DeepPrint their analysis is not printed, so
    // nothing needs asking and the count stays at two.
    Control<QCheckBox>("DeepPrint")->setChecked(false);
    PressButton(*dialog, "cmdPrint");
    EXPECT_EQ(prompts.boxes().size(), 2u);
}

// The state during a run cannot be seen from outside, because the button press returns after the
// run is over. The test therefore puts in a document that looks at the dialog from within the run.
TEST_F(HandRecordTest, APrintRunLocksTheDialogLogsItsParametersAndUnlocksAfter)
{
    Open();
    // Far wider than the page, so the dialog has to shorten it.
    Box("Header")->setText(QString(300, QLatin1Char('M')));
    struct Seen {
        bool print, exit, setup, progressShown;
        int progress;
        // True when close() returned false, that is, when the dialog refused to close.
        bool closed;
    };
    std::vector<Seen> seen;
    // A document that looks at the dialog while the run is in progress.
    class WatchedDocument : public PrintDocument {
    public:
        WatchedDocument(std::function<void()> watch) : PrintDocument(ApplicationPrinter()), watch_(std::move(watch)) {}
        // Looks before it hands on to the real End, while the job is still unfinished and the
        // controls must still be locked.
        bool End(PrintFailure& failure) override
        {
            watch_();
            return PrintDocument::End(failure);
        }
        std::function<void()> watch_;
    };
    // The dialog takes its documents from this factory. The lambdas hold local variables by
    // reference, which is sound because they run during PressButton, while this test is still on
    // the stack.
    SetPrintDocumentFactoryForTesting([&] {
        return std::make_unique<WatchedDocument>([&] {
            const bool closed = !dialog->close();
            seen.push_back({Enabled("cmdPrint"), Enabled("cmdExit"), Enabled("cmdPrinterSetup"),
                            Control<QProgressBar>("Printing_progress")->isVisibleTo(dialog.get()),
                            Control<QProgressBar>("Printing_progress")->value(), closed});
        });
    });
    // The waits of the run move the manual clock, so the difference is exact and the test does not
    // really wait.
    const std::int64_t before = clock.MonotonicMs();
    PressButton(*dialog, "cmdPrint");
    // One End for one run; the test must stop here otherwise, as seen[0] would not exist.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].print);
    EXPECT_FALSE(seen[0].exit);
    EXPECT_FALSE(seen[0].setup);
    EXPECT_TRUE(seen[0].progressShown);
    EXPECT_EQ(seen[0].progress, 100);
    EXPECT_TRUE(seen[0].closed);                   // closing was refused
    EXPECT_EQ(clock.MonotonicMs() - before, 600);  // 100 ms to show the progress, 500 after the run
    EXPECT_TRUE(Enabled("cmdPrint"));
    EXPECT_TRUE(Enabled("cmdExit"));
    EXPECT_TRUE(Enabled("cmdPrinterSetup"));
    EXPECT_FALSE(Control<QProgressBar>("Printing_progress")->isVisibleTo(dialog.get()));
    EXPECT_EQ(Control<QProgressBar>("Printing_progress")->value(), 0);
    EXPECT_LT(Box("Header")->text().size(), 300);  // cut to the page
    // The last four lines belong to this run. The header is logged with its full 300 letters
    // although the box has been shortened by now, so the log keeps what the operator typed.
    const QStringList log = LogLines();
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log[log.size() - 4], QStringLiteral("  Print parameters: 0,0,1,1,1  0,0,1,1,0  1,16,1"));
    EXPECT_EQ(log[log.size() - 3], QStringLiteral("   Header: ") + QString(300, QLatin1Char('M')));
    EXPECT_EQ(log[log.size() - 2], QStringLiteral("   Print hands to: ") + pdfPath);
    EXPECT_EQ(log[log.size() - 1], QStringLiteral("   Printed to: ") + pdfPath);
    EXPECT_EQ(PdfPageCount(pdfPath), 2);

    Control<QRadioButton>("PrintMode3")->setChecked(true);
    // The file prompt is answered as cancelled. Unlocking after the run must follow the print mode
    // and not simply switch all buttons on.
    prompts.AnswerFile({false, {}, 1});
    PressButton(*dialog, "cmdPrint");
    EXPECT_FALSE(Enabled("cmdPrinterSetup"));  // stays off in the text-file mode
    EXPECT_TRUE(Enabled("cmdPrint"));
}

// A job of many pages moves the progress bar as its pages are composed, hand
// records page by page as score cards board by board, and ends it full.
TEST_F(HandRecordTest, TheProgressBarMovesAsTheJobGoesOn)
{
    std::mt19937 random(11);
    // Replaces the fixture's sixteen boards, so that both kinds of job have enough pages for the
    // bar to move in steps.
    SetBoards(1, RandomDeals(random, 40));
    Open();
    // The bar's value at each page break and at the end of the job, gathered by the document while
    // it is being composed.
    std::vector<int> atNewPage, atEnd;
    class WatchedDocument : public PrintDocument {
    public:
        WatchedDocument(std::function<void(bool)> watch) : PrintDocument(ApplicationPrinter()), watch_(std::move(watch))
        {
        }
        // Called between pages, so a job of n pages calls it n-1 times.
        bool NewPage(PrintFailure& failure) override
        {
            watch_(false);
            return PrintDocument::NewPage(failure);
        }
        bool End(PrintFailure& failure) override
        {
            watch_(true);
            return PrintDocument::End(failure);
        }
        std::function<void(bool)> watch_;
    };
    SetPrintDocumentFactoryForTesting([&] {
        return std::make_unique<WatchedDocument>([&](bool end) {
            (end ? atEnd : atNewPage).push_back(Control<QProgressBar>("Printing_progress")->value());
        });
    });
    // Forty boards at ten to a page make 4 pages of hand records; at two cards to a page they make
    // 20 pages. The page breaks are therefore 3 and 19.
    const struct {
        const char* mode;
        std::size_t pages;
    } jobs[] = {{"PrintMode1", 4}, {"PrintMode2", 20}};
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.mode);
        atNewPage.clear();
        atEnd.clear();
        // A file of its own for each job, as score cards sent to the file of the hand records
        // would bring up the question whether to replace it.
        ApplicationPrinter().setOutputFileName(folder.filePath(QString::fromLatin1(job.mode) + QStringLiteral(".pdf")));
        Control<QRadioButton>(job.mode)->setChecked(true);
        // The new boards were not given an analysis here, so this keeps the question about
        // unanalysed boards away.
        Control<QCheckBox>("DeepPrint")->setChecked(false);
        PressButton(*dialog, "cmdPrint");
        // Guards the calls of front() and back() below, which need a list that is not empty.
        ASSERT_EQ(atNewPage.size(), job.pages - 1);
        EXPECT_GT(atNewPage.front(), 0);
        // Strictly rising: a bar that stood still from one page to the next would fail, as would
        // one that jumped to 100 before the last page.
        for (std::size_t i = 1; i < atNewPage.size(); ++i) EXPECT_GT(atNewPage[i], atNewPage[i - 1]);
        EXPECT_LT(atNewPage.back(), 100);
        EXPECT_EQ(atEnd, std::vector<int>{100});
    }
}

// Runs through the other two modes and the set-up button on one dialog, switching the mode in
// between.
TEST_F(HandRecordTest, ScoreCardAndTextFileModesAndPrinterSetupButton)
{
    Open();
    Control<QRadioButton>("PrintMode2")->setChecked(true);
    PressButton(*dialog, "cmdPrint");
    EXPECT_EQ(PdfPageCount(pdfPath), 8);  // sixteen cards, two to a page
    EXPECT_EQ(LogLines().mid(LogLines().size() - 2), (QStringList{QStringLiteral("   Print score cards to: ") + pdfPath,
                                                                  QStringLiteral("   Printed to: ") + pdfPath}));

    const QString textPath = QDir::homePath() + QStringLiteral("/hands.txt");
    Control<QRadioButton>("PrintMode3")->setChecked(true);
    prompts.AnswerFile({true, textPath, 1});
    PressButton(*dialog, "cmdPrint");
    const QByteArray text = FileBytes(textPath);
    // The text file opens with a line of sixty spaces. The header "Pairs Hall 2026-12-17" appears
    // as "Pairs Hall 202", its first 14 characters, while the date has its own field in full.
    EXPECT_TRUE(text.startsWith(QByteArray(60, ' ') + "\r\nSession: Pairs Hall 202 Date: 2026-12-17"));
    EXPECT_EQ(text.count("BD:"), 16);

    Control<QRadioButton>("PrintMode1")->setChecked(true);
    // The answer changes the copies to 2, and the check below reads them from the application
    // printer, which shows that the dialog hands the answer on.
    PrinterSetupAnswer answer;
    answer.accepted = true;
    answer.outputFileName = pdfPath;
    answer.copies = 2;
    prompts.AnswerPrinterSetup(answer);
    PressButton(Control<QPushButton>("cmdPrinterSetup"));
    ASSERT_EQ(prompts.printerSetups().size(), 1u);
    EXPECT_EQ(prompts.printerSetups()[0].owner, dialog.get());
    EXPECT_EQ(prompts.printerSetups()[0].flags, 64);
    EXPECT_EQ(ApplicationPrinter().copyCount(), 2);
    EXPECT_EQ(LastStatusText, QStringLiteral("Printing"));
    // The printer is shared by the whole program and TearDown resets its file name alone, so the
    // copies would otherwise stay at 2 for later tests.
    ApplicationPrinter().setCopyCount(1);
}

// The operator's order after a print that could not start: the error names
// the file and why, Printer Setup chooses another file, and Print prints.
// With nowhere to print at all, Print offers the set-up first, proposing a
// PDF file named after the set.
TEST_F(HandRecordTest, APrintThatCannotStartIsMendedByThePrinterSetUp)
{
    // Names the set, since the proposed file name is made from it: club.pbn leads to club.pdf in
    // the data folder.
    StartNewBoardSet(QStringLiteral("/data/club.pbn"));
    Open();
    // The folder "missing" does not exist, so the file cannot be created and the system answers
    // with error 2.
    const QString missing = folder.filePath(QStringLiteral("missing/hands.pdf"));
    ApplicationPrinter().setOutputFileName(missing);
    PressButton(*dialog, "cmdPrint");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Print Error"));
    for (const QString& part :
         {QStringLiteral("Error: 2 during printing"), missing, QStringLiteral("No such file or directory")})
        EXPECT_TRUE(prompts.boxes()[0].text.contains(part)) << prompts.boxes()[0].text.toStdString();

    PrinterSetupAnswer answer;
    answer.accepted = true;
    answer.outputFileName = pdfPath;
    prompts.AnswerPrinterSetup(answer);
    PressButton(Control<QPushButton>("cmdPrinterSetup"));
    PressButton(*dialog, "cmdPrint");
    EXPECT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(PdfPageCount(pdfPath), 2);

    // With a system printer an empty file name would still leave somewhere to print, so the rest
    // of the test needs a machine without one.
    if (!ApplicationPrinter().printerName().isEmpty()) GTEST_SKIP() << "this machine has a system printer";
    ApplicationPrinter().setOutputFileName(QString());
    QFile::remove(pdfPath);
    prompts.AnswerPrinterSetup({});  // cancelled: nothing printed, no error
    PressButton(*dialog, "cmdPrint");
    ASSERT_EQ(prompts.printerSetups().size(), 2u);
    EXPECT_EQ(prompts.printerSetups()[1].outputFileName, DataFolderPath() + QStringLiteral("/club.pdf"));
    EXPECT_EQ(prompts.boxes().size(), 1u);
    EXPECT_TRUE(Enabled("cmdPrint"));
    // Uses the same answer as before, this time for the set-up that Print itself offers; the job
    // must then go on without a second press.
    prompts.AnswerPrinterSetup(answer);
    PressButton(*dialog, "cmdPrint");
    EXPECT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(PdfPageCount(pdfPath), 2);

    // The Printer Setup button proposes the same file.
    ApplicationPrinter().setOutputFileName(QString());
    prompts.AnswerPrinterSetup({});
    PressButton(Control<QPushButton>("cmdPrinterSetup"));
    // The fourth set-up: one from the button after the error, two offered by Print (one cancelled,
    // one accepted), and this one.
    ASSERT_EQ(prompts.printerSetups().size(), 4u);
    EXPECT_EQ(prompts.printerSetups()[3].outputFileName, DataFolderPath() + QStringLiteral("/club.pdf"));
}

// A print to a file answers as writing the file in place would: the file
// writer's table of places, printed through the dialog, never hanging on a pipe.
TEST_F(HandRecordTest, PrintingToAFileWritesEveryPlaceAsWritingTheFileInPlaceWould)
{
    Open();
    // Turns one print into the result the table expects: whether it succeeded, and the message if
    // it did not. The table supplies the path.
    RunWriterCases({[&](const QString& path) {
                        const std::size_t boxes = prompts.boxes().size();
                        ApplicationPrinter().setOutputFileName(path);
                        PressButton(*dialog, "cmdPrint");
                        // Success is judged by the status line, which must name this very path, so
                        // a line left over from printing to another place does not count. The
                        // message is taken from a box that came up during this attempt, never from
                        // an older one.
                        WriteAttempt attempt{LastStatusText == QStringLiteral("Printed to: ") + path, {}};
                        if (prompts.boxes().size() > boxes) attempt.message = prompts.boxes().back().text;
                        return attempt;
                    },
                    [](const QByteArray& bytes) { return bytes.startsWith("%PDF-") && EndsAsCompletePdf(bytes); },
                    QStringLiteral(".pdf")});
}

// A print to a file that cannot be written is reported, naming the file and
// the system's reason, and says nowhere that it printed. It spoils nothing:
// after the set-up chooses a file with room, the next two prints are whole
// PDFs, and the status line and the log say where they went.
TEST_F(HandRecordTest, AFailedPrintIsReportedAndNeverSpoilsTheNextOnes)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full here";
    Open();
    // This Linux device can be opened, but each write to it fails with error 28. The failure
    // therefore comes after the job has started, unlike that of a missing folder.
    ApplicationPrinter().setOutputFileName(QStringLiteral("/dev/full"));
    PressButton(*dialog, "cmdPrint");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Print Error"));
    for (const QString& part : {QStringLiteral("Error: 28 during printing"), QStringLiteral("/dev/full"),
                                QStringLiteral("No space left on device")})
        EXPECT_TRUE(prompts.boxes()[0].text.contains(part)) << prompts.boxes()[0].text.toStdString();
    EXPECT_FALSE(LastStatusText.startsWith(QStringLiteral("Printed to")));
    EXPECT_FALSE(LogLines().join(u'\n').contains(QStringLiteral("Printed to")));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));  // a device is never removed

    PrinterSetupAnswer answer;
    answer.accepted = true;
    answer.outputFileName = pdfPath;
    prompts.AnswerPrinterSetup(answer);
    PressButton(Control<QPushButton>("cmdPrinterSetup"));
    ASSERT_EQ(prompts.printerSetups().size(), 1u);
    // The set-up opens with the name that failed, so the operator sees what is to be changed.
    EXPECT_EQ(prompts.printerSetups()[0].outputFileName, QStringLiteral("/dev/full"));
    const struct {
        const char* mode;
        int pages;
    } runs[] = {{"PrintMode1", 2}, {"PrintMode2", 8}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.mode);
        // Without this the score cards would meet the hand records of the first round and bring up
        // a question. It also means that the pages counted below are those of the new job.
        QFile::remove(pdfPath);
        Control<QRadioButton>(run.mode)->setChecked(true);
        PressButton(*dialog, "cmdPrint");
        EXPECT_EQ(prompts.boxes().size(), 1u);
        EXPECT_TRUE(EndsAsCompletePdf(FileBytes(pdfPath)));
        EXPECT_EQ(PdfPageCount(pdfPath), run.pages);
        EXPECT_EQ(LastStatusText, QStringLiteral("Printed to: ") + pdfPath);
        EXPECT_EQ(LogLines().last(), QStringLiteral("   Printed to: ") + pdfPath);
    }
}

// One set-up serves every job, but a job never replaces unasked a PDF that
// holds what another kind of job or another set printed: score cards after
// hand records, and the next set's hand records, ask first. No keeps the
// earlier file byte for byte and offers the set-up with a file named after
// the set and the kind; Yes replaces it; a job printed again replaces its own.
TEST_F(HandRecordTest, AJobAsksBeforeItReplacesTheFileOfAnotherJob)
{
    // The set is placed in the test's folder, where the printed file is too, so the file proposed
    // later can be foreseen.
    StartNewBoardSet(folder.filePath(QStringLiteral("thursday.pbn")));
    Open();
    PressButton(*dialog, "cmdPrint");
    ASSERT_EQ(PdfPageCount(pdfPath), 2);
    // Kept to compare with later: the file must still hold these bytes after each No and at the
    // end of the test.
    const QByteArray handRecords = FileBytes(pdfPath);

    Control<QRadioButton>("PrintMode2")->setChecked(true);
    const QString scorePath = folder.filePath(QStringLiteral("thursday score cards.pdf"));
    // No leads straight on to the set-up, so both answers are queued before the one press.
    prompts.AnswerBox(MsgResult::No);
    prompts.AnswerPrinterSetup({});  // cancelled: nothing printed
    PressButton(*dialog, "cmdPrint");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Printing"));
    for (const QString& part :
         {pdfPath, QStringLiteral("the hand records of thursday"), QStringLiteral("the score cards of thursday")})
        EXPECT_TRUE(prompts.boxes()[0].text.contains(part)) << prompts.boxes()[0].text.toStdString();
    ASSERT_EQ(prompts.printerSetups().size(), 1u);
    EXPECT_EQ(prompts.printerSetups()[0].outputFileName, scorePath);
    EXPECT_EQ(FileBytes(pdfPath), handRecords);
    EXPECT_FALSE(QFile::exists(scorePath));

    PrinterSetupAnswer answer;
    answer.accepted = true;
    // Accepting this name makes it the printer's file from now on, which is why the next set's job
    // meets the score cards there.
    answer.outputFileName = scorePath;
    prompts.AnswerBox(MsgResult::No);
    prompts.AnswerPrinterSetup(answer);
    PressButton(*dialog, "cmdPrint");
    EXPECT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(PdfPageCount(scorePath), 8);
    EXPECT_EQ(FileBytes(pdfPath), handRecords);

    // The next day another set is loaded, and its hand records go to the
    // file that holds Thursday's score cards.
    StartNewBoardSet(folder.filePath(QStringLiteral("friday.pbn")));
    Open();
    // The mode chosen earlier was stored at once, so the new dialog opens with score cards
    // selected and has to be switched back.
    Control<QRadioButton>("PrintMode1")->setChecked(true);
    prompts.AnswerBox(MsgResult::Yes);
    PressButton(*dialog, "cmdPrint");
    ASSERT_EQ(prompts.boxes().size(), 3u);
    for (const QString& part :
         {QStringLiteral("the score cards of thursday"), QStringLiteral("the hand records of friday")})
        EXPECT_TRUE(prompts.boxes()[2].text.contains(part)) << prompts.boxes()[2].text.toStdString();
    // The file had 8 pages of score cards; two pages show that the hand records have taken their
    // place.
    EXPECT_EQ(PdfPageCount(scorePath), 2);
    // The file now holds this same set and kind of job, so printing again asks nothing and the
    // count stays at three.
    PressButton(*dialog, "cmdPrint");
    EXPECT_EQ(prompts.boxes().size(), 3u);
    EXPECT_EQ(FileBytes(pdfPath), handRecords);
}

// Two sets generated one after the other and never saved are two sets, though
// both are named "Quorvel": the second's hand records, and its score cards,
// ask before they replace what the first printed, and No keeps that file
// byte for byte and proposes one that holds nothing yet; a set printed again
// replaces its own file without a question.
TEST_F(HandRecordTest, TwoUnsavedSetsNeverShareAPdfUnasked)
{
    SetCursorSourceForTesting([] { return QPoint(10, 10); });
    // Makes the generated sets four boards long.
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("New_LastBoard"), QStringLiteral("4"));
    // Deals a set through the real window, which is gone again when the lambda returns. A failed
    // ASSERT here leaves the lambda but not the test.
    const auto generate = [] {
        Generate window;
        window.show();
        PressButton(window, "cmdDeal");
        ASSERT_EQ(LastBoard, 4);
        window.close();
    };
    // Opens a new dialog for each print, so what is known about an earlier job cannot be kept in
    // the dialog itself.
    const auto print = [&](const char* mode) {
        Open();
        Control<QRadioButton>(mode)->setChecked(true);
        Control<QCheckBox>("DeepPrint")->setChecked(false);
        PressButton(*dialog, "cmdPrint");
    };
    // Each kind of job gets its own file and goes through the same steps: print twice, print
    // another set and refuse, then print it and agree.
    for (const char* mode : {"PrintMode1", "PrintMode2"}) {
        SCOPED_TRACE(mode);
        const QString path = folder.filePath(QString::fromLatin1(mode) + QStringLiteral(".pdf"));
        ApplicationPrinter().setOutputFileName(path);
        generate();
        print(mode);
        // Printing the same set again, over its own file. The bytes saved below are those of this
        // second print.
        print(mode);
        // Counted afresh in each round, because the boxes of the round before are still in the
        // list.
        const std::size_t boxes = prompts.boxes().size();
        const QByteArray first = FileBytes(path);
        ASSERT_TRUE(EndsAsCompletePdf(first));

        generate();
        prompts.AnswerBox(MsgResult::No);
        prompts.AnswerPrinterSetup({});
        print(mode);
        ASSERT_EQ(prompts.boxes().size(), boxes + 1);
        EXPECT_TRUE(prompts.boxes().back().text.contains(QStringLiteral("printed before from another set")))
            << prompts.boxes().back().text.toStdString();
        EXPECT_EQ(FileBytes(path), first);
        // The proposed name carries the kind of job, so that it differs from the file that was
        // just refused.
        const QString kind =
            QString::fromLatin1(mode) == QStringLiteral("PrintMode1") ? HandRecordsKind : ScoreCardsKind;
        EXPECT_EQ(prompts.printerSetups().back().outputFileName,
                  folder.filePath(QStringLiteral("Quorvel ") + kind + QStringLiteral(".pdf")));

        prompts.AnswerBox(MsgResult::Yes);
        print(mode);
        EXPECT_EQ(prompts.boxes().size(), boxes + 2);
        // Two sets of the same name and size give different bytes, which shows that the file was
        // really replaced.
        EXPECT_NE(FileBytes(path), first);
        EXPECT_TRUE(EndsAsCompletePdf(FileBytes(path)));
    }
}

TEST_F(HandRecordTest, ExitClosesTheDialog)
{
    Open();
    dialog->show();
    PressButton(Control<QPushButton>("cmdExit"));
    EXPECT_FALSE(dialog->isVisible());
    // The timer must stop with the dialog, or a closed dialog could still take up a forwarded
    // request.
    EXPECT_FALSE(dialog->Timer1Print->isActive());
}

// A maintenance screen double that records the request it found.
struct MaintenanceVisits {
    // Copies of the file name, taken when the screen is created, since the request is cleared by
    // the time the test looks.
    std::vector<QString> files;
    // The registered function keeps a pointer to this object, so the object must stay in place for
    // as long as the screen can be opened.
    void Register()
    {
        RegisterScreen(QStringLiteral("Maintenance"), [this](QWidget* parent) {
            files.push_back(RequestedFirmwareFile);
            auto* screen = new QDialog(parent);
            // A timer of zero fires when an event loop next runs, so the screen closes itself
            // after it has been handed back and not while it is still being built. Closing the
            // link here leaves the handle at -1.
            QTimer::singleShot(0, screen, [screen] {
                CloseMachineLink();
                screen->accept();
            });
            return screen;
        });
    }
};

// The tick is called directly and not waited for. Three cases follow on one dialog: a request that
// is not for it, a firmware request that is cancelled, and one that is accepted.
TEST_F(HandRecordTest, FirmwarePromptServesAForwardedFirmwareFileOnly)
{
    SimulatedMachine machine;
    SetMachineApiForTesting(&machine);
    MaintenanceVisits visits;
    visits.Register();
    Open();

    PendingRequest = 1;  // a board-set file waits for the main window
    RequestedBoardFile = QStringLiteral("/tmp/set.pbn");
    dialog->FirmwareNoticeTick();
    EXPECT_EQ(PendingRequest, 1);
    EXPECT_TRUE(prompts.boxes().empty());

    PendingRequest = 2;
    RequestedFirmwareFile = QStringLiteral("/tmp/new.adc");
    // Cancel drops the request altogether, or the same question would return with the next tick.
    // The machine must not be opened for it, and the timer goes on so that a later request is
    // still noticed.
    prompts.AnswerBox(MsgResult::Cancel);
    dialog->FirmwareNoticeTick();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Download New Firmware"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::OkCancel | MsgStyle::Information);
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("Firmware file: /tmp/new.adc")));
    EXPECT_EQ(PendingRequest, 0);
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
    EXPECT_TRUE(visits.files.empty());
    EXPECT_EQ(machine.CallCount(SiCall::Open), 0);
    EXPECT_TRUE(dialog->Timer1Print->isActive());

    // Set up again, because the cancelled prompt cleared both values.
    PendingRequest = 2;
    RequestedFirmwareFile = QStringLiteral("/tmp/new.adc");
    prompts.AnswerBox(MsgResult::Ok);
    dialog->FirmwareNoticeTick();
    // The screen was opened once and still found the file name, so the name may be cleared no
    // earlier than that.
    EXPECT_EQ(visits.files, std::vector<QString>{QStringLiteral("/tmp/new.adc")});
    EXPECT_EQ(machine.ReadTimeoutMs(), 200u);
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
    EXPECT_EQ(UsbHandle, -1);
    // The simulated machine is a local variable, so the global pointer to it is taken away before
    // it is destroyed.
    SetMachineApiForTesting(nullptr);
}

TEST_F(HandRecordTest, FirmwarePromptWithoutAMachineDropsTheRequest)
{
    SimulatorConfig noDevice;
    // With no serial numbers the simulator has no device to offer, so opening the link fails after
    // the operator has agreed.
    noDevice.serials.clear();
    SimulatedMachine machine(noDevice);
    SetMachineApiForTesting(&machine);
    MaintenanceVisits visits;
    visits.Register();
    Open();
    PendingRequest = 2;
    RequestedFirmwareFile = QStringLiteral("/tmp/new.adc");
    prompts.AnswerBox(MsgResult::Ok);
    dialog->FirmwareNoticeTick();
    // Without a link the maintenance screen is not opened. The request is dropped all the same, so
    // the prompt does not come back with each tick.
    EXPECT_TRUE(visits.files.empty());
    EXPECT_EQ(PendingRequest, 0);
    EXPECT_TRUE(RequestedFirmwareFile.isEmpty());
    SetMachineApiForTesting(nullptr);
}

}  // namespace
