/*
 * Keeps the 3D kit's textures, materials, lights, fonts and meshes in memory and turns drawing
 * calls into DrawItem records for a viewport. Textures, materials, lights and fonts live in
 * process-wide stores and are named by integer ids; a texture or font lookup that finds nothing
 * gives 0. Draw calls ask Engine::Current() for its selected viewport and queue an item there, so
 * without an engine and a selection they do nothing. A frame runs Engine::Clear, then the draw
 * calls, then Engine::Present. Input works beside this, gathering keys and wheel turns through an
 * application-wide event filter and polling the mouse.
 */
#include "qt/kit3d.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSet>
#include <QTextStream>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "qt/kit3d_landscape.h"
#include "qt/paths.h"

namespace vexa::qt::kit3d {

namespace {

QString g_searchFolder;
QString g_debugFile;
// The engine constructed last; it is not owned here.
Engine* g_engine = nullptr;

// One monotonic clock shared by all timing, started by whoever asks first. The Engine constructor
// asks for it, so it runs before the first Present.
QElapsedTimer& Clock() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock;
}

}  // namespace

void SetSearchFolder(const QString& folder) { g_searchFolder = folder; }
QString SearchFolder() { return g_searchFolder; }

// Backslashes are turned round before the absolute-path test, since a path written with them would
// not be recognised on systems that use forward slashes. Relative names are looked up in the
// search folder, or in the current directory as it is at the time of the call when no folder is
// set.
QString ResolveFile(const QString& file) {
  QString f = file;
  f.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (QDir::isAbsolutePath(f)) return ResolvePath(f, QStringLiteral("/"));
  return ResolvePath(f, g_searchFolder.isEmpty() ? QDir::currentPath() : g_searchFolder);
}

// An empty path switches logging off, because DebugLine returns at once without a file name.
void SetDebugFile(const QString& path) {
  g_debugFile = path;
  DebugLine(QStringLiteral("3D kit started"));
}

// Opens, appends and closes for each line, so no handle stays open between calls. When the file
// cannot be opened the line is dropped without an error.
void DebugLine(const QString& line) {
  if (g_debugFile.isEmpty()) return;
  QFile f(ResolvePath(g_debugFile, QStringLiteral("/")));
  if (!f.open(QIODevice::Append | QIODevice::Text)) return;
  // The temporary stream is destroyed at the end of this statement, which flushes it while the
  // file is still open.
  QTextStream(&f) << QDateTime::currentDateTime().toString(Qt::ISODate) << ' ' << line << '\n';
}

bool OpenGLAvailable() {
  // The first answer is kept for the whole process. The first call must therefore come after
  // QGuiApplication exists; an earlier one would fix the answer at false.
  static const bool available = [] {
    if (!QGuiApplication::instance()) return false;
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal"))
      return false;
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create()) return false;
    // Creating a context can succeed with a lower version than the one requested, so the version
    // actually obtained is checked: 3.3 and 4.1 pass, 3.2 does not.
    const QSurfaceFormat got = context.format();
    return got.majorVersion() > 3 || (got.majorVersion() == 3 && got.minorVersion() >= 3);
  }();
  return available;
}

float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A vector shorter than 1e-6 has no usable direction and gives +z, which avoids dividing by zero
// and still hands callers a unit vector.
Vec3 Normalised(Vec3 v) {
  const float l = Length(v);
  return l > 1e-6f ? v * (1 / l) : Vec3{0, 0, 1};
}

// Angles are in degrees. Pitch 0 and yaw 0 look along +z, yaw 90 along +x, and a positive pitch
// looks down: pitch 90 gives y = -1.
Vec3 DirectionFromAngles(float pitch, float yaw) {
  const float p = pitch * float(M_PI) / 180, y = yaw * float(M_PI) / 180;
  return {std::cos(p) * std::sin(y), -std::sin(p), std::cos(p) * std::cos(y)};
}

// Puts the look-at point one unit ahead of the position, so Direction() gives the same direction
// back. Roll is only stored in rotation_ and has no part in the look-at point.
void Camera::SetRotation(float pitch, float yaw, float roll) {
  rotation_ = {pitch, yaw, roll};
  lookAt_ = position_ + DirectionFromAngles(pitch, yaw);
  keepDirection_ = true;
}

Vec3 Camera::Direction() const { return Normalised(lookAt_ - position_); }

// Position and look-at point move by the same vector, so the direction of view does not change.
// Forward follows the view, including its pitch, while up is the world's y axis.
void Camera::MoveRelative(float forward, float right, float up) {
  const Vec3 d = Direction();
  // The view direction turned a quarter round the y axis: looking along (0, 0, 1) gives (1, 0, 0).
  // Normalising keeps a sideways step at full length when the view is pitched.
  const Vec3 across = Normalised(Vec3{d.z, 0, -d.x});
  const Vec3 move = d * forward + across * right + Vec3{0, up, 0};
  position_ = position_ + move;
  lookAt_ = lookAt_ + move;
}

// Packs channels of 0 to 1 as 0xAARRGGBB, the layout of QRgb. Values outside the range are clamped
// and the rest rounded: opaque red gives 0xFFFF0000, and 0.5 becomes 128.
quint32 PackColour(float r, float g, float b, float a) {
  auto byte = [](float v) { return quint32(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// ---------------------------------------------------------------- textures

namespace {
// Goes up whenever a texture or font is added or deleted, even if the deleted id did not exist.
// Two equal readings mean that neither store changed in between; a new method that alters one must
// raise it too.
quint64 g_pictureAndFontChanges = 0;
}

quint64 PictureAndFontChanges() { return g_pictureAndFontChanges; }

Textures& Textures::Shared() {
  static Textures* t = new Textures;  // lives as long as the process
  return *t;
}

// Pictures are stored as ARGB32, which lets CombineAlpha read and write their rows as QRgb. Ids
// are not used again after a Delete, so an old id cannot come to mean another picture.
int Textures::Add(const QImage& image, const QString& name) {
  ++g_pictureAndFontChanges;
  const int id = next_++;
  images_[id] = {image.convertToFormat(QImage::Format_ARGB32), name};
  return id;
}

int Textures::Load(const QString& file, const QString& name) {
  const QString path = ResolveFile(file);
  QImage image;
  // The checks run in this order because the picture is loaded inside the last one: an empty name
  // or a path that is no file never reaches LoadPicture.
  if (file.isEmpty() || !QFileInfo(path).isFile() || (image = LoadPicture(path)).isNull()) {
    DebugLine(QStringLiteral("texture not loaded: ") + file);
    return 0;
  }
  return Add(image, name);
}

// Ends the life of the stored picture, and with it any pointer that Image() gave out for this id.
void Textures::Delete(int id) {
  ++g_pictureAndFontChanges;
  images_.erase(id);
}
void Textures::DeleteAll() {
  ++g_pictureAndFontChanges;
  images_.clear();
}

// Compares names without regard to case. Ids grow with each Add, so walking the map backwards
// meets the newest texture first.
int Textures::IdByName(const QString& name) const {
  // Textures without a name hold an empty one, so an empty request must not match them.
  if (name.isEmpty()) return 0;
  // The newest texture of the name wins, as a name made again replaces it.
  for (auto it = images_.rbegin(); it != images_.rend(); ++it)
    if (it->second.name.compare(name, Qt::CaseInsensitive) == 0) return it->first;
  return 0;
}

int Textures::CombineAlpha(const QString& colourName, const QString& alphaName, const QString& name) {
  return CombineAlpha(IdByName(colourName), IdByName(alphaName), name);
}

// Makes a new texture from the colours of one picture and the brightness of another; both sources
// stay as they are. Returns 0 when either id is unknown.
int Textures::CombineAlpha(int colour, int alpha, const QString& name) {
  const QImage* c = Image(colour);
  const QImage* a = Image(alpha);
  if (!c || !a) {
    DebugLine(QStringLiteral("texture not combined: ") + name);
    return 0;
  }
  QImage out = c->copy();
  // The mask is stretched to the colour picture's size, so the loop below can use the same x and y
  // in both.
  const QImage mask = a->scaled(out.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    // The mask's grey replaces the alpha the colour picture had, rather than multiplying it: white
    // gives 255 (opaque), black gives 0 (transparent).
    for (int x = 0; x < out.width(); ++x) row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qGray(m[x]));
  }
  return Add(out, name);
}

// An unknown id or a point outside the picture gives 0, which a caller cannot tell from a fully
// transparent black pixel.
quint32 Textures::Pixel(int id, int x, int y) const {
  const QImage* i = Image(id);
  if (!i || !i->valid(x, y)) return 0;
  return i->pixel(x, y);
}

// The pointer leads into the store and is good only until the texture is deleted.
const QImage* Textures::Image(int id) const {
  auto it = images_.find(id);
  return it == images_.end() ? nullptr : &it->second.image;
}

QString Textures::Name(int id) const {
  auto it = images_.find(id);
  return it == images_.end() ? QString() : it->second.name;
}

// ---------------------------------------------------------------- materials

Materials& Materials::Shared() {
  // Never deleted, so no destructor runs on it during exit while other static objects may still
  // use it.
  static Materials* m = new Materials;
  return *m;
}

int Materials::Create(const QString& name) {
  const int id = next_++;
  materials_[id].name = name;
  return id;
}

// Generates the four colour setters, which differ only in the field they write. An unknown id is
// ignored, as in SetPower and SetOpacity.
#define VEXA_KIT_SET(fn, field)                                    \
  void Materials::fn(int id, float r, float g, float b, float a) { \
    auto it = materials_.find(id);                                 \
    if (it != materials_.end()) it->second.field = {r, g, b, a};   \
  }
VEXA_KIT_SET(SetAmbient, ambient)
VEXA_KIT_SET(SetDiffuse, diffuse)
VEXA_KIT_SET(SetSpecular, specular)
VEXA_KIT_SET(SetEmissive, emissive)
#undef VEXA_KIT_SET

void Materials::SetPower(int id, float power) {
  auto it = materials_.find(id);
  if (it != materials_.end()) it->second.power = power;
}

void Materials::SetOpacity(int id, float opacity) {
  auto it = materials_.find(id);
  if (it != materials_.end()) it->second.opacity = opacity;
}

// An unknown id gives a default Material, so the caller always has a valid reference and need not
// test for a missing one.
const Material& Materials::Get(int id) const {
  static const Material fallback;
  auto it = materials_.find(id);
  return it == materials_.end() ? fallback : it->second;
}

// ---------------------------------------------------------------- lights

Lights& Lights::Shared() {
  static Lights* l = new Lights;
  return *l;
}

// The light starts switched off; Active() does not see it until Enable is called.
int Lights::CreatePointLight(Vec3 position, float r, float g, float b, float range, const QString& name) {
  const int id = next_++;
  lights_[id] = {name, position, {r, g, b, 1}, range, false};
  return id;
}

void Lights::Move(int id, Vec3 position) {
  auto it = lights_.find(id);
  if (it != lights_.end()) it->second.position = position;
}

void Lights::Enable(int id, bool on) {
  auto it = lights_.find(id);
  if (it != lights_.end()) it->second.on = on;
}

// Gives out a single light even when several are on: the first one found in the map. Null means
// that none is on.
const PointLight* Lights::Active() const {
  for (const auto& [id, light] : lights_)
    if (light.on) return &light;
  return nullptr;
}

// ---------------------------------------------------------------- meshes

void Mesh::SetTexture(int texture, int group) {
  // A negative group means all groups. A mesh that has none yet gets one to hold the texture,
  // which lets a landscape be textured before Generate: Build carries group 0's texture over.
  if (group < 0) {
    for (MeshGroup& g : groups_) g.texture = texture;
    if (groups_.empty()) groups_.resize(1);
    groups_[0].texture = texture;
    return;
  }
  // Keeps a stray group number from growing the list without bound; at most 256 groups can come
  // from here.
  if (group > 255) return;
  if (int(groups_.size()) <= group) groups_.resize(size_t(group) + 1);
  groups_[size_t(group)].texture = texture;
}

int Mesh::Texture(int group) const {
  return group >= 0 && group < int(groups_.size()) ? groups_[size_t(group)].texture : 0;
}

void Mesh::SetAlphaMode(bool alphaTest, int alphaRef, bool blending, bool depthWrite) {
  alphaTest_ = alphaTest;
  alphaRef_ = alphaRef;
  blending_ = blending;
  depthWrite_ = depthWrite;
}

int Mesh::VertexCount() const {
  int n = 0;
  for (const MeshGroup& g : groups_) n += g.VertexCount();
  return n;
}

// Measures Shape(), so a morphing actor is measured as blended. The box is in the mesh's own
// coordinates; its position is not added.
void Mesh::BoundingBox(Vec3& min, Vec3& max) const {
  min = {1e30f, 1e30f, 1e30f};
  max = {-1e30f, -1e30f, -1e30f};
  for (const MeshGroup& g : Shape())
    for (size_t i = 0; i + 2 < g.positions.size(); i += 3) {
      min = {std::min(min.x, g.positions[i]), std::min(min.y, g.positions[i + 1]), std::min(min.z, g.positions[i + 2])};
      max = {std::max(max.x, g.positions[i]), std::max(max.y, g.positions[i + 1]), std::max(max.z, g.positions[i + 2])};
    }
  // With no vertices the starting values are still crossed (1e30 above -1e30), and the box becomes
  // a point at the origin.
  if (min.x > max.x) min = max = {};
}

// The item holds a pointer to the mesh and no copy, so the mesh must outlive its place in the
// viewport's queue.
void Mesh::Draw() {
  Engine* e = Engine::Current();
  if (!e || !e->Selected()) return;
  DrawItem item;
  item.kind = DrawItem::Model;
  item.mesh = this;
  e->Selected()->Queue(std::move(item));
}

// Starts a new set of targets and drops the old one. The order is BeginMorph, AddMorphTarget for
// each shape, then FinishMorph; until that last call Shape() returns the unblended groups.
void Actor::BeginMorph() {
  targets_.clear();
  blended_.clear();
  reference_ = -1;
  building_ = true;
  dirty_ = true;
}

// Copies the positions and normals out of `from`, which may therefore be removed afterwards.
// Refused outside BeginMorph and FinishMorph, and when the vertex counts differ.
bool Actor::AddMorphTarget(const QString& target, const Mesh& from, bool reference) {
  if (!building_) return false;
  const auto& groups = from.Groups();
  // The target must have the actor's vertices, group by group.
  bool any = false;
  // Runs over the longer of the two lists and counts a missing group as 0 vertices. An actor with
  // groups of 100 and 20 takes a target of 100, 20 and 0, but not one of 100 alone.
  for (size_t i = 0; i < std::max(groups_.size(), groups.size()); ++i) {
    const int want = i < groups_.size() ? groups_[i].VertexCount() : 0;
    const int have = i < groups.size() ? groups[i].VertexCount() : 0;
    if (want != have) {
      DebugLine(QStringLiteral("morph target does not fit: ") + target);
      return false;
    }
    any = any || have;
  }
  if (!any) {
    DebugLine(QStringLiteral("morph target is empty: ") + target);
    return false;
  }
  Target t;
  t.name = target;
  for (size_t i = 0; i < groups_.size(); ++i) {
    t.positions.push_back(i < groups.size() ? groups[i].positions : std::vector<float>());
    t.normals.push_back(i < groups.size() ? groups[i].normals : std::vector<float>());
  }
  // Taken before the push, the size is the index the new target is about to get.
  if (reference) reference_ = int(targets_.size());
  targets_.push_back(std::move(t));
  return true;
}

void Actor::FinishMorph() {
  building_ = false;
  dirty_ = true;
}

// Switching morphing off keeps the targets and their weights, so switching it on again brings back
// the same blend. The second argument is not used.
void Actor::EnableMorph(bool on, bool) {
  morphOn_ = on;
  dirty_ = true;
}

int Actor::MorphIndex(const QString& target) const {
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].name == target) return int(i);
  return -1;
}

void Actor::SetMorphWeight(const QString& target, float weight) { SetMorphWeight(MorphIndex(target), weight); }

// The weight is not clamped: above 1 goes past the target, and below 0 moves away from it. An
// index out of range, such as the -1 MorphIndex gives for an unknown name, is ignored.
void Actor::SetMorphWeight(int index, float weight) {
  if (index < 0 || index >= int(targets_.size())) return;
  targets_[size_t(index)].weight = weight;
  dirty_ = true;
}

float Actor::MorphWeight(const QString& target) const {
  const int i = MorphIndex(target);
  return i < 0 ? 0.0f : targets_[size_t(i)].weight;
}

QStringList Actor::MorphTargets() const {
  QStringList names;
  for (const Target& t : targets_) names << t.name;
  return names;
}

// Each coordinate becomes reference + sum of weight * (target - reference). With reference 2, a
// target of 5 at weight 0.5 and one of 4 at 0.25, the result is 2 + 1.5 + 0.5 = 4. The outcome is
// cached in blended_ until dirty_ is set, so whatever affects the blend must set it.
const std::vector<MeshGroup>& Actor::Shape() const {
  // With kFileReference the actor's own groups are the reference. Otherwise a negative reference_
  // means none was given, and the groups are returned unblended.
  const bool fromFile = reference_ == kFileReference;
  if (!morphOn_ || building_ || (reference_ < 0 && !fromFile)) return groups_;
  // blendedRevision_ stays zero until the first blend, so an empty or merely copied blended_ is
  // not taken for a finished one.
  if (!dirty_ && blended_.size() == groups_.size() && blendedRevision_) {
    // Textures may change without a weight changing.
    for (size_t i = 0; i < groups_.size(); ++i) blended_[i].texture = groups_[i].texture;
    return blended_;
  }
  // Only the positions and normals move; the rest is copied once.
  if (blended_.size() != groups_.size()) blended_ = groups_;
  for (size_t g = 0; g < blended_.size(); ++g) {
    blended_[g].texture = groups_[g].texture;
    const std::vector<float>& refP = fromFile ? groups_[g].positions : targets_[size_t(reference_)].positions[g];
    const std::vector<float>& refN = fromFile ? groups_[g].normals : targets_[size_t(reference_)].normals[g];
    std::vector<float>& p = blended_[g].positions;
    std::vector<float>& n = blended_[g].normals;
    // The group's vertex count no longer matches the reference, so blending would pair up the
    // wrong vertices; the group is shown as it is.
    if (refP.size() != groups_[g].positions.size()) {
      p = groups_[g].positions;
      n = groups_[g].normals;
      continue;
    }
    p = refP;
    n = refN.size() == refP.size() ? refN : groups_[g].normals;
    for (size_t t = 0; t < targets_.size(); ++t) {
      const Target& target = targets_[t];
      // The reference differs from itself by nothing and a zero weight adds nothing, so both are
      // skipped. The size test keeps the loops below inside the target's arrays.
      if (int(t) == reference_ || target.weight == 0.0f || target.positions[g].size() != p.size()) continue;
      const float w = target.weight;
      const std::vector<float>& tp = target.positions[g];
      for (size_t i = 0; i < p.size(); ++i) p[i] += w * (tp[i] - refP[i]);
      const std::vector<float>& tn = target.normals[g];
      // Normals blend only when target, reference and result have equally many; otherwise the
      // positions still move and the normals stay.
      if (tn.size() == n.size() && refN.size() == n.size())
        for (size_t i = 0; i < n.size(); ++i) n[i] += w * (tn[i] - refN[i]);
    }
  }
  dirty_ = false;
  // A new number marks the changed shape for anyone who compares revisions.
  blendedRevision_ = NextRevision();
  return blended_;
}

// Reads a grid of (cells + 1) by (cells + 1) corner heights from the picture's brightness.
// Everything that can fail is tested before a member is touched, so a failed call leaves the
// earlier landscape whole.
bool Landscape::Generate(const QString& heightPicture, int cells, float sizeX, float sizeZ, float height) {
  QImage picture;
  if (cells < 1 || cells > 1024 || !picture.load(ResolveFile(heightPicture))) {
    DebugLine(QStringLiteral("landscape not made: ") + heightPicture);
    return false;
  }
  cells_ = cells;
  sizeX_ = sizeX;
  sizeZ_ = sizeZ;
  heights_.assign(size_t(cells + 1) * size_t(cells + 1), 0);
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      // The last corner would fall one pixel outside and is pulled back. With 64 cells on a
      // picture 256 wide, corner 1 reads column 4, and corner 64 reads 255 instead of 256.
      const int px = std::min(picture.width() - 1, i * picture.width() / cells);
      const int py = std::min(picture.height() - 1, j * picture.height() / cells);
      heights_[size_t(j) * size_t(cells + 1) + size_t(i)] = float(qGray(picture.pixel(px, py))) / 255.0f * height;
    }
  Build();
  return true;
}

void Landscape::SetTextureScale(float u, float v) {
  tileU_ = u;
  tileV_ = v;
  // Before Generate there is no grid to build; the scale is kept and used by the first Build.
  if (cells_) Build();
}

// Rebuilds the mesh from heights_ as plain triangles, six vertices to a cell without sharing.
// Needs cells_ above zero, since the cell size is divided by it.
void Landscape::Build() {
  // Read before groups_ is replaced, or each rebuild would lose the texture.
  const int texture = groups_.empty() ? 0 : groups_[0].texture;
  MeshGroup g;
  g.texture = texture;
  const float cx = sizeX_ / float(cells_), cz = sizeZ_ / float(cells_);
  auto h = [this](int i, int j) { return heights_[size_t(j) * size_t(cells_ + 1) + size_t(i)]; };
  auto corner = [&](int i, int j) {
    // Neighbours are held inside the grid. The distance between them is 2 cells inside and 1 at an
    // edge, and the slope below is divided by that real distance.
    const int il = std::max(0, i - 1), ir = std::min(cells_, i + 1), jd = std::max(0, j - 1),
              ju = std::min(cells_, j + 1);
    // The normal leans away from rising ground. With cells 1 wide, a left neighbour at 0 and a
    // right one at 2, x is (0 - 2) / 2 = -1, which gives about (-0.71, 0.71, 0) after normalising.
    const Vec3 n =
        Normalised({(h(il, j) - h(ir, j)) / (float(ir - il) * cx), 1, (h(i, jd) - h(i, ju)) / (float(ju - jd) * cz)});
    g.positions.insert(g.positions.end(), {float(i) * cx, h(i, j), float(j) * cz});
    g.normals.insert(g.normals.end(), {n.x, n.y, n.z});
    // Texture coordinates run from 0 to tileU_ and tileV_ over the whole landscape, so the scale
    // is the number of repeats across it, not per cell.
    g.uvs.insert(g.uvs.end(), {float(i) / float(cells_) * tileU_, float(j) / float(cells_) * tileV_});
  };
  // Cells go block by block, so that triangles that follow each other lie
  // together: a drawing surface can then leave out the runs that lie
  // outside the view, and light only those within a lamp's reach. Blocks
  // of 4 by 4 cells (32 triangles) follow the edge of a lamp's pool of
  // light closely enough that the ground beyond it is drawn without the
  // lamp's arithmetic.
  constexpr int kBlock = 4;
  for (int bj = 0; bj < cells_; bj += kBlock)
    for (int bi = 0; bi < cells_; bi += kBlock)
      for (int j = bj; j < std::min(cells_, bj + kBlock); ++j)
        for (int i = bi; i < std::min(cells_, bi + kBlock); ++i) {
          // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and wind the same way,
          // so that by the right-hand rule they face up. Changing the order of corners in one
          // would turn it over.
          corner(i, j), corner(i, j + 1), corner(i + 1, j + 1);
          corner(i, j), corner(i + 1, j + 1), corner(i + 1, j);
        }
  groups_.clear();
  groups_.push_back(std::move(g));
  revision_ = NextRevision();
}

// Blends the four corner heights round the point. With 0 and 10 on the near side, 20 and 30 on the
// far side and the point in the middle, near is 5, far is 25 and the result 15. Off the grid, or
// before Generate, it is the landscape's base height.
float Landscape::HeightAt(float x, float z) const {
  if (!cells_) return position_.y;
  const float fx = (x - position_.x) / (sizeX_ / float(cells_)), fz = (z - position_.z) / (sizeZ_ / float(cells_));
  if (fx < 0 || fz < 0 || fx > float(cells_) || fz > float(cells_)) return position_.y;
  // A point exactly on the far edge is allowed: with 8 cells, fx = 8 gives i = 7 and tx = 1, so
  // h(i + 1, j) stays inside the grid.
  const int i = std::min(cells_ - 1, int(fx)), j = std::min(cells_ - 1, int(fz));
  const float tx = fx - float(i), tz = fz - float(j);
  auto h = [this](int a, int b) { return heights_[size_t(b) * size_t(cells_ + 1) + size_t(a)]; };
  const float near = h(i, j) * (1 - tx) + h(i + 1, j) * tx, far = h(i, j + 1) * (1 - tx) + h(i + 1, j + 1) * tx;
  return position_.y + near * (1 - tz) + far * tz;
}

// Returns the index the setters take. Each change to a copy resets placements_, so that no
// outdated placements are drawn; a new setter must do the same.
int MeshCopies::Add(Vec3 position) {
  copies_.push_back({position, {}, {1, 1, 1}, true});
  placements_.reset();
  return int(copies_.size()) - 1;
}
void MeshCopies::SetPosition(int c, Vec3 p) {
  // The comma keeps the assignment and the reset under the one condition; an invalid index changes
  // nothing.
  if (Valid(c)) copies_[size_t(c)].position = p, placements_.reset();
}
void MeshCopies::SetScale(int c, Vec3 v) {
  if (Valid(c)) copies_[size_t(c)].scale = v, placements_.reset();
}
void MeshCopies::SetRotation(int c, Vec3 r) {
  if (Valid(c)) copies_[size_t(c)].rotation = r, placements_.reset();
}
void MeshCopies::SetVisible(int c, bool on) {
  if (Valid(c)) copies_[size_t(c)].visible = on, placements_.reset();
}
Vec3 MeshCopies::Position(int c) const { return Valid(c) ? copies_[size_t(c)].position : Vec3{}; }

// All copies go out as a single item that carries their placements. Nothing is queued when there
// are none to draw.
void MeshCopies::Draw() const {
  Engine* e = Engine::Current();
  if (!e || !e->Selected() || !mesh_) return;
  DrawItem item;
  item.kind = DrawItem::Copies;
  item.mesh = mesh_;
  item.instances = Placements();
  if (!item.instances->empty()) e->Selected()->Queue(std::move(item));
}

Landscape* Scene::CreateLandscape(const QString& name) {
  // Asking again for a name gives back the landscape already made, with its heights and texture.
  if (auto* l = dynamic_cast<Landscape*>(Find(name))) return l;
  // Meshes are held by pointer, so those handed out earlier stay valid when this list grows.
  meshes_.push_back(std::make_unique<Landscape>(name));
  return static_cast<Landscape*>(meshes_.back().get());
}

MeshCopies* Scene::CreateCopies(const Mesh* mesh) {
  copies_.push_back(std::make_unique<MeshCopies>(mesh));
  return copies_.back().get();
}

Mesh* Scene::CreateMesh(const QString& name) {
  // Matches by name alone, so the result may also be an actor or a landscape.
  if (Mesh* m = Find(name)) return m;
  meshes_.push_back(std::make_unique<Mesh>(name));
  return meshes_.back().get();
}

Actor* Scene::CreateActor(const QString& name) {
  if (auto* a = dynamic_cast<Actor*>(Find(name))) return a;
  meshes_.push_back(std::make_unique<Actor>(name));
  return static_cast<Actor*>(meshes_.back().get());
}

void Scene::Remove(const Mesh* mesh) {
  if (!mesh) return;
  // The copies refer to the mesh by raw pointer and go first, so none is left pointing at a
  // destroyed mesh. Pointers to these copies from CreateCopies end here as well.
  std::erase_if(copies_, [mesh](const std::unique_ptr<MeshCopies>& c) { return c->Source() == mesh; });
  std::erase_if(meshes_, [mesh](const std::unique_ptr<Mesh>& m) { return m.get() == mesh; });
}

Mesh* Scene::Find(const QString& name) const {
  for (const auto& m : meshes_)
    if (m->Name() == name) return m.get();
  return nullptr;
}

// ---------------------------------------------------------------- text

Text2D& Text2D::Shared() {
  static Text2D* t = new Text2D;
  return *t;
}

// A name stands for one font: an older font of that name is removed and the new one gets a fresh
// id. Ids kept from before no longer find a font.
int Text2D::CreateFont(const QString& name, const QString& face, int size, bool bold, bool underline, bool italic) {
  ++g_pictureAndFontChanges;
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
    if (it->second.first == name) {
      fonts_.erase(it);
      break;
    }
  QFont font(face);
  // QFont does not accept a point size of zero or less.
  font.setPointSize(std::max(1, size));
  font.setBold(bold);
  font.setUnderline(underline);
  font.setItalic(italic);
  const int id = next_++;
  fonts_[id] = {name, font};
  return id;
}

int Text2D::FontId(const QString& name) const {
  for (const auto& [id, f] : fonts_)
    if (f.first == name) return id;
  return 0;
}

void Text2D::DeleteFont(int id) {
  ++g_pictureAndFontChanges;
  fonts_.erase(id);
}

const QFont* Text2D::Font(int id) const {
  auto it = fonts_.find(id);
  return it == fonts_.end() ? nullptr : &it->second.second;
}

// Lines break only at "\r\n". Width is that of the widest line, height the line count times the
// line spacing, so empty text is still one line high. An unknown font measures 0 by 0.
void Text2D::Measure(const QString& text, int font, float& width, float& height) const {
  width = height = 0;
  const QFont* f = Font(font);
  if (!f) return;
  const QFontMetricsF metrics(*f);
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  for (const QString& line : lines) width = std::max(width, float(metrics.horizontalAdvance(line)));
  height = float(metrics.lineSpacing() * double(lines.size()));
}

void Text2D::Draw(const QString& text, float x, float y, quint32 colour, int font) {
  DrawScaled(text, x, y, colour, font, 1, 1);
}

void Text2D::DrawScaled(const QString& text, float x, float y, quint32 colour, int font, float scaleX, float scaleY) {
  Engine* e = Engine::Current();
  if (!e || !e->Selected()) return;
  DrawItem item;
  item.kind = DrawItem::Words;
  item.text = text;
  item.x1 = x;
  item.y1 = y;
  item.colour = colour;
  item.font = font;
  item.scaleX = scaleX;
  item.scaleY = scaleY;
  e->Selected()->Queue(std::move(item));
}

// ---------------------------------------------------------------- viewports

Viewport::Viewport(QWidget* host, QString name) : name_(std::move(name)), host_(host) { MakeWidget(); }

void Viewport::SetHost(QWidget* host) {
  // The same host needs no work unless its widget has gone in the meantime, in which case a new
  // one is made.
  if (host_ == host && widget_) return;
  delete widget_.data();
  host_ = host;
  MakeWidget();
}

// The queue does not end up empty: a default DrawItem stands at its head, and what is drawn next
// follows it.
void Viewport::Clear() {
  queued_.clear();
  queued_.push_back(DrawItem{});
}

Engine::Engine() {
  g_engine = this;
  Clock();
}

Engine* Engine::Current() { return g_engine; }

bool Engine::Init(QWidget* window, bool) { return window && OpenGLAvailable(); }

// The engine owns the viewport. Creating one does not select it, so drawing still goes to the one
// selected before.
Viewport* Engine::CreateViewport(QWidget* host, const QString& name) {
  viewports_.push_back(std::make_unique<Viewport>(host, name));
  return viewports_.back().get();
}

void Engine::Clear() {
  if (selected_) selected_->Clear();
}

void Engine::Present() {
  // Noted before the viewport presents, so the time that presenting takes is part of the next
  // TimeElapsed(), which counts in milliseconds.
  lastPresent_ = Clock().elapsed();
  if (selected_) selected_->Present();
}

float Engine::TimeElapsed() const { return float(Clock().elapsed() - lastPresent_); }

void Screen2D::DrawTexture(int texture, float x1, float y1, float x2, float y2, quint32 tint, float u1, float v1,
                           float u2, float v2) {
  Engine* e = Engine::Current();
  if (!e || !e->Selected()) return;
  DrawItem item;
  item.kind = DrawItem::Picture;
  item.texture = texture;
  item.x1 = x1, item.y1 = y1, item.x2 = x2, item.y2 = y2;
  item.u1 = u1, item.v1 = v1, item.u2 = u2, item.v2 = v2;
  item.colour = tint;
  e->Selected()->Queue(std::move(item));
}

void Screen2D::DrawBox(float x1, float y1, float x2, float y2, quint32 colour) {
  // Texture 0 is the number Load returns for no texture, which leaves the colour alone to fill the
  // box.
  DrawTexture(0, x1, y1, x2, y2, colour);
}

void Screen2D::DrawLine3D(Vec3 a, Vec3 b, quint32 colour) {
  Engine* e = Engine::Current();
  if (!e || !e->Selected()) return;
  DrawItem item;
  item.kind = DrawItem::Line;
  // A line uses the item's position as its starting point.
  item.position = a;
  item.lineEnd = b;
  item.colour = colour;
  e->Selected()->Queue(std::move(item));
}

// ---------------------------------------------------------------- input

int ScanCodeOfKey(int qtKey) {
  // Keys outside this table give 0, which the event filter takes as a sign to ignore them.
  static const std::map<int, int> codes = {
      {Qt::Key_Escape, 1}, {Qt::Key_1, 2},       {Qt::Key_2, 3},      {Qt::Key_3, 4},       {Qt::Key_4, 5},
      {Qt::Key_5, 6},      {Qt::Key_6, 7},       {Qt::Key_7, 8},      {Qt::Key_8, 9},       {Qt::Key_9, 10},
      {Qt::Key_0, 11},     {Qt::Key_Q, 16},      {Qt::Key_W, 17},     {Qt::Key_E, 18},      {Qt::Key_R, 19},
      {Qt::Key_T, 20},     {Qt::Key_Y, 21},      {Qt::Key_U, 22},     {Qt::Key_I, 23},      {Qt::Key_O, 24},
      {Qt::Key_P, 25},     {Qt::Key_Return, 28}, {Qt::Key_A, 30},     {Qt::Key_S, 31},      {Qt::Key_D, 32},
      {Qt::Key_F, 33},     {Qt::Key_G, 34},      {Qt::Key_H, 35},     {Qt::Key_J, 36},      {Qt::Key_K, 37},
      {Qt::Key_L, 38},     {Qt::Key_Z, 44},      {Qt::Key_X, 45},     {Qt::Key_C, 46},      {Qt::Key_V, 47},
      {Qt::Key_B, 48},     {Qt::Key_N, 49},      {Qt::Key_M, 50},     {Qt::Key_Space, 57},  {Qt::Key_F1, 59},
      {Qt::Key_F2, 60},    {Qt::Key_F3, 61},     {Qt::Key_F4, 62},    {Qt::Key_F5, 63},     {Qt::Key_F6, 64},
      {Qt::Key_F7, 65},    {Qt::Key_F8, 66},     {Qt::Key_F9, 67},    {Qt::Key_F10, 68},    {Qt::Key_F11, 87},
      {Qt::Key_F12, 88},   {Qt::Key_Up, 200},    {Qt::Key_Left, 203}, {Qt::Key_Right, 205}, {Qt::Key_Down, 208}};
  auto it = codes.find(qtKey);
  return it == codes.end() ? 0 : it->second;
}

// Records input for the whole application and lets every event pass on. `down` holds the keys held
// now; `tapped` also keeps keys already released, so that a press and release between two frames
// is not missed. `wheel` is a running total that is never reset here; Input remembers how much of
// it was read.
class Input::Filter : public QObject {
 public:
  QSet<int> down, tapped;
  bool keepTaps = false;
  int wheel = 0;
  // Starts at the largest value, so that a first wheel event stamped 0 does not look like a
  // repeat.
  quint64 lastWheel = ~quint64(0);
  QPointer<QWidget> area;
  // The event went to the area itself, not to a widget lying over it (a
  // drawing surface inside it that lets the mouse through is the area's),
  // or no area is set.
  bool ForArea(QObject* o) const {
    if (!area) return true;
    auto* w = qobject_cast<QWidget*>(o);
    return w && (w == area || (area->isAncestorOf(w) && w->testAttribute(Qt::WA_TransparentForMouseEvents)));
  }
  // Key events may reach the native window as well as a widget in it, so both are recognised.
  // Seeing the same press twice does no harm, because the keys are kept in sets.
  bool ForAreasWindow(QObject* o) const {
    if (!area) return true;
    if (auto* w = qobject_cast<QWidget*>(o)) return w->window() == area->window();
    if (auto* win = qobject_cast<QWindow*>(o)) return area->window()->windowHandle() == win;
    return false;
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Wheel) {
      // A wheel event not taken goes on to the parents: count it once, by
      // the widget it went to first.
      auto* w = static_cast<QWheelEvent*>(e);
      if (w->timestamp() != lastWheel && ForArea(o)) wheel += w->angleDelta().y();
      lastWheel = w->timestamp();
    }
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(e);
      // A held key sends repeats that would put it back into `tapped` after ForgetTaps, so only
      // the real press and release count.
      if (!k->isAutoRepeat() && ForAreasWindow(o)) {
        const int code = ScanCodeOfKey(k->key());
        if (code && e->type() == QEvent::KeyPress) {
          down.insert(code);
          if (keepTaps) tapped.insert(code);
        }
        if (code && e->type() == QEvent::KeyRelease) down.remove(code);
      }
    } else if (e->type() == QEvent::ApplicationDeactivate) {
      // Once another program is active it receives the releases, and keys held at that moment
      // would otherwise stay down for good.
      down.clear();
    }
    return QObject::eventFilter(o, e);
  }
};

// The class reads the pointer and buttons only through these two callables, so replacing them
// changes the source for every mouse method.
Input::Input() : cursorPos([] { return QCursor::pos(); }), buttons([] { return QGuiApplication::mouseButtons(); }) {}

Input::~Input() {
  // The application object may already be gone when this runs, so it is looked for first.
  if (filter_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_.get());
}

// The filter is installed once and needs the application object to exist. Call this before SetArea
// and KeepTaps, which pass their setting to the filter only if there is one. Wheel turns come from
// the same filter, so they too need `keyboard`.
bool Input::Init(bool keyboard, bool mouse) {
  if (keyboard && !filter_ && QCoreApplication::instance()) {
    filter_ = std::make_unique<Filter>();
    QCoreApplication::instance()->installEventFilter(filter_.get());
  }
  if (mouse) {
    // Movement is measured from here, so the first GetMouseState does not report a jump from the
    // origin.
    last_ = cursorPos();
    started_ = true;
  }
  return true;
}

void Input::GetMouseState(int& dx, int& dy, bool& b1, bool& b2, bool& b3, int& wheel) {
  GetMouseState(dx, dy, b1, b2, b3);
  wheel = TakeWheel();
}

// Gives the turn since the last read: with a total of 240 of which 120 was read, it returns 120,
// and then 0. The GetMouseState that reports the wheel reads through here too, so the two share
// one count.
int Input::TakeWheel() {
  const int total = filter_ ? filter_->wheel : 0;
  const int turn = total - wheelRead_;
  wheelRead_ = total;
  return turn;
}

// Movement is the difference from the previous call, also while the pointer is outside the area;
// only the buttons are limited to it. Without Init the first call reports no movement.
void Input::GetMouseState(int& dx, int& dy, bool& b1, bool& b2, bool& b3) {
  const QPoint now = cursorPos();
  if (!started_) last_ = now, started_ = true;
  dx = now.x() - last_.x();
  dy = now.y() - last_.y();
  last_ = now;
  // The buttons held count only over the area; with none held, where the
  // pointer is need not be asked (which costs the display server's round
  // trips in every frame).
  Qt::MouseButtons b = buttons();
  if (b && !PointerOverArea()) b = Qt::MouseButtons();
  b1 = b & Qt::LeftButton;
  b2 = b & Qt::RightButton;
  b3 = b & Qt::MiddleButton;
}

QPoint Input::AbsoluteMouse() const { return cursorPos(); }

// With KeepTaps on, a key counts as pressed until it is up and ForgetTaps has been called, so the
// caller must forget the taps after each round of reading.
bool Input::IsKeyPressed(int scanCode) const {
  return filter_ && (filter_->down.contains(scanCode) || filter_->tapped.contains(scanCode));
}

void Input::KeepTaps(bool on) {
  if (!filter_) return;
  filter_->keepTaps = on;
  if (!on) filter_->tapped.clear();
}

void Input::ForgetTaps() {
  if (filter_) filter_->tapped.clear();
}

void Input::SetArea(QWidget* area) {
  area_ = area;
  if (filter_) filter_->area = area;
}

// Without an area every place counts. The plain rectangle test comes first and spares the search
// for the topmost widget when the pointer is elsewhere.
bool Input::PointerOverArea() const {
  if (!area_) return true;
  if (!area_->isVisible()) return false;
  const QPoint at = cursorPos();
  if (!area_->rect().contains(area_->mapFromGlobal(at))) return false;
  // A panel or menu over the area, or another window, takes the pointer.
  const QWidget* top = QApplication::widgetAt(at);
  return top == area_;
}

}  // namespace vexa::qt::kit3d
