// LoadDesktopScene: the scene's pictures as textures of the 3D kit, their
// sizes and places, and the Full3D window placed, shown and started.
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QWindow>

#include <stdexcept>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "head3d/DesktopOptions.h"
#include "head3d/DesktopScene.h"
#include "head3d/DesktopStart.h"
#include "head3d/Full3D.h"
#include "head3d/Objects3D.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "scenes/SceneFile.h"
#include "shell/MainInterface.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"

using Animation = MainInterface::Animation;

using vexa::qt::Form;

namespace {

// A damaged scene: the load stops at the step that found it.
struct DamagedScene : std::runtime_error {
  using std::runtime_error::runtime_error;
};

QString WithSlash(QString path) {
  if (!path.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('\\');
  return path;
}

// The size of a picture as the program's picture loader opens it; a
// picture it cannot open stops the load.
QSize PictureSize(const QString& file) {
  QImageReader reader(AppFile(file));
  const QSize size = reader.size();
  if (!size.isValid()) throw DamagedScene(("the picture " + file + " cannot be opened").toStdString());
  return size;
}

int ToLong(const QString& text) {
  if (text.isEmpty()) return 0;
  auto v = SettingLong(text);
  if (!v) throw DamagedScene(("\"" + text + "\" is not a number").toStdString());
  return *v;
}

float ToSingle(const QString& text) {
  auto v = SettingSingle(text);
  if (!v) throw DamagedScene(("\"" + text + "\" is not a number").toStdString());
  return *v;
}

int Load(const QString& file, const QString& name = {}) { return Textures3D().Load(AppFile(file), name); }

void Release(int32_t& id) {
  if (id != 0) Textures3D().Delete(id);
  id = 0;
}
template <size_t N>
void ReleaseRange(std::array<int32_t, N>& table, size_t from = 0, size_t to = N - 1) {
  for (size_t i = from; i <= to && i < N; ++i) Release(table[i]);
}

// One load's reading state: the text, the two position holders and the
// extension carried from set to set.
struct Reader {
  QString text;
  QString x, y;
  QString extension;

  std::optional<QString> Value(const char* key) const { return DesktopSceneValue(text, QString::fromLatin1(key)); }
  bool Has(const char* key) const { return text.contains(QString::fromLatin1(key)); }
  void ReadX(const char* key) {
    if (auto v = Value(key)) x = *v;
  }
  void ReadY(const char* key) {
    if (auto v = Value(key)) y = *v;
  }
  QString Frame(const QString& value, int n) { return DesktopFrameFile(value, n, extension); }
};

// A set with alpha sprites: frames 01.. into frames[0..count-1], each made
// a sprite with the shared alpha mask; the rectangle from frame 01.
template <size_t F, size_t S>
void LoadSpriteSet(Reader& r, const QString& value, int count, std::array<int32_t, F>& frames,
                   std::array<int32_t, S>& sprites, size_t releaseTo, const QString& frameName,
                   const QString& spriteName, DesktopSpriteRect& rect) {
  ReleaseRange(sprites, 0, releaseTo);
  ReleaseRange(frames, 0, releaseTo);
  for (int i = 0; i < count; ++i) {
    frames[i] = Load(r.Frame(value, i + 1), frameName);
    sprites[i] = Textures3D().CombineAlpha(frames[i], DesktopSpriteAlphaTexture, spriteName + QString::number(i));
  }
  const QSize size = PictureSize(r.Frame(value, 1));
  rect.Width = size.width();
  rect.Height = size.height();
  rect.X = ToLong(r.x);
  rect.Y = ToLong(r.y);
}

void LoadBackground(Reader& r, const QString& path, const QString& bg) {
  QString name = bg;
  name.remove(QStringLiteral(".jpg"));
  SceneBackgroundPath = path + "Images\\" + name + ".jpg";
  DesktopSceneOn = r.text.contains(QStringLiteral("DesktopScene=True"));
  Full3D& view = Form<Full3D>();
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
  if (DesktopSceneOn) {
    const QString panel = r.Value("MPABG=").value_or(QString());
    const QString panelFile = WithSlash(AppPathOrDefault()) + "Images\\" + panel;
    Release(DesktopPanelAlphaTexture);
    DesktopPanelAlphaTexture = Load(panelFile);
    const QSize panelSize = PictureSize(panelFile);
    DesktopPanelScale = float(screen.height()) / 1080.0f;
    DesktopPanelWidth = panelSize.width();
    const float w = DesktopPanelScale * float(DesktopPanelWidth);
    const int wpx = int(std::lrint(w));
    view.setGeometry(screen.width() - wpx, 0, wpx, screen.height());
    CaptureDesktopImage();
    // The picture of the user's screen is a work file: once it is a
    // texture it has served.
    const QString capture = path + "Data/tempdesktop.bmp";
    DesktopCaptureTexture = Load(capture);
    QFile::remove(AppFile(capture));
    Release(DesktopBackgroundTexture);
    int colour = Load(SceneBackgroundPath, QStringLiteral("FullBG"));
    DesktopBackgroundTexture = Textures3D().CombineAlpha(colour, DesktopPanelAlphaTexture, QStringLiteral("FullBG"));
    Release(colour);
  } else {
    Release(DesktopBackgroundTexture);
    DesktopBackgroundTexture = Load(SceneBackgroundPath, QStringLiteral("FullBG"));
    view.setGeometry(0, 0, screen.width(), screen.height());
  }
  // The menu's hit area lies under the menu picture, in the top right
  // corner, in every scene: a picture that showed where no click is taken
  // would be a menu that cannot be opened, and the corner takes the click
  // while the picture is switched off too.
  view.Label1->setGeometry(view.width() - 170, 0, 170, 60);
  const QSize size = PictureSize(SceneBackgroundPath);
  DesktopBackgroundWidth = size.width();
  DesktopBackgroundHeight = size.height();
}

void LoadSmile(Reader& r, Full3D& view) {
  DesktopHasSmile = false;
  view.SmileTimer1.SetEnabled(false);
  view.SmileTimer2.SetEnabled(false);
  auto rest = [] {
    DesktopSmileClosing = false;
    DesktopSmileFrame = 44;
    DesktopSmiling = false;
  };
  rest();
  auto value = r.Value("VS=");
  if (!value) return;
  for (int i = 0; i <= 13; ++i) {
    Release(DesktopSmileFrames[i]);
    DesktopSmileFrames[i] = Load(r.Frame(*value, i + 1), QStringLiteral("3"));
  }
  DesktopHasSmile = true;
  view.SmileTimer2.SetEnabled(true);
  rest();
}

void LoadBrows(Reader& r) {
  DesktopHasBrow = false;
  MainInterface& main = Form<MainInterface>();
  BrowFrame = 5;
  main.SetAnimating(Animation::Brow, false);
  main.SetAnimating(Animation::BrowChance, false);
  BrowLowering = false;
  BrowRaised = false;
  auto value = r.Value("VBr=");
  if (!value) return;
  ReleaseRange(DesktopBlinkSprites, 4, 13);
  for (int k = 1; k <= 9; ++k)
    DesktopBlinkSprites[3 + k] = Load(r.Frame(*value, k), QStringLiteral("blink2-") + QString::number(k));
  BrowFrame = 5;
  DesktopHasBrow = true;
  main.SetAnimating(Animation::BrowChance, true);
}

void LoadMisc(Reader& r, Full3D& view) {
  DesktopHasMiscAnim = false;
  auto value = r.Value("MP=");
  if (!value) return;
  DesktopMiscAnimDirection = QStringLiteral("Open");
  DesktopMiscAnimFrame = 0;
  const bool ownAlpha = r.Has("MiscHasAlpha=True");
  if (r.Value("MPx=")) {
    r.ReadX("MPx=");
    DesktopMiscRect.X = ToLong(r.x);
  }
  if (r.Value("MPy=")) {
    r.ReadY("MPy=");
    DesktopMiscRect.Y = ToLong(r.y);
  }
  if (auto v = r.Value("MR=")) DesktopMiscAnimRandom = ToLong(r.y = *v);
  if (auto v = r.Value("MD=")) DesktopMiscAnimDelay = ToLong(r.y = *v);
  DesktopMiscAnimDelayFrame = -1;
  if (auto v = r.Value("MDA=")) DesktopMiscAnimDelayFrame = ToLong(r.y = *v);
  DesktopMiscAnimLoopMode.clear();
  if (auto v = r.Value("MPL=")) DesktopMiscAnimLoopMode = r.y = *v;
  DesktopMiscAnimDelayAt.clear();
  if (auto v = r.Value("MPLT=")) DesktopMiscAnimDelayAt = r.y = *v;
  if (auto v = r.Value("MF=")) {
    const int n = ToLong(r.y = *v);
    if (n < 0 || n > 500) throw DamagedScene(("the misc animation has " + *v + " frames").toStdString());
    DesktopMiscAnimFrames = n;
  }
  if (auto v = r.Value("MS=")) {
    const int ms = ToLong(r.y = *v);
    if (ms < 0 || ms > 32767) throw DamagedScene(("the misc speed " + *v + " is out of range").toStdString());
    DesktopMiscAnimSpeed = ms;
    view.Timer5.SetInterval(ms);
  }
  ReleaseRange(DesktopMiscSprites);
  ReleaseRange(DesktopMiscFrames);
  ReleaseRange(DesktopMiscAlphaFrames);
  auto frame = [&](int index, int n) {
    DesktopMiscFrames[index] = Load(r.Frame(*value, n), QStringLiteral("misc"));
    int alpha = DesktopSpriteAlphaTexture;
    if (ownAlpha) {
      DesktopMiscAlphaFrames[index] =
          Load(DesktopFrameFile(*value, n, r.extension, QStringLiteral("Alpha")), QStringLiteral("misca"));
      alpha = DesktopMiscAlphaFrames[index];
    }
    DesktopMiscSprites[index] =
        Textures3D().CombineAlpha(DesktopMiscFrames[index], alpha, QStringLiteral("MiscFull") + QString::number(index));
  };
  frame(0, 1);
  for (int n = 1; n <= DesktopMiscAnimFrames; ++n) frame(n, n);
  r.ReadX("MPw=");
  DesktopMiscRect.Width = ToLong(r.x);
  DesktopMiscRect.Height = PictureSize(r.Frame(*value, 1)).height();
  DesktopHasMiscAnim = true;
}

void LoadTrigger(Reader& r) {
  SceneHasTriggerPic = false;
  auto value = r.Value("TP=");
  if (!value) return;
  r.ReadX("TPx=");
  r.ReadY("TPy=");
  int count = 0;
  if (auto v = r.Value("TF=")) count = ToLong(*v);
  if (count < 0 || count > 500) throw DamagedScene("the trigger picture has too many frames");
  ReleaseRange(DesktopTriggerSprites);
  ReleaseRange(DesktopTriggerFrames);
  auto frame = [&](int index, int n) {
    DesktopTriggerFrames[index] = Load(r.Frame(*value, n), QStringLiteral("Trigger"));
    DesktopTriggerSprites[index] = Textures3D().CombineAlpha(DesktopTriggerFrames[index], DesktopSpriteAlphaTexture,
                                                             QStringLiteral("TriggerFull") + QString::number(index));
  };
  frame(0, 1);
  for (int n = 1; n <= count; ++n) frame(n, n);
  const QSize size = PictureSize(r.Frame(*value, 1));
  DesktopTriggerRect = {ToLong(r.x), ToLong(r.y), size.width(), size.height()};
  SceneHasTriggerPic = true;
}

void LoadSteps() {
  Full3D& view = Form<Full3D>();
  BindDesktopViewport();
  DesktopSceneOn = false;
  if (!DesktopModeOn) view.hide();

  // The shared textures are made again at every load; the ones they replace
  // are released (sprites made from them are copies and keep their own).
  const QString base = WithSlash(AppPathOrDefault());
  for (int32_t* id : {&DesktopSpriteAlphaTexture, &DesktopMenuAlphaTexture, &DesktopMenuTexture}) Release(*id);
  DesktopSpriteAlphaTexture = Load(base + "Images\\FullAlpha1.jpg");
  DesktopMenuAlphaTexture = Load(base + "3DMedia\\Textures\\DesktopMenu1Alpha.jpg", QStringLiteral("FullMenu1"));
  int menuColour = Load(base + "3DMedia\\Textures\\DesktopMenu1.jpg", QStringLiteral("FullMenu2"));
  DesktopMenuTexture = Textures3D().CombineAlpha(menuColour, DesktopMenuAlphaTexture, QStringLiteral("FullMenu3"));
  Release(menuColour);

  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
  DesktopScreenWidth = screen.width();
  DesktopScreenHeight = screen.height();

  const QString file =
      DesktopModeOn ? SceneFileName(SceneName) : SceneFileName(DesktopSceneName, QStringLiteral(".dsc"));
  if (!file.isEmpty() && DataFileExists(file)) SceneText = ReadWholeText(file);

  Reader r{SceneText, {}, {}, {}};
  if (auto bg = r.Value("BG=")) LoadBackground(r, base, *bg);

  // The sets with a sprite per frame: the set's flag goes on only once
  // every frame of it is made.
  auto spriteSet = [&r](bool& flag, const char* key, const char* xKey, const char* yKey, int count, auto& frames,
                        auto& sprites, size_t releaseTo, const char* frameName, const char* spriteName,
                        DesktopSpriteRect& rect) {
    flag = false;
    auto v = r.Value(key);
    if (!v) return;
    r.ReadX(xKey);
    r.ReadY(yKey);
    LoadSpriteSet(r, *v, count, frames, sprites, releaseTo, QString::fromLatin1(frameName),
                  QString::fromLatin1(spriteName), rect);
    flag = true;
  };
  spriteSet(DesktopHasMouth, "VM=", "VMx=", "VMy=", 7, DesktopMouthFrames, DesktopMouthSprites, 6, "2", "VexaMouthFull",
            DesktopMouthRect);
  LoadSmile(r, view);
  spriteSet(DesktopHasBlink, "VB=", "VBx=", "VBy=", 4, DesktopBlinkFrames, DesktopBlinkSprites, 3, "blink2",
            "VexablinkFull", DesktopBlinkRect);
  LoadBrows(r);
  spriteSet(DesktopHasUserMouth, "UM=", "UMx=", "UMy=", 7, DesktopUserMouthFrames, DesktopUserMouthSprites, 6,
            "usermouth", "UserMouthFull", DesktopUserMouthRect);
  spriteSet(DesktopHasUserBlink, "UB=", "UBx=", "UBy=", 4, DesktopUserBlinkFrames, DesktopUserBlinkSprites, 3, "blink2",
            "UserblinkFull", DesktopUserBlinkRect);
  LoadMisc(r, view);
  LoadTrigger(r);

  if (auto v = r.Value("FullInTextCoordsX=")) DesktopInTextX = ToSingle(*v);
  if (auto v = r.Value("FullInTextCoordsY=")) DesktopInTextY = ToSingle(*v);
  if (auto v = r.Value("FullOutTextCoordsX=")) DesktopOutTextX = ToSingle(*v);
  if (auto v = r.Value("FullOutTextCoordsY=")) DesktopOutTextY = ToSingle(*v);

  // A tool window that belongs to no window of its own is kept above every
  // window of the program by window managers: the options that close the
  // view and every window its menu opens would lie hidden behind it. It
  // belongs to the main window, which it covers anyway.
  MainInterface& main = Form<MainInterface>();
  main.winId();  // both windows need their native windows to be tied
  view.winId();
  if (view.windowHandle()) view.windowHandle()->setTransientParent(main.windowHandle());
  // On the whole screen it hides her scene, which need not be painted then.
  main.SetSceneCover(&view);
  view.show();
  // The keys go to the typed line whenever the view is active.
  view.activateWindow();
  view.Text1->setFocus();
  RaiseDesktopOptionsOverView();
  view.Timer1.SetEnabled(true);
  if (DesktopHasMiscAnim) {
    view.Timer2.SetEnabled(true);
    view.Timer5.SetEnabled(true);
  }
}

}  // namespace

void LoadDesktopScene() {
  // A damaged scene stops the load where it was found; the set being read
  // keeps its flag off, so the view never draws a half-made set.
  try {
    LoadSteps();
  } catch (const std::exception& e) {
    vexa::qt::MsgBox(QStringLiteral("The desktop scene could not be loaded: ") + QString::fromStdString(e.what()),
                     vexa::kMbOk | vexa::kMbIconError, QStringLiteral("Desktop Scene"));
  }
}
