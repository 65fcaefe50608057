// Set-up of the conversation tests: the window fixture of the shell tests
// (virtual clock, recorded dialogs, own data folder), a scripted engine in
// the engine's place, a scripted speech backend whose lines take virtual
// time, and the turn state
// at its start values.
#pragma once

#include <gmock/gmock.h>
#include <QKeyEvent>

#include <deque>
#include <functional>

#include "common/ChatEngine.h"
#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "conversation/FirstGreeting.h"
#include "conversation/ReplyPipeline.h"
#include "qt/events.h"
#include "qt/speech.h"
#include "shell/POptions.h"
#include "shell/tests/mainwindow_fixture.h"
#include "shell/tests/recording_engine.h"
#include "state/ConversationState.h"
#include "state/SettingsState.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Answers each message with the next scripted reply (or "Reply to " + the
// message), keeps a stop signal that ForceReturn raises and a message
// clears, and writes what happens into a shared event list.
class ScriptedEngine : public RecordingEngineBase {
 public:
  std::deque<QString> replies;
  QStringList* events = nullptr;
  QStringList delivered;
  QString hr[5];
  int forceReturns = 0;
  int niallClears = 0;
  QString rawOut;  // what LastRawOutMessages answers
  bool stop = false;
  bool active = false;
  bool failDeliver = false;
  bool learning = false;
  QList<bool> learningAtDelivery;  // the learning switch as each message came
  double relevance = 0;
  QString usersName;  // the last user name handed over
  // Runs inside DeliverMessage, as the search would handle window events.
  std::function<void(const QString&)> duringSearch;

  HRESULT STDMETHODCALLTYPE DeliverMessage(BSTR* m) override {
    const QString message = Text(m);
    if (failDeliver) return E_FAIL;
    delivered << message;
    learningAtDelivery << learning;
    if (events) *events << "deliver " + message;
    stop = false;
    active = true;
    if (duringSearch) duringSearch(message);
    active = false;
    out_ = replies.empty() ? "Reply to " + message : replies.front();
    if (!replies.empty()) replies.pop_front();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_OutMessage(BSTR* out) override { return Give(out, out_); }
  HRESULT STDMETHODCALLTYPE get_SwitchYouMe(BSTR* in, BSTR* out) override { return Give(out, "~" + Text(in)); }
  HRESULT STDMETHODCALLTYPE ForceReturn() override {
    ++forceReturns;
    stop = true;
    if (events) *events << "force return";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_LastRawOutMessages(BSTR* out) override { return Give(out, rawOut); }
  HRESULT STDMETHODCALLTYPE ClearNiall() override {
    ++niallClears;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsZUQActive(VARIANT_BOOL* v) override {
    *v = active ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_LearningEnabled(VARIANT_BOOL v) override {
    learning = v != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_LearningEnabled(VARIANT_BOOL* v) override {
    *v = learning ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_UsersName(BSTR v) override {
    usersName = Text(v);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_LastRelevance(DOUBLE* v) override {
    *v = relevance;
    return S_OK;
  }
  QString ideaText[10];
  double ideaValue[10] = {};
  // clang-format off
#define IDEA_SLOT(n) \
  HRESULT STDMETHODCALLTYPE get_Idea##n##Text(BSTR* v) override { return Give(v, ideaText[n - 1]); } \
  HRESULT STDMETHODCALLTYPE put_Idea##n##Text(BSTR v) override { ideaText[n - 1] = Text(v); return S_OK; } \
  HRESULT STDMETHODCALLTYPE get_Idea##n##Value(DOUBLE* v) override { *v = ideaValue[n - 1]; return S_OK; } \
  HRESULT STDMETHODCALLTYPE put_Idea##n##Value(DOUBLE v) override { ideaValue[n - 1] = v; return S_OK; }
  IDEA_SLOT(1) IDEA_SLOT(2) IDEA_SLOT(3) IDEA_SLOT(4) IDEA_SLOT(5)
  IDEA_SLOT(6) IDEA_SLOT(7) IDEA_SLOT(8) IDEA_SLOT(9) IDEA_SLOT(10);
#undef IDEA_SLOT
  // clang-format on
#define HR_SLOT(n)                                           \
  HRESULT STDMETHODCALLTYPE put_HRWord##n(BSTR v) override { \
    hr[n] = Text(v);                                         \
    return S_OK;                                             \
  }
  // clang-format off
  HR_SLOT(0) HR_SLOT(1) HR_SLOT(2) HR_SLOT(3) HR_SLOT(4)
  // clang-format on
#undef HR_SLOT

      protected : static HRESULT Give(BSTR* out, const QString& text) {
    *out = vexa::com::BstrFromUtf16(text.toStdU16String());
    return S_OK;
  }

 private:
  QString out_;
};

class ConversationTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    LearningOn = 1;
    ElaborateMode = QStringLiteral("1");
    ThinkTime = 5;
    FirstEngineReply = SecondEngineReply = QString(2000, QLatin1Char(' '));
    SentenceGenerator() = nullptr;
    engine.events = &events;
    engineBefore_ = SetChatEngine(&engine);
    SpeechOff = false;
    // A line takes 50 ms a character on the program's clock.
    BotVoiceVersion = UserVoiceVersion = 4;
    BotVoiceIndex = 1;
    UserVoiceIndex = 2;
    speech.msPerChar = 50;
    speech.onSpeak = [this](const QString& text, const QByteArray&) { events << "say " + text; };
  }

  void TearDown() override {
    speech.onSpeak = nullptr;
    SetChatEngine(engineBefore_);
    WindowTest::TearDown();
  }

  MainInterface& Main() { return vexa::qt::Form<MainInterface>(); }
  ChatWindow& Chat() { return vexa::qt::Form<ChatWindow>(); }
  QString Log() { return vexa::qt::Form<ChatLog>().LogText(); }

  // Types `line` into an input box and presses Enter, as the keyboard does:
  // the key goes down in the box (which puts the line end in it), then up.
  static void Type(QPlainTextEdit* box, const QString& line) {
    box->moveCursor(QTextCursor::End);
    box->insertPlainText(line);
    PressEnter(box);
  }
  // The same in the main window's typed line.
  void TypeInMain(const QString& line) {
    Main().TypeInTypedLine(line);
    Main().PressKeyInTypedLine(Qt::Key_Return, QStringLiteral("\r"));
  }
  static void PressEnter(QWidget* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(box, &release);
  }

  // A line the user begins in a 3D window's `box` while the reply to "tea"
  // is made: once the reply is out the window still draws it (`drawn` is the
  // window's drawn line, blinking cursor and all), and the next Enter sends
  // it.
  void ExpectALineBegunDuringTheReplyToStayDrawnAndBeSent(QPlainTextEdit* box, const QString& drawn) {
    engine.replies = {QStringLiteral("Hello."), QStringLiteral("Fine.")};
    engine.duringSearch = [box](const QString& message) {
      if (message == QLatin1String("tea.")) box->insertPlainText(QStringLiteral("how are"));
    };
    Type(box, QStringLiteral("tea"));
    clock.Advance(2000);  // the turn, the spoken reply and a few cursor blinks
    ASSERT_THAT(engine.delivered, ::testing::ElementsAre("tea."));
    ASSERT_FALSE(UserTurnPending) << "the turn has ended";
    EXPECT_EQ(TypedText3D, "how are");
    EXPECT_EQ(QString(drawn).remove(QLatin1Char('|')), "how are");
    clock.Advance(300);
    EXPECT_EQ(QString(drawn).remove(QLatin1Char('|')), "how are");
    PressEnter(box);
    clock.Advance(2000);
    EXPECT_THAT(engine.delivered, ::testing::ElementsAre("tea.", "how are."));
  }

  // A typed turn in the main window, through to its end.
  void Say(const QString& line) {
    TypeInMain(line);
    clock.Advance(250);
  }

  ScriptedEngine engine;
  QStringList events;
  vexa::qt::ScriptedSpeechBackend speech;

 private:
  IZUQAiEngine* engineBefore_ = nullptr;
};
