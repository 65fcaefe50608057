/*
 * Builds the sequencer window and carries edits between its boxes, the shared SequenceSteps table
 * and the sequence file. The constructor creates and connects the controls, then Form_Load fills
 * them from the shared state and the data folder. Row handlers write each change to the box and to
 * its entry at r - 1, so the table stays current without a save. Storing turns the table into one
 * text record through SequenceRecordFields, and Image1_Click splits such a record back into it.
 * Setting a length box from code runs LengthBox_Change as well, so the order of box and entry
 * writes matters.
 */
#include "awareness/Sequence.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>

#include "awareness/Awareness.h"
#include "awareness/AwarenessArt.h"
#include "awareness/ProfileFile.h"
#include "awareness/RecordText.h"
#include "awareness/SeqSaveProf.h"
#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "state/SequenceState.h"

using vexa::qt::Form;

namespace {

// Positions and sizes are in twips, which PlaceTwips, DesignSize and DesignPixels take.
constexpr int kWidth = 9870, kHeight = 7800;
constexpr int kRowTop = 1560, kRowPitch = 300, kRowHeight = 270;
constexpr int kPickerX = 1980, kProfileX = 2280, kLengthX = 4080, kSceneX = 4740, kScenePickerX = 6540;

QString ReadSequences() { return ReadWholeText(kAwarenessSequenceFile); }
// The saving helper reports a failed write to the user itself, so callers have no result to check.
void RewriteSequences(const QString& text) { SaveWholeTextOrSay(kAwarenessSequenceFile, text + kCrLf); }

}  // namespace

// The base class handles the event first, so cursor and selection work as usual. Click is sent
// only if the left button is let go inside the box: a press dragged out of it does not clear a
// row. Read-only boxes send it too.
void ClickBox::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit Click();
}

// Image1_Click reads these fields back by position, so the order here and its indexes must change
// together. Length is a variant holding a number or a text, hence the conversion through
// SequenceLengthText. Empty entries still write their comma, which keeps later fields in place.
QString SequenceRecordFields() {
  QString fields;
  for (const SequenceEntry& e : SequenceSteps) fields += e.Profile + QLatin1Char(',');
  for (const SequenceEntry& e : SequenceSteps) fields += SequenceLengthText(e.Length) + QLatin1Char(',');
  for (const SequenceEntry& e : SequenceSteps) fields += e.Scene + QLatin1Char(',');
  fields += QLatin1String(SequenceLoop ? "1," : "0,");
  return fields;
}

Sequence::Sequence() {
  setObjectName(QStringLiteral("Sequence"));
  setWindowTitle(QStringLiteral("Awareness Sequencer"));
  // Closing destroys the window and its controls. The steps and switches live outside it, so a new
  // window shows them again through Form_Load.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  DesignSize(this, kWidth, kHeight);

  auto button = [this](const char* name, int x, int y, int w, int h, const QString& caption) {
    auto* p = new PictureBox(this);
    p->setObjectName(QLatin1String(name));
    p->setCursor(Qt::PointingHandCursor);
    PlaceTwips(p, x, y, w, h);
    p->setPixmap(ButtonPicture(DesignPixels(w, h), caption));
    return p;
  };
  auto list = [this](const char* name, int x, int y, int w, int h) {
    auto* l = new QListWidget(this);
    l->setObjectName(QLatin1String(name));
    PlaceTwips(l, x, y, w, h);
    return l;
  };

  Check1 = new QCheckBox(this);
  Check1->setObjectName(QStringLiteral("Check1"));
  PlaceTwips(Check1, 240, 820, 200, 200);
  Option1 = new QRadioButton(this);
  Option1->setObjectName(QStringLiteral("Option1"));
  PlaceTwips(Option1, 1560, 820, 200, 200);
  Option2 = new QRadioButton(this);
  Option2->setObjectName(QStringLiteral("Option2"));
  PlaceTwips(Option2, 2460, 820, 200, 200);
  Image5 = button("Image5", 3360, 780, 900, 300, QStringLiteral("Clear"));
  List3 = list("List3", 6900, 120, 1900, 1140);
  Image1 = button("Image1", 8880, 120, 870, 270, QStringLiteral("Load"));
  Image2 = button("Image2", 8880, 420, 870, 270, QStringLiteral("Save"));
  Image3 = button("Image3", 8880, 720, 870, 270, QStringLiteral("Save As"));
  Image4 = button("Image4", 8880, 1020, 870, 270, QStringLiteral("Delete"));
  // The height matches the twenty rows: the last one ends 19 * 300 + 270 = 5970 twips below
  // kRowTop, and 20 * 300 - 30 is 5970 as well.
  List1 = list("List1", 120, kRowTop, 1800, 20 * kRowPitch - 30);
  List2 = list("List2", 6900, kRowTop, 2850, 20 * kRowPitch - 30);

  for (int r = 1; r <= 20; ++r) {
    const int y = kRowTop + (r - 1) * kRowPitch;
    // Files each box under its control number, which ProfileBox, LengthBox and SceneBox rely on.
    // Slot 0 of the array stays null.
    auto box = [&](int n, int x, int w, bool locked) {
      auto* t = new ClickBox(this);
      t->setObjectName(QStringLiteral("Text%1").arg(n));
      t->setReadOnly(locked);
      PlaceTwips(t, x, y, w, kRowHeight);
      texts_[n] = t;
    };
    // Scene boxes are numbered from the bottom up: row 1 gets boxes 1, 21 and 60, row 20 gets 20,
    // 40 and 41.
    box(r, kProfileX, 1740, true);
    box(20 + r, kLengthX, 600, false);
    box(61 - r, kSceneX, 1740, true);
    // The name's bytes are a temporary that lives until this call ends, so button must not keep
    // the pointer.
    pictures_[r] = button(QStringLiteral("Picture%1").arg(r).toLatin1().constData(), kPickerX, y, 240, kRowHeight,
                          QString::number(r));
    pictures_[41 - r] = button(QStringLiteral("Picture%1").arg(41 - r).toLatin1().constData(), kScenePickerX, y, 240,
                               kRowHeight, QStringLiteral("<"));
    connect(pictures_[r], &PictureBox::Click, this, [this, r] { ProfilePicker_Click(r); });
    // The handlers take the row, not the control's number: picture 40 calls ScenePicker_Click(1).
    connect(pictures_[41 - r], &PictureBox::Click, this, [this, r] { ScenePicker_Click(r); });
    connect(ProfileBox(r), &ClickBox::Click, this, [this, r] { ProfileBox_Click(r); });
    connect(SceneBox(r), &ClickBox::Click, this, [this, r] { SceneBox_Click(r); });
    connect(LengthBox(r), &ClickBox::Click, this, [this, r] { LengthBox_Click(r); });
    // This signal is not held back by loading_, so texts set by Form_Load and Image1_Click are
    // checked as typed ones are.
    connect(LengthBox(r), &QLineEdit::textChanged, this, [this, r] { LengthBox_Change(r); });
  }

  connect(Check1, &QCheckBox::toggled, this, [this] {
    if (!loading_) Check1_Click();
  });
  // A radio button also reports being switched off; the test of "on" lets only the newly chosen
  // one act.
  connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
    if (on && !loading_) Option1_Click();
  });
  connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
    if (on && !loading_) Option2_Click();
  });
  connect(Image1, &PictureBox::Click, this, &Sequence::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &Sequence::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &Sequence::Image3_Click);
  connect(Image4, &PictureBox::Click, this, &Sequence::Image4_Click);
  connect(Image5, &PictureBox::Click, this, &Sequence::Image5_Click);

  Form_Load();
}

void Sequence::Form_Load() {
  // Keeps the switch handlers quiet while the controls are set. Otherwise ticking Check1 for a
  // running sequence would call Check1_Click and start it again at step 1.
  loading_ = true;
  Tolerant([&] { vexa::qt::RescaleFixedToScreen(this); });
  vexa::qt::CentreOnScreen(this);
  List1->clear();
  List2->clear();
  List3->clear();
  List1->addItems(ListRecordNames(ReadAwarenessProfiles()));
  // Scene files in the order the folder lists them, each without its last
  // four characters (".scn").
  QDir scenes(AppFile(QStringLiteral("Scenes")));
  scenes.setNameFilters({QStringLiteral("*.scn*")});
  scenes.setFilter(QDir::Files);
  scenes.setSorting(QDir::Name | QDir::IgnoreCase);
  for (const QString& file : scenes.entryList()) List2->addItem(file.chopped(4));
  if (DataFileExists(kAwarenessSequenceFile)) List3->addItems(ListRecordNames(ReadSequences()));
  for (int r = 1; r <= 20; ++r) {
    const SequenceEntry& e = SequenceSteps[r - 1];
    ProfileBox(r)->setText(e.Profile);
    // A length held as text, such as "5" from a loaded record, becomes the number 5 here through
    // LengthBox_Change.
    LengthBox(r)->setText(SequenceLengthText(e.Length));
    SceneBox(r)->setText(e.Scene);
  }
  Check1->setChecked(SequenceOn);
  if (SequenceLoop)
    Option1->setChecked(true);
  else
    Option2->setChecked(true);
  loading_ = false;
}

// Starts or stops the sequence. A start needs a profile and a non-zero length in step 1; later
// steps are not checked here. On refusal, unticking the box runs this handler again through its
// signal, and that inner call takes the switch-off branch.
void Sequence::Check1_Click() {
  if (!Check1->isChecked()) {
    SequenceOn = false;
    return;
  }
  const SequenceEntry& first = SequenceSteps[0];
  if (first.Profile.isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("Add some profiles please!"));
    Check1->setChecked(false);
    SequenceOn = false;
    return;
  }
  const QString length = SequenceLengthText(first.Length);
  const std::optional<double> number = BasicNumber(length);
  if (length.isEmpty() || (number && *number == 0)) {
    vexa::qt::MsgBox(QStringLiteral("One of the sequences is not properly timed!"));
    Check1->setChecked(false);
    SequenceOn = false;
    return;
  }
  // AdvanceSequence counts messages against this copy of the length, so a later edit of step 1
  // does not change the step already running.
  SequenceStepLength = first.Length;
  SequenceStep = 1;
  LoadAwarenessProfile(first.Profile);
  SequenceMessageCount = 0;
  SequenceOn = true;
}

void Sequence::Option1_Click() { SequenceLoop = true; }
void Sequence::Option2_Click() { SequenceLoop = false; }

void Sequence::Image1_Click() {
  const QListWidgetItem* item = List3->currentItem();
  // A list can have a current item that is not selected, so both are checked; an empty name means
  // no choice.
  const QString name = item && item->isSelected() ? item->text() : QString();
  if (name.isEmpty() || !DataFileExists(kAwarenessSequenceFile)) return;
  const QString text = ReadSequences();
  const qsizetype head = FindRecord(text, name);
  if (head < 0) return;
  // Skips the record head, the name and the colon: for "Profile=Evening:" that is 8 + 7 + 1 = 16
  // characters.
  qsizetype at = head + kRecordHead.size() + name.size() + 1;
  QStringList fields;
  for (int k = 0; k < 61; ++k) fields << NextField(text, at);
  for (int r = 1; r <= 20; ++r) {
    SequenceEntry& e = SequenceSteps[r - 1];
    ProfileBox(r)->setText(fields[r - 1]);
    e.Profile = ProfileBox(r)->text();
    // Setting the box may correct the text, so the entry is read back from the box: a field "abc"
    // turns into "3" in both. An empty field stays empty, since this second write replaces the 3
    // that LengthBox_Change stores for it.
    LengthBox(r)->setText(fields[20 + r - 1]);
    e.Length = LengthBox(r)->text();
    SceneBox(r)->setText(fields[40 + r - 1]);
    e.Scene = SceneBox(r)->text();
  }
  // Field 60 is the loop switch. 1 selects Loop, 0 or unreadable text selects End, and another
  // number such as 2 leaves the present choice.
  const std::optional<short> loop = BasicShort(fields[60]);
  if (loop && *loop == 1) {
    SequenceLoop = true;
    Option1->setChecked(true);
  } else if (!loop || *loop == 0) {
    SequenceLoop = false;
    Option2->setChecked(true);
  }
}

void Sequence::Image2_Click() {
  std::optional<QString> saved = ReadForChange(kAwarenessSequenceFile);
  if (!saved) return;
  QString& text = *saved;
  const QListWidgetItem* item = List3->currentItem();
  const QString name = item && item->isSelected() ? item->text() : QString();
  const qsizetype head = name.isEmpty() ? -1 : FindRecord(text, name);
  const QString line = RecordLine(text, head);
  if (!line.isEmpty()) {
    // Whole records only: the old text keeps its "Profile=", so a sequence
    // whose name ends in this one's keeps its own steps.
    text.replace(line.chopped(kCrLf.size()), kRecordHead + name + QLatin1Char(':') + SequenceRecordFields());
  }
  RewriteSequences(text);
}

// The dialog does not block: this returns at once, and SeqSaveProf writes the record and adds the
// name to List3 when confirmed.
void Sequence::Image3_Click() {
  SeqSaveProf& dialog = Form<SeqSaveProf>();
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

void Sequence::Image4_Click() {
  const QListWidgetItem* item = List3->currentItem();
  const QString name = item && item->isSelected() ? item->text() : QString();
  if (name.isEmpty()) return;
  // takeItem hands over ownership, hence the delete. The name was copied above because item is
  // dangling from here on.
  delete List3->takeItem(List3->currentRow());
  std::optional<QString> saved = ReadForChange(kAwarenessSequenceFile);
  if (!saved) return;
  QString& text = *saved;
  const qsizetype head = FindRecord(text, name);
  if (head < 0) return;
  QString line = RecordLine(text, head);
  // Without a complete line, the record is taken to run to the end of the text.
  if (line.isEmpty()) line = text.mid(head);
  text.replace(line, QString());
  RewriteSequences(text);
}

// The boxes must be emptied before the entries: emptying a length box makes LengthBox_Change store
// 3, which the second loop then replaces with an empty text.
void Sequence::Image5_Click() {
  for (int n = 1; n <= 60; ++n) texts_[n]->setText(QString());
  for (SequenceEntry& e : SequenceSteps) {
    e.Profile = QLatin1String("");
    e.Length = QString(QLatin1String(""));
    e.Scene = QLatin1String("");
  }
}

void Sequence::ProfilePicker_Click(int r) {
  const QListWidgetItem* item = List1->currentItem();
  const QString name = item && item->isSelected() ? item->text() : QString();
  if (name.isEmpty()) return;
  ProfileBox(r)->setText(name);
  SequenceSteps[r - 1].Profile = name;
}

void Sequence::ProfileBox_Click(int r) {
  ProfileBox(r)->setText(QString());
  SequenceSteps[r - 1].Profile = QLatin1String("");
}

void Sequence::ScenePicker_Click(int r) {
  const QListWidgetItem* item = List2->currentItem();
  const QString name = item && item->isSelected() ? item->text() : QString();
  if (name.isEmpty()) return;
  SceneBox(r)->setText(name);
  SequenceSteps[r - 1].Scene = name;
}

void Sequence::SceneBox_Click(int r) {
  SceneBox(r)->setText(QString());
  SequenceSteps[r - 1].Scene = QLatin1String("");
}

void Sequence::LengthBox_Change(int r) {
  const QString text = LengthBox(r)->text();
  // Stored as int because SequenceLengthNumber and SequenceLengthText test for that type. Zero is
  // accepted here; Check1_Click refuses it for step 1.
  if (const std::optional<short> n = BasicShort(text)) {
    SequenceSteps[r - 1].Length = int(*n);
    return;
  }
  // The box stays blank so that a new number can be typed, while the step already counts as 3.
  if (text.isEmpty()) {
    SequenceSteps[r - 1].Length = 3;
    return;
  }
  // This triggers the handler once more, now with a readable "3", so the nesting ends there.
  LengthBox(r)->setText(QStringLiteral("3"));
  SequenceSteps[r - 1].Length = 3;
}

// The entry is written after the box, as LengthBox_Change has just set it to 3.
void Sequence::LengthBox_Click(int r) {
  LengthBox(r)->setText(QString());
  SequenceSteps[r - 1].Length = QString(QLatin1String(""));
}

void Sequence::paintEvent(QPaintEvent*) {
  // The captions are drawn into a pixmap that is kept until the window's size changes; other
  // repaints only copy it.
  if (background_.size() != size())
    background_ = AwareBackground(size(), QSize(kWidth, kHeight), [](QPainter& p) {
      AwareLabel(p, 240, 120, QStringLiteral("Awareness Sequencer"), 380);
      AwareLabel(p, 480, 830, QStringLiteral("On/Off"), 160);
      AwareLabel(p, 1560, 560, QStringLiteral("End Behavior"), 150, false);
      AwareLabel(p, 1800, 830, QStringLiteral("Loop"), 160);
      AwareLabel(p, 2700, 830, QStringLiteral("End"), 160);
      AwareLabel(p, 5160, 700, QStringLiteral("Saved sequences"), 160);
      AwareLabel(p, 120, 1300, QStringLiteral("Profiles"));
      AwareLabel(p, kProfileX, 1300, QStringLiteral("Profile"));
      AwareLabel(p, kLengthX, 1300, QStringLiteral("Turns"));
      AwareLabel(p, kSceneX, 1300, QStringLiteral("Scene"));
      AwareLabel(p, 6900, 1300, QStringLiteral("Scenes"));
    });
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
}
