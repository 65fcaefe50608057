#include "conversation/ReplyPipeline.h"

#include <QSet>
#include <QStringList>

#include "common/ChatEngine.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/helpers.h"
#include "conversation/AddedSentence.h"
#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "conversation/FirstGreeting.h"
#include "conversation/ISay.h"
#include "conversation/LoadRunApps.h"
#include "conversation/MsgReplace.h"
#include "conversation/PassedOver.h"
#include "conversation/Responders.h"
#include "conversation/TurnDriver.h"
#include "conversation/Zezadedor.h"
#include "personality/InterestAlgy.h"
#include "personality/MindEd.h"
#include "personality/RADEzu.h"
#include "personality/RelatedWords.h"
#include "personality/ZNet.h"
#include "pictures/ImageEd.h"
#include "qt/basicrnd.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "scenes/SceneTriggers.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/Scene3DState.h"
#include "state/SequenceState.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"

using vexa::qt::Form;

namespace {

int g_turnDepth = 0;

// The engine's log of chosen statements grows by one line for each search
// that chose one; a search that chose none leaves it as it was.
void Deliver(const QString& message, QString& reply, QString& statement) {
  const qsizetype logged = EngineLastRawOutMessages().size();
  if (!EngineDeliverMessage(message) || !EngineOutMessage(reply))
    throw ReplySourceFailed("the engine could not answer");
  statement.clear();
  QString log = EngineLastRawOutMessages();
  if (log.size() <= logged) return;
  if (log.endsWith(QLatin1String("\r\n"))) log.chop(2);
  const qsizetype cut = log.lastIndexOf(QLatin1String("\r\n"));
  statement = cut < 0 ? log : log.mid(cut + 2);
}

// Her own sentence sent back to the engine. It is not the user's line:
// learnt, it would stand in the memory with persons switched as something the
// user said ("You are Vexa."), newer than the user's own lines, and answer
// the user's questions about themselves. The switch is left as it was.
void DeliverUnlearnt(const QString& message, QString& reply, QString& statement) {
  struct KeepLearning {
    bool on = EngineLearningEnabled();
    ~KeepLearning() { EngineSetLearningEnabled(on); }
  } keep;
  EngineSetLearningEnabled(false);
  Deliver(message, reply, statement);
}

// The program's engine ideas for PassedOver.
struct EngineIdeas {
  QString Text(int idea) const { return EngineIdeaText(idea); }
  void SetText(int idea, const QString& text) const { EngineSetIdeaText(idea, text); }
  double Value(int idea) const { return EngineIdeaValue(idea); }
  void SetValue(int idea, double value) const { EngineSetIdeaValue(idea, value); }
};

// While one lives, the engine's searches pass over the statements that hold
// its mark.
using PassedOver = vexa::conversation::PassedOver<EngineIdeas>;

// The search that answers the user: a question about the user is not
// answered with itself handed back ("What is your dog's name?" after "what
// is my dog's name?"). One of her statements can end with that very
// question, and the search finds it by the question's own words; it passes
// over such statements and gives its next choice.
void DeliverAnswer(const QString& statement, QString& reply, QString& replyStatement) {
  const PassedOver asked({},
                         QString::fromStdString(vexa::conversation::QuestionGivenBackMark(statement.toStdString())));
  Deliver(statement, reply, replyStatement);
}

bool GeneratorChosen() { return NLGChatEnabled && UseNLGNow && SentenceGenerator(); }

QString Generate(const QString& statement) { return SentenceGenerator()(statement); }

// The turn's end when a source failed: the reply is not shown, but the
// thinking picture goes and the turn no longer counts as pending, so the
// next turn and talkative mode carry on.
void EndAbandonedTurn() {
  ReplyReady = false;
  ShowThinkingPictures(false);
  UserTurnPending = false;
  IdleSecondsSinceReply = 0;
}

// Said in place of a reply that could not be made. It is not put into
// BotMessage, so talkative mode does not take it up as her last sentence.
void SayCouldNotAnswer() {
  const QString line = QStringLiteral("Sorry, I could not answer that.");
  ChatWindow* chat = vexa::qt::FormRegistry::IfLoaded<ChatWindow>();
  if (chat && chat->isVisible())
    chat->Text1->setPlainText(line);
  else
    Form<MainInterface>().SetReplyText(line);
  Form<ChatLog>().AppendLine(BotsName, line);
}

}  // namespace

std::function<QString(const QString&)>& SentenceGenerator() {
  static std::function<QString(const QString&)> generator = &RADEzu::GetNLGMessage2;
  return generator;
}

bool TurnInProgress() { return g_turnDepth > 0; }

TurnGuard::TurnGuard() { ++g_turnDepth; }
TurnGuard::~TurnGuard() { --g_turnDepth; }

void ShowThinkingPictures(bool show) {
  MainInterface& main = Form<MainInterface>();
  ChatWindow& chat = Form<ChatWindow>();
  main.ShowThinking(show);
  if (show)
    chat.Image4->setPixmap(main.ThinkingPicture());
  else
    chat.Image4->clear();
}

// The message is taken by value: callers pass UserMessage itself, which the
// turn changes as it goes.
void ProcessUserMessage(QString message) {  // NOLINT(performance-unnecessary-value-param)
  TurnGuard turn;
  // The user's line as the turn began: a talkative turn's message is her
  // own sentence, while the sources below answer the user's last line.
  const QString line = UserMessage;
  bool published = false;
  bool finished = false;
  // The user speaking lowers the companion figure's raised brow.
  if (Companion3DActive && CompanionBrowRaised) CompanionBrowLowering = true;
  try {
    AppLaunched = false;
    FindAppTrigger(line);
    // The announcement stands only for a program that really started.
    if (RunAppsIndex >= 0 && !LaunchPendingApp())
      PendingReply = "Sorry, I could not start " + RunAppName(RunAppsRows()[RunAppsIndex].Path, true) + ".";
    ReplyToTalkAbout(line);
    SetHardRelevanceWords(line);
    if (UserTyped && LearningOn == 1) EngineSetLearningEnabled(true);
    if (!UserTyped || LearningOn == 0) EngineSetLearningEnabled(false);
    // The user's own pairs answer typed turns only.
    if (PendingReply.isEmpty() && ISayOn && AutoTurnCount <= 0) ReplyFromISayList();
    // The awareness sequence counts every message still unanswered here, so
    // a profile its new step loads is in effect for this very reply.
    if (PendingReply.isEmpty()) AdvanceSequence();
    // The outside chatbot's reply is published as a responder's is: no
    // remarks, no chat-log line, no place in the reply editor. Without one
    // the turn goes on to the companion's own answer.
    if (PendingReply.isEmpty() && ZezadedorTakesThisTurn()) PendingReply = ZezadedorTurnReply(line);

    // A line that a source before the introduction answered gave no name.
    if (!PendingReply.isEmpty() && NameQuestionOpen()) KeepNameQuestionOpen();
    for (void (*responder)(const QString&) :
         {ReplyToIntroduction, ReplyToHello, ReplyToGoodbye, ReplyToHowAreYou, ReplyToNameQuestion, AskUnknownWord})
      if (PendingReply.isEmpty()) responder(line);
    if (PendingReply.isEmpty()) {
      LearnRelation(message, line);
      GetEngineReply(message);
      if (InterestOn) BotMessage = BotMessage + " " + MakeInterestRemark(BotMessage);
      if (ZNetOn) BotMessage = BotMessage + " " + MakeZNetRemark(BotMessage);
      CheckSceneTriggers();
      ShiftReplaceHistory();
    } else {
      BotMessage = PendingReply;
      PendingReply.clear();
    }
    // Whatever source answered, the log keeps the line.
    AppendChatLog();
    ReplyReady = true;
    published = true;
    Form<MainInterface>().PublishOutMessage();
    FinishResponse();
    finished = true;
    if (ComposeTurnViews.FollowReplyInDream) ComposeTurnViews.FollowReplyInDream();
  } catch (const std::exception& e) {
    // The rest of the turn is abandoned; the program goes on.
    qCWarning(SubsystemLog(__FILE__)).nospace() << "a turn was abandoned, she could not answer: " << e.what();
  } catch (...) {
    qCWarning(SubsystemLog(__FILE__)) << "a turn was abandoned, she could not answer: an unknown failure";
  }
  if (finished) return;
  EndAbandonedTurn();
  // A user who gets no reply at all would wait for one.
  if (!published) Tolerant(SayCouldNotAnswer);
}

void SetHardRelevanceWords(const QString& message) {
  QStringList words(101);
  SplitWords(message, words);
  // A word is trivial when a list holds it as a whole line: "eat" is not
  // trivial for a list that holds "great".
  QSet<QString> trivial;
  for (const QString* list : {&TrivialWordsText1, &TrivialWordsText2, &TrivialWordsText3})
    for (const QString& line : list->split(QStringLiteral("\r\n"))) trivial.insert(line.toLower());
  int slot = 0;
  for (const QString& token : words) {
    if (token.isEmpty()) break;
    if (token == QLatin1String(".") || trivial.contains(token.toLower())) continue;
    HardRelevanceWords[slot] = token.toLower();
    EngineSetHRWord(slot, HardRelevanceWords[slot]);
    slot = slot == 4 ? 0 : slot + 1;
  }
}

void AskUnknownWord(const QString& line) {
  if (!TeachingOn) return;
  QStringList words(101);
  SplitWords(line, words);
  for (const QString& token : words) {
    if (token.isEmpty() || token.contains(QLatin1Char('.'))) return;
    if (!MemoryText.contains(token, Qt::CaseInsensitive)) {
      PendingReply = "I don't know this word: " + token + ". Please explain and use some sentences with it.";
      return;
    }
  }
}

// By value as well: the statement must not follow the globals the reply sets.
void GetEngineReply(QString statement) {  // NOLINT(performance-unnecessary-value-param)
  UseNLGNow = false;
  bool decided = false;
  if (NLGChatEveryOther) {
    if (NLGToggle == 1) {
      UseNLGNow = true;
      NLGToggle = 0;
      decided = true;
    } else {
      NLGToggle = 1;
    }
  }
  if (!decided) {
    if (NLGChatAlways) UseNLGNow = true;
    if (NLGChatRandom && int(vexa::qt::Rnd() * static_cast<float>(NLGChatRandomN)) + 1 == 1) UseNLGNow = true;
  }

  BotMessage.clear();
  FirstReplyStatement.clear();
  SecondReplyStatement.clear();
  int way = 0;
  if (ElaborateMode == QLatin1String("1"))
    way = 1;
  else if (ElaborateMode == QLatin1String("2"))
    way = 2;
  else if (ElaborateMode == QLatin1String("R"))
    way = int(vexa::qt::Rnd() * 2 + 1);

  MainInterface& main = Form<MainInterface>();
  if (way == 1) {
    LastElaborateChoice = 1;
    if (GeneratorChosen()) BotMessage = Generate(statement);
    if (BotMessage.isEmpty()) {
      DeliverAnswer(statement, FirstEngineReply, FirstReplyStatement);
      BotMessage = FirstEngineReply;
    }
    main.StopResponseClock();
    ReplyReady = true;
    ResponseSeconds = 0;
  } else if (way == 2) {
    LastElaborateChoice = 2;
    FirstEngineReply.clear();
    if (GeneratorChosen()) FirstEngineReply = Generate(statement);
    if (FirstEngineReply.isEmpty()) DeliverAnswer(statement, FirstEngineReply, FirstReplyStatement);
    ResponseSeconds = 0;
    if (!FirstEngineReply.isEmpty() && GeneratorChosen()) {
      SecondEngineReply = Generate(FirstEngineReply);
      BotMessage = FirstEngineReply + " " + SecondEngineReply;
    }
    if (BotMessage.isEmpty()) {
      // The companion answers the user, then answers its own first sentence,
      // passing over the user's line given back; that answer stays only while
      // it keeps to the user's topic and says something new.
      {
        const PassedOver own(
            {}, QString::fromStdString(vexa::conversation::OwnLineMark(EngineSwitchYouMe(statement).toStdString())));
        DeliverUnlearnt(FirstEngineReply, SecondEngineReply, SecondReplyStatement);
      }
      if (!vexa::conversation::AddedSentenceFits(
              statement.toStdString(), FirstEngineReply.toStdString(), SecondEngineReply.toStdString(),
              (TrivialWordsText1 + TrivialWordsText2 + TrivialWordsText3).toStdString())) {
        SecondEngineReply.clear();
        SecondReplyStatement.clear();
      }
      ElaborationReply = SecondEngineReply;
      BotMessage = SecondEngineReply.isEmpty() ? FirstEngineReply : FirstEngineReply + " " + SecondEngineReply;
    }
    main.StopResponseClock();
    ReplyReady = true;
    ResponseSeconds = 0;
  }
  FinalBotMessage = BotMessage;
  BotMessage.replace(QLatin1String("?."), QLatin1String("?"));
}

void FinishResponse() {
  // The companion figure starts counting idle seconds towards her brow.
  if (Companion3DActive) {
    CompanionBrowWaitOn = true;
    CompanionBrowWaitSeconds = 0;
    CompanionBrowWaitRounds = 0;
  }
  vexa::qt::WaitUntil([] { return ReplyReady; }, -1);
  ReplyReady = false;
  ShowThinkingPictures(false);
  CompanionTalkPending = true;
  Form<MainInterface>().SpeakOutMessage();
  // A picture for the reply's words; a failing picture step leaves the rest
  // of the reply to run.
  Tolerant([] {
    if (!ImageEd::WordImageShow3(BotMessage) && !ImageEd::WordImageShow2(BotMessage))
      ImageEd::WordImageShow(BotMessage);
  });
  CompanionReplyTextTop = 25;
  Form<MainInterface>().SequenceLoadScene();
  UserMessage = EngineSwitchYouMe(UserMessage);
  // Only what the user typed joins the memory, and only while learning is
  // on, as the engine learns it: a talkative turn has no new line of the
  // user's (appending the last one again at every comment would fill the
  // memory with copies of it, person-switched back and forth), and with
  // learning off the saved memory would teach the next start all the same.
  if (UserTyped && LearningOn == 1) MemoryText += UserMessage + "\r\n\r\n";
  PreviousBotMessage = FinalBotMessage;
  TypedText3D.clear();
  UserTurnPending = false;
  IdleSecondsSinceReply = 0;
  if (!DesktopModeOn) ShowLastRelevance();
}

void ShowLastRelevance() {
  // A 16-bit number, as the mind editor shows it.
  LastReplyRelevance = static_cast<short>(static_cast<long long>(EngineLastRelevance()));
  Form<MindEd>().ShowRelevance(LastReplyRelevance);
}
