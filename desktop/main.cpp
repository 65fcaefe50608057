// VexaDesk starts at its start window; the start picture leads through the
// intro and the start-up sequence to the main window.
#include <QApplication>

#include "qt/events.h"
#include "qt/forms.h"
#include "qt/sound.h"
#include "shell/Splash.h"
#include "shell/shellhelpers.h"

int main(int argc, char** argv) {
  vexa::qt::PreferGStreamerMediaBackend();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VexaDesk"));
  // Hidden windows (the start window after its click) never end the run;
  // the exit sequence and the exit picture do.
  QApplication::setQuitOnLastWindowClosed(false);
  vexa::qt::InstallQtHostHooks();
  // The shipped files the data folder lacks are copied before any window
  // reads them; the user's own files are never replaced.
  ProvisionAppPath();
  vexa::qt::Form<Splash>();
  return app.exec();
}
