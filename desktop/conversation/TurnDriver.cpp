// The handlers of the turn: the input boxes, the typed turns of both windows, the
// reply time limit, talkative mode and its pause picture.
#include "conversation/TurnDriver.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <functional>

#include "common/ChatEngine.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "conversation/FirstGreeting.h"
#include "conversation/InputGuard.h"
#include "conversation/MsgReplace.h"
#include "conversation/ReplyPipeline.h"
#include "conversation/Spellchecker.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "qt/timer.h"
#include "shell/MainInterface.h"
#include "shell/POptions.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/SettingsState.h"
#include "state/SpeechState.h"

using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

int g_mainTurnTicks = 0;
int g_chatTurnTicks = 0;
int g_talkativeTicks = 0;

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

QString CleanTypedLine(QString text) {
  text.remove(QLatin1Char('\n'));
  text.remove(QLatin1Char('\r'));
  return text;
}

bool IsNoTurnLine(const QString& cleaned) { return cleaned.trimmed().size() <= 1; }

namespace {

// The punctuation steps, after the spelling step has seen the line.
void CompletePunctuation(QString& m) {
  if (!(m.endsWith(QLatin1Char('.')) || m.endsWith(QLatin1Char('?')) || m.endsWith(QLatin1Char('!'))))
    m += QLatin1Char('.');
  m.replace(QLatin1String(",."), QLatin1String("."));
  m.replace(QLatin1String(".,"), QLatin1String("."));
  if (m.startsWith(QLatin1Char(' '))) m.remove(0, 1);
  m.replace(QLatin1String("./"), QLatin1String("."));
  m.replace(QLatin1String("/."), QLatin1String("."));
}

}  // namespace

void TypedTurnTick(QPlainTextEdit* input, vexa::qt::Timer& timer, int& ticks, TypedLine kind) {
  TypedTurnTick(
      {[input] { return input->toPlainText(); }, [input] { input->clear(); }, [&timer] { timer.SetEnabled(false); }},
      ticks, kind);
}

void TypedTurnTick(const TypedLineBox& box, int& ticks, TypedLine kind) {
  if (ticks == 0) {
    Tolerant([] { ShowThinkingPictures(true); });
    ticks = 1;
    return;
  }
  // Turns never overlap: this one waits for the running turn to return.
  if (TurnInProgress()) return;
  // From here the turn is under way: its own waits (the blink, the user's
  // spoken line) hold other turns back too.
  TurnGuard turn;
  ticks = 0;
  box.stopTicks();
  MainInterface& main = Form<MainInterface>();

  Tolerant([&] {
    if (main.Blinking() && ComposeTurnViews.HeadShown && ComposeTurnViews.HeadShown())
      vexa::qt::WaitUntil([&] { return !main.Blinking(); }, -1);
  });
  QString text;
  Tolerant([&] { text = CleanTypedLine(box.text()); });
  // Enter on an empty box, or after a single key, says nothing: no message
  // goes out and nothing joins the memory. Sending her own last reply in
  // the user's place would teach her that line, person-switched, as if the
  // user had said it.
  if (IsNoTurnLine(text)) {
    Tolerant([&] {
      box.clear();
      main.StopResponseClock();
      ResponseSeconds = 0;
      ShowThinkingPictures(false);
      UserTurnPending = false;
    });
    return;
  }
  if (kind == TypedLine::Main) {
    Tolerant([&] { text = SpellCorrected(text); });
    Tolerant([&] { UserMessageCopy = text; });
  }
  Tolerant([&] { CompletePunctuation(text); });
  // The turn's line, taken once; the rest of the turn is given it.
  Tolerant([&] { UserMessage = text; });
  Tolerant([&] {
    if (AutoChatOn) main.SetTalkativeTicking(true);
  });
  Tolerant([&] {
    if (SpeakUserOn || AlternateSpeakers) {
      CurrentSpeaker = QStringLiteral("Vexa");
      main.SpeakInMessageUser();
    }
  });
  Tolerant([&] { Form<ChatLog>().AppendLine(UserName, text); });
  Tolerant([] { CurrentSpeaker = AutoChatOn ? QStringLiteral("User") : QStringLiteral("Vexa"); });
  Tolerant([&] {
    GreetedFlag = false;
    UserTyped = true;
    box.clear();
  });
  Tolerant([&] { ProcessUserMessage(text); });
  Tolerant([&] {
    main.StopResponseClock();
    ResponseSeconds = 0;
  });
}

void ResetChatTurnTicks() { g_chatTurnTicks = 0; }

void ResetMainTurnTicks() { g_mainTurnTicks = g_talkativeTicks = 0; }

void ChatWindow::Timer25_Timer() { TypedTurnTick(Text2, Timer25, g_chatTurnTicks); }

void TogglePause(const std::function<void(bool)>& showPaused) {
  MainInterface& main = Form<MainInterface>();
  if (!TalkativePaused) {
    showPaused(true);
    if (AutoChatOn) main.SetTalkativeTicking(false);
    TalkativePaused = true;
  } else {
    showPaused(false);
    if (AutoChatOn) main.SetTalkativeTicking(true);
    TalkativePaused = false;
  }
}

void TogglePauseImage(PictureBox* image) {
  TogglePause([image](bool paused) {
    if (paused)
      image->setPixmap(Form<MainInterface>().PausedPicture());
    else
      image->clear();
  });
}

namespace {

// The main window's chat panel's handlers, which its handlers of the same
// names hand on to (Text2_KeyUp, Text2_Change, Timer25_Timer and so on).
void TypedLineKeyUp(MainInterface& main, int keyCode) {
  if (!IsEnter(keyCode)) return;
  if (RefuseTurnWhileOptionsShown(main)) return;
  UserTurnPending = true;
  EngineForceReturn();
  AutoTurnCount = 0;
  main.StartResponseClock();
  main.StartTypedTurnTicks();
}

void TypedLineChanged(const MainInterface& main) {
  IdleSecondsSinceTyping = 0;
  UserBusy = true;
  if (main.TypedText().isEmpty()) UserBusy = false;
}

void TypedTurnTickOf(MainInterface& main) {
  TypedTurnTick({[&main] { return main.TypedText(); }, [&main] { main.ClearTypedText(); },
                 [&main] { main.StopTypedTurnTicks(); }},
                g_mainTurnTicks);
}

void ResponseTimeTick(MainInterface& main) {
  ++ResponseSeconds;
  if (ResponseSeconds >= ThinkTime) {
    // A running search answers with the best it has scored so far; the
    // signal repeats while the timer stays on.
    EngineForceReturn();
    ResponseSeconds = 0;
  }
  const bool searching = EngineIsZUQActive();
  if (ElaborateMode == QLatin1String("1") && !searching && ResponseSeconds >= 2 && ReturnImmediately) {
    EngineForceReturn();
    ResponseSeconds = 0;
    main.StopResponseClock();
    ReplyReady = true;
  }
}

void TalkativeIdleTick(MainInterface& main) {
  if (NewsReading || GreetedFlag) return;
  if (main.OlderVoiceSpeaking()) return;
  if (IsShown<POptions>() || UserTurnPending) return;
  // Nor while a line is being typed in the desktop view.
  if (ComposeTurnViews.DesktopLineTyped && ComposeTurnViews.DesktopLineTyped()) return;
  ChatWindow* chat = FormRegistry::IfLoaded<ChatWindow>();
  const bool chatShown = chat && chat->isVisible();
  if (chatShown && !chat->TypedText().isEmpty()) return;
  if (!chatShown && !main.TypedText().isEmpty()) return;

  ++IdleSecondsSinceTyping;
  ++IdleSecondsSinceReply;
  if (UserTurnPending || IdleSecondsSinceTyping <= SecsBtwnComments || IdleSecondsSinceReply <= SecsBtwnComments)
    return;

  // The companion's own last sentence, person-switched, is the next message.
  const QString blanks(10, QLatin1Char(' '));
  QString text =
      LastElaborateChoice == 2 && !ElaborationReply.isEmpty() ? ElaborationReply + blanks : BotMessage + blanks;
  text = EngineSwitchYouMe(text);
  UserBusy = false;
  UserTyped = false;
  main.StartResponseClock();
  AutoInput = text;
  main.SetAutoTurnTicking(true);
}

void TalkativeTurnTick(MainInterface& main) {
  if (AppLaunched) return;
  if (g_talkativeTicks == 0) ShowThinkingPictures(true);
  // Held back while another turn runs.
  if (TurnInProgress()) return;
  const int before = g_talkativeTicks++;
  if (before != 0 || AutoInput.isEmpty()) return;
  ++AutoTurnCount;
  ProcessUserMessage(AutoInput);
  main.SetAutoTurnTicking(false);
  g_talkativeTicks = 0;
}

void TogglePauseOf(MainInterface& main) {
  TogglePause([&main](bool paused) { main.ShowPausePicture(paused); });
}

}  // namespace

void ConnectConversation(MainInterface& main) {
  // A new main window starts with no half-run turn.
  ResetMainTurnTicks();
  MainInterface* m = &main;
  main.ConnectChatPanel({[m](int key, Qt::KeyboardModifiers) { TypedLineKeyUp(*m, key); },
                         [m] { TypedLineChanged(*m); }, [m] { TypedTurnTickOf(*m); }, [m] { ResponseTimeTick(*m); },
                         [m] { TalkativeIdleTick(*m); }, [m] { TalkativeTurnTick(*m); }, [m] { TogglePauseOf(*m); },
                         OpenReplyEditor, ReplyEditorGlyph});
}
