// Spellchecker: the spelling-correction editor. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class Spellchecker : public QWidget {
  Q_OBJECT
 public:
  Spellchecker() {
    setObjectName(QStringLiteral("Spellchecker"));
    setWindowTitle(QStringLiteral("Spell Checker"));
    resize(400, 300);
  }
};
