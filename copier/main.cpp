// Copier: no arguments; everything happens while its window loads, then it
// ends.
#include "copier.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Copier"));
  vexa::copier::Main window;
  window.Load();
  return 0;
}
