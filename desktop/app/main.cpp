// VexaDesk starts at its start window; the start picture leads through the
// intro and the start-up sequence to the main window.
#include <QApplication>

#include "app/Splash.h"
#include "common/shellhelpers.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "qt/sound.h"

int main(int argc, char** argv) {
  vexa::qt::PreferGStreamerMediaBackend();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VexaDesk"));
  // Hidden windows (the start window after its click) never end the run;
  // the exit sequence and the exit picture do.
  QApplication::setQuitOnLastWindowClosed(false);
  vexa::qt::InstallQtHostHooks();
  // Work files of saves that a killed run left part-way are cleared first.
  RemoveWorkFilesOfKilledSaves();
  // The shipped files the data folder lacks are copied before any window
  // reads them; the user's own files are never replaced. Without them (a
  // full disk) the user is told why and the program does not start.
  if (!ProvisionAppPathOrSay()) return 1;
  vexa::qt::Form<Splash>();
  return app.exec();
}
