// VexaEmail: the mail window. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class VexaEmail : public QWidget {
  Q_OBJECT
 public:
  VexaEmail() {
    setObjectName(QStringLiteral("VexaEmail"));
    setWindowTitle(QStringLiteral("Vexa Mail"));
    resize(400, 300);
  }
};
