/*
 * Turns the current settings into "key=value" rows and replaces the settings file with them in one
 * atomic save. SettingsFileText reads the program's globals and then the fonts and text colours of
 * the main window's two boxes, so that window must still be usable when it runs. SaveSettings adds
 * a closing line end, converts the text to code page 1252 and writes it.
 */
#include "shell/SaveSettings.h"

#include <QPlainTextEdit>

#include "base/cp1252.h"
#include "base/textfile.h"
#include "conversation/ConversationState.h"
#include "personality/PersonalityState.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "shell/shellhelpers.h"
#include "speech/SpeechState.h"

namespace {

QString TrueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// A colour as the settings file stores it: red + green * 256 + blue * 65536.
QString ColorNumber(const QColor& c) { return QString::number(c.red() + c.green() * 256 + c.blue() * 65536); }

// Four decimals are written and the trailing zeros cut: 8.25 goes from "8.2500" to "8.25". For 10
// the cutting stops at the point, "10.", which is then dropped, so the zero of the whole number
// survives.
QString FontSize(double points) {
  QString s = QString::number(points, 'f', 4);
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  return s;
}

// The prefix starts all five keys: "VexaFont" gives "VexaFont=", "VexaFontSize=" and so on.
void FontRows(QString& t, const QString& prefix, const QPlainTextEdit* box) {
  const QFont f = box->font();
  t += prefix + "=" + f.family() + "\r\n";
  t += prefix + "Size=" + FontSize(f.pointSizeF()) + "\r\n";
  t += prefix + "Bold=" + TrueFalse(f.bold()) + "\r\n";
  t += prefix + "Italic=" + TrueFalse(f.italic()) + "\r\n";
  t += prefix + "Color=" + ColorNumber(box->palette().color(QPalette::Text)) + "\r\n";
}

}  // namespace

QString SettingsFileText() {
  QString t;
  // The key is passed with its "=" included.
  auto row = [&t](const char* key, const QString& value) { t += QLatin1String(key) + value + "\r\n"; };
  row("Personality=", PersonalityName);
  row("Learning=", QString::number(LearningOn));
  row("Teaching=", TrueFalse(TeachingOn));
  row("UsersName=", UserName);
  row("BotsName=", BotsName);
  row("SecsBtwnComments=", QString::number(SecsBtwnComments));
  row("VSapi4Voice=", QString::number(BotVoiceIndex));
  row("VSapi5Voice=", QString::number(BotVoiceIndex5));
  row("VSapiVers=", QString::number(BotVoiceVersion));
  row("USapi4Voice=", QString::number(UserVoiceIndex));
  row("USapi5Voice=", QString::number(UserVoiceIndex5));
  row("USapiVers=", QString::number(UserVoiceVersion));
  row("Elaborate=", ElaborateMode);
  row("Talkative=", TrueFalse(AutoChatOn));
  row("ChatWithUserVoice=", TrueFalse(SpeakUserOn));
  row("QuestFreq=", QString::number(QuestionFrequency));
  MainInterface& main = vexa::qt::Form<MainInterface>();
  FontRows(t, QStringLiteral("VexaFont"), main.Text1);
  FontRows(t, QStringLiteral("UserFont"), main.Text2);
  return t;
}

void SaveSettings() {
  // The rows already end in CR LF, so this one leaves an empty line at the end of the file.
  const QString text = SettingsFileText() + "\r\n";
  vexa::AtomicSave(AppFile(QStringLiteral("Data\\Settings.dat")).toStdString(),
                   vexa::Utf16ToCp1252(text.toStdU16String()));
}
