/*
 * Runs the preferences dialog: the stored texts are loaded into the controls when the dialog is
 * built and written back when it closes. Each edit of a board box passes through BoardBoxChanged,
 * and leaving a box or closing the window runs the range checks. A failed check goes through
 * RefuseBoardBox, which sets BoardValueRefused; callers that need the result clear that flag first
 * and read it afterwards. Exit and Escape both end in closeEvent, where QueryUnload must approve
 * both boards before SavePreferences runs. Restore_Click works the other way round: it writes
 * defaults to the store, then reloads the controls from it.
 */
#include "main_window/preferences.h"

#include "core/messages.h"
#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "core/text_helpers.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "ui_preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QPalette>

namespace {

QString Get(const char* key, const char* defaultValue)
{
    return GetSetting(SetupSection, QString::fromLatin1(key), QString::fromLatin1(defaultValue));
}

// True once the store holds the value.
bool Put(const char* key, const QString& value)
{
    return SaveSettingIfChanged(SetupSection, QString::fromLatin1(key), value);
}

// Only the exact text "1" switches an option on.
bool IsOn(const char* key, const char* defaultValue) { return Get(key, defaultValue) == QStringLiteral("1"); }

// Writes exactly the "1" that IsOn looks for, so a saved box loads back in the same state.
QString OnOff(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// The value of a board box: its leading digits, 0 when there are none.
int BoardValue(const QLineEdit* box)
{
    const QString text = box->text();
    // Nine digits at most keep the number below 2^31, so toInt cannot overflow. isDigit also
    // accepts digits of other scripts, hence the test against 128. "12a" gives 12, "a12" gives 0.
    qsizetype digits = 0;
    while (digits < text.size() && digits < 9 && text[digits].isDigit() && text[digits].unicode() < 128) ++digits;
    return digits == 0 ? 0 : text.left(digits).toInt();
}

// Changes the Base role alone, on a copy of the box's palette, so its other colours stay as they
// are.
void SetBackground(QLineEdit* box, const QColor& color)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, color);
    box->setPalette(palette);
}

// Marks a refused board box until its text next changes, when BoardBoxChanged puts the normal
// colour back.
const QColor RefusedBackground(255, 127, 127);

void TellPreferencesNotKept()
{
    TellSettingsNotWritten(QStringLiteral("the preferences are not kept; the program goes on with those it had"));
}

// The designed widths were meant for a smaller font: a check box or option
// button too narrow for its caption is widened to it, and so are the frame
// that holds it and the window, so that every caption shows whole.
void WidenToCaptions(QWidget* window)
{
    constexpr int Margin = 10;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const int needed = button->sizeHint().width();
        if (button->width() < needed) button->resize(needed, button->height());
        // Climbs from the button to the window, making each parent reach 10 pixels past its
        // child's right edge. A button at x 8 that needs 120 pixels makes its frame at least 138
        // wide; the frame's new width then counts for the next parent. Going from the inside out
        // is what carries the growth up to the window.
        for (QWidget* holder = button; holder != window; holder = holder->parentWidget()) {
            QWidget* parent = holder->parentWidget();
            const int right = holder->x() + holder->width() + Margin;
            if (parent->width() < right) parent->resize(right, parent->height());
            if (parent == window) break;
        }
    }
    // Stops the user from narrowing the window until captions are cut off again.
    window->setMinimumWidth(window->width());
}
// Limit handed to the typing filter. It is wider than the range 1 to 640, which the Validate
// methods check later.
constexpr int MaxBoardText = 999;

}  // namespace

// The check boxes and their keys, in the order they are loaded and written.
std::vector<Preferences::CheckBoxKey> Preferences::CheckBoxKeys() const
{
    // A row added here is both loaded and saved, but Restore_Click has its own list of defaults
    // and needs the same entry there. Show_boards is not in this table; load and save handle it
    // separately.
    return {
        {ui->Setup_New_Shapes, "New_Shapes", "0"},     {ui->Setup_New_Inner, "New_Inner", "1"},
        {ui->Setup_New_History, "New_History", "1"},   {ui->Setup_Load_Allocation, "Load_Allocation", "1"},
        {ui->Setup_Save_Event, "Save_Event", "1"},     {ui->Setup_Save_Incomplete, "Save_Incomplete", "1"},
        {ui->Setup_Save_Numbers, "Save_Numbers", "1"}, {ui->Setup_Save_Analyze, "Save_Analyze", "1"},
        {ui->Setup_Deal_Copy, "Deal_Copy", "0"},       {ui->Setup_Deal_Sub, "Deal_Sub", "0"},
    };
}

Preferences::Preferences(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Preferences>())
{
    ui->setupUi(this);
    connect(ui->Setup_New_FirstBoard, &QLineEdit::textChanged, this, [this] { Setup_New_FirstBoard_Change(); });
    connect(ui->Setup_New_LastBoard, &QLineEdit::textChanged, this, [this] { Setup_New_LastBoard_Change(); });
    // Lets eventFilter see the FocusOut events of the two boxes; without it the checks on leaving
    // a box would not run.
    ui->Setup_New_FirstBoard->installEventFilter(this);
    ui->Setup_New_LastBoard->installEventFilter(this);
    connect(ui->Restore, &QPushButton::clicked, this, [this] { Restore_Click(); });
    connect(ui->Exit, &QPushButton::clicked, this, [this] { Exit_Click(); });
    WidenToCaptions(this);
    // Comes last so that the change handlers are already connected and filter the stored board
    // texts like typed ones.
    LoadPreferences();
}

// Defined here because the header only declares Ui::Preferences, and unique_ptr needs the complete
// type to delete it.
Preferences::~Preferences() = default;

void Preferences::LoadPreferences()
{
    ui->Setup_New_FirstBoard->setText(Get("New_FirstBoard", "1"));
    // Taken from the box rather than the store: setText has already run the change handler, whose
    // filter may have altered the text.
    LastGoodFirstBoard = ui->Setup_New_FirstBoard->text();
    ui->Setup_New_LastBoard->setText(Get("New_LastBoard", "32"));
    LastGoodLastBoard = ui->Setup_New_LastBoard->text();

    for (const CheckBoxKey& option : CheckBoxKeys()) option.box->setChecked(IsOn(option.key, option.defaultValue));

    // Any stored text other than "0" selects the second analyzer.
    if (Get("Analyzer", "0") == QStringLiteral("0"))
        ui->Analize1->setChecked(true);
    else
        ui->Analize2->setChecked(true);
    ui->Show_boards->setChecked(IsOn("Deal_Show", "0"));
    // An unknown text falls to Gen2: a stored "7" shows as Gen2, and the next save writes "2".
    const QString generator = Get("Generator", "2");
    if (generator == QStringLiteral("0"))
        ui->Gen0->setChecked(true);
    else if (generator == QStringLiteral("1"))
        ui->Gen1->setChecked(true);
    else
        ui->Gen2->setChecked(true);
}

// One box for all the values the store did not take.
void Preferences::SavePreferences()
{
    // Put stands to the left of && in the lines below so that it runs even after an earlier
    // failure. With the operands swapped, one refused value would keep all later ones from being
    // written.
    bool saved = Put("New_FirstBoard", ui->Setup_New_FirstBoard->text());
    saved = Put("New_LastBoard", ui->Setup_New_LastBoard->text()) && saved;
    for (const CheckBoxKey& option : CheckBoxKeys()) saved = Put(option.key, OnOff(option.box)) && saved;
    saved = Put("Analyzer", ui->Analize1->isChecked() ? QStringLiteral("0") : QStringLiteral("1")) && saved;
    saved = Put("Deal_Show", OnOff(ui->Show_boards)) && saved;
    // With no generator button checked, the stored value is left alone.
    if (ui->Gen0->isChecked())
        saved = Put("Generator", QStringLiteral("0")) && saved;
    else if (ui->Gen1->isChecked())
        saved = Put("Generator", QStringLiteral("1")) && saved;
    else if (ui->Gen2->isChecked())
        saved = Put("Generator", QStringLiteral("2")) && saved;
    if (!saved) TellPreferencesNotKept();
}

// Takes effect in the store at once, without waiting for the window to close. The values must
// agree with the defaults used in CheckBoxKeys and LoadPreferences.
void Preferences::Restore_Click()
{
    // "Deal_Sub" keeps its stored value: the defaults never covered it.
    const std::pair<const char*, const char*> defaults[] = {
        {"New_FirstBoard", "1"}, {"New_LastBoard", "32"},  {"New_Shapes", "0"}, {"New_Inner", "1"},
        {"New_History", "1"},    {"Load_Allocation", "1"}, {"Save_Event", "1"}, {"Save_Incomplete", "1"},
        {"Save_Numbers", "1"},   {"Save_Analyze", "1"},    {"Deal_Copy", "0"},  {"Analyzer", "0"},
        {"Deal_Show", "0"},      {"Generator", "2"},
    };
    bool saved = true;
    for (auto [key, value] : defaults) saved = Put(key, QString::fromLatin1(value)) && saved;
    if (!saved) TellPreferencesNotKept();
    // Reloads every control, so an unsaved change to the "Deal_Sub" box is also dropped, and after
    // a failed write the boxes show what the store really holds.
    LoadPreferences();
}

void Preferences::BoardBoxChanged(QLineEdit* box, QString& lastGood)
{
    // Removes the colour of an earlier refusal as soon as the text is edited.
    SetBackground(box, QApplication::palette().color(QPalette::Base));
    FilterPositiveNumberText(box, lastGood, MaxBoardText);
}

void Preferences::Setup_New_FirstBoard_Change() { BoardBoxChanged(ui->Setup_New_FirstBoard, LastGoodFirstBoard); }

void Preferences::Setup_New_LastBoard_Change() { BoardBoxChanged(ui->Setup_New_LastBoard, LastGoodLastBoard); }

// Colours the box before the message appears, so the user sees which one is meant while reading.
// The flag is the only result: the Validate methods return nothing.
void Preferences::RefuseBoardBox(QLineEdit* box, int message)
{
    SetBackground(box, RefusedBackground);
    MsgBox(Messages[message], MsgStyle::Critical, QStringLiteral("Preferences Error"));
    BoardValueRefused = 1;
    box->setFocus();
    // Puts the cursor after the text, at position 3 at most. The explicit int is needed because
    // size() has a wider type than the literal.
    box->setCursorPosition(std::min<int>(3, box->text().size()));
}

// An empty box counts as 0 and is refused. The flag is not cleared here; that is left to the
// caller.
void Preferences::ValidateFirstBoard()
{
    const int first = BoardValue(ui->Setup_New_FirstBoard);
    if (first < 1 || first > 640) RefuseBoardBox(ui->Setup_New_FirstBoard, MsgPrefFirstBoardRange);
}

void Preferences::ValidateLastBoard()
{
    const int first = BoardValue(ui->Setup_New_FirstBoard);
    // Without a valid first board there is nothing to compare with, so this stays silent and
    // leaves the report to ValidateFirstBoard. Otherwise the last board may equal the first: 10 to
    // 10 passes, 10 to 9 is refused.
    if (first < 1 || first > 640) return;
    const int last = BoardValue(ui->Setup_New_LastBoard);
    if (last < 1 || last > 640 || last < first) RefuseBoardBox(ui->Setup_New_LastBoard, MsgPrefLastBoardRange);
}

// A new first board can make an untouched last board wrong: raising it from 1 to 40 with 32 as the
// last refuses the last box. The flag keeps this to one message.
void Preferences::Setup_New_FirstBoard_LostFocus()
{
    BoardValueRefused = 0;
    ValidateFirstBoard();
    if (BoardValueRefused == 0) ValidateLastBoard();
}

void Preferences::Setup_New_LastBoard_LostFocus() { ValidateLastBoard(); }

// The order of the checks does not hide an error: with a bad first board ValidateLastBoard says
// nothing and ValidateFirstBoard reports it. Values the store refuses are announced but do not
// keep the window open.
bool Preferences::QueryUnload()
{
    // An earlier refusal may have left the flag at 1, which would block closing even after the
    // user corrected the box.
    BoardValueRefused = 0;
    ValidateLastBoard();
    if (BoardValueRefused == 0) ValidateFirstBoard();
    if (BoardValueRefused != 0) return false;
    SavePreferences();
    return true;
}

void Preferences::Exit_Click() { close(); }

void Preferences::closeEvent(QCloseEvent* event)
{
    if (QueryUnload()) {
        event->accept();
        // Gives the dialog the result Accepted, also when it was closed by Escape or the title
        // bar.
        QDialog::done(QDialog::Accepted);
    } else {
        event->ignore();
    }
}

// QDialog's own reject would hide the window without checking or saving.
void Preferences::reject() { close(); }

bool Preferences::eventFilter(QObject* watched, QEvent* event)
{
    // A refusal moves the focus itself; a focus change caused by the refusal box
    // must not check the box a second time.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == ui->Setup_New_FirstBoard)
            Setup_New_FirstBoard_LostFocus();
        else if (watched == ui->Setup_New_LastBoard)
            Setup_New_LastBoard_LostFocus();
    }
    // The event is passed on, not consumed, so the box still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}
