// The click areas of the desktop and dream options windows: a raised
// panel with its caption, standing in for the label painted on the window's
// picture.
#pragma once

#include <QRect>
#include <QString>

#include "controls/PictureBox.h"

inline PictureBox* OptionButton(QWidget* parent, const char* name, const QString& caption, QRect at) {
  auto* b = new PictureBox(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setAlignment(Qt::AlignCenter);
  b->setFrameShape(QFrame::Panel);
  b->setFrameShadow(QFrame::Raised);
  b->setGeometry(at);
  return b;
}
