// What the companion window's screen tests share: a copy of the shipped 3D
// media to run from, the window opened over it, points of the scene placed
// in its picture, and the loaded libraries pinned before the leak check.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>

#include <dlfcn.h>
#include <link.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "common/shellhelpers.h"
#include "head3d/Objects3D.h"
#include "head3d/View3D.h"
#include "qt/forms.h"
#include "qt/kit3d.h"
#include "qt/testing/copy_tree.h"
#include "scene3d/ClassCamera.h"
#include "scene3d/CompanionScene.h"
#include "scene3d/Vexa3D.h"
#include "state/Scene3DState.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"

namespace companion_test {

using vexa::qt::testing_support::CopyTree;

// Where a point of the scene lands in the viewport's picture.
inline QPoint Project(const kit3d::Camera& cam, EngineVector p, QSize size) {
  const glm::vec3 eye(cam.Position().x, cam.Position().y, cam.Position().z);
  const glm::vec3 at(cam.LookAt().x, cam.LookAt().y, cam.LookAt().z);
  const glm::mat4 m = glm::perspectiveLH_NO(glm::radians(cam.Fov()), float(size.width()) / float(size.height()),
                                            cam.Near(), cam.Far()) *
                      glm::lookAtLH(eye, at, glm::vec3(0, 1, 0));
  const glm::vec4 c = m * glm::vec4(p.x, p.y, p.z, 1);
  return {int((c.x / c.w * 0.5f + 0.5f) * float(size.width())), int((0.5f - c.y / c.w * 0.5f) * float(size.height()))};
}

// Runs the program from a fresh copy of the shipped 3D media under `appDir`
// and opens the companion window at `size`, as its menu item does; its
// first frame builds the scene. The window's own frame timer is stopped, so
// that each test draws the frames it looks at.
inline void OpenCompanionWindow(const QString& appDir, QSize size) {
  AppPath = appDir;
  QDir(AppPath).removeRecursively();
  CopyTree(QString(VEXA_DATA_DIR) + "/3DMedia", AppPath + "3DMedia");
  DreamBackgroundPath = AppPath + "3DMedia/Textures/VexaLand/DreamBackground7.jpg";
  DreamFontName = QStringLiteral("DejaVu Sans");
  DreamFontSize = 36;
  Vexa3D& w = vexa::qt::Form<Vexa3D>();
  w.resize(size);
  w.show();
  View3DMode = QStringLiteral("vexa3d");
  if (!Engine3DReady) Init3DEngine();
  w.FrameTimer_Timer();
  w.FrameTimer.SetEnabled(false);
}

// Closes the companion window and forgets its scene, its camera and the
// scene's state the camera update keeps, so that the next tests build a
// scene of their own.
inline void ForgetCompanionWindow() {
  if (Vexa3D* w = vexa::qt::FormRegistry::IfLoaded<Vexa3D>()) delete w;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ForgetCompanionScene();
  CompanionCamera().TVCameraObject() = kit3d::Camera();
  CameraTargetKind.clear();
  SceneZoom = 0;
  Companion3DActive = false;
}

// The plugins and drivers loaded on the way keep their caches until the
// process ends; pinned, they are not unloaded before the leak check, which
// then finds those caches in the libraries it already excuses.
inline void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace companion_test
