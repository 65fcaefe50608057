// RunApps: the program-launch list. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class RunApps : public QWidget {
  Q_OBJECT
 public:
  RunApps() {
    setObjectName(QStringLiteral("RunApps"));
    setWindowTitle(QStringLiteral("Run Applications"));
    resize(400, 300);
  }
};
