#include "conversation/RunApps.h"

#include <QPainter>

#include "conversation/LoadRunApps.h"
#include "conversation/RunCommand.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/Windows.h"

using vexa::qt::Form;

namespace {

constexpr int kWidth = 330, kHeight = 290;
struct Button {
  int x;
  const char* text;
};
constexpr Button kButtons[3] = {{12, "Add Exe"}, {118, "Delete"}, {224, "Edit"}};
constexpr int kButtonTop = 250, kButtonWidth = 94, kButtonHeight = 28;

QPixmap Background(int w, int h) {
  QPixmap pm(w, h);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, QColor(232, 240, 252));
  g.setColorAt(1, QColor(180, 198, 232));
  p.fillRect(pm.rect(), g);
  const double fx = w / double(kWidth), fy = h / double(kHeight);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  f.setPixelSize(std::max(8, int(12 * fy)));
  p.setFont(f);
  for (const Button& b : kButtons) {
    const QRectF r(b.x * fx, kButtonTop * fy, kButtonWidth * fx, kButtonHeight * fy);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 90, 160));
    p.drawRoundedRect(r, 7 * fy, 7 * fy);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QLatin1String(b.text));
  }
  return pm;
}

PictureBox* NewHotSpot(QWidget* parent, const char* name, int x) {
  auto* p = new PictureBox(parent);
  p->setObjectName(QLatin1String(name));
  p->setCursor(Qt::PointingHandCursor);
  DesignGeometry(p, x, kButtonTop, kButtonWidth, kButtonHeight);
  return p;
}

void ShowPhraseWindow() {
  RunCommand& phrase = Form<RunCommand>();
  phrase.show();
  phrase.raise();
  phrase.activateWindow();
}

}  // namespace

RunApps::RunApps() {
  setObjectName(QStringLiteral("RunApps"));
  setWindowTitle(QStringLiteral("RunApps"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  DesignSize(this, kWidth * 15, kHeight * 15);
  Picture1 = new PictureBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setScaledContents(true);
  DesignGeometry(Picture1, 0, 0, kWidth, kHeight);
  List1 = new QListWidget(Picture1);
  List1->setObjectName(QStringLiteral("List1"));
  DesignGeometry(List1, 12, 12, 306, 196);
  Label1 = new QLabel(QStringLiteral("Command:"), Picture1);
  Label1->setObjectName(QStringLiteral("Label1"));
  DesignGeometry(Label1, 12, 216, 306, 26);
  Image1 = NewHotSpot(Picture1, "Image1", kButtons[0].x);
  Image2 = NewHotSpot(Picture1, "Image2", kButtons[1].x);
  Image3 = NewHotSpot(Picture1, "Image3", kButtons[2].x);
  connect(List1, &QListWidget::currentRowChanged, this, &RunApps::List1_Click);
  connect(Image1, &PictureBox::Click, this, &RunApps::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &RunApps::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &RunApps::Image3_Click);
  Form_Load();
}

void RunApps::Form_Load() {
  vexa::qt::RescaleToScreen(this);
  setFixedSize(size());
  Picture1->setPixmap(Background(Picture1->width(), Picture1->height()));
  RefreshList();
}

void RunApps::RefreshList() {
  const int selected = RowOfItem(List1->currentRow());
  const QSignalBlocker quiet(List1);
  List1->clear();
  itemRows_.clear();
  const QList<RunAppsRow>& rows = RunAppsRows();
  for (int i = 0; i < kRunAppsRows; ++i) {
    if (rows[i].Path.isEmpty()) continue;
    List1->addItem(RunAppName(rows[i].Path, false));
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
  const QString path = vexa::qt::Dialogs().OpenFileName(
      this, QString(), QString(),
      vexa::qt::QtFilterFromCommonDialog(QStringLiteral("Exe Files (*.exe;*.bat)|*.exe;*.bat|All Files|*.*")));
  if (path.isEmpty()) return;
  if (RunAppsCount >= kRunAppsRows) {
    vexa::qt::MsgBox(QStringLiteral("The program list is full. Programs deleted since the start make room again "
                                    "after the next start."));
    return;
  }
  RunAppsRows()[RunAppsCount].Path = path;
  RefreshList();
  RunCommand& phrase = Form<RunCommand>();
  phrase.Text1->clear();
  phrase.EditRunCommand = false;
  ShowPhraseWindow();
}

void RunApps::Image2_Click() {
  const int row = RowOfItem(List1->currentRow());
  if (row < 0) return;
  RunAppsRows()[row] = RunAppsRow{};
  RefreshList();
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
