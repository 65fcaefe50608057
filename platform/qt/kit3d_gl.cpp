// The viewports' drawing surface: a widget laid over the host, replaying
// the frame last presented. The frame is drawn with OpenGL 3.3 core into a
// framebuffer of the widget's own and read back, and the widget paints the
// picture as any other widget paints: a GL widget's picture is put together
// with the window's other widgets by drawing it again as a texture over the
// whole window, which on software GL costs more than the frame itself.
// Each widget keeps its own GL objects (its context may share with no
// other), made from the kit's CPU
// copies on first use and made again when a shape's layout changes; a
// shape whose vertices only moved (a morph) sends its positions and
// normals again and nothing else.
// Skinned groups are posed in the vertex shader from the actor's bone
// matrices.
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
#include <string>
#include <tuple>
#include <unordered_map>

#include "qt/kit3d.h"
#include "qt/kit3d_copies_gl.h"

namespace vexa::qt::kit3d {

namespace {

const char* kModelVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform bool uSkinned;
uniform bool uFar;
uniform mat4 uBones[MAX_BONES];
#ifndef PLAIN
out vec3 vPos;
out vec3 vNormal;
#endif
out vec2 vUv;
void main() {
  vec4 pos = vec4(aPos, 1.0);
  vec3 normal = aNormal;
#ifndef NO_SKIN
  if (uSkinned) {
#ifdef ONE_BONE
    mat4 skin = aWeights.x * uBones[int(aJoints.x)];
#else
    mat4 skin = aWeights.x * uBones[int(aJoints.x)] + aWeights.y * uBones[int(aJoints.y)] +
                aWeights.z * uBones[int(aJoints.z)] + aWeights.w * uBones[int(aJoints.w)];
#endif
    pos = skin * pos;
    normal = mat3(skin) * normal;
  }
#endif
  vec4 world = uModel * pos;
#ifndef PLAIN
  vPos = world.xyz;
  vNormal = uNormalMatrix * normal;
#endif
  vUv = aUv;
  gl_Position = uViewProj * world;
  if (uFar) gl_Position.z = gl_Position.w;  // a backdrop: behind everything
}
)";

// A mesh that the light cannot change (lighting off, no light, or a
// material that takes neither diffuse nor specular light) has the colour
// of its texture times what the light sum leaves, plus its own glow: the
// same colours without the light's arithmetic and its inputs.
const char* kPlainFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform vec4 uDiffuse;
uniform vec3 uLightSum;
uniform vec3 uGlow;
uniform vec4 uTexel;
out vec4 colour;
void main() {
#if defined(NO_TEXTURE)
  vec4 tex = vec4(1.0);
#elif defined(ONE_TEXEL)
  vec4 tex = uTexel;
#else
  vec4 tex = uTextured ? texture(uTexture, vUv) : vec4(1.0);
#endif
  colour = vec4(tex.rgb * uLightSum + uGlow, tex.a * uDiffuse.a);
}
)";

const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uSize;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);
}
)";

const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform vec4 uTint;
out vec4 colour;
void main() {
  vec4 tex = uTextured ? texture(uTexture, vUv) : vec4(1.0);
  colour = tex * uTint;
}
)";

// A frame of fewer triangles than this is drawn in one piece: handing
// parts of it over early saves less than the hand-over costs.
constexpr qint64 kHandOverTriangles = 4096;
// A large frame is handed over once, when this share of its triangles
// (one part in so many) is prepared. Each hand-over wakes every rasteriser
// thread: a second one, or one at half the frame, cost more than it saved.
constexpr int kHandOverShare = 3;

// The most bones one skinned draw takes (the vertex shader's uniform room
// that every OpenGL 3.3 driver offers).
constexpr int kMaxBones = 48;

bool g_generalOnly = false;
bool g_backgroundLayer = true;
bool g_coveredSkip = true;

glm::vec4 Unpack(quint32 c) {
  return {float((c >> 16) & 255) / 255.0f, float((c >> 8) & 255) / 255.0f, float(c & 255) / 255.0f,
          float((c >> 24) & 255) / 255.0f};
}

}  // namespace

const char* const kModelFragment = R"(#version 330 core
in vec3 vPos;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform bool uLit;
uniform vec4 uAmbient;
uniform vec4 uDiffuse;
uniform vec4 uSpecular;
uniform vec4 uEmissive;
uniform float uPower;
uniform vec3 uGlobalAmbient;
uniform bool uLightOn;
uniform vec3 uLightPos;
uniform vec3 uLightColour;
uniform float uLightRange;
uniform vec3 uEye;
uniform float uAlphaCut;
uniform vec4 uTexel;
out vec4 colour;
void main() {
#if defined(NO_TEXTURE)
  vec4 tex = vec4(1.0);
#elif defined(ONE_TEXEL)
  vec4 tex = uTexel;
#else
  vec4 tex = uTextured ? texture(uTexture, vUv) : vec4(1.0);
#endif
  float alpha = tex.a * uDiffuse.a;
#ifndef SOLID
  if (alpha <= uAlphaCut) discard;
#endif
#ifdef UNLIT
  colour = vec4(tex.rgb * uDiffuse.rgb, alpha);
#else
#ifndef LIT
  if (!uLit) { colour = vec4(tex.rgb * uDiffuse.rgb, alpha); return; }
#endif
  vec3 n = normalize(vNormal);
  vec3 view = uEye - vPos;
  if (dot(n, view) < 0.0) n = -n;  // both sides lit alike
  vec3 light = uGlobalAmbient + uAmbient.rgb;
  vec3 shine = vec3(0.0);
#ifndef NO_LIGHT
#ifndef LIT
  if (uLightOn) {
#endif
    vec3 toLight = uLightPos - vPos;
    float d = length(toLight);
    if (d < uLightRange) {
      vec3 l = toLight / max(d, 0.0001);
      light += uDiffuse.rgb * uLightColour * max(dot(n, l), 0.0);
#ifndef NO_SHINE
#ifndef LIT
      if (uPower > 0.0)
#endif
        shine = uSpecular.rgb * uLightColour * pow(max(dot(n, normalize(l + normalize(view))), 0.0), uPower);
#endif
    }
#ifndef LIT
  }
#endif
#endif
  colour = vec4(tex.rgb * light + shine + uEmissive.rgb, alpha);
#endif
}
)";

class ViewportWidget : public QWidget, protected QOpenGLFunctions_3_3_Core {
 public:
  ViewportWidget(Viewport* owner, QWidget* host) : QWidget(host), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel
    setFocusPolicy(Qt::NoFocus);
    setGeometry(host->rect());
    host->installEventFilter(this);
    show();
  }
  ~ViewportWidget() override {
    if (!context() || !ready_) return;
    makeCurrent();
    for (auto& [id, tex] : textures_) glDeleteTextures(1, &tex);
    for (auto& [key, words] : words_) glDeleteTextures(1, &words.texture);
    for (auto& [mesh, cached] : shapes_) DropShape(cached);
    if (vao_) {
      glDeleteVertexArrays(1, &vao_);
      glDeleteBuffers(3, vbo_);
      for (auto& [flags, p] : variants_)
        if (p) glDeleteProgram(p->id), delete p;
      if (flat_) glDeleteProgram(flat_->id), delete flat_;
      if (texelProgram_) glDeleteProgram(texelProgram_->id), delete texelProgram_;
      if (texelTarget_[0]) glDeleteFramebuffers(1, &texelTarget_[0]), glDeleteRenderbuffers(1, &texelTarget_[1]);
      if (pictureSampler_) glDeleteSamplers(1, &pictureSampler_);
      if (groundSampler_) glDeleteSamplers(1, &groundSampler_);
    }
    DropLayer();
    DropTarget();
    doneCurrent();
  }
  void Detach() { owner_ = nullptr; }

  // The frame as painted last: a presented frame that the window has not
  // painted yet is drawn here, and the window then paints the same.
  QImage Painted() { return Current(); }

  // Whether the window shows the presented frame already: its look (what it
  // draws and all that the drawing reads) is the look of the frame painted
  // last. A frame with what moves by itself (a skinned model, a model on a
  // bone) never counts as shown.
  bool ShowsAlready() {
    if (!owner_ || !paintedLookKnown_ || paintedSize_ != size()) return false;
    return LookOf(owner_->Shown(), lookNow_) && lookNow_ == paintedLook_;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == parent() && e->type() == QEvent::Resize) setGeometry(static_cast<QWidget*>(o)->rect());
    return QWidget::eventFilter(o, e);
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QImage& picture = Current();
    if (picture.isNull()) {
      painter.fillRect(rect(), Qt::black);
    } else if (picture.devicePixelRatio() == 1) {
      for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), picture, r);
    } else {
      painter.drawImage(QPoint(0, 0), picture);
    }
    // What the window now shows of the picture. Where widgets lie over the
    // view (the level editor's panel) it is never painted: once they move
    // away, the window paints the part they leave from the picture as it
    // is then.
    const QRegion visible = visibleRegion();
    if ((visible - event->region()).isEmpty() || picture.isNull()) {
      unshownAll_ = false;
      unshown_ = QRegion();
    } else if (!unshownAll_) {
      unshown_ = (unshown_ - event->region()) & visible;
    }
  }

 public:
  // Paints the frame presented last where the window does not show it
  // yet: where it differs from the frame before, when that is known and the
  // window showed that one; otherwise all of it. The figures of a still
  // scene cover a small part of the window, and the rest of its pixels need
  // neither reading back nor painting again.
  void ShowPresented() {
    Current();
    if (unshownAll_ || devicePixelRatioF() != 1)
      repaint();
    else if (!unshown_.isEmpty())
      repaint(unshown_);
  }

 protected:
  // The picture of the frame presented last at the widget's size, drawn
  // when it is not drawn yet (null without OpenGL).
  const QImage& Current() {
    const qreal dpr = devicePixelRatio();
    const QSize pixels = size() * dpr;
    if (picture_.isNull() || picture_.size() != pixels || paintedSize_ != size() ||
        (owner_ && paintedFrame_ != owner_->FramesPresented()) || (!owner_ && paintedFrame_ >= 0))
      Render(pixels, dpr);
    return picture_;
  }

  void Render(QSize pixels, qreal dpr) {
    if (pixels.isEmpty() || !Ready()) return;
    makeCurrent();
    if (!Target(pixels)) {
      doneCurrent();
      return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    changedAll_ = true;
    paintGL();
    if (!owner_) paintedFrame_ = -1;
    // Read in the layout of the window's own pictures (32 bits, 0xffRRGGBB):
    // painting the frame is then a plain copy, where a picture in the
    // framebuffer's byte order is converted pixel by pixel on every paint,
    // which costs more than the read.
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (!changedAll_ && picture_.size() == pixels && picture_.devicePixelRatio() == dpr) {
      // The rest of the surface holds the frame before's pixels, as read.
      std::vector<quint32>& rows = readRows_;
      for (const QRect& r : changed_) {
        rows.resize(size_t(r.width()) * size_t(r.height()));
        glReadPixels(r.x(), pixels.height() - r.y() - r.height(), r.width(), r.height(), GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        for (int y = 0; y < r.height(); ++y)
          Opaque(reinterpret_cast<quint32*>(picture_.scanLine(r.y() + r.height() - 1 - y)) + r.x(),
                 rows.data() + size_t(y) * size_t(r.width()), r.width());
      }
      doneCurrent();
      unshown_ += changed_;
      if (unshown_.rectCount() > 64) unshownAll_ = true;  // frames drawn while hidden, many times over
      return;
    }
    QImage image(pixels, QImage::Format_RGB32);
    glReadPixels(0, 0, image.width(), image.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
    doneCurrent();
    UprightOpaque(image);
    picture_ = std::move(image);
    picture_.setDevicePixelRatio(dpr);
    unshownAll_ = true;
  }

  // The picture as read (bottom row first) turned upright, every pixel
  // opaque: the framebuffer's alpha is no part of the frame (see-through
  // pieces blend their own alpha into it), and a picture of this format
  // is copied as it is onto what it is painted on.
  static void Opaque(quint32* __restrict to, const quint32* __restrict from, int n) {
    for (int x = 0; x < n; ++x) to[x] = from[x] | 0xff000000u;
  }
  static void UprightOpaque(QImage& image) {
    const int w = image.width();
    std::vector<quint32> row(static_cast<size_t>(w));
    for (int top = 0, bottom = image.height() - 1; top <= bottom; ++top, --bottom) {
      auto* a = reinterpret_cast<quint32*>(image.scanLine(top));
      const auto* b = reinterpret_cast<const quint32*>(image.constScanLine(bottom));
      Opaque(row.data(), a, w);
      if (top != bottom) {
        Opaque(a, b, w);
        std::memcpy(image.scanLine(bottom), row.data(), sizeof(quint32) * size_t(w));
      } else {
        std::memcpy(a, row.data(), sizeof(quint32) * size_t(w));
      }
    }
  }

  // The context, made on first use with a surface of its own (the frames
  // go to the widget's framebuffer, never to a window).
  bool Ready() {
    if (context_) return ready_;
    context_ = new QOpenGLContext(this);
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    context_->setFormat(format);
    surface_ = new QOffscreenSurface(nullptr, this);
    surface_->setFormat(format);
    surface_->create();
    ready_ =
        context_->create() && surface_->isValid() && context_->makeCurrent(surface_) && initializeOpenGLFunctions();
    if (ready_) {
      initializeGL();
      doneCurrent();
    }
    return ready_;
  }
  QOpenGLContext* context() const { return context_; }
  void makeCurrent() {
    if (context_) context_->makeCurrent(surface_);
  }
  void doneCurrent() {
    if (context_) context_->doneCurrent();
  }
  GLuint defaultFramebufferObject() const { return target_.fbo; }

  // The framebuffer the frames are drawn into: colours and depths with a
  // stencil, at the widget's size in pixels. It keeps its pixels from one
  // frame to the next.
  bool Target(QSize pixels) {
    if (target_.fbo && target_.w == pixels.width() && target_.h == pixels.height()) return true;
    DropTarget();
    glGenFramebuffers(1, &target_.fbo);
    glGenRenderbuffers(2, target_.buffers);
    const GLenum formats[2] = {GL_RGBA8, GL_DEPTH24_STENCIL8};
    for (int b = 0; b < 2; ++b) {
      glBindRenderbuffer(GL_RENDERBUFFER, target_.buffers[b]);
      glRenderbufferStorage(GL_RENDERBUFFER, formats[b], pixels.width(), pixels.height());
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target_.buffers[1]);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
      DropTarget();
      return false;
    }
    target_.w = pixels.width();
    target_.h = pixels.height();
    // A new framebuffer holds nothing kept: the background is drawn again.
    DropLayer();
    return true;
  }
  void DropTarget() {
    if (target_.fbo) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &target_.fbo);
      glDeleteRenderbuffers(2, target_.buffers);
    }
    target_ = {};
  }

  void initializeGL() {
    if (!initializeOpenGLFunctions()) return;
    model_ = Variant(0);
    solid_ = Variant(kSolid);
    plain_ = Variant(kPlain);
    flat_ = Program(kFlatVertex, kFlatFragment);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(3, vbo_);
    // A picture stretched into a rectangle ends at its own edges: sampled
    // with the wrap that models' tiled textures need, each edge would show
    // a seam of the opposite edge's colour (a sprite's skin-coloured bottom
    // row as a light line along its top).
    glGenSamplers(1, &pictureSampler_);
    glSamplerParameteri(pictureSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(pictureSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(pictureSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(pictureSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A ground's picture repeats many times over a wide surface seen at a
    // slant, so nearly all of its pixels are shrunk pictures. Blending two
    // sizes of the picture for each of them reads twice the texels, and on
    // software GL the ground's lookups cost more than the rest of its
    // drawing; the nearest size alone looks the same, since the sizes of a
    // repeated picture next to each other hardly differ.
    glGenSamplers(1, &groundSampler_);
    glSamplerParameteri(groundSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(groundSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(groundSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(groundSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }

  void paintGL() {
    if (!vao_ || !model_ || !solid_ || !plain_ || !flat_) return;
    PurgeTextures();
    PurgeShapes();
    PurgeWords();
    const float dpr = float(devicePixelRatioF());
    glViewport(0, 0, GLsizei(width() * dpr), GLsizei(height() * dpr));
    glBindVertexArray(vao_);
    // Every shape is sent before the first draw: changing a buffer while
    // draws of the frame are queued makes the driver finish them first.
    if (owner_)
      for (const DrawItem& item : owner_->Shown())
        if (item.kind == DrawItem::Model && item.mesh) {
          const CachedShape& shape = ShapeOf(*item.mesh);
          const std::vector<MeshGroup>& groups = item.mesh->Groups();
          for (size_t g = 0; g < shape.groups.size() && g < groups.size(); ++g)
            if (shape.groups[g].oneUv && groups[g].texture) TexelOf(groups[g].texture, shape.groups[g].uv);
        }
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    glViewport(0, 0, GLsizei(width() * dpr), GLsizei(height() * dpr));
    glClearColor(0, 0, 0, 1);
    if (!owner_) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glBindVertexArray(0);
      overLayerKnown_ = false;
      return;
    }
    paintedFrame_ = owner_->FramesPresented();
    paintedSize_ = size();
    paintedLookKnown_ = LookOf(owner_->Shown(), paintedLook_);
    const std::vector<const DrawItem*> ordered = Ordered(owner_->Shown());
    FindWorn(owner_->Shown(), ordered);
    owner_->coveredLeftOut_ = 0;
    // The still background: its pixels and depths as kept, or drawn (and
    // kept, the second time running that it is drawn the same: a camera
    // that moves every frame costs no copies).
    size_t still = StillLead(ordered);
    const LayerUse use = still ? PlanLayer(ordered, still) : PlanFlatLayer(ordered, still);
    size_t from = 0;
    if (use == LayerUse::kCopy) {
      // Only where this frame draws over the background, and where the
      // frame before did, does the surface differ from the kept layer.
      QRegion over;
      const bool known = DrawnReach(ordered, still, over);
      changedAll_ = !known || !overLayerKnown_;
      if (!changedAll_) {
        changed_ = over | overLayer_;
        // Each of its rectangles is a copy and a read of its own.
        if (changed_.rectCount() > 16) changed_ = changed_.boundingRect();
      }
      CopyIn(DepthReach(ordered, still), changedAll_ ? nullptr : &changed_);
      overLayer_ = std::move(over);
      overLayerKnown_ = known;
      from = still;
      ++owner_->fromLayer_;
    } else {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      overLayerKnown_ = false;
    }
    // Software GL prepares every triangle of a frame on this thread and
    // only then rasterises them on its own threads. Handed over as soon as
    // the first part of a large frame's triangles is prepared, that part
    // is drawn while this thread prepares the rest: the same picture, with
    // the two kinds of work side by side. (Ordered puts the few-triangle
    // meshes that fill much of the picture first, so their shading falls
    // into the first part.)
    auto corners = [this](const DrawItem& item) {
      GLsizei n = 0;
      if (item.kind != DrawItem::Model || !item.mesh) return n;
      const auto it = shapes_.find(item.mesh);
      if (it != shapes_.end())
        for (const CachedGroup& g : it->second.groups) n += g.count;
      return n;
    };
    qint64 total = 0, prepared = 0;
    for (size_t at = from; at < ordered.size(); ++at) total += corners(*ordered[at]);
    bool handOver = total >= 3 * kHandOverTriangles;  // three corners a triangle
    for (size_t at = from; at < ordered.size(); ++at) {
      const DrawItem& item = *ordered[at];
      if (handOver && prepared * kHandOverShare >= total) {
        glFlush();
        handOver = false;
      }
      prepared += corners(item);
      switch (item.kind) {
        case DrawItem::Clear:
          glDepthMask(GL_TRUE);
          glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
          break;
        case DrawItem::Picture: Flat(item.texture ? TextureOf(item.texture) : 0, item, Unpack(item.colour)); break;
        case DrawItem::Model:
          if (item.mesh) Model(item);
          break;
        case DrawItem::Words: Words(item); break;
        case DrawItem::Copies:
          DrawCopies(*this, item, owner_->GetCamera(), height() > 0 ? float(width()) / float(height()) : 1.0f,
                     [this](int id) { return TextureOf(id); });
          break;
        case DrawItem::Line: LineItem(item); break;
      }
      if (use == LayerUse::kKeep && at + 1 == still) {
        flatKeep_ = item.kind == DrawItem::Picture;
        keepLead_ = still;
        KeepLayer();
      }
    }
    glBindVertexArray(0);
    if (use == LayerUse::kKeep && layer_.fbo && !layerBroken_) overLayerKnown_ = DrawnReach(ordered, still, overLayer_);
  }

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
  };
  Prog* Variant(unsigned flags) {
    const auto it = variants_.find(flags);
    if (it != variants_.end()) return it->second;
    std::string vertex =
        std::string(kModelVertex).replace(std::string(kModelVertex).find("MAX_BONES"), 9, std::to_string(kMaxBones));
    std::string fragment = flags & kPlain ? kPlainFragment : kModelFragment;
    auto define = [](std::string& source, const char* name) {
      source.insert(source.find('\n') + 1, std::string("#define ") + name + "\n");
    };
    if (flags & kPlain) define(vertex, "PLAIN");
    if (flags & kNoSkin) define(vertex, "NO_SKIN");
    if (flags & kOneBone) define(vertex, "ONE_BONE");
    if (flags & kSolid) define(fragment, "SOLID");
    if (flags & kNoTexture) define(fragment, "NO_TEXTURE");
    if (flags & kUnlit) define(fragment, "UNLIT");
    if (flags & kNoLight) define(fragment, "NO_LIGHT");
    if (flags & kNoShine) define(fragment, "NO_SHINE");
    if (flags & kLit) define(fragment, "LIT");
    if (flags & kOneTexel) define(fragment, "ONE_TEXEL");
    return variants_[flags] = Program(vertex.c_str(), fragment.c_str());
  }
  // The program for the flags, or the general one of its kind when that
  // variant cannot be made.
  Prog* VariantOr(unsigned flags) {
    Prog* p = Variant(flags);
    return p ? p : flags & kPlain ? plain_ : flags & kSolid ? solid_ : model_;
  }

  Prog* Program(const char* vs, const char* fs) {
    auto compile = [this](GLenum type, const char* src) {
      GLuint s = glCreateShader(type);
      glShaderSource(s, 1, &src, nullptr);
      glCompileShader(s);
      GLint ok = 0;
      glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
      if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        DebugLine(QStringLiteral("shader: ") + QString::fromLatin1(log));
      }
      return s;
    };
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    auto* p = new Prog;
    p->id = glCreateProgram();
    glAttachShader(p->id, v);
    glAttachShader(p->id, f);
    glLinkProgram(p->id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p->id, GL_LINK_STATUS, &ok);
    if (!ok) {
      DebugLine(QStringLiteral("shader program not linked"));
      delete p;
      return nullptr;
    }
    return p;
  }

  // A picture drawn no smaller than it is needs no smaller sizes of
  // itself (`shrunk` false): it is then sampled from its own pixels alone.
  GLuint Upload(const QImage& source, bool shrunk = true) {
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.constBits());
    if (shrunk)
      glGenerateMipmap(GL_TEXTURE_2D);
    else
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return tex;
  }

  GLuint TextureOf(int id) {
    auto it = textures_.find(id);
    if (it != textures_.end()) return it->second;
    const QImage* image = Textures::Shared().Image(id);
    if (!image || image->isNull()) return 0;
    return textures_[id] = Upload(*image);
  }

  // A new frame: the text pictures that the frame before did not use go.
  void PurgeWords() {
    ++wordsFrame_;
    for (auto it = words_.begin(); it != words_.end();) {
      if (it->second.usedIn + 1 >= wordsFrame_) {
        ++it;
        continue;
      }
      glDeleteTextures(1, &it->second.texture);
      it = words_.erase(it);
    }
  }

  // Texture ids are never reused: a deleted texture's GL copy goes.
  void PurgeTextures() {
    for (auto it = texels_.begin(); it != texels_.end();)
      it = Textures::Shared().Image(it->first.first) ? std::next(it) : texels_.erase(it);
    for (auto it = opaqueTextures_.begin(); it != opaqueTextures_.end();)
      it = Textures::Shared().Image(it->first) ? std::next(it) : opaqueTextures_.erase(it);
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (Textures::Shared().Image(it->first)) {
        ++it;
        continue;
      }
      glDeleteTextures(1, &it->second);
      it = textures_.erase(it);
    }
  }

  void Attribute(int index, const std::vector<float>& data, int size) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[index]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(GLuint(index));
    glVertexAttribPointer(GLuint(index), size, GL_FLOAT, GL_FALSE, 0, nullptr);
  }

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
  };

  // Whether each group is a closed surface: corners at the same place
  // (within a hair of the group's size) are one point, and every edge
  // between two points is used once in each direction, so the group
  // encloses space and faces one way throughout. Seen from outside it, the
  // faces turned away from the eye always lie behind faces turned towards
  // it, so leaving them out shows the same picture. Which way the faces
  // turn comes from the enclosed volume's sign.
  static void Facing(const std::vector<MeshGroup>& groups, CachedShape& c) {
    c.anyClosed = false;
    std::map<std::array<qint64, 3>, quint32> points;
    std::unordered_map<quint64, int> edges;
    std::vector<quint32> id;
    for (size_t gi = 0; gi < groups.size() && gi < c.groups.size(); ++gi) {
      const MeshGroup& g = groups[gi];
      c.groups[gi].facing = 0;
      const int n = g.VertexCount();
      if (n < 12 || n % 3) continue;
      glm::vec3 low(1e30f), high(-1e30f);
      for (int v = 0; v < n; ++v) {
        const glm::vec3 p(g.positions[size_t(v) * 3], g.positions[size_t(v) * 3 + 1], g.positions[size_t(v) * 3 + 2]);
        low = glm::min(low, p);
        high = glm::max(high, p);
      }
      const glm::vec3 size = high - low, middle = (low + high) * 0.5f;
      const double step = double(std::max({size.x, size.y, size.z})) * 1e-5;
      if (!(step > 0) || !std::isfinite(step)) continue;
      points.clear();
      id.resize(size_t(n));
      for (int v = 0; v < n; ++v) {
        std::array<qint64, 3> key;
        for (int k = 0; k < 3; ++k)
          key[size_t(k)] = qint64(std::llround(double(g.positions[size_t(v) * 3 + size_t(k)]) / step));
        id[size_t(v)] = points.try_emplace(key, quint32(points.size())).first->second;
      }
      edges.clear();
      double volume = 0;
      bool closed = true;
      for (int t = 0; t < n && closed; t += 3) {
        const quint32 a = id[size_t(t)], b = id[size_t(t) + 1], cc = id[size_t(t) + 2];
        if (a == b || b == cc || a == cc) continue;  // too thin to cover a pixel
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, cc}, std::pair{cc, a}})
          closed = closed && ++edges[(quint64(from) << 32) | to] == 1;
        auto at = [&](int v) {
          return glm::dvec3(g.positions[size_t(v) * 3], g.positions[size_t(v) * 3 + 1],
                            g.positions[size_t(v) * 3 + 2]) -
                 glm::dvec3(middle);
        };
        volume += glm::dot(at(t), glm::cross(at(t + 1), at(t + 2)));
      }
      for (auto it = edges.begin(); closed && it != edges.end(); ++it)
        closed = edges.count((it->first << 32) | (it->first >> 32)) == 1;
      // A flat closed surface has its two sides at one depth: it keeps both.
      const double most = double(std::max({size.x, size.y, size.z}));
      if (closed && !edges.empty() && std::abs(volume) > most * most * most * 1e-3) {
        c.groups[gi].facing = volume > 0 ? 1 : -1;
        c.anyClosed = true;
      }
    }
    // A group its file calls one-sided shows the side towards which its
    // triangles turn counter-clockwise, whether or not it is closed: a
    // figure's body, whose parts leave out the faces buried in each other,
    // encloses space as a whole without being closed part by part.
    for (size_t gi = 0; gi < groups.size() && gi < c.groups.size(); ++gi)
      if (!c.groups[gi].facing && groups[gi].oneSided && c.groups[gi].count) {
        c.groups[gi].facing = 1;
        c.groups[gi].declared = true;
        c.anyClosed = true;
      }
  }

  // The boxes the shape's vertices lie in as last sent (Gather's copy).
  static void Bounds(const std::vector<MeshGroup>& groups, CachedShape& c) {
    const size_t n = c.taken.size();
    c.now[0] = glm::vec3(1e30f);
    c.now[1] = glm::vec3(-1e30f);
    c.bones.clear();
    c.boxed = true;
    for (size_t v = 0; v < n; ++v) {
      const glm::vec3 p(c.moved[v * 3], c.moved[v * 3 + 1], c.moved[v * 3 + 2]);
      c.now[0] = glm::min(c.now[0], p);
      c.now[1] = glm::max(c.now[1], p);
      const auto [tg, tv] = c.taken[v];
      const MeshGroup& g = groups[tg];
      if (!g.Skinned()) continue;
      bool moved = false;
      float sum = 0;
      for (int k = 0; k < 4; ++k) {
        const float w = g.weights[size_t(tv) * 4 + size_t(k)];
        if (!(w != 0)) continue;
        const int bone = int(g.joints[size_t(tv) * 4 + size_t(k)]);
        moved = true;
        sum += w;
        if (w < 0) c.boxed = false;
        if (bone < 0 || bone >= kMaxBones) {
          c.boxed = false;
          continue;
        }
        if (size_t(bone) >= c.bones.size()) c.bones.resize(size_t(bone) + 1, {glm::vec3(1e30f), glm::vec3(-1e30f)});
        c.bones[size_t(bone)][0] = glm::min(c.bones[size_t(bone)][0], p);
        c.bones[size_t(bone)][1] = glm::max(c.bones[size_t(bone)][1], p);
      }
      // Weights that do not add up to one move the vertex off the bones' places.
      c.boxed = c.boxed && moved && std::abs(sum - 1) <= 1e-4f;
    }
  }

  // The box in the world that the shape as posed now lies in; false when
  // it cannot be told. A skinned vertex lies between the places its bones
  // move it to (its weights add up to one), so within the box around the
  // moved boxes of all the bones.
  static bool PosedBox(const CachedShape& c, const glm::mat4& model, const std::vector<float>* bones, glm::vec3& low,
                       glm::vec3& high) {
    low = glm::vec3(1e30f);
    high = glm::vec3(-1e30f);
    auto add = [&](const glm::mat4& m, const glm::vec3& a, const glm::vec3& b) {
      if (a.x > b.x) return;
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 p(m * glm::vec4(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z, 1));
        low = glm::min(low, p);
        high = glm::max(high, p);
      }
    };
    if (c.skinned) {
      if (!bones || !c.boxed) return false;
      for (size_t b = 0; b < c.bones.size(); ++b) {
        if (c.bones[b][0].x > c.bones[b][1].x) continue;
        if ((b + 1) * 16 > bones->size()) return false;
        add(model * glm::make_mat4(bones->data() + b * 16), c.bones[b][0], c.bones[b][1]);
      }
      // Vertices a group draws unskinned stay where the shape puts them.
      if (std::any_of(c.groups.begin(), c.groups.end(), [](const CachedGroup& g) { return !g.skinned && g.count; }))
        add(model, c.now[0], c.now[1]);
    } else {
      add(model, c.now[0], c.now[1]);
    }
    return low.x <= high.x;
  }

  // True when the eye is far enough from the shape as posed now that the
  // near plane cuts none of it (a cut surface shows its inside).
  bool WhollyAhead(const CachedShape& c, const glm::mat4& model, const std::vector<float>* bones, glm::vec3 eye) const {
    glm::vec3 low, high;
    if (!PosedBox(c, model, bones, low, high)) return false;
    const Camera& cam = owner_->GetCamera();
    const float aspect = height() > 0 ? float(width()) / float(height()) : 1.0f;
    const float t = std::tan(glm::radians(cam.Fov()) / 2);
    // The farthest point of the near plane's rectangle from the eye, with room.
    const float reach =
        std::abs(cam.Near()) * std::sqrt(1 + t * t * (1 + aspect * aspect)) * 1.5f + 1e-3f * glm::length(high - low);
    return glm::any(glm::lessThan(eye, low - reach)) || glm::any(glm::greaterThan(eye, high + reach));
  }

  // A run of triangles that lies wholly outside the view draws no pixel, so
  // a draw leaves it out and shows the same picture. Skinned groups are one
  // run each that always draws.
  static void Runs(CachedShape& c) {
    constexpr GLsizei kCorners = 3 * 128;
    const size_t n = c.taken.size();
    c.runs.clear();
    for (const CachedGroup& g : c.groups)
      for (GLsizei at = 0; at < g.count;) {
        CachedShape::Run r;
        r.first = g.first + at;
        r.always = g.skinned;
        r.count = r.always ? g.count - at : std::min(kCorners, g.count - at);
        at += r.count;
        if (!r.always) {
          r.low = glm::vec3(1e30f);
          r.high = glm::vec3(-1e30f);
          for (GLsizei i = r.first; i < r.first + r.count; ++i) {
            const size_t v = c.weld[size_t(i)];
            if (v >= n) continue;
            const glm::vec3 p(c.moved[v * 3], c.moved[v * 3 + 1], c.moved[v * 3 + 2]);
            r.low = glm::min(r.low, p);
            r.high = glm::max(r.high, p);
          }
        }
        c.runs.push_back(r);
      }
  }

  // True when every corner of the box lies beyond one side of the view
  // (with a little room, so that a corner the GPU rounds to the edge
  // still counts as inside).
  static bool OutsideView(const glm::vec3& low, const glm::vec3& high, const glm::mat4& mvp) {
    if (low.x > high.x) return true;  // no corners at all
    glm::vec4 at[8];
    for (int k = 0; k < 8; ++k)
      at[k] = mvp * glm::vec4(k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z, 1);
    for (int axis = 0; axis < 3; ++axis)
      for (float side : {-1.0f, 1.0f}) {
        bool all = true;
        for (int k = 0; k < 8 && all; ++k) {
          const float w = at[k].w, room = 1e-3f * std::abs(w) + 1e-3f;
          all = side * at[k][axis] > w + room;
        }
        if (all) return true;
      }
    return false;
  }

  // Draws the indices [first, first + count) but the runs outside the view
  // and, given which runs lie beyond the lamp's reach, only the runs on the
  // side asked for.
  void DrawInView(const CachedShape& c, GLsizei first, GLsizei count, const glm::mat4& mvp, bool cull,
                  const std::vector<char>* beyond = nullptr, bool wantBeyond = false) {
    auto draw = [this](GLsizei from, GLsizei n) {
      if (n > 0)
        glDrawElements(GL_TRIANGLES, n, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(uintptr_t(from) * sizeof(quint32)));
    };
    if (!beyond && (!cull || c.runs.empty())) return draw(first, count);
    const GLsizei end = first + count;
    GLsizei from = first, to = first;  // the shown indices gathered so far
    for (size_t i = 0; i < c.runs.size(); ++i) {
      const CachedShape::Run& r = c.runs[i];
      const GLsizei a = std::max(r.first, first), b = std::min(r.first + r.count, end);
      if (a >= b || (beyond && bool((*beyond)[i]) != wantBeyond) ||
          (cull && !r.always && OutsideView(r.low, r.high, mvp)))
        continue;
      if (a != to) {
        draw(from, to - from);
        from = a;
      }
      to = b;
    }
    draw(from, to - from);
  }

  // DrawInView for the indices [first, first + count) but the ranges the
  // draw's garments cover (CoveredNow).
  void DrawUncovered(const CachedShape& c, GLsizei first, GLsizei count, const glm::mat4& mvp, bool cull,
                     const std::vector<char>* beyond, bool wantBeyond) {
    const GLsizei end = first + count;
    GLsizei at = first;
    for (const auto& [from, n] : covered_) {
      if (from + n <= at || from >= end) continue;
      if (from > at) DrawInView(c, at, from - at, mvp, cull, beyond, wantBeyond);
      at = std::max(at, from + n);
    }
    if (at < end) DrawInView(c, at, end - at, mvp, cull, beyond, wantBeyond);
  }

  void DropShape(CachedShape& shape) {
    if (shape.buffers[0]) glDeleteBuffers(6, shape.buffers);
    std::fill(std::begin(shape.buffers), std::end(shape.buffers), 0u);
    shape.groups.clear();
  }

  // Corners are one vertex only when every attribute is the same bit for
  // bit, so drawing by index shows exactly what the corners would.
  static void Weld(const std::vector<MeshGroup>& groups, CachedShape& c, std::vector<quint32>& indices) {
    struct Key {
      std::array<quint32, 16> bits{};
      bool operator==(const Key& o) const { return bits == o.bits; }
    };
    struct Hash {
      size_t operator()(const Key& k) const {
        size_t h = 1469598103934665603ull;
        for (quint32 b : k.bits) h = (h ^ b) * 1099511628211ull;
        return h;
      }
    };
    c.weld.clear();
    c.taken.clear();
    indices.clear();
    std::unordered_map<Key, quint32, Hash> seen;
    for (size_t gi = 0; gi < groups.size(); ++gi) {
      const MeshGroup& g = groups[gi];
      seen.clear();
      CachedGroup& cg = c.groups[gi];
      cg.first = GLsizei(indices.size());
      const bool skinned = g.Skinned();
      const int n = g.VertexCount();
      const bool full = g.normals.size() == size_t(n) * 3 && g.uvs.size() == size_t(n) * 2;
      for (int v = 0; v < n; ++v) {
        Key k;
        auto put = [&k](size_t at, const float* from, int count) {
          std::memcpy(&k.bits[at], from, sizeof(float) * size_t(count));
        };
        put(0, &g.positions[size_t(v) * 3], 3);
        if (full) {
          put(3, &g.normals[size_t(v) * 3], 3);
          put(6, &g.uvs[size_t(v) * 2], 2);
        }
        if (skinned) {
          put(8, &g.joints[size_t(v) * 4], 4);
          put(12, &g.weights[size_t(v) * 4], 4);
        }
        // A group with missing attributes keeps every corner its own.
        const auto [it, added] = full ? seen.try_emplace(k, quint32(c.taken.size())) : std::pair{seen.end(), true};
        const quint32 shared = full ? it->second : quint32(c.taken.size());
        if (added) c.taken.push_back({quint32(gi), quint32(v)});
        c.weld.push_back(shared);
        indices.push_back(shared);
      }
      cg.count = GLsizei(indices.size()) - cg.first;
    }
  }

  // The positions and normals of the shared vertices, false when corners
  // that were made one no longer agree (a morph moved them apart).
  static bool Gather(const std::vector<MeshGroup>& groups, CachedShape& c) {
    const size_t n = c.taken.size();
    c.moved.resize(n * 6);
    size_t corner = 0;
    for (const MeshGroup& g : groups) {
      const int count = g.VertexCount();
      const bool normals = g.normals.size() == g.positions.size();
      for (int v = 0; v < count; ++v, ++corner) {
        const auto [tg, tv] = c.taken[c.weld[corner]];
        const MeshGroup& from = groups[tg];
        if (int(tv) != v || &from != &g) {
          if (std::memcmp(&g.positions[size_t(v) * 3], &from.positions[size_t(tv) * 3], sizeof(float) * 3) ||
              (normals && std::memcmp(&g.normals[size_t(v) * 3], &from.normals[size_t(tv) * 3], sizeof(float) * 3)))
            return false;
          continue;
        }
        const size_t to = c.weld[corner];
        std::memcpy(&c.moved[to * 3], &g.positions[size_t(v) * 3], sizeof(float) * 3);
        if (normals)
          std::memcpy(&c.moved[(n + to) * 3], &g.normals[size_t(v) * 3], sizeof(float) * 3);
        else
          std::fill_n(&c.moved[(n + to) * 3], 3, 0.0f);
      }
    }
    return true;
  }

  const CachedShape& ShapeOf(const Mesh& mesh) {
    const std::vector<MeshGroup>& groups = mesh.Shape();
    const quint64 revision = mesh.Revision();
    CachedShape& c = shapes_[&mesh];
    c.seen = true;
    bool same = c.buffers[0] && c.layout == mesh.LayoutRevision() && c.groups.size() == groups.size();
    for (size_t i = 0; same && i < groups.size(); ++i) same = c.groups[i].vertices == groups[i].VertexCount();
    bool moved = !same || c.revision != revision;
    for (size_t i = 0; same && !moved && i < groups.size(); ++i)
      moved = c.groups[i].source != groups[i].positions.data();
    if (!moved) return c;
    c.revision = revision;
    for (size_t i = 0; i < groups.size() && i < c.groups.size(); ++i) c.groups[i].source = groups[i].positions.data();
    const size_t n = c.taken.size();
    // Only the vertices moved (a morph): the rest of the copy stays.
    if (same && Gather(groups, c)) {
      if (std::any_of(c.runs.begin(), c.runs.end(), [](const CachedShape::Run& r) { return !r.always; })) Runs(c);
      // The boxes follow the moved vertices: which faces may be left out
      // and where a kept background's depths are copied depend on them.
      Bounds(groups, c);
      glBindBuffer(GL_ARRAY_BUFFER, c.buffers[0]);
      glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * 3 * sizeof(float)), c.moved.data());
      glBindBuffer(GL_ARRAY_BUFFER, c.buffers[1]);
      glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * 3 * sizeof(float)), c.moved.data() + n * 3);
      return c;
    }
    DropShape(c);
    c.layout = mesh.LayoutRevision();
    c.skinned = false;
    c.groups.assign(groups.size(), {});
    for (size_t i = 0; i < groups.size(); ++i) {
      c.groups[i].vertices = groups[i].VertexCount();
      c.groups[i].skinned = groups[i].Skinned();
      c.skinned = c.skinned || c.groups[i].skinned;
      c.groups[i].source = groups[i].positions.data();
    }
    std::vector<quint32> indices;
    Weld(groups, c, indices);
    // Corners become indices one for one, in their order (Weld).
    c.covered.clear();
    for (size_t gi = 0; gi < groups.size(); ++gi)
      for (const MeshGroup::CoveredRun& r : groups[gi].covered) {
        const qint64 from = qint64(r.first) * 3, to = std::min(qint64(c.groups[gi].count), from + qint64(r.count) * 3);
        if (r.first >= 0 && from < to)
          c.covered.push_back({GLsizei(c.groups[gi].first + from), GLsizei(to - from), r.by, r.still});
      }
    std::sort(c.covered.begin(), c.covered.end(),
              [](const CachedShape::Covered& a, const CachedShape::Covered& b) { return a.first < b.first; });
    Gather(groups, c);
    Runs(c);
    Facing(groups, c);
    Bounds(groups, c);
    const size_t shared = c.taken.size();
    c.low = glm::vec3(shared ? 1e30f : 0.0f);
    c.high = glm::vec3(shared ? -1e30f : 0.0f);
    for (size_t v = 0; v < shared; ++v) {
      const glm::vec3 at(c.moved[v * 3], c.moved[v * 3 + 1], c.moved[v * 3 + 2]);
      c.low = glm::min(c.low, at);
      c.high = glm::max(c.high, at);
    }
    std::vector<float> uvs(shared * 2, 0.0f), joints(shared * 4, 0.0f), weights(shared * 4, 0.0f);
    c.oneBone = true;
    for (size_t v = 0; v < shared; ++v) {
      const auto [tg, tv] = c.taken[v];
      const MeshGroup& g = groups[tg];
      if (g.uvs.size() == g.positions.size() / 3 * 2)
        std::memcpy(&uvs[v * 2], &g.uvs[size_t(tv) * 2], sizeof(float) * 2);
      if (g.Skinned()) {
        std::memcpy(&joints[v * 4], &g.joints[size_t(tv) * 4], sizeof(float) * 4);
        std::memcpy(&weights[v * 4], &g.weights[size_t(tv) * 4], sizeof(float) * 4);
        c.oneBone = c.oneBone && weights[v * 4 + 1] == 0 && weights[v * 4 + 2] == 0 && weights[v * 4 + 3] == 0;
      }
    }
    for (CachedGroup& g : c.groups) {
      g.oneUv = g.count > 0;
      const float* first = g.count > 0 ? &uvs[size_t(indices[size_t(g.first)]) * 2] : nullptr;
      for (GLsizei i = g.first + 1; i < g.first + g.count && g.oneUv; ++i)
        g.oneUv = std::memcmp(&uvs[size_t(indices[size_t(i)]) * 2], first, sizeof(float) * 2) == 0;
      if (g.oneUv) g.uv = {first[0], first[1]};
    }
    glGenBuffers(6, c.buffers);
    auto fill = [this](GLenum target, GLuint buffer, const void* data, size_t bytes) {
      glBindBuffer(target, buffer);
      glBufferData(target, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
    };
    fill(GL_ARRAY_BUFFER, c.buffers[0], c.moved.data(), shared * 3 * sizeof(float));
    fill(GL_ARRAY_BUFFER, c.buffers[1], c.moved.data() + shared * 3, shared * 3 * sizeof(float));
    fill(GL_ARRAY_BUFFER, c.buffers[2], uvs.data(), uvs.size() * sizeof(float));
    fill(GL_ARRAY_BUFFER, c.buffers[3], joints.data(), joints.size() * sizeof(float));
    fill(GL_ARRAY_BUFFER, c.buffers[4], weights.data(), weights.size() * sizeof(float));
    fill(GL_ELEMENT_ARRAY_BUFFER, c.buffers[5], indices.data(), indices.size() * sizeof(quint32));
    return c;
  }

  // One rectangle of the surface, in its pixels from the bottom left.
  struct PixelBox {
    GLint x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
  };

  // A cut-out piece whose material is see-through below the cut loses
  // every fragment (no texel is more opaque than 1): such a piece, a
  // garment put away by turning it invisible, costs a draw for nothing,
  // and draws nothing that the order of the frame could change.
  static bool CutAway(const Mesh& mesh) {
    if (!mesh.AlphaTest() || g_generalOnly) return false;
    const Material& m = Materials::Shared().Get(mesh.MaterialId());
    return m.diffuse.a * m.opacity <= float(mesh.AlphaRef()) / 255.0f;
  }

  // Whether every texel of a texture is wholly opaque (kept: a texture's
  // picture never changes under its id). No texture counts as opaque.
  bool OpaqueTexture(int id) {
    if (!id) return true;
    const auto it = opaqueTextures_.find(id);
    if (it != opaqueTextures_.end()) return it->second;
    const QImage* image = Textures::Shared().Image(id);
    bool opaque = !image || image->isNull() || !image->hasAlphaChannel();
    if (!opaque) {
      const QImage argb = image->convertToFormat(QImage::Format_ARGB32);
      opaque = true;
      for (int y = 0; y < argb.height() && opaque; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width() && opaque; ++x) opaque = qAlpha(row[x]) == 255;
      }
    }
    return opaqueTextures_[id] = opaque;
  }

  // A see-through mesh whose every pixel comes out wholly opaque (its
  // material's alpha and every texel's one, above any cut) blends nothing
  // of what lies behind it: with its depths written, it shows the same
  // over and under the meshes that hide what lies behind them in either
  // order, as they do with each other.
  bool BlendsOpaque(const Mesh& mesh) { return mesh.Blending() && !g_generalOnly && HidesAll(mesh); }

  // Whether a mesh hides whatever lies behind every pixel it draws: it
  // writes its depths, and each of its fragments is drawn, wholly opaque
  // where it blends (its material's alpha and every texel's one, above
  // any cut).
  bool HidesAll(const Mesh& mesh) {
    if (!mesh.DepthWrite()) return false;
    if (!mesh.AlphaTest() && !mesh.Blending()) return true;
    const Material& m = Materials::Shared().Get(mesh.MaterialId());
    const float alpha = m.diffuse.a * m.opacity;
    if (!(alpha >= 1) || (mesh.AlphaTest() && !(1 > float(mesh.AlphaRef()) / 255.0f))) return false;
    for (const MeshGroup& g : mesh.Shape())
      if (g.VertexCount() && !OpaqueTexture(g.texture)) return false;
    return true;
  }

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
  // What a see-through piece drawn over skin before the garment that
  // covers it shows of that skin stays in the picture (the garment, drawn
  // later behind the piece's depths, hides nothing there): such skin must
  // be drawn. So the frame's items are counted, in the order drawn, with
  // the pieces that blend something of what lies behind them.
  void FindWorn(const std::vector<DrawItem>& items, const std::vector<const DrawItem*>& ordered) {
    worn_.clear();
    partOf_.assign(items.size(), 0);
    drawnAt_.assign(items.size(), -1);
    blendsBefore_.assign(ordered.size() + 1, 0);
    if (!g_coveredSkip) return;
    int part = 0;
    for (size_t at = 0; at < ordered.size(); ++at) {
      const DrawItem& item = *ordered[at];
      const size_t i = size_t(&item - items.data());
      if (item.kind == DrawItem::Clear) ++part;
      partOf_[i] = part;
      drawnAt_[i] = int(at);
      const bool model = (item.kind == DrawItem::Model || item.kind == DrawItem::Copies) && item.mesh;
      const bool blends = model && item.mesh->Blending() && !CutAway(*item.mesh) && !HidesAll(*item.mesh);
      blendsBefore_[at + 1] = blendsBefore_[at] + (blends ? 1 : 0);
      const auto* actor =
          item.kind == DrawItem::Model && !item.placed ? dynamic_cast<const Actor*>(item.mesh) : nullptr;
      if (!actor || !HidesAll(*actor)) continue;
      int triangles = 0;
      for (const MeshGroup& g : actor->Groups()) triangles += g.VertexCount() / 3;
      if (triangles > 0) worn_.try_emplace({part, SkeletonOf(actor), actor->Name(), triangles}, Worn{actor, int(at)});
    }
  }

  // The index ranges of a model item's covered runs that a garment worn
  // in the same part of the frame on the same skeleton covers, by first:
  // where the morph targets named weigh nothing, so that both have the
  // shapes the file measured.
  void CoveredNow(const DrawItem& item, const CachedShape& c, std::vector<std::pair<GLsizei, GLsizei>>& out) {
    out.clear();
    if (!g_coveredSkip || c.covered.empty() || item.placed || worn_.empty()) return;
    const auto* actor = dynamic_cast<const Actor*>(item.mesh);
    const std::vector<DrawItem>& items = owner_->Shown();
    if (!actor || items.empty() || &item < items.data() || &item >= items.data() + items.size()) return;
    const size_t index = size_t(&item - items.data());
    const int part = partOf_[index], at = drawnAt_[index];
    if (at < 0) return;
    const Actor* skeleton = SkeletonOf(actor);
    // The garment drawn first, or with nothing see-through drawn between.
    auto inTime = [&](int garment) {
      return garment < at || blendsBefore_[size_t(garment)] == blendsBefore_[size_t(at) + 1];
    };
    auto atRest = [](const Actor& a, const QStringList& targets) {
      return std::all_of(targets.begin(), targets.end(), [&a](const QString& t) { return a.MorphWeight(t) == 0; });
    };
    for (const CachedShape::Covered& r : c.covered) {
      if (!atRest(*actor, r.still)) continue;
      for (const MeshGroup::Garment& by : r.by) {
        const auto worn = worn_.find({part, skeleton, by.name, by.triangles});
        if (by.name != actor->Name() && worn != worn_.end() && inTime(worn->second.at) &&
            atRest(*worn->second.actor, by.still)) {
          out.push_back({r.first, r.count});
          break;
        }
      }
    }
  }

  // The rectangle of the surface's pixels that a model item may draw, from
  // the box it is posed in now, with a pixel of room on each side besides;
  // false when it cannot be told (a corner behind the eye, a pose whose
  // box is unknown). An empty rectangle for an item with nothing to draw.
  bool PixelsOf(const DrawItem& item, const glm::mat4& viewProj, PixelBox& box) {
    box = {};
    if (item.kind != DrawItem::Model || !item.mesh) return false;
    const auto it = shapes_.find(item.mesh);
    if (it == shapes_.end() || !it->second.buffers[0]) return true;
    const auto* actor = dynamic_cast<const Actor*>(item.mesh);
    glm::vec3 a, b;
    if (!PosedBox(it->second, ModelOf(item), actor ? &actor->SkinMatrices() : nullptr, a, b)) return false;
    glm::vec2 low(1e30f), high(-1e30f);  // in normalised device coordinates
    for (int k = 0; k < 8; ++k) {
      const glm::vec4 p = viewProj * glm::vec4(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z, 1);
      if (!(p.w > 1e-6f)) return false;
      low = glm::min(low, glm::vec2(p) / p.w);
      high = glm::max(high, glm::vec2(p) / p.w);
    }
    const float dpr = float(devicePixelRatioF());
    const GLint w = GLint(float(width()) * dpr), h = GLint(float(height()) * dpr);
    box = {PixelAt(low.x, w, -2), PixelAt(low.y, h, -2), PixelAt(high.x, w, 3), PixelAt(high.y, h, 3)};
    return true;
  }
  // A pixel is drawn when its middle lies inside: where a coordinate of
  // the normalised device space falls among `size` pixels, moved by
  // `room` pixels and kept on the surface.
  static GLint PixelAt(float ndc, GLint size, float room) {
    return GLint(std::clamp((ndc * 0.5f + 0.5f) * float(size) + room, 0.0f, float(size)));
  }
  static bool Apart(const PixelBox& a, const PixelBox& b) {
    return a.Empty() || b.Empty() || a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
  }

  // The frame's items in the order they are drawn. Meshes that hide what
  // lies behind them (no blending, depth written) show the same picture in
  // any order, but for pixels at exactly the same depth; drawn nearest
  // first, the pixels they hide are never shaded. So each run of them
  // between other items goes by the distance of the farthest corner of its
  // box (clothes before the body they cover, the ground around the camera
  // after what stands on it).
  std::vector<const DrawItem*> Ordered(const std::vector<DrawItem>& items) {
    const Vec3 e = owner_->GetCamera().Position();
    const glm::vec3 eye(e.x, e.y, e.z);
    auto hides = [](const DrawItem& i) {
      return i.kind == DrawItem::Model && i.mesh && !i.mesh->Blending() && i.mesh->DepthWrite();
    };
    // The distance of a mesh's farthest corner, or -1 for a mesh that
    // spreads beneath or around the eye (a ground): such a mesh fills much
    // of the picture with few triangles, and drawn first its shading is
    // handed to the rasteriser early (see paintGL) while the rest is
    // prepared. Only the little of it that nearer meshes cover is shaded
    // in vain.
    auto farthest = [&](const DrawItem& i) {
      const auto it = shapes_.find(i.mesh);
      if (it == shapes_.end()) return 0.0f;
      const glm::mat4 model = ModelOf(i);
      float most = 0;
      glm::vec3 low(1e30f), high(-1e30f);
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1 ? it->second.high : it->second.low).x,
                               (k & 2 ? it->second.high : it->second.low).y,
                               (k & 4 ? it->second.high : it->second.low).z);
        const glm::vec3 world = glm::vec3(model * glm::vec4(corner, 1));
        low = glm::min(low, world);
        high = glm::max(high, world);
        const glm::vec3 d = world - eye;
        most = std::max(most, glm::dot(d, d));
      }
      if (eye.x >= low.x && eye.x <= high.x && eye.z >= low.z && eye.z <= high.z) return -1.0f;
      return most;
    };
    // An opaque mesh that writes no depth, drawn first after a clear (a
    // sky), is covered by all that follows it. Drawn after the run of
    // hiding meshes that follows it instead, at the far plane, it shades
    // only the pixels they left bare, and shows the same picture. After a
    // ground at the run's head it shades nearly as few, early; what the
    // meshes after it draw covers it as before.
    auto backdrop = [&](size_t i) {
      const DrawItem& b = items[i];
      return b.kind == DrawItem::Model && b.mesh && !b.mesh->Blending() && !b.mesh->DepthWrite() &&
             (i == 0 || items[i - 1].kind == DrawItem::Clear) && i + 1 < items.size() && hides(items[i + 1]);
    };
    // A mesh that hides what lies behind it may also be drawn before the
    // see-through meshes queued ahead of it that draw no pixel where it
    // may draw (each on its own part of the picture, as one figure's
    // underwear and the other figure's clothes): no pixel of theirs sees
    // the other's, so it joins the run of hiding meshes before them. A
    // figure's body queued before both figures' see-through pieces and
    // clothing is then drawn after the clothes of its own that no see-
    // through piece overlaps, and the skin they cover is never shaded. A
    // piece cut away whole draws no pixel at all, and one drawn wholly
    // opaque (BlendsOpaque) lets no pixel behind it be seen through it.
    // Pictures, words, lines and copies keep every mesh on its own side of
    // them.
    const glm::mat4 viewProj = ViewProjection();
    std::vector<char> pulled(items.size(), 0);
    std::vector<signed char> told(items.size(), -1);  // each item's rectangle, found once
    std::vector<PixelBox> boxes(items.size()), crossed;
    auto pixels = [&](size_t j) {
      if (told[j] < 0) told[j] = PixelsOf(items[j], viewProj, boxes[j]) ? 1 : 0;
      return told[j] == 1;
    };
    auto pullAhead = [&](size_t from, std::vector<std::pair<float, const DrawItem*>>& into) {
      crossed.clear();
      for (size_t j = from; j < items.size(); ++j) {
        const DrawItem& item = items[j];
        if (pulled[j]) continue;
        if (item.kind != DrawItem::Model || !item.mesh) return;
        if (hides(item)) {
          if (pixels(j) &&
              std::all_of(crossed.begin(), crossed.end(), [&](const PixelBox& c) { return Apart(c, boxes[j]); })) {
            pulled[j] = 1;
            into.push_back({farthest(item), &item});
          }
          continue;
        }
        if (CutAway(*item.mesh) || BlendsOpaque(*item.mesh)) continue;
        if (!pixels(j)) return;  // it may be anywhere: nothing passes it
        crossed.push_back(boxes[j]);
      }
    };
    far_.clear();
    std::vector<const DrawItem*> order;
    order.reserve(items.size());
    std::vector<std::pair<float, const DrawItem*>> run;
    for (size_t i = 0; i < items.size();) {
      if (pulled[i]) {
        ++i;
        continue;
      }
      const DrawItem* behind = nullptr;
      if (backdrop(i)) behind = &items[i++];
      if (!hides(items[i])) {
        order.push_back(&items[i++]);
        continue;
      }
      run.clear();
      for (; i < items.size() && (pulled[i] || hides(items[i])); ++i)
        if (!pulled[i]) run.push_back({farthest(items[i]), &items[i]});
      if (!g_generalOnly) pullAhead(i, run);
      std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [distance, item] : run) {
        order.push_back(item);
        if (behind && distance < 0) {
          order.push_back(behind);
          far_.push_back(behind);
          behind = nullptr;
        }
      }
      if (behind) {
        order.push_back(behind);
        far_.push_back(behind);
      }
    }
    return order;
  }

  // The texel a texture shows at one coordinate where the coordinate does
  // not change across a face (the base level, filtered as when magnified),
  // as a pixel's lookup finds it: drawn once into a pixel of floats and
  // read back, then kept (a texture's picture never changes under its id).
  static std::pair<int, quint64> TexelKey(int texture, glm::vec2 uv) {
    quint32 u = 0, v = 0;
    std::memcpy(&u, &uv.x, 4);
    std::memcpy(&v, &uv.y, 4);
    return {texture, (quint64(u) << 32) | v};
  }
  void TexelOf(int texture, glm::vec2 uv) {
    const auto key = TexelKey(texture, uv);
    if (texels_.count(key)) return;
    const GLuint tex = TextureOf(texture);
    if (!tex) return;
    if (!texelProgram_) {
      texelProgram_ = Program(R"(#version 330 core
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)",
                              R"(#version 330 core
uniform sampler2D uTexture;
uniform vec2 uUv;
out vec4 colour;
void main() { colour = texture(uTexture, uUv); }
)");
      if (!texelProgram_) return;
      glGenFramebuffers(1, &texelTarget_[0]);
      glGenRenderbuffers(1, &texelTarget_[1]);
      glBindRenderbuffer(GL_RENDERBUFFER, texelTarget_[1]);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, 1, 1);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, texelTarget_[0]);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, texelTarget_[1]);
      texelBroken_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
    }
    if (texelBroken_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, texelTarget_[0]);
    glViewport(0, 0, 1, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(texelProgram_->id);
    glUniform1i(texelProgram_->Loc(this, "uTexture"), 0);
    glUniform2f(texelProgram_->Loc(this, "uUv"), uv.x, uv.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindSampler(0, 0);
    Attribute(0, {-1, -1, 3, -1, -1, 3}, 2);
    for (GLuint a : {1u, 2u, 3u, 4u}) glDisableVertexAttribArray(a);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glm::vec4 got(0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, glm::value_ptr(got));
    texels_[key] = got;
  }

  // A mesh not drawn in a frame may be gone: its copy goes (a mesh drawn
  // again is copied again).
  void PurgeShapes() {
    for (auto it = shapes_.begin(); it != shapes_.end();) {
      if (it->second.seen) {
        it->second.seen = false;
        ++it;
        continue;
      }
      DropShape(it->second);
      it = shapes_.erase(it);
    }
  }

  void Bind(GLuint buffer, int index, int size) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(GLuint(index));
    glVertexAttribPointer(GLuint(index), size, GL_FLOAT, GL_FALSE, 0, nullptr);
  }

  glm::mat4 ViewProjection(glm::vec3* eyeOut = nullptr) {
    const Camera& cam = owner_->GetCamera();
    const float aspect = height() > 0 ? float(width()) / float(height()) : 1.0f;
    const glm::vec3 eye(cam.Position().x, cam.Position().y, cam.Position().z);
    const glm::vec3 at(cam.LookAt().x, cam.LookAt().y, cam.LookAt().z);
    const glm::mat4 view = glm::lookAtLH(eye, at == eye ? eye + glm::vec3(0, 0, 1) : at, glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(cam.Fov()), aspect, cam.Near(), cam.Far());
    if (eyeOut) *eyeOut = eye;
    return proj * view;
  }

  void LineItem(const DrawItem& item) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    Prog* line = VariantOr(kSolid | kNoSkin | kNoTexture | kUnlit);
    glUseProgram(line->id);
    const glm::mat4 identity(1);
    const glm::mat3 normals(1);
    glUniformMatrix4fv(line->Loc(this, "uModel"), 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix4fv(line->Loc(this, "uViewProj"), 1, GL_FALSE, glm::value_ptr(ViewProjection()));
    glUniformMatrix3fv(line->Loc(this, "uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normals));
    const glm::vec4 c = Unpack(item.colour);
    glUniform1i(line->Loc(this, "uSkinned"), 0);
    glUniform1i(line->Loc(this, "uFar"), 0);
    glUniform1i(line->Loc(this, "uLit"), 0);
    glUniform1i(line->Loc(this, "uTextured"), 0);
    glUniform1f(line->Loc(this, "uAlphaCut"), -1.0f);
    glUniform4f(line->Loc(this, "uDiffuse"), c.r, c.g, c.b, 1);
    const std::vector<float> ends = {item.position.x, item.position.y, item.position.z,
                                     item.lineEnd.x,  item.lineEnd.y,  item.lineEnd.z};
    Attribute(0, ends, 3);
    for (GLuint a : {1u, 2u, 3u, 4u}) glDisableVertexAttribArray(a);
    glDrawArrays(GL_LINES, 0, 2);
  }

  void Flat(GLuint tex, const DrawItem& item, glm::vec4 tint) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flat_->id);
    glUniform2f(flat_->Loc(this, "uSize"), float(width()), float(height()));
    glUniform1i(flat_->Loc(this, "uTextured"), tex != 0);
    glUniform4f(flat_->Loc(this, "uTint"), tint.r, tint.g, tint.b, tint.a);
    glUniform1i(flat_->Loc(this, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindSampler(0, pictureSampler_);
    const std::vector<float> pos = {item.x1, item.y1, item.x2, item.y1, item.x2, item.y2,
                                    item.x1, item.y1, item.x2, item.y2, item.x1, item.y2};
    const std::vector<float> uv = {item.u1, item.v1, item.u2, item.v1, item.u2, item.v2,
                                   item.u1, item.v1, item.u2, item.v2, item.u1, item.v2};
    Attribute(0, pos, 2);
    Attribute(1, uv, 2);
    for (GLuint a : {2u, 3u, 4u}) glDisableVertexAttribArray(a);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindSampler(0, 0);
    glDisableVertexAttribArray(1);
  }

  void Words(const DrawItem& item) {
    const QFont* font = Text2D::Shared().Font(item.font);
    if (!font || item.text.isEmpty()) return;
    float w = 0, h = 0;
    Text2D::Shared().Measure(item.text, item.font, w, h);
    if (w < 1 || h < 1) return;
    // Only the part of the text inside the view is made into a picture: a
    // text in a huge font (a size typed into a settings file) would
    // otherwise ask for gigabytes, or for more than a picture can hold and
    // show nothing at all.
    const float sx = item.scaleX > 0 ? item.scaleX : 1, sy = item.scaleY > 0 ? item.scaleY : 1;
    const float fullW = std::ceil(w) + 2, fullH = std::ceil(h) + 2;
    const float left = std::max(0.0f, -item.x1 / sx), top = std::max(0.0f, -item.y1 / sy);
    const float right = std::min(fullW, (float(width()) - item.x1) / sx + 1);
    const float bottom = std::min(fullH, (float(height()) - item.y1) / sy + 1);
    if (right - left < 1 || bottom - top < 1) return;
    const int l = int(std::floor(left)), t = int(std::floor(top));
    const int pictureW = int(std::ceil(right)) - l, pictureH = int(std::ceil(bottom)) - t;
    // Smaller sizes of the picture are made only for a text drawn shrunk:
    // making them costs a draw for each, and on software GL each of those
    // first finishes all that the frame has drawn so far (the rasteriser's
    // threads woken and waited for every time), which costs more than the
    // rest of the text; drawn at its own size or larger, the text never
    // shows them.
    const bool shrunk = std::fabs(item.scaleX) < 1 || std::fabs(item.scaleY) < 1;
    const WordsKey key{item.text, item.font, item.colour, l, t, pictureW, pictureH, shrunk};
    auto found = words_.find(key);
    if (found == words_.end()) {
      QImage image(pictureW, pictureH, QImage::Format_ARGB32_Premultiplied);
      if (image.isNull()) return;
      image.fill(Qt::transparent);
      {
        QPainter p(&image);
        p.translate(-l, -t);
        p.setFont(*font);
        const glm::vec4 c = Unpack(item.colour);
        p.setPen(QColor::fromRgbF(c.r, c.g, c.b, c.a));
        const QFontMetricsF metrics(*font);
        float y = float(metrics.ascent());
        for (const QString& line : item.text.split(QStringLiteral("\r\n"))) {
          p.drawText(QPointF(0, y), line);
          y += float(metrics.lineSpacing());
        }
      }
      const GLuint tex = Upload(image.convertToFormat(QImage::Format_ARGB32), shrunk);
      found = words_.emplace(key, WordsPicture{tex, image.width(), image.height(), 0}).first;
    }
    found->second.usedIn = wordsFrame_;
    DrawItem quad = item;
    quad.x1 = item.x1 + float(l) * item.scaleX;
    quad.y1 = item.y1 + float(t) * item.scaleY;
    quad.x2 = quad.x1 + float(found->second.width) * item.scaleX;
    quad.y2 = quad.y1 + float(found->second.height) * item.scaleY;
    quad.u1 = quad.v1 = 0;
    quad.u2 = quad.v2 = 1;
    Flat(found->second.texture, quad, glm::vec4(1));
  }

  static glm::mat4 ModelOf(const DrawItem& item) {
    glm::mat4 model;
    if (item.placed) {
      const Vec3 p = item.position, r = item.rotation, s = item.scale;
      model = glm::translate(glm::mat4(1), glm::vec3(p.x, p.y, p.z)) *
              glm::eulerAngleYXZ(glm::radians(r.y), glm::radians(r.x), glm::radians(r.z)) *
              glm::scale(glm::mat4(1), glm::vec3(s.x, s.y, s.z));
    } else {
      item.mesh->ModelMatrix(glm::value_ptr(model));
    }
    return model;
  }

  void Model(const DrawItem& item) {
    const Mesh& mesh = *item.mesh;
    glm::vec3 eye;
    const glm::mat4 viewProj = ViewProjection(&eye);
    const glm::mat4 model = ModelOf(item);
    const Material& m = Materials::Shared().Get(mesh.MaterialId());
    if (CutAway(mesh)) return;
    const Lights& lights = Lights::Shared();
    const Rgba ga = lights.GlobalAmbient();
    const PointLight* light = lights.Active();
    const bool lit = lights.Lighting();
    auto black = [](const Rgba& c) { return c.r == 0 && c.g == 0 && c.b == 0; };
    const bool unseenLight =
        !light || black(light->colour) || (black(m.diffuse) && (m.power <= 0 || black(m.specular)));
    const bool plain = !mesh.AlphaTest() && (!lit || unseenLight);
    const bool far = AtFarPlane(item);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const auto* actor = dynamic_cast<const Actor*>(&mesh);
    const std::vector<float>* bones = actor ? &actor->SkinMatrices() : nullptr;
    const int boneCount = bones ? std::min(kMaxBones, int(bones->size() / 16)) : 0;
    const std::vector<MeshGroup>& shape = mesh.Shape();
    const CachedShape& cached = ShapeOf(mesh);
    if (!cached.buffers[0]) return;
    CoveredNow(item, cached, covered_);
    for (const auto& [from, n] : covered_) owner_->coveredLeftOut_ += n / 3;
    const size_t groups = std::min(shape.size(), cached.groups.size());
    auto textureOf = [&](size_t g) { return shape[g].texture ? TextureOf(shape[g].texture) : 0u; };
    unsigned flags = plain ? kPlain : mesh.AlphaTest() ? 0u : kSolid;
    if (!cached.skinned || !boneCount)
      flags |= kNoSkin;
    else if (cached.oneBone)
      flags |= kOneBone;
    bool textured = false;
    for (size_t g = 0; g < groups && !textured; ++g) textured = cached.groups[g].count && textureOf(g);
    if (!textured) flags |= kNoTexture;
    if (!plain) {
      if (!lit)
        flags |= kUnlit;
      else if (!light)
        flags |= kNoLight | kLit;
      else if (!(m.power > 0))
        flags |= kNoShine | kLit;
      else
        flags |= kLit;
    }
    Prog* p = VariantOr(g_generalOnly ? flags & (kPlain | kSolid) : flags);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(mesh.DepthWrite() ? GL_TRUE : GL_FALSE);
    if (mesh.Blending()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    // Every uniform of a draw but the groups' own (texture, skinning).
    auto uniforms = [&](Prog* p) {
      glUniformMatrix4fv(p->Loc(this, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
      glUniformMatrix4fv(p->Loc(this, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniformMatrix3fv(p->Loc(this, "uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
      glUniform4f(p->Loc(this, "uAmbient"), m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a);
      glUniform4f(p->Loc(this, "uDiffuse"), m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a * m.opacity);
      glUniform4f(p->Loc(this, "uSpecular"), m.specular.r, m.specular.g, m.specular.b, m.specular.a);
      glUniform4f(p->Loc(this, "uEmissive"), m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a);
      glUniform1f(p->Loc(this, "uPower"), m.power);
      glUniform1i(p->Loc(this, "uLit"), lit);
      glUniform3f(p->Loc(this, "uGlobalAmbient"), ga.r, ga.g, ga.b);
      if (plain && lit)
        glUniform3f(p->Loc(this, "uLightSum"), ga.r + m.ambient.r, ga.g + m.ambient.g, ga.b + m.ambient.b);
      else if (plain)
        glUniform3f(p->Loc(this, "uLightSum"), m.diffuse.r, m.diffuse.g, m.diffuse.b);
      if (plain)
        glUniform3f(p->Loc(this, "uGlow"), lit ? m.emissive.r : 0, lit ? m.emissive.g : 0, lit ? m.emissive.b : 0);
      glUniform1i(p->Loc(this, "uLightOn"), light != nullptr);
      if (light) {
        glUniform3f(p->Loc(this, "uLightPos"), light->position.x, light->position.y, light->position.z);
        glUniform3f(p->Loc(this, "uLightColour"), light->colour.r, light->colour.g, light->colour.b);
        glUniform1f(p->Loc(this, "uLightRange"), light->range);
      }
      glUniform3f(p->Loc(this, "uEye"), eye.x, eye.y, eye.z);
      glUniform1i(p->Loc(this, "uFar"), far);
      glUniform1f(p->Loc(this, "uAlphaCut"), mesh.AlphaTest() ? float(mesh.AlphaRef()) / 255.0f : -1.0f);
      glUniform1i(p->Loc(this, "uTexture"), 0);
      if (boneCount) glUniformMatrix4fv(p->Loc(this, "uBones"), boneCount, GL_FALSE, bones->data());
    };
    glUseProgram(p->id);
    uniforms(p);
    glActiveTexture(GL_TEXTURE0);
    const bool ground = dynamic_cast<const Landscape*>(&mesh) != nullptr;
    if (ground) glBindSampler(0, groundSampler_);
    Bind(cached.buffers[0], 0, 3);
    Bind(cached.buffers[1], 1, 3);
    Bind(cached.buffers[2], 2, 2);
    if (cached.skinned) {
      Bind(cached.buffers[3], 3, 4);
      Bind(cached.buffers[4], 4, 4);
    } else {
      glDisableVertexAttribArray(3);
      glDisableVertexAttribArray(4);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cached.buffers[5]);
    // Groups one after another that look alike are one draw: their
    // indices follow each other.
    // A closed group's faces turned from the eye are left out where they
    // must be hidden: the mesh covers what lies behind it (no cut-outs, no
    // blending, depth written) and the near plane cuts none of it. Which
    // winding the eye sees of a face turned towards it depends on the turn
    // the model's matrix gives (a mirror swaps it).
    const bool mayCull = cached.anyClosed && !mesh.AlphaTest() && !mesh.Blending() && mesh.DepthWrite() && !far &&
                         WhollyAhead(cached, model, bones, eye);
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    auto facingOf = [&](const CachedGroup& g) {
      return mayCull && !(g.declared && mesh.CullMode() == 1) ? g.facing : 0;
    };
    // The runs of triangles that lie wholly beyond the lamp's reach take no
    // light from it: drawn with the program made without the lamp, they
    // show the same colours for less (the ground far from the lamp, most of
    // the landscape). Only where the order of a mesh's own triangles cannot
    // change the picture: it hides what lies behind it.
    Prog* unreached = nullptr;
    std::vector<char>& beyond = beyond_;
    beyond.clear();
    if (!plain && lit && light && !g_generalOnly && !mesh.Blending() && mesh.DepthWrite()) {
      const glm::vec3 lamp(light->position.x, light->position.y, light->position.z);
      const float reach = std::max(light->range, 0.0f) * 1.001f + 1e-3f;  // room for rounding
      bool any = false;
      beyond.assign(cached.runs.size(), 0);
      for (size_t r = 0; r < cached.runs.size(); ++r) {
        const CachedShape::Run& run = cached.runs[r];
        if (run.always || run.low.x > run.high.x) continue;
        glm::vec3 low(1e30f), high(-1e30f);
        for (int k = 0; k < 8; ++k) {
          const glm::vec3 at(model * glm::vec4(k & 1 ? run.high.x : run.low.x, k & 2 ? run.high.y : run.low.y,
                                               k & 4 ? run.high.z : run.low.z, 1));
          low = glm::min(low, at);
          high = glm::max(high, at);
        }
        const glm::vec3 gap = lamp - glm::clamp(lamp, low, high);
        beyond[r] = glm::dot(gap, gap) > reach * reach;
        any = any || beyond[r];
      }
      if (any) unreached = VariantOr((flags & ~kNoShine) | kNoLight);
      if (unreached == p) unreached = nullptr;
      if (unreached) {
        glUseProgram(unreached->id);
        uniforms(unreached);
        glUseProgram(p->id);
      } else {
        beyond.clear();
      }
    }
    // A textured group whose corners share one texture coordinate is
    // drawn with the program given that one texel (made, and given the
    // draw's uniforms, on first use).
    const bool mayTexel = !g_generalOnly && !(flags & kNoTexture) && !unreached;
    Prog* const general = p;
    Prog* texel = nullptr;
    auto texelOf = [&](size_t at) -> const glm::vec4* {
      const CachedGroup& g = cached.groups[at];
      if (!mayTexel || !g.oneUv || !shape[at].texture || !textureOf(at)) return nullptr;
      const auto it = texels_.find(TexelKey(shape[at].texture, g.uv));
      return it == texels_.end() ? nullptr : &it->second;
    };
    for (size_t i = 0; i < groups;) {
      const CachedGroup& g = cached.groups[i];
      if (!g.count) {
        ++i;
        continue;
      }
      const GLuint tex = textureOf(i);
      const bool skinned = g.skinned && boneCount > 0;
      const int facing = facingOf(g);
      const glm::vec4* one = texelOf(i);
      GLsizei count = g.count;
      for (++i; i < groups; ++i) {
        const CachedGroup& next = cached.groups[i];
        const glm::vec4* nextOne = next.count ? texelOf(i) : one;
        if (next.count &&
            (textureOf(i) != tex || (next.skinned && boneCount > 0) != skinned || facingOf(next) != facing ||
             (one == nullptr) != (nextOne == nullptr) || (one && *one != *nextOne)))
          break;
        count += next.count;
      }
      if (one && !texel) {
        texel = VariantOr(flags | kOneTexel);
        if (texel == general) texel = nullptr;  // no such program: the general one looks the texel up
        if (texel) {
          glUseProgram(texel->id);
          uniforms(texel);
        }
      }
      Prog* const now = one && texel ? texel : general;
      if (now != p) {
        p = now;
        glUseProgram(p->id);
      }
      if (p == texel) glUniform4f(p->Loc(this, "uTexel"), one->r, one->g, one->b, one->a);
      if (facing) {
        // Facing the eye, a face is clockwise on the screen in the kit's
        // left-handed view when it turns counter-clockwise seen from outside.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace((facing > 0) != mirrored ? GL_CW : GL_CCW);
      } else {
        glDisable(GL_CULL_FACE);
      }
      glUniform1i(p->Loc(this, "uTextured"), tex != 0);
      glBindTexture(GL_TEXTURE_2D, tex);
      glUniform1i(p->Loc(this, "uSkinned"), skinned);
      // A backdrop is moved to the far plane after the view's test.
      DrawUncovered(cached, g.first, count, viewProj * model, !far, beyond.empty() ? nullptr : &beyond, false);
      if (unreached) {
        glUseProgram(unreached->id);
        glUniform1i(unreached->Loc(this, "uTextured"), tex != 0);
        glUniform1i(unreached->Loc(this, "uSkinned"), skinned);
        DrawUncovered(cached, g.first, count, viewProj * model, !far, &beyond, true);
        glUseProgram(p->id);
      }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (GLuint a : {1u, 2u, 3u, 4u}) glDisableVertexAttribArray(a);
    if (ground) glBindSampler(0, 0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
  }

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

  // What every frame's drawing reads besides its items: the surface's size,
  // the programs in use, the camera and the light.
  void PutFrameHead(StillKey& key) const {
    const float dpr = float(devicePixelRatioF());
    key.Put(GLsizei(width() * dpr)), key.Put(GLsizei(height() * dpr)), key.Put(g_generalOnly);
    const Camera& cam = owner_->GetCamera();
    key.PutVec(cam.Position()), key.PutVec(cam.LookAt()), key.Put(cam.Fov()), key.Put(cam.Near()), key.Put(cam.Far());
    const Lights& lights = Lights::Shared();
    key.Put(lights.Lighting()), key.PutRgba(lights.GlobalAmbient());
    const PointLight* light = lights.Active();
    key.Put(light != nullptr);
    if (light) key.PutVec(light->position), key.PutRgba(light->colour), key.Put(light->range);
  }

  // What a piece's draw reads of its mesh: its shape, textures, material and
  // modes, and for copies the places it is drawn at (held, so that a list
  // made again at the same address is never taken for the old one).
  static void PutPiece(const DrawItem& item, StillKey& key) {
    const Mesh& mesh = *item.mesh;
    key.Put(&mesh), key.Put(mesh.Revision()), key.Put(mesh.LayoutRevision());
    for (const MeshGroup& g : mesh.Shape())
      key.Put(g.VertexCount()), key.Put(g.positions.data()), key.Put(g.texture),
          key.Put(Textures::Shared().Image(g.texture) != nullptr);
    const Material& m = Materials::Shared().Get(mesh.MaterialId());
    key.PutRgba(m.ambient), key.PutRgba(m.diffuse), key.PutRgba(m.specular), key.PutRgba(m.emissive), key.Put(m.power),
        key.Put(m.opacity);
    key.Put(mesh.AlphaTest()), key.Put(mesh.AlphaRef()), key.Put(mesh.Blending()), key.Put(mesh.DepthWrite());
    if (item.kind == DrawItem::Model) {
      key.Put(ModelOf(item));
    } else {
      key.Put(item.instances.get());
      key.held.push_back(item.instances);
    }
  }

  // The number of leading items of the ordered frame that belong to the
  // still background (up to its last piece; 0 when it has none).
  static size_t StillLead(const std::vector<const DrawItem*>& ordered) {
    size_t lead = 0;
    for (size_t i = 0; i < ordered.size(); ++i) {
      const DrawItem& item = *ordered[i];
      if (item.kind == DrawItem::Clear) continue;
      const bool piece = (item.kind == DrawItem::Model || item.kind == DrawItem::Copies) && item.mesh &&
                         !dynamic_cast<const Actor*>(item.mesh) && !item.mesh->AttachedActor();
      if (!piece) break;
      lead = i + 1;
    }
    return lead;
  }

  // What a picture's draw reads: its texture (and whether it is loaded),
  // place, part of the texture and colour.
  static void PutPicture(const DrawItem& item, StillKey& key) {
    key.Put(item.texture), key.Put(Textures::Shared().Image(item.texture) != nullptr), key.Put(item.x1),
        key.Put(item.y1), key.Put(item.x2), key.Put(item.y2), key.Put(item.u1), key.Put(item.v1), key.Put(item.u2),
        key.Put(item.v2), key.Put(item.colour);
  }

  // A frame that begins with pictures rather than pieces (the desktop
  // view's screen and panel under its animated sprites, a head's
  // backdrop): the number of its leading pictures, up to its last one that
  // the frame painted before drew the same, at the same place in its queue.
  // On software GL every pixel of a full-view picture is shaded again on
  // every paint, where copying it in is a plain copy: a sprite that
  // animates over a still screen then costs its own pixels only.
  size_t FlatLead(const std::vector<const DrawItem*>& ordered) {
    std::vector<StillKey> now;
    size_t lead = 0;
    bool same = true;
    for (size_t i = 0; i < ordered.size(); ++i) {
      const DrawItem& item = *ordered[i];
      if (item.kind != DrawItem::Clear && item.kind != DrawItem::Picture) break;
      StillKey key;
      key.Put(item.kind);
      if (item.kind == DrawItem::Picture) PutPicture(item, key);
      same = same && i < lastFlat_.size() && lastFlat_[i] == key;
      if (same && item.kind == DrawItem::Picture) lead = i + 1;
      now.push_back(std::move(key));
    }
    lastFlat_ = std::move(now);
    return lead;
  }

  // The key of the first `count` items as a leading run of pictures; false
  // when they are not all clears and pictures.
  bool FlatKeyOf(const std::vector<const DrawItem*>& ordered, size_t count, StillKey& key) {
    key.Clear();
    if (count == 0 || count > ordered.size()) return false;
    key.Put(true);  // never the key of a run of pieces
    PutFrameHead(key);
    key.Put(PictureAndFontChanges());
    for (size_t i = 0; i < count; ++i) {
      const DrawItem& item = *ordered[i];
      if (item.kind != DrawItem::Clear && item.kind != DrawItem::Picture) return false;
      key.Put(item.kind);
      if (item.kind == DrawItem::Picture) PutPicture(item, key);
    }
    return true;
  }

  // As PlanLayer, for a frame whose lead is pictures: the kept layer is
  // copied in when this frame begins with the pictures it holds (`still`
  // becomes their number); otherwise a lead the frame before drew the same
  // is drawn and kept.
  LayerUse PlanFlatLayer(const std::vector<const DrawItem*>& ordered, size_t& still) {
    const size_t lead = FlatLead(ordered);
    still = 0;
    if (!g_backgroundLayer || layerBroken_) return LayerUse::kWhole;
    if (layer_.fbo && layer_.flat && FlatKeyOf(ordered, layer_.lead, keyNow_) && keyNow_ == layer_.key) {
      still = layer_.lead;
      return LayerUse::kCopy;
    }
    if (!lead || !FlatKeyOf(ordered, lead, keyNow_)) return LayerUse::kWhole;
    std::swap(lastKey_, keyNow_);
    still = lead;
    return LayerUse::kKeep;
  }

  void StillKeyOf(const std::vector<const DrawItem*>& ordered, size_t still, StillKey& key) {
    key.Clear();
    key.Put(false);  // never the key of a run of pictures
    PutFrameHead(key);
    for (size_t i = 0; i < still; ++i) {
      const DrawItem& item = *ordered[i];
      key.Put(item.kind);
      if (item.kind == DrawItem::Clear) continue;
      PutPiece(item, key);
      if (item.kind == DrawItem::Model) key.Put(AtFarPlane(item));
    }
  }

  // The look of a whole frame, as StillKeyOf keys a still background, with
  // the pictures, words and lines too; false for a frame whose look can
  // change with nothing queued differently (a skinned or playing actor, a
  // mesh carried on a bone).
  bool LookOf(const std::vector<DrawItem>& items, StillKey& key) {
    key.Clear();
    // Told first, before any key is built: a frame with a moving figure
    // (the companion scene's every frame) costs no key.
    for (const DrawItem& item : items) {
      if (item.kind != DrawItem::Model && item.kind != DrawItem::Copies) continue;
      if (!item.mesh || item.mesh->AttachedActor()) return false;
      if (const auto* actor = dynamic_cast<const Actor*>(item.mesh);
          actor && (actor->HasSkeleton() || actor->Following() || actor->Speed() != 0))
        return false;
    }
    PutFrameHead(key);
    key.Put(PictureAndFontChanges());
    for (const DrawItem& item : items) {
      key.Put(item.kind);
      switch (item.kind) {
        case DrawItem::Clear: break;
        case DrawItem::Picture:
        case DrawItem::Words:
          key.Put(item.texture), key.Put(item.x1), key.Put(item.y1), key.Put(item.x2), key.Put(item.y2),
              key.Put(item.u1), key.Put(item.v1), key.Put(item.u2), key.Put(item.v2), key.Put(item.colour),
              key.Put(item.font), key.Put(item.scaleX), key.Put(item.scaleY);
          key.Put(item.text.size());
          key.bytes.insert(key.bytes.end(), reinterpret_cast<const unsigned char*>(item.text.utf16()),
                           reinterpret_cast<const unsigned char*>(item.text.utf16() + item.text.size()));
          break;
        case DrawItem::Line: key.PutVec(item.position), key.PutVec(item.lineEnd), key.Put(item.colour); break;
        case DrawItem::Model:
        case DrawItem::Copies: PutPiece(item, key); break;
      }
    }
    return true;
  }

  // Whether this frame draws its still background, draws and keeps it, or
  // copies it from the layer.
  LayerUse PlanLayer(const std::vector<const DrawItem*>& ordered, size_t still) {
    if (!g_backgroundLayer || layerBroken_) return LayerUse::kWhole;
    if (!still) {
      lastKey_.Clear();
      return LayerUse::kWhole;
    }
    StillKeyOf(ordered, still, keyNow_);
    if (layer_.fbo && layer_.key == keyNow_) return LayerUse::kCopy;
    const bool again = keyNow_ == lastKey_;
    std::swap(lastKey_, keyNow_);
    return again ? LayerUse::kKeep : LayerUse::kWhole;
  }

  // The internal format of an attachment of the bound framebuffer, 0 when
  // it cannot be told.
  GLint AttachmentFormat(GLenum attachment) {
    GLint type = GL_NONE, name = 0, format = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_NONE) return 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    if (type == GL_RENDERBUFFER) {
      glBindRenderbuffer(GL_RENDERBUFFER, GLuint(name));
      glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
    } else if (type == GL_TEXTURE) {
      glBindTexture(GL_TEXTURE_2D, GLuint(name));
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    return format;
  }

  // The layer at the surface's size, in the formats of its colour and
  // depth: a copy between the two is then exact.
  bool MakeLayer(GLsizei w, GLsizei h) {
    if (layer_.fbo && layer_.w == w && layer_.h == h) return true;
    DropLayer();
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    const GLint colour = AttachmentFormat(GL_COLOR_ATTACHMENT0), depth = AttachmentFormat(GL_DEPTH_ATTACHMENT);
    if (!colour || !depth || w <= 0 || h <= 0) return false;
    glGenFramebuffers(1, &layer_.fbo);
    glGenRenderbuffers(2, layer_.buffers);
    const GLint formats[2] = {colour, depth};
    for (int b = 0; b < 2; ++b) {
      glBindRenderbuffer(GL_RENDERBUFFER, layer_.buffers[b]);
      glRenderbufferStorage(GL_RENDERBUFFER, GLenum(formats[b]), w, h);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    layer_.stencil = depth == GL_DEPTH24_STENCIL8 || depth == GL_DEPTH32F_STENCIL8 || depth == GL_DEPTH_STENCIL;
    glBindFramebuffer(GL_FRAMEBUFFER, layer_.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, layer_.buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, layer_.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, layer_.buffers[1]);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    if (!complete) {
      DropLayer();
      return false;
    }
    layer_.w = w;
    layer_.h = h;
    return true;
  }

  void DropLayer() {
    overLayerKnown_ = false;
    if (layer_.fbo) {
      glDeleteFramebuffers(1, &layer_.fbo);
      glDeleteRenderbuffers(2, layer_.buffers);
    }
    layer_ = {};
  }

  // Where on the surface the items from `from` on may test depths: the
  // background's depths are needed there alone. The whole surface when it
  // cannot be told.
  PixelBox DepthReach(const std::vector<const DrawItem*>& ordered, size_t from) {
    const PixelBox all{0, 0, layer_.w, layer_.h};
    const glm::mat4 viewProj = ViewProjection();
    glm::vec2 low(1e30f), high(-1e30f);  // in normalised device coordinates
    // False when a corner lies behind the eye.
    auto take = [&](const glm::mat4& mvp, const glm::vec3& a, const glm::vec3& b) {
      for (int k = 0; k < 8; ++k) {
        const glm::vec4 p = mvp * glm::vec4(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z, 1);
        if (!(p.w > 1e-6f)) return false;
        low = glm::min(low, glm::vec2(p) / p.w);
        high = glm::max(high, glm::vec2(p) / p.w);
      }
      return true;
    };
    for (size_t i = from; i < ordered.size(); ++i) {
      const DrawItem& item = *ordered[i];
      if (item.kind == DrawItem::Picture || item.kind == DrawItem::Words) continue;  // drawn without depths
      if (item.kind == DrawItem::Line) {
        const glm::vec3 a(item.position.x, item.position.y, item.position.z),
            b(item.lineEnd.x, item.lineEnd.y, item.lineEnd.z);
        if (!take(viewProj, glm::min(a, b), glm::max(a, b))) return all;
        continue;
      }
      if (item.kind != DrawItem::Model || AtFarPlane(item)) return all;
      if (!item.mesh) continue;
      const auto it = shapes_.find(item.mesh);
      if (it == shapes_.end() || !it->second.buffers[0]) continue;  // nothing to draw
      const auto* actor = dynamic_cast<const Actor*>(item.mesh);
      glm::vec3 a, b;
      if (!PosedBox(it->second, ModelOf(item), actor ? &actor->SkinMatrices() : nullptr, a, b) || !take(viewProj, a, b))
        return all;
    }
    if (low.x > high.x) return {};
    // A pixel of room on each side besides.
    return {PixelAt(low.x, layer_.w, -2), PixelAt(low.y, layer_.h, -2), PixelAt(high.x, layer_.w, 3),
            PixelAt(high.y, layer_.h, 3)};
  }

  // The kept background into the surface: its colours everywhere, or only
  // where `colours` says (the surface's pixels from the top left) when the
  // surface holds them elsewhere; its depths where the rest of the frame
  // may test them. Copied as they are (no filtering, no conversion), each
  // one whole: the depths with their stencil.
  void CopyIn(const PixelBox& depths, const QRegion* colours) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, layer_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    if (!depths.Empty())
      glBlitFramebuffer(depths.x0, depths.y0, depths.x1, depths.y1, depths.x0, depths.y0, depths.x1, depths.y1,
                        GL_DEPTH_BUFFER_BIT | (layer_.stencil ? GL_STENCIL_BUFFER_BIT : 0), GL_NEAREST);
    if (colours) {
      for (const QRect& r : *colours) {
        const GLint y0 = layer_.h - r.y() - r.height(), y1 = layer_.h - r.y();
        glBlitFramebuffer(r.x(), y0, r.x() + r.width(), y1, r.x(), y0, r.x() + r.width(), y1, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
      }
    } else {
      glBlitFramebuffer(0, 0, layer_.w, layer_.h, 0, 0, layer_.w, layer_.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  }

  // Where on the surface (its pixels from the top left) the items from
  // `from` on may draw: a box around the models and lines, the one whose
  // depths they may test, and one around each picture and text. False when
  // that cannot be told.
  bool DrawnReach(const std::vector<const DrawItem*>& ordered, size_t from, QRegion& reach) {
    reach = QRegion();
    const QRect surface(0, 0, layer_.w, layer_.h);
    const PixelBox models = DepthReach(ordered, from);
    if (!models.Empty()) reach += QRect(models.x0, layer_.h - models.y1, models.x1 - models.x0, models.y1 - models.y0);
    const float dpr = float(devicePixelRatioF());
    // A rectangle in the widget's own units, with a pixel of room.
    auto add = [&](float x1, float y1, float x2, float y2) {
      const float l = std::min(x1, x2) * dpr, r = std::max(x1, x2) * dpr, t = std::min(y1, y2) * dpr,
                  b = std::max(y1, y2) * dpr;
      if (!(l < float(surface.width()) && t < float(surface.height()) && r > 0 && b > 0)) return;
      const int x0 = int(std::floor(std::max(l, 0.0f))) - 1, y0 = int(std::floor(std::max(t, 0.0f))) - 1;
      reach += QRect(QPoint(x0, y0), QPoint(int(std::ceil(std::min(r, float(surface.width())))) + 1,
                                            int(std::ceil(std::min(b, float(surface.height())))) + 1))
                   .intersected(surface);
    };
    for (size_t i = from; i < ordered.size(); ++i) {
      const DrawItem& item = *ordered[i];
      if (item.kind == DrawItem::Picture) {
        add(item.x1, item.y1, item.x2, item.y2);
      } else if (item.kind == DrawItem::Words) {
        if (item.text.isEmpty() || !Text2D::Shared().Font(item.font)) continue;
        float w = 0, h = 0;
        Text2D::Shared().Measure(item.text, item.font, w, h);
        if (w < 1 || h < 1) continue;
        // As Words draws it: the text's picture, two pixels wider and taller
        // than the text, at the item's own scale (which may mirror it).
        add(item.x1, item.y1, item.x1 + (std::ceil(w) + 3) * item.scaleX, item.y1 + (std::ceil(h) + 3) * item.scaleY);
      } else if (item.kind == DrawItem::Clear) {
        return false;
      }
    }
    reach &= surface;
    return true;
  }

  // Keeps the background just drawn under this frame's key. A driver that
  // cannot copy between the two leaves every later frame drawn whole.
  void KeepLayer() {
    const float dpr = float(devicePixelRatioF());
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (!MakeLayer(GLsizei(width() * dpr), GLsizei(height() * dpr))) {
      layerBroken_ = true;
      return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebufferObject());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, layer_.fbo);
    glBlitFramebuffer(0, 0, layer_.w, layer_.h, 0, 0, layer_.w, layer_.h,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (layer_.stencil ? GL_STENCIL_BUFFER_BIT : 0),
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    if (glGetError() != GL_NO_ERROR) {
      DropLayer();
      layerBroken_ = true;
      return;
    }
    layer_.key = lastKey_;
    layer_.flat = flatKeep_;
    layer_.lead = keepLead_;
    ++owner_->layersKept_;
  }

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
    GLuint buffers[2] = {};  // colour, depth and stencil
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
  std::map<unsigned, Prog*> variants_;  // made on first use, by their flags
  GLuint vao_ = 0;
  GLuint vbo_[3] = {};
  GLuint pictureSampler_ = 0;
  GLuint groundSampler_ = 0;  // see initializeGL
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
  std::vector<char> beyond_;                          // a draw's runs beyond the lamp's reach
  std::map<Wearing, Worn> worn_;                      // see FindWorn
  std::vector<int> partOf_, drawnAt_;                 // each item's part of the frame and place in the order drawn
  std::vector<int> blendsBefore_;                     // see-through pieces drawn before each place
  std::vector<std::pair<GLsizei, GLsizei>> covered_;  // a draw's covered index ranges
};

void SetGeneralProgramsOnly(bool on) { g_generalOnly = on; }
void SetBackgroundLayer(bool on) { g_backgroundLayer = on; }
void SetCoveredSkinSkip(bool on) { g_coveredSkip = on; }

void Viewport::MakeWidget() {
  if (host_ && OpenGLAvailable()) widget_ = new ViewportWidget(this, host_);
}

Viewport::~Viewport() {
  if (widget_) static_cast<ViewportWidget*>(widget_.data())->Detach();
}

namespace {

// Both frames hold the same pictures and words alone, item for item. What a
// model, a set of copies or a line shows also depends on its mesh, camera
// and light, so frames with them never count as the same.
bool SameFlatFrame(const std::vector<DrawItem>& a, const std::vector<DrawItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const DrawItem& x = a[i];
    const DrawItem& y = b[i];
    if (x.kind != DrawItem::Clear && x.kind != DrawItem::Picture && x.kind != DrawItem::Words) return false;
    if (x.kind != y.kind || x.texture != y.texture || x.x1 != y.x1 || x.y1 != y.y1 || x.x2 != y.x2 || x.y2 != y.y2 ||
        x.u1 != y.u1 || x.v1 != y.v1 || x.u2 != y.u2 || x.v2 != y.v2 || x.colour != y.colour || x.text != y.text ||
        x.font != y.font || x.scaleX != y.scaleX || x.scaleY != y.scaleY)
      return false;
  }
  return true;
}

}  // namespace

void Viewport::Present() {
  // A still picture (the desktop view's panel, the dream between its lines)
  // presented again and again is painted once: on software GL each paint of
  // the same pixels costs whole processor cores. The window paints itself
  // again from its own framebuffer when it is shown, uncovered or resized.
  const bool same = presented_ > 0 && shownChanges_ == PictureAndFontChanges() && SameFlatFrame(queued_, shown_);
  shown_ = queued_;
  shownChanges_ = PictureAndFontChanges();
  ++presented_;
  if (!widget_ && host_ && OpenGLAvailable()) MakeWidget();
  if (widget_ && widget_->isVisible() && !same && !static_cast<ViewportWidget*>(widget_.data())->ShowsAlready())
    static_cast<ViewportWidget*>(widget_.data())->ShowPresented();
}

QImage Viewport::Grab() {
  if (!widget_) return {};
  return static_cast<ViewportWidget*>(widget_.data())->Painted();
}

}  // namespace vexa::qt::kit3d
