/*
 * Brings the desktop view up and lets go of its resources again. StartDesktopScene runs the
 * engine, settings and fonts before the scene load, which in turn binds the viewport and, for a
 * panel scene, takes the screenshot. Texture ids are shared globals in which 0 means nothing is
 * held, so loading and releasing can follow each other in any order.
 */
#include "head3d/DesktopStart.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cmath>

#include "common/shellhelpers.h"
#include "head3d/DesktopScene.h"
#include "head3d/FrmCapture.h"
#include "head3d/Full3D.h"
#include "head3d/FullScreenSettings.h"
#include "head3d/Objects3D.h"
#include "head3d/View3D.h"
#include "qt/forms.h"
#include "scenes/LoadScene.h"
#include "state/View3DState.h"

using vexa::qt::Form;

namespace {

// Only reads the created flag; CreateDesktopFonts sets both flags once the two fonts are made. A
// font made before is deleted first, as the new one takes its name.
void MakeFont(const QString& name, bool& created, const FullScreenFont& f) {
  if (created) Text2D().DeleteFont(Text2D().FontId(name));
  // lrint rounds halves to even in the default rounding mode.
  Text2D().CreateFont(name, f.Name, int(std::lrint(f.Size)), f.Bold, f.Underline, f.Italic);
}

}  // namespace

void BindDesktopViewport() {
  Full3D& view = Form<Full3D>();
  // The host differs on the first load and again after ReleaseDesktopView has set it to null;
  // otherwise the surface is left as it is.
  if (DesktopViewport && DesktopViewport->Host() != &view) DesktopViewport->SetHost(&view);
}

void ReleaseDesktopView() {
  auto drop = [](int32_t& id) {
    if (id != 0) Textures3D().Delete(id);
    // Zeroing the id keeps a second release, or the next load, from deleting the same texture
    // twice.
    id = 0;
  };
  for (int32_t* id : {&DesktopSpriteAlphaTexture, &DesktopMenuAlphaTexture, &DesktopMenuTexture,
                      &DesktopPanelAlphaTexture, &DesktopCaptureTexture, &DesktopBackgroundTexture})
    drop(*id);
  auto dropAll = [&](auto& table) {
    for (int32_t& id : table) drop(id);
  };
  dropAll(DesktopMouthFrames);
  dropAll(DesktopMouthSprites);
  dropAll(DesktopSmileFrames);
  dropAll(DesktopBlinkFrames);
  dropAll(DesktopBlinkSprites);
  dropAll(DesktopUserMouthFrames);
  dropAll(DesktopUserMouthSprites);
  dropAll(DesktopUserBlinkFrames);
  dropAll(DesktopUserBlinkSprites);
  dropAll(DesktopMiscFrames);
  dropAll(DesktopMiscAlphaFrames);
  dropAll(DesktopMiscSprites);
  dropAll(DesktopTriggerFrames);
  dropAll(DesktopTriggerSprites);
  // The surface goes last, after the textures have been deleted.
  if (DesktopViewport) DesktopViewport->SetHost(nullptr);
  ReturnFreedMemory();
}

void CreateDesktopFonts() {
  MakeFont(QStringLiteral("fulloutmessage1"), DesktopBotFontCreated, BotFontFull);
  MakeFont(QStringLiteral("fullinmessage1"), DesktopUserFontCreated, UserFontFull);
  DesktopBotFontCreated = true;
  DesktopUserFontCreated = true;
}

// LoadDesktopScene catches standard exceptions itself, so DesktopSceneStarted stays true even when
// the scene turns out to be damaged.
void StartDesktopScene() {
  if (!Engine3DReady) Init3DEngine();
  LoadFullScreenSettings();
  CreateDesktopFonts();
  DesktopSceneStarted = true;
  if (DesktopModeOn) LoadScene();
  LoadDesktopScene();
}

void CaptureDesktopImage() {
  QString path = AppPathOrDefault();
  if (!path.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('\\');
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect geometry = screen ? screen->geometry() : QRect();
  const int width = geometry.width();
  const int height = geometry.height();

  CapturePicture* canvas = Form<FrmCapture>().Picture1;
  canvas->SetSizeTwips(width * vexa::qt::TwipsPerPixelX(), height * vexa::qt::TwipsPerPixelY());
  if (DesktopCaptureTexture != 0) {
    Textures3D().Delete(DesktopCaptureTexture);
    DesktopCaptureTexture = 0;
  }
  // A platform with no screen to read (offscreen) gives a blank picture of
  // the screen's size, so the panel is drawn over black.
  QImage shot = screen ? screen->grabWindow(0).toImage() : QImage();
  if (shot.isNull()) {
    shot = QImage(width, height, QImage::Format_RGB32);
    shot.fill(Qt::black);
  }
  canvas->CopyFrom(shot);
  const QString file = AppFile(path + "Data/tempdesktop.bmp");
  // Thrown during a scene load, this ends in LoadDesktopScene's message box and the remaining
  // steps are skipped.
  if (!canvas->SaveBitmap(file)) throw std::runtime_error("the desktop picture cannot be written");
  // Full3D must already stand in its place, which LoadBackground sees to before it calls here. On
  // a 1920 by 1080 screen with the window at 1500, the strip is 420 wide and 1080 high.
  const int left = Form<Full3D>().x();
  // The full picture is read back and its file then overwritten with the strip. If reading fails,
  // the null image cannot be saved either and the throw below reports it.
  QImage saved(file);
  const QImage strip = saved.copy(left, 0, width - left, height);
  if (!strip.save(file, "BMP")) throw std::runtime_error("the desktop picture cannot be written");
}
