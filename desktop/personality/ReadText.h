// ReadText: the text reader. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class ReadText : public QWidget {
  Q_OBJECT
 public:
  ReadText() {
    setObjectName(QStringLiteral("ReadText"));
    setWindowTitle(QStringLiteral("Read Text File"));
    resize(400, 300);
  }
};
