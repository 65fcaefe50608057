// RADEzu: the sentence-generation window. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class RADEzu : public QWidget {
  Q_OBJECT
 public:
  RADEzu() {
    setObjectName(QStringLiteral("RADEzu"));
    setWindowTitle(QStringLiteral("RAD Ezu"));
    resize(400, 300);
  }

  // The chat reply of the sentence generator (the window need not be open).
  static QString GetNLGMessage2(const QString& statement);
};
