#pragma once
// Pieces of a path as the commands that name files and folders use them.
#include <QString>

// The name without its folder.
inline QString FileTitleOfPath(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }
// Up to and including the last "/"; empty for a name without a folder.
inline QString FolderOfPath(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }
