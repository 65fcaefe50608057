// SceneManager: the scene window. For now a window under its name and
// caption with the switches and sliders that the scene loader sets; the
// scene list, the skin selector and the window's own behaviour come with
// the scene window's work.
#pragma once

#include <QCheckBox>
#include <QSlider>
#include <QWidget>

#include "qt/forms.h"

class SceneManager : public QWidget {
  Q_OBJECT
 public:
  SceneManager() {
    setObjectName(QStringLiteral("SceneManager"));
    setWindowTitle(QStringLiteral("Scene Manager"));
    resize(400, 300);
    Check1 = NewCheck("Check1", "Trig", 10);
    Check2 = NewCheck("Check2", "Alt", 30);
    Check3 = NewCheck("Check3", "Sound", 50);
    ucSlider2 = NewSlider("ucSlider2", 0, 100, 80);
    ucSlider3 = NewSlider("ucSlider3", 400, 1600, 110);
    ucSlider3->setValue(700);
  }

  QCheckBox* Check1;   // scene triggers on replies
  QCheckBox* Check2;   // show the alternate picture
  QCheckBox* Check3;   // scene sounds
  QSlider* ucSlider2;  // skin hue
  QSlider* ucSlider3;  // main window width in pixels

 private:
  QCheckBox* NewCheck(const char* name, const char* caption, int y) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), this);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(10, y, 120, 18);
    return c;
  }
  QSlider* NewSlider(const char* name, int min, int max, int y) {
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setGeometry(10, y, 200, 18);
    return s;
  }
};
