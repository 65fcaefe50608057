// Vexa3D: the 3D companion window. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class Vexa3D : public QWidget {
  Q_OBJECT
 public:
  Vexa3D() {
    setObjectName(QStringLiteral("Vexa3D"));
    setWindowTitle(QStringLiteral("Vexa 3D"));
    resize(400, 300);
  }
};
