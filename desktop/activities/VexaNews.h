// VexaNews: the news reader. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class VexaNews : public QWidget {
  Q_OBJECT
 public:
  VexaNews() {
    setObjectName(QStringLiteral("VexaNews"));
    setWindowTitle(QStringLiteral("Vexa NEWS"));
    resize(400, 300);
  }
};
