// SubMind: the dream window. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class SubMind : public QWidget {
  Q_OBJECT
 public:
  SubMind() {
    setObjectName(QStringLiteral("SubMind"));
    setWindowTitle(QStringLiteral("Dream Portal"));
    resize(400, 300);
  }
};
