// Options3D: the 3D avatar room. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class Options3D : public QWidget {
  Q_OBJECT
 public:
  Options3D() {
    setObjectName(QStringLiteral("Options3D"));
    setWindowTitle(QStringLiteral("3D Avatar Room"));
    resize(400, 300);
  }
};
