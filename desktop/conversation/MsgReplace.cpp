#include "conversation/MsgReplace.h"

#include <QCloseEvent>
#include <QPainter>
#include <QRegularExpression>

#include "common/ChatEngine.h"
#include "common/Windows.h"
#include "controls/PaintedWindow.h"
#include "conversation/ChatWindow.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"

using vexa::qt::Form;

namespace {

constexpr int kWidth = 520, kHeight = 300;
constexpr int kRowTop[3] = {36, 98, 160};  // oldest, middle, newest
constexpr int kEditTop = 226;

// The background the controls lie on: the row labels and the faces of the
// apply and cancel buttons, whose hot-spots are the images above them.
QPixmap Background(QSize size) {
  return PaintedBackground(
      size, {kWidth, kHeight}, QColor(236, 226, 250), QColor(200, 184, 232), QColor(70, 30, 110), [](QPainter& p) {
        const char* labels[3] = {"Two replies before", "The reply before", "Last reply"};
        for (int i = 0; i < 3; ++i) p.drawText(QPointF(36, kRowTop[i] - 5), QLatin1String(labels[i]));
        p.drawText(QPointF(36, kEditTop - 5), QStringLiteral("Replace with:"));
        p.drawText(QPointF(12, 16), QStringLiteral("Tick a reply to edit it, or delete it with its X."));
        const char* buttons[2] = {"Apply", "Cancel"};
        for (int i = 0; i < 2; ++i)
          PaintButtonFace(p, QRectF(446, kEditTop + i * 28, 64, 22), QColor(120, 70, 170), QLatin1String(buttons[i]));
      });
}

QPixmap DeleteGlyph(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(190, 40, 60));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  p.setPen(QPen(Qt::white, std::max(2, size / 8)));
  const double a = size * 0.3, b = size * 0.7;
  p.drawLine(QPointF(a, a), QPointF(b, b));
  p.drawLine(QPointF(a, b), QPointF(b, a));
  return pm;
}

QPlainTextEdit* NewRowBox(QWidget* parent, const char* name, int top, bool readOnly) {
  auto* t = new QPlainTextEdit(parent);
  t->setObjectName(QLatin1String(name));
  t->setReadOnly(readOnly);
  // Two lines high: the caption of the next row stands in the gap below.
  DesignGeometry(t, 36, top, 400, 44);
  return t;
}

QCheckBox* NewRowCheck(QWidget* parent, const char* name, int top) {
  auto* c = new QCheckBox(parent);
  c->setObjectName(QLatin1String(name));
  DesignGeometry(c, 12, top + 16, 18, 18);
  return c;
}

// Talkative mode goes on once the user is done with the editor.
void ResumeTalkative() {
  if (AutoChatOn) Form<MainInterface>().SetTalkativeTicking(true);
}

void ShowDone() {
  if (ComposeMainInterface.ShowDone) ComposeMainInterface.ShowDone();
}

void SayNoStatementMatches() {
  vexa::qt::MsgBox(QStringLiteral("No statement in the memory matches this reply, so nothing was changed."));
}

// The statement's text without its use counter.
QString WithoutUseCount(const QString& statement) {
  static const QRegularExpression tag(QStringLiteral(" #\\[[^\\]]*\\]#$"));
  QString body = statement;
  body.remove(tag);
  return body;
}

}  // namespace

MsgReplace::MsgReplace() {
  Picture1 = SetUpPaintedDialog(this, "MsgReplace", "Message Replace", {kWidth, kHeight});
  Check3 = NewRowCheck(Picture1, "Check3", kRowTop[0]);
  Check4 = NewRowCheck(Picture1, "Check4", kRowTop[1]);
  Check6 = NewRowCheck(Picture1, "Check6", kRowTop[2]);
  Text6 = NewRowBox(Picture1, "Text6", kRowTop[0], true);
  Text7 = NewRowBox(Picture1, "Text7", kRowTop[1], true);
  Text13 = NewRowBox(Picture1, "Text13", kRowTop[2], true);
  Picture12 = NewHotSpot(Picture1, "Picture12", 446, kRowTop[0] + 13, 24, 24);
  Picture13 = NewHotSpot(Picture1, "Picture13", 446, kRowTop[1] + 13, 24, 24);
  Picture19 = NewHotSpot(Picture1, "Picture19", 446, kRowTop[2] + 13, 24, 24);
  Text8 = NewRowBox(Picture1, "Text8", kEditTop, false);
  Image2 = NewHotSpot(Picture1, "Image2", 446, kEditTop, 64, 22);
  Image1 = NewHotSpot(Picture1, "Image1", 446, kEditTop + 28, 64, 22);
  for (PictureBox* p : {Picture12, Picture13, Picture19}) p->setScaledContents(true);

  connect(Check3, &QCheckBox::toggled, this, &MsgReplace::Check3_Click);
  connect(Check4, &QCheckBox::toggled, this, &MsgReplace::Check4_Click);
  connect(Check6, &QCheckBox::toggled, this, &MsgReplace::Check6_Click);
  connect(Image2, &PictureBox::Click, this, &MsgReplace::Image2_Click);
  connect(Image1, &PictureBox::Click, this, &MsgReplace::Image1_Click);
  connect(Picture12, &PictureBox::Click, this, &MsgReplace::Picture12_Click);
  connect(Picture13, &PictureBox::Click, this, &MsgReplace::Picture13_Click);
  connect(Picture19, &PictureBox::Click, this, &MsgReplace::Picture19_Click);
  Form_Load();
}

void MsgReplace::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  Picture1->setPixmap(Background(Picture1->size()));
  const QPixmap glyph = DeleteGlyph(Picture12->height());
  for (PictureBox* p : {Picture12, Picture13, Picture19}) p->setPixmap(glyph);
  vexa::qt::CentreOnScreen(this);
}

void MsgReplace::closeEvent(QCloseEvent* e) {
  if (AppExiting) {
    e->accept();
    return;
  }
  // Closing the window is cancelling it: talkative mode goes on.
  e->ignore();
  Image1_Click();
}

void MsgReplace::PickRow(QCheckBox* box) {
  if (!box->isChecked()) return;
  const std::pair<QCheckBox*, QPlainTextEdit*> rows[3] = {{Check3, Text6}, {Check4, Text7}, {Check6, Text13}};
  for (const auto& [check, text] : rows) {
    if (check == box) {
      Text8->setPlainText(text->toPlainText());
    } else {
      check->setChecked(false);
    }
  }
}

void MsgReplace::Check3_Click() { PickRow(Check3); }
void MsgReplace::Check4_Click() { PickRow(Check4); }
void MsgReplace::Check6_Click() { PickRow(Check6); }

void MsgReplace::Image2_Click() {
  // A line break typed into the box would split the statement in two.
  QString replacement = Text8->toPlainText();
  replacement.replace(QLatin1String("\r\n"), QLatin1String(" "));
  replacement.replace(QLatin1Char('\n'), QLatin1Char(' '));
  replacement.replace(QLatin1Char('\r'), QLatin1Char(' '));
  const std::pair<QCheckBox*, QPlainTextEdit*> rows[3] = {{Check3, Text6}, {Check4, Text7}, {Check6, Text13}};
  for (int r = 0; r < 3; ++r) {
    if (rows[r].second->toPlainText().isEmpty() || !rows[r].first->isChecked() || replacement.trimmed().isEmpty())
      continue;
    if (EditRowStatement(r, replacement))
      ShowDone();
    else
      SayNoStatementMatches();
  }
  ResumeTalkative();
  hide();
}

bool MsgReplace::EditRowStatement(int row, const QString& replacement) {
  const QPlainTextEdit* texts[3] = {Text6, Text7, Text13};
  // The statement the engine chose first; the row's own text only when it
  // is a whole statement as it stands (a reply is the statement with its
  // persons switched and its grammar mended, so it rarely is).
  for (const QString& statement : {RowStatements[row], texts[row]->toPlainText()}) {
    if (statement.trimmed().isEmpty()) continue;
    QString engineMemory = EngineMemoryDirect();
    const int inHost = EditWholeStatement(MemoryText, statement, replacement);
    const int inEngine = EditWholeStatement(engineMemory, statement, replacement);
    if (inEngine) EngineLoadMemory(engineMemory);
    if (!inHost && !inEngine) continue;
    // A second edit of the row works on the statement as it now stands.
    RowStatements[row] = replacement;
    return true;
  }
  return false;
}

void MsgReplace::DeleteRow(int row) {
  const QPlainTextEdit* texts[3] = {Text6, Text7, Text13};
  if (texts[row]->toPlainText().isEmpty()) return;
  const bool edited = EditRowStatement(row, QString());
  hide();
  if (edited)
    ShowDone();
  else
    SayNoStatementMatches();
  ResumeTalkative();
}

void MsgReplace::Picture12_Click() { DeleteRow(0); }
void MsgReplace::Picture13_Click() { DeleteRow(1); }
void MsgReplace::Picture19_Click() { DeleteRow(2); }

void MsgReplace::Image1_Click() {
  ResumeTalkative();
  hide();
}

void ShiftReplaceHistory() {
  MsgReplace& editor = Form<MsgReplace>();
  const bool twoSentences =
      ElaborateMode == QLatin1String("2") || (ElaborateMode == QLatin1String("R") && LastElaborateChoice == 2);
  const bool oneSentence =
      ElaborateMode == QLatin1String("1") || (ElaborateMode == QLatin1String("R") && LastElaborateChoice == 1);
  QString* st = editor.RowStatements;
  if (oneSentence) {
    editor.Text6->setPlainText(editor.Text7->toPlainText());
    editor.Text7->setPlainText(editor.Text13->toPlainText());
    editor.Text13->setPlainText(BotMessage);
    st[0] = st[1];
    st[1] = st[2];
    st[2] = FirstReplyStatement;
  } else if (twoSentences) {
    // Each sentence has a row of its own and edits only the statement it
    // came from: the first sentence the newest row, the second the middle
    // one. (The newest row once held the whole reply, and applying it wrote
    // both sentences over the first one's statement, storing the second
    // twice.)
    editor.Text6->setPlainText(editor.Text7->toPlainText());
    editor.Text7->setPlainText(SecondEngineReply);
    editor.Text13->setPlainText(FirstEngineReply);
    st[0] = st[1];
    st[1] = SecondReplyStatement;
    st[2] = FirstReplyStatement;
  }
}

int EditWholeStatement(QString& text, const QString& statement, const QString& replacement) {
  const QString wanted = WithoutUseCount(statement).trimmed();
  if (wanted.isEmpty()) return 0;
  QStringList lines = text.split(QStringLiteral("\r\n"));
  int changed = 0;
  for (qsizetype i = 0; i < lines.size();) {
    const QString body = WithoutUseCount(lines[i]);
    if (body.trimmed().compare(wanted, Qt::CaseInsensitive) != 0) {
      ++i;
      continue;
    }
    ++changed;
    if (!replacement.isEmpty()) {
      lines[i] = replacement + lines[i].mid(body.size());
      ++i;
      continue;
    }
    // Statements stand between blank lines: one of the two goes with it.
    lines.removeAt(i);
    if (i < lines.size() && lines[i].isEmpty() && (i == 0 || lines[i - 1].isEmpty())) lines.removeAt(i);
  }
  if (changed) text = lines.join(QStringLiteral("\r\n"));
  return changed;
}

void OpenReplyEditor() {
  if (AutoChatOn) Form<MainInterface>().SetTalkativeTicking(false);
  UserBusy = true;
  MsgReplace& editor = Form<MsgReplace>();
  for (QCheckBox* c : {editor.Check3, editor.Check4, editor.Check6}) c->setChecked(false);
  editor.Text8->clear();
  editor.show();
  editor.raise();
  editor.activateWindow();
}

QPixmap ReplyEditorGlyph(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(size / 2.0, size / 2.0);
  p.rotate(-45);
  const double len = size * 0.8, w = size * 0.22;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 170, 40));
  p.drawRect(QRectF(-len / 2 + w, -w / 2, len - w * 1.6, w));
  p.setBrush(QColor(200, 90, 110));
  p.drawRect(QRectF(len / 2 - w * 0.6, -w / 2, w * 0.6, w));
  p.setBrush(QColor(70, 50, 40));
  const QPointF tip[3] = {{-len / 2, 0}, {-len / 2 + w, -w / 2}, {-len / 2 + w, w / 2}};
  p.drawPolygon(tip, 3);
  return pm;
}

void ChatWindow::Image3_Click() { OpenReplyEditor(); }
