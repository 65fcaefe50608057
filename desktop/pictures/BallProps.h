// BallProps: the magic-ball settings. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class BallProps : public QWidget {
  Q_OBJECT
 public:
  BallProps() {
    setObjectName(QStringLiteral("BallProps"));
    setWindowTitle(QStringLiteral("Magic Ball"));
    resize(400, 300);
  }
};
