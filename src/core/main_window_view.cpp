#include "core/main_window_view.h"

namespace {
MainWindowView* currentMainWindow = nullptr;
}

MainWindowView* CurrentMainWindow() { return currentMainWindow; }

void SetCurrentMainWindow(MainWindowView* window) { currentMainWindow = window; }
