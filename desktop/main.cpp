// VexaDesk: for now the main window alone, with the platform's host hooks
// installed; the start window and the start-up sequence come next.
#include <QApplication>

#include "qt/events.h"
#include "qt/forms.h"
#include "qt/sound.h"
#include "shell/MainInterface.h"
#include "shell/shellhelpers.h"

int main(int argc, char** argv) {
  vexa::qt::PreferGStreamerMediaBackend();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VexaDesk"));
  vexa::qt::InstallQtHostHooks();
  AppPath = AppPathOrDefault();
  ProvisionAppPath();
  MainInterface& main = vexa::qt::Form<MainInterface>();
  // The skin engine shows and places the chat panel; until it does, the
  // panel is shown where the window designs it.
  main.Picture2->show();
  main.show();
  return app.exec();
}
