// A data folder with a small head of its own: one triangle per texture
// group, every morph target the same triangles moved, three hair models,
// the hair and head pictures and the default texture set. The engine is
// set up once per test program; each test loads the head afresh.
#pragma once

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "common/shellhelpers.h"
#include "head3d/Head3D.h"
#include "head3d/HeadAvatar.h"
#include "head3d/HeadProfiles.h"
#include "head3d/Main3d.h"
#include "head3d/Objects3D.h"
#include "head3d/Options3D.h"
#include "head3d/View3D.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/testing/qt_test_app.h"
#include "state/AppFlags.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"
#include "state/tests/desktop_test.h"

// Builds a throwaway data folder, points the program's global state at it and loads the head from
// there. FixtureModel makes the model text, which SetUp stores with the pictures and the texture
// set before the engine and the loaders run, since they read from AppPath. The engine and its
// scene carry over from test to test, so weights and rotation are put back before each load.
// TearDown deletes the windows first and the folder last.
inline QByteArray FixtureModel(float shift, int groups) {
  QByteArray obj;
  for (int g = 0; g < groups; ++g) {
    obj += "o group" + QByteArray::number(g) + "\nusemtl m" + QByteArray::number(g) + "\n";
    const float x = float(g) + shift;
    // Negative OBJ indices count back from the newest entry, so the same face line serves every
    // group. With shift 2, group 3 has its corners at x = 5, 6 and 5.
    obj += "v " + QByteArray::number(x) + " 0 0\nv " + QByteArray::number(x + 1) + " 0 0\nv " + QByteArray::number(x) +
           " 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 -1\nf -3/-3/-1 -2/-2/-1 -1/-1/-1\n";
  }
  return obj;
}

class HeadTest : public DesktopTest {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder. The
    // closing slash matters, as paths are appended directly.
    AppPath = QDir::tempPath() + QStringLiteral("/head3d-test-") + QString::number(QCoreApplication::applicationPid()) +
              QStringLiteral("/");
    QDir(AppPath).removeRecursively();
    for (const char* sub : {"3DMedia/Data/Profiles", "3DMedia/Textures/VexaLand", "3DMedia/TSets", "Docs"})
      QDir().mkpath(AppPath + sub);
    Write("3DMedia/Data/B1.tva", FixtureModel(0, 7));
    // Target 0 coincides with B1 and target i lies i units further along x, so the targets differ
    // in shape.
    for (int i = 0; i < 17; ++i)
      Write(QString("3DMedia/Data/") + kHeadMorphs[i].file, FixtureModel(i ? float(i) : 0, 7));
    // BH1 has one group and BH3 three, so a test can tell from the group count which hair was
    // loaded.
    for (int i = 1; i <= 3; ++i) Write(QString("3DMedia/Data/BH%1.tvm").arg(i), FixtureModel(0, i));
    for (const char* pic : {"HBlack", "HBrown", "HRed", "HBlond", "HPink", "H1A", "H2A", "H3A", "Beach1", "Skin", "Eye",
                            "Mouth", "Tongue", "Teeth", "Other", "VexaLand/DreamBackground7"})
      Picture(QString("3DMedia/Textures/%1.jpg").arg(pic));
    WriteSet("Orvena", "Skin.jpg");
    DreamBackgroundPath = AppPath + QStringLiteral("\\3DMedia\\Textures\\VexaLand\\DreamBackground7.jpg");
    DreamFontName = QStringLiteral("DejaVu Sans");
    DreamFontSize = 20;
    if (!Engine3DReady) Init3DEngine();
    // The head as Start3DView loads it, without its render loop.
    Scene3DReset();
    LoadHeadModel(QString());
    LoadHairModel();
    TextureSetName = QStringLiteral("Orvena");
    // Without this flag Save3DProfileLastRun would leave the stored profile alone.
    HeadModelLoaded = true;
    Render3DRunning = false;
  }

  void TearDown() override {
    HeadModelLoaded = false;
    for (QWidget* w : vexa::qt::FormRegistry::Loaded()) delete w;
    // Objects given to deleteLater wait for an event loop, which a test may never enter; they are
    // deleted here rather than during the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir(AppPath).removeRecursively();
  }

  // Every weight and rotation back to rest.
  void Scene3DReset() {
    // There is no actor before the first load, nor after the head window has let its models go.
    if (!HeadActor) return;
    for (const QString& t : HeadActor->MorphTargets()) HeadActor->SetMorphWeight(t, 0);
    HeadActor->SetRotation(0, 0, 0);
  }

  void Write(const QString& relative, const QByteArray& bytes) {
    QFile f(AppPath + relative);
    // A failed ASSERT leaves only this helper: the test is marked as failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
    f.write(bytes);
  }
  QByteArray Read(const QString& relative) {
    QFile f(AppPath + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Picture(const QString& relative) {
    QImage i(4, 4, QImage::Format_RGB32);
    // The colour is hashed from the path, so one pixel normally tells which picture a texture came
    // from.
    i.fill(QColor(qHash(relative) & 0xFFFFFF));
    ASSERT_TRUE(i.save(AppPath + relative));
  }
  void WriteSet(const QString& name, const char* skin) {
    Write("3DMedia/TSets/" + name + ".tst",
          QByteArray("SkinTexture=") + skin +
              "\r\nREyeTexture=Eye.jpg\r\nLEyeTexture=Eye.jpg\r\nMouthTexture=Mouth.jpg\r\n"
              "TongueTexture=Tongue.jpg\r\nUTeethTexture=Teeth.jpg\r\nLTeethTexture=Teeth.jpg\r\nModelFile=B1\r\n");
  }
  float Weight(const char* target) { return HeadActor->MorphWeight(QString::fromLatin1(target)); }
};
