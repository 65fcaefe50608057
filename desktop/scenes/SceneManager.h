// SceneManager: the scene window. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class SceneManager : public QWidget {
  Q_OBJECT
 public:
  SceneManager() {
    setObjectName(QStringLiteral("SceneManager"));
    setWindowTitle(QStringLiteral("Scene Manager"));
    resize(400, 300);
  }
};
