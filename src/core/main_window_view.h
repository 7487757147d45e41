#pragma once
// The main window as the screens and the Load and Save commands reach it: the
// file-name and event boxes it shows over the set (their changes pass through
// to the event fields), its statistics panel, its request timer and its Save
// command. The window implements this and registers itself, so no screen
// needs the window itself.
class QLineEdit;
class QTimer;

class MainWindowView {
public:
    virtual QLineEdit* txtEventName() const = 0;
    virtual QLineEdit* txtEventSite() const = 0;
    virtual QLineEdit* txtEventDate() const = 0;
    virtual QLineEdit* txtFileName() const = 0;
    // The timer that serves the pending request; a command stops it while it runs.
    virtual QTimer* RequestTimer() const = 0;
    virtual void ShowSetStatistics() = 0;
    // The Save command, as its menu runs it.
    virtual void menuSave_Click() = 0;

protected:
    ~MainWindowView() = default;
};

// The main window of this run, once it exists.
MainWindowView* CurrentMainWindow();
// Set by the main window when it is made; nullptr when it goes.
void SetCurrentMainWindow(MainWindowView* window);

// Holds the main window's request timer stopped while a command runs and
// starts it again when the command ends: always, or, for a command that
// another command or screen may run inside its own pause, only when it was
// running before.
class RequestTimerPause {
public:
    enum class AtEnd { Restart, RestoreAsFound };
    explicit RequestTimerPause(const MainWindowView& window, AtEnd atEnd = AtEnd::Restart);
    ~RequestTimerPause();
    RequestTimerPause(const RequestTimerPause&) = delete;
    RequestTimerPause& operator=(const RequestTimerPause&) = delete;
    // Starts the timer now, before the command ends (a window that leaves
    // the main window usable).
    void RestartNow();

private:
    QTimer* timer_;
    bool restart_;
};
