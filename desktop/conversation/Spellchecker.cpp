#include "conversation/Spellchecker.h"

#include <algorithm>

#include "common/SettingsFile.h"
#include "common/Windows.h"
#include "common/helpers.h"
#include "controls/PaintedWindow.h"
#include "conversation/TextLines.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "state/ConversationState.h"

using vexa::qt::Form;

namespace {

const QString kSpellFile = QStringLiteral("Data\\Spellchecker.dat");
const QString kCrLf = QStringLiteral("\r\n");

QString TrimBlanks(const QString& s) {
  qsizetype from = 0, to = s.size();
  while (from < to && s[from] == QLatin1Char(' ')) ++from;
  while (to > from && s[to - 1] == QLatin1Char(' ')) --to;
  return s.mid(from, to - from);
}

// The list box's text: its selected row, or "" with none.
QString SelectedText(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

QString RowText(const QListWidget* list, int row) {
  const QListWidgetItem* item = list->item(row);
  return item ? item->text() : QString();
}

// The file as the windows write it: CR LF, the pairs, CR LF. A file that
// exists but could not be read is not replaced; that, or a failed write, is
// told, so the change does not just vanish from the lists.
void SaveSpellFile() {
  if (!SpellFileReadable) {
    vexa::qt::MsgBox(ChangeNotWrittenText(kSpellFile), vexa::kMbOk | vexa::kMbIconError);
    return;
  }
  SaveWholeTextOrSay(kSpellFile, kCrLf + SpellFileText + kCrLf);
}

struct SpellPair {
  QString misspelling, correction;
};

// The pair that starts at or after `start`; `start` moves past its line.
// False at the end of the pairs: a last pair without its line end is not
// loaded.
bool NextSpellPair(const QString& text, qsizetype& start, SpellPair& pair) {
  const qsizetype hash = text.indexOf(QLatin1Char('#'), start);
  if (hash < 0) return false;
  const qsizetype end = text.indexOf(kCrLf, hash);
  if (end < 0) return false;
  // The misspelling starts at its own line: a line without "#" before it
  // is not a pair and is left out rather than glued to this one.
  const qsizetype lineStart = std::max(start, text.lastIndexOf(QLatin1Char('\n'), hash) + 1);
  pair.misspelling = text.mid(lineStart, hash - lineStart);
  pair.correction = text.mid(hash + 1, end - hash - 1);
  for (QString* part : {&pair.misspelling, &pair.correction}) {
    part->remove(QLatin1Char('\r'));
    part->remove(QLatin1Char('\n'));
  }
  start = end + 2;
  return true;
}

// Whether the user was told, since the list last loaded whole, that it was
// cut: once is enough while the list stays too long.
bool g_toldListCut = false;

// A list edited by hand can hold more pairs than the tables: those past
// them stay in the file but are not used, and the user is told how many.
void SaySpellListCut(const QString& text, qsizetype start) {
  if (g_toldListCut) return;
  g_toldListCut = true;
  int left = 1;
  for (SpellPair pair; NextSpellPair(text, start, pair);) ++left;
  vexa::qt::MsgBox(QStringLiteral("The spelling list holds %1 pairs more than the %2 it can use, and the last %1 "
                                  "are not used. Delete pairs in the Spell Checker to make room for them.")
                       .arg(left)
                       .arg(kSpellPairs),
                   vexa::kMbOk | vexa::kMbIconWarning);
}

constexpr int kWidth = 560, kHeight = 316;
const QRect kList1(16, 44, 200, 150), kList2(226, 44, 200, 150);
const QRect kText1(16, 222, 170, 24), kText2(256, 222, 170, 24);
const QRect kEdit(444, 60, 96, 32), kDelete(444, 104, 96, 32), kSave(171, 264, 100, 36);
const QColor kTop(238, 196, 225), kBottom(202, 192, 227), kInk(40, 30, 70);

QPixmap Background(QSize size) {
  return PaintedBackground(size, {kWidth, kHeight}, kTop, kBottom, kInk, [](QPainter& p) {
    QFont f = p.font();
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRect(kList1.left(), 8, kList2.right() - kList1.left(), 30), Qt::AlignCenter,
               QStringLiteral("Spell Checker"));
    f.setPixelSize(11);
    p.setFont(f);
    const auto above = [](const QRect& box) { return QRect(box.left(), box.top() - 22, box.width(), 19); };
    p.drawText(above(kText1), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Misspelling"));
    p.drawText(above(kText2), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Correction"));
    p.drawText(QRect(kText1.right(), kText1.top(), kText2.left() - kText1.right(), kText1.height()), Qt::AlignCenter,
               QStringLiteral("change to"));
    const QColor face(70, 60, 150);
    PaintButtonFace(p, kEdit, face, QStringLiteral("Edit"));
    PaintButtonFace(p, kDelete, face, QStringLiteral("Delete"));
    PaintButtonFace(p, kSave, face, QStringLiteral("SAVE"));
  });
}

QLineEdit* Box(QWidget* parent, const char* name, const QRect& r) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QLatin1String(name));
  DesignGeometry(box, r.x(), r.y(), r.width(), r.height());
  return box;
}

PictureBox* HotSpot(QWidget* parent, const char* name, const QRect& r) {
  return NewHotSpot(parent, name, r.x(), r.y(), r.width(), r.height());
}

QListWidget* List(QWidget* parent, const char* name, const QRect& r) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QLatin1String(name));
  DesignGeometry(list, r.x(), r.y(), r.width(), r.height());
  return list;
}

}  // namespace

QString SpellCorrected(const QString& line) {
  QStringList words(401);
  SplitWords(line, words);
  QStringList misspelled;
  for (int i = 0; i < kSpellPairs; ++i) misspelled << MisspelledWords[i].toLower();
  QString result;
  for (QString word : words) {
    if (word.isEmpty()) break;
    // Later pairs see the word as corrected so far, so corrections chain. A
    // damaged pair (no misspelling) is passed over, not the end of the list.
    for (qsizetype i = 0; i < misspelled.size(); ++i)
      if (!misspelled[i].isEmpty() && misspelled[i] == word.toLower()) word = SpellCorrections[i];
    result += QLatin1Char(' ') + word;
  }
  result.replace(QLatin1String(" ."), QLatin1String("."));
  result.replace(QLatin1String(" ?"), QLatin1String("?"));
  result.replace(QLatin1String(" !"), QLatin1String("!"));
  return TrimBlanks(result);
}

// --- Spellchecker --------------------------------------------------------------

Spellchecker::Spellchecker() {
  Picture1 = SetUpPaintedDialog(this, "Spellchecker", "Spellcheker", {kWidth, kHeight});
  List1 = List(Picture1, "List1", kList1);
  List2 = List(Picture1, "List2", kList2);
  Text1 = Box(Picture1, "Text1", kText1);
  Text2 = Box(Picture1, "Text2", kText2);
  Image1 = HotSpot(Picture1, "Image1", kEdit);
  Image2 = HotSpot(Picture1, "Image2", kDelete);
  Image3 = HotSpot(Picture1, "Image3", kSave);
  connect(List1, &QListWidget::currentRowChanged, this, &Spellchecker::List1_Click);
  connect(List2, &QListWidget::currentRowChanged, this, &Spellchecker::List2_Click);
  connect(Image1, &PictureBox::Click, this, &Spellchecker::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &Spellchecker::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &Spellchecker::Image3_Click);
  Form_Load();
}

void Spellchecker::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  Picture1->setPixmap(Background(Picture1->size()));
  ListSpellCheker();
}

void Spellchecker::ListSpellCheker() {
  List1->clear();
  List2->clear();
  for (int i = 0; i < kSpellPairs; ++i) {
    MisspelledWords[i].clear();
    SpellCorrections[i].clear();
  }
  SpellFileReadable = true;
  if (!DataFileExists(kSpellFile)) return;
  bool read = false;
  QString text = ReadWholeText(kSpellFile, &read);
  if (!read) {
    SpellFileReadable = false;
    return;
  }
  CollapseLineBreaks(text);
  SpellFileText = text;

  qsizetype start = 0;
  int index = 0;
  for (SpellPair pair; NextSpellPair(text, start, pair);) {
    if (index == kSpellPairs) {
      SaySpellListCut(text, start);
      return;
    }
    MisspelledWords[index] = pair.misspelling;
    SpellCorrections[index] = pair.correction;
    List1->addItem(pair.misspelling);
    List2->addItem(pair.correction);
    ++index;
  }
  g_toldListCut = false;
}

void Spellchecker::List1_Click() { List2->setCurrentRow(List1->currentRow()); }

void Spellchecker::List2_Click() { List1->setCurrentRow(List2->currentRow()); }

void Spellchecker::Image1_Click() {
  if (SelectedText(List1).isEmpty() || SelectedText(List2).isEmpty()) return;
  const QString misspelling = SelectedText(List1);
  const QString correction = RowText(List2, List1->currentRow());
  SpellEdit& edit = Form<SpellEdit>();
  edit.show();
  edit.Text1->setText(misspelling);
  edit.Text3->setText(misspelling);
  edit.Text2->setText(correction);
  edit.Text4->setText(correction);
}

void Spellchecker::Image2_Click() {
  const QString misspelling = SelectedText(List1);
  if (misspelling.isEmpty()) return;
  ReplaceWholeLines(SpellFileText, misspelling + "#" + RowText(List2, List1->currentRow()), std::nullopt);
  SaveSpellFile();
  ListSpellCheker();
}

void Spellchecker::Image3_Click() {
  if (Text1->text().isEmpty() || Text2->text().isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral(
        "Both textboxes must be filled. One with the incorrect spelling and one with the correct spelling."));
    return;
  }
  // A pair past the tables would be saved but never loaded: the list says
  // it is full instead.
  if (List1->count() >= kSpellPairs) {
    vexa::qt::MsgBox(
        QStringLiteral("The spelling list is full: it holds %1 pairs. Delete a pair before you add another.")
            .arg(kSpellPairs));
    return;
  }
  SpellFileText += Text1->text() + "#" + Text2->text() + kCrLf;
  CollapseLineBreaks(SpellFileText);
  Text1->clear();
  Text2->clear();
  SaveSpellFile();
  ListSpellCheker();
}

// --- SpellEdit -----------------------------------------------------------------

SpellEdit::SpellEdit() {
  Picture1 = SetUpPaintedDialog(this, "SpellEdit", "Spellchecker Edit", {420, 150});
  Label1 = new QLabel(QStringLiteral("Make your changes and click Save."), Picture1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  DesignGeometry(Label1, 10, 8, 400, 24);
  Text1 = Box(Picture1, "Text1", {16, 48, 180, 24});
  Text2 = Box(Picture1, "Text2", {224, 48, 180, 24});
  // The pair as it was, kept out of sight.
  Text3 = Box(Picture1, "Text3", {16, 400, 180, 24});
  Text4 = Box(Picture1, "Text4", {224, 400, 180, 24});
  Command1 = new QPushButton(QStringLiteral("Save"), Picture1);
  Command1->setObjectName(QStringLiteral("Command1"));
  DesignGeometry(Command1, 160, 96, 100, 32);
  connect(Command1, &QPushButton::clicked, this, &SpellEdit::Command1_Click);
  vexa::qt::RescaleFixedToScreen(this);
  Picture1->setPixmap(PaintedBackground(Picture1->size(), {420, 150}, kTop, kBottom, kInk, [](QPainter&) {}));
}

void SpellEdit::Command1_Click() {
  ReplaceWholeLines(SpellFileText, Text3->text() + "#" + Text4->text(), Text1->text() + "#" + Text2->text());
  Spellchecker& list = Form<Spellchecker>();
  list.List1->clear();
  list.List2->clear();
  CollapseLineBreaks(SpellFileText);
  SaveSpellFile();
  list.ListSpellCheker();
  hide();
}
