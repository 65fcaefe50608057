// The boxes that code without windows of its own shows: a file that could
// not be read or saved, a browser that did not start, a data folder that
// could not be filled. It says them through Notice, so that it builds
// without the widgets; the program shows them as its message boxes.
#pragma once

#include <QString>

#include "base/hooks.h"

// The program's message box (vexa::qt::MsgBox): app/Compose.cpp sets it
// before any window is built.
using NoticeBoxHook = int (*)(const QString& text, int flags, const QString& caption);
extern NoticeBoxHook NoticeBox;

// Shows `text` with the buttons and icon of `flags` (the MsgBox flags) under
// `caption` (empty: the program's name) and answers the button chosen, as
// NoticeBox does. Unset, the text goes to the host's box
// (vexa::ShowMessageBox), which prints it when there is no host.
int Notice(const QString& text, int flags = vexa::kMbOk, const QString& caption = {});
