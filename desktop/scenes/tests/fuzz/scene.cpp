// A scene file (".scn") loaded onto the main window as a scene change does.
#include "qt/forms.h"
#include "scenes/LoadScene.h"
#include "shell/MainInterface.h"
#include "shell/tests/fuzz_app.h"
#include "state/SettingsState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  static bool placed = [] {
    MainInterface& main = vexa::qt::Form<MainInterface>();
    main.resize(860, 500);
    main.SetSceneRect(QRect(20, 10, 700, 420));
    return true;
  }();
  (void)placed;
  vexa::fuzzing::WriteFile(QStringLiteral("Scenes\\Fuzz.scn"), data, size);
  SceneName = QStringLiteral("Fuzz");
  SceneText.clear();
  LoadScene();
  return 0;
}
