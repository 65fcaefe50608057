#include "scene3d/Vexa3D.h"

#include <QChildEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

#include "common/ChatEngine.h"
#include "common/shellhelpers.h"
#include "conversation/TurnDriver.h"
#include "head3d/Full3D.h"
#include "head3d/Objects3D.h"
#include "head3d/View3D.h"
#include "qt/basicrnd.h"
#include "qt/forms.h"
#include "scene3d/Character3DSettings.h"
#include "scene3d/CompanionScene.h"
#include "scene3d/DressingRoomUser.h"
#include "scene3d/LevelEditorPanel.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"
#include "state/View3DState.h"

using vexa::qt::Form;
using vexa::qt::TwipsToPixelsX;
using vexa::qt::TwipsToPixelsY;

Vexa3D::Vexa3D() {
  setObjectName(QStringLiteral("Vexa3D"));
  setWindowTitle(QStringLiteral("Vexa 3D"));
  resize(TwipsToPixelsX(14160), TwipsToPixelsY(10965));
  // The box that takes the keys lies far outside the window.
  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(TwipsToPixelsX(50000), TwipsToPixelsY(4755), TwipsToPixelsX(2685), TwipsToPixelsY(495));
  Text1->installEventFilter(this);
  setFocusProxy(Text1);
  SSTab1 = new LevelEditorPanel(this);
  MenuBar = new QMenuBar(this);
  MenuBar->setNativeMenuBar(false);      // the menu stays in the window, over the scene
  MenuBar->setAutoFillBackground(true);  // opaque: see LevelEditorPanel
  QMenu* menu = MenuBar->addMenu(QStringLiteral("Menu"));
  mnuDressingRoom = menu->addAction(QStringLiteral("Dressing Room Vexa"));
  mnuDressingRoomUser = menu->addAction(QStringLiteral("Dressing Room User"));
  // The panel stands at the top left of the window's inside, below its menu,
  // so the menu covers none of the panel's tabs.
  MenuBar->adjustSize();
  SSTab1->move(0, MenuBar->height());
  connect(mnuDressingRoom, &QAction::triggered, this, &Vexa3D::mnuDressingRoom_Click);
  connect(mnuDressingRoomUser, &QAction::triggered, this, &Vexa3D::mnuDressingRoomUser_Click);

  connect(Text1, &QPlainTextEdit::textChanged, this, &Vexa3D::Text1_Change);
  connect(&CharAActivityTimer, &vexa::qt::Timer::Tick, this, &Vexa3D::CharAActivityTimer_Timer);
  connect(&MainTimer, &vexa::qt::Timer::Tick, this, &Vexa3D::MainTimer_Timer);
  connect(&CharABlinkTimer, &vexa::qt::Timer::Tick, this, &Vexa3D::CharABlinkTimer_Timer);
  connect(&Timer25, &vexa::qt::Timer::Tick, this, &Vexa3D::Timer25_Timer);
  connect(&Text2DTickerTimer1, &vexa::qt::Timer::Tick, this, &Vexa3D::Text2DTickerTimer1_Timer);
  connect(&TextCursorTimer, &vexa::qt::Timer::Tick, this, &Vexa3D::TextCursorTimer_Timer);
  connect(&FrameTimer, &vexa::qt::Timer::Tick, this, &Vexa3D::FrameTimer_Timer);
  FrameTimer.SetInterval(kDesktopFrameMs);
  Form_Load();
}

void Vexa3D::Form_Load() { BlinkClosing = true; }

void Vexa3D::Form_GotFocus() { Text1->setFocus(); }

void Vexa3D::focusInEvent(QFocusEvent*) { Form_GotFocus(); }

// While the window is shown the scene is alive: the companion blinks,
// smiles and raises her brow, and the speech drives her mouth.
void Vexa3D::showEvent(QShowEvent*) {
  // Above the scene's drawing surface.
  SSTab1->raise();
  MenuBar->raise();
  Companion3DActive = true;
  MainTimer.SetEnabled(true);
  CharAActivityTimer.SetEnabled(true);
  // The scene has a loop of its own: the head and dream views start and
  // stop theirs, and one of them run or closed before leaves this one be.
  FrameTimer.SetEnabled(true);
  Form_GotFocus();
}

// The scene's drawing surface is made on the window when the 3D engine
// starts, which is after the window is shown: a child added later would lie
// over the editor panel and the menu, so they are put on top again.
void Vexa3D::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->added() && event->child()->isWidgetType() && event->child() != SSTab1 && event->child() != MenuBar) {
    if (SSTab1) SSTab1->raise();
    if (MenuBar) MenuBar->raise();
  }
}

void Vexa3D::hideEvent(QHideEvent*) {
  FrameTimer.SetEnabled(false);
  MainTimer.SetEnabled(false);
  CharAActivityTimer.SetEnabled(false);
  // The dressing rooms shape figures no longer shown, and what they changed
  // after this save would never be kept: they close with the window.
  CloseDressingRooms();
  // The program's exit keeps the figures' look only while this window is
  // open: a window closed before the exit keeps it now. (No documents
  // folder known: there is no place of the user's to keep it.)
  if (Companion3DActive && !MyDocumentsPath.isEmpty()) SaveCharacter3DSettings();
  Companion3DActive = false;
}

bool Vexa3D::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1 && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) Text1_KeyUp(key->key());
  }
  return QWidget::eventFilter(watched, event);
}

namespace {

QString WithCursor(const QString& text, int caret) { return text.left(caret) + QLatin1Char('|') + text.mid(caret); }

}  // namespace

void Vexa3D::Text1_Change() {
  TypedText3D = Text1->toPlainText();
  if (!TypedText3D.isEmpty()) TextCursorTimer.SetEnabled(true);
}

void Vexa3D::Text1_KeyUp(int keyCode) {
  if (!TypedText3D.isEmpty()) {
    // A key typed while a sent line still fades (or the first one of the
    // run) ends the fade and starts the new line with that key.
    if (TypedLineFade < 50) {
      Text2DTickerTimer1.SetEnabled(false);
      TypedLineFade = 50;
    }
    TypedLine3D = WithCursor(TypedText3D, int(Text1->textCursor().position()));
  } else {
    TypedLine3D.clear();
  }
  if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter) return;
  TextCursorTimer.SetEnabled(false);
  TypedLine3D.remove(QLatin1Char('|'));
  Text2DTickerTimer1.SetEnabled(true);
  EngineForceReturn();
  UserTurnPending = true;
  MainInterface& main = Form<MainInterface>();
  main.StartResponseClocks();
  Timer25.SetEnabled(true);
}

void Vexa3D::TextCursorTimer_Timer() {
  if (TextCursorShown) {
    TypedLine3D.remove(QLatin1Char('|'));
    TextCursorShown = false;
    return;
  }
  TypedLine3D = TypedText3D.isEmpty() ? QString() : WithCursor(TypedText3D, int(Text1->textCursor().position()));
  TextCursorShown = true;
}

void Vexa3D::Text2DTickerTimer1_Timer() {
  --TypedLineFade;
  // Enter with nothing typed yet starts the fade from 0: it stops there
  // too instead of counting down for ever.
  if (TypedLineFade <= 0) {
    Text1->clear();
    TypedLine3D.clear();
    Text2DTickerTimer1.SetEnabled(false);
    TypedLineFade = 50;
  }
}

void Vexa3D::Timer25_Timer() {
  // The main window's typed turn without its spelling step and without the
  // copy of the line the I-say pairs read, as the desktop view sends.
  const bool sending = SendTicks == 1;
  TypedTurnTick(Text1, Timer25, SendTicks, TypedLine::Plain);
  // The end of the reply empties the shared typed line. A line the user
  // began while the reply was made is still in the box, and Enter sends it:
  // the window draws it again instead of an empty line.
  if (sending && SendTicks == 0 && !Text1->toPlainText().isEmpty()) Text1_Change();
}

void Vexa3D::MainTimer_Timer() {
  const int a = int(vexa::qt::Rnd() * 1000);
  if (!CharABlinkTimer.Enabled() && a > 965) CharABlinkTimer.SetEnabled(true);
  const int b = int(vexa::qt::Rnd() * 1000);
  if (b > 985) {
    if (CompanionSmileFull) CompanionSmileLowering = true;
    if (!CompanionSmileOn) CompanionSmileOn = true;
  }
}

void Vexa3D::CharABlinkTimer_Timer() {
  static const float kWeights[] = {0, 0, 0.33f, 0.66f, 1};
  auto weight = [](int s) {
    if (Companion3DActive && GirlBodyActor && s >= 1 && s <= 4)
      GirlBodyActor->SetMorphWeight(QStringLiteral("CharABlink"), kWeights[s]);
  };
  if (BlinkStep == 5) BlinkClosing = false;
  if (BlinkStep == 1) BlinkClosing = true;
  if (BlinkClosing) {
    weight(BlinkStep);
    ++BlinkStep;
  } else {
    --BlinkStep;
    weight(BlinkStep);
  }
  if (BlinkStep == 1) CharABlinkTimer.SetEnabled(false);
}

void Vexa3D::CharAActivityTimer_Timer() {
  if (!Companion3DActive || !CompanionBrowWaitOn) return;
  if (CompanionBrowWaitSeconds < 15) ++CompanionBrowWaitSeconds;
  if (CompanionBrowWaitSeconds != 15) return;
  CompanionBrowRaising = true;
  if (++CompanionBrowWaitRounds == 5) CompanionBrowLowering = true;
}

void Vexa3D::FrameTimer_Timer() {
  // The engine is set up by whichever 3D view comes first.
  if (Engine3DReady && isVisible()) RenderCompanionScene();
}

void Vexa3D::mnuDressingRoom_Click() { ShowDressingRoom(); }

void Vexa3D::mnuDressingRoomUser_Click() { ShowDressingRoomUser(); }
