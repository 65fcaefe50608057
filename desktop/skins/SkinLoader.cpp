#include "skins/SkinLoader.h"

#include <algorithm>

#include <QBitmap>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "common/SettingsFile.h"
#include "common/SubsystemLog.h"
#include "common/Tolerant.h"
#include "common/shellhelpers.h"
#include "conversation/ChatWindow.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "scenes/SceneFile.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "skins/SkinFile.h"
#include "state/SettingsState.h"
#include "state/SkinState.h"

using vexa::qt::Form;

namespace {

const QColor kMagenta(255, 0, 255);

// A failed step of a skin pass.
struct SkinStepFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

QImage LoadPicture(const QString& value) {
  QImage picture(SkinPicturePath(value));
  if (picture.isNull()) throw SkinStepFailed("skin picture cannot be read: " + value.toStdString());
  return picture.convertToFormat(QImage::Format_RGB32);
}

QColor CornerColour(const QImage& picture) {
  return picture.pixelColor(std::min(1, picture.width() - 1), std::min(1, picture.height() - 1));
}

// A place or size beyond what a window can have ("1e31") is a defective
// entry, as a number that does not convert is: its step is skipped.
int Round(double v) {
  const double r = std::nearbyint(v);
  if (!(std::fabs(r) <= QWIDGETSIZE_MAX)) throw SkinStepFailed("skin number out of range");
  return int(r);
}

// A window given no width or height (or less) vanishes from the screen and
// stays unmapped when a later skin sizes it again, taking the chat or the
// scene list with it: such a size is a defective entry too.
int WindowSide(double v) {
  const int n = Round(v);
  if (n < 1) throw SkinStepFailed("skin window size below a pixel");
  return n;
}

int ScreenHeightPixels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

// One pass over the skin file. In the first pass a failing step is
// remembered and the pass goes on; in the second the first failure ends it.
class SkinPass {
 public:
  explicit SkinPass(bool stopAtFirst) : stopAtFirst_(stopAtFirst) {}
  bool failed = false;

  template <class F>
  void Step(F&& f) {
    if (failed && stopAtFirst_) return;
    try {
      f();
    } catch (const std::exception& e) {
      qCWarning(SubsystemLog(__FILE__)) << "a step of the skin failed:" << e.what();
      failed = true;
    }
  }

 private:
  bool stopAtFirst_;
};

void Detach(MainInterface& main) {
  ChatWindow& chat = Form<ChatWindow>();
  chat.show();
  chat.TakeChatPanel(main);
}

// Sets one side of a control's place from a number the skin gives: the
// control's window places it, found by the skin's name of it.
enum class Side { X, Y, Width, Height };
template <class Window>
struct Element {
  Window& window;
  const QString& name;
};
template <class Window>
void SetSide(const Element<Window>& e, Side side, double v) {
  QRect g = e.window.SkinElementPlace(e.name);
  const int n = Round(v);
  switch (side) {
    case Side::X: g.moveLeft(n); break;
    case Side::Y: g.moveTop(n); break;
    case Side::Width: g.setWidth(std::max(0, n)); break;
    case Side::Height: g.setHeight(std::max(0, n)); break;
  }
  e.window.PlaceSkinElement(e.name, g);
}

constexpr Side kSides[] = {Side::X, Side::Y, Side::Width, Side::Height};
const char* const kSuffix[] = {"X=", "Y=", "Width=", "Height="};

// X, Y, Width and Height (or the first `count` of them) of an element in
// pixels of its container.
template <class Window>
void PlacePixels(SkinPass& pass, const SkinFile& skin, const QString& element, Window& window, int count = 4) {
  for (int i = 0; i < count; ++i)
    pass.Step([&] {
      if (auto v = skin.Number(element + QLatin1String(kSuffix[i])))
        SetSide(Element<Window>{window, element}, kSides[i], *v);
    });
}

// The main window's buttons, given for an 800 x 630 window.
void PlaceScaled(SkinPass& pass, const SkinFile& skin, const QString& element, MainInterface& main, bool whole) {
  for (int i = 0; i < 4; ++i)
    pass.Step([&] {
      const bool across = kSides[i] == Side::X || kSides[i] == Side::Width;
      const double size = across ? main.width() : main.height();
      if (auto v =
              skin.Scaled(element + QLatin1String(kSuffix[i]), size, across ? kSkinDesignWidth : kSkinDesignHeight))
        SetSide(Element<MainInterface>{main, element}, kSides[i], whole ? std::nearbyint(*v) : *v);
    });
}

// The skin file, read whole.
void ReadSkinFile(SkinPass& pass, const QString& path) {
  pass.Step([&] {
    bool read = false;
    const QString text = ReadWholeText(path, &read);
    if (!read) throw SkinStepFailed("skin file cannot be read");
    SkinText = text;
  });
}

// The current scene's text, and the skin's name for the settings file.
void ReadSceneAndSkinName(SkinPass& pass, const SkinFile& skin) {
  // The current scene's text.
  pass.Step([&] {
    const QString scene = SceneFileName(SceneName);
    if (scene.isEmpty() || !DataFileExists(scene)) {
      SceneName = DefaultSceneName;
      SceneText = DefaultSceneName;
      return;
    }
    bool read = false;
    const QString text = ReadWholeText(scene, &read);
    if (!read) throw SkinStepFailed("scene file cannot be read");
    SceneText = text;
  });

  // The skin's name for the settings file.
  pass.Step([&] {
    if (auto v = skin.Value(QStringLiteral("Skin="))) SkinSetting = *v;
  });
}

// The hue the scene gives the skin, on the scene window's hue slider (a hue
// that cannot be read is no failure of the first pass).
int SceneHue(SkinPass& pass, SceneManager& scenes, bool secondPass) {
  int hue = 0;
  auto hueStep = [&] {
    scenes.ShowSkinHue(0);
    const qsizetype at = SceneText.indexOf(QLatin1String("SkinHue="));
    if (at >= 0) {
      const qsizetype start = at + 8;
      const qsizetype end = SceneText.indexOf(QLatin1Char(';'), start);
      if (end >= 0) {
        const std::optional<short> n = SettingShort(SceneText.mid(start, end - start));
        if (!n) throw SkinStepFailed("skin hue is not a whole number");
        hue = std::clamp(int(*n), 0, 100);
        scenes.ShowSkinHue(hue);
      }
    }
  };
  if (secondPass) {
    pass.Step(hueStep);
  } else {
    Tolerant(hueStep);
  }
  return hue;
}

// The pictures' names, and the main, chat, scene and console windows'
// pictures in the hue.
void PutWindowPictures(SkinPass& pass, const SkinFile& skin, MainInterface& main, SceneManager& scenes, int hue) {
  // The pictures' names.
  pass.Step([&] { MainWindowImageFile = skin.Value(QStringLiteral("MainWindowImage=")).value_or(QString()); });
  pass.Step([&] { ChatWindowImageFile = skin.Value(QStringLiteral("ChatWindowImage=")).value_or(QString()); });
  pass.Step([&] { SceneWindowImageFile = skin.Value(QStringLiteral("SceneWindowImage=")).value_or(QString()); });
  pass.Step([&] {
    if (auto v = skin.Value(QStringLiteral("ConsoleBorderImage="))) ConsoleBorderImageFile = *v;
  });

  // The main window's picture, stretched to the window. Each window is
  // cut by the colour of the picture it shows, tinted or not.
  if (!MainWindowImageFile.isEmpty())
    pass.Step([&] { PutSkinPicture(main, LoadPicture(MainWindowImageFile), hue, MainWindowMaskColor, true); });

  // The chat window's picture at its own size; the scene window's
  // stretched to the window, which the skin sizes in twips (larger than the
  // picture on a denser screen).
  auto windowPicture = [&](const QString& file, QWidget& window, QColor& mask, bool stretch) {
    if (file.isEmpty()) return;
    pass.Step([&] {
      window.setWindowFlag(Qt::FramelessWindowHint, true);
      PutSkinPicture(window, LoadPicture(file), hue, mask, stretch);
    });
  };
  ChatWindow& chat = Form<ChatWindow>();
  windowPicture(ChatWindowImageFile, chat, ChatWindowMaskColor, false);
  windowPicture(SceneWindowImageFile, scenes, SceneWindowMaskColor, true);

  // The console's picture, kept untinted for the hue change.
  if (!ConsoleBorderImageFile.isEmpty())
    pass.Step([&] {
      main.ClearChatPanelStyle();
      PutConsolePicture(LoadPicture(ConsoleBorderImageFile), hue);
    });
}

// The scene window's size, place, buttons, checks, list and sliders.
void PlaceSceneWindow(SkinPass& pass, const SkinFile& skin, MainInterface& main, SceneManager& scenes) {
  const double tppX = vexa::qt::TwipsPerPixelX(), tppY = vexa::qt::TwipsPerPixelY();
  auto recutScenes = [&] {
    if (!SceneWindowImageFile.isEmpty()) ShowSkinPicture(scenes, CurrentSkinHue, SceneWindowMaskColor, true);
  };
  pass.Step([&] {
    if (auto v = skin.Number(QStringLiteral("SceneWindowWidth="))) {
      scenes.resize(WindowSide(*v / tppX), scenes.height());
      recutScenes();
    }
  });
  pass.Step([&] {
    if (auto v = skin.Number(QStringLiteral("SceneWindowHeight="))) {
      scenes.resize(scenes.width(), WindowSide(*v / tppY));
      recutScenes();
    }
  });
  pass.Step([&] {
    if (auto v = skin.Whole(QStringLiteral("SceneWindowStartPositionX="))) scenes.move(main.x() + *v, scenes.y());
  });
  pass.Step([&] {
    if (auto v = skin.Whole(QStringLiteral("SceneWindowStartPositionY="))) scenes.move(scenes.x(), main.y() + *v);
  });
  // The start place beside the main window suits a wide screen; on a
  // smaller one the window comes in far enough to be seen whole, and where
  // that brings it over the main window's buttons, it goes down below them
  // so that both stay within reach.
  const QPoint startPlace = scenes.pos();
  vexa::qt::KeepWhollyOnScreen(&scenes);
  const QRect mainButtons = main.TitleButtonsArea();
  if (scenes.pos() != startPlace && scenes.frameGeometry().intersects(mainButtons)) {
    scenes.move(scenes.x(), mainButtons.bottom() + 1 + (scenes.y() - scenes.frameGeometry().top()));
    vexa::qt::KeepWhollyOnScreen(&scenes);
  }
  for (const char* element : {"SceneWindowMinimizeButton", "SceneWindowExitButton", "SceneWindowPropertiesButton"})
    PlacePixels(pass, skin, QLatin1String(element), scenes);
  for (const char* element : {"SceneWindowSoundCheck", "SceneWindowAltCheck", "SceneWindowTrigCheck"})
    PlacePixels(pass, skin, QLatin1String(element), scenes, 2);
  const QString combo = QStringLiteral("SceneWindowComboBox");
  pass.Step([&] {
    double left = 41;
    if (auto v = skin.Number(QStringLiteral("SceneWindowComboBoxX=")))
      left = *v;
    else if (auto s = skin.Whole(QStringLiteral("SceneWindowSkinSliderX=")))
      left = *s + 5;
    SetSide(Element<SceneManager>{scenes, combo}, Side::X, left);
  });
  pass.Step([&] {
    double top = 250;
    if (auto v = skin.Number(QStringLiteral("SceneWindowComboBoxY=")))
      top = *v;
    else if (auto s = skin.Number(QStringLiteral("SceneWindowSkinSliderY=")))
      top = *s;
    SetSide(Element<SceneManager>{scenes, combo}, Side::Y, top);
  });
  PlacePixels(pass, skin, QStringLiteral("SceneWindowListBox"), scenes);
  PlacePixels(pass, skin, QStringLiteral("SceneWindowSoundSlider"), scenes, 2);
  PlacePixels(pass, skin, QStringLiteral("SceneWindowHueSlider"), scenes, 2);
}

// The chat window: its size only while it is neither minimised nor
// maximised, its buttons and boxes.
void PlaceChatWindow(SkinPass& pass, const SkinFile& skin, ChatWindow& chat) {
  const bool normal = !(chat.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  auto recutChat = [&] {
    const QImage shown = chat.property("skinPicture").value<QImage>();
    if (!ChatWindowImageFile.isEmpty() && !shown.isNull()) CutWindow(&chat, shown, ChatWindowMaskColor);
  };
  if (normal) {
    pass.Step([&] {
      if (auto v = skin.Whole(QStringLiteral("ChatWindowWidth="))) {
        chat.setFixedSize(WindowSide(*v), chat.height());
        recutChat();
      }
    });
    pass.Step([&] {
      if (auto v = skin.Whole(QStringLiteral("ChatWindowHeight="))) {
        chat.setFixedSize(chat.width(), WindowSide(*v));
        recutChat();
      }
    });
  }
  for (const char* element : {"ChatWindowMinimizeButton", "ChatWindowExitButton", "ChatWindowRButton",
                              "ChatWindow!Button", "ChatWindowPauseButton", "ChatWindowVexaText", "ChatWindowUserText"})
    PlacePixels(pass, skin, QLatin1String(element), chat);
}

// The console's active buttons' pictures and its places in the main window.
void PlaceConsole(SkinPass& pass, const SkinFile& skin, MainInterface& main) {
  pass.Step([&] {
    if (auto v = skin.Value(QStringLiteral("Console!ButtonActiveImage=")))
      main.SetThinkingPicture(QPixmap::fromImage(LoadPicture(*v)));
  });
  pass.Step([&] {
    if (auto v = skin.Value(QStringLiteral("ConsolePauseButtonActiveImage=")))
      main.SetPausedPicture(QPixmap::fromImage(LoadPicture(*v)));
  });
  for (const char* element :
       {"ConsoleBorder", "ConsoleRButton", "Console!Button", "ConsolePauseButton", "ConsoleVexaText"})
    PlacePixels(pass, skin, QLatin1String(element), main);
  PlacePixels(pass, skin, QStringLiteral("ConsoleUserText"), main, 3);
  pass.Step([&] { main.FitTypedLineInPanel(); });
}

bool RunPass(const QString& path, bool secondPass) {
  SkinPass pass(secondPass);
  MainInterface& main = Form<MainInterface>();
  SceneManager& scenes = Form<SceneManager>();
  ReadSkinFile(pass, path);
  const SkinFile skin(SkinText);
  ReadSceneAndSkinName(pass, skin);
  const int hue = SceneHue(pass, scenes, secondPass);
  CurrentSkinHue = short(hue);
  PutWindowPictures(pass, skin, main, scenes, hue);

  // The main window's buttons.
  for (const char* element : {"MainWindowMenu", "MainWindowMinimizeButton", "MainWindowExitButton"})
    PlaceScaled(pass, skin, QLatin1String(element), main, false);

  PlaceSceneWindow(pass, skin, main, scenes);
  ChatWindow& chat = Form<ChatWindow>();
  PlaceChatWindow(pass, skin, chat);
  PlaceConsole(pass, skin, main);

  // The chat in its own window on a tall screen at start-up, or
  // when the skin asks for it.
  pass.Step([&] {
    if (StartingUp && ScreenHeightPixels() > 1000) Detach(main);
  });
  pass.Step([&] {
    if (skin.ForceDetachWindow() && !chat.isVisible()) Detach(main);
  });

  // The boxes and the list draw anew in the skin.
  main.RedrawChatBoxes();
  chat.RedrawBoxes();
  scenes.RedrawSceneList();
  // The console's places are the skin's, for a window of its design size.
  main.KeepChatPanelInside();
  return !pass.failed;
}

}  // namespace

void ChooseSkin(const QString& skinRef) {
  Form<SceneManager>().ShowSkinNumber(1);
  if (RunPass(SkinFilePath(skinRef), false)) return;
  const QStringList files = SkinFolderFiles();
  if (!files.isEmpty() && RunPass(files.first(), true)) return;
  vexa::qt::MsgBox(QStringLiteral("NO SKINS FOUND! Attempting to use backup. You may have to reinstall application."));
}

ShownSkinPicture TintedSkinPicture(const QImage& original, int hue) {
  if (original.isNull()) throw std::invalid_argument("no skin picture");
  if (hue == 0) return {original.convertToFormat(QImage::Format_RGB32), kMagenta};
  QImage tinted = TintPicture(original, hue);
  const QColor key = CornerColour(tinted);
  return {std::move(tinted), key};
}

void PutSkinPicture(QWidget& window, const QImage& original, int hue, QColor& key, bool stretch) {
  window.setProperty("skinOriginal", original);
  ShowSkinPicture(window, hue, key, stretch);
}

bool ShowSkinPicture(QWidget& window, int hue, QColor& key, bool stretch) {
  const QImage original = window.property("skinOriginal").value<QImage>();
  if (original.isNull()) return false;
  ShownSkinPicture shown = TintedSkinPicture(original, hue);
  SkinXpress1.SetPicture(shown.picture);
  if (stretch && window.size() != shown.picture.size())
    shown.picture = StretchKeeping(shown.picture, window.width(), window.height(), shown.key);
  key = shown.key;
  CutWindow(&window, shown.picture, key);
  return true;
}

namespace {
QImage& ConsoleOriginal() {
  static QImage original;
  return original;
}
}  // namespace

void PutConsolePicture(const QImage& original, int hue) {
  ConsoleOriginal() = original;
  ShowConsolePicture(hue);
}

bool ShowConsolePicture(int hue) {
  if (ConsoleOriginal().isNull()) return false;
  SkinXpress2.SetPicture(TintedSkinPicture(ConsoleOriginal(), hue).picture);
  Form<MainInterface>().SetChatPanelPicture(QPixmap::fromImage(SkinXpress2.Picture()));
  return true;
}

QImage TintPicture(const QImage& picture, int amount) {
  QImage out = picture.convertToFormat(QImage::Format_RGB32);
  // A change of hue on the slider's scale turns the colour circle either way.
  const int turn = ((Round(std::clamp(amount, -100, 100) * 3.6) % 360) + 360) % 360;
  if (turn == 0) return out;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      QColor c = QColor::fromRgb(line[x]).toHsv();
      if (c.hsvHue() < 0) continue;  // greys have no hue
      c.setHsv((c.hsvHue() + turn) % 360, c.hsvSaturation(), c.value());
      line[x] = c.rgb();
    }
  }
  return out;
}

QImage StretchKeeping(const QImage& picture, int width, int height, const QColor& key) {
  if (picture.isNull() || width < 1 || height < 1) throw std::invalid_argument("stretch: empty picture or size");
  QImage src = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb k = key.rgb() & 0xFFFFFF;
  for (int y = 0; y < src.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(src.scanLine(y));
    for (int x = 0; x < src.width(); ++x)
      if ((line[x] & 0xFFFFFF) == k) line[x] = 0;
  }
  // Scaled premultiplied, the cut-away pixels blend as transparent, so the
  // edge keeps the picture's own colours.
  QImage scaled = src.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                      .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
  QImage out(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) {
      QRgb c = in[x] | 0xFF000000;
      // A colour that came out as the key by chance is not cut away.
      if ((c & 0xFFFFFF) == k) c ^= 1;
      line[x] = qAlpha(in[x]) < 128 ? (k | 0xFF000000) : c;
    }
  }
  return out;
}

void CutWindow(QWidget* window, const QImage& picture, const QColor& key) {
  window->setProperty("skinPicture", picture);
  const QSize size = window->size();
  QImage shown(size, QImage::Format_RGB32);
  shown.fill(QColor(24, 16, 40));
  {
    QPainter p(&shown);
    p.drawImage(0, 0, picture);
  }
  QPalette pal = window->palette();
  pal.setBrush(QPalette::Window, QPixmap::fromImage(shown));
  window->setPalette(pal);
  window->setAutoFillBackground(true);
  QRegion inside(QRect(QPoint(0, 0), size));
  const QBitmap cut = QBitmap::fromImage(
      picture.createMaskFromColor(key.rgb(), Qt::MaskInColor).convertToFormat(QImage::Format_MonoLSB));
  inside -= QRegion(QRect(QPoint(0, 0), picture.size()));
  inside += QRegion(cut);
  window->setMask(inside);
}
