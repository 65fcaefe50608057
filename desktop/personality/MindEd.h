// MindEd: the mind editor. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class MindEd : public QWidget {
  Q_OBJECT
 public:
  MindEd() {
    setObjectName(QStringLiteral("MindEd"));
    setWindowTitle(QStringLiteral("Mind Editor"));
    resize(400, 300);
  }
};
