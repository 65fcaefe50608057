// Model files, skeletons and clips: what assimp reads becomes the kit's
// flat texture groups, an actor's morph targets, its bones and its clips;
// posing an actor turns the current clip (and a blend from the clip before
// it) into the matrices the GPU skins with.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <assimp/MemoryIOWrapper.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "qt/kit3d.h"
#include "qt/kit3d_landscape.h"
#include "qt/paths.h"

namespace vexa::qt::kit3d {

// Thirty keyframes to a second of the file's time.
constexpr double kKeyframesPerSecond = 30;
// The longest step a clip takes in one draw, so that a window shown again
// after a while does not jump through its clip.
constexpr float kLongestStepMs = 100;

struct SkeletonData {
  struct Node {
    QString name;
    int parent = -1;
    glm::mat4 rest{1};
  };
  struct Channel {
    int node = -1;
    std::vector<std::pair<float, glm::vec3>> positions, scales;
    std::vector<std::pair<float, glm::quat>> rotations;
  };
  struct Clip {
    QString name;
    float length = 0;  // keyframes
    std::vector<Channel> channels;
    std::vector<int> channelOfNode;  // -1 for a node the clip leaves alone
  };
  std::vector<Node> nodes;  // parents before children
  std::vector<int> boneNode;
  std::vector<glm::mat4> offset;  // mesh space to bone space, per bone
  std::vector<Clip> clips;
};

namespace {

QElapsedTimer& DrawClock() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock;
}

glm::mat4 ToGlm(const aiMatrix4x4& m) { return glm::transpose(glm::make_mat4(&m.a1)); }

glm::mat4 Placement(Vec3 p, Vec3 r, Vec3 s) {
  return glm::translate(glm::mat4(1), glm::vec3(p.x, p.y, p.z)) *
         glm::eulerAngleYXZ(glm::radians(r.y), glm::radians(r.x), glm::radians(r.z)) *
         glm::scale(glm::mat4(1), glm::vec3(s.x, s.y, s.z));
}

// Pitch, yaw and roll in degrees of a rotation made as the kit turns
// meshes (yaw, then pitch, then roll).
Vec3 AnglesOf(const glm::mat4& m) {
  const glm::mat3 r(glm::normalize(glm::vec3(m[0])), glm::normalize(glm::vec3(m[1])), glm::normalize(glm::vec3(m[2])));
  float yaw = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(glm::mat4(r), yaw, pitch, roll);
  return {glm::degrees(pitch), glm::degrees(yaw), glm::degrees(roll)};
}

// The group number of an imported part: the trailing digits of its name
// ("group3"), else its place in the file.
int GroupNumber(const aiMesh* mesh, const aiScene* scene, int index) {
  QString name = QString::fromUtf8(mesh->mName.C_Str());
  if (name.isEmpty() && mesh->mMaterialIndex < scene->mNumMaterials) {
    aiString m;
    scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_NAME, m);
    name = QString::fromUtf8(m.C_Str());
  }
  qsizetype digits = name.size();
  while (digits > 0 && name[digits - 1].isDigit()) --digits;
  bool ok = false;
  const int n = name.mid(digits).toInt(&ok);
  return ok ? n : index;
}

// What a glTF file says of its meshes besides what assimp reads: by mesh
// name, the runs of triangles that garments cover (its extras' "coveredBy":
// first triangle, count, the morph targets at rest, and the garments by
// name, triangles and their own morph targets at rest).
using CoveredRuns = std::map<QString, std::vector<MeshGroup::CoveredRun>>;

CoveredRuns ReadCoveredRuns(const QJsonObject& gltf) {
  CoveredRuns runs;
  for (const auto& m : gltf.value(QLatin1String("meshes")).toArray()) {
    const QJsonObject mesh = m.toObject();
    // One primitive is one part of the name assimp gives it; a mesh of
    // several is named otherwise, and its runs are not known to belong.
    if (mesh.value(QLatin1String("primitives")).toArray().size() != 1) continue;
    std::vector<MeshGroup::CoveredRun> list;
    for (const auto& r : mesh.value(QLatin1String("extras")).toObject().value(QLatin1String("coveredBy")).toArray()) {
      const QJsonObject run = r.toObject();
      MeshGroup::CoveredRun c;
      const double first = run.value(QLatin1String("first")).toDouble(-1),
                   count = run.value(QLatin1String("count")).toDouble(-1);
      if (!(first >= 0 && first < 1e9 && count > 0 && count < 1e9)) continue;
      c.first = int(first);
      c.count = int(count);
      auto names = [](const QJsonValue& list) {
        QStringList out;
        for (const auto& n : list.toArray()) out.push_back(n.toString());
        return out;
      };
      c.still = names(run.value(QLatin1String("still")));
      for (const auto& by : run.value(QLatin1String("by")).toArray()) {
        const QJsonObject garment = by.toObject();
        const QString name = garment.value(QLatin1String("name")).toString();
        const double triangles = garment.value(QLatin1String("triangles")).toDouble(-1);
        if (!name.isEmpty() && triangles >= 0 && triangles < 1e9)
          c.by.push_back({name, int(triangles), names(garment.value(QLatin1String("still")))});
      }
      if (!c.by.empty()) list.push_back(std::move(c));
    }
    if (!list.empty()) runs[mesh.value(QLatin1String("name")).toString()] = std::move(list);
  }
  return runs;
}

// The largest file a model names besides itself that is read.
constexpr qint64 kMostNamedBytes = 64 << 20;

// The files a model names besides itself (a Wavefront model's material
// library, a glTF's buffers and pictures) are read from the model's own
// folder, and only from there: a name leading out of it (an absolute path,
// "..") reads nothing. (The importer otherwise looked them up from the
// program's working folder.)
class ModelFolder : public Assimp::IOSystem {
 public:
  explicit ModelFolder(const QString& folder) : folder_(QDir(folder).canonicalPath()) {}
  bool Exists(const char* file) const override { return !Inside(file).isEmpty(); }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    const QString path = Inside(file);
    QFile f(path);
    if (path.isEmpty() || !mode || mode[0] != 'r' || f.size() > kMostNamedBytes || !f.open(QIODevice::ReadOnly))
      return nullptr;
    const QByteArray bytes = f.readAll();
    auto* copy = new uint8_t[size_t(bytes.size())];
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    return new Assimp::MemoryIOStream(copy, size_t(bytes.size()), true);
  }
  void Close(Assimp::IOStream* stream) override { delete stream; }
  // The file a name gives inside the folder (its letter case looked up as
  // the kit's other files), or nothing.
  QString Inside(const char* file) const {
    QString name = file ? QString::fromUtf8(file) : QString();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder_.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name)) return {};
    const QFileInfo real(QFileInfo(ResolvePath(name, folder_)).canonicalFilePath());
    return real.isFile() && real.filePath().startsWith(folder_ + QLatin1Char('/')) ? real.filePath() : QString();
  }

 private:
  QString folder_;
};

// `materials` is the number of materials a glTF file gives itself (which
// say which sides of its triangles are seen), 0 for any other file;
// `covered` what it says of covered triangles.
const aiScene* Import(Assimp::Importer& importer, const QString& file, int& materials, CoveredRuns& covered) {
  materials = 0;
  covered.clear();
  const QString path = ResolveFile(file);
  QFile f(path);
  if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
    DebugLine(QStringLiteral("model not loaded: ") + file);
    return nullptr;
  }
  const QByteArray bytes = f.readAll();
  // Most of the kit's models are Wavefront text whatever their extension;
  // a glTF says so in its first bytes (binary) or is a JSON object (text).
  const char* hint = bytes.startsWith("glTF") ? "glb" : bytes.trimmed().startsWith('{') ? "gltf" : "obj";
  if (hint[0] == 'g') {
    // A binary glTF's JSON is its first chunk, after the 12-byte header and
    // the chunk's length and type.
    QByteArray json = bytes;
    if (hint[2] == 'b') {
      quint32 length = 0;
      if (bytes.size() >= 20) std::memcpy(&length, bytes.constData() + 12, 4);
      json = bytes.size() >= 20 && length <= quint32(bytes.size() - 20) ? bytes.mid(20, int(length)) : QByteArray();
    }
    const QJsonObject gltf = QJsonDocument::fromJson(json).object();
    materials = int(gltf.value(QLatin1String("materials")).toArray().size());
    covered = ReadCoveredRuns(gltf);
  }
  importer.SetIOHandler(new ModelFolder(QFileInfo(path).absolutePath()));
  const aiScene* scene = importer.ReadFileFromMemory(bytes.constData(), size_t(bytes.size()),
                                                     aiProcess_Triangulate | aiProcess_FlipUVs, hint);
  if (!scene || !scene->mNumMeshes) {
    DebugLine(QStringLiteral("model not read: ") + file);
    return nullptr;
  }
  return scene;
}

// The nodes depth first, and the bones in the order of the first part that
// has any.
std::shared_ptr<SkeletonData> ReadSkeleton(const aiScene* scene) {
  const aiMesh* skinned = nullptr;
  for (unsigned i = 0; i < scene->mNumMeshes && !skinned; ++i)
    if (scene->mMeshes[i]->mNumBones) skinned = scene->mMeshes[i];
  if (!skinned) return nullptr;
  auto s = std::make_shared<SkeletonData>();
  std::vector<std::pair<const aiNode*, int>> stack{{scene->mRootNode, -1}};
  while (!stack.empty()) {
    auto [node, parent] = stack.back();
    stack.pop_back();
    const int index = int(s->nodes.size());
    s->nodes.push_back({QString::fromUtf8(node->mName.C_Str()), parent, ToGlm(node->mTransformation)});
    for (unsigned c = node->mNumChildren; c-- > 0;) stack.push_back({node->mChildren[c], index});
  }
  auto nodeOf = [&s](const QString& name) {
    for (size_t i = 0; i < s->nodes.size(); ++i)
      if (s->nodes[i].name == name) return int(i);
    return -1;
  };
  for (unsigned b = 0; b < skinned->mNumBones; ++b) {
    const int node = nodeOf(QString::fromUtf8(skinned->mBones[b]->mName.C_Str()));
    if (node < 0) return nullptr;
    s->boneNode.push_back(node);
    s->offset.push_back(ToGlm(skinned->mBones[b]->mOffsetMatrix));
  }
  for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
    const aiAnimation* anim = scene->mAnimations[a];
    const double ticks = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 25;
    const auto frames = [ticks](double t) { return float(t / ticks * kKeyframesPerSecond); };
    SkeletonData::Clip clip;
    clip.name = QString::fromUtf8(anim->mName.C_Str());
    clip.length = frames(anim->mDuration);
    clip.channelOfNode.assign(s->nodes.size(), -1);
    for (unsigned c = 0; c < anim->mNumChannels; ++c) {
      const aiNodeAnim* ch = anim->mChannels[c];
      SkeletonData::Channel channel;
      channel.node = nodeOf(QString::fromUtf8(ch->mNodeName.C_Str()));
      if (channel.node < 0) continue;
      for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) {
        const aiVector3D& v = ch->mPositionKeys[k].mValue;
        channel.positions.push_back({frames(ch->mPositionKeys[k].mTime), {v.x, v.y, v.z}});
      }
      for (unsigned k = 0; k < ch->mNumScalingKeys; ++k) {
        const aiVector3D& v = ch->mScalingKeys[k].mValue;
        channel.scales.push_back({frames(ch->mScalingKeys[k].mTime), {v.x, v.y, v.z}});
      }
      for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) {
        const aiQuaternion& q = ch->mRotationKeys[k].mValue;
        channel.rotations.push_back({frames(ch->mRotationKeys[k].mTime), glm::quat(q.w, q.x, q.y, q.z)});
      }
      clip.channelOfNode[size_t(channel.node)] = int(clip.channels.size());
      clip.channels.push_back(std::move(channel));
    }
    s->clips.push_back(std::move(clip));
  }
  return s;
}

template <typename T, typename Mix>
T Sample(const std::vector<std::pair<float, T>>& keys, float at, T fallback, Mix mix) {
  if (keys.empty()) return fallback;
  if (at <= keys.front().first) return keys.front().second;
  if (at >= keys.back().first) return keys.back().second;
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), at, [](float t, const std::pair<float, T>& k) { return t < k.first; });
  const auto prev = next - 1;
  const float span = next->first - prev->first;
  return mix(prev->second, next->second, span > 0 ? (at - prev->first) / span : 0.0f);
}

struct Local {
  glm::vec3 position{0}, scale{1};
  glm::quat rotation{1, 0, 0, 0};
};

Local Decompose(const glm::mat4& m) {
  Local l;
  l.position = glm::vec3(m[3]);
  l.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
  const glm::mat3 r(glm::vec3(m[0]) / l.scale.x, glm::vec3(m[1]) / l.scale.y, glm::vec3(m[2]) / l.scale.z);
  l.rotation = glm::quat_cast(r);
  return l;
}

Local SampleNode(const SkeletonData& s, int clipIndex, float keyframe, int node, const Local& rest) {
  if (clipIndex < 0 || clipIndex >= int(s.clips.size())) return rest;
  const SkeletonData::Clip& clip = s.clips[size_t(clipIndex)];
  const int c = clip.channelOfNode[size_t(node)];
  if (c < 0) return rest;
  const SkeletonData::Channel& ch = clip.channels[size_t(c)];
  const auto lerp = [](glm::vec3 a, glm::vec3 b, float t) { return glm::mix(a, b, t); };
  Local l;
  l.position = Sample(ch.positions, keyframe, rest.position, lerp);
  l.scale = Sample(ch.scales, keyframe, rest.scale, lerp);
  l.rotation = Sample(ch.rotations, keyframe, rest.rotation,
                      [](glm::quat a, glm::quat b, float t) { return glm::slerp(a, b, t); });
  return l;
}

// The picture a material of the file names: one the file holds ("*0", or
// its own name for it) or a file beside the model.
QImage MaterialPicture(const aiScene* scene, const aiMaterial* material, ModelFolder& folder) {
  aiString path;
  if (material->GetTexture(aiTextureType_DIFFUSE, 0, &path) != aiReturn_SUCCESS &&
      material->GetTexture(aiTextureType_BASE_COLOR, 0, &path) != aiReturn_SUCCESS)
    return {};
  if (const aiTexture* held = scene->GetEmbeddedTexture(path.C_Str())) {
    if (held->mHeight == 0)  // the picture file's own bytes, mWidth of them
      return QImage::fromData(reinterpret_cast<const uchar*>(held->pcData), int(held->mWidth));
    if (held->mWidth > 8192 || held->mHeight > 8192) return {};  // no texture the GPU takes
    QImage image(int(held->mWidth), int(held->mHeight), QImage::Format_ARGB32);
    for (unsigned y = 0; y < held->mHeight; ++y)
      for (unsigned x = 0; x < held->mWidth; ++x) {
        const aiTexel& t = held->pcData[size_t(y) * held->mWidth + x];
        image.setPixel(int(x), int(y), qRgba(t.r, t.g, t.b, t.a));
      }
    return image;
  }
  const QString file = folder.Inside(path.C_Str());
  return file.isEmpty() ? QImage() : LoadPicture(file);
}

// The texture a material of the file gives its parts: its picture tinted by
// its colour, or a picture of its colour alone; 0 when it gives neither (a
// plain white one, or one the importer stands in: its material for parts
// without one, and the 0.6 grey it gives a material the file names but
// does not define, as when a Wavefront library is missing). Made once for
// each model file and material.
int MaterialTexture(const aiScene* scene, unsigned index, ModelFolder& folder, const QString& key) {
  const aiMaterial* material = scene->mMaterials[index];
  aiString name;
  material->Get(AI_MATKEY_NAME, name);
  if (QLatin1String(name.C_Str()) == QLatin1String(AI_DEFAULT_MATERIAL_NAME)) return 0;
  aiColor4D colour(1, 1, 1, 1);
  if (material->Get(AI_MATKEY_COLOR_DIFFUSE, colour) != aiReturn_SUCCESS) material->Get(AI_MATKEY_BASE_COLOR, colour);
  QImage picture = MaterialPicture(scene, material, folder);
  const bool white = colour.r >= 1 && colour.g >= 1 && colour.b >= 1;
  auto near = [](float c, float to) { return std::fabs(c - to) < 1e-4f; };
  const bool standIn = near(colour.r, 0.6f) && near(colour.g, 0.6f) && near(colour.b, 0.6f);
  if (picture.isNull() && (white || standIn)) return 0;
  const QString texture = key + QLatin1Char('#') + QString::number(index);
  if (const int known = Textures::Shared().IdByName(texture)) return known;
  if (picture.isNull()) {
    picture = QImage(1, 1, QImage::Format_ARGB32);
    picture.fill(Qt::white);
  }
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  if (!white)
    for (int y = 0; y < picture.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        auto tint = [](int c, float k) { return std::clamp(int(std::lround(float(c) * k)), 0, 255); };
        row[x] = qRgba(tint(qRed(row[x]), colour.r), tint(qGreen(row[x]), colour.g), tint(qBlue(row[x]), colour.b),
                       qAlpha(row[x]));
      }
    }
  return Textures::Shared().Add(picture, texture);
}

// Each group that no texture was given takes the one its file's material
// gives it (its first part's), so that a model shows its own colours.
void DressFromFile(const aiScene* scene, const QString& file, std::vector<MeshGroup>& groups) {
  const QString path = ResolveFile(file);
  ModelFolder folder(QFileInfo(path).absolutePath());
  std::vector<bool> given(groups.size(), false);
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    const aiMesh* m = scene->mMeshes[i];
    const int number = GroupNumber(m, scene, int(i));
    if (number < 0 || size_t(number) >= groups.size() || given[size_t(number)]) continue;
    given[size_t(number)] = true;
    if (m->mMaterialIndex < scene->mNumMaterials && !groups[size_t(number)].texture)
      groups[size_t(number)].texture =
          MaterialTexture(scene, m->mMaterialIndex, folder, QStringLiteral("model:") + path);
  }
}

std::atomic<quint64> g_revision{1};

}  // namespace

quint64 Mesh::NextRevision() { return g_revision++; }

// Reads every part of a model file into texture groups; with a skeleton,
// each vertex also gets its four strongest bones.
// A part is one-sided when its material is one of the glTF file's own
// (assimp adds its default after them) and is not double-sided. A file that
// does not say keeps both sides drawn, as every other kind of file.
// A part's covered runs are kept when each of its faces became a triangle
// of the group and every run lies within them.
static std::vector<MeshGroup> ReadGroups(const aiScene* scene, const SkeletonData* skeleton, int materials,
                                         const CoveredRuns& covered = {}) {
  std::vector<MeshGroup> groups;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    const aiMesh* m = scene->mMeshes[i];
    const int number = GroupNumber(m, scene, int(i));
    if (number < 0 || number > 255) continue;
    if (int(groups.size()) <= number) groups.resize(size_t(number) + 1);
    MeshGroup& g = groups[size_t(number)];
    const int before = g.VertexCount() / 3;
    // A group is one-sided only when every part of it is.
    int twoSided = 1;
    if (int(m->mMaterialIndex) < materials && m->mMaterialIndex < scene->mNumMaterials &&
        scene->mMaterials[m->mMaterialIndex]->Get(AI_MATKEY_TWOSIDED, twoSided) != aiReturn_SUCCESS)
      twoSided = 0;  // glTF's default
    g.oneSided = (g.positions.empty() || g.oneSided) && !twoSided;
    std::vector<std::array<std::pair<float, float>, 4>> influence;
    if (skeleton && m->mNumBones) {
      influence.assign(m->mNumVertices, {});
      for (unsigned b = 0; b < m->mNumBones; ++b) {
        const aiBone* bone = m->mBones[b];
        int index = -1;
        for (size_t k = 0; k < skeleton->boneNode.size(); ++k)
          if (skeleton->nodes[size_t(skeleton->boneNode[k])].name == QString::fromUtf8(bone->mName.C_Str()))
            index = int(k);
        if (index < 0) continue;
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
          const aiVertexWeight& vw = bone->mWeights[w];
          if (vw.mVertexId >= m->mNumVertices || vw.mWeight <= 0) continue;
          auto& held = influence[vw.mVertexId];
          auto weakest = std::min_element(held.begin(), held.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
          if (vw.mWeight > weakest->second) *weakest = {float(index), vw.mWeight};
        }
      }
    }
    // A part of a skinned file that has no bones of its own moves with the
    // first bone.
    const bool skinned = skeleton != nullptr;
    for (unsigned fi = 0; fi < m->mNumFaces; ++fi) {
      const aiFace& face = m->mFaces[fi];
      if (face.mNumIndices != 3) continue;
      for (unsigned k = 0; k < 3; ++k) {
        const unsigned v = face.mIndices[k];
        const aiVector3D& p = m->mVertices[v];
        g.positions.insert(g.positions.end(), {p.x, p.y, p.z});
        const aiVector3D n = m->HasNormals() ? m->mNormals[v] : aiVector3D(0, 0, -1);
        g.normals.insert(g.normals.end(), {n.x, n.y, n.z});
        const aiVector3D t = m->HasTextureCoords(0) ? m->mTextureCoords[0][v] : aiVector3D(0, 0, 0);
        g.uvs.insert(g.uvs.end(), {t.x, t.y});
        if (!skinned) continue;
        if (influence.empty()) {
          g.joints.insert(g.joints.end(), {0, 0, 0, 0});
          g.weights.insert(g.weights.end(), {1, 0, 0, 0});
          continue;
        }
        const auto& held = influence[v];
        float total = 0;
        for (const auto& s : held) total += s.second;
        for (const auto& s : held) g.joints.push_back(s.first);
        for (const auto& s : held) g.weights.push_back(total > 0 ? s.second / total : 0.0f);
        if (total <= 0) g.weights[g.weights.size() - 4] = 1;
      }
    }
    const auto runs = covered.find(QString::fromUtf8(m->mName.C_Str()));
    if (runs == covered.end() || g.VertexCount() / 3 - before != int(m->mNumFaces)) continue;
    if (std::any_of(runs->second.begin(), runs->second.end(),
                    [m](const MeshGroup::CoveredRun& r) { return qint64(r.first) + r.count > qint64(m->mNumFaces); }))
      continue;
    for (MeshGroup::CoveredRun r : runs->second) {
      r.first += before;
      g.covered.push_back(std::move(r));
    }
  }
  return groups;
}

bool Mesh::Load(const QString& file) {
  Assimp::Importer importer;
  int materials = 0;
  CoveredRuns covered;
  const aiScene* scene = Import(importer, file, materials, covered);
  if (!scene) return false;
  std::vector<MeshGroup> groups = ReadGroups(scene, nullptr, materials, covered);
  // Textures set before a reload stay on their groups.
  for (size_t i = 0; i < groups.size() && i < groups_.size(); ++i)
    if (groups_[i].texture) groups[i].texture = groups_[i].texture;
  DressFromFile(scene, file, groups);
  groups_ = std::move(groups);
  revision_ = NextRevision();
  return true;
}

void Mesh::LookAtPoint(Vec3 point) {
  const Vec3 d = point - position_;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  if (flat < 1e-6f && std::fabs(d.y) < 1e-6f) return;
  rotation_ = {float(-std::atan2(d.y, flat) * 180 / M_PI), float(std::atan2(d.x, d.z) * 180 / M_PI), 0};
}

void Mesh::AttachToBone(const Actor* actor, int bone) {
  const bool ok = actor && bone >= 0 && bone < actor->BoneCount();
  attachActor_ = ok ? actor : nullptr;
  attachBone_ = ok ? bone : -1;
}

void Mesh::ModelMatrix(float out[16]) const {
  glm::mat4 m = Placement(position_, rotation_, scale_);
  float bone[16];
  if (attachActor_ && attachActor_->BoneMatrix(attachBone_, bone)) m = glm::make_mat4(bone) * m;
  std::memcpy(out, glm::value_ptr(m), sizeof(float) * 16);
}

Actor::Actor(QString name) : Mesh(std::move(name)) {}

void Actor::ModelMatrix(float out[16]) const {
  if (follow_) return follow_->ModelMatrix(out);
  Mesh::ModelMatrix(out);
}
Actor::~Actor() = default;

bool Actor::Load(const QString& file) {
  Assimp::Importer importer;
  int materials = 0;
  CoveredRuns covered;
  const aiScene* scene = Import(importer, file, materials, covered);
  if (!scene) return false;
  std::shared_ptr<SkeletonData> skeleton = ReadSkeleton(scene);
  std::vector<MeshGroup> groups = ReadGroups(scene, skeleton.get(), materials, covered);
  for (size_t i = 0; i < groups.size() && i < groups_.size(); ++i)
    if (groups_[i].texture) groups[i].texture = groups_[i].texture;
  DressFromFile(scene, file, groups);

  // Morph targets of the file, in the order of the first part that has
  // them; a part without one of them keeps its own shape for it.
  std::vector<Target> targets;
  for (unsigned i = 0; i < scene->mNumMeshes && targets.empty(); ++i)
    for (unsigned k = 0; k < scene->mMeshes[i]->mNumAnimMeshes; ++k)
      targets.push_back({QString::fromUtf8(scene->mMeshes[i]->mAnimMeshes[k]->mName.C_Str()), {}, {}, 0});
  for (Target& t : targets) {
    t.positions.assign(groups.size(), {});
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
      const aiMesh* m = scene->mMeshes[i];
      const int number = GroupNumber(m, scene, int(i));
      if (number < 0 || number > 255) continue;
      const aiAnimMesh* shape = nullptr;
      for (unsigned k = 0; k < m->mNumAnimMeshes; ++k)
        if (QString::fromUtf8(m->mAnimMeshes[k]->mName.C_Str()) == t.name) shape = m->mAnimMeshes[k];
      std::vector<float>& p = t.positions[size_t(number)];
      for (unsigned fi = 0; fi < m->mNumFaces; ++fi) {
        const aiFace& face = m->mFaces[fi];
        if (face.mNumIndices != 3) continue;
        for (unsigned c = 0; c < 3; ++c) {
          const unsigned v = face.mIndices[c];
          const aiVector3D& q =
              shape && shape->mVertices && v < shape->mNumVertices ? shape->mVertices[v] : m->mVertices[v];
          p.insert(p.end(), {q.x, q.y, q.z});
        }
      }
    }
    t.normals.assign(groups.size(), {});  // the file's normals serve every shape
  }

  groups_ = std::move(groups);
  revision_ = NextRevision();
  skeleton_ = std::move(skeleton);
  targets_ = std::move(targets);
  building_ = false;
  reference_ = targets_.empty() ? -1 : kFileReference;
  morphOn_ = !targets_.empty();
  blended_.clear();
  dirty_ = true;
  clip_ = -1;
  keyframe_ = 0;
  fromClip_ = -1;
  boneTurns_.clear();
  if (skeleton_ && !skeleton_->clips.empty()) SetClip(0);
  PoseChanged();
  return true;
}

quint64 Actor::Revision() const {
  Shape();
  return morphOn_ && !building_ && reference_ != -1 ? blendedRevision_ : revision_;
}

bool Actor::HasSkeleton() const { return skeleton_ != nullptr; }
int Actor::BoneCount() const { return skeleton_ ? int(skeleton_->boneNode.size()) : 0; }

int Actor::BoneIndex(const QString& name) const {
  for (int b = 0; b < BoneCount(); ++b)
    if (BoneName(b) == name) return b;
  return -1;
}

QString Actor::BoneName(int bone) const {
  if (bone < 0 || bone >= BoneCount()) return {};
  return skeleton_->nodes[size_t(skeleton_->boneNode[size_t(bone)])].name;
}

int Actor::ClipCount() const { return skeleton_ ? int(skeleton_->clips.size()) : 0; }

QString Actor::ClipName(int clip) const {
  return clip >= 0 && clip < ClipCount() ? skeleton_->clips[size_t(clip)].name : QString();
}

int Actor::ClipIndex(const QString& name) const {
  for (int c = 0; c < ClipCount(); ++c)
    if (skeleton_->clips[size_t(c)].name == name) return c;
  return -1;
}

float Actor::ClipLength(int clip) const {
  return clip >= 0 && clip < ClipCount() ? skeleton_->clips[size_t(clip)].length : 0.0f;
}

bool Actor::SetClip(int clip) {
  if (clip < 0 || clip >= ClipCount()) return false;
  clip_ = clip;
  keyframe_ = 0;
  fromClip_ = -1;
  blendMs_ = blendDoneMs_ = 0;
  PoseChanged();
  return true;
}

bool Actor::BlendTo(int clip, float seconds) {
  if (clip < 0 || clip >= ClipCount()) return false;
  const int from = clip_;
  const float at = keyframe_;
  SetClip(clip);
  if (from >= 0 && seconds > 0) {
    fromClip_ = from;
    fromKeyframe_ = at;
    blendMs_ = seconds * 1000;
  }
  return true;
}

bool Actor::Blending() const { return fromClip_ >= 0 && blendDoneMs_ < blendMs_; }

void Actor::Advance(float ms) {
  if (clip_ < 0 || !(ms > 0)) return;
  const float length = ClipLength(clip_);
  keyframe_ += speed_ * ms;
  if (length > 0 && keyframe_ >= length) keyframe_ = std::fmod(keyframe_, length);
  if (keyframe_ < 0) keyframe_ = 0;
  if (fromClip_ >= 0) {
    blendDoneMs_ += ms;
    if (blendDoneMs_ >= blendMs_) fromClip_ = -1;
  }
  PoseChanged();
}

void Actor::SetBoneRotation(int bone, float x, float y, float z, bool relative) {
  if (bone < 0 || bone >= BoneCount()) return;
  boneTurns_[bone] = {Vec3{x, y, z}, relative};
  PoseChanged();
}

void Actor::PoseChanged() const { poseDirty_ = true; }

const std::vector<float>& Actor::Pose() const {
  if (!poseDirty_ || !skeleton_) return pose_;
  const SkeletonData& s = *skeleton_;
  const size_t n = s.nodes.size();
  std::vector<glm::mat4> world(n);
  std::vector<int> turnOfNode(n, -1);
  for (const auto& [bone, turn] : boneTurns_) turnOfNode[size_t(s.boneNode[size_t(bone)])] = bone;
  const float mix = fromClip_ >= 0 && blendMs_ > 0 ? std::clamp(blendDoneMs_ / blendMs_, 0.0f, 1.0f) : 1.0f;
  for (size_t i = 0; i < n; ++i) {
    const Local rest = Decompose(s.nodes[i].rest);
    Local l = SampleNode(s, clip_, keyframe_, int(i), rest);
    if (mix < 1) {
      const Local from = SampleNode(s, fromClip_, fromKeyframe_, int(i), rest);
      l.position = glm::mix(from.position, l.position, mix);
      l.scale = glm::mix(from.scale, l.scale, mix);
      l.rotation = glm::slerp(from.rotation, l.rotation, mix);
    }
    if (turnOfNode[i] >= 0) {
      const auto& [angles, relative] = boneTurns_.at(turnOfNode[i]);
      const glm::quat turn =
          glm::quat_cast(glm::eulerAngleYXZ(glm::radians(angles.y), glm::radians(angles.x), glm::radians(angles.z)));
      l.rotation = relative ? l.rotation * turn : turn;
    }
    const glm::mat4 local =
        glm::translate(glm::mat4(1), l.position) * glm::mat4_cast(l.rotation) * glm::scale(glm::mat4(1), l.scale);
    world[i] = s.nodes[i].parent >= 0 ? world[size_t(s.nodes[i].parent)] * local : local;
  }
  pose_.resize(n * 16);
  for (size_t i = 0; i < n; ++i) std::memcpy(&pose_[i * 16], glm::value_ptr(world[i]), sizeof(float) * 16);
  skin_.resize(s.boneNode.size() * 16);
  for (size_t b = 0; b < s.boneNode.size(); ++b) {
    const glm::mat4 m = world[size_t(s.boneNode[b])] * s.offset[b];
    std::memcpy(&skin_[b * 16], glm::value_ptr(m), sizeof(float) * 16);
  }
  poseDirty_ = false;
  return pose_;
}

const std::vector<float>& Actor::SkinMatrices() const {
  if (follow_ && follow_ != this && follow_->BoneCount() == BoneCount()) return follow_->SkinMatrices();
  Pose();
  return skin_;
}

bool Actor::BoneMatrix(int bone, float out[16]) const {
  if (bone < 0 || bone >= BoneCount()) {
    std::memcpy(out, glm::value_ptr(glm::mat4(1)), sizeof(float) * 16);
    return false;
  }
  const std::vector<float>& pose = Pose();
  const glm::mat4 m =
      Placement(position_, rotation_, scale_) * glm::make_mat4(&pose[size_t(skeleton_->boneNode[size_t(bone)]) * 16]);
  std::memcpy(out, glm::value_ptr(m), sizeof(float) * 16);
  return true;
}

Vec3 Actor::BonePosition(int bone, bool actorSpace) const {
  if (bone < 0 || bone >= BoneCount()) return actorSpace ? Vec3{} : position_;
  const std::vector<float>& pose = Pose();
  glm::mat4 m = glm::make_mat4(&pose[size_t(skeleton_->boneNode[size_t(bone)]) * 16]);
  if (!actorSpace) m = Placement(position_, rotation_, scale_) * m;
  return {m[3].x, m[3].y, m[3].z};
}

Vec3 Actor::BoneRotation(int bone) const {
  float m[16];
  if (!BoneMatrix(bone, m)) return rotation_;
  return AnglesOf(glm::make_mat4(m));
}

void Actor::Draw() {
  const qint64 now = DrawClock().elapsed();
  if (lastDrawn_ >= 0) Advance(std::min(float(now - lastDrawn_), kLongestStepMs));
  lastDrawn_ = now;
  Mesh::Draw();
}

}  // namespace vexa::qt::kit3d
