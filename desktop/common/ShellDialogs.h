// The shell helpers that need the widgets: the folder picker and unloading
// the program's windows.
#pragma once

#include <QString>

class QWidget;

// The folder picker: the chosen folder, or the empty text.
QString BrowseForFolder(QWidget* owner, const QString& title);
// Unloads every loaded window whose name (object name, else class name)
// differs from `name`; the empty text unloads them all.
void UnloadFormsExcept(const QString& name);
