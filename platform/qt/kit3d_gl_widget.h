// The viewports' drawing surface (see kit3d_gl.cpp), shared by the files
// that draw its parts: the frame and its GL context (kit3d_gl.cpp), the
// meshes' GL copies (kit3d_gl_shapes.cpp), the models and their programs
// (kit3d_gl_models.cpp), the order they are drawn in
// (kit3d_gl_order.cpp), textures (kit3d_gl_textures.cpp), pictures,
// texts and lines over the scene (kit3d_gl_overlay.cpp) and the kept
// still background (kit3d_gl_layer.cpp).
#pragma once

#include <QEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "qt/kit3d.h"

namespace vexa::qt::kit3d {

// The most bones one skinned draw takes (the vertex shader's uniform room
// that every OpenGL 3.3 driver offers).
constexpr int kMaxBones = 48;

// Switches the tests turn to compare a picture drawn the cheaper ways with
// the picture drawn the plain way (see kit3d.h).
extern bool g_generalOnly;
extern bool g_backgroundLayer;
extern bool g_coveredSkip;

// The programs that pictures and texts are drawn with (kit3d_gl_overlay.cpp).
extern const char* const kFlatVertex;
extern const char* const kFlatFragment;

// A kit colour (0xAARRGGBB) as GL takes it.
inline glm::vec4 Unpack(quint32 c) {
  return {float((c >> 16) & 255) / 255.0f, float((c >> 8) & 255) / 255.0f, float(c & 255) / 255.0f,
          float((c >> 24) & 255) / 255.0f};
}

class ViewportWidget : public QWidget, protected QOpenGLFunctions_3_3_Core {
 public:
  ViewportWidget(Viewport* owner, QWidget* host);
  ~ViewportWidget() override;
  void Detach() { owner_ = nullptr; }

  // The frame as painted last: a presented frame that the window has not
  // painted yet is drawn here, and the window then paints the same.
  QImage Painted() { return Current(); }

  bool ShowsAlready();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

  void paintEvent(QPaintEvent* event) override;

 public:
  void ShowPresented();

 protected:
  const QImage& Current();

  void Render(QSize pixels, qreal dpr);

  static void Opaque(quint32* __restrict to, const quint32* __restrict from, int n);
  void ReadWhole(QImage& image);
  static void UprightOpaque(QImage& image);

  bool Ready();
  QOpenGLContext* context() const { return context_; }
  void makeCurrent();
  void doneCurrent();
  GLuint defaultFramebufferObject() const { return target_.fbo; }

  bool Target(QSize pixels);
  void DropTarget();

  void initializeGL();

  void paintGL();

 private:
  struct Prog {
    GLuint id = 0;
    GLint Loc(QOpenGLFunctions_3_3_Core* f, const char* name) {
      auto it = locations.find(name);
      if (it != locations.end()) return it->second;
      return locations[name] = f->glGetUniformLocation(id, name);
    }
    std::map<std::string, GLint> locations;
  };

  // The model programs: the general one, and ones made for the state of a
  // draw. Software GL runs every branch of a shader for every pixel (each
  // side masked), so a branch that a draw's uniforms switch off still costs
  // its arithmetic and texture reads; a program made without the parts a
  // draw cannot use computes the same colours for less.
  enum VariantFlag : unsigned {
    kPlain = 1,      // the light cannot change the mesh
    kSolid = 2,      // no alpha test: hidden pixels are skipped unshaded
    kNoSkin = 4,     // no group of the draw is posed by bones
    kNoTexture = 8,  // no group of the draw has a texture
    kUnlit = 16,     // lighting is off
    kNoLight = 32,   // lit, but no lamp is on
    kNoShine = 64,   // the material takes no specular light
    kOneBone = 128,  // every posed vertex of the draw follows its first bone alone
    // Lighting is on, and, unless kNoLight says otherwise, a lamp with it;
    // unless kNoShine says otherwise, the material has a shine power. The
    // general program tests each of these per pixel, on every pixel.
    kLit = 256,
    // Every corner of the draw's groups has the same texture coordinate:
    // every pixel would look up the same texel, which the draw is given.
    kOneTexel = 512,
    // The draw's values reach the fragment program from the vertex
    // program (ForwardDrawValues).
    kFlat = 1024,
    // A ground, lit by a lamp and without shine: the lamp's light is
    // worked out at its corners, on the side the eye sees there, and
    // shaded across its triangles (the slant of the lamp's light changes
    // slowly over a ground's wide cells; worked out per pixel, it made a
    // frame whose camera moves some percent dearer). Each pixel still
    // tells whether the lamp reaches it. The general programs light a
    // ground so too.
    kVertexLamp = 2048,
    // Every pixel of the draw lies within the lamp's reach.
    kInReach = 4096,
  };
  // The most shared vertices of a shape drawn with kFlat: each vertex
  // reads the values the pixels no longer read.
  static constexpr size_t kFlatVertices = 16384;
  static void ForwardDrawValues(std::string& vertex, std::string& fragment);
  // Programs may also be made with some of the draw's values written into
  // them as constants (FixedValues): `fixed` names them, empty for none.
  Prog* Variant(unsigned flags, const std::string& fixed = {});
  Prog* VariantOr(unsigned flags, const std::string& fixed = {});

  Prog* Program(const char* vs, const char* fs);

  GLuint Upload(const QImage& source, bool shrunk = true);

  GLuint TextureOf(int id);

  void PurgeWords();

  void PurgeTextures();

  void Attribute(int index, const std::vector<float>& data, int size);

  // The GL copy of one mesh's shape. The kit keeps triangles as flat
  // arrays, three corners each; here the corners of a group that agree in
  // every attribute become one vertex drawn by index, so the vertex shader
  // (skinning included) runs once per vertex instead of once per corner.
  // All groups share one buffer per attribute and one index buffer.
  struct CachedGroup {
    GLsizei first = 0, count = 0;  // indices
    int vertices = 0;              // corners
    bool skinned = false;
    const float* source = nullptr;  // a shape rebuilt without a new revision still shows
    // A closed surface (see Facing): +1 when its triangles turn counter-
    // clockwise seen from outside, -1 clockwise; 0 for an open one.
    int facing = 0;
    // The facing is the file's word (a one-sided group), not found here:
    // a mesh set to draw both sides keeps them.
    bool declared = false;
    // Every corner has this one texture coordinate.
    bool oneUv = false;
    glm::vec2 uv{0};
  };
  struct CachedShape {
    quint64 revision = 0, layout = 0;
    GLuint buffers[6] = {};  // positions, normals, uvs, joints, weights; indices
    std::vector<CachedGroup> groups;
    // The shared vertex of every corner (groups one after another), and
    // the group and corner that each shared vertex was taken from.
    std::vector<quint32> weld;
    std::vector<std::pair<quint32, quint32>> taken;
    std::vector<float> moved;  // positions then normals, as last sent
    bool skinned = false;      // any group
    // Every skinned vertex has no weight but on its first bone: the other
    // three bones' matrices, times nothing, need not be fetched.
    bool oneBone = false;
    glm::vec3 low{0}, high{0};  // the box of the shape as first sent
    // The box of the shape's vertices as last sent and, skinned, the box
    // of the vertices each bone moves (empty: low above high).
    glm::vec3 now[2] = {glm::vec3(0), glm::vec3(0)};
    std::vector<std::array<glm::vec3, 2>> bones;
    // Every skinned vertex moved by bones the boxes know, by weights that
    // add up to one.
    bool boxed = false;
    bool anyClosed = false;
    bool seen = false;
    // Runs of triangles one after another, each with the box its corners
    // lie in, in the order of the indices (see Runs).
    struct Run {
      GLsizei first = 0, count = 0;  // indices
      glm::vec3 low{0}, high{0};
      bool always = false;  // skinned: its bones move it out of the box
    };
    std::vector<Run> runs;
    // The groups' covered runs (MeshGroup::covered) in indices, by first.
    struct Covered {
      GLsizei first = 0, count = 0;
      std::vector<MeshGroup::Garment> by;
      QStringList still;
    };
    std::vector<Covered> covered;
    // Each triangle of the indices as FadedRun measures it, in the world of
    // the model's matrix and in the texels of the picture's size that it
    // was worked out for (FadedPlanes).
    struct Plane {
      enum : char { kMissing, kFlat, kTold } state = kMissing;  // no corners, no area, or told
      glm::vec3 p[3];                                           // the corners
      glm::vec3 e1{0}, e2{0}, n{0};                             // two sides and their cross product
      float g11 = 0, g12 = 0, g22 = 0, det = 0;                 // the sides' dot products
      glm::vec2 t1{0}, t2{0};                                   // the sides in texels
    };
    struct Planes {
      std::vector<Plane> of;  // one a triangle
      quint64 revision = 0, layout = 0;
      glm::mat4 model{0};
      glm::vec2 size{0};
    };
    mutable Planes planes;
    // How a lamp reaches each run (LampReach), for the model's matrix and
    // the lamp it was worked out for (LampReaches).
    struct Reaches {
      std::vector<char> of;  // one a run
      quint64 revision = 0, layout = 0;
      glm::mat4 model{0};
      glm::vec3 at{0};
      float range = 0;
    };
    mutable Reaches reaches;
    // The edges of the shape's surface that only one of its triangles has
    // (Rims), in the shape's own space; `whole` when every other edge has
    // two triangles that turn the same way.
    struct Rims {
      std::vector<std::array<glm::vec3, 2>> edges;
      quint64 revision = 0, layout = 0;
      bool known = false, whole = false;
    };
    mutable Rims rims;
  };

  static void Facing(const std::vector<MeshGroup>& groups, CachedShape& c);

  static void Bounds(const std::vector<MeshGroup>& groups, CachedShape& c);

  static bool PosedBox(const CachedShape& c, const glm::mat4& model, const std::vector<float>* bones, glm::vec3& low,
                       glm::vec3& high);

  bool WhollyAhead(const CachedShape& c, const glm::mat4& model, const std::vector<float>* bones, glm::vec3 eye) const;

  static void Runs(CachedShape& c);

  static bool OutsideView(const glm::vec3& low, const glm::vec3& high, const glm::mat4& mvp);

  void DrawInView(const CachedShape& c, GLsizei first, GLsizei count, const glm::mat4& mvp, bool cull,
                  const std::vector<char>* kinds = nullptr, char want = 0);

  void DrawUncovered(const CachedShape& c, GLsizei first, GLsizei count, const glm::mat4& mvp, bool cull,
                     const std::vector<char>* kinds, char want);

  void DropShape(CachedShape& shape);

  static void Weld(const std::vector<MeshGroup>& groups, CachedShape& c, std::vector<quint32>& indices);

  static bool Gather(const std::vector<MeshGroup>& groups, CachedShape& c);

  const CachedShape& ShapeOf(const Mesh& mesh);
  void RebuildShape(const Mesh& mesh, CachedShape& c);

  // One rectangle of the surface, in its pixels from the bottom left.
  struct PixelBox {
    GLint x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
  };

  static bool CutAway(const Mesh& mesh);

  bool OpaqueTexture(int id);

  // A see-through mesh whose every pixel comes out wholly opaque (its
  // material's alpha and every texel's one, above any cut) blends nothing
  // of what lies behind it: with its depths written, it shows the same
  // over and under the meshes that hide what lies behind them in either
  // order, as they do with each other.
  bool BlendsOpaque(const Mesh& mesh) { return mesh.Blending() && !g_generalOnly && HidesAll(mesh); }

  bool HidesAll(const Mesh& mesh);

  // The skeleton an actor is drawn with: the one it follows, else its own.
  static const Actor* SkeletonOf(const Actor* a) { return a && a->Following() ? a->Following() : a; }

  // The garments that cover skin this frame: each actor drawn that hides
  // all behind it, by name and its number of triangles, with the skeleton
  // it is drawn on and the part of the frame (between clears) it is drawn
  // in. Drawn where its figure stands, on the same bones, it covers what
  // its figure's file says of a garment of that name made so.
  struct Wearing {
    int part;
    const Actor* skeleton;
    QString name;
    int triangles;
    bool operator<(const Wearing& o) const {
      return std::tie(part, skeleton, name, triangles) < std::tie(o.part, o.skeleton, o.name, o.triangles);
    }
  };
  struct Worn {
    const Actor* actor;
    int at;  // its place in the order drawn (the first, drawn more than once)
  };
  void FindWorn(const std::vector<DrawItem>& items, const std::vector<const DrawItem*>& ordered);

  void CoveredNow(const DrawItem& item, const CachedShape& c, std::vector<std::pair<GLsizei, GLsizei>>& out);

  bool PixelsOf(const DrawItem& item, const glm::mat4& viewProj, PixelBox& box);
  static GLint PixelAt(float ndc, GLint size, float room);
  static bool Apart(const PixelBox& a, const PixelBox& b);

  // What Ordered finds out of a frame's items as it goes.
  struct OrderScan {
    const std::vector<DrawItem>* items = nullptr;
    glm::vec3 eye{0};
    glm::mat4 viewProj{1};
    std::vector<char> pulled;       // drawn ahead of its place already
    std::vector<signed char> told;  // each item's rectangle, found once (-1: not yet)
    std::vector<PixelBox> boxes, crossed;
  };
  float Farthest(const DrawItem& i, glm::vec3 eye) const;
  static bool Backdrop(const std::vector<DrawItem>& items, size_t i);
  bool OrderPixels(OrderScan& scan, size_t j);
  void PullAhead(OrderScan& scan, size_t from, std::vector<std::pair<float, const DrawItem*>>& into);
  std::vector<const DrawItem*> Ordered(const std::vector<DrawItem>& items);

  static std::pair<int, quint64> TexelKey(int texture, glm::vec2 uv);
  void TexelOf(int texture, glm::vec2 uv);
  bool ReadTexel(GLuint tex, glm::vec2 uv, glm::vec4& got);

  // What a ground's picture fades to as it shrinks: the level of its
  // smaller sizes from which on every texel lies within kFadeTolerance of
  // the smallest size's one texel (-1: none), and that texel as a lookup
  // finds it. Kept (a texture's picture never changes under its id).
  struct Faded {
    int level = -1;
    glm::vec4 colour{0};
    glm::vec2 size{0};  // of the base level, in texels
  };
  static constexpr int kFadeTolerance = 4;  // in 255ths
  void FindFaded(int texture);

  void PurgeShapes();

  void Bind(GLuint buffer, int index, int size);

  glm::mat4 ViewProjection(glm::vec3* eyeOut = nullptr);

  void LineItem(const DrawItem& item);

  void Flat(GLuint tex, const DrawItem& item, glm::vec4 tint);

  void Words(const DrawItem& item);

  static glm::mat4 ModelOf(const DrawItem& item);

  // The kinds of a draw's runs: beyond the lamp's reach (drawn without
  // the lamp's arithmetic) or wholly within it (without asking each
  // pixel how far off the lamp is), and shrunk so far that each pixel
  // shows the picture's faded colour (drawn without its lookups).
  enum RunKind : char { kReached = 0, kBeyond = 1, kFaded = 2, kWithin = 4 };
  static constexpr int kRunKinds = 8;
  // A run outside the view, which no draw takes (FindRunKinds tells a
  // ground's runs so once, where each of its draws told them again).
  static constexpr char kOutside = kRunKinds;
  // All that one model's draw reads, worked out once, and the programs it
  // draws with.
  struct ModelDraw {
    const Mesh* mesh = nullptr;
    const Material* m = nullptr;
    glm::vec3 eye{0};
    glm::mat4 viewProj{1}, model{1};
    glm::mat3 normalMatrix{1};
    Rgba ga;
    const PointLight* light = nullptr;
    bool lit = false, plain = false, far = false, ground = false;
    bool late = false;  // a background piece drawn after what stands on it (BackgroundLast)
    const std::vector<float>* bones = nullptr;
    int boneCount = 0;
    const std::vector<MeshGroup>* shape = nullptr;
    const CachedShape* cached = nullptr;
    size_t groups = 0;
    unsigned flags = 0;
    bool mayCull = false, mirrored = false, mayTexel = false;
    Prog* program = nullptr;  // the one in use
    Prog* general = nullptr;  // the draw's own variant
    // The program for each kind of run (RunKind), null for a kind no run
    // of the draw has; the first is the draw's own.
    Prog* kinds[kRunKinds] = {};
    const Faded* faded = nullptr;  // the picture's fade, when some runs show it
    bool told = false;             // its runs outside the view are of kind kOutside
    Prog* texel = nullptr;         // for groups of one texel
    std::string fixed;             // the values its programs are made with (FixedValues)
  };
  // A run of groups drawn as one.
  struct GroupDraw {
    GLsizei first = 0, count = 0;
    GLuint tex = 0;
    bool skinned = false;
    int facing = 0;
    const glm::vec4* one = nullptr;
  };
  bool PrepareModel(const DrawItem& item, ModelDraw& d);
  GLuint GroupTexture(const ModelDraw& d, size_t g);
  unsigned ModelFlags(const ModelDraw& d);
  void ModelUniforms(Prog* p, const ModelDraw& d);
  std::string FixedValues(const ModelDraw& d);
  void BindModel(const ModelDraw& d);
  void FindRunKinds(ModelDraw& d);
  static RunKind LampReach(const CachedShape::Run& run, const glm::mat4& model, const PointLight& light);
  static const std::vector<char>& LampReaches(const ModelDraw& d);
  static bool WeldedCorner(const ModelDraw& d, size_t index, glm::vec4& place, glm::vec2& uv);
  static const std::vector<CachedShape::Plane>& FadedPlanes(const ModelDraw& d);
  bool FadedRun(const ModelDraw& d, const CachedShape::Run& run, const glm::mat3& eyeAxes, float perPixel,
                float level) const;
  int FacingOf(const ModelDraw& d, const CachedGroup& g) const;
  const glm::vec4* GroupTexel(const ModelDraw& d, size_t at);
  size_t GroupRun(ModelDraw& d, size_t at, GroupDraw& run);
  void DrawGroupRun(ModelDraw& d, const GroupDraw& run);
  void Model(const DrawItem& item);
  bool Enlarged(const ModelDraw& d) const;
  static bool CoveredByGround(const glm::dvec3& eye, const glm::dmat4& unproject, const glm::dvec3& low,
                              const glm::dvec3& high, glm::dvec2 pixels, GLint x, GLint y);
  GLint RowsUnderGround(const ModelDraw& d) const;
  // Whether the frame's drawing covers every pixel of the surface with
  // something opaque, so that its colours need no clear (kit3d_gl_cover.cpp).
  bool CoversEveryPixel(const std::vector<const DrawItem*>& ordered);
  static const CachedShape::Rims& Rims(const CachedShape& c);
  bool BackdropCovers(const DrawItem& item, const CachedShape& c, const glm::mat4& viewProj, const glm::vec3& eye,
                      GLint fromRow) const;
  bool coloursCovered_ = false;  // this frame's clear leaves the colours as they are
  // The ground whose rows CoversEveryPixel told this frame, and those rows.
  const Mesh* toldGround_ = nullptr;
  GLint toldRows_ = 0;
  mutable std::vector<glm::dvec3> backdropPlaces_;  // see BackdropCovers

  // ---- the still background's layer
  //
  // The pieces a frame begins with that stay where they are (the sky, the
  // ground, anything but a figure: an actor or what a bone carries) draw
  // the same pixels and depths whenever everything their draws read is the
  // same: the camera, the surface's size, the light, and each piece's
  // shape, place, material, textures and alpha mode. Those pixels and
  // depths are kept in a framebuffer of the surface's own formats and
  // copied in exactly (no filtering, no conversion), and the rest of the
  // frame is drawn over them as over the pieces drawn: see-through pieces
  // blend over the same colours, and depth tests meet the same depths.
  enum class LayerUse { kWhole, kKeep, kCopy };

  // Everything the background pieces' draws read, bit for bit. A copies
  // item's placements are known by their address, and held so that the
  // address stays theirs while the key lives.
  struct StillKey {
    std::vector<unsigned char> bytes;
    std::vector<std::shared_ptr<const std::vector<float>>> held;
    bool operator==(const StillKey& o) const { return bytes == o.bytes; }
    void Clear() {
      bytes.clear();
      held.clear();
    }
    template <typename T>
    void Put(const T& value) {
      const auto* p = reinterpret_cast<const unsigned char*>(&value);
      bytes.insert(bytes.end(), p, p + sizeof value);
    }
    void PutVec(Vec3 v) { Put(v.x), Put(v.y), Put(v.z); }
    void PutRgba(const Rgba& c) { Put(c.r), Put(c.g), Put(c.b), Put(c.a); }
  };

  void PutFrameHead(StillKey& key) const;

  static void PutPiece(const DrawItem& item, StillKey& key);

  static size_t StillLead(const std::vector<const DrawItem*>& ordered);

  static void PutPicture(const DrawItem& item, StillKey& key);

  size_t FlatLead(const std::vector<const DrawItem*>& ordered);

  bool FlatKeyOf(const std::vector<const DrawItem*>& ordered, size_t count, StillKey& key);

  LayerUse PlanFlatLayer(const std::vector<const DrawItem*>& ordered, size_t& still);

  void StillKeyOf(const std::vector<const DrawItem*>& ordered, size_t still, StillKey& key);

  bool LookOf(const std::vector<DrawItem>& items, StillKey& key);

  LayerUse PlanLayer(const std::vector<const DrawItem*>& ordered, size_t still);

  GLint AttachmentFormat(GLenum attachment);

  bool MakeLayer(GLsizei w, GLsizei h);

  void DropLayer();

  PixelBox DepthReach(const std::vector<const DrawItem*>& ordered, size_t from);

  void CopyIn(const PixelBox& depths, const QRegion* colours);

  bool DrawnReach(const std::vector<const DrawItem*>& ordered, size_t from, QRegion& reach);
  void FlatReach(const DrawItem& item, QRegion& reach) const;
  bool FlatChanges(const std::vector<const DrawItem*>& ordered, size_t still, QRegion& changed);
  void RememberDrawn();

  void KeepLayer();

  // The frame's drawing, in the order paintGL takes it.
  void SendShapes();
  size_t StartFrame(const std::vector<const DrawItem*>& ordered, size_t still, LayerUse use);
  GLsizei CornersOf(const DrawItem& item) const;
  void DrawOne(const DrawItem& item);
  void DrawItems(const std::vector<const DrawItem*>& ordered, size_t from, size_t still, LayerUse use);
  void DrawClipped(const std::vector<const DrawItem*>& ordered, size_t from);

  struct Layer {
    GLuint fbo = 0;
    GLuint buffers[2] = {};  // colour, depth
    bool stencil = false;    // the depth has a stencil too
    GLsizei w = 0, h = 0;
    StillKey key;
    bool flat = false;  // its key is a run of pictures (FlatKeyOf), `lead` items long
    size_t lead = 0;
  };
  Layer layer_;
  struct {
    GLuint fbo = 0;
    GLuint buffers[2] = {};  // colour, depth (with a stencil where floats cannot be drawn into)
    GLsizei w = 0, h = 0;
  } target_;
  QOpenGLContext* context_ = nullptr;
  QOffscreenSurface* surface_ = nullptr;
  bool ready_ = false;
  QImage picture_;  // the frame drawn last, as read back
  // Where the surface differs from the kept layer after the frame drawn
  // last (that frame kept or copied the layer, and drew this over it);
  // unknown after any other frame.
  QRegion overLayer_;
  bool overLayerKnown_ = false;
  // Where the frame drawn last changed the surface, unless all of it.
  QRegion changed_;
  bool changedAll_ = true;
  // The frame drawn last changed the surface only where it drew items
  // that differ from the frame before (FlatChanges): its drawing was cut
  // to `changed_`.
  bool clipped_ = false;
  // The items of the frame the surface holds, when it holds pictures and
  // texts alone, and PictureAndFontChanges() then.
  std::vector<DrawItem> drawn_;
  bool drawnKnown_ = false;
  quint64 drawnChanges_ = 0;
  // Where the picture differs from what the window was last painted.
  QRegion unshown_;
  bool unshownAll_ = true;
  std::vector<quint32> readRows_;
  StillKey lastKey_, keyNow_;       // the last frame's background, this frame's
  std::vector<StillKey> lastFlat_;  // the leading pictures of the frame painted last, one key each
  bool flatKeep_ = false;
  size_t keepLead_ = 0;
  bool layerBroken_ = false;

  Viewport* owner_;
  int paintedFrame_ = -1;
  QSize paintedSize_;
  Prog* model_ = nullptr;
  Prog* solid_ = nullptr;
  Prog* plain_ = nullptr;
  Prog* flat_ = nullptr;
  // Made on first use, by their flags, and those with fixed values by
  // the values and their flags; `fixedMade_` counts those, which are few
  // (a ground's, a backdrop's).
  std::map<unsigned, Prog*> variants_;
  std::map<std::string, std::map<unsigned, Prog*>, std::less<>> fixedVariants_;
  int fixedMade_ = 0;
  GLuint vao_ = 0;
  GLuint vbo_[3] = {};
  GLuint pictureSampler_ = 0;
  GLuint groundSampler_ = 0;    // see initializeGL
  GLuint enlargedSampler_ = 0;  // see Enlarged
  std::map<int, GLuint> textures_;
  // The pictures of the texts drawn in the frame before and in this one,
  // by all that their pixels depend on (the text, its font, colour, the
  // part of it inside the view, whether smaller sizes were made; a font id
  // is never given to another font): a text that stays as it is, as her
  // reply while it is shown, is laid out and sent to the driver once, not
  // in every frame. Those the frame before used and this one did not go
  // when the next frame begins.
  using WordsKey = std::tuple<QString, int, quint32, int, int, int, int, bool>;
  struct WordsPicture {
    GLuint texture = 0;
    int width = 0, height = 0;
    quint64 usedIn = 0;
  };
  std::map<WordsKey, WordsPicture> words_;
  quint64 wordsFrame_ = 0;
  std::map<int, bool> opaqueTextures_;                   // see OpaqueTexture
  std::map<std::pair<int, quint64>, glm::vec4> texels_;  // see TexelOf
  Prog* texelProgram_ = nullptr;
  GLuint texelTarget_[2] = {};  // the framebuffer of one pixel of floats, and its colour
  bool texelBroken_ = false;
  std::map<const Mesh*, CachedShape> shapes_;
  std::vector<const DrawItem*> far_;  // this frame's backdrops, drawn at the far plane
  StillKey paintedLook_, lookNow_;    // the look of the frame painted last, and of the one presented
  bool paintedLookKnown_ = false;
  bool AtFarPlane(const DrawItem& item) const { return std::find(far_.begin(), far_.end(), &item) != far_.end(); }
  std::vector<const DrawItem*> late_;  // this frame's background pieces drawn after what stands on them
  void BackgroundLast(std::vector<const DrawItem*>& ordered, size_t still);
  // The rows of the surface, from the bottom up, that a ground drawn in
  // this part of the frame certainly covers (RowsUnderGround).
  GLint groundRows_ = 0;
  std::map<int, Faded> faded_;                        // see FindFaded
  std::vector<char> runKinds_;                        // a draw's runs' kinds (RunKind), empty when all are reached
  std::map<Wearing, Worn> worn_;                      // see FindWorn
  std::vector<int> partOf_, drawnAt_;                 // each item's part of the frame and place in the order drawn
  std::vector<int> blendsBefore_;                     // see-through pieces drawn before each place
  std::vector<std::pair<GLsizei, GLsizei>> covered_;  // a draw's covered index ranges
};

}  // namespace vexa::qt::kit3d
