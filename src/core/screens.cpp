/*
 * Keeps a table from screen names to the functions that make them, along with two replaceable menu
 * commands and the mode values screens read. Registration has to come before use: an unknown name
 * gives nullptr, and a command that is not set does nothing.
 */
#include "core/screens.h"

#include <QDialog>
#include <map>

std::int16_t ReadMode = 0;
std::uint8_t SortMode = 0;
std::int16_t AnalysisBoard = 0;
std::uint8_t AnalysisEngine = 0;
std::uint8_t AnalysisRunning = 0;

namespace {

std::map<QString, ScreenFactory>& Factories()
{
    // Built on the first call, so registration works even during static initialisation of another
    // source file.
    static std::map<QString, ScreenFactory> factories;
    return factories;
}

MainMenuCommand loadCommand;
MainMenuCommand saveCommand;

}  // namespace

// Registering a name again replaces its earlier factory.
void RegisterScreen(const QString& name, ScreenFactory factory) { Factories()[name] = std::move(factory); }

QDialog* CreateScreen(const QString& name, QWidget* parent)
{
    auto found = Factories().find(name);
    return found == Factories().end() ? nullptr : found->second(parent);
}

void UnregisterAllScreens() { Factories().clear(); }

void SetLoadCommand(MainMenuCommand command) { loadCommand = std::move(command); }
void SetSaveCommand(MainMenuCommand command) { saveCommand = std::move(command); }

void RunLoadCommand(MainWindowView& window)
{
    if (loadCommand) loadCommand(window);
}

void RunSaveCommand(MainWindowView& window)
{
    if (saveCommand) saveCommand(window);
}

void ResetScreens()
{
    ReadMode = 0;
    SortMode = 0;
    AnalysisBoard = 0;
    AnalysisEngine = 0;
    AnalysisRunning = 0;
    UnregisterAllScreens();
    loadCommand = nullptr;
    saveCommand = nullptr;
}
