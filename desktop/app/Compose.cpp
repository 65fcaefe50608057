// The program composes its main window: the handlers above the window's own
// layer take the window's events. Every program that links the whole of
// VexaDesk (the program, its tests, the benchmarks) builds this file in, so
// the main window is composed before any window is built.
#include "app/Done.h"
#include "app/MainMenus.h"
#include "qt/forms.h"
#include "qt/timer.h"
#include "shell/MainInterface.h"
#include "speech/SceneAnimations.h"
#include "speech/SpeechObjects.h"
#include "state/ConversationState.h"

namespace {

void ConnectProgram(MainInterface& w) {
  QObject::connect(w.Image2, &PictureBox::Click, &w, &MainInterface::Image2_Click);
  QObject::connect(w.Image3, &PictureBox::MouseDown, &w,
                   [&w](Qt::MouseButton b, Qt::MouseButtons, int, int) { w.Image3_MouseDown(b); });
  QObject::connect(w.Image3, &PictureBox::MouseUp, &w, [&w](Qt::MouseButton b, int, int) { w.Image3_MouseUp(b); });
  QObject::connect(&w.AppointmentTimer, &vexa::qt::Timer::Tick, &w, &MainInterface::AppointmentTimer_Timer);
  QObject::connect(&w.Timer9, &vexa::qt::Timer::Tick, &w, &MainInterface::Timer9_Timer);
  QObject::connect(w.Command5, &QPushButton::clicked, &w, &MainInterface::Command5_Click);
  ConnectConversation(w);
  ConnectSceneAnimations(w);
  ConnectMagicBalls(w);
  QObject::connect(&w.DreamlandTimer, &vexa::qt::Timer::Tick, &w, &MainInterface::DreamlandTimer_Timer);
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

const bool kComposed = [] {
  ComposeMainInterface = {ConnectProgram, LoadProgram, UnloadProgram, OpenMenu, ShowDone};
  return true;
}();

}  // namespace
