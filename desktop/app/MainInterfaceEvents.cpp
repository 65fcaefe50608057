// The main window's handlers that compose the program: the exit sequence
// (the farewell, the ticks that save the memory and the settings, the
// question about files they could not save), the minimise and menu title
// pictures, the appointment check and the memory test button. The program
// ties them to the window's controls and timers (app/Compose.cpp).
#include <cmath>

#include "activities/Calendar.h"
#include "app/MainMenus.h"
#include "app/SaveSettings.h"
#include "common/ChatEngine.h"
#include "common/ShellDialogs.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "common/soundchannels.h"
#include "conversation/ChatWindow.h"
#include "head3d/Main3d.h"
#include "head3d/SubMind.h"
#include "head3d/View3D.h"
#include "personality/MemoryTools.h"
#include "personality/SavePersonality.h"
#include "pictures/BallProps.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/sound.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/View3DState.h"

using vexa::qt::Form;
using vexa::qt::FormRegistry;

void MainInterface::Form_Unload(bool& cancel) {
  // While the user is asked what to do about files the exit could not
  // save, the question stands: a close request waits for its answer.
  if (exitAsking_) {
    cancel = true;
    return;
  }
  if (ExitTicking()) {
    // The farewell has been said. While the ticks still save the memory and
    // the settings, a further close request is ignored, so that nothing is
    // lost; the last tick's own unload ends the program.
    if (ExitTicks < 9) {
      cancel = true;
      return;
    }
    cancel = false;
    EndProgram();
    return;
  }
  AppExiting = true;
  cancel = true;
  UserBusy = true;
  talkativeBeforeExit_ = TalkativeTicking();
  SetTalkativeTicking(false);
  EngineForceReturn();
  StopSoundChannel(-1);

  const int n = int(vexa::qt::Rnd() * 6) + 1;
  switch (n) {
    case 1: BotMessage = "I will miss you " + UserName + ". Come back soon."; break;
    case 2: BotMessage = "I will miss you " + UserName + ". Come back to me."; break;
    case 3: BotMessage = "I will be waiting for you " + UserName + ". Bye bye."; break;
    case 4: BotMessage = "Don't forget what we talked about " + UserName + ". See ya later."; break;
    case 5: BotMessage = "I can't wait to talk again " + UserName + ". I love you."; break;
    default: BotMessage = "I enjoyed our time together " + UserName + ". Don't forget about me, ok?"; break;
  }
  SetReplyText(BotMessage);
  Form<ChatWindow>().SetReplyText(BotMessage);
  CurrentSpeaker = AutoChatOn ? QStringLiteral("User") : QStringLiteral("Vexa");
  PublishOutMessage();
  SpeakOutMessage();
  SetExitTicking(true);
}

void MainInterface::Timer9_Timer() {
  ++ExitTicks;
  auto chatInput = [](const QString& text) { Form<ChatWindow>().SetTypedText(text); };
  switch (ExitTicks) {
    case 3:
      chatInput(QStringLiteral("Optimizing Memory..."));
      SetTypedText(QStringLiteral("Optimizing Memory..."));
      break;
    case 4:
      SetTypedText(QStringLiteral("Qualifying AI Potentiators..."));
      chatInput(QStringLiteral("Qualifying AI Potentiators..."));
      break;
    case 6:
      SetTypedText(QStringLiteral("Saving Memory..."));
      chatInput(QStringLiteral("Saving Memory..."));
      exitFailures_.clear();
      SaveAtExit([] { SavePersonality(); });
      break;
    case 7:
      SetTypedText(QStringLiteral("Saving Settings..."));
      SaveAtExit([this] { SaveSettingsAtExit(); });
      chatInput(QStringLiteral("Saving Settings..."));
      SaveAtExit([this] { SaveSettingsAtExit(); });
      break;
    case 8:
      SetTypedText(QStringLiteral("Goodbye..."));
      SaveAtExit([this] { SaveSettingsAtExit(); });
      chatInput(QStringLiteral("Goodbye..."));
      // Nothing the saves could not keep is dropped unasked.
      if (!exitFailures_.empty()) AskAboutUnsavedFiles();
      break;
    case 9:
      // Silences a looping scene sound.
      vexa::qt::SndPlaySound(QString(), vexa::qt::kSndAsync);
      UnloadFormsExcept(QString());
      EndProgram();
      break;
    default: break;
  }
}

void MainInterface::SaveAtExit(const std::function<void()>& save) {
  SaveFailureCollector collected;
  Tolerant(save);
  exitFailures_.insert(exitFailures_.end(), collected.failures.begin(), collected.failures.end());
}

void MainInterface::AskAboutUnsavedFiles() {
  // The last tick must not end the program while the question stands.
  SetExitTicking(false);
  exitAsking_ = true;
  while (!exitFailures_.empty()) {
    // While the disk stays full, saving again fails again: quitting without
    // them is the user's third choice, never taken unasked.
    const int answer = vexa::qt::MsgBox(
        SaveFailuresText(exitFailures_) +
            QStringLiteral(" Quitting now would lose what they hold. Make room and choose Yes to save them "
                           "again and quit, No to quit without saving them, or Cancel to keep VexaDesk running."),
        vexa::qt::kMbYesNoCancel | vexa::kMbIconError);
    if (answer == vexa::kIdNo) break;
    if (answer != vexa::kIdYes) {
      exitAsking_ = false;
      StayRunning();
      return;
    }
    exitFailures_.clear();
    exitSettingsFailed_ = false;
    SaveAtExit([] { SavePersonality(); });
    SaveAtExit([this] { SaveSettingsAtExit(); });
  }
  exitAsking_ = false;
  SetExitTicking(true);  // the last tick ends the program
}

void MainInterface::StayRunning() {
  // The exit is called off: the program goes on as before it began.
  SetExitTicking(false);
  ExitTicks = 0;
  AppExiting = false;
  UserBusy = false;
  exitSettingsFailed_ = false;
  exitFailures_.clear();
  ClearTypedText();
  Form<ChatWindow>().ClearTypedText();
  SetTalkativeTicking(talkativeBeforeExit_);
}

// The ticks save the settings three times over. A save that fails is not
// tried again by the ticks after it, so the file is named once.
void MainInterface::SaveSettingsAtExit() {
  if (exitSettingsFailed_) return;
  try {
    SaveSettings();
  } catch (...) {
    exitSettingsFailed_ = true;
    throw;
  }
}

void MainInterface::Image2_Click() {
  showMinimized();
  if (ChatWindow* chat = FormRegistry::IfLoaded<ChatWindow>(); chat && chat->isVisible() && !IsShown<Main3d>())
    chat->showMinimized();
  if (IsShown<SceneManager>()) Form<SceneManager>().showMinimized();
  if (IsShown<BallProps>()) Form<BallProps>().showMinimized();
}

void MainInterface::Image3_MouseDown(Qt::MouseButton) {
  // The 3D render loop holds the event loop; stopping it lets the menu run.
  if (IsShown<Main3d>() || IsShown<SubMind>()) Render3DRunning = false;
}

void MainInterface::Image3_MouseUp(Qt::MouseButton) {
  Form<MainMenus>().PopupMenu(Form<MainMenus>().Menu1);
  // The loop of a 3D window that is shown (also one the menu has just
  // opened) runs again until the next stop.
  if (IsShown<Main3d>() && !DesktopModeOn) {
    Render3DRunning = true;
    Run3DRenderLoop();
  }
  if (IsShown<SubMind>() && !DesktopModeOn) {
    Render3DRunning = true;
    Run3DRenderLoop();
  }
}

void MainInterface::AppointmentTimer_Timer() { Calendar::CheckTimes(); }

void MainInterface::Command5_Click() { vexa::qt::MsgBox(GetRandomMemoryEntry()); }
