/*
 * Builds a fixed-size window whose text box holds the conversation as name-prefixed lines, and
 * writes it to a text file when the painted button is clicked. A reply enters through
 * AppendChatLog, which empties an overlong log, picks the speaker's name from the shared
 * conversation state and hands the line to AppendLine. The text box is the log's only store, so
 * the size check and the saving both read it back through LogText.
 */
#include "conversation/ChatLog.h"

#include <cerrno>

#include <QCloseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include "base/cp1252.h"
#include "base/textfile.h"
#include "common/SettingsFile.h"
#include "common/Windows.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"

namespace {

QPixmap SaveButton() {
  QPixmap pm(90, 26);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(70, 60, 150));
  p.setPen(QPen(QColor(30, 20, 50), 1));
  // The half-pixel inset puts the one-pixel pen on whole pixels, so the border is drawn inside the
  // 90 by 26 picture.
  p.drawRoundedRect(QRectF(0.5, 0.5, 89, 25), 6, 6);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 90, 26), Qt::AlignCenter, QStringLiteral("Save Log"));
  return pm;
}

}  // namespace

ChatLog::ChatLog() {
  setObjectName(QStringLiteral("ChatLog"));
  setWindowTitle(QStringLiteral("Chat Log"));
  // Fixed single border without a maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  DesignSize(this, 7200, 5400);
  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  DesignGeometry(Text1, 8, 8, 464, 306);
  Picture1 = new PictureBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(SaveButton());
  DesignGeometry(Picture1, 382, 322, 90, 26);
  connect(Picture1, &PictureBox::Click, this, &ChatLog::Picture1_Click);
  Form_Load();
  vexa::qt::CentreOnScreen(this);  // by the rescaled size
}

void ChatLog::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  Text1->moveCursor(QTextCursor::End);
}

QString ChatLog::LogText() const {
  QString text = Text1->toPlainText();
  // Each line end counts as two characters towards the cap: "A: hi" with its end makes seven.
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text;
}

void ChatLog::AppendLine(const QString& name, const QString& text) {
  // The spelling step leaves a blank before each comma; the log reads as
  // written text.
  QString line = text;
  line.replace(QLatin1String(" ,"), QLatin1String(","));
  // insertPlainText writes at the cursor and replaces a selection, so without this move a click in
  // the box would send the new line into the middle of the log.
  Text1->moveCursor(QTextCursor::End);
  Text1->insertPlainText(name + ": " + line + "\n");
  Text1->moveCursor(QTextCursor::End);
  Text1->ensureCursorVisible();
}

void ChatLog::Clear() { Text1->clear(); }

void ChatLog::RenameSpeaker(const QString& from, const QString& to) {
  // The colon and blank belong to the match, so renaming "Ann" leaves a line of "Anna: " alone.
  const QString prefix = from + ": ";
  for (QTextBlock block = Text1->document()->begin(); block.isValid(); block = block.next()) {
    if (!block.text().startsWith(prefix)) continue;
    QTextCursor cursor(block);
    // Selects the name alone; insertText then replaces it and the ": " and the text stay.
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, int(from.size()));
    cursor.insertText(to);
  }
  Text1->moveCursor(QTextCursor::End);
}

void ChatLog::Picture1_Click() {
  const QString file = vexa::qt::Dialogs().SaveFileName(
      this, QString(), QString(), vexa::qt::QtFilterFromCommonDialog(QStringLiteral("Text Files (*.txt)|*.txt")));
  if (file.isEmpty()) return;
  const std::string bytes = vexa::Utf16ToCp1252((LogText() + "\r\n").toStdU16String());
  std::string error;
  if (!vexa::AtomicSave(file.toStdString(), bytes, &error)) vexa::qt::MsgBox(SaveFailureText(file, errno));
}

void ChatLog::closeEvent(QCloseEvent* e) {
  if (AppExiting) {
    e->accept();
    return;
  }
  e->ignore();
  hide();
}

void AppendChatLog() {
  ChatLog& log = vexa::qt::Form<ChatLog>();
  // Tested before the line goes in, so a log of exactly 64500 characters is kept and the new line
  // may carry it past the cap until the next call.
  if (log.LogText().size() > kChatLogCap) log.Clear();
  // The speaker is still that of the previous publication.
  if (CurrentSpeaker != QLatin1String("User") || !AlternateSpeakers)
    log.AppendLine(BotsName, BotMessage);
  else
    log.AppendLine(UserName, BotMessage);
}
