// Reading what the personality windows show: a list box's items and the
// texts of the message boxes the recorder saw.
#pragma once

#include <QListWidget>
#include <QStringList>

#include "qt/dialogs.h"

inline QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

inline QStringList BoxTexts(const vexa::qt::DialogRecorder& dialogs) {
  QStringList texts;
  for (const auto& r : dialogs.Of(QStringLiteral("box"))) texts << r.text;
  return texts;
}
