/*
 * Checks the options window in both directions: what it shows from the program's globals when it
 * loads or opens, and what its controls write back at once to the globals, the chat engine, the
 * timers and the settings file. Globals and voices that a test wants shown on loading are
 * therefore set before Form first touches the window. Later parts cover how the window works with
 * the main and chat windows: talkative mode, the Enter key while the options are open, and fonts.
 * Message, font and colour dialogs are answered from queues in the fixture.
 */
#include <gmock/gmock.h>

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <functional>
#include <utility>

#include "app/SaveSettings.h"
#include "common/ChatEngine.h"
#include "common/Windows.h"
#include "conversation/ChatWindow.h"
#include "mainwindow_fixture.h"
#include "shell/POptions.h"
#include "zuqai.h"

using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

// Adds a scripted speech backend to the window fixture. Tests that call Voices get exactly the
// voices they name; the others run with whatever speech the machine offers.
class Options : public WindowTest {
 protected:
  // The main window with a known set of voices, before the options window
  // first loads.
  void Voices(QStringList modes, QStringList voices) {
    Form<MainInterface>();
    speech_ = std::make_unique<vexa::qt::ScriptedSpeechBackend>();
    // The backend's own entries are dropped so that the lists hold nothing but the given names.
    // Modes form the older group, voices the newer one.
    speech_->modes.clear();
    for (const QString& m : modes) speech_->modes.push_back({m, "en"});
    speech_->voices.clear();
    for (const QString& v : voices) speech_->voices.push_back({v, "en"});
  }
  void TearDown() override {
    // Released before the base class takes its windows down; left to the destructor, it would go
    // only after that.
    speech_.reset();
    WindowTest::TearDown();
  }
  // Stays null in a test that does not call Voices.
  std::unique_ptr<vexa::qt::ScriptedSpeechBackend> speech_;
  // Collects the entries in list order, so that comparing the result checks the order as well as
  // the names.
  static QStringList Items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }
};

TEST_F(Options, VoiceListsHoldTheOlderGroupFirstAndMapEntriesToVersionAndIndex) {
  Voices({"Adult Female #1", "Adult Male #1"}, {"English (America)", "German", "French"});
  POptions& o = Form<POptions>();
  const QStringList all = {"Adult Female #1", "Adult Male #1", "English (America)", "German", "French"};
  EXPECT_EQ(Items(o.Combo1), all);
  EXPECT_EQ(Items(o.Combo2), all);
  // Nothing is selected until a voice is stored or chosen, which is what lets the placeholder
  // show.
  EXPECT_EQ(o.Combo1->currentIndex(), -1);
  EXPECT_EQ(o.Combo1->placeholderText(), "Set Vexa's Voice Here");
  EXPECT_EQ(o.Combo2->placeholderText(), "Set Your Voice Here");
  EXPECT_TRUE(dialogs.Of("box").empty());

  struct Case {
    int entry;
    short version, index4, index5;
  };
  // With two older voices in front, entry 3 is newer voice 3 - 2 = 1, counted from 0, while entry
  // 1 is older voice 1 + 1 = 2, counted from 1. A choice writes only its own group's index, so the
  // other column carries over from the case before and the order of the cases matters.
  for (const Case c : {Case{3, 5, 0, 1}, Case{1, 4, 2, 1}, Case{0, 4, 1, 1}, Case{4, 5, 1, 2}}) {
    o.Combo1->setCurrentIndex(c.entry);
    EXPECT_EQ(BotVoiceVersion, c.version) << c.entry;
    EXPECT_EQ(BotVoiceIndex, c.index4) << c.entry;
    EXPECT_EQ(BotVoiceIndex5, c.index5) << c.entry;
  }
  // Entry 2 is the first of the newer group: 2 - 2 = 0.
  o.Combo2->setCurrentIndex(2);
  EXPECT_EQ(UserVoiceVersion, 5);
  EXPECT_EQ(UserVoiceIndex5, 0);
  EXPECT_EQ(BotVoiceIndex5, 2);  // the companion's choice is untouched

  // Without the older group's control the choice only says "newer group".
  Form<MainInterface>().DirectSS1.reset();
  // A value that no entry of this list gives, so it shows whether the index gets written. The box
  // stands at entry 4 by now, so choosing entry 0 is a real change.
  BotVoiceIndex5 = 7;
  o.Combo1->setCurrentIndex(0);
  EXPECT_EQ(BotVoiceVersion, 5);
  EXPECT_EQ(BotVoiceIndex5, 7);
}

TEST_F(Options, EachBoxShowsTheStoredVoiceAndItsListTheWholeNames) {
  Voices({"Adult Female #1", "Adult Male #1"}, {"English (America) with a long voice name", "German"});
  // Set before the window loads. Version 5 with index 1 is entry 2 + 1 = 3, German; version 4 with
  // index 2 is entry 2 - 1 = 1, Adult Male #1.
  BotVoiceVersion = 5;
  BotVoiceIndex5 = 1;
  UserVoiceVersion = 4;
  UserVoiceIndex = 2;
  POptions& o = Form<POptions>();
  EXPECT_EQ(o.Combo1->currentText(), "German");
  EXPECT_EQ(o.Combo2->currentText(), "Adult Male #1");
  // Showing the stored voice chose nothing anew.
  EXPECT_EQ(BotVoiceIndex, 0);
  EXPECT_EQ(UserVoiceIndex5, 0);
  // Measured in the list's own font, since the list must be wide enough for the longest name even
  // where the closed box is not.
  const QFontMetrics metrics(o.Combo1->view()->font());
  EXPECT_GE(o.Combo1->view()->minimumWidth(), metrics.horizontalAdvance("English (America) with a long voice name"));

  // Start-up loads the window before it reads the stored voices; when the
  // user opens it, it shows those and not what it was loaded with.
  BotVoiceVersion = 4;
  BotVoiceIndex = 1;
  UserVoiceIndex5 = 0;
  UserVoiceVersion = 5;
  o.show();
  EXPECT_EQ(o.Combo1->currentText(), "Adult Female #1");
  EXPECT_EQ(o.Combo2->currentText(), "English (America) with a long voice name");
  // Showing the older voice leaves the newer group's index as it was.
  EXPECT_EQ(BotVoiceIndex5, 1);
}

// Before a voice is chosen each box shows its prompt whole, and its list
// still opens in the window's font.
TEST_F(Options, EachVoiceBoxShowsItsPromptWhole) {
  Voices({}, {"German"});
  POptions& o = Form<POptions>();
  for (QComboBox* box : {o.Combo1, o.Combo2}) {
    SCOPED_TRACE(box->placeholderText().toStdString());
    QStyleOptionComboBox option;
    // Takes over the box's size and state; the style works out the edit field from these, without
    // the arrow's share of the width.
    option.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    EXPECT_LE(box->fontMetrics().horizontalAdvance(box->placeholderText()), field.width());
    EXPECT_EQ(box->view()->font().pointSizeF(), o.font().pointSizeF());
  }
}

TEST_F(Options, RealEspeakVoicesFillBothGroups) {
  // Voices is not called, so the lists come from the speech installed on the machine, and the test
  // needs voices there.
  POptions& o = Form<POptions>();
  const QStringList items = Items(o.Combo1);
  // Must stop the test when it fails, because first() and last() may not be called on an empty
  // list.
  ASSERT_FALSE(items.isEmpty());
  EXPECT_TRUE(items.first().startsWith("Adult "));
  EXPECT_TRUE(items.contains("Adult Female #1"));
  EXPECT_TRUE(items.contains("Adult Male #1"));
  EXPECT_FALSE(items.last().startsWith("Adult "));
}

TEST_F(Options, NoVoicesAtAllSaysSoOnce) {
  // Both groups are empty, and although two boxes go unfilled only one message may come.
  Voices({}, {});
  Form<POptions>();
  const auto boxes = dialogs.Of("box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No Speech Engines Found! Please Install SAPI4 or SAPI5 voices!");
  EXPECT_EQ(boxes[0].caption, "Error!!");
  EXPECT_EQ(boxes[0].flags, vexa::kMbIconError | vexa::qt::kMbDefButton2);
}

TEST_F(Options, TheSecondsBoxFallsBackToEight) {
  POptions& o = Form<POptions>();
  struct Case {
    const char* typed;
    short secs;
    const char* shown;
  };
  // A fraction is rounded, so 2.6 gives 3, and a negative number is taken as it is. Text that is
  // no number, an empty box and 40000, which is beyond a short's 32767, all give 8. The box keeps
  // what was typed in each case.
  const Case cases[] = {
      {"12", 12, "12"}, {" 7 ", 7, " 7 "}, {"2.6", 3, "2.6"},         {"-4", -4, "-4"},
      {"abc", 8, "8"},  {"40000", 8, "8"}, {"32767", 32767, "32767"}, {"", 8, ""},
  };
  for (const Case& c : cases) {
    // Passing through 1 makes each case a real change. Otherwise the 8 after "40000" could simply
    // be left over from "abc".
    o.Text3->setText(QStringLiteral("1"));
    o.Text3->setText(QLatin1String(c.typed));
    EXPECT_EQ(SecsBtwnComments, c.secs) << c.typed;
    EXPECT_EQ(o.Text3->text(), c.shown) << c.typed;
  }
}

TEST_F(Options, LoadTakesTheCurrentValuesAndNamesGoStraightToTheGlobals) {
  // All of these have to be in place before Form loads the window, which reads them then.
  LearningOn = 1;
  AutoChatOn = true;
  AlternateSpeakers = true;
  SpeakUserOn = true;
  SpeechOff = false;
  UserName = QStringLiteral("Ann");
  BotsName = QStringLiteral("Vexa");
  SecsBtwnComments = 15;
  ElaborateMode = QStringLiteral("R");
  QuestionFrequency = 42;
  MemoryText = QString(12345, QLatin1Char('x'));
  POptions& o = Form<POptions>();
  EXPECT_TRUE(o.Check4->isChecked());
  EXPECT_TRUE(o.Check5->isChecked());
  EXPECT_TRUE(o.Check6->isEnabled());
  EXPECT_TRUE(o.Check6->isChecked());
  EXPECT_TRUE(o.Check1->isChecked());
  EXPECT_FALSE(o.Check2->isChecked());
  EXPECT_EQ(o.Text2->text(), "Ann");
  EXPECT_EQ(o.Text1->text(), "Vexa");
  EXPECT_EQ(o.Text3->text(), "15");
  EXPECT_TRUE(o.Option5->isChecked());
  EXPECT_EQ(o.ucSlider4->value(), 42);
  EXPECT_EQ(o.Label1->text(), " 12");

  // No button confirms these changes; each one has to reach its global as soon as the control
  // changes.
  o.Text1->setText(QStringLiteral("Nova"));
  o.Text2->setText(QStringLiteral("Bob"));
  o.Option2->setChecked(true);
  o.ucSlider4->setValue(7);
  o.Check2->setChecked(true);
  o.Check9->setChecked(true);
  EXPECT_EQ(BotsName, "Nova");
  EXPECT_EQ(UserName, "Bob");
  // The names and the question frequency must also reach the engine, which keeps its own copies,
  // so they are read back from there.
  ASSERT_NE(ChatEngine(), nullptr);
  vexa::com::Bstr name;
  ChatEngine()->get_BotName(name.out());
  EXPECT_EQ(name.utf8(), "Nova");
  ChatEngine()->get_UsersName(name.out());
  EXPECT_EQ(name.utf8(), "Bob");
  double frequency = 0;
  ChatEngine()->get_QuestionFrequencyValue(&frequency);
  EXPECT_EQ(frequency, 7.0);
  EXPECT_EQ(ElaborateMode, "2");
  EXPECT_EQ(QuestionFrequency, 7);
  EXPECT_TRUE(SpeechOff);
  EXPECT_TRUE(TeachingOn);
}

TEST_F(Options, MemorySizeIsWholeThousandsWithTheNumbersLeadingBlank) {
  // The division drops the remainder: 999 gives 0 and 12345 gives 12. Large sizes get no
  // separator.
  for (auto [length, shown] : {std::pair{0, " 0"}, {999, " 0"}, {12345, " 12"}, {1000000, " 1000"}})
    EXPECT_EQ(MemorySizeText(length), shown) << length;
}

TEST_F(Options, LearningAndTheAlternatingSpeakersSwitchTheEnginesLearning) {
  POptions& o = Form<POptions>();
  // Two things are followed from here on: LearningOn, the user's choice, and the engine's own
  // switch, which the alternating speakers can turn off without touching that choice.
  o.Check4->setChecked(true);
  EXPECT_EQ(LearningOn, 1);
  EXPECT_TRUE(EngineLearningEnabled());
  o.Check5->setChecked(true);
  // Alternating speakers turn learning off even while it is on...
  o.Check6->setChecked(true);
  EXPECT_FALSE(EngineLearningEnabled());
  EXPECT_EQ(LearningOn, 1);
  // ...and back on only when it is on.
  o.Check6->setChecked(false);
  EXPECT_TRUE(EngineLearningEnabled());
  o.Check4->setChecked(false);
  EXPECT_FALSE(EngineLearningEnabled());
  // With learning off, a round trip of the alternating speakers must not switch it on.
  o.Check6->setChecked(true);
  o.Check6->setChecked(false);
  EXPECT_FALSE(EngineLearningEnabled());
  EXPECT_EQ(LearningOn, 0);

  // Talkative mode with the speakers alternating also stops learning.
  o.Check4->setChecked(true);
  o.Check5->setChecked(false);
  // Unchecking talkative mode clears this flag, so it is set by hand afterwards. Check6 is
  // unchecked at this point, which leaves the global alone to stop the learning.
  AlternateSpeakers = true;
  o.Check5->setChecked(true);
  EXPECT_FALSE(EngineLearningEnabled());
}

TEST_F(Options, TalkativeModeAndItsAlternatingSpeakers) {
  POptions& o = Form<POptions>();
  MainInterface& main = Form<MainInterface>();
  EXPECT_FALSE(o.Check6->isEnabled());

  o.Check5->setChecked(true);
  EXPECT_TRUE(AutoChatOn);
  EXPECT_TRUE(main.Timer3.Enabled());
  // Without alternating speakers, turning talkative mode on makes it the user's turn, and turning
  // it off below gives it back to Vexa.
  EXPECT_EQ(CurrentSpeaker, "User");
  EXPECT_TRUE(o.Check6->isEnabled());

  o.Check6->setChecked(true);
  EXPECT_TRUE(AlternateSpeakers);

  // Unchecking talkative mode clears the alternating speakers and disables
  // their box, whose check mark stays.
  o.Check5->setChecked(false);
  EXPECT_FALSE(AutoChatOn);
  EXPECT_FALSE(AlternateSpeakers);
  EXPECT_FALSE(main.Timer3.Enabled());
  EXPECT_EQ(CurrentSpeaker, "Vexa");
  EXPECT_FALSE(o.Check6->isEnabled());
  EXPECT_TRUE(o.Check6->isChecked());

  // With alternating speakers on, talkative mode flips the speaker.
  AlternateSpeakers = true;
  // Starting from User makes the flip visible, as without alternation the box would set User
  // again.
  CurrentSpeaker = QStringLiteral("User");
  o.Check5->setChecked(true);
  EXPECT_EQ(CurrentSpeaker, "Vexa");
}

TEST_F(Options, ClosingHidesAndRestartsTalkativeModeUntilTheProgramExits) {
  POptions& o = Form<POptions>();
  MainInterface& main = Form<MainInterface>();
  o.show();
  o.Check5->setChecked(true);
  main.Timer3.SetEnabled(false);  // a turn paused it
  // close() returns false because the window refuses the close event and only hides, which keeps
  // it loaded with its state.
  EXPECT_FALSE(o.close());
  EXPECT_FALSE(o.isVisible());
  EXPECT_TRUE(FormRegistry::IsLoaded<POptions>());
  EXPECT_TRUE(main.Timer3.Enabled());
  EXPECT_TRUE(o.Check5->isChecked());  // kept its state

  // Once the program is exiting the form no longer holds on, and the unload goes through.
  AppExiting = true;
  EXPECT_TRUE(FormRegistry::Unload(&o));
  EXPECT_FALSE(FormRegistry::IsLoaded<POptions>());
}

TEST_F(Options, WhileShownEnterInEitherInputBoxAsksOnceToCloseItAndKeepsTheLine) {
  MainInterface& main = Form<MainInterface>();
  ChatWindow& chat = Form<ChatWindow>();
  // Clears the pending turn and its timers, so that a later check cannot pass or fail on an
  // earlier Enter.
  auto noTurn = [&] {
    UserTurnPending = false;
    main.Timer25.SetEnabled(false);
    main.ResponseTimeTimer.SetEnabled(false);
  };
  // Neither a missing nor a hidden options window may hold up Enter, and asking about it must not
  // count as having it open.
  main.Text2_KeyUp(Qt::Key_Return, {});
  EXPECT_TRUE(dialogs.Of("box").empty());  // not even loaded yet
  Form<POptions>();
  main.Text2_KeyUp(Qt::Key_Return, {});
  EXPECT_TRUE(dialogs.Of("box").empty());  // loaded but hidden
  EXPECT_TRUE(UserTurnPending);
  noTurn();

  Form<POptions>().show();
  // Sends both halves of a keystroke, as a keyboard does: the text goes in on the press, while the
  // main window's Enter handling sits in the key-up.
  auto key = [](QWidget* box, int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &press);
    QCoreApplication::sendEvent(box, &release);
  };
  const QString line = QStringLiteral("Do you like music?");
  // The chat window's keys go to where its focus is, as from the keyboard.
  chat.FocusTypedLine();
  QWidget* chatLine = chat.focusWidget();
  ASSERT_NE(chatLine, nullptr);
  // The texts are read through functions because they are wanted after the typing, not when the
  // table is built.
  const std::pair<QWidget*, std::function<QString()>> boxes[] = {{main.Text2, [&] { return main.TypedText(); }},
                                                                 {chatLine, [&] { return chat.TypedText(); }}};
  for (const auto& [box, typed] : boxes) {
    box->setFocus();
    // Typing goes on undisturbed: a box at every key took the keys after it
    // and left "Dylm" of the line.
    for (QChar ch : line) key(box, ch == ' ' ? Qt::Key_Space : Qt::Key_A, QString(ch));
    EXPECT_TRUE(dialogs.Of("box").empty());
    key(box, Qt::Key_Return, QStringLiteral("\r"));
    // The Enter that dismisses the box comes up in the input box again: it
    // went down in the box, so it raises no second one.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(box, &release);
    EXPECT_EQ(typed(), line);  // kept as typed, without the Enter's line break
    // One box in all for the full Enter and the stray release after it.
    EXPECT_EQ(dialogs.Of("box").size(), 1u);
    EXPECT_FALSE(UserTurnPending);
    EXPECT_FALSE(main.Timer25.Enabled());
    EXPECT_FALSE(chat.TypedTurnTicking());
    // Emptied so that the count starts from zero for the second input box.
    dialogs.requests.clear();
  }
  EXPECT_TRUE(dialogs.Of("box").empty());

  // Closed, the kept line goes with the next Enter.
  Form<POptions>().hide();
  // The line is still in the box from the loop above, so Enter alone is enough to start the turn.
  key(main.Text2, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(UserTurnPending);
  EXPECT_TRUE(main.Timer25.Enabled());
  EXPECT_TRUE(dialogs.Of("box").empty());
  noTurn();
}

TEST_F(Options, FontButtonsRestyleBothBoxesOfTheirKindAndCancelChangesNothing) {
  POptions& o = Form<POptions>();
  MainInterface& main = Form<MainInterface>();
  ChatWindow& chat = Form<ChatWindow>();
  QFont chosen(QStringLiteral("Liberation Serif"));
  chosen.setPointSizeF(14);
  chosen.setItalic(true);
  chosen.setUnderline(true);
  // The first dialog returns the font and the second is cancelled. Only one colour is queued, as a
  // cancelled dialog needs none.
  dialogs.fontAnswers = {chosen, std::nullopt};
  dialogs.colorAnswers = {QColor(128, 0, 0)};
  const QFont inputBefore = main.Text2->font();
  const QColor inputColorBefore = main.Text2->palette().color(QPalette::Text);

  o.Command1_Click();
  EXPECT_EQ(main.Text1->font(), chosen);
  EXPECT_EQ(chat.BoxFont(ChatWindow::ChatBox::Reply), chosen);
  // The colour of the dialog's effects goes to both reply boxes, and the
  // settings file keeps it.
  EXPECT_EQ(main.Text1->palette().color(QPalette::Text), QColor(128, 0, 0));
  EXPECT_EQ(chat.BoxPalette(ChatWindow::ChatBox::Reply).color(QPalette::Text), QColor(128, 0, 0));
  // The colour is stored as one number with red in the lowest byte: 128 + 0 * 256 + 0 * 65536 =
  // 128.
  EXPECT_TRUE(SettingsFileText().contains("VexaFontColor=128\r\n"));
  // The first button restyles the reply boxes only, so the input box must still have its old font.
  EXPECT_EQ(main.Text2->font(), inputBefore);
  o.Command2_Click();  // cancelled
  EXPECT_EQ(main.Text2->font(), inputBefore);
  EXPECT_EQ(main.Text2->palette().color(QPalette::Text), inputColorBefore);
  // Both buttons opened a dialog, so the unchanged input box is due to the cancel and not to a
  // button that did nothing.
  ASSERT_EQ(dialogs.Of("font").size(), 2u);
}

}  // namespace
