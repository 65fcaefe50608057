// Main3d: the 3D head window. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class Main3d : public QWidget {
  Q_OBJECT
 public:
  Main3d() {
    setObjectName(QStringLiteral("Main3d"));
    setWindowTitle(QStringLiteral("Heads 3D"));
    resize(400, 300);
  }
};
