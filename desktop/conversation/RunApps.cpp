/*
 * Shows the launch table as a list and lets the user add, delete and rephrase its programs. The
 * table behind RunAppsRows() holds the data; the list widget shows only the rows with a path, and
 * itemRows_ maps its items back to table rows. Adding takes two steps: the path goes into row
 * RunAppsCount here, then the phrase window stores the phrase and raises the count. A deletion is
 * saved at once, while additions and edits are saved by the phrase window's OK.
 */
#include "conversation/RunApps.h"

#include "common/Windows.h"
#include "controls/PaintedWindow.h"
#include "conversation/LoadRunApps.h"
#include "conversation/RunCommand.h"
#include "qt/dialogs.h"
#include "qt/forms.h"

using vexa::qt::Form;

namespace {

constexpr int kWidth = 330, kHeight = 290;
struct Button {
  int x;
  const char* text;
};
// The painted faces and the click areas both use these values, so a button moved here moves in
// both. Each is 94 wide with a gap of 12: 12 + 94 + 12 = 118, and the last ends at 318, 12 short
// of the window's width.
constexpr Button kButtons[3] = {{12, "Add Exe"}, {118, "Delete"}, {224, "Edit"}};
constexpr int kButtonTop = 250, kButtonWidth = 94, kButtonHeight = 28;

QPixmap Background(QSize size) {
  return PaintedBackground(size, {kWidth, kHeight}, QColor(232, 240, 252), QColor(180, 198, 232), QColor(20, 40, 90),
                           [](QPainter& p) {
                             for (const Button& b : kButtons)
                               PaintButtonFace(p, QRectF(b.x, kButtonTop, kButtonWidth, kButtonHeight),
                                               QColor(50, 90, 160), QLatin1String(b.text));
                           });
}

void HidePhraseWindow() {
  if (RunCommand* phrase = vexa::qt::FormRegistry::IfLoaded<RunCommand>()) phrase->hide();
}

void ShowPhraseWindow() {
  RunCommand& phrase = Form<RunCommand>();
  phrase.show();
  phrase.raise();
  phrase.activateWindow();
}

}  // namespace

RunApps::RunApps() {
  Picture1 = SetUpPaintedDialog(this, "RunApps", "RunApps", {kWidth, kHeight});
  List1 = new QListWidget(Picture1);
  List1->setObjectName(QStringLiteral("List1"));
  DesignGeometry(List1, 12, 12, 306, 196);
  Label1 = new QLabel(QStringLiteral("Command:"), Picture1);
  Label1->setObjectName(QStringLiteral("Label1"));
  DesignGeometry(Label1, 12, 216, 306, 26);
  Image1 = NewHotSpot(Picture1, "Image1", kButtons[0].x, kButtonTop, kButtonWidth, kButtonHeight);
  Image2 = NewHotSpot(Picture1, "Image2", kButtons[1].x, kButtonTop, kButtonWidth, kButtonHeight);
  Image3 = NewHotSpot(Picture1, "Image3", kButtons[2].x, kButtonTop, kButtonWidth, kButtonHeight);
  connect(List1, &QListWidget::currentRowChanged, this, &RunApps::List1_Click);
  connect(Image1, &PictureBox::Click, this, &RunApps::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &RunApps::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &RunApps::Image3_Click);
  Form_Load();
}

// By the time the QWidget destructor runs, this class's hideEvent is no longer reached, so the
// phrase window is hidden here.
RunApps::~RunApps() { HidePhraseWindow(); }

void RunApps::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimised, the list comes back with its phrase window still open.
  if (!isMinimized()) HidePhraseWindow();
}

void RunApps::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  Picture1->setPixmap(Background(Picture1->size()));
  RefreshList();
}

void RunApps::RefreshList() {
  const int selected = RowOfItem(List1->currentRow());
  // Without the blocker, clear() and setCurrentRow() could run List1_Click in the middle of the
  // refill, while itemRows_ does not yet match the list.
  const QSignalBlocker quiet(List1);
  List1->clear();
  itemRows_.clear();
  const QList<RunAppsRow>& rows = RunAppsRows();
  for (int i = 0; i < kRunAppsRows; ++i) {
    if (rows[i].Path.isEmpty()) continue;
    List1->addItem(RunAppName(rows[i].Path, false));
    // Freed rows leave gaps: with only rows 0 and 2 filled, itemRows_ is {0, 2} and item 1 stands
    // for row 2.
    itemRows_ << i;
    if (i == selected) List1->setCurrentRow(List1->count() - 1);
  }
}

int RunApps::RowOfItem(int item) const { return item >= 0 && item < itemRows_.size() ? itemRows_[item] : -1; }

void RunApps::List1_Click() {
  const int row = RowOfItem(List1->currentRow());
  if (row >= 0) Label1->setText(RunAppsRows()[row].Phrase);
}

void RunApps::Image1_Click() {
  // The programs of this system are the files with the executable bit,
  // whatever their names end in.
  const QString path = vexa::qt::Dialogs().OpenProgramName(this, QString(), QString());
  if (path.isEmpty()) return;
  if (RunAppsCount >= kRunAppsRows) {
    vexa::qt::MsgBox(
        QStringLiteral("The program list is full. Programs deleted since the start make room again "
                       "after the next start."));
    return;
  }
  // The count is not raised yet, so a second Add Exe before the phrase is confirmed overwrites
  // this row's path.
  RunAppsRows()[RunAppsCount].Path = path;
  RefreshList();
  RunCommand& phrase = Form<RunCommand>();
  phrase.Text1->clear();
  // An edit closed without OK leaves this flag true; the new program's phrase would then go to the
  // row edited before.
  phrase.EditRunCommand = false;
  ShowPhraseWindow();
}

void RunApps::Image2_Click() {
  const int row = RowOfItem(List1->currentRow());
  if (row < 0) return;
  RunAppsRows()[row] = RunAppsRow{};
  RefreshList();
  // No item is chosen now: the caption no longer names the deleted phrase.
  Label1->setText(QStringLiteral("Command:"));
  SaveRunApps();
}

void RunApps::Image3_Click() {
  const int row = RowOfItem(List1->currentRow());
  if (row < 0) return;
  RunCommand& phrase = Form<RunCommand>();
  phrase.Text1->setText(RunAppsRows()[row].Phrase);
  phrase.RunCommandListNumber = short(row);
  phrase.EditRunCommand = true;
  ShowPhraseWindow();
}
