/*
 * Runs a separate chat window with a reply box, a typing box and picture buttons, which takes the
 * chat texts over from the main window and later gives them back. TakeChatPanel brings the texts
 * in; Form_Unload, reached from the close event and from the exit picture, returns them. Releasing
 * Return in the typing box marks a user turn in the shared state and starts Timer25. Event filters
 * on the typing box and the main window drive the key handling and a single placement below the
 * main window.
 */
#include "conversation/ChatWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

#include <utility>

#include "common/ChatEngine.h"
#include "common/Windows.h"
#include "conversation/InputGuard.h"
#include "conversation/MsgReplace.h"
#include "conversation/TurnDriver.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"

using vexa::qt::Form;

namespace {

PictureBox* NewImage(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* p = new PictureBox(parent);
  p->setObjectName(QLatin1String(name));
  DesignGeometry(p, x, y, w, h);
  return p;
}

}  // namespace

ChatWindow::ChatWindow() {
  setObjectName(QStringLiteral("ChatWindow"));
  setWindowTitle(QStringLiteral("Chat Window"));
  // No control box, no minimise or maximise button: its own pictures do that.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  DesignSize(this, 7800, 3300);
  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text1->setFont(ChatBoxFont());
  DesignGeometry(Text1, 8, 8, 480, 120);
  Text2 = new QPlainTextEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setFont(ChatBoxFont());
  DesignGeometry(Text2, 8, 136, 410, 70);
  Image1 = NewImage(this, "Image1", 426, 136, 28, 28);
  Image2 = NewImage(this, "Image2", 460, 136, 28, 28);
  Image3 = NewImage(this, "Image3", 426, 170, 20, 20);
  Image4 = NewImage(this, "Image4", 448, 170, 20, 20);
  Image5 = NewImage(this, "Image5", 470, 170, 20, 20);
  Image1->setPixmap(TitleGlyph(28, '-'));
  Image2->setPixmap(TitleGlyph(28, 'x'));
  Image3->setPixmap(ReplyEditorGlyph(Image3->height()));
  connect(Image1, &PictureBox::Click, this, &ChatWindow::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &ChatWindow::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &ChatWindow::Image3_Click);
  connect(Image5, &PictureBox::Click, this, &ChatWindow::Image5_Click);
  connect(Text2, &QPlainTextEdit::textChanged, this, &ChatWindow::Text2_Change);
  connect(&Timer25, &vexa::qt::Timer::Tick, this, &ChatWindow::Timer25_Timer);
  Text2->installEventFilter(this);
  ResetChatTurnTicks();
  Form_Load();
  // Covers the case where this window is shown before the main one: the main window's Show event
  // then triggers the placement, after which PlaceBelowMainWindow takes this filter off.
  Form<MainInterface>().installEventFilter(this);
}

// A fixed single border: the size the rescale gives it.
void ChatWindow::Form_Load() { vexa::qt::RescaleFixedToScreen(this); }

void ChatWindow::PlaceBelowMainWindow() {
  MainInterface* main = vexa::qt::FormRegistry::IfLoaded<MainInterface>();
  // Both windows must be visible, so of the two show events the later one does the work. Once
  // placed_ is set, later shows leave the window where it stands.
  if (placed_ || !main || !main->isVisible() || !isVisible()) return;
  placed_ = true;
  main->removeEventFilter(this);
  const QRect m = main->frameGeometry();
  int mainTop = m.y();
  // Below a main window that sits low on a short screen this window would
  // pass the screen's bottom edge, and a window manager pulls it back up over
  // the main window, where it vanishes behind it at the next click there,
  // input box and all: when the two fit one above the other, the main window
  // moves up to make the room.
  if (const QScreen* screen = main->screen()) {
    const QRect room = screen->availableGeometry();
    const int height = frameGeometry().height();
    // bottom() is the last row inside the rectangle, hence the + 1. On a 768 pixel high area with
    // the main window at 300, 400 high, and this one 250 high, 950 passes 768 but 650 fits, so the
    // main window moves to 118 and this one starts at 518.
    if (mainTop + m.height() + height > room.bottom() + 1 && m.height() + height <= room.height()) {
      mainTop = room.bottom() + 1 - height - m.height();
      main->move(m.x(), mainTop);
    }
  }
  // Lines up the right edges of the two frames. m was read before any move, so the top must come
  // from mainTop.
  move(m.x() + m.width() - frameGeometry().width(), mainTop + m.height());
}

void ChatWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  PlaceBelowMainWindow();
}

void ChatWindow::Form_Unload() {
  // At the program's end the main window may already be gone.
  MainInterface* loaded = vexa::qt::FormRegistry::IfLoaded<MainInterface>();
  if (!loaded) return;
  loaded->TakeBackChatPanel(Text1->toPlainText(), Text2->toPlainText());
  // Cleared only after its text has been handed over; the reply text stays in Text1.
  Text2->clear();
}

void ChatWindow::TakeChatPanel(MainInterface& main) {
  main.HideChatPanel();
  Text1->setPlainText(main.ReplyText());
  // Filling Text2 fires textChanged, so taking over a half-typed line also resets the idle count
  // through Text2_Change. The main window's copy must be cleared after this read, or the line
  // would be lost.
  Text2->setPlainText(main.TypedText());
  main.ClearTypedText();
}

void ChatWindow::TakeBoxLooks(const MainInterface& main) {
  for (ChatBox box : {ChatBox::Reply, ChatBox::Typed}) {
    SetBoxFont(box, main.BoxFont(box));
    SetBoxPalette(box, main.BoxPalette(box));
  }
}

// The one table from element names to controls; reading and setting a place both go through it. An
// unknown name gives null, which becomes an empty rectangle in SkinElementPlace and no action in
// PlaceSkinElement.
QWidget* ChatWindow::SkinElement(const QString& element) const {
  const std::pair<const char*, QWidget*> elements[] = {
      {"ChatWindowMinimizeButton", Image1}, {"ChatWindowExitButton", Image2},  {"ChatWindowRButton", Image3},
      {"ChatWindow!Button", Image4},        {"ChatWindowPauseButton", Image5}, {"ChatWindowVexaText", Text1},
      {"ChatWindowUserText", Text2}};
  for (const auto& [name, control] : elements)
    if (element == QLatin1String(name)) return control;
  return nullptr;
}

QRect ChatWindow::SkinElementPlace(const QString& element) const {
  const QWidget* control = SkinElement(element);
  return control ? control->geometry() : QRect();
}

void ChatWindow::PlaceSkinElement(const QString& element, const QRect& place) {
  if (QWidget* control = SkinElement(element)) control->setGeometry(place);
}

void ChatWindow::RedrawBoxes() {
  Text1->update();
  Text2->update();
}

void ChatWindow::closeEvent(QCloseEvent* e) {
  Form_Unload();
  e->accept();
}

void ChatWindow::Image1_Click() { showMinimized(); }

void ChatWindow::Image2_Click() {
  // hide() sends no close event, so the texts have to be handed back here.
  Form_Unload();
  hide();
}

void ChatWindow::Image5_Click() { TogglePauseImage(Image5); }

void ChatWindow::Text2_KeyUp(int keyCode, Qt::KeyboardModifiers) {
  if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter) return;
  // Leaves before the turn flags, the response clock or the timer are touched, so a refused Return
  // starts no turn from here.
  if (RefuseTurnWhileOptionsShown(Text2)) return;
  EngineForceReturn();
  UserTurnPending = true;
  AutoTurnCount = 0;
  Form<MainInterface>().StartResponseClock();
  Timer25.SetEnabled(true);
}

void ChatWindow::Text2_Change() {
  // Form_Unload's clearing of the box arrives here too; the test keeps an emptied box from
  // counting as typing.
  if (!Text2->toPlainText().isEmpty()) IdleSecondsSinceTyping = 0;
}

bool ChatWindow::eventFilter(QObject* watched, QEvent* event) {
  // A null from IfLoaded cannot equal the watched object, so this is passed over while no main
  // window is loaded.
  if (event->type() == QEvent::Show && watched == vexa::qt::FormRegistry::IfLoaded<MainInterface>())
    PlaceBelowMainWindow();
  if (watched == Text2 && text2Keys_.IsKeyUp(event)) {
    auto* k = static_cast<QKeyEvent*>(event);
    Text2_KeyUp(k->key(), k->modifiers());
  }
  // The base filter returns false, so the events are only observed and still reach the box and the
  // main window.
  return QWidget::eventFilter(watched, event);
}

bool FocusChatWindowIfShown() {
  ChatWindow& chat = vexa::qt::Form<ChatWindow>();
  // Qt counts a minimised window as visible, so this returns false only for a hidden one.
  if (!chat.isVisible()) return false;
  chat.FocusTypedLine();
  return true;
}

void RestyleChatWindowBox(int box, const QFont& font, const QColor& color) {
  ChatWindow& chat = vexa::qt::Form<ChatWindow>();
  // Box 1 is the reply box; any other number means the typing box.
  const ChatWindow::ChatBox which = box == 1 ? ChatWindow::ChatBox::Reply : ChatWindow::ChatBox::Typed;
  chat.SetBoxFont(which, font);
  // Starts from the box's present palette so that only the text colour changes and its other
  // colours stay.
  QPalette p = chat.BoxPalette(which);
  p.setColor(QPalette::Text, color);
  chat.SetBoxPalette(which, p);
}
