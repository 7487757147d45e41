#pragma once
// The screens that the main window's commands open, found by their window
// names ("Generate", "DealinProg", "Edit", "DeepF", "HandRecord",
// "Maintenance", "Read_Service", "Poker"), and the values the commands set
// for them. Each screen's module registers how to make it; the main window
// needs to know none of them.
#include <QString>
#include <cstdint>
#include <functional>

class QDialog;
class QWidget;
class MainMenu;

using ScreenFactory = std::function<QDialog*(QWidget* parent)>;

void RegisterScreen(const QString& name, ScreenFactory factory);
// A new window of that screen, or nullptr when no module provides it.
QDialog* CreateScreen(const QString& name, QWidget* parent);
void UnregisterAllScreens();

// The Load and Save commands of the main window live with the deal files.
using MainMenuCommand = std::function<void(MainMenu&)>;
void SetLoadCommand(MainMenuCommand command);
void SetSaveCommand(MainMenuCommand command);
void RunLoadCommand(MainMenu& window);
void RunSaveCommand(MainMenu& window);

// Set by the commands before they open a screen.
extern std::int16_t ReadMode;        // 1: the dealing screen reads boards
extern std::uint8_t SortMode;        // 1: the dealing screen sorts boards
extern std::int16_t AnalysisBoard;   // 0: analyse the whole set
extern std::uint8_t AnalysisEngine;  // 0 DDS, 1 Deep Finesse
// 1 while the analysis window is open.
extern std::uint8_t AnalysisRunning;

// Start-up values of the above; no screens, no Load or Save command.
void ResetScreens();
