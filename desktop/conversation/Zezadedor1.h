// Zezadedor1: the outside chatbot window. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class Zezadedor1 : public QWidget {
  Q_OBJECT
 public:
  Zezadedor1() {
    setObjectName(QStringLiteral("Zezadedor1"));
    setWindowTitle(QStringLiteral("Zezadedor API"));
    resize(400, 300);
  }
};
