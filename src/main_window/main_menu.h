#pragma once
// The main window: start-up, the menu commands, the event fields, the set
// statistics panel, the request timer and the close handling.
#include "core/main_window_view.h"

#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <memory>

class InstanceServer;
class QLineEdit;
class QTimer;

namespace Ui {
class MainMenu;
}

class MainMenu : public QMainWindow, public MainWindowView {
    Q_OBJECT

public:
    explicit MainMenu(QWidget* parent = nullptr);
    ~MainMenu() override;

    // The program's start-up. Returns false for a second start, which has
    // handed its request to the running instance: the process ends then.
    bool Form_Load(const QStringList& arguments);

    // Menu commands.
    void menuNew_Click();
    void menuLoad_Click();
    void menuSave_Click() override;
    void menuExit_Click();
    void menuDeal_Click();
    void menuRead_Click();
    void menuSort_Click();
    void menuEdit_Click();
    void Analize_Click();
    void menuPrint_Click();
    void cmdMaintenance_Click();
    void Read_Service_File_Click();
    void menuPoker_Click();
    void cmdPref_Click();

    void Timer2mm_Timer();
    // Runs when the window is first shown and each time a screen shown over
    // it closes; not when the operator comes back from another program.
    void Form_Activate();
    void Form_Resize();
    void ShowStat_Click();
    void ShowSetStatistics() override;

    // The cursor position in screen pixels, or in `window`'s coordinates.
    int MouseX(const QWidget* window = nullptr) const;
    int MouseY(const QWidget* window = nullptr) const;

    QTimer* Timer2mm;
    QLineEdit* txtEventName() const override;
    QLineEdit* txtEventSite() const override;
    QLineEdit* txtEventDate() const override;
    QLineEdit* txtFileName() const override;
    QTimer* RequestTimer() const override { return Timer2mm; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool Form_QueryUnload();
    void EventTextChanged(QLineEdit* box, QString& value, int limit);
    void SetStartValues();
    void PrepareRandomState();
    void SetUpStatusLine();
    void SetUpStatisticsColumns();
    void ServeCommandLineRequest();
    // Opens the machine link with `timeoutMs` when it is above 0, then shows
    // the screen modally. False when the link or the screen is not there.
    bool ShowScreen(const QString& name, std::int16_t linkTimeoutMs = 0);
    void RefuseWithoutSet(const QString& title, bool boxFirst);

    std::unique_ptr<Ui::MainMenu> ui;
    std::unique_ptr<InstanceServer> instanceServer_;
    bool requestTimerStarted_ = false;
    bool pokerScreenOpen_ = false;  // the poker screen holds the machine link
};
