// ISay: the I-say/you-say editor. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class ISay : public QWidget {
  Q_OBJECT
 public:
  ISay() {
    setObjectName(QStringLiteral("ISay"));
    setWindowTitle(QStringLiteral("I Say You Say"));
    resize(400, 300);
  }
};
