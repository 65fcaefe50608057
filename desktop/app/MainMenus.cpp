/*
 * Builds the program's two popup menus and carries out what the user picks from them. Most items
 * load a window if needed and bring it to the front; the rest start 3D views, detach the chat
 * panel, or load and scan for music. While a menu is open, a picked item is only noted, and its
 * handler runs once the menu has closed; an item triggered with no menu open runs at once. The 3D
 * items set the shared view mode and running flag before they start a view or set up the engine. A
 * hook can take the place of the real popup.
 */
#include "app/MainMenus.h"

#include <utility>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPointer>
#include <QUrl>

#include "activities/Calendar.h"
#include "activities/MusicList.h"
#include "activities/Player.h"
#include "activities/VexaEmail.h"
#include "activities/VexaNews.h"
#include "awareness/Awareness.h"
#include "base/cp1252.h"
#include "base/textfile.h"
#include "common/SettingsFile.h"
#include "common/ShellDialogs.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "conversation/ISay.h"
#include "conversation/RunApps.h"
#include "conversation/Spellchecker.h"
#include "conversation/Zezadedor1.h"
#include "head3d/DesktopOptions.h"
#include "head3d/DesktopScene.h"
#include "head3d/DesktopStart.h"
#include "head3d/FullScreenInfo.h"
#include "head3d/Main3d.h"
#include "head3d/Options3D.h"
#include "head3d/SubMind.h"
#include "head3d/View3D.h"
#include "personality/LoadPersonality.h"
#include "personality/MindEd.h"
#include "personality/NewPers.h"
#include "personality/RADEzu.h"
#include "personality/ReadText.h"
#include "pictures/BallProps.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "scene3d/Vexa3D.h"
#include "scenes/LoadScene.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "shell/POptions.h"
#include "state/ConversationState.h"
#include "state/View3DState.h"

using vexa::qt::Form;

namespace {

// One hook for the whole program, held in a function static so that it exists at first use. While
// it is empty, the real menu is shown.
std::function<void(QMenu*)>& PopupHook() {
  static std::function<void(QMenu*)> hook;
  return hook;
}

// Shows a window that its own minimise button may have put away: a
// minimised window counts as shown, and showing it again left it minimised,
// out of reach on a desktop without a task bar.
void ShowUnminimised(QWidget& w) {
  // Clears only the minimised bit, so a maximised or full-screen window keeps that state.
  w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
  w.show();
}

// A window's normal modeless show: loaded first when it is not, brought to
// the front when it is.
template <class W>
W& ShowForm() {
  W& w = Form<W>();
  ShowUnminimised(w);
  w.raise();
  w.activateWindow();
  return w;
}

// Looks through the existing top-level widgets by object name, so asking does not load the window
// as Form would.
bool StartWindowShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("Splash") && w->isVisible()) return true;
  return false;
}

}  // namespace

MainMenus::MainMenus() {
  setObjectName(QStringLiteral("MainMenus"));
  setWindowTitle(QStringLiteral("menus"));

  Menu1 = new QMenu(this);
  Menu1->setObjectName(QStringLiteral("Menu1"));
  // Adds one item and ties it to its handler. An item passed as not shown is also disabled, so
  // both states start out equal, and a null handler leaves the item without any connection.
  auto item = [this](QMenu* menu, const char* name, const char* caption, void (MainMenus::*handler)(),
                     bool shown = true) {
    QAction* a = menu->addAction(QLatin1String(caption));
    a->setObjectName(QLatin1String(name));
    a->setVisible(shown);
    a->setEnabled(shown);
    if (handler)
      connect(a, &QAction::triggered, this, [this, handler] {
        // With a menu open the handler is only stored, and PopupMenu runs it after exec returns.
        // With none open, as when ChooseItem triggers the item, it runs straight away.
        if (popping_)
          chosen_ = handler;
        else
          (this->*handler)();
      });
    return a;
  };
  mnuNewPersonality = item(Menu1, "mnuNewPersonality", "New Personality", &MainMenus::mnuNewPersonality_Click);
  mnuChoosePersonality =
      item(Menu1, "mnuChoosePersonality", "Load Personality", &MainMenus::mnuChoosePersonality_Click);
  mnuMainOptions = item(Menu1, "mnuMainOptions", "Main Options", &MainMenus::mnuMainOptions_Click);
  mnuPRO = item(Menu1, "mnuPRO", "PRO", &MainMenus::mnuPRO_Click);
  News1 = item(Menu1, "News1", "Vexa NEWS", &MainMenus::News1_Click);
  mnuAwareness = item(Menu1, "mnuAwareness", "Awareness", &MainMenus::mnuAwareness_Click);
  mnuDesktopMode = item(Menu1, "mnuDesktopMode", "Desktop Mode", &MainMenus::mnuDesktopMode_Click);
  mnuFullscreen = item(Menu1, "mnuFullscreen", "Go Fullscreen", &MainMenus::mnuFullscreen_Click, false);
  ISayMenu = item(Menu1, "ISayMenu", "I Say You Say", &MainMenus::ISayMenu_Click);
  mnuAppointments = item(Menu1, "mnuAppointments", "Make Appointment", &MainMenus::mnuAppointments_Click);
  mnuRunApps = item(Menu1, "mnuRunApps", "Run Applications", &MainMenus::mnuRunApps_Click);
  mnuCB = item(Menu1, "mnuCB", "Zezadedor API", &MainMenus::mnuCB_Click);
  mnuVexaMail = item(Menu1, "mnuVexaMail", "Vexa Mail", &MainMenus::mnuVexaMail_Click, false);
  mnuVexa3D = item(Menu1, "mnuVexa3D", "Vexa 3D", &MainMenus::mnuVexa3D_Click, false);
  Launch3D = item(Menu1, "Launch3D", "Heads 3D", &MainMenus::Launch3D_Click);
  mnuEmotionChip = item(Menu1, "mnuEmotionChip", "Emotion Chip", nullptr, false);
  mnuVexaLand = item(Menu1, "mnuVexaLand", "Dream Portal", &MainMenus::mnuVexaLand_Click);
  mnuChatWindow = item(Menu1, "mnuChatWindow", "Detach Chat Window", &MainMenus::mnuChatWindow_Click);
  mnuMagicBall = item(Menu1, "mnuMagicBall", "Magic Ball", &MainMenus::mnuMagicBall_Click);
  RADEzuMenu = item(Menu1, "RADEzuMenu", "RAD Ezu", &MainMenus::RADEzuMenu_Click);
  mnuSpell = item(Menu1, "mnuSpell", "Spell Checker", &MainMenus::mnuSpell_Click);
  mnuReadText = item(Menu1, "mnuReadText", "Read Text File", &MainMenus::mnuReadText_Click);
  mnuMp3Player = item(Menu1, "mnuMp3Player", "MP3 Player", &MainMenus::mnuMp3Player_Click, false);
  mnuChatLog = item(Menu1, "mnuChatLog", "Chat Log", &MainMenus::mnuChatLog_Click);
  mnuSceneManager = item(Menu1, "mnuSceneManager", "Scene Manager", &MainMenus::mnuSceneManager_Click);
  mnuHelp = item(Menu1, "mnuHelp", "Help", &MainMenus::mnuHelp_Click);
  mnuExitVexa = item(Menu1, "mnuExitVexa", "Exit", &MainMenus::mnuExitVexa_Click);

  Menu2 = new QMenu(this);
  Menu2->setObjectName(QStringLiteral("Menu2"));
  mnuLoadMedia = item(Menu2, "mnuLoadMedia", "Load Media", &MainMenus::mnuLoadMedia_Click);
  mnuScan = item(Menu2, "mnuScan", "Scan Directory", &MainMenus::mnuScan_Click);
  mnuMusicList = item(Menu2, "mnuMusicList", "Music List", &MainMenus::mnuMusicList_Click);
  mnuExit = item(Menu2, "mnuExit", "Exit Player", &MainMenus::mnuExit_Click);
}

// Shows a menu at the mouse pointer and runs the item picked from it. With a hook set, the hook
// gets the menu instead and nothing is shown here.
void MainMenus::PopupMenu(QMenu* menu) {
  if (PopupHook()) {
    PopupHook()(menu);
    return;
  }
  // The item chosen runs after the menu's wait has returned, not inside it:
  // an item that runs a 3D render loop (which returns only when the loop
  // stops) would hold the wait, and the menu, popped up again from inside
  // that loop, would not show.
  const bool outer = std::exchange(popping_, true);
  // A menu dismissed without a pick leaves this null, so no handler runs and an earlier choice
  // cannot run again.
  chosen_ = nullptr;
  const QPointer<MainMenus> alive(this);
  menu->exec(QCursor::pos());
  if (!alive) return;  // the program closed its windows while the menu was up
  // Put back before the handler runs, so that items triggered from inside the handler are not held
  // over. A popup nested in another restores true here, because the outer menu is still open.
  popping_ = outer;
  // The choice is taken out before it runs, as the handler may open a menu again and set a new
  // one.
  if (void(MainMenus::*run)() = std::exchange(chosen_, nullptr)) (this->*run)();
}

// Hands back the hook it replaces, so the caller can restore it later; setting an empty function
// brings the real menu back.
std::function<void(QMenu*)> MainMenus::SetPopupHook(std::function<void(QMenu*)> hook) {
  std::function<void(QMenu*)> old = std::move(PopupHook());
  PopupHook() = std::move(hook);
  return old;
}

namespace {

// Lists, in menu order, the captions of the items whose given state, visible or enabled, equals
// the wanted value.
QStringList Captions(const QMenu* menu, bool (QAction::*has)() const, bool wanted) {
  QStringList out;
  for (const QAction* a : menu->actions())
    if ((a->*has)() == wanted) out << a->text();
  return out;
}

}  // namespace

QStringList MainMenus::ShownItems(Menu menu) const { return Captions(MenuOf(menu), &QAction::isVisible, true); }
QStringList MainMenus::HiddenItems(Menu menu) const { return Captions(MenuOf(menu), &QAction::isVisible, false); }
QStringList MainMenus::EnabledItems(Menu menu) const { return Captions(MenuOf(menu), &QAction::isEnabled, true); }

// Compares the whole caption, case included, and takes the first match, looking through Menu1
// before Menu2. True means only that the caption was found: Emotion Chip has no handler, yet it
// gives true as well.
bool MainMenus::ChooseItem(const QString& caption) {
  for (const QMenu* menu : {Menu1, Menu2})
    for (QAction* a : menu->actions())
      if (a->text() == caption) {
        a->trigger();
        return true;
      }
  return false;
}

void MainMenus::mnuNewPersonality_Click() { ShowForm<NewPers>(); }
void MainMenus::mnuChoosePersonality_Click() { ShowForm<LoadPersonality>(); }
void MainMenus::mnuMainOptions_Click() { ShowForm<POptions>(); }
void MainMenus::mnuPRO_Click() { ShowForm<MindEd>(); }
void MainMenus::News1_Click() { ShowForm<VexaNews>(); }
void MainMenus::mnuAwareness_Click() { ShowForm<Awareness>(); }
void MainMenus::mnuDesktopMode_Click() { ShowForm<DesktopOptions>(); }
void MainMenus::ISayMenu_Click() { ShowForm<ISay>(); }
void MainMenus::mnuAppointments_Click() { ShowForm<Calendar>(); }
void MainMenus::mnuRunApps_Click() { ShowForm<RunApps>(); }
void MainMenus::mnuCB_Click() { ShowForm<Zezadedor1>(); }
void MainMenus::mnuVexaMail_Click() { ShowForm<VexaEmail>(); }
void MainMenus::mnuMagicBall_Click() { ShowForm<BallProps>(); }
void MainMenus::RADEzuMenu_Click() { ShowForm<RADEzu>(); }
void MainMenus::mnuSpell_Click() { ShowForm<Spellchecker>(); }
void MainMenus::mnuReadText_Click() { ShowForm<ReadText>(); }
void MainMenus::mnuMp3Player_Click() { ShowForm<Player>(); }
void MainMenus::mnuChatLog_Click() { ShowForm<ChatLog>(); }
void MainMenus::mnuSceneManager_Click() { ShowForm<SceneManager>(); }
void MainMenus::mnuMusicList_Click() { ShowForm<MusicList>(); }
void MainMenus::mnuExit_Click() { Form<Player>().hide(); }
void MainMenus::mnuExitVexa_Click() { Form<MainInterface>().ExitVexa(); }
void MainMenus::mnuHelp_Click() { OpenInBrowser(AppFile(QStringLiteral("Docs\\Docs.html"))); }

void MainMenus::Launch3D_Click() {
  // Nothing happens until the program is ready; the Dream Portal and Vexa 3D items have the same
  // gate.
  if (!AppReady) return;
  ShowForm<Options3D>();
  ShowForm<Main3d>();
  // Shown last, so the chat window ends up raised and active in front of the 3D window.
  ShowForm<ChatWindow>();
  View3DMode = QStringLiteral("mainmenu");
  Render3DRunning = true;
  // The render loop itself starts when the menu has closed.
  Start3DView();
}

void MainMenus::mnuVexaLand_Click() {
  if (!AppReady) return;
  vexa::qt::MsgBox(QStringLiteral("VexaLand v1.01"));
  ShowForm<SubMind>();
  View3DMode = QStringLiteral("vexaland");
  Render3DRunning = true;
  // A view that has already been started is not started a second time; the mode and running flag
  // set above are enough here.
  if (!View3DStarted) Start3DView();
}

void MainMenus::mnuVexa3D_Click() {
  if (!AppReady) return;
  ShowForm<Vexa3D>();
  View3DMode = QStringLiteral("vexa3d");
  // The window draws on a timer of its own while it is shown; it needs only
  // the engine, which a head or dream view may have set up before.
  if (!Engine3DReady) Init3DEngine();
}

void MainMenus::mnuFullscreen_Click() {
  // Hidden and disabled: nothing shows this item.
  Render3DRunning = false;
  DesktopModeOn = true;
  DesktopSceneLoading = true;
  if (Engine3DReady) {
    LoadScene();
    if (SkipFullScreenInfo) LoadDesktopScene();
  } else if (SkipFullScreenInfo) {
    StartDesktopScene();
  }
  if (!SkipFullScreenInfo) ShowForm<FullScreenInfo>();
  DesktopSceneLoading = false;
}

void MainMenus::mnuChatWindow_Click() {
  MainInterface& main = Form<MainInterface>();
  ChatWindow& chat = Form<ChatWindow>();
  if (chat.isVisible()) {
    // Already detached: the texts go back to the panel, the chat boxes take
    // the panel's fonts, and the panel is detached again below.
    chat.Image2_Click();
    chat.TakeBoxLooks(main);
  }
  // A minimised chat window still counts as visible, so it goes through the branch above too and
  // is brought back here.
  ShowUnminimised(chat);
  chat.raise();
  chat.TakeChatPanel(main);
}

void MainMenus::mnuLoadMedia_Click() {
  Player& player = Form<Player>();
  // The text pairs a caption with its patterns, split by a bar, and is turned into the form Qt's
  // file dialog takes.
  const QString filter = vexa::qt::QtFilterFromCommonDialog(
      QStringLiteral("Media  Files (*.mp3;*.mpeg;*.mpg;*.wav;*.midi;*.mid;*.avi;*.wmv)|"
                     "*.mp3;*.mpg;*.wav;*.midi;*.mid;*.avi;*.wmv;*.mpeg"));
  const QString file =
      vexa::qt::Dialogs().OpenFileName(&player, QString(), AppFile(QStringLiteral("Images\\")), filter);
  // An empty name means the dialog was cancelled: the player and the current file stay as they
  // were.
  if (file.isEmpty()) return;
  player.LoadMediaFile(file);
  CurrentMusicFile = file;
}

// Scans a chosen folder for media, saves the list with its count, then reads the file back and
// fills the music list from that text. Last, it adds the playlists found in the data folder to the
// player.
void MainMenus::mnuScan_Click() {
  if (StartWindowShown()) {
    vexa::qt::MsgBox(QStringLiteral(
        "You can only add music from inside Vexa. After that, your music will be freely available here as well."));
    return;
  }
  ScanFolder.clear();
  ScanFolder = BrowseForFolder(&Form<MainInterface>(), QStringLiteral("Select Folder"));
  // A cancelled picker leaves no folder to scan.
  if (ScanFolder.isEmpty()) return;

  // Every scan starts from an empty list; otherwise a second scan would
  // write the first one's lines (and its count line) again before its own.
  ScanListText.clear();
  // Passed to each of the eight searches in turn, so it ends as the total over all patterns.
  short files = 0;
  for (const char* pattern : {"*.mp3", "*.wav", "*.midi", "*.mid", "*.avi", "*.wmv", "*.mpg", "*.mpeg"})
    FindFilesRecursive(ScanFolder, QLatin1String(pattern), files);
  // The count line comes after the file lines, which is why the reading below finds the count
  // first and then starts again from the top of the text.
  ScanListText += QStringLiteral("NumberFiles=") + QString::number(files) + QStringLiteral("\r\n");

  const std::string path = AppFile(QStringLiteral("Data\\mpfiles.dat")).toStdString();
  const QString whole = ScanListText + QStringLiteral("\r\n");
  SaveWholeTextOrSay(QStringLiteral("Data\\mpfiles.dat"), whole);
  std::string bytes;
  // The list is built from what the file holds, not from the text in memory, so it shows what a
  // later read of the same file would give.
  vexa::ReadWholeFile(path, bytes);
  MusicFilesText = QString::fromStdU16String(vexa::Cp1252ToUtf16(bytes));

  vexa::qt::MsgBox(ScanFolder);

  const qsizetype key = MusicFilesText.indexOf(QLatin1String("NumberFiles="), 0, Qt::CaseInsensitive);
  // Without a count line the music list, the count and the track index are left alone.
  if (key >= 0) {
    // NumberFiles= is 12 characters long, so this is where the digits begin: from "NumberFiles=3"
    // the text "3" is cut and the count is 3. If no line end follows, the rest of the text is
    // taken, and text that is not a number gives 0.
    const qsizetype from = key + 12;
    const qsizetype end = MusicFilesText.indexOf(QLatin1String("\r\n"), from);
    const int count = MusicFilesText.mid(from, end < 0 ? -1 : end - from).trimmed().toInt();
    MusicFileCount = count;
    // The list shows this scan's files once, not after the ones it held.
    QStringList names;
    qsizetype pos = 0;
    for (int i = 0; i < count; ++i) {
      const qsizetype crlf = MusicFilesText.indexOf(QLatin1String("\r\n"), pos);
      // Stops early when the text has fewer lines than the count says.
      if (crlf < 0) break;
      const QStringView line = QStringView(MusicFilesText).mid(pos, crlf - pos);
      // The later of the two kinds of slash ends the folder part: in C:\Music\a.mp3 it is at index
      // 8, so the name starts at 9 and is a.mp3. A line with no slash gives -1, and the whole line
      // is kept.
      const qsizetype slash = std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
      names << line.mid(slash + 1).toString();
      // Steps over the two characters of the line end.
      pos = crlf + 2;
    }
    Form<MusicList>().ShowLibrary(names);
    MusicTrackIndex = 1;
  }

  Player& playlists = Form<Player>();
  const QDir data(AppFile(QStringLiteral("Data")));
  // Runs whether or not a count was found above. Four characters are cut from the end, so rock.mpd
  // is added as rock.
  for (const QString& name : data.entryList({QStringLiteral("*.mpd*")}, QDir::Files, QDir::Unsorted))
    playlists.AddPlaylistName(name.left(name.size() - 4));
}
