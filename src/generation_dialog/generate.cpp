/*
 * Runs the generation window: it fills the boxes from the settings when shown, seeds the generator
 * whose button was clicked and hands the run to GenerateBoards. The run reads the operator's
 * choices through RandomBoards and Rules and reports back through RunStarted and ShowBoardsMade;
 * ShowResults then fills the result boxes. While the window waits, a timer feeds mouse samples to
 * the entropy pool; it stands still during seeding and the run. Because a run pumps events,
 * generating_ and the disabled buttons keep the window from being closed or a second run from
 * being started meanwhile.
 */
#include "generation_dialog/generate.h"

#include "core/close_guard.h"
#include "core/log.h"
#include "core/settings_sections.h"
#include "core/text_helpers.h"
#include "core/widget_state.h"
#include "generator/deal_numbering.h"
#include "generator/entropy_pool.h"
#include "generator/hash_generator.h"
#include "platform/settings.h"
#include "ui_generate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <QTimer>

QString NewFirstBoard;
QString NewLastBoard;

void ResetGenerationWindow()
{
    NewFirstBoard.clear();
    NewLastBoard.clear();
}

namespace {

const QColor LightBlue(192, 240, 255);
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
constexpr int BoardBoxMax = 999;
constexpr int MouseSampleIntervalMs = 50;

// Switched-off result boxes take the colour of scroll bars, which Qt paints
// with the button colour.
QColor Grey() { return QApplication::palette().color(QPalette::Button); }

void SetBackground(QLineEdit* box, const QColor& color)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, color);
    box->setPalette(palette);
}

void ShowCount(QLineEdit* box, int count, bool tooMany)
{
    box->setText(QString::number(count));
    SetBackground(box, tooMany ? Red : Green);
}

// A result box whose group goes on or off.
void SwitchResultBox(QLineEdit* box, bool on, bool keepText = false)
{
    // `keepText` leaves an earlier result readable in a box that goes off; otherwise the old text
    // goes, so that no result of an earlier run stands beside a changed rule.
    box->setEnabled(on);
    if (!keepText) box->clear();
    SetBackground(box, on ? LightBlue : Grey());
}

QString Setup(const char* key, const char* defaultValue)
{
    return GetSetting(SetupSection, QString::fromLatin1(key), QString::fromLatin1(defaultValue));
}

// The caret after the last digit of a box's value.
void CaretAfterValue(QLineEdit* box)
{
    const int value = box->text().toInt();
    // The position equals the number of digits: 7 gives 1, 32 gives 2 and 128 gives 3.
    box->setCursorPosition(value >= 100 ? 3 : value >= 10 ? 2 : 1);
}

// An empty box reads as 0.
int BoxValue(const QLineEdit* box) { return box->text().toInt(); }

}  // namespace

Generate::Generate(QWidget* parent) : QDialog(parent), Timer1big(new QTimer(this)), ui(std::make_unique<Ui::Generate>())
{
    ui->setupUi(this);
    for (QLineEdit* box : {ui->txtShpRejects, ui->txtInnSim, ui->txtInnRejects, ui->txtOuDeals, ui->txtOuSim,
                           ui->txtHisRejects, ui->BoardsGen})
        SetBackground(box, LightBlue);
    Timer1big->setInterval(MouseSampleIntervalMs);
    connect(Timer1big, &QTimer::timeout, this, [this] { Timer1big_Timer(); });
    // A change of mode toggles both radio buttons, one off and one on. Acting only on the one that
    // goes on makes ModeSwitch run once per change.
    connect(ui->generate_yes, &QRadioButton::toggled, this, [this](bool on) {
        if (on) generate_yes_Click();
    });
    connect(ui->generate_no, &QRadioButton::toggled, this, [this](bool on) {
        if (on) generate_no_Click();
    });
    connect(ui->Reject_shape, &QCheckBox::toggled, this, [this] { Reject_shape_Click(); });
    connect(ui->Reject_inner, &QCheckBox::toggled, this, [this] { Reject_inner_Click(); });
    connect(ui->Reject_history, &QCheckBox::toggled, this, [this] { Reject_history_Click(); });
    connect(ui->txtFirstBoard, &QLineEdit::textChanged, this, [this] { txtFirstBoard_Change(); });
    connect(ui->txtLastBoard, &QLineEdit::textChanged, this, [this] { txtLastBoard_Change(); });
    connect(ui->bigdeal, &QPushButton::clicked, this, [this] { bigdeal_Click(); });
    connect(ui->cmdDeal, &QPushButton::clicked, this, [this] { cmdDeal_Click(); });
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

Generate::~Generate() = default;

void Generate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. They must not load the defaults again over what the operator has typed.
    if (!event->spontaneous()) Form_Activate();
}

void Generate::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !caretPending_) return;
    // Cleared at the first activation, so that later switches between windows leave the caret
    // where the operator put it.
    caretPending_ = false;
    CaretAfterValue(ui->txtFirstBoard);
    CaretAfterValue(ui->txtLastBoard);
}

void Generate::Form_Activate()
{
    ui->txtLastBoard->setFocus();
    // A text that differs from the box's present one also passes through txtFirstBoard_Change by
    // way of textChanged. The accepted text is therefore read back from the box below, not taken
    // from the setting.
    ui->txtFirstBoard->setText(Setup("New_FirstBoard", "1"));
    ui->txtLastBoard->setText(Setup("New_LastBoard", "32"));
    NewLastBoard = ui->txtLastBoard->text();
    NewFirstBoard = ui->txtFirstBoard->text();
    CaretAfterValue(ui->txtFirstBoard);
    CaretAfterValue(ui->txtLastBoard);
    caretPending_ = true;

    // setChecked emits toggled only when the state changes, and only then does the matching
    // handler adjust the result boxes here.
    ui->Reject_shape->setChecked(Setup("New_Shapes", "0") == QStringLiteral("1"));
    ui->Reject_inner->setChecked(Setup("New_Inner", "1") == QStringLiteral("1"));
    ui->Reject_history->setChecked(Setup("New_History", "1") == QStringLiteral("1"));

    const QString generator = Setup("Generator", "2");
    // A setting other than "0" or "1" counts as 2, which offers both generators.
    GeneratorChoice = generator == QStringLiteral("0") ? 0 : generator == QStringLiteral("1") ? 1 : 2;
    ShowGeneratorButtons();

    WriteLogLine(QStringLiteral(" File-New: ") + LogTimeOfDay());
    Timer1big->stop();
    AddTimerEntropy();
    Timer1big->start();
    // Built while the window opens, so that the first deal made from a number need not wait for
    // the table.
    BuildBinomialTable();
}

void Generate::ShowGeneratorButtons()
{
    ui->cmdDeal->setVisible(GeneratorChoice == 1 || GeneratorChoice == 2);
    ui->bigdeal->setVisible(GeneratorChoice == 0 || GeneratorChoice == 2);
}

void Generate::generate_yes_Click() { ModeSwitch(); }

void Generate::generate_no_Click() { ModeSwitch(); }

void Generate::ModeSwitch()
{
    const bool random = ui->generate_yes->isChecked();
    SetEnabled({ui->FrameShp, ui->FrameInn, ui->FrameHis, ui->Reject_shape, ui->Reject_inner, ui->Reject_history},
               random);
    if (random) {
        // Called directly because the check boxes keep their state while the mode changes and so
        // emit nothing. Each handler brings its result boxes and labels back in line with its
        // rule.
        Reject_shape_Click();
        Reject_inner_Click();
        Reject_history_Click();
        ui->cmdDeal->setText(QStringLiteral("&Generate Boards using Quorvel generator"));
        ShowGeneratorButtons();
    } else {
        SwitchResultBox(ui->txtShpRejects, false);
        ui->lblShpRejects->setEnabled(false);
        // The inner rejects count stays readable on grey, as it does when only its rule is
        // switched off.
        SwitchResultBox(ui->txtInnRejects, false, true);
        SwitchResultBox(ui->txtInnSim, false);
        // SwitchResultBox has just disabled this box; it is enabled again and keeps only the grey
        // colour as the sign of being off.
        ui->txtInnSim->setEnabled(true);
        ui->lblInnRejects->setEnabled(false);
        ui->lblInnSim->setEnabled(false);
        for (QLineEdit* box : {ui->txtHisRejects, ui->txtOuSim, ui->txtOuDeals}) SwitchResultBox(box, false);
        SetEnabled({ui->lblHisRejects, ui->lblHistoricSimilarity, ui->lblHistFile}, false);
        ui->cmdDeal->setText(QStringLiteral("&Generate Empty Board Set"));
        // An empty set needs no generator, so one button is enough, and it is shown even when
        // GeneratorChoice is 0. Going back to random boards calls ShowGeneratorButtons, which
        // restores the choice.
        ui->bigdeal->setVisible(false);
        ui->cmdDeal->setVisible(true);
    }
}

void Generate::Reject_shape_Click()
{
    const bool on = ui->Reject_shape->isChecked();
    SwitchResultBox(ui->txtShpRejects, on);
    ui->lblShpRejects->setEnabled(on);
}

// Switched off, the inner group keeps its rejects count readable on grey.
void Generate::Reject_inner_Click()
{
    const bool on = ui->Reject_inner->isChecked();
    SwitchResultBox(ui->txtInnRejects, on, !on);
    SwitchResultBox(ui->txtInnSim, on);
    ui->txtInnSim->setEnabled(true);
    ui->lblInnRejects->setEnabled(on);
    ui->lblInnSim->setEnabled(on);
}

void Generate::Reject_history_Click()
{
    const bool on = ui->Reject_history->isChecked();
    for (QLineEdit* box : {ui->txtHisRejects, ui->txtOuSim, ui->txtOuDeals}) SwitchResultBox(box, on);
    SetEnabled({ui->lblHisRejects, ui->lblHistoricSimilarity, ui->lblHistFile}, on);
}

void Generate::txtFirstBoard_Change() { FilterPositiveNumberText(ui->txtFirstBoard, NewFirstBoard, BoardBoxMax); }

void Generate::txtLastBoard_Change() { FilterPositiveNumberText(ui->txtLastBoard, NewLastBoard, BoardBoxMax); }

void Generate::Timer1big_Timer() { AddMouseEntropy(); }

void Generate::bigdeal_Click()
{
    // The timer would otherwise go on firing while the run pumps events and change the pool under
    // it. It starts again afterwards even when the seeding fails and no run takes place.
    Timer1big->stop();
    if (SeedHashGenerator()) RunGeneration();
    Timer1big->start();
}

void Generate::cmdDeal_Click()
{
    Timer1big->stop();
    // The seeding also happens for an empty board set, since this button serves both modes.
    SeedShuffleGenerator();
    RunGeneration();
    Timer1big->start();
}

void Generate::cmdExit_Click() { close(); }

// A run pumps events; the window must outlive it.
void Generate::closeEvent(QCloseEvent* event)
{
    // A refused close must leave the timer running and the dialog open, so the test comes before
    // both.
    if (RefuseCloseWhile(event, generating_)) return;
    Timer1big->stop();
    QDialog::closeEvent(event);
}

void Generate::reject()
{
    // Escape arrives here without a close event, so the test is needed in both places.
    // QDialog::closeEvent calls reject in its turn; stopping the timer a second time does no harm.
    if (generating_) return;
    Timer1big->stop();
    QDialog::reject();
}

bool Generate::RandomBoards() { return ui->generate_yes->isChecked(); }

RejectRules Generate::Rules()
{
    return {ui->Reject_shape->isChecked(), ui->Reject_inner->isChecked(), ui->Reject_history->isChecked()};
}

// Qt stacks override cursors, so this one has to be taken off exactly once; RunGeneration does it
// after the run.
void Generate::RunStarted() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void Generate::ShowBoardsMade(int count) { ui->BoardsGen->setText(QString::number(count)); }

void Generate::RunGeneration()
{
    // Events pumped during the run could otherwise deliver a click that starts another run inside
    // this one.
    SetEnabled({ui->cmdExit, ui->cmdDeal, ui->bigdeal}, false);
    for (QLineEdit* box : {ui->txtShpRejects, ui->txtHisRejects, ui->txtOuSim, ui->txtOuDeals}) box->clear();
    // The range is passed on as typed, with an empty box as 0. GenerateBoards judges it and names
    // the box at fault in refusedBox, which then gets the focus.
    const int first = BoxValue(ui->txtFirstBoard);
    const int last = BoxValue(ui->txtLastBoard);

    // Must enclose the whole call, as closeEvent and reject rely on it to keep the window alive
    // until GenerateBoards has returned.
    generating_ = true;
    const GenerationResult result = GenerateBoards(first, last, *this);
    generating_ = false;

    // This relies on a refused range being reported before RunStarted has set the wait cursor; the
    // other outcomes have one to take off.
    if (result.outcome != GenerationOutcome::RangeRefused) QApplication::restoreOverrideCursor();
    SetEnabled({ui->cmdExit, ui->cmdDeal, ui->bigdeal}, true);
    switch (result.outcome) {
    case GenerationOutcome::RangeRefused:
        (result.refusedBox == RangeBox::First ? ui->txtFirstBoard : ui->txtLastBoard)->setFocus();
        break;
    case GenerationOutcome::Generated: ShowResults(result); break;
    case GenerationOutcome::EmptyBoards:
    case GenerationOutcome::Failed: break;
    }
}

void Generate::ShowResults(const GenerationResult& result)
{
    // Only the groups whose rule is on are filled; the boxes of the others keep their switched-off
    // look.
    if (ui->Reject_history->isChecked()) {
        ShowCount(ui->txtHisRejects, result.historyRejects, result.historyRejects > 0);
        ui->txtOuSim->setText(SimilarityText(result.history));
        ui->txtOuDeals->setText(result.history.setName);
    }
    if (ui->Reject_inner->isChecked()) {
        ShowCount(ui->txtInnRejects, result.innerRejects, result.innerRejects > 0);
        ui->txtInnSim->setText(SimilarityText(result.inner));
    }
    // Shape rejects turn the box red only above ShapeRejectsTolerated, whereas a single history or
    // inner reject is enough for red.
    if (ui->Reject_shape->isChecked())
        ShowCount(ui->txtShpRejects, result.shapeRejects, result.shapeRejects > ShapeRejectsTolerated);

    // After rejects the operator may want another try: the generator's button
    // is the default then (the hash generator's when it is the only one shown).
    const bool rejects =
        result.historyRejects > 0 || result.shapeRejects > ShapeRejectsTolerated || result.innerRejects > 0;
    // Without rejects Exit becomes the default, so Enter closes the window. With them, choice 0
    // leads to the hash generator's button, and 1 or 2 to cmdDeal.
    QPushButton* next = !rejects ? ui->cmdExit : GeneratorChoice == 0 ? ui->bigdeal : ui->cmdDeal;
    for (QPushButton* button : {ui->cmdExit, ui->cmdDeal, ui->bigdeal}) button->setDefault(button == next);
    next->setFocus();
}
