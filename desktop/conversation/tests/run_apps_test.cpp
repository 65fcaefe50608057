// The program-launch list: the file read and written whole, the phrase that
// picks a row, the launch through an argument vector, and the list windows.
#include "conversation/LoadRunApps.h"
#include "conversation/RunApps.h"
#include "conversation/RunCommand.h"
#include "conversation_fixture.h"
#include "qt/shell.h"

namespace {

class RunAppsTest : public ConversationTest {
 protected:
  void Rows(std::initializer_list<RunAppsRow> rows) {
    int i = 0;
    for (const RunAppsRow& r : rows) RunAppsRows()[i++] = r;
    RunAppsCount = i;
  }
  static void WriteData(const QString& relative, const QString& text) {
    QFile f(AppFile(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
  }
  vexa::qt::ShellRecorder shell;
};

TEST_F(RunAppsTest, TheFileReadsBackAsItWasWritten) {
  // A phrase may hold a "^"; a last row may lack its line end.
  WriteData("Data\\RunApps.dat",
            "#RunApplications\r\n/opt/a b/tool^run ^ tool\r\nnot a row\r\n/usr/bin/xterm^terminal please");
  LoadRunApps();
  ASSERT_EQ(RunAppsCount, 2);
  EXPECT_EQ(RunAppsTable[0].Path, "/opt/a b/tool");
  EXPECT_EQ(RunAppsTable[0].Phrase, "run ^ tool");
  EXPECT_EQ(RunAppsTable[1].Phrase, "terminal please");
  SaveRunApps();
  const QString written = ReadData("Data\\RunApps.dat");
  EXPECT_EQ(written, "#RunApplications\r\n/opt/a b/tool^run ^ tool\r\n/usr/bin/xterm^terminal please\r\n\r\n");
  LoadRunApps();
  SaveRunApps();
  EXPECT_EQ(ReadData("Data\\RunApps.dat"), written);

  // Never more than 201 rows.
  QString many = "#RunApplications\r\n";
  for (int i = 0; i < 230; ++i) many += QStringLiteral("/bin/p%1^phrase %1\r\n").arg(i);
  WriteData("Data\\RunApps.dat", many);
  LoadRunApps();
  EXPECT_EQ(RunAppsCount, 201);
  EXPECT_EQ(RunAppsTable.size(), 201);
  EXPECT_EQ(RunAppsTable[200].Path, "/bin/p200");
}

TEST_F(RunAppsTest, AListThatCannotBeReadIsSaidAndNotWrittenOverByTheRowsOfTheRun) {
  const QString file = AppFile("Data\\RunApps.dat");
  QDir().mkpath(QFileInfo(file).path());
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));  // there, but every read fails
  LoadRunApps();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text,
            "The program list RunApps.dat could not be read: its programs do not start from chat in this run, and "
            "the file is kept as it is.");
  // A program added in this run does not take the place of the list.
  Rows({{"/usr/bin/xterm", "terminal"}});
  SaveRunApps();
  EXPECT_TRUE(QFileInfo(file).isSymLink());
  ASSERT_EQ(dialogs.Of("box").size(), 2u);
  EXPECT_TRUE(dialogs.Of("box")[1].text.startsWith("The program list could not be saved"));
  // A list read whole again is saved as before.
  ASSERT_TRUE(QFile::remove(file));
  WriteData("Data\\RunApps.dat", "#RunApplications\r\n/bin/a^alpha\r\n");
  LoadRunApps();
  SaveRunApps();
  EXPECT_EQ(RunAppsTable[0].Phrase, "alpha");
  EXPECT_TRUE(QFileInfo(file).isFile());
}

TEST_F(RunAppsTest, ThePhraseInTheMessagePicksTheFirstRowAndNamesItsProgram) {
  Rows({{"", ""},
        {"C:\\Tools\\Notepad.EXE", "open notepad"},
        {"C:\\Scripts\\backup.bat", "backup"},
        {"/usr/bin/gedit", "notepad"},
        {"/usr/bin/mpv", "play, music"}});
  const struct {
    const char* message;
    const char* reply;  // "" for none
    int row;
  } cases[] = {
      {"Please OPEN NOTEPAD now.", "Executing Notepad.", 1},
      {"make a backup", "Executing backup.bat.", 2},
      {"a notepad please", "Executing gedit.", 3},
      {"play , music", "", -1},
  };
  for (const auto& c : cases) {
    PendingReply.clear();
    FindAppTrigger(c.message);
    EXPECT_EQ(PendingReply, c.reply) << c.message;
    EXPECT_EQ(RunAppsIndex, c.row) << c.message;
  }
}

TEST_F(RunAppsTest, ALaunchingTurnStartsTheProgramFirstAndAnswersAlone) {
  const QString tool = appPath + "my tools/run me";
  QDir().mkpath(appPath + "my tools");
  WriteData("my tools/run me", "#!/bin/sh\n");
  Rows({{tool, "start it"}, {"/usr/bin/firefox --new-window", "browse"}});
  ElaborateMode = "1";
  Say("Could you start it?");
  ASSERT_EQ(shell.launched.size(), 1u);
  // A bare path with blanks is one program, never split or given to a shell.
  EXPECT_EQ(shell.launched[0].program, tool);
  EXPECT_TRUE(shell.launched[0].args.isEmpty());
  EXPECT_EQ(Main().ReplyText(), "Executing run me.");
  EXPECT_TRUE(engine.delivered.isEmpty());
  EXPECT_TRUE(AppLaunched);

  // A command with arguments starts as its argument vector; a start that
  // fails is answered as such and counts as no launch.
  shell.startSucceeds = false;
  Say("browse the web");
  ASSERT_EQ(shell.launched.size(), 2u);
  EXPECT_EQ(shell.launched[1].program, "/usr/bin/firefox");
  EXPECT_EQ(shell.launched[1].args, QStringList({"--new-window"}));
  EXPECT_EQ(Main().ReplyText(), "Sorry, I could not start firefox --new-window.");
  EXPECT_FALSE(AppLaunched);
  EXPECT_TRUE(dialogs.Of("box").empty());

  // The next turn without a phrase starts nothing.
  Say("hello there");
  EXPECT_EQ(shell.launched.size(), 2u);
  EXPECT_FALSE(AppLaunched);
  EXPECT_EQ(RunAppsIndex, -1);
}

TEST_F(RunAppsTest, TheWindowsAddDeleteAndEditRowsOfTheTable) {
  Rows({{"/usr/bin/one", "first one"}, {"/usr/bin/two", "second one"}, {"/usr/bin/three", "third one"}});
  RunApps& list = vexa::qt::Form<RunApps>();
  RunCommand& phrase = vexa::qt::Form<RunCommand>();
  ASSERT_EQ(list.List1->count(), 3);

  // After deleting the second program the second item stands for the third.
  list.List1->setCurrentRow(1);
  emit list.Image2->Click();
  ASSERT_EQ(list.List1->count(), 2);
  EXPECT_EQ(list.Label1->text(), "Command:");  // no phrase of the deleted program stays shown
  list.List1->setCurrentRow(1);
  EXPECT_EQ(list.Label1->text(), "third one");
  emit list.Image3->Click();
  EXPECT_EQ(phrase.Text1->text(), "third one");
  EXPECT_TRUE(phrase.EditRunCommand);
  phrase.Text1->setText("no");
  phrase.Command1->click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "Please add more characters...");
  phrase.Text1->setText("the third");
  phrase.Command1->click();
  EXPECT_EQ(RunAppsTable[2].Phrase, "the third");
  EXPECT_EQ(list.Label1->text(), "the third");
  EXPECT_EQ(ReadData("Data\\RunApps.dat"),
            "#RunApplications\r\n/usr/bin/one^first one\r\n/usr/bin/three^the third\r\n\r\n");

  // Editing used up no row: Add Exe fills the next free one.
  dialogs.fileAnswers.push_back("/usr/bin/four");
  emit list.Image1->Click();
  // The dialog offers the programs of this system, not "*.exe" names.
  EXPECT_EQ(dialogs.Of("program").size(), 1u);
  EXPECT_FALSE(phrase.EditRunCommand);
  EXPECT_TRUE(phrase.Text1->text().isEmpty());
  EXPECT_EQ(RunAppsTable[3].Path, "/usr/bin/four");
  phrase.Text1->setText("go four");
  phrase.Command1->click();
  EXPECT_EQ(RunAppsCount, 4);
  EXPECT_EQ(RunAppsTable[3].Phrase, "go four");
  EXPECT_EQ(list.List1->count(), 3);
  EXPECT_EQ(list.List1->item(2)->text(), "four");

  // A cancelled file dialog adds nothing; a full table takes no more.
  emit list.Image1->Click();
  EXPECT_EQ(RunAppsCount, 4);
  RunAppsCount = kRunAppsRows;
  dialogs.fileAnswers.push_back("/usr/bin/five");
  emit list.Image1->Click();
  EXPECT_EQ(RunAppsTable.size(), kRunAppsRows);
  EXPECT_EQ(list.List1->count(), 3);
}

TEST_F(RunAppsTest, EnterInThePhraseBoxIsOkAndThePhraseWindowGoesWithTheList) {
  Rows({{"/usr/bin/one", "first one"}});
  RunApps& list = vexa::qt::Form<RunApps>();
  list.show();
  dialogs.fileAnswers.push_back("/usr/bin/two");
  emit list.Image1->Click();
  RunCommand& phrase = vexa::qt::Form<RunCommand>();
  ASSERT_TRUE(phrase.isVisible());
  auto enter = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(phrase.Text1, &press);
  };
  phrase.Text1->setText("go");
  enter();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);  // too short: OK's own answer, the window stays
  EXPECT_TRUE(phrase.isVisible());
  phrase.Text1->setText("go two");
  enter();
  EXPECT_FALSE(phrase.isVisible());
  EXPECT_EQ(RunAppsCount, 2);
  EXPECT_EQ(RunAppsTable[1].Phrase, "go two");

  // Closing the list closes an open phrase window too, as does unloading it.
  list.List1->setCurrentRow(0);
  emit list.Image3->Click();
  ASSERT_TRUE(phrase.isVisible());
  list.close();
  EXPECT_FALSE(phrase.isVisible());
  list.show();
  emit list.Image3->Click();
  ASSERT_TRUE(phrase.isVisible());
  delete &list;
  EXPECT_FALSE(phrase.isVisible());
}

}  // namespace
