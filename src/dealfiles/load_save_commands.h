#pragma once
// The main window's Load and Save commands: the file dialogs, the choice of
// reader and writer by extension, the settings of the last format and folder,
// the history, the log lines and the set's unsaved mark. They plug into the
// main window through SetLoadCommand and SetSaveCommand.
#include <QString>

class MainWindowView;

// Loads RequestedBoardFile when it is set (emptying it), else asks for a file.
void LoadBoardSetCommand(MainWindowView& window);
void SaveBoardSetCommand(MainWindowView& window);

// The format setting of a path: its last three characters, lower case.
QString FormatSettingOfPath(const QString& path);
// The name a set is recorded under in the history: the title up to its last
// ".", at most 43 characters.
QString HistoryNameOfTitle(const QString& title);
