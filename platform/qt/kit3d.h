// The 3D kit: the small 3D engine the program's 3D windows draw through.
// Meshes and actors (a mesh with morph targets, and with a skeleton and
// named clips when its file has them) are loaded with assimp and kept on the
// CPU; textures are QImages. Skinning runs on the GPU. A viewport lives on a host widget;
// between Select and Present the callers queue a frame (clear, stretched 2D
// pictures, meshes, text) that the viewport's OpenGL 3.3 widget replays when
// it paints. With no OpenGL (the offscreen platform) frames are queued and
// counted but never painted, so the calling code runs the same everywhere.
//
// Angles are degrees. Coordinates are left-handed: +x right, +y up, +z away
// from the default camera at the origin. Colours given as one number are
// packed A8R8G8B8 (PackColour).
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vexa::qt::kit3d {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Length(Vec3 v);
Vec3 Normalised(Vec3 v);
// The unit direction that a pitch (up is negative, as the kit turns) and a
// yaw (towards +x) in degrees point along from +z.
Vec3 DirectionFromAngles(float pitch, float yaw);

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

// The folder in which bare and relative file names are looked up (names are
// found without regard to case, "\" works as a separator).
void SetSearchFolder(const QString& folder);
QString SearchFolder();
QString ResolveFile(const QString& file);
// The kit's debug output: every failing load writes a line here.
void SetDebugFile(const QString& path);
void DebugLine(const QString& line);
// True when this process can draw with OpenGL 3.3 (checked once).
bool OpenGLAvailable();
// Models are drawn by programs made for the state of each draw; with this
// on, by the one general program of their kind instead (tests compare the
// two).
void SetGeneralProgramsOnly(bool on);
// A viewport whose frames begin with the same still background (the
// pieces before the first figure, under the same camera and light) keeps
// that background's pixels and depths and copies them in instead of
// drawing it again. With this off, every frame is drawn whole (tests and
// benchmarks compare the two).
void SetBackgroundLayer(bool on);
// A figure's skin that the garments it wears this frame cover is left out
// of the frame (see MeshGroup::covered). With this off, it is drawn all the
// same (tests and benchmarks compare the two).
void SetCoveredSkinSkip(bool on);

// Counts the pictures and fonts made and deleted so far. A presented frame
// of pictures and words alone that equals the one on the screen, with no
// picture or font made or deleted since, is not painted again.
quint64 PictureAndFontChanges();

quint32 PackColour(float r, float g, float b, float a);

// ---------------------------------------------------------------- textures

class Textures {
 public:
  // Loads a picture (resolved by ResolveFile) under an optional name;
  // returns its id, or 0 when the file cannot be read. Ids are never reused.
  int Load(const QString& file, const QString& name = {});
  // A texture of a picture made or read elsewhere (a model file's own);
  // returns its id.
  int Add(const QImage& image, const QString& name = {});
  void Delete(int id);
  void DeleteAll();
  // A new texture `name`: the colour texture's pixels with the grey mask's
  // brightness as transparency. Returns its id, 0 when either is missing.
  int CombineAlpha(const QString& colourName, const QString& alphaName, const QString& name);
  int CombineAlpha(int colour, int alpha, const QString& name);
  int IdByName(const QString& name) const;
  // The pixel as 0xAARRGGBB; 0 outside the picture or for an unknown id.
  quint32 Pixel(int id, int x, int y) const;
  const QImage* Image(int id) const;
  QString Name(int id) const;
  int Count() const { return int(images_.size()); }

  static Textures& Shared();

 private:
  struct Entry {
    QImage image;
    QString name;
  };
  std::map<int, Entry> images_;
  int next_ = 1;
};

// ---------------------------------------------------------------- materials

struct Material {
  QString name;
  Rgba ambient{0.3f, 0.3f, 0.3f, 1};
  Rgba diffuse{0.8f, 0.8f, 0.8f, 1};
  Rgba specular{0, 0, 0, 1};
  Rgba emissive{0, 0, 0, 1};
  float power = 0;
  float opacity = 1;
};

class Materials {
 public:
  int Create(const QString& name);
  void SetAmbient(int id, float r, float g, float b, float a);
  void SetDiffuse(int id, float r, float g, float b, float a);
  void SetSpecular(int id, float r, float g, float b, float a);
  void SetEmissive(int id, float r, float g, float b, float a);
  void SetPower(int id, float power);
  void SetOpacity(int id, float opacity);
  // The material, or the kit's default one for an unknown id.
  const Material& Get(int id) const;

  static Materials& Shared();

 private:
  std::map<int, Material> materials_;
  int next_ = 1;
};

// ---------------------------------------------------------------- lights

struct PointLight {
  QString name;
  Vec3 position;
  Rgba colour;
  float range = 1000;
  bool on = true;
};

class Lights {
 public:
  int CreatePointLight(Vec3 position, float r, float g, float b, float range, const QString& name);
  void Move(int id, Vec3 position);
  void Enable(int id, bool on);
  void SetGlobalAmbient(float r, float g, float b) { ambient_ = {r, g, b, 1}; }
  void SetLighting(bool on) { lighting_ = on; }
  bool Lighting() const { return lighting_; }
  Rgba GlobalAmbient() const { return ambient_; }
  // The first light that is on, or null.
  const PointLight* Active() const;

  static Lights& Shared();

 private:
  std::map<int, PointLight> lights_;
  int next_ = 1;
  Rgba ambient_{0, 0, 0, 1};
  bool lighting_ = true;
};

// ---------------------------------------------------------------- meshes

// One texture group of a model: triangles as flat arrays, three floats of
// position and normal and two of texture coordinate per vertex. A skinned
// group also has four bone numbers and four weights per vertex.
struct MeshGroup {
  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<float> uvs;
  std::vector<float> joints;
  std::vector<float> weights;
  int texture = 0;
  // The file says that only the side its triangles turn counter-clockwise
  // towards is ever seen (a glTF material that is not double-sided): the
  // other side need not be drawn.
  bool oneSided = false;
  // Runs of triangles (counted from the group's first) that garments worn
  // over them cover, as a figure's file lists them, each garment by its
  // actor's name and the number of triangles its file has: while one of
  // them is drawn in the same frame on the same skeleton, hiding what lies
  // behind it, the run cannot be seen and is not drawn. Both hold their
  // file's shapes there only while the morph targets named `still` (the
  // run's of this mesh, the garment's of its own) weigh nothing.
  struct Garment {
    QString name;
    int triangles = 0;
    QStringList still;
  };
  struct CoveredRun {
    int first = 0, count = 0;
    std::vector<Garment> by;
    QStringList still;
  };
  std::vector<CoveredRun> covered;
  int VertexCount() const { return int(positions.size() / 3); }
  bool Skinned() const { return !joints.empty() && joints.size() == positions.size() / 3 * 4; }
};

class Actor;

class Mesh {
 public:
  explicit Mesh(QString name) : name_(std::move(name)) {}
  virtual ~Mesh() = default;
  const QString& Name() const { return name_; }

  // Loads a model file (any format assimp reads, whatever its extension),
  // replacing the groups held. False when the file cannot be read; the
  // mesh then keeps what it had.
  bool Load(const QString& file);
  void SetPosition(float x, float y, float z) { position_ = {x, y, z}; }
  Vec3 Position() const { return position_; }
  // Pitch about x, yaw about y, roll about z, in degrees.
  void SetRotation(float pitch, float yaw, float roll) { rotation_ = {pitch, yaw, roll}; }
  Vec3 Rotation() const { return rotation_; }
  void SetScale(float x, float y, float z) { scale_ = {x, y, z}; }
  Vec3 Scale() const { return scale_; }
  // The texture of one group, or of every group for group -1.
  void SetTexture(int texture, int group = -1);
  int Texture(int group) const;
  void SetMaterial(int material) { material_ = material; }
  int MaterialId() const { return material_; }
  // Alpha test (pixels at or below `alphaRef` of 255 are cut), blending and
  // depth writing of the mesh's pixels.
  void SetAlphaMode(bool alphaTest, int alphaRef, bool blending, bool depthWrite);
  // 1 draws both sides of every triangle; 0 the default.
  void SetCullMode(int mode, bool on) {
    (void)on;
    cullMode_ = mode;
  }
  int CullMode() const { return cullMode_; }
  bool AlphaTest() const { return alphaTest_; }
  int AlphaRef() const { return alphaRef_; }
  bool Blending() const { return blending_; }
  bool DepthWrite() const { return depthWrite_; }
  // The groups as drawn now (an actor's with its morph weights applied).
  virtual const std::vector<MeshGroup>& Shape() const { return groups_; }
  const std::vector<MeshGroup>& Groups() const { return groups_; }
  int VertexCount() const;
  // Bounding box of the shape in model space.
  void BoundingBox(Vec3& min, Vec3& max) const;
  // Turns the mesh so that its +z faces the point (roll 0).
  void LookAtPoint(Vec3 point);
  // Carries the mesh on a bone of an actor: its own position, rotation and
  // scale then count in the bone's space. A null actor or a bone the actor
  // does not have detaches it.
  void AttachToBone(const Actor* actor, int bone);
  const Actor* AttachedActor() const { return attachActor_; }
  // Where the mesh is drawn: model to world, 16 floats column by column.
  virtual void ModelMatrix(float out[16]) const;
  // Changes whenever the shape drawn changes (never the same for two
  // shapes, also across meshes), so drawing surfaces can keep their copies.
  virtual quint64 Revision() const { return revision_; }
  // Changes whenever anything but the positions and normals of the shape
  // changes (a load, new groups, new texture coordinates); while it stays,
  // a new revision has only moved vertices (a morph).
  quint64 LayoutRevision() const { return revision_; }
  // Queues the mesh on the selected viewport's frame.
  virtual void Draw();

 protected:
  static quint64 NextRevision();
  quint64 revision_ = NextRevision();
  const Actor* attachActor_ = nullptr;
  int attachBone_ = -1;
  QString name_;
  std::vector<MeshGroup> groups_;
  Vec3 position_;
  Vec3 rotation_;
  Vec3 scale_{1, 1, 1};
  int material_ = 0;
  bool alphaTest_ = false;
  int alphaRef_ = 0;
  bool blending_ = false;
  bool depthWrite_ = true;
  int cullMode_ = 0;
};

struct SkeletonData;

// A mesh with morph targets: shapes of the same vertices, blended by
// weight over the reference shape. Targets come from other meshes
// (BeginMorph ... FinishMorph) or from the model file, where the file's
// shape is the reference.
//
// An actor whose file has bones also has a skeleton and the file's named
// clips. Bones are numbered in the order the file's first skinned part
// lists them. Time in a clip is counted in keyframes (thirty to a second of
// the file's time); a clip plays at a speed in keyframes per millisecond and
// starts again from its first keyframe when it runs off its end. Clothing
// made for the same skeleton follows another actor's pose
// (FollowSkeleton).
class Actor : public Mesh {
 public:
  explicit Actor(QString name);
  ~Actor() override;
  // Loads the shape, the morph targets, the skeleton and the clips.
  bool Load(const QString& file);
  void BeginMorph();
  // Adds the mesh's current shape under `target`; the reference shape is
  // the one the others are measured from. A target whose vertices do not
  // match the actor's is not added (false).
  bool AddMorphTarget(const QString& target, const Mesh& from, bool reference);
  void FinishMorph();
  void EnableMorph(bool on, bool normals);
  // Weights are passed on as given (outside 0..1 exaggerates the shape).
  void SetMorphWeight(const QString& target, float weight);
  float MorphWeight(const QString& target) const;
  int MorphIndex(const QString& target) const;
  void SetMorphWeight(int index, float weight);
  QStringList MorphTargets() const;
  const std::vector<MeshGroup>& Shape() const override;
  quint64 Revision() const override;

  // Skeleton.
  bool HasSkeleton() const;
  int BoneCount() const;
  int BoneIndex(const QString& name) const;  // -1 when absent
  QString BoneName(int bone) const;
  // The bone's place in the world (or in the actor's own space), as posed
  // now; the actor's position for a bone it does not have.
  Vec3 BonePosition(int bone, bool actorSpace = false) const;
  // The bone's turn in the world as pitch, yaw and roll in degrees.
  Vec3 BoneRotation(int bone) const;
  // The bone's world matrix (16 floats column by column); false (identity)
  // for a bone the actor does not have.
  bool BoneMatrix(int bone, float out[16]) const;
  // Turns a bone by angles in degrees about its own axes, kept until the
  // next call for that bone: relative turns the clip's pose further, else
  // the bone's own turn is replaced.
  void SetBoneRotation(int bone, float x, float y, float z, bool relative);
  // Draws with another actor's pose (same bone numbers) where that actor
  // stands; null for its own pose and place.
  void FollowSkeleton(const Actor* source) { follow_ = source == this ? nullptr : source; }
  void ModelMatrix(float out[16]) const override;
  const Actor* Following() const { return follow_; }

  // Clips.
  int ClipCount() const;
  QString ClipName(int clip) const;
  int ClipIndex(const QString& name) const;  // exact name, -1 when absent
  float ClipLength(int clip) const;          // in keyframes
  int CurrentClip() const { return clip_; }
  QString CurrentClipName() const { return ClipName(clip_); }
  float CurrentKeyframe() const { return keyframe_; }
  // Starts a clip from its first keyframe at once; false for an unknown one.
  bool SetClip(int clip);
  bool SetClip(const QString& name) { return SetClip(ClipIndex(name)); }
  // Starts a clip from its first keyframe, moving from the current pose
  // to the clip's over `seconds`.
  bool BlendTo(int clip, float seconds);
  bool BlendTo(const QString& name, float seconds) { return BlendTo(ClipIndex(name), seconds); }
  bool Blending() const;
  void Play(float keyframesPerMs) { speed_ = keyframesPerMs; }
  float Speed() const { return speed_; }
  // Moves the clip on by that many milliseconds at the actor's speed.
  void Advance(float ms);
  // The skinning matrices of the pose drawn now, 16 floats per bone; empty
  // without a skeleton.
  const std::vector<float>& SkinMatrices() const;
  // Moves the clip on by the time since it was last drawn, then queues it.
  void Draw() override;

 private:
  void PoseChanged() const;
  const std::vector<float>& Pose() const;  // world matrix of every node
  struct Target {
    QString name;
    std::vector<std::vector<float>> positions, normals;  // per group
    float weight = 0;
  };
  std::vector<Target> targets_;
  // The reference target's place, or the file's own shape as reference.
  static constexpr int kFileReference = -2;
  int reference_ = -1;
  bool building_ = false;
  bool morphOn_ = false;
  mutable bool dirty_ = true;
  mutable std::vector<MeshGroup> blended_;
  mutable quint64 blendedRevision_ = 0;

  std::shared_ptr<SkeletonData> skeleton_;
  const Actor* follow_ = nullptr;
  int clip_ = -1;
  float keyframe_ = 0;
  float speed_ = 0;
  int fromClip_ = -1;
  float fromKeyframe_ = 0;
  float blendMs_ = 0, blendDoneMs_ = 0;
  std::map<int, std::pair<Vec3, bool>> boneTurns_;
  qint64 lastDrawn_ = -1;
  mutable bool poseDirty_ = true;
  mutable std::vector<float> pose_, skin_;
};

// Ground made from a grey height picture: a grid of cells over sizeX by
// sizeZ from the landscape's position, white at `height` above it.
class Landscape : public Mesh {
 public:
  using Mesh::Mesh;
  // False (and nothing changes) when the picture cannot be read.
  bool Generate(const QString& heightPicture, int cells, float sizeX, float sizeZ, float height);
  // The ground's height under a world point (its position's height outside).
  float HeightAt(float x, float z) const;
  // Repeats of the texture across the ground.
  void SetTextureScale(float u, float v);

 private:
  void Build();
  std::vector<float> heights_;  // (cells + 1) squared, row by row along z
  int cells_ = 0;
  float sizeX_ = 0, sizeZ_ = 0;
  float tileU_ = 1, tileV_ = 1;
};

// Many copies of one mesh, each at its own place, size and turn.
class MeshCopies {
 public:
  explicit MeshCopies(const Mesh* mesh) : mesh_(mesh) {}
  const Mesh* Source() const { return mesh_; }
  int Add(Vec3 position);
  int Count() const { return int(copies_.size()); }
  void SetPosition(int copy, Vec3 position);
  void SetScale(int copy, Vec3 scale);
  void SetRotation(int copy, Vec3 rotation);
  void SetVisible(int copy, bool on);
  Vec3 Position(int copy) const;
  // Queues every visible copy on the selected viewport, drawn in one call.
  void Draw() const;
  // The visible copies' model matrices, 16 floats each (column by column),
  // shared with the frames that draw them.
  std::shared_ptr<const std::vector<float>> Placements() const;

 private:
  struct Copy {
    Vec3 position, rotation, scale{1, 1, 1};
    bool visible = true;
  };
  bool Valid(int copy) const { return copy >= 0 && copy < int(copies_.size()); }
  const Mesh* mesh_;
  std::vector<Copy> copies_;
  mutable std::shared_ptr<const std::vector<float>> placements_;  // null once a copy changes
};

class Scene {
 public:
  // The mesh or actor of that name, created on first use.
  Mesh* CreateMesh(const QString& name);
  Actor* CreateActor(const QString& name);
  Landscape* CreateLandscape(const QString& name);
  MeshCopies* CreateCopies(const Mesh* mesh);
  Mesh* Find(const QString& name) const;
  // Lets the mesh or actor go with its sets of copies; a later Create of
  // its name makes a new one. Nothing may still point at it: frames
  // queued or presented with it are to be cleared first.
  void Remove(const Mesh* mesh);
  int Count() const { return int(meshes_.size()); }

 private:
  std::vector<std::unique_ptr<Mesh>> meshes_;
  std::vector<std::unique_ptr<MeshCopies>> copies_;
};

// ---------------------------------------------------------------- text

class Text2D {
 public:
  // A named font (size in points); a name already made is made again.
  int CreateFont(const QString& name, const QString& face, int size, bool bold, bool underline, bool italic);
  // 0 for an unknown name.
  int FontId(const QString& name) const;
  void DeleteFont(int id);
  // Pixel width and height of the text (lines split at CR LF); 0 x 0 for
  // an unknown font.
  void Measure(const QString& text, int font, float& width, float& height) const;
  void Begin() {}
  void End() {}
  // Queues the text on the selected viewport with its top left at (x, y).
  void Draw(const QString& text, float x, float y, quint32 colour, int font);
  void DrawScaled(const QString& text, float x, float y, quint32 colour, int font, float scaleX, float scaleY);
  const QFont* Font(int id) const;

  static Text2D& Shared();

 private:
  std::map<int, std::pair<QString, QFont>> fonts_;
  int next_ = 1;
};

// ---------------------------------------------------------------- viewports

class Camera {
 public:
  void SetFrustum(float fovDegrees, float farDistance, float nearDistance) {
    fov_ = fovDegrees;
    far_ = farDistance;
    near_ = nearDistance;
  }
  void SetPosition(float x, float y, float z) {
    const Vec3 d = lookAt_ - position_;
    position_ = {x, y, z};
    if (keepDirection_) lookAt_ = position_ + d;
  }
  void SetLookAt(float x, float y, float z) {
    lookAt_ = {x, y, z};
    keepDirection_ = false;
  }
  // Points the camera by angles in degrees (roll is kept for the caller);
  // a camera pointed so keeps its direction when it moves.
  void SetRotation(float pitch, float yaw, float roll);
  Vec3 Rotation() const { return rotation_; }
  // Moves along the camera's own axes: forward along its direction, right
  // across it on the ground, up along +y.
  void MoveRelative(float forward, float right, float up);
  Vec3 Direction() const;
  Vec3 Position() const { return position_; }
  Vec3 LookAt() const { return lookAt_; }
  float Fov() const { return fov_; }
  float Far() const { return far_; }
  float Near() const { return near_; }

 private:
  float fov_ = 60, far_ = 1000, near_ = 1;
  Vec3 position_;
  Vec3 lookAt_{0, 0, 1};
  Vec3 rotation_;
  bool keepDirection_ = true;
};

// One queued drawing operation of a frame.
struct DrawItem {
  enum Kind { Clear, Picture, Model, Words, Copies, Line } kind = Clear;
  // Picture: the texture stretched into (x1, y1)-(x2, y2) with texture
  // coordinates (u1, v1)-(u2, v2) and a tint; Words: the text at (x1, y1);
  // Line: from `position` to `lineEnd` in the scene, in `colour`.
  int texture = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float u1 = 0, v1 = 0, u2 = 1, v2 = 1;
  quint32 colour = 0xFFFFFFFF;
  const Mesh* mesh = nullptr;
  // A model drawn at a place of its own (a copy) instead of the mesh's.
  bool placed = false;
  Vec3 position, rotation, scale{1, 1, 1};
  // Copies: the mesh drawn once at each of these model matrices.
  std::shared_ptr<const std::vector<float>> instances;
  Vec3 lineEnd;
  QString text;
  int font = 0;
  float scaleX = 1, scaleY = 1;  // Words drawn scaled
};

class ViewportWidget;

class Viewport {
 public:
  Viewport(QWidget* host, QString name);
  ~Viewport();
  const QString& Name() const { return name_; }
  QWidget* Host() const { return host_; }
  // The widget the viewport draws on (null before it has a host).
  QWidget* Surface() const { return widget_; }
  Camera& GetCamera() { return camera_; }
  // The drawing follows the host's size.
  void SetAutoResize(bool on) { autoResize_ = on; }
  void SetCamera(const Camera& camera) { camera_ = camera; }
  // Binds the viewport to another host (a window made again).
  void SetHost(QWidget* host);
  // The frame being queued and the frame last presented.
  const std::vector<DrawItem>& Queued() const { return queued_; }
  const std::vector<DrawItem>& Shown() const { return shown_; }
  int FramesPresented() const { return presented_; }
  // Frames painted with the still background copied from the kept layer,
  // and the times that layer was kept anew from a frame drawn whole.
  int FramesFromLayer() const { return fromLayer_; }
  int LayersKept() const { return layersKept_; }
  // The triangles of skin under the clothes worn that the frame painted
  // last left out (SetCoveredSkinSkip).
  int CoveredLeftOut() const { return coveredLeftOut_; }
  // The runs of ground the frame painted last drew in the faded colour of
  // their shrunk picture, without looking it up.
  int FadedRuns() const { return fadedRuns_; }
  // The draws of the frame painted last that looked their pictures up in
  // their own size alone, every pixel of them showing it enlarged.
  int EnlargedDraws() const { return enlargedDraws_; }
  // Whether the frame painted last began without a clear of its colours,
  // its backdrop and ground covering every pixel.
  bool ColoursLeftUncleared() const { return coloursUncleared_; }
  void Queue(DrawItem item) { queued_.push_back(std::move(item)); }
  void Clear();
  // Lets go of the frames queued and presented, so that what they drew may
  // go: the surface keeps the picture it shows until the next frame.
  void Forget() {
    queued_.clear();
    shown_.clear();
  }
  // Shows the queued frame now (paints the widget when it is visible).
  void Present();
  // The last presented frame as painted, or a null image without OpenGL.
  QImage Grab();

 private:
  void MakeWidget();
  QString name_;
  QPointer<QWidget> host_;
  QPointer<QWidget> widget_;  // the ViewportWidget
  Camera camera_;
  bool autoResize_ = false;
  std::vector<DrawItem> queued_, shown_;
  int presented_ = 0;
  quint64 shownChanges_ = 0;  // PictureAndFontChanges() when `shown_` was presented
  int fromLayer_ = 0, layersKept_ = 0;
  int coveredLeftOut_ = 0, fadedRuns_ = 0, enlargedDraws_ = 0;
  bool coloursUncleared_ = false;
  friend class ViewportWidget;
};

class Engine {
 public:
  Engine();
  // Rendering on a window: the kit only notes it (every viewport has its
  // own drawing surface). False when OpenGL is missing.
  bool Init(QWidget* window, bool flag);
  Viewport* CreateViewport(QWidget* host, const QString& name);
  void Select(Viewport* viewport) { selected_ = viewport; }
  Viewport* Selected() const { return selected_; }
  void Clear();
  void Present();
  // Milliseconds since the previous Present.
  float TimeElapsed() const;
  const std::vector<std::unique_ptr<Viewport>>& Viewports() const { return viewports_; }

  // The engine whose selected viewport Draw calls queue on.
  static Engine* Current();

 private:
  std::vector<std::unique_ptr<Viewport>> viewports_;
  Viewport* selected_ = nullptr;
  qint64 lastPresent_ = 0;
};

class Screen2D {
 public:
  // The texture stretched into the rectangle of the selected viewport.
  void DrawTexture(int texture, float x1, float y1, float x2, float y2, quint32 tint = 0xFFFFFFFF, float u1 = 0,
                   float v1 = 0, float u2 = 1, float v2 = 1);
  void DrawBox(float x1, float y1, float x2, float y2, quint32 colour);
  // A line in the scene from a to b, seen through the viewport's camera.
  void DrawLine3D(Vec3 a, Vec3 b, quint32 colour);
};

// ---------------------------------------------------------------- input

class Input {
 public:
  Input();
  ~Input();
  bool Init(bool keyboard, bool mouse);
  // Movement since the last read and the three buttons; the wheel's turn
  // since the last read, in steps of 120.
  void GetMouseState(int& dx, int& dy, bool& b1, bool& b2, bool& b3);
  void GetMouseState(int& dx, int& dy, bool& b1, bool& b2, bool& b3, int& wheel);
  // The wheel's turn since the last read alone.
  int TakeWheel();
  QPoint AbsoluteMouse() const;
  // A key by keyboard scan code (Escape 1, F2 60, F3 61, F5 63, F6 64,
  // F12 88, and the letters and digits of a US keyboard): down now, or,
  // once KeepTaps is on, pressed since the last ForgetTaps (a tap between
  // two frames counts in the next).
  bool IsKeyPressed(int scanCode) const;
  void KeepTaps(bool on);
  // The end of a frame's reading: taps already seen are let go.
  void ForgetTaps();
  // Confines the input to one widget (null: the whole application): the
  // wheel counts only over it, the buttons read down only while the
  // pointer is over it (not over a child widget lying on top of it, but
  // for surfaces that let the mouse through), and keys count only while
  // its window has them.
  void SetArea(QWidget* area);

  // Where the pointer and its buttons are read (tests replace them).
  std::function<QPoint()> cursorPos;
  std::function<Qt::MouseButtons()> buttons;

 private:
  class Filter;
  bool PointerOverArea() const;
  std::unique_ptr<Filter> filter_;
  QPointer<QWidget> area_;
  QPoint last_;
  int wheelRead_ = 0;
  bool started_ = false;
};

int ScanCodeOfKey(int qtKey);

}  // namespace vexa::qt::kit3d
