// NewPers: the new-personality window. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class NewPers : public QWidget {
  Q_OBJECT
 public:
  NewPers() {
    setObjectName(QStringLiteral("NewPers"));
    setWindowTitle(QStringLiteral("New Personality"));
    resize(400, 300);
  }
};
