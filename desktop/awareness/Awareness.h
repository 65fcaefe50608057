// Awareness: the awareness editor. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class Awareness : public QWidget {
  Q_OBJECT
 public:
  Awareness() {
    setObjectName(QStringLiteral("Awareness"));
    setWindowTitle(QStringLiteral("Awareness"));
    resize(400, 300);
  }
};
