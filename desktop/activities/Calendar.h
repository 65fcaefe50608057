// Calendar: the appointments window and the appointment table behind it.
// Appointments are kept per personality in "Data\<personality>.apt" as
// records "#day,month,year,hour,minute,AM|PM,text,run index#"; the table is
// module-wide, so the main window's one-second timer announces them while
// the window is closed.
#pragma once

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

#include "controls/WrappingLineEdit.h"

// --- The appointment table ---------------------------------------------------
constexpr int kMaxAppointments = 2001;
// The file's text as last read, edited by Make and Delete and written back.
inline QString AppointmentsText;
inline int AppointmentCount = 0;
// The personality whose file the table holds.
inline QString AppointmentsPersonality;
inline std::array<QDateTime, kMaxAppointments> AppointmentDue;
inline std::array<QString, kMaxAppointments> AppointmentMessage;
// The record's text from its opening "#" to the next "#": Delete's key.
inline std::array<QString, kMaxAppointments> AppointmentRecord;
inline std::array<int, kMaxAppointments> AppointmentRunIndex{};
inline std::array<bool, kMaxAppointments> AppointmentAnnounced{};

// The local time the appointments are measured against; tests set a clock
// of their own (an empty function goes back to the real one) and get the
// previous one back.
QDateTime AppointmentNow();
std::function<QDateTime()> SetAppointmentClock(std::function<QDateTime()> clock);

// The due time of an odd record (fields that form no date and time).
QDateTime ZeroDateTime();
// Whole minutes of `when` less whole minutes of now, seconds dropped: 1
// during the minute before, 0 during the due minute.
qint64 MinuteDistance(const QDateTime& when);
// The due time of the fields, or ZeroDateTime() when they form none.
QDateTime AppointmentDueTime(const QString& day, const QString& month, const QString& year, const QString& hour,
                             const QString& minute, const QString& half);
// The general date form a list line shows: short date, blank, long time;
// no time at midnight, no date on the zero date.
QString GeneralDateText(const QDateTime& when);
// A typed field (text, hour, minute) as stored and as read back: a comma,
// "#" or "%" in what the user typed is kept as "%2C", "%23" or "%25", so
// the record's separators stay its own, and a character the file's CP-1252
// cannot carry as "%u" and its UTF-16 unit in four hex digits, instead of a
// "?".
QString StoredAppointmentText(const QString& typed);
QString ReadAppointmentText(const QString& stored);
// The appointments file of the loaded personality.
QString AppointmentsFilePath();

class Calendar : public QWidget {
  Q_OBJECT
 public:
  Calendar();

  QGroupBox* Frame1;
  QLabel* Label1;
  WrappingLineEdit* Text1;  // the text said at the appointed time
  QCalendarWidget* Calendar1;
  QComboBox* Combo1;
  QComboBox* Combo2;
  QRadioButton* Option1;
  QRadioButton* Option2;
  QComboBox* Combo3;
  QLabel* Label3;
  QPushButton* Command1;
  QGroupBox* Frame2;
  QListWidget* List1;
  QLabel* Label2;
  WrappingLineEdit* Text2;  // the chosen appointment's text
  QPushButton* Command2;

  void Form_Load();
  // Reads the loaded personality's file into the table and, when the window
  // is loaded, into its list; loads nothing itself, so start-up can call it
  // before any window is shown.
  static void LoadAppoints();
  // Announces every appointment whose minute has come; touches no control
  // of this window.
  static void CheckTimes();
  void Command1_Click();
  void Command2_Click();
  void List1_Click();
  // The calendar's selected day (today when the window opens).
  int CalendarDay() const;
  // True while the table holds the loaded personality's appointments.
  static bool TableIsCurrent();

 private:
  void FillList();
  // An empty editable box with its caption shown as a placeholder.
  static void ShowHint(QComboBox* box, const QString& hint);
};
