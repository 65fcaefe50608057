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
#include "qt/kit3d_copies_gl.h"
#include "qt/kit3d_gl_widget.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vexa::qt::kit3d {

namespace {

// A frame of fewer triangles than this is drawn in one piece: handing
// parts of it over early saves less than the hand-over costs.
constexpr qint64 kHandOverTriangles = 4096;
// A large frame is handed over once, when this share of its triangles
// (one part in so many) is prepared. Each hand-over wakes every rasteriser
// thread: a second one, or one at half the frame, cost more than it saved.
constexpr int kHandOverShare = 3;

// A clear empties the stencil with the depths, where the depths have one
// (Target). No drawing reads the stencil, but each depth shares a 32-bit
// word with it: software GL fills whole words as a plain fill, where
// clearing the depths alone keeps each word's stencil bits, word by word,
// which cost as much as the rest of a clear.
constexpr GLbitfield kClearAll = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
// The clear of a frame that covers every pixel (CoversEveryPixel).
constexpr GLbitfield kClearDepths = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

}  // namespace

bool g_generalOnly = false;
bool g_backgroundLayer = true;
bool g_coveredSkip = true;

ViewportWidget::ViewportWidget(Viewport* owner, QWidget* host) : QWidget(host), owner_(owner) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel
  setFocusPolicy(Qt::NoFocus);
  setGeometry(host->rect());
  host->installEventFilter(this);
  show();
}

ViewportWidget::~ViewportWidget() {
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
    for (auto& [fixed, made] : fixedVariants_)
      for (auto& [flags, p] : made)
        if (p) glDeleteProgram(p->id), delete p;
    if (flat_) glDeleteProgram(flat_->id), delete flat_;
    if (texelProgram_) glDeleteProgram(texelProgram_->id), delete texelProgram_;
    if (texelTarget_[0]) glDeleteFramebuffers(1, &texelTarget_[0]), glDeleteRenderbuffers(1, &texelTarget_[1]);
    if (pictureSampler_) glDeleteSamplers(1, &pictureSampler_);
    if (groundSampler_) glDeleteSamplers(1, &groundSampler_);
    if (enlargedSampler_) glDeleteSamplers(1, &enlargedSampler_);
  }
  DropLayer();
  DropTarget();
  doneCurrent();
}

// Whether the window shows the presented frame already: its look (what it
// draws and all that the drawing reads) is the look of the frame painted
// last. A frame with what moves by itself (a skinned model, a model on a
// bone) never counts as shown.
bool ViewportWidget::ShowsAlready() {
  if (!owner_ || !paintedLookKnown_ || paintedSize_ != size()) return false;
  return LookOf(owner_->Shown(), lookNow_) && lookNow_ == paintedLook_;
}

bool ViewportWidget::eventFilter(QObject* o, QEvent* e) {
  if (o == parent() && e->type() == QEvent::Resize) setGeometry(static_cast<QWidget*>(o)->rect());
  return QWidget::eventFilter(o, e);
}

void ViewportWidget::paintEvent(QPaintEvent* event) {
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

// Paints the frame presented last where the window does not show it
// yet: where it differs from the frame before, when that is known and the
// window showed that one; otherwise all of it. The figures of a still
// scene cover a small part of the window, and the rest of its pixels need
// neither reading back nor painting again.
void ViewportWidget::ShowPresented() {
  Current();
  if (unshownAll_ || devicePixelRatioF() != 1)
    repaint();
  else if (!unshown_.isEmpty())
    repaint(unshown_);
}

// The picture of the frame presented last at the widget's size, drawn
// when it is not drawn yet (null without OpenGL).
const QImage& ViewportWidget::Current() {
  const qreal dpr = devicePixelRatio();
  const QSize pixels = size() * dpr;
  if (picture_.isNull() || picture_.size() != pixels || paintedSize_ != size() ||
      (owner_ && paintedFrame_ != owner_->FramesPresented()) || (!owner_ && paintedFrame_ >= 0))
    Render(pixels, dpr);
  return picture_;
}

void ViewportWidget::Render(QSize pixels, qreal dpr) {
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
  // Read into the layout of the window's own pictures (32 bits,
  // 0xffRRGGBB): painting the frame is then a plain copy, where a picture
  // in the framebuffer's byte order is converted pixel by pixel on every
  // paint, which costs more than the read (a frame read whole: ReadWhole).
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
  ReadWhole(image);
  doneCurrent();
  picture_ = std::move(image);
  picture_.setDevicePixelRatio(dpr);
  unshownAll_ = true;
}

// The picture as read (bottom row first) turned upright, every pixel
// opaque: the framebuffer's alpha is no part of the frame (see-through
// pieces blend their own alpha into it), and a picture of this format
// is copied as it is onto what it is painted on.
// Four pixels a step, as one 16-byte word: the plain loop is built one
// pixel a step, and a frame whose camera moved runs it over every pixel.
void ViewportWidget::Opaque(quint32* __restrict to, const quint32* __restrict from, int n) {
  using Four = quint32 __attribute__((vector_size(16)));
  const Four alpha = {0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u};
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    Four four;
    std::memcpy(&four, from + x, sizeof four);
    four |= alpha;
    std::memcpy(to + x, &four, sizeof four);
  }
  for (; x < n; ++x) to[x] = from[x] | 0xff000000u;
}

namespace {

// A pixel read as bytes red, green, blue, alpha in the picture's layout,
// opaque.
quint32 PixelOfBytes(quint32 read) {
  const quint32 redBlue = read & 0xff00ffu;
  return (read & 0xff00u) | 0xff000000u | (redBlue << 16) | (redBlue >> 16);
}

// Rows `a` and `b` of n pixels each read as bytes red, green, blue,
// alpha, exchanged and put in the picture's layout (0xffRRGGBB), opaque;
// `a` may be `b`. Four pixels a step, as one 16-byte word.
void SwapRowsOfBytes(quint32* a, quint32* b, int n) {
  using Four = quint32 __attribute__((vector_size(16)));
  const Four alpha = {0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u};
  const Four green = {0xff00u, 0xff00u, 0xff00u, 0xff00u}, redBlue = {0xff00ffu, 0xff00ffu, 0xff00ffu, 0xff00ffu};
  const auto picture = [&](Four p) {
    const Four rb = p & redBlue;
    return (p & green) | alpha | (rb << 16) | (rb >> 16);
  };
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    Four p, q;
    std::memcpy(&p, a + x, sizeof p);
    std::memcpy(&q, b + x, sizeof q);
    p = picture(p);
    q = picture(q);
    std::memcpy(a + x, &q, sizeof q);
    std::memcpy(b + x, &p, sizeof p);
  }
  for (; x < n; ++x) {
    const quint32 p = a[x], q = b[x];
    a[x] = PixelOfBytes(q);
    b[x] = PixelOfBytes(p);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The same, eight pixels a step, each one's bytes placed by one shuffle.
__attribute__((target("avx2"))) void SwapRowsOfBytesAvx2(quint32* a, quint32* b, int n) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                         10, 9, 8, 11, 14, 13, 12, 15);
  const __m256i alpha = _mm256_set1_epi32(int(0xff000000u));
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
    const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(a + x), _mm256_or_si256(_mm256_shuffle_epi8(q, order), alpha));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + x), _mm256_or_si256(_mm256_shuffle_epi8(p, order), alpha));
  }
  SwapRowsOfBytes(a + x, b + x, n - x);
}
#endif

}  // namespace

// The whole surface into `image` (of its size), upright, in the picture's
// layout and opaque. Read in the framebuffer's own order, bytes red,
// green, blue, alpha: software GL then copies the rows as they are, where
// reading in the picture's layout has it rearrange every pixel's bytes one
// pixel at a time, which cost more than all the rest of reading a frame
// whose camera moved. The pass that turns the picture upright puts the
// bytes in place and makes the pixels opaque on the way.
void ViewportWidget::ReadWhole(QImage& image) {
  const int w = image.width(), h = image.height();
  if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
    UprightOpaque(image);
    return;
  }
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  void (*const swap)(quint32*, quint32*, int) = avx2 ? SwapRowsOfBytesAvx2 : SwapRowsOfBytes;
#else
  void (*const swap)(quint32*, quint32*, int) = SwapRowsOfBytes;
#endif
  for (int top = 0, bottom = h - 1; top <= bottom; ++top, --bottom)
    swap(reinterpret_cast<quint32*>(image.scanLine(top)), reinterpret_cast<quint32*>(image.scanLine(bottom)), w);
}

void ViewportWidget::UprightOpaque(QImage& image) {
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
bool ViewportWidget::Ready() {
  if (context_) return ready_;
  context_ = new QOpenGLContext(this);
  QSurfaceFormat format;
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  context_->setFormat(format);
  surface_ = new QOffscreenSurface(nullptr, this);
  surface_->setFormat(format);
  surface_->create();
  ready_ = context_->create() && surface_->isValid() && context_->makeCurrent(surface_) && initializeOpenGLFunctions();
  if (ready_) {
    initializeGL();
    doneCurrent();
  }
  return ready_;
}

void ViewportWidget::makeCurrent() {
  if (context_) context_->makeCurrent(surface_);
}

void ViewportWidget::doneCurrent() {
  if (context_) context_->doneCurrent();
}

// The framebuffer the frames are drawn into: colours and depths, at the
// widget's size in pixels. It keeps its pixels from one frame to the next.
// No drawing reads a stencil, so the depths are floats of their own: on
// software GL a float depth is tested and written as it is, where a depth
// of 24 bits is first converted and then shares its word with a stencil
// that every write keeps: a frame that draws its ground and sky again
// (the camera moved) costs some 1.5 % less. A float resolves depths in
// 0..1 at least as finely as 24 bits do, so every test that those told
// apart still tells them apart. A driver that cannot draw into float
// depths gets 24 bits with a stencil.
bool ViewportWidget::Target(QSize pixels) {
  if (target_.fbo && target_.w == pixels.width() && target_.h == pixels.height()) return true;
  DropTarget();
  for (const bool floats : {true, false}) {
    glGenFramebuffers(1, &target_.fbo);
    glGenRenderbuffers(2, target_.buffers);
    const GLenum formats[2] = {GL_RGBA8, floats ? GLenum(GL_DEPTH_COMPONENT32F) : GLenum(GL_DEPTH24_STENCIL8)};
    for (int b = 0; b < 2; ++b) {
      glBindRenderbuffer(GL_RENDERBUFFER, target_.buffers[b]);
      glRenderbufferStorage(GL_RENDERBUFFER, formats[b], pixels.width(), pixels.height());
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, floats ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                              GL_RENDERBUFFER, target_.buffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) break;
    DropTarget();
  }
  if (!target_.fbo) return false;
  target_.w = pixels.width();
  target_.h = pixels.height();
  // A new framebuffer holds nothing kept: the background is drawn again.
  DropLayer();
  return true;
}

void ViewportWidget::DropTarget() {
  if (target_.fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target_.fbo);
    glDeleteRenderbuffers(2, target_.buffers);
  }
  target_ = {};
}

void ViewportWidget::initializeGL() {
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
  // A picture that every pixel of a draw shows enlarged is looked up in
  // its own size alone (Enlarged): with no smaller sizes to choose from,
  // the renderer does not work out for each pixel which size it would
  // take, and takes the same one.
  glGenSamplers(1, &enlargedSampler_);
  glSamplerParameteri(enlargedSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(enlargedSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(enlargedSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(enlargedSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// Every shape is sent before the first draw: changing a buffer while
// draws of the frame are queued makes the driver finish them first.
void ViewportWidget::SendShapes() {
  for (const DrawItem& item : owner_->Shown())
    if (item.kind == DrawItem::Model && item.mesh) {
      const CachedShape& shape = ShapeOf(*item.mesh);
      const std::vector<MeshGroup>& groups = item.mesh->Groups();
      const bool ground = dynamic_cast<const Landscape*>(item.mesh) != nullptr;
      for (size_t g = 0; g < shape.groups.size() && g < groups.size(); ++g) {
        if (shape.groups[g].oneUv && groups[g].texture) TexelOf(groups[g].texture, shape.groups[g].uv);
        if (ground && groups[g].texture) FindFaded(groups[g].texture);
      }
    }
}

void ViewportWidget::paintGL() {
  if (!vao_ || !model_ || !solid_ || !plain_ || !flat_) return;
  PurgeTextures();
  PurgeShapes();
  PurgeWords();
  const float dpr = float(devicePixelRatioF());
  glViewport(0, 0, GLsizei(float(width()) * dpr), GLsizei(float(height()) * dpr));
  glBindVertexArray(vao_);
  if (owner_) SendShapes();
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  glViewport(0, 0, GLsizei(float(width()) * dpr), GLsizei(float(height()) * dpr));
  glClearColor(0, 0, 0, 1);
  if (!owner_) {
    glClear(kClearAll);
    glBindVertexArray(0);
    overLayerKnown_ = false;
    drawnKnown_ = false;
    return;
  }
  clipped_ = false;
  groundRows_ = 0;
  paintedFrame_ = owner_->FramesPresented();
  paintedSize_ = size();
  paintedLookKnown_ = LookOf(owner_->Shown(), paintedLook_);
  std::vector<const DrawItem*> ordered = Ordered(owner_->Shown());
  owner_->coveredLeftOut_ = 0;
  owner_->fadedRuns_ = 0;
  owner_->enlargedDraws_ = 0;
  // The still background: its pixels and depths as kept, or drawn (and
  // kept, the second time running that it is drawn the same: a camera
  // that moves every frame costs no copies).
  size_t still = StillLead(ordered);
  const LayerUse use = still ? PlanLayer(ordered, still) : PlanFlatLayer(ordered, still);
  if (use == LayerUse::kWhole)
    BackgroundLast(ordered, still);
  else
    late_.clear();
  FindWorn(owner_->Shown(), ordered);
  toldGround_ = nullptr;
  coloursCovered_ = use == LayerUse::kWhole && CoversEveryPixel(ordered);
  owner_->coloursUncleared_ = coloursCovered_;
  const size_t from = StartFrame(ordered, still, use);
  if (clipped_)
    DrawClipped(ordered, from);
  else
    DrawItems(ordered, from, still, use);
  RememberDrawn();
  coloursCovered_ = false;
  toldGround_ = nullptr;
  glBindVertexArray(0);
  if (use == LayerUse::kKeep && layer_.fbo && !layerBroken_) overLayerKnown_ = DrawnReach(ordered, still, overLayer_);
}

// The surface as the frame's drawing begins: the kept background copied
// in, or cleared. Returns the first item still to draw.
size_t ViewportWidget::StartFrame(const std::vector<const DrawItem*>& ordered, size_t still, LayerUse use) {
  if (use != LayerUse::kCopy) {
    glClear(coloursCovered_ ? kClearDepths : kClearAll);
    overLayerKnown_ = false;
    return 0;
  }
  // Only where this frame draws over the background, and where the
  // frame before did, does the surface differ from the kept layer.
  QRegion over;
  const bool known = DrawnReach(ordered, still, over);
  changedAll_ = !known || !overLayerKnown_;
  if (!changedAll_) {
    clipped_ = FlatChanges(ordered, still, changed_);
    if (!clipped_) changed_ = over | overLayer_;
    // Each of its rectangles is a copy and a read of its own.
    if (changed_.rectCount() > 16) changed_ = changed_.boundingRect();
  }
  CopyIn(DepthReach(ordered, still), changedAll_ ? nullptr : &changed_);
  overLayer_ = std::move(over);
  overLayerKnown_ = known;
  ++owner_->fromLayer_;
  return still;
}

// The number of corners an item draws, as its shape was sent.
GLsizei ViewportWidget::CornersOf(const DrawItem& item) const {
  GLsizei n = 0;
  if (item.kind != DrawItem::Model || !item.mesh) return n;
  const auto it = shapes_.find(item.mesh);
  if (it != shapes_.end())
    for (const CachedGroup& g : it->second.groups) n += g.count;
  return n;
}

void ViewportWidget::DrawOne(const DrawItem& item) {
  switch (item.kind) {
    case DrawItem::Clear:
      glDepthMask(GL_TRUE);
      glClear(coloursCovered_ ? kClearDepths : kClearAll);
      groundRows_ = 0;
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
}

// The items from `from` on, the background kept after its last piece
// when the plan says so.
// Software GL prepares every triangle of a frame on this thread and
// only then rasterises them on its own threads. Handed over as soon as
// the first part of a large frame's triangles is prepared, that part
// is drawn while this thread prepares the rest: the same picture, with
// the two kinds of work side by side. (Ordered puts the few-triangle
// meshes that fill much of the picture first, so their shading falls
// into the first part; a background drawn whole and not kept follows
// what stands on it, BackgroundLast.)
void ViewportWidget::DrawItems(const std::vector<const DrawItem*>& ordered, size_t from, size_t still, LayerUse use) {
  qint64 total = 0, prepared = 0;
  for (size_t at = from; at < ordered.size(); ++at) total += CornersOf(*ordered[at]);
  bool handOver = total >= 3 * kHandOverTriangles;  // three corners a triangle
  for (size_t at = from; at < ordered.size(); ++at) {
    const DrawItem& item = *ordered[at];
    if (handOver && prepared * kHandOverShare >= total) {
      glFlush();
      handOver = false;
    }
    prepared += CornersOf(item);
    DrawOne(item);
    if (use == LayerUse::kKeep && at + 1 == still) {
      flatKeep_ = item.kind == DrawItem::Picture;
      keepLead_ = still;
      KeepLayer();
    }
  }
}

// The items from `from` on, drawn only where `changed_` says (FlatChanges):
// elsewhere the surface holds their pixels already.
void ViewportWidget::DrawClipped(const std::vector<const DrawItem*>& ordered, size_t from) {
  glEnable(GL_SCISSOR_TEST);
  QRegion reach;
  for (const QRect& r : changed_) {
    glScissor(r.x(), layer_.h - r.y() - r.height(), r.width(), r.height());
    for (size_t at = from; at < ordered.size(); ++at) {
      reach = QRegion();
      FlatReach(*ordered[at], reach);
      if (reach.intersects(r)) DrawOne(*ordered[at]);
    }
  }
  glDisable(GL_SCISSOR_TEST);
}

ViewportWidget::Prog* ViewportWidget::Program(const char* vs, const char* fs) {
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

void ViewportWidget::Attribute(int index, const std::vector<float>& data, int size) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_[index]);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
  glEnableVertexAttribArray(GLuint(index));
  glVertexAttribPointer(GLuint(index), size, GL_FLOAT, GL_FALSE, 0, nullptr);
}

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
