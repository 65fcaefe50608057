/*
 * Builds the playlist editor and its save dialog, and turns their clicks into reads and writes of
 * two shared texts. MusicFilesText is the list the player steps through; selecting a library
 * entry, loading a playlist or clearing the list replaces it. MusicLibraryText keeps the library,
 * in which names are looked up when an entry is added or saved. An entry's path travels as item
 * data from the library or a loaded file through List2 into PlaylistText. SaveList hands its name
 * to WritePlaylist and shows it in the two lists of playlists only once the file is written.
 */
#include "activities/MusicList.h"

#include <QFile>

#include "activities/Player.h"
#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "controls/PaintedWindow.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "state/MusicState.h"

using vexa::qt::Form;

namespace {

// "Rock" becomes Data\Rock.mpd, a relative name: direct QFile calls need AppFile around it, as in
// Command4_Click.
QString PlaylistFile(const QString& name) { return QStringLiteral("Data\\") + name + QStringLiteral(".mpd"); }

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h) {
  auto* b = new QPushButton(QLatin1String(caption), parent);
  b->setObjectName(QLatin1String(name));
  DesignGeometry(b, x, y, w, h);
  return b;
}

// The path a List2 entry stands for, when it is known.
constexpr int kTrackPath = Qt::UserRole;

// A list can keep a current item that is no longer selected, so both are tested. The callers take
// an empty result as "nothing chosen".
QString SelectedText(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

}  // namespace

MusicList::MusicList() {
  setObjectName(QStringLiteral("MusicList"));
  setWindowTitle(QStringLiteral("Music List"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // Closing destroys the window and with it the unsaved entries of List2, so no pointer to its
  // widgets may outlive a close.
  setAttribute(Qt::WA_DeleteOnClose);
  // DesignSize takes twips, 15 to a pixel, while the DesignGeometry calls take pixels.
  DesignSize(this, 520 * 15, 420 * 15);
  auto list = [this](const char* name, int x, int y, int w, int h) {
    auto* l = new QListWidget(this);
    l->setObjectName(QLatin1String(name));
    DesignGeometry(l, x, y, w, h);
    return l;
  };
  List1 = list("List1", 8, 8, 220, 300);
  List2 = list("List2", 272, 28, 240, 280);
  List3 = list("List3", 8, 316, 220, 96);
  Label1 = new QLabel(QStringLiteral("MusicList:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  DesignGeometry(Label1, 272, 8, 70, 18);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  DesignGeometry(Label2, 344, 8, 168, 18);
  Command5 = Button(this, "Command5", ">", 236, 140, 28, 28);
  Command7 = Button(this, "Command7", "X", 236, 176, 28, 28);
  Command6 = Button(this, "Command6", "Clear List", 272, 316, 116, 26);
  Command1 = Button(this, "Command1", "Load", 396, 316, 116, 26);
  Command2 = Button(this, "Command2", "Save", 272, 350, 116, 26);
  Command3 = Button(this, "Command3", "Save As...", 396, 350, 116, 26);
  Command4 = Button(this, "Command4", "Delete", 272, 384, 116, 26);

  // Emptying the list reports row -1, which must not play anything. The signal comes with a change
  // of row, so a click on the row that is already current does not start the track again.
  connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) List1_Click();
  });
  connect(Command1, &QPushButton::clicked, this, &MusicList::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &MusicList::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &MusicList::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &MusicList::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &MusicList::Command5_Click);
  connect(Command6, &QPushButton::clicked, this, &MusicList::Command6_Click);
  connect(Command7, &QPushButton::clicked, this, &MusicList::Command7_Click);
  Form_Load();
}

void MusicList::ShowLibrary(const QStringList& names) {
  List1->clear();
  List1->addItems(names);
}

QStringList MusicList::LibraryNames() const {
  QStringList names;
  for (int i = 0; i < List1->count(); ++i) names << List1->item(i)->text();
  return names;
}

void MusicList::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleFixedToScreen(this); });
  Tolerant([this] {
    if (!DataFileExists(kMusicLibraryFile)) return;
    // Both texts start out as the same library; later only MusicFilesText is exchanged for a
    // playlist. Without a library file both keep what they held.
    MusicFilesText = ReadWholeText(kMusicLibraryFile);
    MusicLibraryText = MusicFilesText;
    if (const std::optional<int> count = MusicListCount(MusicFilesText))
      List1->addItems(MusicDisplayNames(MusicFilesText, *count));
  });
  Label2->clear();
  List3->addItems(SavedPlaylistNames());
}

void MusicList::List1_Click() {
  const QString name = SelectedText(List1);
  if (name.isEmpty() || !DataFileExists(kMusicLibraryFile)) return;
  // The file is read again because it may have changed since List1 was filled. Row and name go
  // into the lookup together: the row tells equal names apart, the name reveals a row that has
  // moved.
  MusicFilesText = ReadWholeText(kMusicLibraryFile);
  const std::optional<QString> path = MusicPathOfRow(MusicFilesText, List1->currentRow(), name);
  if (!path) {
    // The list was filled before a scan of another folder.
    vexa::qt::MsgBox(name + QStringLiteral(" is no longer in the music library. Please scan the directory again."));
    return;
  }
  CurrentMusicFile = *path;
  Form<Player>().wmp1->SetURL(*path);
  // Rows count from 0 and tracks from 1, so row 0 is track 1 and the next one in order is 2. After
  // the last row the index lies past the count, which Player::Step turns back to 1.
  MusicTrackIndex = List1->currentRow() + 2;
}

void MusicList::Command1_Click() {
  // AddPlaylistEntries appends, so the old entries have to go first for a load to replace them.
  List2->clear();
  const QString name = SelectedText(List3);
  if (name.isEmpty()) return;
  bool ok = false;
  const QString text = ReadWholeText(PlaylistFile(name), &ok);
  if (!ok) {
    vexa::qt::MsgBox(QStringLiteral("The playlist ") + name + QStringLiteral(" could not be read."));
    return;
  }
  // Assigned only after a good read: an unreadable playlist leaves the player with the list it
  // had.
  MusicFilesText = text;
  const std::optional<int> count = MusicListCount(MusicFilesText);
  if (!count) return;
  AddPlaylistEntries(MusicFilesText, *count);
  Label2->setText(name);
}

void MusicList::AddPlaylistEntries(const QString& text, int count) {
  const QStringList names = MusicDisplayNames(text, count);
  // Both calls walk the same lines with the same count, so names and paths have equal length and
  // one index serves both.
  const QStringList paths = MusicLinePaths(text, count);
  for (qsizetype i = 0; i < names.size(); ++i) {
    auto* item = new QListWidgetItem(names[i], List2);
    // An entry without a path stays unmarked; PlaylistText then looks its name up in the library.
    if (!paths[i].isEmpty()) item->setData(kTrackPath, paths[i]);
  }
}

bool MusicList::WritePlaylist(const QString& name) {
  QStringList names, paths;
  for (int i = 0; i < List2->count(); ++i) {
    names << List2->item(i)->text();
    // An entry without stored data yields an empty string here, keeping the two lists in step.
    paths << List2->item(i)->data(kTrackPath).toString();
  }
  QString missing;
  // The text is complete before the file is touched, so an unknown name leaves an existing
  // playlist as it was.
  const std::optional<QString> text = PlaylistText(names, MusicLibraryText, &missing, paths);
  if (!text) {
    vexa::qt::MsgBox(missing + QStringLiteral(" is not in the music library, so the list was not saved."));
    return false;
  }
  if (!SaveWholeText(PlaylistFile(name), *text + QStringLiteral("\r\n"))) {
    vexa::qt::MsgBox(QStringLiteral("The playlist ") + name + QStringLiteral(" could not be saved."));
    return false;
  }
  return true;
}

void MusicList::Command2_Click() {
  const QString name = SelectedText(List3);
  if (name.isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("Please select a profile."));
    return;
  }
  // An empty list is not written over a saved playlist.
  if (List2->count() == 0) return;
  if (WritePlaylist(name)) vexa::qt::MsgBox(QStringLiteral("Saved."));
}

void MusicList::Command3_Click() {
  SaveList& save = Form<SaveList>();
  save.show();
  save.raise();
}

void MusicList::Command4_Click() {
  QListWidgetItem* item = List3->currentItem();
  const QString name = SelectedText(List3);
  if (name.isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("Please select a profile to delete."));
    return;
  }
  const QString path = AppFile(PlaylistFile(name));
  // A file that is already gone counts as deleted, and its entry still leaves List3. A failed
  // removal keeps the entry.
  if (QFile::exists(path) && !QFile::remove(path)) {
    vexa::qt::MsgBox(QStringLiteral("The playlist ") + name + QStringLiteral(" could not be deleted."));
    return;
  }
  // Deleting a QListWidgetItem also takes it out of its list. It is not null here, since
  // SelectedText found a name in it.
  delete item;
}

void MusicList::Command5_Click() {
  const QString name = SelectedText(List1);
  if (name.isEmpty()) return;
  auto* item = new QListWidgetItem(name, List2);
  // Looked up in MusicLibraryText because MusicFilesText may hold a playlist, whose rows do not
  // match those of List1. If no path is found the entry is added all the same, and WritePlaylist
  // searches again by name.
  if (const std::optional<QString> path = MusicPathOfRow(MusicLibraryText, List1->currentRow(), name))
    item->setData(kTrackPath, *path);
}

void MusicList::Command6_Click() {
  // Clearing also hands the player the whole library again instead of the loaded playlist.
  MusicFilesText = MusicLibraryText;
  Label2->setText(QStringLiteral("Main List"));
  List2->clear();
}

void MusicList::Command7_Click() {
  QListWidgetItem* item = List2->currentItem();
  if (item && item->isSelected()) delete item;
}

namespace {
constexpr int kSaveWidth = 260, kSaveHeight = 110;
}

SaveList::SaveList() {
  Picture0 = SetUpPaintedDialog(this, "SaveList", "SaveList", {kSaveWidth, kSaveHeight});
  Label1 = new QLabel(QStringLiteral("Name your list and click save."), Picture0);
  Label1->setObjectName(QStringLiteral("Label1"));
  DesignGeometry(Label1, 12, 10, 236, 20);
  Text1 = new QLineEdit(Picture0);
  Text1->setObjectName(QStringLiteral("Text1"));
  DesignGeometry(Text1, 12, 36, 236, 24);
  // The hot spot has the same rectangle as the "Save" face painted in Form_Load; the two must be
  // moved together.
  Picture1 = NewHotSpot(Picture0, "Picture1", 84, 70, 92, 28);
  connect(Picture1, &PictureBox::Click, this, &SaveList::Picture1_Click);
  Form_Load();
}

void SaveList::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleFixedToScreen(this); });
  Picture0->setPixmap(PaintedBackground(
      Picture0->size(), {kSaveWidth, kSaveHeight}, QColor(236, 228, 250), QColor(196, 180, 232), QColor(40, 20, 80),
      [](QPainter& p) { PaintButtonFace(p, QRectF(84, 70, 92, 28), QColor(90, 60, 160), QStringLiteral("Save")); }));
}

void SaveList::Picture1_Click() {
  const QString name = Text1->text();
  if (name.isEmpty()) return;
  // The name becomes a file in the data folder: it may not lead elsewhere.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..") ||
      name == QLatin1String(".")) {
    vexa::qt::MsgBox(QStringLiteral("A list's name cannot hold \\ or /."));
    return;
  }
  // Nothing is listed before the file exists. On failure WritePlaylist has already told the
  // reason, and the dialog stays open with the typed name.
  if (!Form<MusicList>().WritePlaylist(name)) return;
  Form<MusicList>().List3->addItem(name);
  Form<Player>().Combo1->addItem(name);
  Text1->clear();
  hide();
}
