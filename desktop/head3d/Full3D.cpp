// The Full3D window: its set-up, the typed line and the menu label.
#include "head3d/Full3D.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTimer>

#include "common/ChatEngine.h"
#include "common/Tolerant.h"
#include "conversation/InputGuard.h"
#include "conversation/TurnDriver.h"
#include "head3d/DesktopOptions.h"
#include "head3d/DesktopScene.h"
#include "head3d/DesktopStart.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/View3DState.h"

using vexa::qt::Form;

// Sees Escape whichever of the program's widgets has the keyboard focus.
class Full3D::EscapeWatcher : public QObject {
 public:
  explicit EscapeWatcher(Full3D* view) : QObject(view), view_(view) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        view_->isVisible())
      view_->escapePressed_ = true;
    return QObject::eventFilter(watched, event);
  }

 private:
  Full3D* view_;
};

Full3D::Full3D() {
  setObjectName(QStringLiteral("Full3D"));
  setWindowTitle(QStringLiteral("Vexa FullScreen"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
  setAutoFillBackground(true);
  // The box that takes the keys lies far outside the window (90000 twips).
  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(vexa::qt::TwipsToPixelsX(90000), 0, 100, 30);
  Label1 = new QLabel(QStringLiteral("Label1"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(vexa::qt::TwipsToPixelsX(5800), 0, vexa::qt::TwipsToPixelsX(1200), vexa::qt::TwipsToPixelsY(495));
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  Label1->setStyleSheet(QStringLiteral("color: transparent"));
  Label1->installEventFilter(this);
  Text1->installEventFilter(this);
  setFocusProxy(Text1);
  escapeWatcher_ = new EscapeWatcher(this);
  QCoreApplication::instance()->installEventFilter(escapeWatcher_);

  connect(Text1, &QPlainTextEdit::textChanged, this, &Full3D::Text1_Change);
  connect(&Timer1, &vexa::qt::Timer::Tick, this, &Full3D::Timer1_Timer);
  connect(&Timer25, &vexa::qt::Timer::Tick, this, &Full3D::Timer25_Timer);
  connect(&TextCursorTimer, &vexa::qt::Timer::Tick, this, &Full3D::TextCursorTimer_Timer);
  connect(&Timer2, &vexa::qt::Timer::Tick, this, &Full3D::Timer2_Timer);
  connect(&Timer5, &vexa::qt::Timer::Tick, this, &Full3D::Timer5_Timer);
  connect(&Timer6, &vexa::qt::Timer::Tick, this, &Full3D::Timer6_Timer);
  connect(&SmileTimer1, &vexa::qt::Timer::Tick, this, &Full3D::SmileTimer1_Timer);
  connect(&SmileTimer2, &vexa::qt::Timer::Tick, this, &Full3D::SmileTimer2_Timer);
}

void Full3D::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->buttons() == Qt::NoButton) Form_MouseUp();
}

bool Full3D::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1) {
    if (text1Keys_.IsKeyUp(event)) Text1_KeyUp(static_cast<QKeyEvent*>(event)->key());
  } else if (watched == Label1) {
    if (event->type() == QEvent::MouseButtonPress) {
      Label1_MouseDown();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      Label1_MouseUp();
      if (Label1->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) Label1_Click();
      return true;  // the label's release is not the window's
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A click that moved nothing leaves the scene file alone; the release of
// the last button held ends a drag, as the frame's own reading would.
bool Full3D::TakeEscape() {
  const bool pressed = escapePressed_;
  escapePressed_ = false;
  return pressed;
}

void Full3D::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A window manager raises the view when it becomes active; the options
  // go back above it once that is done.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    QTimer::singleShot(0, this, &RaiseDesktopOptionsOverView);
}

void Full3D::Form_MouseUp() { EndDesktopTextDrag(); }
void Full3D::Label1_MouseDown() { MenuLabelDown = true; }
void Full3D::Label1_MouseUp() { MenuLabelDown = false; }

void Full3D::Label1_Click() {
  if (ComposeMainInterface.OpenMenu) ComposeMainInterface.OpenMenu(1);
}

void Full3D::Text1_Change() {
  const QString t = Text1->toPlainText();
  if (t.isEmpty()) UserBusy = false;
  TypedText3D = t;
  TypedTextWithCursor = t;
  if (!t.isEmpty()) {
    IdleSecondsSinceTyping = 0;
    TextCursorTimer.SetEnabled(true);
  }
}

void Full3D::TextCursorTimer_Timer() {
  Tolerant([] {
    if (TextCursorShown) {
      TypedTextWithCursor.remove(QLatin1Char('|'));
      TextCursorShown = false;
      return;
    }
    const QString s = TypedText3D.isEmpty() ? QStringLiteral(" ") : TypedText3D;
    const int p = int(Form<Full3D>().Text1->textCursor().position());
    TypedTextWithCursor = s.left(p) + QLatin1Char('|') + s.mid(p);
    TextCursorShown = true;
  });
}

void Full3D::Text1_KeyUp(int keyCode) {
  if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter) return;
  if (RefuseTurnWhileOptionsShown(Text1)) return;
  EngineForceReturn();
  UserTurnPending = true;
  AutoTurnCount = 0;
  MainInterface& main = Form<MainInterface>();
  main.StartResponseClocks();
  TextCursorTimer.SetEnabled(false);
  Timer25.SetEnabled(true);
}

void Full3D::Timer25_Timer() {
  // The main window's typed turn without its spelling step and without
  // taking the copy of the line that the I-say pairs read.
  int ticks = TurnTickCount;
  const bool sending = ticks == 1;
  TypedTurnTick(Text1, Timer25, ticks, TypedLine::Plain);
  TurnTickCount = short(ticks);
  // The end of the reply empties the shared typed line. A line the user
  // began while the reply was made is still in the box, and Enter sends it:
  // the view draws it again instead of an empty line.
  if (sending && ticks == 0 && !Text1->toPlainText().isEmpty()) Text1_Change();
}

void Full3D::Timer1_Timer() { RenderDesktopFrame(); }

bool DesktopLineTyped() {
  const Full3D* desk = vexa::qt::FormRegistry::IfLoaded<Full3D>();
  return desk && !desk->Text1->toPlainText().isEmpty();
}
