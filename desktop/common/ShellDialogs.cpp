/*
 * Opens a folder picker at the user's home folder and unloads loaded windows by name.
 */
#include "common/ShellDialogs.h"

#include <QDir>
#include <QWidget>

#include "qt/dialogs.h"
#include "qt/forms.h"

namespace {

QString FormName(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

}  // namespace

QString BrowseForFolder(QWidget* owner, const QString& title) {
  return vexa::qt::Dialogs().FolderName(owner, title, QDir::homePath());
}

void UnloadFormsExcept(const QString& name) {
  // Windows without an object name are compared by class, so several can match and stay.
  for (QWidget* w : vexa::qt::FormRegistry::Loaded())
    if (FormName(w) != name) vexa::qt::FormRegistry::Unload(w);
}
