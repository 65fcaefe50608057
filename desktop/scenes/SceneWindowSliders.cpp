// The skin sliders on the scene window: the hue slider tints every
// skin picture on show half a second after it is released (and stays locked
// for another half second), the size slider resizes the main window as it
// moves and reloads the scene when let go, the volume slider sets the
// program's wave-out volume, and the hidden skin slider picks a skin by
// number.
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/Tolerant.h"
#include "qt/forms.h"
#include "qt/sound.h"
#include "scenes/LoadScene.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"
#include "state/SettingsState.h"
#include "state/SkinState.h"

using vexa::qt::Form;

namespace {

// Moves a shown window of the program off the main window's frame: to the
// first of the places beside it, in the order given, that lies wholly in the
// screen's work area; where none does (a main window as large as the
// screen), to the one the main window covers least. A window the main
// window does not touch stays where it is.
enum class Beside { Right, Below, Left, Above };
void StepAside(QWidget* w, const QRect& main, std::initializer_list<Beside> order) {
  if (!w || !w->isVisible() || w->isMinimized()) return;
  const QRect frame = w->frameGeometry();
  if (!frame.intersects(main)) return;
  const QScreen* screen = w->screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QSize size = frame.size();
  auto clampX = [&](int x) {
    return std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
  };
  auto clampY = [&](int y) {
    return std::clamp(y, room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
  };
  QPoint best = frame.topLeft();
  qint64 bestCover = -1;
  for (const Beside b : order) {
    QPoint at;
    switch (b) {
      case Beside::Right: at = {main.right() + 1, clampY(frame.y())}; break;
      case Beside::Below: at = {clampX(frame.x()), main.bottom() + 1}; break;
      case Beside::Left: at = {main.left() - size.width(), clampY(frame.y())}; break;
      case Beside::Above: at = {clampX(frame.x()), main.top() - size.height()}; break;
    }
    const QRect place(at, size);
    if (room.contains(place)) {
      best = at;
      break;
    }
    const QRect inRoom(QPoint(clampX(at.x()), clampY(at.y())), size);
    const QRect covered = inRoom.intersected(main);
    const qint64 cover = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
    if (bestCover < 0 || cover < bestCover) {
      bestCover = cover;
      best = inRoom.topLeft();
    }
  }
  if (best != frame.topLeft()) w->move(w->pos() + (best - frame.topLeft()));
}

}  // namespace

void ChooseSceneSkin(const QString& name) {
  if (ComposeSceneWindow.ChooseSkin) ComposeSceneWindow.ChooseSkin(name);
}

void LayOutSkinForSize() {
  if (ComposeSceneWindow.LayOutSkinForSize) ComposeSceneWindow.LayOutSkinForSize();
}

// The main window grows from its top left corner: the chat window and this
// window, which usually stand below it and beside it, move out of its way
// rather than vanish under it with their input box and sliders. This window
// moves only once its slider is let go, not under the pointer that drags it.
void SceneManager::KeepClearOfMainWindow(bool includingThis) {
  MainInterface* main = vexa::qt::FormRegistry::IfLoaded<MainInterface>();
  if (!main || !main->isVisible()) return;
  const QRect m = main->frameGeometry();
  StepAside(ComposeSceneWindow.LoadedChatWindow ? ComposeSceneWindow.LoadedChatWindow() : nullptr, m,
            {Beside::Below, Beside::Right, Beside::Left, Beside::Above});
  if (includingThis) StepAside(this, m, {Beside::Right, Beside::Left, Beside::Below, Beside::Above});
}

void SceneManager::ucSlider1_MouseUp() {
  const int i = ucSlider1->Value() - 1;
  if (i >= 0 && i < SkinNames.size()) ChooseSceneSkin(SkinNames[i]);
}

// While a hue is waiting or cooling, touching the slider locks it.
void SceneManager::ucSlider2_MouseDown() {
  if (Timer2.Enabled()) ucSlider2->setEnabled(false);
}
void SceneManager::ucSlider2_Change() {
  if (Timer2.Enabled()) ucSlider2->setEnabled(false);
}
void SceneManager::ucSlider2_Click() {
  if (Timer2.Enabled()) ucSlider2->setEnabled(false);
}

void SceneManager::ucSlider2_MouseUp() {
  if (Timer2.Enabled()) {
    ucSlider2->setEnabled(false);
    return;
  }
  HueApplyTicks = 0;
  Timer2.SetEnabled(true);
}

void SceneManager::Timer2_Timer() {
  if (HueApplyTicks == 0) {
    ucSlider2->setEnabled(false);
    // A picture that cannot be tinted leaves the ones before it tinted and
    // CurrentSkinHue as it was; the lock is released as usual.
    Tolerant([this] { ChangeSkinHue(); });
  }
  ++HueApplyTicks;
  if (HueApplyTicks == 2) {
    Timer2.SetEnabled(false);
    ucSlider2->setEnabled(true);
  }
}

void SceneManager::ChangeSkinHue() {
  if (ComposeSceneWindow.TintSkin) ComposeSceneWindow.TintSkin(*this, ucSlider2->Value());
}

void SceneManager::ucSlider3_Change() {
  if (!AppReady) return;
  MainInterface& main = Form<MainInterface>();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenHeight = screen ? screen->geometry().height() : 0;
  if (screen && main.frameGeometry().height() > screenHeight) {
    // One twip less than the screen, in whole pixels.
    main.resize(main.width(), screenHeight - 1 - (main.frameGeometry().height() - main.height()));
    return;
  }
  main.resize(MainWindowSizeFor(ucSlider3->Value()));
  // The width the settings keep as "SceneSize=": the one on show.
  MainWindowWidthPx = main.width();
  // A skin that cannot be laid out leaves the window at its new size.
  Tolerant(LayOutSkinForSize);
  KeepClearOfMainWindow(QGuiApplication::mouseButtons() == Qt::NoButton);
}

void SceneManager::ucSlider3_MouseUp() {
  MainInterface& main = Form<MainInterface>();
  const double w = main.frameGeometry().width(), h = main.frameGeometry().height();
  const double inner = main.width();
  const double picWidth = inner - 2 * (inner / 15);
  main.SetSceneRect(QRect(int(std::nearbyint(w / 15)), int(std::nearbyint(h / 12)), int(std::nearbyint(picWidth)),
                          int(std::nearbyint(picWidth / 1.4))));
  LoadScene();
  KeepClearOfMainWindow(true);
}

quint32 VolumeWord(int percent) {
  const quint32 v = quint32(std::nearbyint(percent / 100.0 * 65535));
  return v * 65537u;
}

void SceneManager::ucSlider4_Change() { vexa::qt::WaveOutSetVolume(0, VolumeWord(ucSlider4->Value())); }
