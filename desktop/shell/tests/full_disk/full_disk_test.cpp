// A full disk (a preloaded library fails write, fsync or rename under the
// data folder): each saver tells the user once, in plain words, and its old
// file stays whole.
#include <QFile>

#include <stdlib.h>

#include "shell/tests/mainwindow_fixture.h"
#include "shell/tests/savers_fixture.h"

namespace {

class FullDisk : public WindowTest {
 protected:
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(FullDisk, EachSaverSaysSoOnceAndKeepsTheOldFile) {
  vexa::qt::DialogRecorder dialogs;
  for (const ProgramSaver& s : ProgramSavers(appPath, dialogs)) {
    for (const char* failing : {"write", "fsync", "rename"}) {
      SCOPED_TRACE(std::string(s.name) + ", failing " + failing);
      s.save(0);
      QList<QByteArray> before;
      for (const QString& f : s.files) before << Bytes(f);
      dialogs.requests.clear();

      setenv("VEXA_FULL_DISK_UNDER", appPath.toLocal8Bit().constData(), 1);
      setenv("VEXA_FULL_DISK", failing, 1);
      s.save(1);
      unsetenv("VEXA_FULL_DISK");
      unsetenv("VEXA_FULL_DISK_UNDER");

      const auto boxes = dialogs.Of("box");
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(boxes[0].text.contains("could not be saved: the disk is full. The file keeps what it held before."))
          << boxes[0].text.toStdString();
      for (int k = 0; k < s.files.size(); ++k) {
        EXPECT_EQ(Bytes(s.files[k]), before[k]) << s.files[k].toStdString();
        const QFileInfo info(s.files[k]);
        EXPECT_TRUE(info.dir().entryList({QStringLiteral(".vexa-save-*"), info.fileName() + ".tmp*"}, QDir::Files | QDir::Hidden).isEmpty())
            << "no work file left";
      }
    }
  }
}

}  // namespace
