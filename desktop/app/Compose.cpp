// The program composes its windows: the handlers above the main window's own
// layer take the window's events, and a window that needs one of a layer
// above its own (the options window the awareness window, the turn the 3D
// views) gets it through the hook that window's header declares. Every
// program that links the whole of VexaDesk (the program, its tests, the
// benchmarks) builds this file in, so the windows are composed before any is
// built.
#include "activities/VexaNews.h"
#include "app/Done.h"
#include "app/MainMenus.h"
#include "awareness/Awareness.h"
#include "awareness/Sequence.h"
#include "common/Notice.h"
#include "common/Windows.h"
#include "conversation/ChatWindow.h"
#include "conversation/InputGuard.h"
#include "conversation/TurnDriver.h"
#include "conversation/Zezadedor1.h"
#include "head3d/DreamView.h"
#include "head3d/Full3D.h"
#include "head3d/Main3d.h"
#include "head3d/View3D.h"
#include "personality/MindEd.h"
#include "pictures/ImageShow.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/timer.h"
#include "scene3d/Vexa3D.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "shell/POptions.h"
#include "skins/SkinHue.h"
#include "skins/SkinLayout.h"
#include "skins/SkinLoader.h"
#include "speech/SceneAnimations.h"
#include "speech/SpeechObjects.h"
#include "state/ConversationState.h"

namespace {

void ConnectProgram(MainInterface& w) {
  MainInterface* m = &w;
  w.ConnectProgramControls({[m] { m->Image2_Click(); }, [m] { m->AppointmentTimer_Timer(); },
                            [m] { m->Timer9_Timer(); }, [m] { m->Command5_Click(); }, [m] { DreamWalkTick(*m); },
                            [m](Qt::MouseButton b) { m->Image3_MouseDown(b); },
                            [m](Qt::MouseButton b) { m->Image3_MouseUp(b); }});
  ConnectConversation(w);
  ConnectSceneAnimations(w);
  ConnectMagicBalls(w);
}

void LoadProgram(MainInterface& w) { ConnectSpeech(w); }

void UnloadProgram(MainInterface& w, bool& cancel) { w.Form_Unload(cancel); }

void OpenMenu(int menu) {
  MainMenus& menus = vexa::qt::Form<MainMenus>();
  menus.PopupMenu(menu == 1 ? menus.Menu1 : menus.Menu2);
}

void ShowDone() {
  Done& done = vexa::qt::Form<Done>();
  done.show();
  done.raise();
}

template <class W>
QWidget* WindowOf() {
  return &vexa::qt::Form<W>();
}

template <class W>
QWidget* LoadedWindow() {
  return vexa::qt::FormRegistry::IfLoaded<W>();
}

template <class W>
void ShowWindow() {
  W& w = vexa::qt::Form<W>();
  w.show();
  w.raise();
}

// The windows below ask those above them through these hooks: each is the
// lower window's only way up.
const bool kComposed = [] {
  ComposeMainInterface = {
      ConnectProgram,  LoadProgram,        UnloadProgram,     OpenMenu,  ShowDone,
      SpeakOutMessage, SpeakInMessageUser, PublishOutMessage, SpeakLoad, [](MainInterface&) { LoadSequenceScene(); }};
  ComposePOptions = {ShowWindow<Awareness>, RestyleChatWindowBox};
  ShowChatbotSettings = ShowWindow<Zezadedor1>;
  FocusShownChatWindow = FocusChatWindowIfShown;
  ComposeTurnViews = {IsShown<Main3d>, DesktopLineTyped, UpdateDreamCursor};
  ComposeSceneWindow = {ChooseSkin, ResetSkinForResize, TintSkinPictures, LoadedWindow<ChatWindow>};
  ComposeViews3D = {WindowOf<VexaNews>, NewsHeadPanel, WindowOf<Vexa3D>, IsShown<Vexa3D>};
  NoticeBox = vexa::qt::MsgBox;
  return true;
}();

}  // namespace
