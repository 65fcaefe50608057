// LoadPersonality: the personality chooser. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class LoadPersonality : public QWidget {
  Q_OBJECT
 public:
  LoadPersonality() {
    setObjectName(QStringLiteral("LoadPersonality"));
    setWindowTitle(QStringLiteral("Load Personality"));
    resize(400, 300);
  }
};
