#include "head3d/Main3d.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>

#include "awareness/Awareness.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "controls/PictureBox.h"
#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "head3d/HeadProfiles.h"
#include "head3d/Objects3D.h"
#include "head3d/Options3D.h"
#include "head3d/SubMind.h"
#include "head3d/View3D.h"
#include "personality/LoadPersonality.h"
#include "personality/MindEd.h"
#include "personality/NewPers.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "shell/POptions.h"
#include "state/View3DState.h"

using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

template <class W>
void ShowOwned() {
  W& w = Form<W>();
  w.show();
  w.raise();
  w.activateWindow();
}

void RestoreIfMinimized(QWidget* w) {
  if (w && w->isMinimized()) w->showNormal();
}

}  // namespace

Main3d::Main3d() {
  setObjectName(QStringLiteral("Main3d"));
  // The head loads once a run and names the window when it has; a window
  // made anew after a close shows the loaded head at once and says so.
  setWindowTitle(HeadModelLoaded ? QStringLiteral("Vexa 3D") : QStringLiteral("LOADING..."));
  // Closed, the window goes; the menus make a new one when it is next shown.
  setAttribute(Qt::WA_DeleteOnClose);
  DesignSize(this, 6975, 4815);
  MenuBar = new QMenuBar(this);
  menu3d = MenuBar->addMenu(QStringLiteral("Menu"));
  menu3d->setObjectName(QStringLiteral("menu3d"));
  auto item = [this](const char* name, const char* caption, void (Main3d::*handler)()) {
    QAction* a = menu3d->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  ARoom = item("ARoom", "Avatar Room", &Main3d::ARoom_Click);
  MainOptions = item("MainOptions", "Main Options", &Main3d::MainOptions_Click);
  Aware = item("Aware", "Awareness", &Main3d::Aware_Click);
  pro = item("pro", "PRO", &Main3d::pro_Click);
  mnuEmotionChip = item("mnuEmotionChip", "Emotion Chip", &Main3d::mnuEmotionChip_Click);
  Pers = item("Pers", "Choose Personality", &Main3d::Pers_Click);
  newperson = item("newperson", "New Personality", &Main3d::newperson_Click);
  chatlog1 = item("chatlog1", "Chat Log", &Main3d::chatlog1_Click);
  help = item("help", "Help", &Main3d::help_Click);
  Picture1 = new PictureBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setFocusPolicy(Qt::StrongFocus);
  Picture1->setStyleSheet(QStringLiteral("background:black"));
  Form_Load();
  vexa::qt::CentreOnScreen(this);
  Form_Resize();
}

void Main3d::Form_Resize() {
  const int top = MenuBar->sizeHint().height();
  MenuBar->setGeometry(0, 0, width(), top);
  Picture1->setGeometry(0, top, width(), height() - top);
}

void Main3d::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Form_Resize();
}

void Main3d::ARoom_Click() { ShowOwned<Options3D>(); }
void Main3d::MainOptions_Click() { ShowOwned<POptions>(); }
void Main3d::Aware_Click() { ShowOwned<Awareness>(); }
void Main3d::pro_Click() { ShowOwned<MindEd>(); }
void Main3d::Pers_Click() { ShowOwned<LoadPersonality>(); }
void Main3d::newperson_Click() { ShowOwned<NewPers>(); }
void Main3d::chatlog1_Click() { ShowOwned<ChatLog>(); }

void Main3d::help_Click() {
  QString base = AppPathOrDefault();
  if (!base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('\\');
  OpenInBrowser(AppFile(base + QStringLiteral("Docs\\Docs.html")));
}

void Main3d::Form_QueryUnload() {
  if (!IsShown<SubMind>() && !News3DOpen) Render3DRunning = false;
  hide();
  // The avatar room belongs to this window: it shapes a head no longer
  // shown, and left open it would lie over the main window. Hidden, it
  // keeps the look, which is saved below and shown again with the head.
  if (Options3D* room = FormRegistry::IfLoaded<Options3D>()) room->hide();
  ChatWindow& chat = Form<ChatWindow>();
  chat.show();
  chat.hide();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenHeight = screen ? screen->geometry().height() : 0;
  MainInterface* main = FormRegistry::IfLoaded<MainInterface>();
  if (screenHeight <= 1000) {
    if (main) {
      main->ShowChatPanel();
    }
  } else {
    chat.show();
  }
  RestoreIfMinimized(main);
  RestoreIfMinimized(FormRegistry::IfLoaded<SceneManager>());
  Save3DProfileLastRun();
  // Nothing else shows the head: its pictures and drawing surface go, and
  // the next opening loads them again with the look just saved.
  if (!News3DOpen) ReleaseHead();
}

void Main3d::closeEvent(QCloseEvent* e) {
  Form_QueryUnload();
  e->accept();
}
