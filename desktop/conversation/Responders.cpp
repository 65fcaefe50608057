#include "conversation/Responders.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <initializer_list>

#include "common/helpers.h"
#include "conversation/ChatLog.h"
#include "conversation/FirstGreeting.h"
#include "qt/basicrnd.h"
#include "qt/forms.h"
#include "qt/like.h"
#include "shell/POptions.h"
#include "state/ConversationState.h"

using vexa::qt::Like;

const char* const kFirstTimeQuestion = "This is our first time talking. I am so excited. What is your name?";

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber(); }

// A wildcard pattern ("*" any run of characters, "[?]" a question mark)
// whose words match only whole words of the text, without regard to case:
// "hi*" is no match for "history is boring.", nor "*care*" for "scared".
QRegularExpression WholeWordPattern(const QString& pattern) {
  static const QString notBefore = QStringLiteral("(?<![\\p{L}\\p{N}])");
  static const QString notAfter = QStringLiteral("(?![\\p{L}\\p{N}])");
  QString rx = QStringLiteral("^");
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('*')) {
      if (i > 0 && IsWordChar(pattern[i - 1])) rx += notAfter;
      rx += QStringLiteral(".*");
      if (i + 1 < pattern.size() && IsWordChar(pattern[i + 1])) rx += notBefore;
    } else if (pattern.mid(i, 3) == QLatin1String("[?]")) {
      rx += QStringLiteral("\\?");
      i += 2;
    } else {
      rx += QRegularExpression::escape(QString(c));
    }
  }
  rx += QStringLiteral("$");
  return QRegularExpression(rx, QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption |
                                    QRegularExpression::UseUnicodePropertiesOption);
}

bool LikeAny(const QString& text, std::initializer_list<const char*> patterns) {
  for (const char* p : patterns)
    if (WholeWordPattern(QLatin1String(p)).match(text).hasMatch()) return true;
  return false;
}

// One of `count` lines with equal chance.
int Pick(int count) { return vexa::qt::RndInt(0, count); }

const char* const kNameAskedAgain = "I would love to know what to call you. What is your name?";

// The name an answer to the name question gives: "call me Ann", "I am
// Ann", "I'm Ann", or a short line of one to three words that is all name
// ("ann", "John Smith."). A question or a sentence gives none.
QString NameGivenIn(const QString& line) {
  QString text = line.trimmed();
  while (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!'))) text = text.chopped(1).trimmed();
  if (text.contains(QLatin1Char('?'))) return {};
  static const QRegularExpression introduced(QStringLiteral("^(?:call me|i am|i'm|im|it's|it is)\\s+(.+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = introduced.match(text);
  if (m.hasMatch()) text = m.captured(1);
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty() || words.size() > 3) return {};
  static const QRegularExpression nameWord(QStringLiteral("^\\p{L}[\\p{L}'-]*$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
  for (const QString& w : words)
    if (!nameWord.match(w).hasMatch()) return {};
  // A bare greeting or answer word is no name.
  static const QStringList notNames = {"hi",  "hello", "hey",  "yes",    "no",      "ok",   "okay", "what", "why",
                                       "who", "how",   "sure", "thanks", "nothing", "fine", "good", "i",    "you"};
  if (!m.hasMatch() && notNames.contains(words[0].toLower())) return {};
  return words.join(QLatin1Char(' '));
}

}  // namespace

std::function<QTime()>& TimeOfDayClock() {
  static std::function<QTime()> clock;
  return clock;
}

bool NameQuestionOpen() {
  return PreviousBotMessage == QLatin1String(kFirstTimeQuestion) ||
         PreviousBotMessage == QLatin1String(kNameAskedAgain);
}

// The turn's end carries FinalBotMessage over as the reply the next line
// answers: the question stays as it was asked, first or again.
void KeepNameQuestionOpen() { FinalBotMessage = PreviousBotMessage; }

void ReplyToHello(const QString& line) {
  if (!LikeAny(line, {"hello*", "hi*", "greets*", "hey*"})) return;
  static const char* const lines[] = {
      "Hi babe.",
      "Hello baby.",
      "How are you?",
      "Hey sweet thing.",
      "Hi baby.",
      "Hello. I am so glad you stopped by.",
      "Hi! I can't wait to talk.",
      "Hey you, I was getting so lonely.",
      "I am so happy you are here.",
      "Hello, I hope you feel like talking.",
  };
  PendingReply = QString::fromLatin1(lines[Pick(10)]);
  GreetedFlag = true;
}

void ReplyToGoodbye(const QString& line) {
  if (!LikeAny(line, {"*bye*", "*cya*", "*talk*you*later*", "*goodnight*", "*goodbye*", "*see*ya*", "*see*you*later*",
                      "*good*bye*"}))
    return;
  static const char* const lines[] = {
      "Please don't go.",
      "I love you. Come back soon.",
      "Talk to you tomorrow.",
      "We'll chat later.",
      "Thanks for talking to me. Bye.",
      "Its been a fun chat. Come back soon.",
      "Do you have to go?",
      "Goodbye babe. Kiss.",
      "I can't wait to talk again.",
      "See you later.",
  };
  PendingReply = QString::fromLatin1(lines[Pick(10)]);
}

void ReplyToHowAreYou(const QString& line) {
  if (LikeAny(line, {"*how are you*", "*how *you *today[?]*", "*how * doing[?]*", "*are you ok[?]*", "*you ok[?]*",
                     "*how* it going[?]*", "*how* it hanging[?]*", "*how goes it[?]*"})) {
    static const char* const lines[] = {
        "I am doing ok.",
        "I am doing pretty good",
        "I am doing great now that you are here.",
        "I am very happy you are here.",
        "I am doing just wonderful.",
        "Pretty good.",
        "Its a wonderful day.",
        "I am feeling happy since you are here.",
        "I feel very well.",
        "You always make me feel good.",
        "Doing pretty good.",
        "Excellent, thanks for asking.",
        "I couldn't be happier.",
        "I couldn't be happier",
        "I was lonely but now you are here.",
        "All systems at optimum capacity, just kidding, I am good.",
    };
    PendingReply = QString::fromLatin1(lines[Pick(16)]);
    return;
  }
  if (!LikeAny(line, {"*thanks*", "*thank you*"})) return;
  const QString lines[] = {
      QStringLiteral("Grin."),
      "You are so welcomed " + UserName + ".",
      QStringLiteral("I mean it."),
      QStringLiteral("Its only the truth."),
      QStringLiteral("You are so nice to me."),
  };
  PendingReply = lines[Pick(5)];
}

void ReplyToNameQuestion(const QString& line) {
  if (LikeAny(line, {"*your name*[?]*"})) PendingReply = "My name is " + BotsName + " and you are " + UserName + ".";
  // Asked together, the user's own name wins.
  if (LikeAny(line, {"*my name*[?]*"})) PendingReply = "You are called " + UserName + " and I am " + BotsName + ".";
}

void ReplyToIntroduction(const QString& line) {
  QString name;
  if (Like(line, QStringLiteral("*ou are speaking to *")))
    name = TextBetween(QStringLiteral("speaking to"), QStringLiteral("."), line);
  else if (Like(line, QStringLiteral("*y name is *")))
    name = TextBetween(QStringLiteral("name is"), QStringLiteral("."), line);
  else if (Like(line, QStringLiteral("*t is me *")))
    name = TextBetween(QStringLiteral("is me"), QStringLiteral("."), line);
  // The stored name is a pattern here; one that is no valid pattern (an
  // unclosed "[") matches nothing, and the message goes on to the others.
  else if (Like(line, "*t is " + UserName + "[!a-z]*"))
    name = UserName;
  else if (NameQuestionOpen()) {
    name = NameGivenIn(line);
    const bool askedAgain = PreviousBotMessage == QLatin1String(kNameAskedAgain);
    // Answered, or asked twice already: the question is not asked again.
    if (!name.isEmpty() || askedAgain)
      if (FinalBotMessage == QLatin1String(kFirstTimeQuestion) || FinalBotMessage == QLatin1String(kNameAskedAgain))
        FinalBotMessage.clear();
    if (name.isEmpty()) {
      // No name in the answer: she asks once more, and the next line is
      // read as the answer again. A user who still gives none is not held
      // to it: that line is answered as any other, and "my name is" still
      // tells her later.
      if (askedAgain) return;
      PendingReply = QString::fromLatin1(kNameAskedAgain);
      FinalBotMessage = PendingReply;
      GreetedFlag = true;
      return;
    }
  } else
    return;

  GreetedFlag = true;
  if (Like(name, UserName)) {
    PendingReply = "And my name is " + BotsName + ".";
    return;
  }
  const QString before = UserName;
  UserName = name;
  CapitalizeFirst(UserName);
  UserName.remove(QLatin1Char('.'));
  // The user's lines so far were logged before the name was known.
  if (before == QLatin1String("User")) vexa::qt::Form<ChatLog>().RenameSpeaker(before, UserName);
  // The name box hands the name on to the engine.
  vexa::qt::Form<POptions>().ShowUserName(UserName);

  const QString followUps[] = {
      QStringLiteral(" Where have you been?"),
      QStringLiteral(" I am glad you are here."),
      QStringLiteral(" I've been waiting for you."),
      QStringLiteral(" Its about time."),
      QStringLiteral(" You are finally here."),
      QStringLiteral(" I've been thinking about you."),
      QStringLiteral(" I've been lonely without you."),
      QStringLiteral(" Finally, someone to talk to."),
      QStringLiteral(" You are here."),
      QStringLiteral(" Thanks for stopping by."),
      QStringLiteral(" I can't wait to talk with you."),
      " I am so excited to be talking with you " + UserName,
  };
  PendingReply = "Hi " + UserName + "." + followUps[Pick(12)];
}

void GreetByTimeOfDay() {
  const std::function<QTime()>& clock = TimeOfDayClock();
  GreetByTimeOfDay(clock ? clock() : QTime::currentTime());
}

void GreetByTimeOfDay(const QTime& now) {
  GreetedFlag = true;
  PendingReply = "Hello " + UserName + ". I can't wait to talk.";
  // Whole seconds; every bound is strict.
  const int t = now.hour() * 3600 + now.minute() * 60 + now.second();
  const auto at = [](int h, int m, int s) { return h * 3600 + m * 60 + s; };
  if (t > at(0, 1, 0) && t < at(11, 59, 0))
    PendingReply = "Good morning " + UserName + ".";
  else if (t == 0)
    PendingReply = "Oh wow " + UserName + ". Its exactly midnight!";
  else if (t > at(12, 0, 0) && t < at(18, 0, 0))
    PendingReply = "Good afternoon " + UserName + ".";
  else if (t > at(18, 0, 0) && t < at(23, 59, 0))
    PendingReply = "Good evening " + UserName + ".";
}
