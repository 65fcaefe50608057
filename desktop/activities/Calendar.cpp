#include "activities/Calendar.h"

#include "base/cp1252.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/shellhelpers.h"
#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "conversation/LoadRunApps.h"
#include "conversation/ReplyPipeline.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"

using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

std::function<QDateTime()>& ClockHook() {
  static std::function<QDateTime()> hook;
  return hook;
}

qint64 WholeMinutes(const QDateTime& t) {
  // Local wall-clock minutes from one origin: a day is 1440 of them.
  return t.date().toJulianDay() * 1440 + qint64(t.time().hour()) * 60 + t.time().minute();
}

bool WholeNumber(const QString& text, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok;
}

}  // namespace

QDateTime AppointmentNow() { return ClockHook() ? ClockHook()() : QDateTime::currentDateTime(); }

std::function<QDateTime()> SetAppointmentClock(std::function<QDateTime()> clock) {
  std::function<QDateTime()> old = std::move(ClockHook());
  ClockHook() = std::move(clock);
  return old;
}

QDateTime ZeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

qint64 MinuteDistance(const QDateTime& when) { return WholeMinutes(when) - WholeMinutes(AppointmentNow()); }

QDateTime AppointmentDueTime(const QString& day, const QString& month, const QString& year, const QString& hour,
                             const QString& minute, const QString& half) {
  int d, m, y, h, min;
  if (!WholeNumber(day, d) || !WholeNumber(month, m) || !WholeNumber(year, y) || !WholeNumber(hour, h) ||
      !WholeNumber(minute, min))
    return ZeroDateTime();
  const QDate date(y, m, d);
  if (!date.isValid() || h < 1 || h > 12 || min < 0 || min > 59) return ZeroDateTime();
  if (half.trimmed().compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0) {
    if (h != 12) h += 12;
  } else if (h == 12) {
    h = 0;
  }
  return QDateTime(date, QTime(h, min));
}

QString GeneralDateText(const QDateTime& when) {
  const QLocale locale;
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  // The long time of the desktop carries no time zone.
  timeFormat.remove(QLatin1Char('t'));
  timeFormat = timeFormat.trimmed();
  const bool zeroDate = when.date() == ZeroDateTime().date();
  const bool midnight = when.time() == QTime(0, 0);
  if (zeroDate) return locale.toString(when.time(), timeFormat);
  QString date = locale.toString(when.date(), QLocale::ShortFormat);
  if (midnight) return date;
  return date + QLatin1Char(' ') + locale.toString(when.time(), timeFormat);
}

namespace {

// A UTF-16 unit that the file's CP-1252 cannot carry (a surrogate never can).
bool OutsideCp1252(QChar c) {
  unsigned char byte = 0;
  return c.isSurrogate() || !vexa::UnicodeToCp1252(c.unicode(), byte);
}

int HexDigit(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

}  // namespace

QString StoredAppointmentText(const QString& typed) {
  QString t;
  for (QChar c : typed) {
    if (c == QLatin1Char('%')) {
      t += QLatin1String("%25");
    } else if (c == QLatin1Char(',')) {
      t += QLatin1String("%2C");
    } else if (c == QLatin1Char('#')) {
      t += QLatin1String("%23");
    } else if (OutsideCp1252(c)) {
      // Written as "?" it would be lost: it is kept as its UTF-16 unit.
      t += QLatin1String("%u") + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    } else {
      t += c;
    }
  }
  return t;
}

QString ReadAppointmentText(const QString& stored) {
  // One pass, so a "%" that was typed comes back as typed; any other "%"
  // (a file written before texts were escaped) stays as it is.
  QString t;
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const QStringView code = QStringView(stored).mid(i, 3);
    if (code == QLatin1String("%25")) {
      t += QLatin1Char('%');
    } else if (code.compare(QLatin1String("%2C"), Qt::CaseInsensitive) == 0) {
      t += QLatin1Char(',');
    } else if (code == QLatin1String("%23")) {
      t += QLatin1Char('#');
    } else if (code.startsWith(QLatin1String("%u")) && i + 6 <= stored.size()) {
      int unit = 0;
      for (int k = 2; k < 6 && unit >= 0; ++k) {
        const int d = HexDigit(stored[i + k]);
        unit = d < 0 ? -1 : unit * 16 + d;
      }
      // Only what the writer makes: a unit the file could not carry.
      if (unit < 0 || !OutsideCp1252(QChar(char16_t(unit)))) {
        t += stored[i];
        continue;
      }
      t += QChar(char16_t(unit));
      i += 5;
      continue;
    } else {
      t += stored[i];
      continue;
    }
    i += 2;
  }
  return t;
}

QString AppointmentsFilePath() { return AppFile(QStringLiteral("Data\\") + PersonalityName + QStringLiteral(".apt")); }

Calendar::Calendar() {
  setObjectName(QStringLiteral("Calendar"));
  setWindowTitle(QStringLiteral("Appointments"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Closing unloads the window: opened again, it starts afresh and reads
  // the file anew. The table of appointments lives outside it, so their
  // announcing goes on.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(560, 434);

  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
  };
  Frame1 = new QGroupBox(QStringLiteral("Make Appointment"), this);
  named(Frame1, "Frame1")->setGeometry(8, 8, 300, 418);
  Label1 = new QLabel(QStringLiteral("Have Vexa say this at the appointed time:"), Frame1);
  named(Label1, "Label1")->setGeometry(10, 20, 280, 18);
  // Three rows of the sentence to be said, wrapped.
  Text1 = new WrappingLineEdit(Frame1);
  named(Text1, "Text1")->setGeometry(10, 40, 280, 58);
  Calendar1 = new QCalendarWidget(Frame1);
  named(Calendar1, "Calendar1")->setGeometry(10, 104, 280, 190);
  Calendar1->setGridVisible(true);
  Combo1 = new QComboBox(Frame1);
  named(Combo1, "Combo1")->setGeometry(10, 302, 80, 24);
  Combo2 = new QComboBox(Frame1);
  named(Combo2, "Combo2")->setGeometry(96, 302, 80, 24);
  for (QComboBox* c : {Combo1, Combo2}) c->setEditable(true);
  Option1 = new QRadioButton(QStringLiteral("AM"), Frame1);
  named(Option1, "Option1")->setGeometry(184, 302, 50, 24);
  Option2 = new QRadioButton(QStringLiteral("PM"), Frame1);
  named(Option2, "Option2")->setGeometry(236, 302, 50, 24);
  Combo3 = new QComboBox(Frame1);
  named(Combo3, "Combo3")->setGeometry(10, 334, 200, 24);
  Combo3->setEditable(true);
  Label3 = new QLabel(QStringLiteral("(optional)"), Frame1);
  named(Label3, "Label3")->setGeometry(216, 334, 74, 24);
  Command1 = new QPushButton(QStringLiteral("Make Appointment"), Frame1);
  named(Command1, "Command1")->setGeometry(10, 374, 280, 30);

  Frame2 = new QGroupBox(QStringLiteral("Appointments"), this);
  named(Frame2, "Frame2")->setGeometry(316, 8, 236, 418);
  List1 = new QListWidget(Frame2);
  named(List1, "List1")->setGeometry(10, 20, 216, 236);
  Label2 = new QLabel(Frame2);
  named(Label2, "Label2")->setGeometry(10, 262, 216, 20);
  Text2 = new WrappingLineEdit(Frame2);
  named(Text2, "Text2")->setGeometry(10, 286, 216, 78);
  QFont bold = Text2->font();
  bold.setBold(true);
  Text2->setFont(bold);
  Command2 = new QPushButton(QStringLiteral("Delete"), Frame2);
  named(Command2, "Command2")->setGeometry(10, 374, 216, 30);

  connect(Command1, &QPushButton::clicked, this, &Calendar::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Calendar::Command2_Click);
  connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) List1_Click();
  });
  Form_Load();
}

void Calendar::Form_Load() {
  Tolerant([this] {
    vexa::qt::RescaleFixedToScreen(this);
    vexa::qt::CentreOnScreen(this);
  });
  // The day shown selected is the day a booking lands on: today, by the
  // appointments' own clock, so today can be booked without a click.
  Calendar1->setSelectedDate(AppointmentNow().date());
  for (int h = 1; h <= 12; ++h) Combo1->addItem(QString::number(h));
  for (int m = 0; m < 60; ++m) Combo2->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
  // The boxes' captions are hints, not text: typing into them must not run
  // on from "Hour" or "Minute".
  ShowHint(Combo1, QStringLiteral("Hour"));
  ShowHint(Combo2, QStringLiteral("Minute"));
  // The window is not registered while it loads: its own list is filled here.
  LoadAppoints();
  FillList();
  const QList<RunAppsRow>& rows = RunAppsRows();
  for (int i = 0; i < RunAppsCount && i < kRunAppsRows; ++i) Combo3->addItem(rows[i].Phrase);
  ShowHint(Combo3, QStringLiteral("Run Command"));
}

void Calendar::ShowHint(QComboBox* box, const QString& hint) {
  box->setCurrentIndex(-1);
  box->clearEditText();
  box->lineEdit()->setPlaceholderText(hint);
}

int Calendar::CalendarDay() const {
  const QDate d = Calendar1->selectedDate();
  return d.isValid() ? d.day() : 0;
}

void Calendar::LoadAppoints() {
  const QString path = AppointmentsFilePath();
  AppointmentsPersonality = PersonalityName;
  if (!DataFileExists(path)) {
    AppointmentCount = 0;
    // The list must not go on showing another personality's appointments.
    if (Calendar* window = FormRegistry::IfLoaded<Calendar>()) window->FillList();
    return;
  }
  AppointmentsText = ReadWholeText(path);
  const QString& t = AppointmentsText;
  int count = 0;
  qsizetype p = 0;
  while (count < kMaxAppointments) {
    const qsizetype s = t.indexOf(QLatin1Char('#'), p);
    if (s < 0) break;
    const qsizetype next = t.indexOf(QLatin1Char('#'), s + 1);
    if (next >= 0) AppointmentRecord[count] = t.mid(s, next - s + 1);
    qsizetype commas[7];
    qsizetype from = s;
    bool complete = true;
    for (qsizetype& c : commas) {
      c = t.indexOf(QLatin1Char(','), from);
      if (c < 0) {
        complete = false;
        break;
      }
      from = c + 1;
    }
    if (!complete) break;
    const qsizetype e = t.indexOf(QLatin1Char('#'), commas[6] + 1);
    if (e < 0) break;
    auto field = [&](int i) {
      const qsizetype a = i == 0 ? s : commas[i - 1];
      return t.mid(a + 1, commas[i] - a - 1);
    };
    int run = -1;
    if (!WholeNumber(t.mid(commas[6] + 1, e - commas[6] - 1), run)) run = -1;
    AppointmentRunIndex[count] = run;
    AppointmentDue[count] = AppointmentDueTime(field(0), field(1), field(2), ReadAppointmentText(field(3)),
                                               ReadAppointmentText(field(4)), field(5));
    AppointmentAnnounced[count] = MinuteDistance(AppointmentDue[count]) < 0;
    AppointmentMessage[count] = ReadAppointmentText(field(6));
    ++count;
    p = e + 1;
  }
  AppointmentCount = count;
  if (Calendar* window = FormRegistry::IfLoaded<Calendar>()) window->FillList();
}

void Calendar::FillList() {
  const QSignalBlocker quiet(List1);
  List1->clear();
  for (int i = 0; i < AppointmentCount; ++i) List1->addItem(GeneralDateText(AppointmentDue[i]));
}

bool Calendar::TableIsCurrent() { return AppointmentsPersonality == PersonalityName; }

void Calendar::CheckTimes() {
  // An announcement inside a turn would overwrite the turn's reply and
  // speaker: it waits for the first check after the turn.
  if (TurnInProgress()) return;
  // After a change of personality its own appointments are announced.
  if (!TableIsCurrent()) LoadAppoints();
  const int n = AppointmentCount;
  for (int i = 0; i < n; ++i) {
    if (AppointmentAnnounced[i] || MinuteDistance(AppointmentDue[i]) > 0) continue;
    // Marked first: the speech below lets the next tick in, which must not
    // announce this one again.
    AppointmentAnnounced[i] = true;
    BotMessage = AppointmentMessage[i];
    CurrentSpeaker = QStringLiteral("Vexa");
    AppendChatLog();
    MainInterface& main = Form<MainInterface>();
    main.SpeakOutMessage();
    main.SetReplyText(BotMessage);
    Form<ChatWindow>().SetReplyText(BotMessage);
    if (AppointmentRunIndex[i] >= 0) {
      RunAppsIndex = AppointmentRunIndex[i];
      LaunchPendingApp();
    }
  }
}

namespace {

bool NumberIn(const QString& text, int low, int high) {
  int value = 0;
  return WholeNumber(text, value) && value >= low && value <= high;
}

}  // namespace

void Calendar::Command1_Click() {
  // The first field missing in the order the form shows them is named: a
  // time that is no time would be kept, listed as expired and never said.
  const int day = CalendarDay();
  const char* missing = nullptr;
  if (day == 0)
    missing = "Please choose a day.";
  else if (!NumberIn(Combo1->currentText(), 1, 12))
    missing = "Please choose an hour.";
  else if (!NumberIn(Combo2->currentText(), 0, 59))
    missing = "Please choose a minute.";
  else if (!Option1->isChecked() && !Option2->isChecked())
    missing = "Please choose AM or PM.";
  if (missing) {
    vexa::qt::MsgBox(QString::fromLatin1(missing));
    return;
  }
  const QDate date = Calendar1->selectedDate();
  const QString record = QLatin1Char('#') + QString::number(day) + QLatin1Char(',') + QString::number(date.month()) +
                         QLatin1Char(',') + QString::number(date.year()) + QLatin1Char(',') +
                         StoredAppointmentText(Combo1->currentText()) + QLatin1Char(',') +
                         StoredAppointmentText(Combo2->currentText()) + QLatin1Char(',') +
                         (Option2->isChecked() ? QLatin1String("PM") : QLatin1String("AM")) + QLatin1Char(',') +
                         StoredAppointmentText(Text1->text()) + QLatin1Char(',') +
                         QString::number(Combo3->currentIndex()) + QLatin1Char('#');
  // The text is that of the loaded personality's own file, never one read
  // for another personality or kept from a load that found no file.
  const QString path = AppointmentsFilePath();
  // A file that cannot be read is not replaced by this record alone.
  const std::optional<QString> saved = ReadForChange(path);
  if (!saved) return;
  AppointmentsText = *saved;
  AppointmentsText += record + QStringLiteral("\r\n");
  AppointmentsText.replace(QLatin1String("\r\n\r\n"), QLatin1String("\r\n"));
  // A booking that cannot be kept is told, not just missing from the list.
  SaveWholeTextOrSay(path, AppointmentsText + QStringLiteral("\r\n"));
  LoadAppoints();
}

void Calendar::Command2_Click() {
  const int row = List1->currentRow();
  if (row < 0 || row >= AppointmentCount) return;
  // A line of another personality's list is not this one's to delete: the
  // list shows the current personality's appointments instead.
  if (!TableIsCurrent()) {
    LoadAppoints();
    return;
  }
  const QString path = AppointmentsFilePath();
  const std::optional<QString> saved = ReadForChange(path);
  if (!saved) return;
  AppointmentsText = *saved;
  // Only the chosen line goes: identical records are told apart by their
  // order, so the n-th copy in the list is the n-th copy in the file.
  int copy = 0;
  for (int i = 0; i < row; ++i) copy += AppointmentRecord[i] == AppointmentRecord[row];
  qsizetype at = -1;
  for (int i = 0; i <= copy; ++i) {
    at = AppointmentsText.indexOf(AppointmentRecord[row], at + 1);
    if (at < 0) break;
  }
  if (at >= 0) {
    // The record's line break goes with it, and the file keeps the shape a
    // booking gives it, so deleting leaves no blank lines behind.
    qsizetype length = AppointmentRecord[row].size();
    if (QStringView(AppointmentsText).mid(at + length, 2) == QLatin1String("\r\n")) length += 2;
    AppointmentsText.remove(at, length);
    AppointmentsText.replace(QLatin1String("\r\n\r\n"), QLatin1String("\r\n"));
    if (AppointmentsText.trimmed().isEmpty()) AppointmentsText.clear();
  }
  SaveWholeTextOrSay(path, AppointmentsText + QStringLiteral("\r\n"));
  Text2->clear();
  LoadAppoints();
}

void Calendar::List1_Click() {
  const int row = List1->currentRow();
  if (row < 0 || row >= AppointmentCount) return;
  const qint64 d = MinuteDistance(AppointmentDue[row]);
  if (d == 1)
    Label2->setText(QStringLiteral("1 minute until appointment."));
  else if (d > 1)
    Label2->setText(QString::number(d) + QStringLiteral(" minutes until appointment."));
  else
    Label2->setText(QStringLiteral("This appointment has expired."));
  Text2->setText(AppointmentMessage[row]);
}
