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

// Pieces of a path as the commands use them.
QString FileTitleOfPath(const QString& path);     // the name without its folder
QString FolderOfPath(const QString& path);        // up to and including the last "/"
QString FormatSettingOfPath(const QString& path); // its last three characters, lower case
// The name a set is recorded under in the history: the title up to its last
// ".", at most 43 characters.
QString HistoryNameOfTitle(const QString& title);
