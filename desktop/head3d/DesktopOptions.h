// DesktopOptions: the desktop-mode options. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class DesktopOptions : public QWidget {
  Q_OBJECT
 public:
  DesktopOptions() {
    setObjectName(QStringLiteral("DesktopOptions"));
    setWindowTitle(QStringLiteral("Desktop Mode"));
    resize(400, 300);
  }
};
