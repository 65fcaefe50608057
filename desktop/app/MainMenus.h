// MainMenus: a window that is never shown; it holds the program's two popup
// menus and their click handlers. Menu1 is the main menu (the main window's
// menu picture pops it up), Menu2 the media player's menu.
#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "state/MusicState.h"

class MainMenus : public QWidget {
  Q_OBJECT
 public:
  MainMenus();

  QMenu* Menu1;
  QAction* mnuNewPersonality;
  QAction* mnuChoosePersonality;
  QAction* mnuMainOptions;
  QAction* mnuPRO;
  QAction* News1;
  QAction* mnuAwareness;
  QAction* mnuDesktopMode;
  QAction* mnuFullscreen;  // hidden, disabled
  QAction* ISayMenu;
  QAction* mnuAppointments;
  QAction* mnuRunApps;
  QAction* mnuCB;
  QAction* mnuVexaMail;  // hidden, disabled
  QAction* mnuVexa3D;    // hidden, disabled
  QAction* Launch3D;
  QAction* mnuEmotionChip;  // hidden, disabled
  QAction* mnuVexaLand;
  QAction* mnuChatWindow;
  QAction* mnuMagicBall;
  QAction* RADEzuMenu;
  QAction* mnuSpell;
  QAction* mnuReadText;
  QAction* mnuMp3Player;  // hidden, disabled
  QAction* mnuChatLog;
  QAction* mnuSceneManager;
  QAction* mnuHelp;
  QAction* mnuExitVexa;

  QMenu* Menu2;
  QAction* mnuLoadMedia;
  QAction* mnuScan;
  QAction* mnuMusicList;
  QAction* mnuExit;

  // Pops `menu` up at the mouse and returns when it has closed.
  void PopupMenu(QMenu* menu);
  // Tests see the popup instead of a menu that waits for a user.
  static std::function<void(QMenu*)> SetPopupHook(std::function<void(QMenu*)> hook);

  // What the other folders ask of the menus, named by which menu: the main
  // menu (Menu1) or the media player's (Menu2).
  enum class Menu { Main, Player };
  void PopupMenu(Menu menu) { PopupMenu(MenuOf(menu)); }
  bool IsMenu(const QMenu* popped, Menu menu) const { return popped == MenuOf(menu); }
  // The menu is up; closed as a click on an item closes it.
  bool MenuUp(Menu menu) const { return MenuOf(menu)->isVisible(); }
  void CloseMenu(Menu menu) { MenuOf(menu)->hide(); }
  // The captions of a menu's items in menu order: those on show, those
  // hidden, those that can be chosen.
  QStringList ShownItems(Menu menu) const;
  QStringList HiddenItems(Menu menu) const;
  QStringList EnabledItems(Menu menu) const;
  // Chooses the item of either menu with this caption, as a click on it
  // does; false when neither menu has it.
  bool ChooseItem(const QString& caption);

  void mnuNewPersonality_Click();
  void mnuChoosePersonality_Click();
  void mnuMainOptions_Click();
  void mnuPRO_Click();
  void News1_Click();
  void mnuAwareness_Click();
  void mnuDesktopMode_Click();
  void mnuFullscreen_Click();
  void ISayMenu_Click();
  void mnuAppointments_Click();
  void mnuRunApps_Click();
  void mnuCB_Click();
  void mnuVexaMail_Click();
  void mnuVexa3D_Click();
  void Launch3D_Click();
  void mnuVexaLand_Click();
  void mnuChatWindow_Click();
  void mnuMagicBall_Click();
  void RADEzuMenu_Click();
  void mnuSpell_Click();
  void mnuReadText_Click();
  void mnuMp3Player_Click();
  void mnuChatLog_Click();
  void mnuSceneManager_Click();
  void mnuHelp_Click();
  void mnuExitVexa_Click();
  void mnuLoadMedia_Click();
  void mnuScan_Click();
  void mnuMusicList_Click();
  void mnuExit_Click();

 private:
  QMenu* MenuOf(Menu menu) const { return menu == Menu::Main ? Menu1 : Menu2; }
  // While a menu waits for the user, the item chosen in it, run once the
  // menu's wait has returned.
  bool popping_ = false;
  void (MainMenus::*chosen_)() = nullptr;
};

// The folder of the last scan and the number of files it found; the music
// lists themselves are the activities' (activities/MusicState.h).
inline QString ScanFolder;
inline int MusicFileCount = 0;
