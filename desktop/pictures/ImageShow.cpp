#include "pictures/ImageShow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <cmath>

#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "qt/forms.h"
#include "qt/onscreen.h"
#include "shell/MainInterface.h"
#include "state/SettingsState.h"
#include "state/WordImagesState.h"

using vexa::qt::Form;
using vexa::qt::TwipsToPixelsX;
using vexa::qt::TwipsToPixelsY;

namespace {

QFont OverlayFont() {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSizeF(11.25);
  f.setBold(true);
  return f;
}

// The stock service's logo: a small badge of our own drawing.
QPixmap ServiceLogo() {
  QPixmap pm(72, 22);
  pm.fill(Qt::black);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(230, 40, 40));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(1, 2, 70, 18), 5, 5);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setBold(true);
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("FOTOLIA"));
  return pm;
}

}  // namespace

int HimetricOf(int pixels) { return int(std::lround(pixels * 2540.0 / 96.0)); }

double ScaledWidthTwips(int widthHimetric, int heightHimetric, double heightTwips) {
  const int w0 = widthHimetric / 2, h0 = heightHimetric / 2;
  if (h0 <= 0) return 0;
  return w0 / (double(h0) / heightTwips);
}

void FocusInputBox() {
  if (FocusShownChatWindow && FocusShownChatWindow()) return;
  Form<MainInterface>().FocusTypedLine();
}

ImageShow::ImageShow() {
  setObjectName(QStringLiteral("ImageShow"));
  setWindowTitle(QStringLiteral("ImageShow"));
  setWindowFlags(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);  // closing unloads it
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  resize(TwipsToPixelsX(5325), TwipsToPixelsY(5655));
  move(TwipsToPixelsX(12720), TwipsToPixelsY(5280));

  Image1 = new PictureBox(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->setGeometry(0, 0, width(), height());

  Shape1 = new QLabel(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setAutoFillBackground(true);
  Shape1->setPalette(pal);
  Label1 = new PictureBox(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setText(QStringLiteral("Like this image? CLICK HERE!   "));
  Picture1 = new PictureBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(ServiceLogo());
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setText(QStringLiteral("FOTOLIA! The leader in hirez stock photography."));
  for (QLabel* l : {static_cast<QLabel*>(Label1), Label2}) {
    l->setFont(OverlayFont());
    l->setAutoFillBackground(true);
    QPalette lp = l->palette();
    lp.setColor(QPalette::Window, Qt::black);
    lp.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(lp);
    l->adjustSize();
  }
  Label1->setCursor(Qt::PointingHandCursor);
  Picture1->setCursor(Qt::PointingHandCursor);
  DesignGeometry(Shape1, 0, 0, width(), 28);
  Label1->move(6, 4);
  Picture1->setGeometry(0, 3, 72, 22);
  Label2->move(6, height() - Label2->height() - 3);

  connect(Label1, &PictureBox::Click, this, &ImageShow::Label1_Click);
  connect(Picture1, &PictureBox::Click, this, &ImageShow::Picture1_Click);
  Form_Load();
}

void ImageShow::Form_Load() {
  vexa::qt::RescaleToScreen(this);
  // Its place suits a screen wider than many; framed, it reached a pixel past
  // the edge of one it was moved in for.
  vexa::qt::KeepWhollyOnScreenWhenShown(this);
}

void ImageShow::ShowOverlay(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{Shape1, Label1, Picture1, Label2}) {
    w->setVisible(on);
    if (on) w->raise();
  }
}

void ImageShow::ShowPicture(const QImage& picture, double widthTwips, int minWidthTwips) {
  const double heightTwips = 5500;
  const int w = TwipsToPixelsX(widthTwips), h = TwipsToPixelsY(heightTwips);
  Image1->setPixmap(QPixmap::fromImage(picture));
  Image1->setGeometry(0, 0, w, h);
  // The window's frame takes the 425 twips it is higher than the picture;
  // its inner area is the picture's.
  resize(std::max(w, TwipsToPixelsX(minWidthTwips)), h);
  // The caption stands along the picture's bottom edge.
  Label2->move(Label2->x(), h - Label2->height() - TwipsToPixelsY(45));
  KeepWhollyOnScreen();
}

void ImageShow::KeepWhollyOnScreen() {
  // The window's place suits a screen wider than many.
  vexa::qt::KeepWhollyOnScreen(this);
}

void ImageShow::resizeEvent(QResizeEvent*) {
  Shape1->resize(width(), Shape1->height());
  Picture1->move(width() - Picture1->width() - 6, Picture1->y());
}

void ImageShow::Label1_Click() {
  if (!FotoliaOn) return;
  const QString host = FotoliaHost.endsWith('/') ? FotoliaHost.chopped(1) : FotoliaHost;
  if (!FotoliaFirst) {
    // The partner page is the plain-http page of the same host.
    QString partner = host;
    if (partner.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) partner.replace(0, 8, "http://");
    OpenInBrowser(partner + "/partner/" + FotoliaPartner, LinkSource::Outside);
    FotoliaFirst = true;
    if (BlockingSleep)
      BlockingSleep(1000);
    else
      QThread::msleep(1000);
  }
  // The id was cut from a page of the site: it opens only as a web address.
  OpenInBrowser(host + "/id/" + FotoliaImageId, LinkSource::Outside);
}

void ImageShow::Picture1_Click() { Label1_Click(); }
