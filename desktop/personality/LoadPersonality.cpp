/*
 * Shows a window that lists the stored personalities, loads the picked one, edits notes and holds
 * the autosave timer. Its widgets lie over a painted background and work mostly on globals:
 * PersonalityName, PersonalityFileText, PersonalityNote and the autosave settings. Picking a row
 * only changes the note shown; the loaded personality changes once Image1_Click has saved the
 * current one, read the new file and had it accepted. noteOf_ remembers whose note the box holds
 * and has to be set by whoever refills the box, since Image2_Click writes to that name's file.
 */
#include "personality/LoadPersonality.h"

#include <QCloseEvent>
#include <QDir>
#include <QShowEvent>

#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "controls/PaintedWindow.h"
#include "personality/BoxText.h"
#include "personality/PersonalityFiles.h"
#include "personality/SavePersonality.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "state/AppFlags.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"

using vexa::qt::Form;

namespace {

// Design coordinates, before any rescaling to the screen. Painting and widgets use the same
// rectangles, so a change here moves a button's painted face together with its hot spot.
constexpr int kWidth = 430, kHeight = 320;
const QRect kList(16, 44, 180, 214), kLoaded(212, 62, 200, 24), kNote(212, 112, 200, 118), kSaveNote(212, 238, 200, 28),
    kInterval(330, 278, 40, 24), kLoad(16, 270, 180, 36);
const QColor kTop(214, 226, 250), kBottom(190, 200, 236), kInk(30, 40, 80), kFace(60, 80, 160);

QPixmap Background(QSize size) {
  return PaintedBackground(size, {kWidth, kHeight}, kTop, kBottom, kInk, [](QPainter& p) {
    QFont f = p.font();
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRect(0, 8, kWidth, 30), Qt::AlignCenter, QStringLiteral("Choose Personality"));
    f.setPixelSize(11);
    p.setFont(f);
    // The caption strip over a box: for kLoaded, whose top is 62, it starts at y 44 and is 16
    // high, which leaves 2 free above the box.
    const auto above = [](const QRect& r) { return QRect(r.left(), r.top() - 18, r.width(), 16); };
    p.drawText(above(kLoaded), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Loaded personality"));
    p.drawText(above(kNote), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Note"));
    p.drawText(QRect(212, kInterval.top(), kInterval.left() - 216, kInterval.height()),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Auto-save every"));
    p.drawText(QRect(kInterval.right() + 6, kInterval.top(), 60, kInterval.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("minutes"));
    PaintButtonFace(p, kSaveNote, kFace, QStringLiteral("Save Note"));
    PaintButtonFace(p, kLoad, kFace, QStringLiteral("Load"));
  });
}

// The current row has to be selected as well; one that is merely current counts as no choice and
// gives an empty name.
QString SelectedName(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

}  // namespace

QString PersonalityNoteFile(const QString& name) { return PersonalitiesFolder() + name + QStringLiteral(".not"); }

namespace {

// With no file, or one that cannot be read, the box and PersonalityNote stay as they are, so
// callers empty the box first; otherwise the previous note would remain under the new name. The CR
// LF that Image2_Click puts at the end of the file is dropped here.
void ShowNote(QPlainTextEdit* box, const QString& name) {
  const QString file = PersonalityNoteFile(name);
  if (!DataFileExists(file)) return;
  bool ok = false;
  QString note = ReadWholeText(file, &ok);
  if (!ok) return;
  note.remove(QLatin1Char('\r'));
  note.remove(QLatin1Char('\n'));
  PersonalityNote = note;
  box->setPlainText(PersonalityNote);
}

}  // namespace

void LoadPersonalityNotes(const QString& name) { ShowNote(Form<LoadPersonality>().Text1, name); }

// The file names without their last four characters, sorted without regard to case: "Anna.mem"
// gives "Anna". Hidden files are listed too.
QStringList ListPersonalities() {
  QStringList names;
  const QDir folder(AppFile(PersonalitiesFolder()));
  for (const QString& file :
       folder.entryList({QStringLiteral("*.mem*")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
    names << file.left(file.size() - 4);
  return names;
}

// The signals are connected before Form_Load fills the widgets, so the first texts already pass
// through Text1_Change and Text2_Change; the widgets those handlers use have to exist by then.
LoadPersonality::LoadPersonality() {
  Picture1 = SetUpPaintedDialog(this, "LoadPersonality", "Choose Personality", {kWidth, kHeight});
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  List1 = new QListWidget(Picture1);
  List1->setObjectName(QStringLiteral("List1"));
  DesignGeometry(List1, kList.x(), kList.y(), kList.width(), kList.height());
  Label1 = new QLabel(Picture1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Label1->setAutoFillBackground(true);
  DesignGeometry(Label1, kLoaded.x(), kLoaded.y(), kLoaded.width(), kLoaded.height());
  Text1 = new QPlainTextEdit(Picture1);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DesignGeometry(Text1, kNote.x(), kNote.y(), kNote.width(), kNote.height());
  Text2 = new QLineEdit(Picture1);
  Text2->setObjectName(QStringLiteral("Text2"));
  DesignGeometry(Text2, kInterval.x(), kInterval.y(), kInterval.width(), kInterval.height());
  Image1 = NewHotSpot(Picture1, "Image1", kLoad.x(), kLoad.y(), kLoad.width(), kLoad.height());
  Image2 = NewHotSpot(Picture1, "Image2", kSaveNote.x(), kSaveNote.y(), kSaveNote.width(), kSaveNote.height());
  // Only a row the user picks shows its note: the list making a row current
  // by itself (as it does when it takes the focus) changes nothing.
  connect(List1, &QListWidget::itemSelectionChanged, this, &LoadPersonality::List1_Click);
  connect(Text1, &QPlainTextEdit::textChanged, this, &LoadPersonality::Text1_Change);
  connect(Text2, &QLineEdit::textChanged, this, &LoadPersonality::Text2_Change);
  connect(Image1, &PictureBox::Click, this, &LoadPersonality::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &LoadPersonality::Image2_Click);
  connect(&SavePersonalityTimer, &vexa::qt::Timer::Tick, this, &LoadPersonality::SavePersonalityTimer_Timer);
  Form_Load();
}

void LoadPersonality::Form_Load() {
  UserBusy = true;
  Tolerant([this] {
    vexa::qt::RescaleFixedToScreen(this);
    Picture1->setPixmap(Background(Picture1->size()));
  });
  ShowContents();
}

void LoadPersonality::ShowContents() {
  Tolerant([this] { FillList(); });
  Label1->setText(PersonalityName);
  Text2->setText(QString::number(AutosaveMinutes));
}

void LoadPersonality::FillList() {
  List1->clear();
  List1->addItems(ListPersonalities());
  Tolerant([this] { ShowLoadedNote(); });
}

void LoadPersonality::ShowLoadedNote() {
  List1->clearSelection();
  noteOf_ = PersonalityName;
  Text1->setPlainText(QString());
  // The window is registered only once its load has run, so the note goes
  // into this window's box directly.
  ShowNote(Text1, noteOf_);
}

void LoadPersonality::closeEvent(QCloseEvent* e) {
  if (AppExiting) {
    Form_Unload();
    e->accept();
    return;
  }
  // The user's close hides the window: its timer goes on saving.
  UserBusy = false;
  closed_ = true;
  e->ignore();
  hide();
}

// Shown again without a close, the window keeps the picked row and its note, typed changes
// included. It refreshes the note only when no row is selected and the loaded personality is no
// longer the one in noteOf_.
void LoadPersonality::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (closed_) {
    // Opened again after a close: as fresh as a new window.
    closed_ = false;
    UserBusy = true;
    ShowContents();
  } else if (SelectedName(List1).isEmpty() && noteOf_ != PersonalityName) {
    // Another personality was loaded meanwhile (a scene's own, a new one).
    Tolerant([this] { ShowLoadedNote(); });
  }
}

void LoadPersonality::Form_Unload() {
  UserBusy = false;
  SavePersonalityTimer.SetEnabled(false);
}

void LoadPersonality::List1_Click() {
  // A mouse press makes the row current before it selects it: the selected
  // row is the one clicked. With none picked the note shown stays.
  const QString name = SelectedName(List1);
  if (name.isEmpty()) return;
  noteOf_ = name;
  Text1->setPlainText(QString());
  LoadPersonalityNotes(name);
}

void LoadPersonality::Text1_Change() { PersonalityNote = BoxText(Text1); }

// An empty field is left empty so that a new number can be typed, and AutosaveMinutes is 2 in the
// meantime. Other text that gives no number is replaced by "2", which calls this method again
// through textChanged.
void LoadPersonality::Text2_Change() {
  if (const std::optional<short> minutes = SettingShort(Text2->text())) {
    AutosaveMinutes = *minutes;
    return;
  }
  if (!Text2->text().isEmpty()) Text2->setText(QStringLiteral("2"));
  AutosaveMinutes = 2;
}

// The timer is off from here to each exit, so that no autosave runs while the message boxes are
// open or the name and text are half changed. A new return has to switch it on again.
void LoadPersonality::Image1_Click() {
  SavePersonalityTimer.SetEnabled(false);
  const QString name = SelectedName(List1);
  if (name.isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("Please choose a personality."));
    SavePersonalityTimer.SetEnabled(true);
    return;
  }
  if (vexa::qt::MsgBox("Do you want to load " + name + "?", vexa::kMbYesNo, QStringLiteral("Load?")) != vexa::kIdYes) {
    SavePersonalityTimer.SetEnabled(true);
    return;
  }
  // Saved before the read, so that choosing the personality already loaded reads back its present
  // state, not an older file.
  Tolerant(SavePersonality);
  bool read = false;
  const QString text = ReadWholeText(PersonalitiesFolder() + name + QStringLiteral(".mem"), &read);
  if (!read) {
    // Going on with an empty memory would let the next save overwrite the
    // file that could not be read: the loaded personality stays.
    vexa::qt::MsgBox("The personality " + name + " could not be read.", vexa::kMbIconWarning);
    SavePersonalityTimer.SetEnabled(true);
    return;
  }
  // Name and text are both replaced before LoadPersonalityFiles runs, so the old pair is kept to
  // be put back when it reports failure.
  const QString previousName = PersonalityName, previousText = PersonalityFileText;
  PersonalityFileText = text;
  PersonalityName = name;
  bool loaded = true;
  Tolerant([&] { loaded = LoadPersonalityFiles(PersonalityFileText); });
  if (!loaded) {
    // Said by the load; the personality in use stays whole, name and all.
    PersonalityName = previousName;
    PersonalityFileText = previousText;
    SavePersonalityTimer.SetEnabled(true);
    return;
  }
  Label1->setText(PersonalityName);
  noteOf_ = PersonalityName;
  Text1->setPlainText(QString());
  Tolerant([] { LoadPersonalityNotes(PersonalityName); });
  SavePersonalityTimer.SetEnabled(true);
  AutosaveCounter = 0;
}

void LoadPersonality::Image2_Click() {
  // The note goes back to the personality it is the note of: a note picked
  // in the list never replaces the loaded personality's.
  const QString owner = noteOf_.isEmpty() ? PersonalityName : noteOf_;
  if (vexa::qt::MsgBox("Do you want to save the note for " + owner + " Personality?", vexa::kMbYesNo,
                       QStringLiteral("Save Note?")) != vexa::kIdYes)
    return;
  SaveWholeTextOrSay(PersonalityNoteFile(owner), PersonalityNote + QStringLiteral("\r\n"));
}

// The counter is set back before the save, so a save that fails is tried again only after a full
// round of ticks, not at the next one. A successful load restarts the round as well.
void LoadPersonality::SavePersonalityTimer_Timer() {
  ++AutosaveCounter;
  if (AutosaveCounter > AutosaveMinutes) {
    AutosaveCounter = 0;
    Tolerant(SavePersonality);
  }
}
