// A click of the mouse on a widget or a list row, delivered as the user
// makes it, for the tests of windows that act on a click.
#pragma once

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <gtest/gtest.h>

// A press and release of the left button at `at` in `w`'s own coordinates.
inline void ClickWidgetAt(QWidget* w, QPointF at) {
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
}

// A click of the mouse on the row of `list` showing `text`, as the user makes
// it: the press makes the row current before it selects it.
inline void ClickListRow(QListWidget* list, const QString& text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << text.toStdString();
  ClickWidgetAt(list->viewport(), QRectF(list->visualItemRect(found.back())).center());
}
