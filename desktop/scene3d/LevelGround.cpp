#include "scene3d/LevelGround.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "base/textfile.h"
#include "common/SettingsFile.h"
#include "common/SubsystemLog.h"
#include "common/shellhelpers.h"
#include "head3d/Objects3D.h"
#include "qt/dialogs.h"
#include "qt/imaging.h"
#include "qt/kit3d_landscape.h"
#include "qt/paths.h"
#include "scene3d/FigureProfiles.h"
#include "scene3d/LevelEditor.h"
#include "scene3d/WorldBuilder.h"

namespace {

const QString kLandscape = QStringLiteral("//Landscape");
const QString kSky = QStringLiteral("//SkyTexture");
const QString kGrass = QStringLiteral("//Grass");

// The level a first run starts with: the shipped ground, sky and no grass.
const char* const kDefaultLevelText =
    "//Landscape\r\n#landscapescale=1\r\n#landscapeheight=1\r\n#landscapesize=8\r\n#colormap=Colormap1.jpg\r\n"
    "//SkyTexture\r\n#skytexture=Sky1.jpg\r\n"
    "//Grass\r\n"
    "//Particles\r\n";
const char* const kDefaultHeightMap = "Heightmap1.bmp";
// The pictures of the default level's text.
const char* const kDefaultSky = "Sky1.jpg";
const char* const kDefaultColorMap = "Colormap1.jpg";

// The level was read from the file an earlier run wrote (not started anew).
bool g_levelFromEarlierRun = false;

kit3d::Textures& Tex() { return kit3d::Textures::Shared(); }

// The pictures the level's operations prepare are written whole, as every
// file of the program is.
bool SavePicture(const QImage& picture, const QString& path, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (picture.isNull() || !picture.save(&buffer, format)) return false;
  return vexa::AtomicSave(path.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())));
}

// Loading a texture first releases the texture of the same name.
int ReplaceTexture(const QString& file, const QString& name) {
  while (const int old = Tex().IdByName(name)) Tex().Delete(old);
  return Tex().Load(file, name);
}

kit3d::Landscape& Ground() {
  if (!LandscapeObject) {
    static kit3d::Landscape own(QStringLiteral("land1"));
    LandscapeObject = Scene3D ? Scene3D->CreateLandscape(QStringLiteral("land1")) : &own;
  }
  return *LandscapeObject;
}

QString HeightPicture() {
  if (!LandscapeHeightMapPath.isEmpty()) return LandscapeHeightMapPath;
  return vexa::qt::ResolvePath(QString::fromLatin1(kDefaultHeightMap), LevelsFolder());
}

// The colour map covers the whole ground once, whatever tiling the ground
// had before.
void LayColorMap(kit3d::Landscape& land) {
  land.SetTexture(LandscapeColorMapTexture);
  land.SetTextureScale(1, 1);
}

// Builds the ground s x s chunks large at the scale given, its first corner
// offset by the whole horizontal scale, and puts the figures back on it.
bool BuildGround(kit3d::Vec3 scale) {
  const int s = LandscapeSize > 0 ? LandscapeSize : 8;
  // Centred under the figures, whatever the scale it is built at (an
  // offset of another scale left them at its corner, over nothing).
  const float offset = -128.0f * float(s) * scale.x;
  kit3d::Landscape& land = Ground();
  if (!kit3d::BuildChunkedLandscape(land, HeightPicture(), s, scale, {offset, 0, offset})) return false;
  if (LandscapeColorMapTexture) LayColorMap(land);
  SnapActorsToLandscape();
  return true;
}

std::unique_ptr<kit3d::Mesh>& BladeStore() {
  static auto* m = new std::unique_ptr<kit3d::Mesh>;
  return *m;
}
std::unique_ptr<kit3d::MeshCopies>& CopiesStore() {
  static auto* c = new std::unique_ptr<kit3d::MeshCopies>;
  return *c;
}

// The class of a placement pixel's brightness: 0 below 5, then one class
// per 25 steps up to 10.
int GrassClass(int v) {
  if (v < 5) return 0;
  if (v < 25) return 1;
  return std::min(10, v / 25 + 1);
}

constexpr int kMaxGrassCopies = 1024 * 1024 + 4;

bool NeedsLevelFile() { return LevelFileName.isEmpty(); }

// The level's own ground and grass numbers, so that the next change of the
// ground or the grass goes on from them and not from the program's
// defaults (a size button would otherwise rebuild the ground of a level
// scaled 4 at the scale 1 while its file still says 4). Only what the
// panel could have set is taken.
void TakeLevelNumbers() {
  double v = 0;
  if (LevelKeyWholeNumber(kLandscape, QStringLiteral("#landscapescale="), v)) LandscapeScale = float(v);
  if (LevelKeyWholeNumber(kLandscape, QStringLiteral("#landscapeheight="), v)) LandscapeHeight = float(v);
  if (LevelKeyWholeNumber(kLandscape, QStringLiteral("#landscapesize="), v) && (v == 8 || v == 16 || v == 32))
    LandscapeSize = int(v);
  if (LevelKeyWholeNumber(kGrass, QStringLiteral("#grasscount="), v) && v >= 0) GrassCount = int(v);
}

// The file of that name inside LevelsFolder(), or empty: a name that
// climbs out of the folder ("..\x.bmp") names no file in it.
QString FileInLevelsFolder(const QString& name) {
  const QString root = QFileInfo(LevelsFolder()).canonicalFilePath();
  QString found = QFileInfo(vexa::qt::ResolvePath(name, LevelsFolder())).canonicalFilePath();
  if (name.isEmpty() || root.isEmpty() || !found.startsWith(root + QLatin1Char('/')) || !QFileInfo(found).isFile())
    return {};
  return found;
}

constexpr qint64 kMaxLevelFileBytes = 16 << 20;

}  // namespace

QString FileNameOnly(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash >= 0) return path.mid(slash + 1);
  const qsizetype back = path.lastIndexOf(QLatin1Char('\\'));
  if (back >= 0) return path.mid(back + 1);
  return path;
}

bool MakeLevelWorkingCopy(const QString& from, const QString& to, const char* format, int side) {
  vexa::qt::ImagingControl xpress;
  const QImage picture = kit3d::LoadPicture(from);
  if (picture.isNull()) return false;
  xpress.SetPicture(picture.convertToFormat(QImage::Format_RGB32));
  if (side > 0) xpress.Resize(2, side, side);
  return SavePicture(xpress.Picture(), to, format);
}

QString LevelWorkFile(const char* name) { return LevelsFolder() + QString::fromLatin1(name); }

namespace {

// Why the picture may not be used for the level (the message the panel
// shows), or empty when it may.
QString LevelImageProblem(const QString& path) {
  const QString name = FileNameOnly(path);
  // The name is looked up inside the folder only: one that climbs out of it
  // ("..\x.bmp") is not in it.
  if (FileInLevelsFolder(name).isEmpty())
    return QStringLiteral("Image is not in Documents\\Vexa4Pro\\3DMedia\\Data\\Levels\\ folder.");
  if (!path.contains(QLatin1String(".bmp")) && !path.contains(QLatin1String(".jpg")) &&
      !path.contains(QLatin1String(".dds")))
    return QStringLiteral("Image is not a JPG, BMP, or DDS file.");
  const QSize size = kit3d::PictureSize(path);
  const auto powerOfTwo = [](int v) { return v >= 4 && v <= 65536 && (v & (v - 1)) == 0; };
  if (!size.isValid() || !powerOfTwo(size.width()) || !powerOfTwo(size.height()))
    return QStringLiteral(
        "Image does not have a power of 2 resolution. ie: "
        "64x64,128x128,128x256,256x512,512x512,1024x1024");
  return {};
}

// The picture a key line of the level names, when the panel could have
// chosen it: a plain file name (no folder, so none that leads elsewhere)
// of a file of the levels folder; `checked` also asks for the type and
// size the panel's picture check asks for. Empty otherwise.
QString LevelPicture(const QString& name, bool checked) {
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name == QLatin1String(".") || name == QLatin1String(".."))
    return {};
  QString path = FileInLevelsFolder(name);
  if (path.isEmpty() || !checked) return path;
  if (!name.contains(QLatin1String(".bmp")) && !name.contains(QLatin1String(".jpg")) &&
      !name.contains(QLatin1String(".dds")))
    return {};
  return LevelImageProblem(path).isEmpty() ? path : QString();
}

// The grass of a placement picture, without writing the level (a level's
// own key line already names it). False when the picture's working copy
// cannot be made; `grown` says whether grass was placed.
bool PlaceGrassFrom(const QString& path, bool* grown = nullptr) {
  GrassPlaceTexturePath = path;
  const QString work = LevelWorkFile("grassplacetemp.jpg");
  if (!MakeLevelWorkingCopy(path, work, "JPG", 1024)) return false;
  GrassPlaceTexture = ReplaceTexture(work, QStringLiteral("grassplace"));
  ClearGrass();
  const bool placed = PopulateGrass(GrassPlaceTexture);
  if (grown) *grown = placed;
  return true;
}

void NotRestored(const char* what, const QString& value) {
  kit3d::DebugLine(QStringLiteral("level ") + QLatin1String(what) + QStringLiteral(" not restored: ") + value);
}

}  // namespace

bool ValidateLevelImage(const QString& path) {
  const QString problem = LevelImageProblem(path);
  if (problem.isEmpty()) return true;
  vexa::qt::MsgBox(problem, vexa::kMbOk);
  return false;
}

void PrepareLevelsFolder() {
  const QString target = LevelsFolder();
  QDir().mkpath(target);
  int notCopied = 0;
  const QString shipped = AppFile(QStringLiteral("3DMedia/Data/Levels"));
  QDirIterator it(shipped, QDir::Files);
  while (it.hasNext()) {
    it.next();
    const QString to = vexa::qt::ResolvePath(it.fileName(), target);
    if (QFileInfo::exists(to) || it.fileInfo().size() > (64 << 20)) continue;
    QFile from(it.filePath());
    if (!from.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = from.readAll();
    // A copy cut short (a read that failed half-way, a file being replaced
    // while it is read) would be taken for the user's own by every later
    // run and never copied again: only a file read as whole as it was
    // listed is copied; the next run tries the others again.
    if (from.error() != QFileDevice::NoError || bytes.size() != it.fileInfo().size()) continue;
    std::string error;
    if (!vexa::AtomicSave(to.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())), &error)) {
      qCWarning(SubsystemLog(__FILE__)) << it.fileName() << "was not copied to" << target << ":" << error.c_str();
      ++notCopied;
    }
  }
  // A file that did not arrive is missing, not half there: the next start
  // copies it again.
  if (notCopied)
    vexa::qt::MsgBox(QStringLiteral("%1 of the 3D scene's files could not be copied to %2 (is the disk full?). They "
                                    "are copied again at the next start.")
                         .arg(notCopied)
                         .arg(QDir::toNativeSeparators(target)),
                     vexa::kMbOk | vexa::kMbIconError);
  if (!NeedsLevelFile()) return;
  // The level is the default one until another is chosen; what a previous
  // run wrote to it is kept and edited on, never written over.
  LevelFileName = QString::fromLatin1(kDefaultLevelFile);
  bool ok = false;
  // A level is a text of some hundred lines: what is no plain file of a
  // level's size (a device, a pipe, gigabytes) is not read at all.
  const QFileInfo file(LevelsFolder() + LevelFileName);
  QString text;
  if (file.isFile() && file.size() <= kMaxLevelFileBytes) text = ReadWholeText(file.filePath(), &ok);
  if (ok && text.contains(kLandscape) && text.contains(kSky) && text.contains(kGrass) &&
      text.contains(QStringLiteral("//Particles"))) {
    if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
    LevelText = text;
    g_levelFromEarlierRun = true;
    RestoreLevelObjects();
    TakeLevelNumbers();
  } else if (LevelText.isEmpty()) {
    g_levelFromEarlierRun = false;
    LevelText = QString::fromLatin1(kDefaultLevelText);
    SaveLevel();
  }
}

namespace {

// The ground as the level's three numbers give it, and the numbers written
// to the level: each change of the panel leaves a level that a restart
// builds into the same ground.
bool BuildAndRecordGround() {
  if (!BuildGround({LandscapeScale, LandscapeHeight, LandscapeScale})) return false;
  const int size = LandscapeSize > 0 ? LandscapeSize : 8;
  const bool scale = SetLevelKey(kLandscape, QStringLiteral("#landscapescale="), LevelNumber(LandscapeScale));
  const bool height = SetLevelKey(kLandscape, QStringLiteral("#landscapeheight="), LevelNumber(LandscapeHeight));
  return SetLevelKey(kLandscape, QStringLiteral("#landscapesize="), QString::number(size)) && scale && height;
}

}  // namespace

bool SetLandscapeScaleHeight(float scale, float height) {
  LandscapeScale = scale;
  LandscapeHeight = height;
  return BuildAndRecordGround();
}

bool SetLandscapeSize(int size) {
  LandscapeSize = size;
  return BuildAndRecordGround();
}

bool LoadLandscapeHeightMap(const QString& path) {
  const QString work = LevelWorkFile("landscapeheighttemp.bmp");
  if (!MakeLevelWorkingCopy(path, work, "BMP")) return false;
  LandscapeHeightMapPath = work;
  return BuildAndRecordGround();
}

bool LoadLandscapeColorMap(const QString& path) {
  const QString work = LevelWorkFile("landscapecolortemp.bmp");
  if (!MakeLevelWorkingCopy(path, work, "BMP")) return false;
  LandscapeColorMapPath = path;
  LandscapeColorMapTexture = ReplaceTexture(work, QStringLiteral("landscapecolor1"));
  if (!LandscapeColorMapTexture) return false;
  LayColorMap(Ground());
  return SetLevelKey(kLandscape, QStringLiteral("#colormap="), FileNameOnly(path));
}

bool LoadSkyTexture(const QString& path) {
  SkyTexturePath = path;
  SkyTexture = ReplaceTexture(path, QStringLiteral("skytexture"));
  if (!SkyTexture) return false;
  ApplySkyToBackdrop();
  return SetLevelKey(kSky, QStringLiteral("#skytexture="), FileNameOnly(path));
}

void ApplySkyToBackdrop() {
  if (SkyBackdropMesh && SkyTexture) SkyBackdropMesh->SetTexture(SkyTexture);
}

bool SetGrassTexture(const QString& path) {
  GrassBladeTexture = ReplaceTexture(path, QStringLiteral("grass"));
  if (!GrassBladeTexture) return false;
  return SetLevelKey(kGrass, QStringLiteral("#grasstexture="), path);
}

bool SetGrassPlacementTexture(const QString& path) {
  if (!PlaceGrassFrom(path)) return false;
  return SetLevelKey(kGrass, QStringLiteral("#grassplacetexture="), path);
}

bool SetGrassCount() {
  ClearGrass();
  PopulateGrass(GrassPlaceTexture);
  return SetLevelKey(kGrass, QStringLiteral("#grasscount="), QString::number(GrassCount));
}

void ClearGrass() {
  CopiesStore().reset();
  GrassMiniMesh = nullptr;
}

bool PopulateGrass(int placeTexture) {
  GrassPlacedCount = 0;
  const QImage* place = Tex().Image(placeTexture);
  if (!LandscapeObject || !place || place->isNull()) return false;
  kit3d::Vec3 a, b;
  kit3d::LandscapeCorners(*LandscapeObject, a, b);

  std::unique_ptr<kit3d::Mesh>& blade = BladeStore();
  if (!blade) blade = std::make_unique<kit3d::Mesh>(QStringLiteral("GrassMesh1"));
  if (!blade->Load(LevelsFolder() + QStringLiteral("grass1.x"))) return false;
  // No blade picture loaded in this run (a level from an earlier one): the
  // one the level names, as a picture of the levels folder, else the
  // shipped flower; blades without a picture would stand as grey slabs.
  if (!GrassBladeTexture) {
    for (const QString& name :
         {FileNameOnly(LevelKeyValue(kGrass, QStringLiteral("#grasstexture="))), QStringLiteral("Flower1.dds")}) {
      const QString path = FileInLevelsFolder(name);
      if (!path.isEmpty() && (GrassBladeTexture = ReplaceTexture(path, QStringLiteral("grass")))) break;
    }
  }
  blade->SetTexture(GrassBladeTexture);
  blade->SetMaterial(0);
  blade->SetAlphaMode(true, 128, true, true);
  blade->SetCullMode(1, true);
  GrassBladeMesh = blade.get();

  // No more copies than a placement picture can ever place (a third of its
  // pixels, in tufts of three): a huge typed amount costs no memory.
  const int n = std::clamp(GrassCount, 0, kMaxGrassCopies);
  auto copies = std::make_unique<kit3d::MeshCopies>(blade.get());
  for (int i = 0; i < n; ++i) copies->SetVisible(copies->Add({}), false);

  const float cell = std::fabs(b.x - a.x) / 1024.0f;
  const QImage scan = place->convertToFormat(QImage::Format_RGB32);
  std::vector<kit3d::Vec3> candidates;
  for (int j = 0; j < 1024; ++j)
    for (int i = 0; i < 1024; ++i) {
      const int v = (j < scan.width() && i < scan.height()) ? int(scan.pixel(j, i) & 255) : 0;
      const int c = GrassClass(v);
      if (c && RandomBetween(c, 11) == 11) candidates.push_back({a.x + cell * float(j), 0, a.z + cell * float(i)});
    }

  const qsizetype m = qsizetype(candidates.size());
  const double t = double(n) / 3.0;
  std::vector<kit3d::Vec3> tufts;
  if (n == 0) {
  } else if (t >= double(m)) {
    const qsizetype last = std::min<qsizetype>(m - 1, qsizetype(std::lround(double(m) / 3.0)));
    for (qsizetype k = 0; k <= last; ++k) tufts.push_back(candidates[size_t(k)]);
  } else {
    const int keep = int(std::lround(double(m) / t * 1000.0));
    for (const kit3d::Vec3& p : candidates)
      if (RandomBetween(1, keep) < 999) tufts.push_back(p);
  }
  for (const kit3d::Vec3& p : tufts) {
    bool full = false;
    for (int k = 0; k < 3 && !full; ++k) {
      ++GrassPlacedCount;
      if (GrassPlacedCount > n - 1) {
        full = true;
        break;
      }
      const int copy = GrassPlacedCount;
      copies->SetVisible(copy, true);
      copies->SetPosition(copy, {p.x, LandscapeObject->HeightAt(p.x, p.z), p.z});
      copies->SetScale(copy, {1, float(RandomBetween(75, 125)) / 100.0f, 1});
      copies->SetRotation(copy, {0, float(120 * k), 0});
    }
    if (full) break;
  }
  CopiesStore() = std::move(copies);
  GrassMiniMesh = CopiesStore().get();
  return true;
}

void RestoreLevelGround() {
  if (!g_levelFromEarlierRun || LevelText.isEmpty()) return;
  // Each piece through the operation of the panel's control that made it,
  // so the scene is the one the user left; a piece whose value the panel
  // could not have written, or whose picture is gone, stays as a first run
  // has it and the others still come back.
  const QString sky = LevelKeyValue(kSky, QStringLiteral("#skytexture="));
  if (!sky.isEmpty() && sky != QLatin1String(kDefaultSky)) {
    const QString path = LevelPicture(sky, true);
    if (path.isEmpty() || !LoadSkyTexture(path)) {
      SkyTexturePath.clear();
      NotRestored("sky", sky);
    }
  }
  const QString colours = LevelKeyValue(kLandscape, QStringLiteral("#colormap="));
  if (!colours.isEmpty() && colours != QLatin1String(kDefaultColorMap)) {
    const QString path = LevelPicture(colours, true);
    if (path.isEmpty() || !LoadLandscapeColorMap(path)) {
      LandscapeColorMapPath.clear();
      NotRestored("colour map", colours);
    }
  }

  // The ground. A loaded height map is recorded only by its working copy;
  // the numbers were taken from the level when it was read.
  const QString heights = LevelPicture(FileNameOnly(LevelWorkFile("landscapeheighttemp.bmp")), true);
  const bool scaled = LandscapeScale != 1 || LandscapeHeight != 1;
  const bool sized = LandscapeSize != 0 && LandscapeSize != 8;
  // Built as every change of the panel builds it; the level already says so.
  const auto build = [] { return BuildGround({LandscapeScale, LandscapeHeight, LandscapeScale}); };
  if (!heights.isEmpty()) {
    LandscapeHeightMapPath = LevelWorkFile("landscapeheighttemp.bmp");
    if (!build()) {
      NotRestored("height map", LandscapeHeightMapPath);
      LandscapeHeightMapPath.clear();
      if ((scaled || sized) && !build()) NotRestored("landscape", QString::number(LandscapeSize));
    }
  } else if ((scaled || sized) && !build()) {
    NotRestored("landscape", QString::number(LandscapeSize));
  }

  // The grass, where the level placed it: from its placement picture, at
  // its amount, with the blade picture it names.
  const QString place = LevelKeyValue(kGrass, QStringLiteral("#grassplacetexture="));
  if (!place.isEmpty()) {
    const QString path = LevelPicture(FileNameOnly(place), false);
    bool grown = false;
    if (path.isEmpty() || !PlaceGrassFrom(path, &grown) || !grown) {
      ClearGrass();
      GrassPlaceTexture = 0;
      GrassPlaceTexturePath.clear();
      NotRestored("grass", place);
    } else {
      GrassPopulateOn = true;
    }
  }
}
