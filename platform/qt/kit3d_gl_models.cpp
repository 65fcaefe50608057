// The viewports' models: the programs a mesh is drawn with, made for the
// state of its draw, and the draw itself.
#include <charconv>
#include <cmath>
#include <sstream>

#include "qt/kit3d_copies_gl.h"
#include "qt/kit3d_gl_widget.h"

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
#ifdef VERTEX_LAMP
out float vLamp;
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
#ifdef VERTEX_LAMP
  // The lamp's light at the corner, on the side the eye sees there (both
  // sides lit alike); whether the lamp reaches stays the pixels' question.
  vec3 corner = normalize(uNormalMatrix * normal);
  if (dot(corner, uEye - world.xyz) < 0.0) corner = -corner;
  vec3 toLamp = uLightPos - world.xyz;
  vLamp = max(dot(corner, toLamp / max(length(toLamp), 0.0001)), 0.0);
#endif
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

}  // namespace

const char* const kModelFragment = R"(#version 330 core
in vec3 vPos;
in vec3 vNormal;
in vec2 vUv;
#ifdef VERTEX_LAMP
in float vLamp;
#endif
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
#ifdef IN_REACH
    if (true) {
#else
    if (d < uLightRange) {
#endif
      vec3 l = toLight / max(d, 0.0001);
#ifdef VERTEX_LAMP
      light += uDiffuse.rgb * uLightColour * vLamp;
#else
      light += uDiffuse.rgb * uLightColour * max(dot(n, l), 0.0);
#endif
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

namespace {

// The values a model's fragment programs read that stay the same across a
// draw, with their types as the vertex program hands them on.
struct DrawValue {
  const char *type, *name;
};
constexpr DrawValue kDrawValues[] = {{"bool", "uTextured"},      {"vec4", "uAmbient"},  {"vec4", "uDiffuse"},
                                     {"vec4", "uSpecular"},      {"vec4", "uEmissive"}, {"float", "uPower"},
                                     {"vec3", "uGlobalAmbient"}, {"vec3", "uLightPos"}, {"vec3", "uLightColour"},
                                     {"float", "uLightRange"},   {"vec3", "uEye"},      {"float", "uAlphaCut"},
                                     {"vec4", "uTexel"},         {"vec3", "uLightSum"}, {"vec3", "uGlow"}};

}  // namespace

// The fragment program's values of the draw become the vertex program's
// uniforms, handed on to the fragment program unchanged (flat: every
// pixel takes them as they are). Software GL reads each uniform for every
// few pixels it shades, one lane at a time with a bounds check, which on a
// ground or a sky filling the view costs more than the rest of their
// shading; an input handed on flat is read once for each block of pixels,
// and the vertex program's reads are paid once for each few vertices.
// The same names reach the drawing as uniforms, so the draw sets them as
// it sets the other programs' ones.
void ViewportWidget::ForwardDrawValues(std::string& vertex, std::string& fragment) {
  std::string declared, handed;
  for (const DrawValue& v : kDrawValues) {
    std::string uniform = "uniform ";
    uniform.append(v.type).append(" ").append(v.name).append(";");
    const auto at = fragment.find(uniform);
    if (at == std::string::npos) continue;
    // No input is a bool: one is handed on as a number.
    const bool flag = std::strcmp(v.type, "bool") == 0;
    const char* type = flag ? "int" : v.type;
    std::string flat = "f";
    flat.append(v.name + 1);
    std::string input = "flat in ";
    input.append(type).append(" ").append(flat).append(";\n#define ").append(v.name).append(" ");
    input.append(flag ? "(" : "").append(flat).append(flag ? " != 0)" : "");
    fragment.replace(at, uniform.size(), input);
    declared.append(uniform).append("\nflat out ").append(type).append(" ").append(flat).append(";\n");
    handed.append("  ").append(flat).append(" = ").append(v.name).append(flag ? " ? 1 : 0;\n" : ";\n");
  }
  const std::string main = "void main() {\n";
  const auto body = vertex.find(main);
  if (body == std::string::npos) return;
  vertex.insert(body + main.size(), handed);
  vertex.insert(body, declared);
}

// The programs of a draw may be made with its values written in
// (FixedValues): "type name literal" a line. Each such uniform of the
// fragment program becomes a constant of that value. Software GL then
// folds what it computes from them once, where each value handed on
// (ForwardDrawValues) costs its reads for every block of pixels; the
// arithmetic on the values is the same, so are the colours.
namespace {

void FixValues(std::string& fragment, const std::string& fixed) {
  std::istringstream lines(fixed);
  std::string type, name, literal;
  while (lines >> type >> name >> literal) {
    std::string uniform = "uniform ";
    uniform.append(type).append(" ").append(name).append(";");
    const auto at = fragment.find(uniform);
    if (at == std::string::npos) continue;
    std::string constant = "const ";
    constant.append(type).append(" ").append(name).append(" = ").append(literal).append(";");
    fragment.replace(at, uniform.size(), constant);
  }
}

// A literal that reads back as exactly the float, whatever the locale.
std::string Literal(float v) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, v);
  std::string s(text, error == std::errc() ? end : text);
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// Adds the line of one value to `fixed` (FixValues), and clears
// `finite` for a value that is not a number.
void AddFixed(std::string& fixed, bool& finite, const char* type, const char* name,
              std::initializer_list<float> values) {
  std::string literal = values.size() > 1 ? std::string(type) + "(" : std::string();
  for (const float v : values) {
    finite = finite && std::isfinite(v);
    literal += Literal(v) + ",";
  }
  literal.pop_back();
  if (values.size() > 1) literal += ")";
  fixed.append(type).append(" ").append(name).append(" ").append(literal).append("\n");
}

// The values `fixed` and the one texel `colour`, when there are values.
std::string WithTexel(const std::string& fixed, const glm::vec4& colour) {
  if (fixed.empty()) return fixed;
  std::string with = fixed;
  bool finite = true;
  AddFixed(with, finite, "vec4", "uTexel", {colour.r, colour.g, colour.b, colour.a});
  return finite ? with : fixed;
}

}  // namespace

ViewportWidget::Prog* ViewportWidget::Variant(unsigned flags, const std::string& fixed) {
  // Fixed values make a program for each set of them: past a few sets,
  // the values are handed on as before.
  constexpr int kMostFixed = 64;
  if (fixed.empty()) {
    const auto it = variants_.find(flags);
    if (it != variants_.end()) return it->second;
  } else {
    const auto set = fixedVariants_.find(fixed);
    if (set != fixedVariants_.end()) {
      const auto it = set->second.find(flags);
      if (it != set->second.end()) return it->second;
    }
    if (fixedMade_ >= kMostFixed) return Variant(flags);
  }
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
  if (flags & kInReach) define(fragment, "IN_REACH");
  if (flags & kVertexLamp) define(vertex, "VERTEX_LAMP"), define(fragment, "VERTEX_LAMP");
  FixValues(fragment, fixed);
  if (flags & kFlat) ForwardDrawValues(vertex, fragment);
  // The lamp's place and the eye's, unless the vertex program reads them
  // already to hand them on.
  for (const char* read : {"uniform vec3 uLightPos;", "uniform vec3 uEye;"})
    if ((flags & kVertexLamp) && vertex.find(read) == std::string::npos)
      vertex.insert(vertex.find('\n') + 1, std::string(read) + "\n");
  Prog* made = Program(vertex.c_str(), fragment.c_str());
  if (fixed.empty()) return variants_[flags] = made;
  ++fixedMade_;
  return fixedVariants_[fixed][flags] = made;
}

// The program for the flags (without the fixed values when it cannot be
// made with them), or the general one of its kind when that variant
// cannot be made.
ViewportWidget::Prog* ViewportWidget::VariantOr(unsigned flags, const std::string& fixed) {
  Prog* p = Variant(flags, fixed);
  if (!p && !fixed.empty()) p = Variant(flags);
  return p ? p : flags & kPlain ? plain_ : flags & kSolid ? solid_ : model_;
}

glm::mat4 ViewportWidget::ViewProjection(glm::vec3* eyeOut) {
  const Camera& cam = owner_->GetCamera();
  const float aspect = height() > 0 ? float(width()) / float(height()) : 1.0f;
  const glm::vec3 eye(cam.Position().x, cam.Position().y, cam.Position().z);
  const glm::vec3 at(cam.LookAt().x, cam.LookAt().y, cam.LookAt().z);
  const glm::mat4 view = glm::lookAtLH(eye, at == eye ? eye + glm::vec3(0, 0, 1) : at, glm::vec3(0, 1, 0));
  const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(cam.Fov()), aspect, cam.Near(), cam.Far());
  if (eyeOut) *eyeOut = eye;
  return proj * view;
}

glm::mat4 ViewportWidget::ModelOf(const DrawItem& item) {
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

// What a model's draw reads, worked out before it draws; false when it
// draws nothing (a piece cut away whole, a shape with no GL copy).
bool ViewportWidget::PrepareModel(const DrawItem& item, ModelDraw& d) {
  const Mesh& mesh = *item.mesh;
  d.mesh = &mesh;
  d.viewProj = ViewProjection(&d.eye);
  d.model = ModelOf(item);
  d.m = &Materials::Shared().Get(mesh.MaterialId());
  if (CutAway(mesh)) return false;
  const Material& m = *d.m;
  const Lights& lights = Lights::Shared();
  d.ga = lights.GlobalAmbient();
  d.light = lights.Active();
  d.lit = lights.Lighting();
  auto black = [](const Rgba& c) { return c.r == 0 && c.g == 0 && c.b == 0; };
  const bool unseenLight =
      !d.light || black(d.light->colour) || (black(m.diffuse) && (m.power <= 0 || black(m.specular)));
  d.plain = !mesh.AlphaTest() && (!d.lit || unseenLight);
  d.far = AtFarPlane(item);
  d.late = std::find(late_.begin(), late_.end(), &item) != late_.end();
  d.normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
  const auto* actor = dynamic_cast<const Actor*>(&mesh);
  d.bones = actor ? &actor->SkinMatrices() : nullptr;
  d.boneCount = d.bones ? std::min(kMaxBones, int(d.bones->size() / 16)) : 0;
  d.shape = &mesh.Shape();
  d.cached = &ShapeOf(mesh);
  if (!d.cached->buffers[0]) return false;
  CoveredNow(item, *d.cached, covered_);
  for (const auto& [from, n] : covered_) owner_->coveredLeftOut_ += n / 3;
  d.groups = std::min(d.shape->size(), d.cached->groups.size());
  return true;
}

GLuint ViewportWidget::GroupTexture(const ModelDraw& d, size_t g) {
  const MeshGroup& group = (*d.shape)[g];
  return group.texture ? TextureOf(group.texture) : 0u;
}

// The program variant the draw's state allows (see VariantFlag).
unsigned ViewportWidget::ModelFlags(const ModelDraw& d) {
  const CachedShape& cached = *d.cached;
  unsigned flags = d.plain ? kPlain : d.mesh->AlphaTest() ? 0u : kSolid;
  if (!cached.skinned || !d.boneCount)
    flags |= kNoSkin;
  else if (cached.oneBone)
    flags |= kOneBone;
  // A shape of few vertices, not posed by bones, hands the draw's values
  // on from its vertices (ForwardDrawValues): a ground, a sky, a prop.
  if ((flags & kNoSkin) && cached.taken.size() <= kFlatVertices) flags |= kFlat;
  bool textured = false;
  for (size_t g = 0; g < d.groups && !textured; ++g) textured = cached.groups[g].count && GroupTexture(d, g);
  if (!textured) flags |= kNoTexture;
  if (!d.plain) {
    if (!d.lit)
      flags |= kUnlit;
    else if (!d.light)
      flags |= kNoLight | kLit;
    else if (!(d.m->power > 0))
      flags |= kNoShine | kLit;
    else
      flags |= kLit;
  }
  if (d.ground && !d.plain && d.lit && d.light && !(d.m->power > 0)) flags |= kVertexLamp;
  return flags;
}

// Every uniform of a draw but the groups' own (texture, skinning).
void ViewportWidget::ModelUniforms(Prog* p, const ModelDraw& d) {
  const Material& m = *d.m;
  const Rgba& ga = d.ga;
  const PointLight* light = d.light;
  const bool lit = d.lit, plain = d.plain;
  glUniformMatrix4fv(p->Loc(this, "uModel"), 1, GL_FALSE, glm::value_ptr(d.model));
  glUniformMatrix4fv(p->Loc(this, "uViewProj"), 1, GL_FALSE, glm::value_ptr(d.viewProj));
  glUniformMatrix3fv(p->Loc(this, "uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(d.normalMatrix));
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
  if (plain) glUniform3f(p->Loc(this, "uGlow"), lit ? m.emissive.r : 0, lit ? m.emissive.g : 0, lit ? m.emissive.b : 0);
  glUniform1i(p->Loc(this, "uLightOn"), light != nullptr);
  if (light) {
    glUniform3f(p->Loc(this, "uLightPos"), light->position.x, light->position.y, light->position.z);
    glUniform3f(p->Loc(this, "uLightColour"), light->colour.r, light->colour.g, light->colour.b);
    glUniform1f(p->Loc(this, "uLightRange"), light->range);
  }
  glUniform3f(p->Loc(this, "uEye"), d.eye.x, d.eye.y, d.eye.z);
  glUniform1i(p->Loc(this, "uFar"), d.far);
  glUniform1f(p->Loc(this, "uAlphaCut"), d.mesh->AlphaTest() ? float(d.mesh->AlphaRef()) / 255.0f : -1.0f);
  glUniform1i(p->Loc(this, "uTexture"), 0);
  if (d.boneCount) glUniformMatrix4fv(p->Loc(this, "uBones"), d.boneCount, GL_FALSE, d.bones->data());
}

// The values of a ground's or a backdrop's draw that stay as they are
// while the camera moves, as ModelUniforms sets them, for its programs to
// be made with (FixValues): all but the lamp's place and the eye's. Empty
// for other draws (a prop's material would make programs of its own), for
// the general programs, and for a value that is not a number.
std::string ViewportWidget::FixedValues(const ModelDraw& d) {
  if (g_generalOnly || !(d.flags & kFlat) || !(d.ground || d.far)) return {};
  const Material& m = *d.m;
  const Rgba& ga = d.ga;
  std::string fixed;
  bool finite = true;
  const auto add = [&](const char* type, const char* name, std::initializer_list<float> values) {
    AddFixed(fixed, finite, type, name, values);
  };
  const auto flag = [&](const char* name, bool on) {
    fixed.append("bool ").append(name).append(on ? " true\n" : " false\n");
  };
  bool textured = true;
  for (size_t g = 0; g < d.groups; ++g) textured = textured && (!d.cached->groups[g].count || GroupTexture(d, g));
  if (textured) flag("uTextured", true);
  add("vec4", "uAmbient", {m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a});
  add("vec4", "uDiffuse", {m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a * m.opacity});
  add("vec4", "uSpecular", {m.specular.r, m.specular.g, m.specular.b, m.specular.a});
  add("vec4", "uEmissive", {m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a});
  add("float", "uPower", {m.power});
  flag("uLit", d.lit);
  add("vec3", "uGlobalAmbient", {ga.r, ga.g, ga.b});
  if (d.plain && d.lit)
    add("vec3", "uLightSum", {ga.r + m.ambient.r, ga.g + m.ambient.g, ga.b + m.ambient.b});
  else if (d.plain)
    add("vec3", "uLightSum", {m.diffuse.r, m.diffuse.g, m.diffuse.b});
  if (d.plain) add("vec3", "uGlow", {d.lit ? m.emissive.r : 0, d.lit ? m.emissive.g : 0, d.lit ? m.emissive.b : 0});
  flag("uLightOn", d.light != nullptr);
  if (d.light) {
    add("vec3", "uLightColour", {d.light->colour.r, d.light->colour.g, d.light->colour.b});
    add("float", "uLightRange", {d.light->range});
  }
  add("float", "uAlphaCut", {d.mesh->AlphaTest() ? float(d.mesh->AlphaRef()) / 255.0f : -1.0f});
  return finite ? fixed : std::string();
}

// The draw's depth and blend state, and its shape's buffers bound.
void ViewportWidget::BindModel(const ModelDraw& d) {
  const Mesh& mesh = *d.mesh;
  const CachedShape& cached = *d.cached;
  glEnable(GL_DEPTH_TEST);
  // Drawn after what stands on it, a ground leaves a pixel at the same
  // depth to what was drawn there, as what was drawn after it took it.
  glDepthFunc(d.late && mesh.DepthWrite() ? GL_LESS : GL_LEQUAL);
  glDepthMask(mesh.DepthWrite() ? GL_TRUE : GL_FALSE);
  if (mesh.Blending()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  glUseProgram(d.program->id);
  ModelUniforms(d.program, d);
  glActiveTexture(GL_TEXTURE0);
  if (d.ground) glBindSampler(0, groundSampler_);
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
}

// The runs of triangles that lie wholly beyond the lamp's reach take no
// light from it: drawn with the program made without the lamp, they
// show the same colours for less (the ground far from the lamp, most of
// the landscape). The runs of a ground seen so far off and at such a
// slant that every pixel of them looks up a size of its picture that has
// faded to one colour (FindFaded) are drawn with that colour, without the
// lookups, which cost more than the rest of a far ground's drawing. Only
// where the order of a mesh's own triangles cannot change the picture: it
// hides what lies behind it. Leaves `runKinds_` empty when every run is
// drawn with the draw's own program.
void ViewportWidget::FindRunKinds(ModelDraw& d) {
  const Mesh& mesh = *d.mesh;
  const CachedShape& cached = *d.cached;
  const PointLight* light = d.light;
  std::vector<char>& kinds = runKinds_;
  kinds.clear();
  std::fill(std::begin(d.kinds), std::end(d.kinds), nullptr);
  d.kinds[kReached] = d.program;
  d.faded = nullptr;
  if (g_generalOnly || mesh.Blending() || !mesh.DepthWrite()) return;
  const bool lamp = !d.plain && d.lit && light;
  // One picture over every group (a ground's own), not cut by its alpha.
  int texture = 0;
  for (size_t g = 0; g < d.groups && texture >= 0; ++g)
    if (cached.groups[g].count) {
      const int t = (*d.shape)[g].texture;
      texture = t && (!texture || t == texture) ? t : -1;
    }
  const auto fade = faded_.find(texture);
  if (d.ground && texture > 0 && !mesh.AlphaTest() && !(d.flags & kNoTexture) && fade != faded_.end() &&
      fade->second.level >= 0)
    d.faded = &fade->second;
  // The eye's axes as the view turns it (ViewProjection), and the size of
  // a pixel at a depth of one.
  const Camera& cam = owner_->GetCamera();
  const glm::vec3 at(cam.LookAt().x, cam.LookAt().y, cam.LookAt().z);
  const glm::vec3 forward = glm::normalize(at == d.eye ? glm::vec3(0, 0, 1) : at - d.eye);
  const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), forward);
  const float pixels = float(height()) * float(devicePixelRatioF());
  if (!(glm::length(right) > 1e-6f) || !(pixels > 0)) d.faded = nullptr;
  if (!lamp && !d.faded) return;
  const glm::mat3 axes(glm::normalize(right), glm::cross(forward, glm::normalize(right)), forward);
  const float perPixel = 2 * std::tan(glm::radians(cam.Fov()) / 2) / pixels;
  const glm::mat4 mvp = d.viewProj * d.model;
  bool used[kRunKinds] = {};
  kinds.assign(cached.runs.size(), kReached);
  // A ground's runs are told outside the view here, as its draws would
  // tell them (DrawInView), once; how its lamp reaches them is kept.
  d.told = d.faded && !d.far;
  const bool told = d.told;
  const std::vector<char>* reaches = lamp && d.ground ? &LampReaches(d) : nullptr;
  for (size_t r = 0; r < cached.runs.size(); ++r) {
    const CachedShape::Run& run = cached.runs[r];
    if (run.always) continue;
    if (told && OutsideView(run.low, run.high, mvp)) {
      kinds[r] = kOutside;
      continue;
    }
    if (run.low.x > run.high.x) continue;
    int kind = reaches ? int((*reaches)[r]) : lamp ? int(LampReach(run, d.model, *light)) : int(kReached);
    if (d.faded && (told || !OutsideView(run.low, run.high, mvp)) &&
        FadedRun(d, run, axes, perPixel, float(d.faded->level)))
      kind |= kFaded;
    owner_->fadedRuns_ += (kind & kFaded) != 0;
    kinds[r] = char(kind);
    used[kind] = true;
  }
  const unsigned unlamped = (d.flags & ~(kNoShine | kVertexLamp)) | kNoLight;
  // The faded runs' programs are made with their one colour too.
  const std::string fadedFixed = d.faded ? WithTexel(d.fixed, d.faded->colour) : d.fixed;
  bool any = false;
  for (int k = 1; k < kRunKinds; ++k) {
    if (!used[k]) continue;
    any = true;
    d.kinds[k] =
        VariantOr((k & kBeyond ? unlamped : d.flags) | (k & kFaded ? kOneTexel : 0u) | (k & kWithin ? kInReach : 0u),
                  k & kFaded ? fadedFixed : d.fixed);
    glUseProgram(d.kinds[k]->id);
    ModelUniforms(d.kinds[k], d);
    if (d.faded)
      glUniform4f(d.kinds[k]->Loc(this, "uTexel"), d.faded->colour.r, d.faded->colour.g, d.faded->colour.b,
                  d.faded->colour.a);
  }
  if (any)
    glUseProgram(d.program->id);
  else
    kinds.clear();
}

// The place (as last sent, in the model's own space) and the texture
// coordinate of the corner at `index` of the draw's indices, read through
// the vertex it shares; false when either is missing.
bool ViewportWidget::WeldedCorner(const ModelDraw& d, size_t index, glm::vec4& place, glm::vec2& uv) {
  const CachedShape& c = *d.cached;
  const size_t v = c.weld[index];
  if (v >= c.taken.size() || v * 3 + 2 >= c.moved.size()) return false;
  place = glm::vec4(c.moved[v * 3], c.moved[v * 3 + 1], c.moved[v * 3 + 2], 1);
  const auto [g, corner] = c.taken[v];
  const std::vector<float>& uvs = (*d.shape)[g].uvs;
  if (size_t(corner) * 2 + 1 >= uvs.size()) return false;
  uv = glm::vec2(uvs[size_t(corner) * 2], uvs[size_t(corner) * 2 + 1]);
  return true;
}

// How a lamp reaches the run's box, placed by the model's matrix: kBeyond
// when it reaches no point of it, kWithin when it reaches every one, with
// room for rounding either way.
ViewportWidget::RunKind ViewportWidget::LampReach(const CachedShape::Run& run, const glm::mat4& model,
                                                  const PointLight& light) {
  glm::vec3 low(1e30f), high(-1e30f);
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 corner(model * glm::vec4(k & 1 ? run.high.x : run.low.x, k & 2 ? run.high.y : run.low.y,
                                             k & 4 ? run.high.z : run.low.z, 1));
    low = glm::min(low, corner);
    high = glm::max(high, corner);
  }
  const glm::vec3 at(light.position.x, light.position.y, light.position.z);
  const float reach = std::max(light.range, 0.0f) * 1.001f + 1e-3f, within = light.range * 0.999f - 1e-3f;
  const glm::vec3 gap = at - glm::clamp(at, low, high), far = glm::max(at - low, high - at);
  if (glm::dot(gap, gap) > reach * reach) return kBeyond;
  return within > 0 && glm::dot(far, far) < within * within ? kWithin : kReached;
}

// How the lamp reaches each run of the draw (LampReach), worked out again
// only when the shape, the model's matrix or the lamp's place or reach has
// changed since: a ground and its lamp stay where they are while the
// camera moves.
const std::vector<char>& ViewportWidget::LampReaches(const ModelDraw& d) {
  const CachedShape& c = *d.cached;
  CachedShape::Reaches& reaches = c.reaches;
  const PointLight& light = *d.light;
  const glm::vec3 at(light.position.x, light.position.y, light.position.z);
  if (reaches.of.size() == c.runs.size() && reaches.revision == c.revision && reaches.layout == c.layout &&
      reaches.model == d.model && reaches.at == at && reaches.range == light.range)
    return reaches.of;
  reaches.revision = c.revision;
  reaches.layout = c.layout;
  reaches.model = d.model;
  reaches.at = at;
  reaches.range = light.range;
  reaches.of.assign(c.runs.size(), kReached);
  for (size_t r = 0; r < c.runs.size(); ++r) {
    const CachedShape::Run& run = c.runs[r];
    if (!run.always && run.low.x <= run.high.x) reaches.of[r] = LampReach(run, d.model, light);
  }
  return reaches.of;
}

namespace {

// Four floats worked on at once, each as the same sum, product or
// quotient of its own would be: the same values as one at a time.
using Four = float __attribute__((vector_size(16)));
using FourMasks = int __attribute__((vector_size(16)));

Four Each(float f) { return Four{f, f, f, f}; }
Four Magnitude(Four v) { return Four(FourMasks(v) & 0x7fffffff); }
// std::max of each pair: a, unless a < b.
Four Larger(Four a, Four b) {
  const FourMasks less = a < b;
  return Four((FourMasks(b) & less) | (FourMasks(a) & ~less));
}
// glm::dot of a vector with each of four, as glm adds its products.
Four Dot(const glm::vec3& v, const Four (&w)[3]) { return v.x * w[0] + v.y * w[1] + v.z * w[2]; }

}  // namespace

// Whether every pixel of the run looks up a size of its picture at or
// past `level`, with half a size to spare: software GL takes the size
// nearest to log2 of the most texels that a step of one pixel across or
// down crosses along either axis of the picture. Told at every corner of
// the run's triangles, each seen in its own plane: a step on the screen
// moves the point seen along the plane, by the pixel's size at its depth
// plus as far along the eye's ray as the plane's slant to it takes. A
// triangle's three corners are told side by side (Four), each with the
// arithmetic it would have alone.
bool ViewportWidget::FadedRun(const ModelDraw& d, const CachedShape::Run& run, const glm::mat3& eyeAxes, float perPixel,
                              float level) const {
  const Four least = Each(std::exp2(level));
  const std::vector<CachedShape::Plane>& planes = FadedPlanes(d);
  if (run.first % 3 || size_t(run.first + run.count) / 3 > planes.size()) return false;
  for (GLsizei i = run.first; i + 3 <= run.first + run.count; i += 3) {
    const CachedShape::Plane& t = planes[size_t(i) / 3];
    if (t.state == CachedShape::Plane::kMissing) return false;
    if (t.state == CachedShape::Plane::kFlat) continue;  // no area, no pixel
    // The texels crossed along the larger axis for a step along the plane.
    auto texels = [&t](const Four(&step)[3]) {
      const Four a = (t.g22 * Dot(t.e1, step) - t.g12 * Dot(t.e2, step)) / t.det;
      const Four b = (t.g11 * Dot(t.e2, step) - t.g12 * Dot(t.e1, step)) / t.det;
      return Larger(Magnitude(a * t.t1.x + b * t.t2.x), Magnitude(a * t.t1.y + b * t.t2.y));
    };
    // The corners, the fourth lane a copy of the first.
    Four ray[3];
    for (int axis = 0; axis < 3; ++axis)
      ray[axis] = Four{t.p[0][axis], t.p[1][axis], t.p[2][axis], t.p[0][axis]} - d.eye[axis];
    const Four depth = Dot(eyeAxes[2], ray), slant = Dot(t.n, ray);
    if (!(depth[0] > 0 && depth[1] > 0 && depth[2] > 0)) return false;
    const Four size = depth * perPixel, acrossTurn = glm::dot(eyeAxes[0], t.n) / slant,
               downTurn = glm::dot(eyeAxes[1], t.n) / slant;
    Four across[3], down[3];
    for (int axis = 0; axis < 3; ++axis) {
      across[axis] = size * (eyeAxes[0][axis] - ray[axis] * acrossTurn);
      down[axis] = size * (eyeAxes[1][axis] - ray[axis] * downTurn);
    }
    const FourMasks told = (Magnitude(slant) > 0) & (Larger(texels(across), texels(down)) >= least);
    if (!(told[0] && told[1] && told[2])) return false;
  }
  return true;
}

// The triangles of the draw's shape as FadedRun measures them, worked out
// again only when the shape, the model's matrix or the picture's size has
// changed since: a ground stays where it is while the camera moves.
const std::vector<ViewportWidget::CachedShape::Plane>& ViewportWidget::FadedPlanes(const ModelDraw& d) {
  const CachedShape& c = *d.cached;
  CachedShape::Planes& planes = c.planes;
  const size_t triangles = c.weld.size() / 3;
  if (planes.of.size() == triangles && planes.revision == c.revision && planes.layout == c.layout &&
      planes.model == d.model && planes.size == d.faded->size)
    return planes.of;
  planes.revision = c.revision;
  planes.layout = c.layout;
  planes.model = d.model;
  planes.size = d.faded->size;
  planes.of.assign(triangles, {});
  for (size_t i = 0; i < triangles; ++i) {
    CachedShape::Plane& t = planes.of[i];
    glm::vec2 uv[3];
    bool read = true;
    for (int k = 0; k < 3 && read; ++k) {
      glm::vec4 place;
      read = WeldedCorner(d, i * 3 + size_t(k), place, uv[k]);
      if (!read) break;
      t.p[k] = glm::vec3(d.model * place);
      uv[k] *= d.faded->size;
    }
    if (!read) continue;  // kMissing
    t.e1 = t.p[1] - t.p[0];
    t.e2 = t.p[2] - t.p[0];
    t.n = glm::cross(t.e1, t.e2);
    t.g11 = glm::dot(t.e1, t.e1);
    t.g12 = glm::dot(t.e1, t.e2);
    t.g22 = glm::dot(t.e2, t.e2);
    t.det = t.g11 * t.g22 - t.g12 * t.g12;
    t.t1 = uv[1] - uv[0];
    t.t2 = uv[2] - uv[0];
    t.state = t.det > 0 ? CachedShape::Plane::kTold : CachedShape::Plane::kFlat;
  }
  return planes.of;
}

int ViewportWidget::FacingOf(const ModelDraw& d, const CachedGroup& g) const {
  return d.mayCull && !(g.declared && d.mesh->CullMode() == 1) ? g.facing : 0;
}

// The one texel a group shows (TexelOf), when it is drawn with it.
const glm::vec4* ViewportWidget::GroupTexel(const ModelDraw& d, size_t at) {
  const CachedGroup& g = d.cached->groups[at];
  const MeshGroup& group = (*d.shape)[at];
  if (!d.mayTexel || !g.oneUv || !group.texture || !GroupTexture(d, at)) return nullptr;
  const auto it = texels_.find(TexelKey(group.texture, g.uv));
  return it == texels_.end() ? nullptr : &it->second;
}

// The groups from `at` on that one draw takes: they follow each other
// and look alike. Returns the first group after them.
size_t ViewportWidget::GroupRun(ModelDraw& d, size_t at, GroupDraw& run) {
  const CachedShape& cached = *d.cached;
  const CachedGroup& g = cached.groups[at];
  run.first = g.first;
  run.tex = GroupTexture(d, at);
  run.skinned = g.skinned && d.boneCount > 0;
  run.facing = FacingOf(d, g);
  run.one = GroupTexel(d, at);
  run.count = g.count;
  size_t i = at + 1;
  for (; i < d.groups; ++i) {
    const CachedGroup& next = cached.groups[i];
    const glm::vec4* nextOne = next.count ? GroupTexel(d, i) : run.one;
    if (next.count && (GroupTexture(d, i) != run.tex || (next.skinned && d.boneCount > 0) != run.skinned ||
                       FacingOf(d, next) != run.facing || (run.one == nullptr) != (nextOne == nullptr) ||
                       (run.one && *run.one != *nextOne)))
      break;
    run.count += next.count;
  }
  return i;
}

// One draw of a run of groups, with the program its texel allows.
void ViewportWidget::DrawGroupRun(ModelDraw& d, const GroupDraw& run) {
  if (run.one && !d.texel) {
    d.texel = VariantOr(d.flags | kOneTexel, d.fixed);
    if (d.texel == d.general) d.texel = nullptr;  // no such program: the general one looks the texel up
    if (d.texel) {
      glUseProgram(d.texel->id);
      ModelUniforms(d.texel, d);
    }
  }
  Prog* const now = run.one && d.texel ? d.texel : d.general;
  if (now != d.program) {
    d.program = now;
    glUseProgram(d.program->id);
  }
  Prog* p = d.program;
  if (p == d.texel) glUniform4f(p->Loc(this, "uTexel"), run.one->r, run.one->g, run.one->b, run.one->a);
  if (run.facing) {
    // Facing the eye, a face is clockwise on the screen in the kit's
    // left-handed view when it turns counter-clockwise seen from outside.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace((run.facing > 0) != d.mirrored ? GL_CW : GL_CCW);
  } else {
    glDisable(GL_CULL_FACE);
  }
  glUniform1i(p->Loc(this, "uTextured"), run.tex != 0);
  glBindTexture(GL_TEXTURE_2D, run.tex);
  glUniform1i(p->Loc(this, "uSkinned"), run.skinned);
  // A backdrop is moved to the far plane after the view's test; runs told
  // outside the view already are of no kind drawn.
  const std::vector<char>* kinds = runKinds_.empty() ? nullptr : &runKinds_;
  const bool cull = !d.far && !(kinds && d.told);
  DrawUncovered(*d.cached, run.first, run.count, d.viewProj * d.model, cull, kinds, kReached);
  if (!kinds) return;
  for (int k = 1; k < kRunKinds; ++k) {
    Prog* q = d.kinds[k];
    if (!q) continue;
    glUseProgram(q->id);
    glUniform1i(q->Loc(this, "uTextured"), run.tex != 0);
    glUniform1i(q->Loc(this, "uSkinned"), run.skinned);
    DrawUncovered(*d.cached, run.first, run.count, d.viewProj * d.model, cull, kinds, char(k));
  }
  glUseProgram(p->id);
}

void ViewportWidget::Model(const DrawItem& item) {
  ModelDraw d;
  if (!PrepareModel(item, d)) return;
  const Mesh& mesh = *d.mesh;
  const CachedShape& cached = *d.cached;
  d.ground = dynamic_cast<const Landscape*>(&mesh) != nullptr;
  d.flags = ModelFlags(d);
  // A ground is lit by its lamp at its corners (kVertexLamp) by the
  // general programs too.
  d.fixed = FixedValues(d);
  d.program = VariantOr(g_generalOnly ? d.flags & (kPlain | kSolid | kVertexLamp) : d.flags, d.fixed);
  BindModel(d);
  // Groups one after another that look alike are one draw: their
  // indices follow each other.
  // A closed group's faces turned from the eye are left out where they
  // must be hidden: the mesh covers what lies behind it (no cut-outs, no
  // blending, depth written) and the near plane cuts none of it. Which
  // winding the eye sees of a face turned towards it depends on the turn
  // the model's matrix gives (a mirror swaps it).
  d.mayCull = cached.anyClosed && !mesh.AlphaTest() && !mesh.Blending() && mesh.DepthWrite() && !d.far &&
              WhollyAhead(cached, d.model, d.bones, d.eye);
  d.mirrored = glm::determinant(glm::mat3(d.model)) < 0;
  FindRunKinds(d);
  // A textured group whose corners share one texture coordinate is
  // drawn with the program given that one texel (made, and given the
  // draw's uniforms, on first use).
  d.mayTexel = !g_generalOnly && !(d.flags & kNoTexture) && runKinds_.empty();
  d.general = d.program;
  // A backdrop is drawn at the far plane only where nothing was drawn:
  // not in the rows a ground drawn before covers whole. Left out of the
  // drawing, their pixels cost nothing, where each would be tested
  // against the ground's depth and left as it is.
  // A backdrop's picture (a sky all around) is as a rule shown many
  // times its size.
  const bool enlarged = d.far && !g_generalOnly && Enlarged(d);
  if (enlarged) glBindSampler(0, enlargedSampler_), ++owner_->enlargedDraws_;
  const bool scissored = d.far && groundRows_ > 0 && !glIsEnabled(GL_SCISSOR_TEST);
  if (scissored) {
    const float dpr = float(devicePixelRatioF());
    const GLint w = GLint(float(width()) * dpr), h = GLint(float(height()) * dpr);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, groundRows_, w, std::max(0, h - groundRows_));
  }
  for (size_t i = 0; i < d.groups;) {
    if (!cached.groups[i].count) {
      ++i;
      continue;
    }
    GroupDraw run;
    i = GroupRun(d, i, run);
    DrawGroupRun(d, run);
  }
  if (scissored) glDisable(GL_SCISSOR_TEST);
  if (d.ground && !mesh.Blending() && mesh.DepthWrite() && !mesh.AlphaTest() && !g_generalOnly)
    groundRows_ = std::max(groundRows_, &mesh == toldGround_ ? toldRows_ : RowsUnderGround(d));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  for (GLuint a : {1u, 2u, 3u, 4u}) glDisableVertexAttribArray(a);
  if (d.ground || enlarged) glBindSampler(0, 0);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

// Whether every pixel that the draw's triangles may cover, and those a
// pixel or two beside them that the renderer's differences read, shows
// every texel of its picture at least twice as wide as a pixel both ways
// (with a factor of the square root of two for a renderer that measures
// the step diagonally): the renderer then takes the picture's own size,
// filtered as when enlarged, whatever its smaller sizes, and looking up
// that size alone shows the same. False when it cannot be told (a
// triangle reaching behind the eye, a group without a picture's size).
// Across a triangle on the screen, u/w, v/w and 1/w change linearly, so
// each texel coordinate's step per pixel is a linear function over the
// square of 1/w: no larger than its largest value at the corners over the
// smallest square of 1/w there, both taken two pixels out.
bool ViewportWidget::Enlarged(const ModelDraw& d) const {
  const CachedShape& c = *d.cached;
  const float dpr = float(devicePixelRatioF());
  const glm::vec2 half(float(width()) * dpr / 2, float(height()) * dpr / 2);
  const glm::mat4 mvp = d.viewProj * d.model;
  constexpr float kRoom = 2;  // pixels
  for (size_t g = 0; g < d.groups; ++g) {
    const CachedGroup& group = c.groups[g];
    if (!group.count) continue;
    const QImage* image = (*d.shape)[g].texture ? Textures::Shared().Image((*d.shape)[g].texture) : nullptr;
    if (!image || image->isNull()) return false;
    const glm::vec2 texels(float(image->width()), float(image->height()));
    for (GLsizei i = group.first; i + 3 <= group.first + group.count; i += 3) {
      glm::vec4 clip[3];
      glm::vec2 uv[3];
      for (int k = 0; k < 3; ++k) {
        glm::vec4 place;
        if (!WeldedCorner(d, size_t(i) + size_t(k), place, uv[k])) return false;
        clip[k] = mvp * place;
        uv[k] *= texels;
      }
      auto beyond = [&](int axis, float side) {
        for (const glm::vec4& p : clip)
          if (!(side * p[axis] > p.w)) return false;
        return true;
      };
      if (beyond(0, 1) || beyond(0, -1) || beyond(1, 1) || beyond(1, -1) ||
          (clip[0].w <= 0 && clip[1].w <= 0 && clip[2].w <= 0))
        continue;  // wholly outside the view
      // In pixels: each corner's place, 1/w and u/w, v/w.
      glm::vec2 s[3];
      glm::vec3 f[3];  // 1/w, u/w, v/w
      for (int k = 0; k < 3; ++k) {
        if (!(clip[k].w > 1e-6f)) return false;
        const float q = 1 / clip[k].w;
        s[k] = (glm::vec2(clip[k]) * q + 1.0f) * half;
        f[k] = glm::vec3(q, uv[k] * q);
      }
      const glm::vec2 e1 = s[1] - s[0], e2 = s[2] - s[0];
      const float det = e1.x * e2.y - e1.y * e2.x;
      if (!(std::abs(det) > 1e-6f)) continue;  // no area, no pixel
      // The gradients of 1/w, u/w and v/w across the screen.
      const glm::vec3 d1 = f[1] - f[0], d2 = f[2] - f[0];
      const glm::vec3 gx = (d1 * e2.y - d2 * e1.y) / det, gy = (d2 * e1.x - d1 * e2.x) / det;
      float lowQ = 1e30f, most = 0;
      for (int k = 0; k < 3; ++k) lowQ = std::min(lowQ, f[k].x);
      lowQ -= kRoom * (std::abs(gx.x) + std::abs(gy.x));
      if (!(lowQ > 0)) return false;
      for (int axis = 1; axis < 3; ++axis)
        for (const glm::vec3& grad : {gx, gy}) {
          // d(u/w / 1/w) = (grad(u/w) * (1/w) - (u/w) * grad(1/w)) / (1/w)^2,
          // whose top is linear across the screen.
          const glm::vec3 top(grad[axis] * gx.x - gx[axis] * grad.x, grad[axis] * gy.x - gy[axis] * grad.x, 0);
          float at = 0;
          for (int k = 0; k < 3; ++k) at = std::max(at, std::abs(grad[axis] * f[k].x - f[k][axis] * grad.x));
          most = std::max(most, at + kRoom * (std::abs(top.x) + std::abs(top.y)));
        }
      if (!(most / (lowQ * lowQ) * std::sqrt(2.0f) <= 0.5f)) return false;
    }
  }
  return true;
}

// Whether the ray through the middle of pixel (x, y) (from the bottom
// left) meets a ground that spans the box low..high (in the world, its
// eye above the ground where it stands): it reaches the ground's lowest
// height inside the box and nearer than the far plane. Going down from
// above the ground to below its lowest point inside its span, the ray
// must pass through the ground's surface there, which hides the pixel.
// The surface's size in pixels is given: asked of the widget for each
// pixel, it cost more than the test.
bool ViewportWidget::CoveredByGround(const glm::dvec3& eye, const glm::dmat4& unproject, const glm::dvec3& low,
                                     const glm::dvec3& high, glm::dvec2 pixels, GLint x, GLint y) {
  const glm::dvec4 far =
      unproject * glm::dvec4((double(x) + 0.5) / pixels.x * 2 - 1, (double(y) + 0.5) / pixels.y * 2 - 1, 1, 1);
  if (!(far.w != 0)) return false;
  const glm::dvec3 ray = glm::dvec3(far) / far.w - eye;  // to the far plane
  if (!(ray.y < 0)) return false;
  const double t = (eye.y - low.y) / -ray.y;  // a share of the way to the far plane
  const glm::dvec3 at = eye + t * ray;
  return t < 0.999 && at.x > low.x && at.x < high.x && at.z > low.z && at.z < high.z;
}

// The rows of the surface, from the bottom up, that a ground of the draw
// certainly covers: 0 when it cannot be told. The ground is a surface of
// heights over its span, placed without a turn; the eye stands over its
// span and above it, with room for the near plane. The pixels whose rays
// meet the ground (CoveredByGround) are those whose rays go down into a
// convex part of the plane at its lowest height (its span, nearer than
// the far plane): seen from the eye, a convex part of the picture. So
// down each column they are a run from the bottom up to one row, and
// across the picture that row is lowest in the first or the last column:
// the run of each of those two is found by halving, and the rows up to
// the lower one are covered in every column, less two for the
// rasteriser's rounding and one for the rays' own.
GLint ViewportWidget::RowsUnderGround(const ModelDraw& d) const {
  const CachedShape& c = *d.cached;
  const glm::mat4& m = d.model;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      if (col != row && col != 3 && m[col][row] != 0) return 0;
  if (!(m[0][0] > 0 && m[1][1] > 0 && m[2][2] > 0 && m[3][3] == 1) || !c.boxed || c.now[0].x > c.now[1].x) return 0;
  auto world = [&m](const glm::vec3& p) { return glm::dvec3(glm::vec3(m * glm::vec4(p, 1))); };
  const glm::dvec3 eye(d.eye), low = world(c.now[0]), high = world(c.now[1]);
  const glm::dvec3 room = (high - low) * 1e-4 + 1e-3;
  const glm::dvec3 inLow = low + room, inHigh = high - room;
  if (!(eye.x > inLow.x && eye.x < inHigh.x && eye.z > inLow.z && eye.z < inHigh.z)) return 0;
  // The near plane cuts nothing of the ground around the eye: every
  // triangle of it within that reach of the eye lies below it.
  const Camera& cam = owner_->GetCamera();
  const double aspect = height() > 0 ? double(width()) / double(height()) : 1.0;
  const double tan = std::tan(glm::radians(double(cam.Fov())) / 2);
  const double reach = std::abs(double(cam.Near())) * std::sqrt(1 + tan * tan * (1 + aspect * aspect)) * 1.5 + 1;
  auto near = [&](const glm::dvec3& a, const glm::dvec3& b) {
    return a.x <= eye.x + reach && b.x >= eye.x - reach && a.z <= eye.z + reach && b.z >= eye.z - reach &&
           b.y >= eye.y - reach;
  };
  const size_t shared = c.moved.size() / 6;
  for (const CachedShape::Run& r : c.runs) {
    if (r.always) return 0;
    if (r.low.x > r.high.x || !near(world(r.low), world(r.high))) continue;
    for (GLsizei i = r.first; i + 3 <= r.first + r.count && i + 3 <= GLsizei(c.weld.size()); i += 3) {
      glm::vec3 a(1e30f), b(-1e30f);
      for (GLsizei k = i; k < i + 3; ++k) {
        const size_t v = c.weld[size_t(k)];
        if (v >= shared) return 0;
        const glm::vec3 p(c.moved[v * 3], c.moved[v * 3 + 1], c.moved[v * 3 + 2]);
        a = glm::min(a, p);
        b = glm::max(b, p);
      }
      if (near(world(a), world(b))) return 0;
    }
  }
  const glm::dmat4 unproject = glm::inverse(glm::dmat4(d.viewProj));
  const float dpr = float(devicePixelRatioF());
  const GLint w = GLint(float(width()) * dpr), h = GLint(float(height()) * dpr);
  const glm::dvec2 pixels(double(float(width()) * dpr), double(float(height()) * dpr));
  GLint rows = h;
  for (const GLint x : {GLint(0), w - 1}) {
    if (x < 0 || !CoveredByGround(eye, unproject, low, high, pixels, x, 0)) return 0;
    GLint in = 0, out = rows;  // covered up to `in`; `out` need not be told
    while (out - in > 1) {
      const GLint mid = in + (out - in) / 2;
      (CoveredByGround(eye, unproject, low, high, pixels, x, mid) ? in : out) = mid;
    }
    rows = std::min(rows, in + 1);
  }
  return std::max(0, rows - 3);
}

}  // namespace vexa::qt::kit3d
