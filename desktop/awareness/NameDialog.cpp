/*
 * The constructor does all the building: it sizes the window in twips, places the name box and
 * button, wires the click, and runs Form_Load last so that the rescale finds the controls in
 * place. What saving means is left to the subclass, through the pure virtual click handler.
 */
#include "awareness/NameDialog.h"

#include <QPainter>

#include "awareness/AwarenessArt.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "qt/forms.h"

namespace {
constexpr int kWidth = 2970, kHeight = 1500;
}  // namespace

NameDialog::NameDialog(const char* name, const QString& title, const QString& prompt) : title_(title), prompt_(prompt) {
  setObjectName(QLatin1String(name));
  setWindowTitle(QStringLiteral("Save Profile"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  DesignSize(this, kWidth, kHeight);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPointSize(12);
  f.setBold(true);
  Text1->setFont(f);
  PlaceTwips(Text1, 525, 660, 1995, 390);
  Picture1 = new PictureBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setCursor(Qt::PointingHandCursor);
  PlaceTwips(Picture1, 1740, 1125, 1155, 285);
  Picture1->setPixmap(ButtonPicture(DesignPixels(1155, 285), QStringLiteral("Save")));
  // The virtual call is made at click time, when the subclass is fully built, so its own handler
  // runs.
  connect(Picture1, &PictureBox::Click, this, [this] { Picture1_Click(); });
  Form_Load();
}

void NameDialog::Form_Load() {
  Tolerant([&] { vexa::qt::RescaleFixedToScreen(this); });
  vexa::qt::CentreOnScreen(this);
}

void NameDialog::paintEvent(QPaintEvent*) {
  // The background starts out null, so the first paint builds it; later paints reuse it until the
  // window's size changes.
  if (background_.size() != size())
    background_ = AwareBackground(size(), QSize(kWidth, kHeight), [this](QPainter& p) {
      AwareLabel(p, 525, 150, title_, 240);
      AwareLabel(p, 525, 430, prompt_, 150, false);
    });
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
}
