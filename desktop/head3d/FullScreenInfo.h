// FullScreenInfo: the information window shown before the desktop mode. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class FullScreenInfo : public QWidget {
  Q_OBJECT
 public:
  FullScreenInfo() {
    setObjectName(QStringLiteral("FullScreenInfo"));
    setWindowTitle(QStringLiteral("Fullscreen"));
    resize(400, 300);
  }
};
