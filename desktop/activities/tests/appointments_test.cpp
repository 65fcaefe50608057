// The appointments: the file the window writes and reads, due times on the
// 12-hour clock, the list's wording and the announcement at the due minute.
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

#include <ctime>
#include <vector>

#include "activities/Calendar.h"
#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "conversation/LoadRunApps.h"
#include "conversation/ReplyPipeline.h"
#include "qt/shell.h"
#include "shell/tests/mainwindow_fixture.h"

namespace {

using vexa::qt::Form;

// Two clocks are at work: `now` is the wall clock the appointments see, and the `clock` that tests
// advance fires the timers. Advancing by 1000 runs a check without moving `now`, so a test sets
// both to let time pass.
class Appointments : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    AppointmentsText.clear();
    AppointmentCount = 0;
    // The records in the tests are placed around this moment: "2,30,PM" is the current minute,
    // already 20 seconds old, and "2,31,PM" the next one.
    now = QDateTime(QDate(2026, 12, 18), QTime(14, 30, 20));
    // The lambda reads `now` at each call, so assigning to it later in a test takes effect at
    // once.
    clockBefore_ = SetAppointmentClock([this] { return now; });
  }
  void TearDown() override {
    // The injected clock points into this fixture, so the earlier one goes back before the fixture
    // is destroyed.
    SetAppointmentClock(std::move(clockBefore_));
    AppointmentCount = 0;
    WindowTest::TearDown();
  }
  // Books through the window as a user would.
  void Book(Calendar& cal, QDate day, const QString& hour, const QString& minute, bool pm, const QString& text) {
    // Sets the fields directly and calls the button's handler, so no key or focus events take
    // part. Tests that need those use Type and Press.
    cal.Calendar1->setSelectedDate(day);
    cal.Combo1->setEditText(hour);
    cal.Combo2->setEditText(minute);
    (pm ? cal.Option2 : cal.Option1)->setChecked(true);
    cal.Text1->setText(text);
    cal.Command1_Click();
  }
  // Keys as the keyboard gives them, pressed and released.
  static void Press(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
  }
  // A digit's key is counted from Key_0 and a letter's from Key_A: "T" lies 19 after "A" and gives
  // Key_T. Other characters would get a wrong key code, so the texts typed here are letters and
  // digits.
  static void Type(QWidget* w, const QString& text) {
    for (QChar c : text)
      Press(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'), c);
  }
  // Replaces the whole file with the bytes as given, without escaping or line ends of its own. The
  // file closes on return, so a load that follows sees all of it.
  void WriteFile(const QString& personality, const QByteArray& bytes) {
    QFile f(appPath + "Data/" + personality + ".apt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QDateTime now;

 private:
  std::function<QDateTime()> clockBefore_;
};

TEST_F(Appointments, DueTimesFollowTheTwelveHourClockAndOddFieldsGiveTheZeroDate) {
  // Twelve is the odd hour: 12 AM is 0 and 12 PM stays 12, while 1 PM becomes 13. An hour of 13, a
  // caption left in a field and 31 February all give the zero date instead of being carried over
  // into another time.
  struct Case {
    const char *day, *month, *year, *hour, *minute, *half;
    QDateTime due;
  } cases[] = {
      {"5", "3", "2027", "12", "00", "AM", QDateTime(QDate(2027, 3, 5), QTime(0, 0))},
      {"5", "3", "2027", "12", "00", "PM", QDateTime(QDate(2027, 3, 5), QTime(12, 0))},
      {"5", "3", "2027", "1", "07", "PM", QDateTime(QDate(2027, 3, 5), QTime(13, 7))},
      {"5", "3", "2027", "11", "59", "AM", QDateTime(QDate(2027, 3, 5), QTime(11, 59))},
      {"5", "3", "2027", "Hour", "00", "AM", ZeroDateTime()},
      {"5", "3", "2027", "3", "Minute", "AM", ZeroDateTime()},
      {"31", "2", "2027", "3", "00", "AM", ZeroDateTime()},
      {"5", "3", "2027", "13", "00", "PM", ZeroDateTime()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AppointmentDueTime(c.day, c.month, c.year, c.hour, c.minute, c.half), c.due)
        << c.day << "/" << c.month << " " << c.hour << ":" << c.minute << " " << c.half;
  // Midnight shows the date alone, the zero date the time alone.
  EXPECT_FALSE(GeneralDateText(QDateTime(QDate(2027, 3, 5), QTime(0, 0))).contains(':'));
  EXPECT_TRUE(GeneralDateText(QDateTime(QDate(2027, 3, 5), QTime(12, 0))).contains(':'));
  EXPECT_TRUE(GeneralDateText(ZeroDateTime()).contains(':'));
  // The zero date's own year must not reach the user as if it were a real day.
  EXPECT_FALSE(GeneralDateText(ZeroDateTime()).contains("1899"));
}

TEST_F(Appointments, TheTextBoxesShowASentenceOnSeveralRowsInsideTheirFrames) {
  Calendar& cal = Form<Calendar>();
  for (WrappingLineEdit* box : {cal.Text1, cal.Text2}) {
    // The document's margin is taken off twice, above and below the text, so that what remains is
    // the height the rows of text really have.
    const double rows = box->contentsRect().height() - 2 * box->document()->documentMargin();
    EXPECT_GE(rows, 3 * box->fontMetrics().lineSpacing()) << box->objectName().toStdString();
    EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry())) << box->objectName().toStdString();
  }
  for (QWidget* frame : {static_cast<QWidget*>(cal.Frame1), static_cast<QWidget*>(cal.Frame2)})
    EXPECT_TRUE(cal.rect().contains(frame->geometry()));
}

TEST_F(Appointments, MakingWritesOneRecordALineAndNamesTheFirstMissingField) {
  Calendar& cal = Form<Calendar>();
  EXPECT_EQ(cal.List1->count(), 0);
  // The boxes show their captions as hints: nothing typed, nothing to run on from.
  EXPECT_EQ(cal.Combo1->currentText(), "");
  EXPECT_EQ(cal.Combo1->lineEdit()->placeholderText(), "Hour");
  EXPECT_EQ(cal.Combo2->lineEdit()->placeholderText(), "Minute");
  EXPECT_EQ(cal.Combo3->lineEdit()->placeholderText(), "Run Command");
  EXPECT_EQ(cal.Combo2->count(), 60);
  EXPECT_EQ(cal.Combo2->itemText(5), "05");
  // Today, by the injected clock, is the chosen day from the start.
  EXPECT_EQ(cal.Calendar1->selectedDate(), now.date());

  // Filled in form order, each try names the first field still missing.
  cal.Text1->setText("Call mum");
  // The fills add up, since the window keeps what earlier steps entered. Hour 13 and minute 60 are
  // answered like an empty field, so each has to be replaced by a valid value before the next
  // field is asked for.
  const struct {
    std::function<void()> fill;
    const char* said;
  } steps[] = {
      {[] {}, "Please choose an hour."},
      {[&] { cal.Combo1->setEditText("13"); }, "Please choose an hour."},
      {[&] { cal.Combo1->setEditText("7"); }, "Please choose a minute."},
      {[&] { cal.Combo2->setEditText("60"); }, "Please choose a minute."},
      {[&] { cal.Combo2->setEditText("05"); }, "Please choose AM or PM."},
  };
  for (const auto& step : steps) {
    // Forgets the boxes of the step before, so the count of one below belongs to this press alone.
    dialogs.requests.clear();
    step.fill();
    cal.Command1_Click();
    ASSERT_EQ(dialogs.Of("box").size(), 1u) << step.said;
    EXPECT_EQ(dialogs.Of("box")[0].text, step.said);
    EXPECT_FALSE(DataExists("Data\\Vexa.apt"));
  }
  // Nobody touched the calendar: the booking lands on today.
  dialogs.requests.clear();
  cal.Option2->setChecked(true);
  cal.Command1_Click();
  EXPECT_TRUE(dialogs.Of("box").empty());
  // A record holds day, month, year, hour, minute, half, text and run index between "#" marks,
  // with -1 for no program. The minute keeps its leading zero and an empty line ends the file.
  EXPECT_EQ(ReadData("Data\\Vexa.apt"), "#18,12,2026,7,05,PM,Call mum,-1#\r\n\r\n");

  Book(cal, QDate(2027, 1, 2), "12", "00", false, "New year, new plans #2 at 100%");
  // The comma separates fields and "#" bounds a record, so the text carries them as %2C and %23.
  // The percent sign itself becomes %25, which keeps a typed "%2C" apart from an escaped comma.
  EXPECT_EQ(ReadData("Data\\Vexa.apt"),
            "#18,12,2026,7,05,PM,Call mum,-1#\r\n#2,1,2027,12,00,AM,New year%2C new plans %232 at 100%25,-1#\r\n\r\n");
  ASSERT_EQ(cal.List1->count(), 2);
  EXPECT_EQ(AppointmentMessage[1], "New year, new plans #2 at 100%");
  EXPECT_EQ(AppointmentDue[1], QDateTime(QDate(2027, 1, 2), QTime(0, 0)));
}

TEST_F(Appointments, TodayIsBookedWithTheKeyboardAloneOnAnyDayOfTheYear) {
  // Days where the calendar's own start and the clock's day collide or turn.
  for (const QDateTime& at :
       {QDateTime(QDate(2026, 12, 24), QTime(12, 0)), QDateTime(QDate(2027, 1, 1), QTime(0, 0, 30)),
        QDateTime(QDate(2028, 2, 29), QTime(23, 59, 30))}) {
    // The clock is set before the window is loaded, because the calendar takes its chosen day from
    // it at the start and the test never picks one.
    now = at;
    QFile::remove(appPath + "Data/Vexa.apt");
    Calendar* cal = &Form<Calendar>();
    cal->show();
    Type(cal->Text1, "Taxi");
    Type(cal->Combo1->lineEdit(), "11");
    Type(cal->Combo2->lineEdit(), "59");
    // A Qt button clicks when Space is released, which is why Press sends the release as well.
    Press(cal->Option2, Qt::Key_Space);
    Press(cal->Command1, Qt::Key_Space);
    const QDate d = at.date();
    EXPECT_EQ(ReadData("Data\\Vexa.apt"),
              QStringLiteral("#%1,%2,%3,11,59,PM,Taxi,-1#\r\n\r\n").arg(d.day()).arg(d.month()).arg(d.year()))
        << at.toString(Qt::ISODate).toStdString();
    cal->close();
    // The closed window is deleted through a posted event. Handling that event here makes the next
    // round load a new window under its own date, not find the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Appointments, ABookingThatCannotBeWrittenIsTold) {
  // A directory with the file's name makes the write fail even for a user whom file permissions
  // would not stop.
  QDir().mkpath(appPath + "Data/Vexa.apt");  // no file can take its place
  Calendar& cal = Form<Calendar>();
  Book(cal, QDate(2026, 12, 24), "7", "05", true, "Call mum");
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_TRUE(dialogs.Of("box")[0].text.contains("Vexa.apt")) << dialogs.Of("box")[0].text.toStdString();
  EXPECT_EQ(cal.List1->count(), 0);
}

TEST_F(Appointments, AFileThatCannotBeReadIsToldAndNotReplacedByABookingOrADelete) {
  // The file is readable at first so that the list gets a row, which the delete below needs.
  WriteFile("Vexa", "#1,1,2027,9,00,AM,keep,-1#\r\n");
  Calendar& cal = Form<Calendar>();
  ASSERT_EQ(cal.List1->count(), 1);
  const QString path = appPath + "Data/Vexa.apt";
  ASSERT_TRUE(QFile::remove(path));
  // The link can be opened, but reading at offset 0 of the process's memory fails because nothing
  // is mapped there. That sets this case apart from a missing file, which counts as an empty
  // table.
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));  // there, but every read fails
  for (const char* change : {"book", "delete"}) {
    dialogs.requests.clear();
    // Compared as std::string, since two char pointers would compare addresses and not the words.
    if (change == std::string("book")) {
      Book(cal, QDate(2026, 12, 24), "7", "05", true, "Call mum");
    } else {
      cal.List1->setCurrentRow(0);
      cal.Command2_Click();
    }
    // Still being a link shows that no new file was put in its place. A save that wrote a fresh
    // file and renamed it over the path would turn the link into an ordinary file.
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << change;
    ASSERT_EQ(dialogs.Of("box").size(), 1u) << change;
    EXPECT_EQ(dialogs.Of("box")[0].text,
              "Vexa.apt could not be read, so it was not changed. The file keeps what it held before.");
  }
}

TEST_F(Appointments, AnOddRecordIsListedAsExpiredAndDeletingItLeavesTheOthersWhole) {
  // Written by hand or by an older booking: separators kept escaped in the
  // hour and minute, no time they form.
  WriteFile("Vexa", "#3,1,2027,7%2C5,0%23,PM,odd one,-1#\r\n#4,1,2027,8,15,AM,plain,-1#\r\n\r\n");
  Calendar& cal = Form<Calendar>();
  ASSERT_EQ(AppointmentCount, 2);
  EXPECT_EQ(AppointmentMessage[0], "odd one");
  EXPECT_EQ(AppointmentDue[0], ZeroDateTime());
  // Marked as announced from the load on, so the checks never speak a record that has no real
  // time.
  EXPECT_TRUE(AppointmentAnnounced[0]);
  EXPECT_EQ(AppointmentDue[1], QDateTime(QDate(2027, 1, 4), QTime(8, 15)));
  cal.List1->setCurrentRow(0);
  EXPECT_EQ(cal.Label2->text(), "This appointment has expired.");
  cal.Command2_Click();
  EXPECT_EQ(ReadData("Data\\Vexa.apt"), "#4,1,2027,8,15,AM,plain,-1#\r\n\r\n");
  ASSERT_EQ(AppointmentCount, 1);
  EXPECT_EQ(AppointmentMessage[0], "plain");
}

TEST_F(Appointments, ATextBeyondTheFilesCharacterSetComesBackAsTyped) {
  // What the user typed, how the file keeps it (CP-1252 bytes).
  const struct {
    // A character outside CP-1252 is kept as "%u" and four hex digits for each UTF-16 unit, so the
    // musical note takes two such groups. A typed percent sign is stored as %25, so a typed
    // "%u2603" does not come back as a snowman.
    QString typed;
    QByteArray stored;
  } cases[] = {
      {"Snow ☃ day", "Snow %u2603 day"},
      {"会议 at 3", "%u4F1A%u8BAE at 3"},
      {"song 🎵", "song %uD83C%uDFB5"},
      {"café 100%u2603", "caf\xE9 100%25u2603"},  // typed as it stands
  };
  Calendar& cal = Form<Calendar>();
  for (const auto& c : cases) {
    QFile::remove(appPath + "Data/Vexa.apt");
    Book(cal, QDate(2027, 1, 4), "8", "15", false, c.typed);
    // The comparison is made in Latin-1, where "é" is the same byte E9 as in CP-1252.
    EXPECT_EQ(ReadData("Data\\Vexa.apt").toLatin1(), "#4,1,2027,8,15,AM," + c.stored + ",-1#\r\n\r\n");
    ASSERT_EQ(AppointmentCount, 1);
    EXPECT_EQ(AppointmentMessage[0], c.typed);
  }
  // A file's own "%u" that stands for a character it could carry stays.
  WriteFile("Vexa", "#4,1,2027,8,15,AM,%u0041 %u12,-1#\r\n");
  Calendar::LoadAppoints();
  EXPECT_EQ(AppointmentMessage[0], "%u0041 %u12");
}

TEST_F(Appointments, TheListSaysHowManyMinutesRemain) {
  // Seconds do not count: at 14:30:20 an appointment at 14:40 is 9 minutes 40 seconds away and
  // shown as 10 minutes. The one at 14:30 has expired although its minute is still running.
  WriteFile("Vexa",
            "#18,12,2026,2,31,PM,soon,-1#\r\n#18,12,2026,2,40,PM,later,-1#\r\n"
            "#18,12,2026,2,30,PM,now,-1#\r\n");
  Calendar& cal = Form<Calendar>();
  ASSERT_EQ(cal.List1->count(), 3);
  const char* expected[] = {"1 minute until appointment.", "10 minutes until appointment.",
                            "This appointment has expired."};
  for (int row = 0; row < 3; ++row) {
    cal.List1->setCurrentRow(row);
    EXPECT_EQ(cal.Label2->text(), expected[row]) << row;
  }
  // The loop left the last row chosen, and choosing a row also shows its text.
  EXPECT_EQ(cal.Text2->text(), "now");
}

TEST_F(Appointments, ClosingUnloadsTheWindowAndOpeningAgainReadsTheFileAfresh) {
  WriteFile("Vexa", "#18,12,2026,2,40,PM,tea,-1#\r\n");
  Calendar* cal = &Form<Calendar>();
  cal->show();
  cal->Text1->setText("half typed");
  cal->Combo1->setEditText("3");
  cal->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<Calendar>());
  EXPECT_EQ(AppointmentCount, 1);  // the table stays, and announcing goes on

  // The file changes while no window is loaded, so a count of two can come only from reading it
  // again. The fields left half filled must not survive either.
  WriteFile("Vexa", "#18,12,2026,2,40,PM,tea,-1#\r\n#18,12,2026,2,50,PM,cake,-1#\r\n");
  cal = &Form<Calendar>();
  EXPECT_EQ(cal->List1->count(), 2);
  EXPECT_EQ(cal->Text1->text(), "");
  EXPECT_EQ(cal->Combo1->currentText(), "");
}

TEST_F(Appointments, TheDueMinuteIsAnnouncedOnceAndItsProgramStartedAfterTheSpeech) {
  vexa::qt::ShellRecorder shell;
  // Row 0 of the program list is what the run index 0 in the "Time for tea" record points to. The
  // other two records carry -1 and start nothing.
  RunAppsRows()[0] = {QStringLiteral("/usr/bin/true"), QStringLiteral("run true")};
  RunAppsCount = 1;
  WriteFile("Vexa",
            "#18,12,2026,2,29,PM,missed it,-1#\r\n#18,12,2026,2,30,PM,Time for tea,0#\r\n"
            "#18,12,2026,2,31,PM,next minute,-1#\r\n");
  Calendar::LoadAppoints();
  // Loading the table must not bring up the window, since announcements work without it.
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<Calendar>());
  ASSERT_EQ(AppointmentCount, 3);
  MainInterface& main = Form<MainInterface>();
  main.StartAppointmentChecks();
  // One check at 14:30:20. The 14:29 record lies before the load and is passed over, 14:30 is due
  // and 14:31 is still to come.
  clock.Advance(1000);
  EXPECT_EQ(main.ReplyText(), "Time for tea");
  EXPECT_EQ(Form<ChatWindow>().ReplyText(), "Time for tea");
  // The chat log keeps it with the conversation.
  EXPECT_TRUE(Form<ChatLog>().LogText().endsWith("Vexa: Time for tea\r\n"));
  ASSERT_EQ(shell.launched.size(), 1u);
  EXPECT_EQ(shell.launched[0].program, "/usr/bin/true");
  // The same minute is checked a second time: the announced flag keeps the program from being
  // started again.
  clock.Advance(1000);
  EXPECT_EQ(shell.launched.size(), 1u);

  // Due inside a turn: held until the turn has finished, then announced
  // although its minute has passed.
  now = now.addSecs(60);
  {
    // While the guard lives a turn counts as running. The check at 14:31:20 must then leave both
    // BotMessage and the flag alone, or the turn's reply would be overwritten or the appointment
    // lost.
    TurnGuard turn;
    BotMessage = QStringLiteral("the turn's reply");
    clock.Advance(1000);
    EXPECT_EQ(BotMessage, "the turn's reply");
    EXPECT_FALSE(AppointmentAnnounced[2]);
  }
  // It is now 14:32:20, over a minute past the due time of 14:31. The appointment is still said
  // because its flag was left unset while the turn ran.
  now = now.addSecs(60);
  clock.Advance(1000);
  EXPECT_EQ(main.ReplyText(), "next minute");
  EXPECT_EQ(shell.launched.size(), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(AppointmentAnnounced[i]);
}

TEST_F(Appointments, ATimeAcrossMidnightOnALeapDayOrAtAClockChangeIsSaidOnceAtItsWallClockMinute) {
  // The wall clock of Paris, whatever zone the machine is in: spring forward
  // skips 02:00-02:59 on 28 March 2027, falling back repeats 02:00-02:59 on
  // 31 October 2027.
  const QByteArray zoneBefore = qgetenv("TZ");
  // TZ holds for the whole process, and tzset makes the C library take it up. The earlier zone is
  // put back at the end for the tests that follow.
  qputenv("TZ", "Europe/Paris");
  tzset();
  const struct {
    const char* name;
    QByteArray record;
    std::vector<QDateTime> ticks;  // the wall clock at each second's check
    int saidAt;                    // the tick that says it; none before or after
  } cases[] = {
      {"midnight",
       "#1,1,2027,12,00,AM,midnight,-1#",
       {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(2027, 1, 1), QTime(0, 0, 30)), QDateTime(QDate(2027, 1, 1), QTime(0, 1, 0))},
       1},
      {"leap day",
       "#29,2,2028,11,59,PM,leap,-1#",
       {QDateTime(QDate(2028, 2, 29), QTime(23, 58, 59)), QDateTime(QDate(2028, 2, 29), QTime(23, 59, 0)),
        QDateTime(QDate(2028, 3, 1), QTime(0, 0, 0)), QDateTime(QDate(2028, 3, 1), QTime(0, 0, 1))},
       1},
      {"skipped hour",
       "#28,3,2027,2,30,AM,gap,-1#",
       {QDateTime(QDate(2027, 3, 28), QTime(1, 59, 59)), QDateTime(QDate(2027, 3, 28), QTime(3, 0, 0)),
        QDateTime(QDate(2027, 3, 28), QTime(3, 30, 0))},
       1},
      {"repeated hour",
       "#31,10,2027,2,30,AM,twice over,-1#",
       {QDateTime(QDate(2027, 10, 31), QTime(2, 29, 59)), QDateTime(QDate(2027, 10, 31), QTime(2, 30, 0)),
        QDateTime(QDate(2027, 10, 31), QTime(2, 59, 59)), QDateTime(QDate(2027, 10, 31), QTime(2, 30, 0)),
        QDateTime(QDate(2027, 10, 31), QTime(2, 31, 0))},
       1},
  };
  MainInterface& main = Form<MainInterface>();
  main.StartAppointmentChecks();
  for (const auto& c : cases) {
    // The table is loaded a minute before the first tick, so the appointment still lies ahead and
    // is not marked as announced by the load. For midnight that is 23:58:59 on the day before.
    now = c.ticks.front().addSecs(-60);
    WriteFile("Vexa", c.record + "\r\n");
    Calendar::LoadAppoints();
    ASSERT_EQ(AppointmentCount, 1) << c.name;
    EXPECT_FALSE(AppointmentAnnounced[0]) << c.name;
    // In the skipped hour 2:30 never shows on the clock, so the first check after the jump, at
    // 3:00:00, says it. In the repeated hour 2:30:00 comes twice, at ticks 1 and 3, and the flag
    // set at the first keeps the second silent.
    for (size_t t = 0; t < c.ticks.size(); ++t) {
      // Emptied before each check, so any text found afterwards was spoken by this very tick.
      main.SetReplyText(QString());
      now = c.ticks[t];
      clock.Advance(1000);
      EXPECT_EQ(!main.ReplyText().isEmpty(), int(t) == c.saidAt) << c.name << " tick " << t;
    }
  }
  // A null value means TZ was not set at all, which differs from being set to an empty text, so it
  // is removed and not written back.
  if (zoneBefore.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", zoneBefore);
  tzset();
}

TEST_F(Appointments, AChangeOfPersonalityReloadsTheTableFromItsOwnFile) {
  WriteFile("Vexa", "#18,12,2026,2,31,PM,Vexa's,-1#\r\n");
  WriteFile("Other", "#18,12,2026,2,31,PM,Other's,-1#\r\n");
  Calendar& cal = Form<Calendar>();
  ASSERT_EQ(AppointmentCount, 1);
  MainInterface& main = Form<MainInterface>();
  main.StartAppointmentChecks();
  // Changing the name is all that happens here; the next check notices it and loads the other
  // file. Its appointment at 14:31 is not due yet at 14:30:20, so this check only reloads.
  PersonalityName = QStringLiteral("Other");
  clock.Advance(1000);
  ASSERT_EQ(AppointmentCount, 1);
  EXPECT_EQ(AppointmentMessage[0], "Other's");
  // At 14:31:20 both files have an appointment due, and the reply shows which table is in use.
  now = now.addSecs(60);
  clock.Advance(1000);
  EXPECT_EQ(main.ReplyText(), "Other's");

  // A personality without a file: nothing of the other's stays listed, and
  // a line of a list shown before the change deletes nothing.
  PersonalityName = QStringLiteral("Third");
  // The chosen row belongs to a list filled under another name. Deleting by its number alone could
  // hit a record of a different file, so the test looks at the other file, the table and the list.
  cal.List1->setCurrentRow(0);
  cal.Command2_Click();
  EXPECT_EQ(ReadData("Data\\Other.apt"), "#18,12,2026,2,31,PM,Other's,-1#\r\n");
  EXPECT_EQ(AppointmentCount, 0);
  EXPECT_EQ(cal.List1->count(), 0);
}

TEST_F(Appointments, DeleteRemovesTheChosenLineAloneAndOnlyTheCurrentPersonalitysFileChanges) {
  WriteFile("Vexa", "#1,1,2027,9,00,AM,twice,-1#\r\n#2,1,2027,9,00,AM,keep,-1#\r\n#1,1,2027,9,00,AM,twice,-1#\r\n\r\n");
  WriteFile("Other", "#3,1,2027,9,00,AM,other's,-1#\r\n");
  Calendar& cal = Form<Calendar>();
  ASSERT_EQ(cal.List1->count(), 3);
  // The second of two identical lines goes, the first stays where it was.
  cal.List1->setCurrentRow(2);
  cal.Command2_Click();
  EXPECT_EQ(ReadData("Data\\Vexa.apt"), "#1,1,2027,9,00,AM,twice,-1#\r\n#2,1,2027,9,00,AM,keep,-1#\r\n\r\n");
  cal.List1->setCurrentRow(0);
  cal.Command2_Click();
  // Deleting again and again leaves no blank lines behind.
  EXPECT_EQ(ReadData("Data\\Vexa.apt"), "#2,1,2027,9,00,AM,keep,-1#\r\n\r\n");
  ASSERT_EQ(cal.List1->count(), 1);
  EXPECT_EQ(AppointmentMessage[0], "keep");
  EXPECT_EQ(cal.Text2->text(), "");

  // Another personality: the table still holds Vexa's, but a booking goes
  // into the new personality's own file with nothing of Vexa's.
  PersonalityName = QStringLiteral("Other");
  // The booking has to start from what the new personality's file holds, not from the table in
  // memory. Otherwise "keep" would be copied over and "other's" lost.
  Book(cal, QDate(2027, 1, 4), "9", "00", false, "mine");
  EXPECT_EQ(ReadData("Data\\Other.apt"), "#3,1,2027,9,00,AM,other's,-1#\r\n#4,1,2027,9,00,AM,mine,-1#\r\n\r\n");
  EXPECT_EQ(ReadData("Data\\Vexa.apt"), "#2,1,2027,9,00,AM,keep,-1#\r\n\r\n");

  PersonalityName = QStringLiteral("Vexa");
  // The table and the list must belong to the same personality again before a row is deleted by
  // its number.
  Calendar::LoadAppoints();
  cal.List1->setCurrentRow(0);
  cal.Command2_Click();
  // Deleting the last record keeps the file and leaves just the line end that closes it.
  EXPECT_EQ(ReadData("Data\\Vexa.apt"), "\r\n");
  EXPECT_EQ(AppointmentCount, 0);
}

TEST_F(Appointments, LoadingStopsAtABrokenRecordAndAtTheTableLimit) {
  // The second record has no closing "#", so loading ends there and keeps the records before it.
  WriteFile("Vexa", "#1,1,2027,9,00,AM,fine,-1#\r\n#2,1,2027,9,00,AM,unclosed,-1\r\n");
  Calendar::LoadAppoints();
  EXPECT_EQ(AppointmentCount, 1);

  QByteArray many;
  // One record more than the table holds. The surplus one is dropped and the count stops at the
  // limit, so nothing is written past the table's end.
  for (int i = 0; i < kMaxAppointments + 1; ++i) many += "#1,1,2027,9,00,AM,x,-1#\r\n";
  WriteFile("Vexa", many);
  Calendar::LoadAppoints();
  EXPECT_EQ(AppointmentCount, kMaxAppointments);

  // A text run index is no program; a missing file empties the table.
  WriteFile("Vexa", "#1,1,2027,9,00,AM,x,abc#");
  Calendar::LoadAppoints();
  EXPECT_EQ(AppointmentRunIndex[0], -1);
  QFile::remove(appPath + "Data/Vexa.apt");
  Calendar::LoadAppoints();
  EXPECT_EQ(AppointmentCount, 0);
}

}  // namespace
