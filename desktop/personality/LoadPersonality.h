// LoadPersonality: the personality chooser. For now a window under its name
// and caption with the label that shows the loaded personality's name; its
// subsystem's work fills it in.
#pragma once

#include <QLabel>
#include <QWidget>

#include "qt/forms.h"

class LoadPersonality : public QWidget {
  Q_OBJECT
 public:
  LoadPersonality() {
    setObjectName(QStringLiteral("LoadPersonality"));
    setWindowTitle(QStringLiteral("Load Personality"));
    resize(400, 300);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 10, 380, 20);
  }

  QLabel* Label1;
};
