#include "conversation/ISay.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include "common/SettingsFile.h"
#include "common/Windows.h"
#include "controls/PaintedWindow.h"
#include "conversation/FirstGreeting.h"
#include "conversation/TextLines.h"
#include "personality/WholeWords.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "state/ConversationState.h"
#include "state/SettingsState.h"

using vexa::qt::Form;

namespace {

const QString kISayFile = QStringLiteral("Data\\ISayYouSay.dat");
const QString kCrLf = QStringLiteral("\r\n");

int AnswerCount(int row) {
  return int(std::count_if(std::begin(ISayAnswers[row]), std::end(ISayAnswers[row]),
                           [](const QString& a) { return !a.isEmpty(); }));
}

// The list box's text: its selected row, or "" with none.
QString SelectedText(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// The file replaced by `text`; one that exists but could not be read is
// kept. A failed write changes nothing: the reload shows the file as it is.
// Either is told, so the change does not just vanish from the list.
void SaveISayFile(const QString& text) {
  if (!ISayFileReadable) {
    vexa::qt::MsgBox(ChangeNotWrittenText(kISayFile), vexa::kMbOk | vexa::kMbIconError);
    return;
  }
  SaveWholeTextOrSay(kISayFile, text);
}

// One entry line split into its row.
void ParseEntry(const QString& line, int row) {
  QString* t = ISayTriggers[row];
  QString* a = ISayAnswers[row];
  const qsizetype h1 = line.indexOf(QLatin1Char('#'));
  const qsizetype h2 = line.indexOf(QLatin1Char('#'), h1 + 1);
  const qsizetype h3 = h2 < 0 ? -1 : line.indexOf(QLatin1Char('#'), h2 + 1);
  t[0] = line.left(h1);
  QString label = t[0];
  qsizetype answersFrom = h1 + 1;
  if (h2 >= 0) {
    t[1] = line.mid(h1 + 1, h2 - h1 - 1);
    label += " - " + t[1];
    answersFrom = h2 + 1;
  }
  if (h3 >= 0) {
    t[2] = line.mid(h2 + 1, h3 - h2 - 1);
    label += " - " + t[2];
    answersFrom = h3 + 1;
  }
  ISayTriggerLabels[row] = label;

  // The separator is looked for in the whole line; a "%" or "$" that stands
  // only among the triggers leaves the answer part whole.
  const QString part = line.mid(answersFrom);
  int count = 1;
  if (line.contains(QLatin1Char('%'))) {
    const qsizetype p = part.indexOf(QLatin1Char('%'));
    a[0] = p < 0 ? part : part.left(p);
    if (p >= 0) {
      a[1] = part.mid(p + 1);
      count = 2;
    }
  } else if (line.contains(QLatin1Char('$'))) {
    const qsizetype p = part.indexOf(QLatin1Char('$'));
    const qsizetype q = p < 0 ? -1 : part.indexOf(QLatin1Char('$'), p + 1);
    a[0] = p < 0 ? part : part.left(p);
    if (p >= 0) {
      a[1] = q < 0 ? part.mid(p + 1) : part.mid(p + 1, q - p - 1);
      count = 2;
    }
    if (q >= 0) {
      a[2] = part.mid(q + 1);
      count = 3;
    }
  } else {
    a[0] = part;
  }
  QStringList answers;
  for (int i = 0; i < count; ++i) answers << a[i];
  ISayAnswerLabels[row] = answers.join(QStringLiteral(" - "));
}

// Sorted without regard to case, as the list control keeps its rows; an
// equal row goes after those already there.
// Inserts before the first item that sorts after the text. The list holds
// only what this inserted, so it is in order and the place is found by
// halving: item by item, a list of ten thousand entries took seconds.
void AddSorted(QListWidget* list, const QString& text) {
  int lo = 0, hi = list->count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (QString::compare(list->item(mid)->text(), text, Qt::CaseInsensitive) > 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  list->insertItem(lo, text);
}

void ClearBoxes(std::initializer_list<QLineEdit*> boxes) {
  for (QLineEdit* box : boxes) box->clear();
}

// The file parts an entry's phrases with "#", "%" and "$" and knows no
// escape: a phrase holding one would come back as other triggers and
// answers (an answer "I am #1" as the trigger "I am " answering "1"). Such
// an entry is not written, and the user is told why; true when none holds one.
bool HoldsNoSeparator(std::initializer_list<const QLineEdit*> boxes) {
  for (const QLineEdit* box : boxes)
    if (box->text().contains(QRegularExpression(QStringLiteral("[#%$]")))) {
      vexa::qt::MsgBox(
          QStringLiteral("The characters #, % and $ cannot be part of an I Say or You Say entry. "
                         "Please leave them out."));
      return false;
    }
  return true;
}

}  // namespace

QString BuildISayLine(const QString (&triggers)[3], const QString (&answers)[3]) {
  QString line;
  for (const QString& t : triggers)
    if (!t.isEmpty()) line += t + "#";
  const int n =
      int(std::count_if(std::begin(answers), std::end(answers), [](const QString& a) { return !a.isEmpty(); }));
  QString part;
  if (n == 1) {
    for (const QString& a : answers)
      if (!a.isEmpty()) part = a;
  } else if (n > 1) {
    const QChar joint = n == 2 ? QLatin1Char('%') : QLatin1Char('$');
    for (const QString& a : answers)
      if (!a.isEmpty()) part += a + joint;
  }
  if (part.endsWith(QLatin1Char('%'))) part.chop(1);
  if (part.endsWith(QLatin1Char('$'))) part.chop(1);
  return line + part;
}

void ReplyFromISayList() {
  const QString message = UserMessageCopy.toLower();
  for (int r = 0; r < kISayRows; ++r) {
    // One damaged line is passed over; the entries after it still answer.
    if (ISayTriggers[r][0].isEmpty()) continue;
    bool match = false;
    // A trigger stands in the message as words: "hi" answers "hi there"
    // but not "This is it".
    for (const QString& trigger : ISayTriggers[r])
      if (trigger.size() >= 2 && ContainsWord(message, trigger.toLower())) {
        match = true;
        break;
      }
    if (!match) continue;

    const int n = AnswerCount(r);
    const auto draw = [&] { return ISayAnswers[r][std::max(1, vexa::qt::RndInt(1, n)) - 1]; };
    PendingReply = draw();
    // Drawn again while it repeats the last answer, as long as the entry has
    // another answer to give (an entry holding one answer twice would
    // otherwise never end the draw).
    const bool anotherAnswer = std::any_of(ISayAnswers[r], ISayAnswers[r] + std::max(n, 1),
                                           [](const QString& a) { return a != LastISayAnswer; });
    while (n > 1 && anotherAnswer && PendingReply == LastISayAnswer) PendingReply = draw();
    LastISayAnswer = PendingReply;
    return;
  }
}

// --- ISay ----------------------------------------------------------------------

namespace {

constexpr int kWidth = 748, kHeight = 463;
const QRect kCheck(26, 26, 12, 20), kList1(30, 66, 297, 134), kList2(341, 65, 297, 134);
const QRect kSay[3] = {{30, 243, 297, 25}, {30, 300, 299, 25}, {30, 361, 297, 25}};
const QRect kYouSay[3] = {{341, 244, 297, 25}, {341, 301, 297, 25}, {341, 362, 297, 25}};
const QRect kSave(277, 395, 127, 61), kEdit(649, 82, 87, 43), kDelete(646, 132, 90, 38);

QPixmap Background(QSize size) {
  return PaintedBackground(
      size, {kWidth, kHeight}, QColor(238, 196, 225), QColor(190, 170, 225), QColor(60, 20, 80), [](QPainter& p) {
        QFont f = p.font();
        f.setPixelSize(22);
        p.setFont(f);
        p.drawText(QRect(0, 8, kWidth, 40), Qt::AlignCenter, QStringLiteral("I Say... You Say..."));
        f.setPixelSize(12);
        p.setFont(f);
        p.drawText(QRect(kCheck.right() + 6, kCheck.top(), 60, kCheck.height()), Qt::AlignVCenter,
                   QStringLiteral("on/off"));
        const auto above = [](const QRect& box) { return QRect(box.left(), box.top() - 24, box.width(), 20); };
        p.drawText(above(kSay[0]), Qt::AlignBottom, QStringLiteral("I Say"));
        p.drawText(above(kYouSay[0]), Qt::AlignBottom, QStringLiteral("You Say"));
        for (const QRect* column : {kSay, kYouSay})
          for (int i = 0; i < 2; ++i)
            p.drawText(QRect(column[i].left(), column[i].bottom(), column[i].width(),
                             column[i + 1].top() - column[i].bottom()),
                       Qt::AlignCenter, QStringLiteral("or"));
        const QColor face(120, 50, 140);
        PaintButtonFace(p, kSave, face, QStringLiteral("SAVE"));
        PaintButtonFace(p, kEdit, face, QStringLiteral("Edit"));
        PaintButtonFace(p, kDelete, face, QStringLiteral("Delete"));
      });
}

template <class W>
W* Place(W* w, const char* name, const QRect& r) {
  w->setObjectName(QLatin1String(name));
  DesignGeometry(w, r.x(), r.y(), r.width(), r.height());
  return w;
}

}  // namespace

ISay::ISay() {
  Picture1 = SetUpPaintedDialog(this, "ISay", "I Say You Say", {kWidth, kHeight});
  // Closing it unloads it; its next use loads the pairs afresh.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  Check1 = Place(new QCheckBox(QStringLiteral("On/Off"), Picture1), "Check1", kCheck);
  List1 = Place(new QListWidget(Picture1), "List1", kList1);
  List2 = Place(new QListWidget(Picture1), "List2", kList2);
  Text1 = Place(new QLineEdit(Picture1), "Text1", kSay[0]);
  Text4 = Place(new QLineEdit(Picture1), "Text4", kSay[1]);
  Text6 = Place(new QLineEdit(Picture1), "Text6", kSay[2]);
  Text2 = Place(new QLineEdit(Picture1), "Text2", kYouSay[0]);
  Text3 = Place(new QLineEdit(Picture1), "Text3", kYouSay[1]);
  Text5 = Place(new QLineEdit(Picture1), "Text5", kYouSay[2]);
  Image1 = NewHotSpot(Picture1, "Image1", kSave.x(), kSave.y(), kSave.width(), kSave.height());
  Image2 = NewHotSpot(Picture1, "Image2", kEdit.x(), kEdit.y(), kEdit.width(), kEdit.height());
  Image3 = NewHotSpot(Picture1, "Image3", kDelete.x(), kDelete.y(), kDelete.width(), kDelete.height());
  connect(Check1, &QCheckBox::toggled, this, &ISay::Check1_Click);
  connect(List1, &QListWidget::currentRowChanged, this, &ISay::List1_Click);
  connect(List2, &QListWidget::currentRowChanged, this, &ISay::List2_Click);
  connect(Image1, &PictureBox::Click, this, &ISay::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &ISay::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &ISay::Image3_Click);
  Form_Load();
  vexa::qt::CentreOnScreen(this);  // by the rescaled size
}

void ISay::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  Picture1->setPixmap(Background(Picture1->size()));
  Check1->setChecked(ISayOn);
  ListISays();
}

void ISay::Check1_Click() { ISayOn = Check1->isChecked(); }

void ISay::List1_Click() { List2->setCurrentRow(List1->currentRow()); }

void ISay::List2_Click() { List1->setCurrentRow(List2->currentRow()); }

void ISay::ListISays() {
  List1->clear();
  List2->clear();
  for (int r = 0; r < kISayRows; ++r) {
    for (int c = 0; c < 3; ++c) {
      ISayTriggers[r][c].clear();
      ISayAnswers[r][c].clear();
    }
    ISayTriggerLabels[r].clear();
    ISayAnswerLabels[r].clear();
  }
  ISayFileReadable = true;
  if (!DataFileExists(kISayFile)) return;
  bool read = false;
  QString text = ReadWholeText(kISayFile, &read);
  if (!read) {
    ISayFileReadable = false;
    return;
  }
  text += kCrLf;
  CollapseLineBreaks(text);
  ISayFileText = kCrLf + text;

  const QString& t = ISayFileText;
  int rows = 0;
  for (qsizetype s = 0; rows < kISayRows;) {
    const qsizetype p = t.indexOf(QLatin1Char('#'), s);
    if (p < 0) break;
    // The text starts and ends with CR LF, so every "#" lies on a whole line.
    const qsizetype from = t.lastIndexOf(kCrLf, p) + 2;
    qsizetype to = t.indexOf(kCrLf, p);
    if (to < 0) to = t.size();
    ParseEntry(t.mid(from, to - from), rows);
    AddSorted(List1, ISayTriggerLabels[rows]);
    ++rows;
    s = to;
  }
  // Each trigger label's answers are those of the first row with that label.
  QHash<QString, int> firstRow;
  for (int r = rows - 1; r >= 0; --r) firstRow.insert(ISayTriggerLabels[r], r);
  for (int k = 0; k < List1->count(); ++k) {
    const auto it = firstRow.constFind(List1->item(k)->text());
    if (it != firstRow.constEnd()) List2->addItem(ISayAnswerLabels[*it]);
  }
}

void ISay::Image1_Click() {
  if (Text1->text().isEmpty() && Text4->text().isEmpty() && Text6->text().isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("ISay column must have at least one entry."));
    return;
  }
  if (Text2->text().isEmpty() && Text3->text().isEmpty() && Text5->text().isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("USay column must have at least one entry."));
    return;
  }
  if (!HoldsNoSeparator({Text1, Text4, Text6, Text2, Text3, Text5})) return;
  const QString line =
      BuildISayLine({Text1->text(), Text4->text(), Text6->text()}, {Text2->text(), Text3->text(), Text5->text()});
  ISayFileText += line + kCrLf;
  CollapseLineBreaks(ISayFileText);
  SaveISayFile(kCrLf + ISayFileText + kCrLf);
  ClearBoxes({Text1, Text4, Text6, Text2, Text3, Text5});
  ListISays();
}

void ISay::Image2_Click() {
  const QString triggers = SelectedText(List1);
  if (triggers.isEmpty() || SelectedText(List2).isEmpty()) return;
  int r = 0;
  while (r < kISayRows && ISayTriggerLabels[r] != triggers) ++r;
  if (r == kISayRows) return;
  ISayEdit& edit = Form<ISayEdit>();
  edit.show();
  const QString* t = ISayTriggers[r];
  const QString* a = ISayAnswers[r];
  edit.Text1->setText(t[0]);
  edit.Text4->setText(t[1]);
  edit.Text6->setText(t[2]);
  const int n = AnswerCount(r);
  edit.Text2->setText(n >= 1 ? a[0] : QString());
  edit.Text3->setText(n >= 2 ? a[1] : QString());
  edit.Text5->setText(n >= 3 ? a[2] : QString());

  QString key;
  for (int c = 0; c < 3; ++c)
    if (!t[c].isEmpty()) key += t[c] + "#";
  if (n == 1)
    key += a[0];
  else if (n == 2)
    key += a[0] + "%" + a[1];
  else if (n == 3)
    key += a[0] + "$" + a[1] + "$" + a[2];
  ISayEditKey = key;
}

void ISay::Image3_Click() {
  const QString triggers = SelectedText(List1);
  if (triggers.isEmpty() || SelectedText(List2).isEmpty()) return;
  QString key = triggers;
  key.replace(QLatin1String(" - "), QLatin1String("#"));
  key += QLatin1Char('#');
  const QStringList lines = ISayFileText.split(kCrLf);
  const auto found = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(key); });
  if (found == lines.end()) return;
  ReplaceWholeLines(ISayFileText, *found, std::nullopt);
  SaveISayFile(ISayFileText + kCrLf);
  ListISays();
}

// --- ISayEdit ------------------------------------------------------------------

namespace {

constexpr int kEditWidth = 599, kEditHeight = 309;
const int kEditTops[3] = {90, 143, 201};

QLabel* EditLabel(QWidget* parent, const char* name, const QString& text, const QRect& r) {
  auto* label = Place(new QLabel(text, parent), name, r);
  QFont f(QStringLiteral("Arial Black"));
  f.setPointSizeF(14.25);
  f.setBold(true);
  label->setFont(f);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

}  // namespace

ISayEdit::ISayEdit() {
  setObjectName(QStringLiteral("ISayEdit"));
  setWindowTitle(QStringLiteral("I Say You Say Edit"));
  // Closing it unloads it and discards the edit.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  DesignSize(this, kEditWidth * 15, kEditHeight * 15);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(238, 196, 225));
  setPalette(pal);
  Label1 = EditLabel(this, "Label1", QStringLiteral("Make your changes and click Save."), {117, 4, 383, 33});
  Label6 = EditLabel(this, "Label6", QStringLiteral("I Say..."), {132, 59, 150, 28});
  Label7 = EditLabel(this, "Label7", QStringLiteral("You Say..."), {392, 58, 170, 28});
  Label2 = EditLabel(this, "Label2", QStringLiteral("or"), {150, 114, 40, 26});
  Label3 = EditLabel(this, "Label3", QStringLiteral("or"), {150, 170, 40, 26});
  Label4 = EditLabel(this, "Label4", QStringLiteral("or"), {426, 114, 40, 26});
  Label5 = EditLabel(this, "Label5", QStringLiteral("or"), {426, 170, 40, 26});
  QLineEdit** say[3] = {&Text1, &Text4, &Text6};
  QLineEdit** youSay[3] = {&Text2, &Text3, &Text5};
  const char* sayNames[3] = {"Text1", "Text4", "Text6"};
  const char* youSayNames[3] = {"Text2", "Text3", "Text5"};
  for (int i = 0; i < 3; ++i) {
    *say[i] = Place(new QLineEdit(this), sayNames[i], {24, kEditTops[i], 279, 22});
    *youSay[i] = Place(new QLineEdit(this), youSayNames[i], {308, kEditTops[i], 279, 22});
  }
  Command1 = Place(new QPushButton(QStringLiteral("Save"), this), "Command1", {249, 252, 81, 33});
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(14.25);
  f.setBold(true);
  Command1->setFont(f);
  Command1->setStyleSheet(QStringLiteral("background-color: rgb(202, 192, 227);"));
  connect(Command1, &QPushButton::clicked, this, &ISayEdit::Command1_Click);
  Form_Load();
  vexa::qt::CentreOnScreen(this);  // by the rescaled size
}

void ISayEdit::Form_Load() { vexa::qt::RescaleFixedToScreen(this); }

void ISayEdit::Command1_Click() {
  if (!HoldsNoSeparator({Text1, Text4, Text6, Text2, Text3, Text5})) return;
  const QString line =
      BuildISayLine({Text1->text(), Text4->text(), Text6->text()}, {Text2->text(), Text3->text(), Text5->text()});
  CollapseLineBreaks(ISayFileText);
  ClearBoxes({Text1, Text4, Text6, Text2, Text3, Text5});
  // A line no longer there (the file changed since the entry was opened)
  // is not replaced, and the edit is lost.
  ReplaceWholeLines(ISayFileText, ISayEditKey, line);
  ISay& list = Form<ISay>();
  list.List1->clear();
  list.List2->clear();
  CollapseLineBreaks(ISayFileText);
  SaveISayFile(ISayFileText + kCrLf);
  ISayFileText = kCrLf + ISayFileText;
  list.ListISays();
  hide();
}
