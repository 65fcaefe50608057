// Resident memory and idle processor share of a companion that stays
// running, on this machine's OpenGL (run it under Xvfb for the software
// renderer, and with taskset -c 2 for one core):
//   - the desktop view (the default scene on the whole screen, chosen in the
//     desktop options) and the 3D head (Heads 3D), each opened, left to draw
//     for a second and closed, ten times: resident memory after the 2D start,
//     after each cycle, its growth after the first cycle and how far the last
//     figure lies above the 2D one;
//   - the processor share of the 2D scene left idle and of the desktop view
//     left idle, each over SECONDS (default 10), as percent of one core.
// Usage: bench_resident_idle [SECONDS]
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/MainMenus.h"
#include "common/shellhelpers.h"
#include "conversation/ChatWindow.h"
#include "head3d/DesktopOptions.h"
#include "head3d/DesktopScene.h"
#include "head3d/DesktopStart.h"
#include "head3d/Full3D.h"
#include "head3d/Main3d.h"
#include "head3d/Objects3D.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "qt/kit3d.h"
#include "qt/testing/copy_tree.h"
#include "scenes/LoadScene.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "skins/SkinLoader.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"
#include "state/SkinState.h"
#include "state/View3DState.h"

using vexa::qt::Form;

namespace {

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Handles events for `ms` of wall time.
void Idle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) vexa::qt::WaitWhileHandlingEvents(int(std::min<qint64>(50, ms - t.elapsed())));
}

// Percent of one core used while only events are handled for `seconds`.
double IdleShare(int seconds) {
  const double cpu = CpuSeconds();
  QElapsedTimer t;
  t.start();
  Idle(seconds * 1000);
  return 100.0 * (CpuSeconds() - cpu) / (double(t.elapsed()) / 1000.0);
}

void OpenDesktopView() {
  DesktopModeOn = false;
  DesktopSceneName = QStringLiteral("Vexa5-Eiffel Full");
  DesktopOptions& options = Form<DesktopOptions>();
  options.show();
  DesktopSceneLoading = true;
  if (Engine3DReady) Textures3D().DeleteAll();
  if (DesktopSceneStarted)
    LoadDesktopScene();
  else
    StartDesktopScene();
  DesktopSceneLoading = false;
}

void CloseDesktopView() {
  Form<DesktopOptions>().Image3_Click();
  Form<DesktopOptions>().close();
}

void HeadsCycle(int ms) {
  // The render loop runs inside the menu's handler until the window closes.
  QTimer::singleShot(ms, [] {
    if (Main3d* head = vexa::qt::FormRegistry::IfLoaded<Main3d>()) head->close();
  });
  Form<MainMenus>().Launch3D_Click();
  Idle(300);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  if (!vexa::qt::kit3d::OpenGLAvailable()) {
    std::printf("no OpenGL 3.3 on this display: nothing measured\n");
    return 0;
  }
  const QString app_path = QDir::tempPath() + QStringLiteral("/vexa-bench-resident/");
  QDir(app_path).removeRecursively();
  vexa::qt::testing_support::CopyTree(QStringLiteral(VEXA_BENCH_SHIPPED), app_path);
  AppPath = app_path;

  // The 2D companion: her main window with the default scene and skin, the
  // scene and chat windows, after the first greeting.
  MainInterface& main = Form<MainInterface>();
  SceneName = QStringLiteral("Vexa5-Eiffel");
  ChooseSkin(QStringLiteral("Venus"));
  LoadScene();
  main.show();
  Form<SceneManager>().show();
  Form<ChatWindow>().show();
  AppReady = true;
  Idle(2000);
  const double idle2d = ResidentMb();
  const double share2d = IdleShare(seconds);
  std::printf("2D scene: resident %.1f MB, idle %.2f %% of one core\n", idle2d, share2d);

  OpenDesktopView();
  Idle(1000);
  const double shareDesktop = IdleShare(seconds);
  CloseDesktopView();
  std::printf("desktop view on the whole screen: idle %.2f %% of one core\n", shareDesktop);

  double first = 0, last = 0;
  for (int cycle = 1; cycle <= 10; ++cycle) {
    OpenDesktopView();
    Idle(1000);
    CloseDesktopView();
    Idle(300);
    HeadsCycle(1000);
    last = ResidentMb();
    if (cycle == 1) first = last;
    std::printf("cycle %2d (desktop view, Heads 3D): resident %.1f MB\n", cycle, last);
  }
  std::printf("growth after the first cycle: %.1f MB; above the 2D figure once closed: %.1f MB\n", last - first,
              last - idle2d);
  for (QWidget* w : vexa::qt::FormRegistry::Loaded()) delete w;
  QDir(app_path).removeRecursively();
  return 0;
}
