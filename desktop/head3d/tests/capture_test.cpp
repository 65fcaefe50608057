// The desktop capture's window: hidden, and its picture keeps what is drawn.
#include <QImage>

#include "head3d/FrmCapture.h"
#include "shell/tests/mainwindow_fixture.h"

namespace {

using CaptureWindow = WindowTest;

TEST_F(CaptureWindow, TheCaptureWindowLoadsHiddenAndMinimisedAndKeepsWhatIsDrawn) {
  FrmCapture& capture = vexa::qt::Form<FrmCapture>();
  EXPECT_FALSE(capture.isVisible());
  EXPECT_TRUE(capture.windowState() & Qt::WindowMinimized);
  // Sizes are in twips: at 15 to the pixel, 1920 * 15 is 1920 pixels. The size check below uses
  // the same conversion, so it holds at other ratios too.
  capture.Picture1->SetSizeTwips(1920 * 15, 1080 * 15);
  QImage screen(1920, 1080, QImage::Format_RGB32);
  screen.fill(Qt::blue);
  screen.setPixel(1919, 1079, qRgb(255, 0, 0));
  capture.Picture1->CopyFrom(screen);
  EXPECT_EQ(capture.Picture1->Image().size(),
            QSize(vexa::qt::TwipsToPixelsX(1920 * 15), vexa::qt::TwipsToPixelsY(1080 * 15)));
  const QString file = appPath + "Data/tempdesktop.bmp";
  // An assertion that stops the test, since the next line reads the saved file back.
  ASSERT_TRUE(capture.Picture1->SaveBitmap(file));
  EXPECT_EQ(QImage(file).pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_FALSE(capture.isVisible());

  // After "Exit" the next capture loads the window afresh.
  capture.CmdClose_Click();
  // Deferred deletions wait for an event loop, which this test does not run, so they are delivered
  // by hand before the registry is asked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<FrmCapture>());
  // The registry has just reported no such window, so this call makes a new one.
  EXPECT_TRUE(vexa::qt::Form<FrmCapture>().Picture1->AutoRedraw);
}

}  // namespace
