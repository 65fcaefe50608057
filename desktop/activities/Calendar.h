// Calendar: the appointments window. For now the appointment table and its
// check, which the main window's appointment timer runs every second; the
// side-activities work adds the window, its files and the program launch.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

struct Appointment {
  QDateTime when;
  QString text;
  bool announced = false;
  int program = -1;  // index in the launch list, or -1
};

class Calendar : public QWidget {
  Q_OBJECT
 public:
  Calendar() {
    setObjectName(QStringLiteral("Calendar"));
    setWindowTitle(QStringLiteral("Appointments"));
    resize(400, 300);
  }
  QList<Appointment> Appointments;

  // Announces every appointment whose time has come and that was not yet
  // announced: its text is spoken and shown in both reply boxes.
  void CheckTimes();
};
