#include "scene3d/LevelEditor.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

#include "base/cp1252.h"
#include "qt/basicrnd.h"
#include "scene3d/ClassCamera.h"
#include "scene3d/WorldBuilder.h"

namespace {

// Meshes of reused slots are kept, not destroyed: a frame already shown may
// still draw them until the next one is presented.
std::vector<std::unique_ptr<kit3d::Mesh>>& Retired() {
  static auto* r = new std::vector<std::unique_ptr<kit3d::Mesh>>;
  return *r;
}

bool IdInUse(int id) {
  for (int s : LevelObjectCollection)
    if (LevelObjects[size_t(s)].id == id) return true;
  return LevelHasObject(id);  // a line of a level loaded from its file
}

LevelTriple LineTriple(EngineVector v) { return {v.x, v.y, v.z}; }

QString Labels(const char* kind, EngineVector v) {
  const QString k = QString::fromLatin1(kind);
  return k + QStringLiteral("X: ") + LevelNumber(v.x) + QLatin1Char('\n') + k + QStringLiteral("Y: ") +
         LevelNumber(v.y) + QLatin1Char('\n') + k + QStringLiteral("Z: ") + LevelNumber(v.z);
}

}  // namespace

int RandomBetween(int low, int high) { return int(float(high - low + 1) * vexa::qt::Rnd()) + low; }

void QuarterMove(float yaw, int dx, int dy, float& changeX, float& changeZ) {
  changeX = changeZ = 0;
  if (yaw < 45 || yaw > 315) {
    changeX = float(dx), changeZ = float(-dy);
  } else if (yaw > 45 && yaw < 135) {
    changeX = float(-dy), changeZ = float(-dx);
  } else if (yaw > 135 && yaw < 225) {
    changeX = float(-dx), changeZ = float(dy);
  } else if (yaw > 225 && yaw < 315) {
    changeX = float(dy), changeZ = float(dx);
  }
}

kit3d::Mesh* LevelMesh(int slot) {
  if (slot < 1 || slot > kLevelSlots) return nullptr;
  return LevelObjects[size_t(slot)].mesh.get();
}

EngineVector NewLevelObjectPlace() {
  if (!CharacterActor) return {0, 0, 0};  // no scene to stand in yet
  EngineVector at = CharacterActor->Position();
  const float yaw = CharacterActor->Rotation().y;
  // She faces the camera's side: -z when she is not turned.
  const double r = double(yaw) * 3.14159265358979 / 180;
  at.x -= float(std::sin(r)) * kNewObjectAhead;
  at.z -= float(std::cos(r)) * kNewObjectAhead;
  if (LandscapeObject) at.y = LandscapeObject->HeightAt(at.x, at.z);
  return at;
}

int AddLevelMesh(const QString& fileName) {
  int s = 1;
  while (s <= kLevelSlots && LevelObjectCollection.contains(s)) ++s;
  if (s > kLevelSlots) return 0;
  auto mesh = std::make_unique<kit3d::Mesh>(fileName);
  if (fileName.isEmpty() || !mesh->Load(LevelsFolder() + fileName)) {
    kit3d::DebugLine(QStringLiteral("level object not loaded: ") + fileName);
    return 0;
  }
  // Before her, on the ground, where the camera that looks at her sees it
  // (at the world's origin it stood inside her, or under a raised ground).
  const EngineVector at = NewLevelObjectPlace();
  mesh->SetPosition(at.x, at.y, at.z);
  mesh->SetRotation(0, 0, 0);
  mesh->SetMaterial(0);
  LevelSlot& slot = LevelObjects[size_t(s)];
  if (slot.mesh) Retired().push_back(std::move(slot.mesh));
  slot = LevelSlot{};
  slot.mesh = std::move(mesh);
  LevelObjectCollection.append(s);
  SelectedObject = s;
  RecordLevelObject();
  ++LevelObjectCount;
  return s;
}

int RestoreLevelObjects() {
  // The model files by the name their lines give them; a file named
  // exactly "<name>.x" wins over one that differs from it in case. The
  // level file holds its text in the program's single-byte code page, so a
  // name with letters it lacks comes back as it was written ("??????" for
  // a Cyrillic one): the files are found under that name too.
  QHash<QString, QString> files, written;
  for (const QString& f :
       QDir(LevelsFolder()).entryList({QStringLiteral("*.x")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    const QString name = f.left(f.size() - 2);
    if (!files.contains(name) || f.endsWith(QLatin1String(".x"))) files.insert(name, f);
    const QString stored = QString::fromStdU16String(vexa::Cp1252ToUtf16(vexa::Utf16ToCp1252(name.toStdU16String())));
    if (stored != name && !written.contains(stored)) written.insert(stored, f);
  }
  QSet<int> listed;
  for (int s : LevelObjectCollection) listed.insert(LevelObjects[size_t(s)].id);
  // Each model file is read once: a level of a thousand trees opens in
  // the time of one.
  std::map<QString, std::unique_ptr<kit3d::Mesh>> loaded;
  const QSet<int> used(LevelObjectCollection.begin(), LevelObjectCollection.end());
  int placed = 0, s = 0;
  const auto nextFree = [&] {
    do ++s;
    while (s <= kLevelSlots && used.contains(s));
  };
  nextFree();
  for (const auto& [name, line] : LevelObjectLines()) {
    if (s > kLevelSlots) break;
    if (line.actor || listed.contains(line.id)) continue;
    const QString file = files.value(name, written.value(name));
    std::unique_ptr<kit3d::Mesh>& model = loaded[file];
    if (!model && !file.isEmpty()) {
      model = std::make_unique<kit3d::Mesh>(file);
      if (!model->Load(LevelsFolder() + file)) model.reset();
    }
    if (!model) {
      kit3d::DebugLine(QStringLiteral("level object not placed, its model is missing: ") + name);
      continue;
    }
    auto mesh = std::make_unique<kit3d::Mesh>(*model);
    mesh->SetPosition(line.position.x, line.position.y, line.position.z);
    mesh->SetRotation(line.rotation.x, line.rotation.y, line.rotation.z);
    mesh->SetScale(line.scale.x, line.scale.y, line.scale.z);
    mesh->SetMaterial(0);
    if (line.alpha) mesh->SetAlphaMode(true, 128, true, mesh->DepthWrite());
    LevelSlot& slot = LevelObjects[size_t(s)];
    if (slot.mesh) Retired().push_back(std::move(slot.mesh));
    slot = LevelSlot{};
    slot.mesh = std::move(mesh);
    slot.id = line.id;
    slot.alpha = line.alpha;
    slot.invisible = line.invisible;
    slot.water = line.water;
    slot.waterAlphaMap = line.waterAlpha;
    LevelObjectCollection.append(s);
    listed.insert(line.id);
    ++LevelObjectCount;
    ++placed;
    nextFree();
  }
  // Placed objects are loaded ones: releasing the mouse records them.
  if (placed) ObjectLoadDone = true;
  return placed;
}

bool RecordLevelObject() {
  const int s = SelectedObject;
  kit3d::Mesh* mesh = LevelMesh(s);
  if (!mesh) return false;
  LevelSlot& slot = LevelObjects[size_t(s)];
  if (slot.id == 0 || !LevelHasObject(slot.id)) {
    int id = 0;
    do id = RandomBetween(1, 999999);
    while (IdInUse(id));
    slot.id = id;
  }
  LevelObjectLine line;
  line.meshName = mesh->Name();
  line.position = LineTriple(mesh->Position());
  line.rotation = LineTriple(mesh->Rotation());
  line.scale = LineTriple(mesh->Scale());
  line.actor = slot.isActor;
  line.animated = slot.animated;
  line.firstFrame = slot.firstFrame;
  line.lastFrame = slot.lastFrame;
  line.speed = slot.speed;
  line.water = slot.water;
  line.waterAlpha = slot.waterAlphaMap;
  line.alpha = slot.alpha;
  line.invisible = slot.invisible;
  line.id = slot.id;
  return PutLevelObject(line);
}

bool DeleteLevelObject() {
  const int s = SelectedObject;
  const bool removed = LevelMesh(s) && RemoveLevelObject(LevelObjects[size_t(s)].id);
  SelectedObject = 0;
  SelectedLevelMesh = nullptr;
  CameraTargetKind = QStringLiteral("CharA");
  return removed;
}

void SelectLevelObject(int slot) {
  SelectedParticle = 0;
  CameraTargetKind = QStringLiteral("Model");
  SelectedObject = slot;
  SelectedLevelMesh = LevelMesh(slot);
}

QStringList TransformSelection(float yaw, int dx, int dy, bool left, bool right) {
  kit3d::Mesh* mesh = LevelMesh(SelectedObject);
  if (!mesh) return {};
  if (yaw < 0) yaw += 360;
  QString labels;
  if (MoveMode) {
    EngineVector p = mesh->Position();
    if (left) {
      float cx = 0, cz = 0;
      QuarterMove(yaw, dx, dy, cx, cz);
      p.x += cx;
      p.z += cz;
      mesh->SetPosition(p.x, p.y, p.z);
      labels = Labels("Position", p);
    }
    if (right) {
      p.y -= float(dy);
      mesh->SetPosition(p.x, p.y, p.z);
      labels = Labels("Position", p);
    }
  }
  if (RotateMode && left) {
    EngineVector r = mesh->Rotation();
    if (AxisXOn) r.x += float(dx);
    if (AxisYOn) r.y += float(dx);
    if (AxisZOn) r.z += float(dx);
    mesh->SetRotation(r.x, r.y, r.z);
    labels = Labels("Rotation", r);
  }
  // An actor is resized only while the second button is up; a mesh always.
  if (ScaleMode && left && (!LevelObjects[size_t(SelectedObject)].isActor || !right)) {
    EngineVector v = mesh->Scale();
    if (AxisXOn) v.x += float(dx) / 50;
    if (AxisYOn) v.y += float(dx) / 50;
    if (AxisZOn) v.z += float(dx) / 50;
    mesh->SetScale(v.x, v.y, v.z);
    labels = Labels("Scale", v);
  }
  return labels.isEmpty() ? QStringList() : labels.split(QLatin1Char('\n'));
}

std::array<std::pair<EngineVector, EngineVector>, 12> BoxEdges(EngineVector a, EngineVector b) {
  return {{{a, {a.x, a.y, b.z}},
           {a, {b.x, a.y, a.z}},
           {a, {a.x, b.y, a.z}},
           {{a.x, b.y, a.z}, {b.x, b.y, a.z}},
           {{a.x, b.y, a.z}, {a.x, b.y, b.z}},
           {{b.x, b.y, a.z}, {b.x, a.y, a.z}},
           {{b.x, b.y, a.z}, b},
           {{a.x, a.y, b.z}, {a.x, b.y, b.z}},
           {b, {a.x, b.y, b.z}},
           {b, {b.x, a.y, b.z}},
           {{b.x, a.y, b.z}, {b.x, a.y, a.z}},
           {{b.x, a.y, b.z}, {a.x, a.y, b.z}}}};
}

void DrawLevelObjects() {
  for (int s : LevelObjectCollection)
    if (kit3d::Mesh* m = LevelMesh(s); m && !LevelObjects[size_t(s)].invisible) m->Draw();
}

void HighlightSelection() {
  kit3d::Mesh* mesh = LevelMesh(SelectedObject);
  if (!LevelEditorVisible || !mesh) return;
  EngineVector lo, hi;
  mesh->BoundingBox(lo, hi);
  // The model's box placed, turned and scaled as the mesh is drawn.
  const EngineVector p = mesh->Position(), r = mesh->Rotation(), s = mesh->Scale();
  const glm::mat4 model = glm::translate(glm::mat4(1), glm::vec3(p.x, p.y, p.z)) *
                          glm::eulerAngleYXZ(glm::radians(r.y), glm::radians(r.x), glm::radians(r.z)) *
                          glm::scale(glm::mat4(1), glm::vec3(s.x, s.y, s.z));
  EngineVector a{1e30f, 1e30f, 1e30f}, b{-1e30f, -1e30f, -1e30f};
  for (int c = 0; c < 8; ++c) {
    const glm::vec4 w = model * glm::vec4(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z, 1);
    a = {std::min(a.x, w.x), std::min(a.y, w.y), std::min(a.z, w.z)};
    b = {std::max(b.x, w.x), std::max(b.y, w.y), std::max(b.z, w.z)};
  }
  kit3d::Screen2D screen;
  for (const auto& [from, to] : BoxEdges(a, b)) screen.DrawLine3D(from, to, 0xFFFFFFFFu);
}
