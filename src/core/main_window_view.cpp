/*
 * Keeps the pointer to the registered main window and pauses its request timer for the length of a
 * scope.
 */
#include "core/main_window_view.h"

#include <QTimer>

namespace {
MainWindowView* currentMainWindow = nullptr;
}

MainWindowView* CurrentMainWindow() { return currentMainWindow; }

void SetCurrentMainWindow(MainWindowView* window) { currentMainWindow = window; }

// timer_ must stay declared before restart_, whose value reads it.
RequestTimerPause::RequestTimerPause(const MainWindowView& window, AtEnd atEnd)
    : timer_(window.RequestTimer()), restart_(atEnd == AtEnd::Restart || timer_->isActive())
{
    timer_->stop();
}

RequestTimerPause::~RequestTimerPause()
{
    if (restart_) timer_->start();
}

void RequestTimerPause::RestartNow()
{
    timer_->start();
    // Keeps the destructor from starting the interval afresh.
    restart_ = false;
}
