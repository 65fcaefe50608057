/*
 * Draws many placed copies of one mesh with instanced OpenGL calls, a call per non-empty group of
 * the mesh. Each context gets its own program, vertex array and four buffers, made on the first
 * draw there and looked up by the current context afterwards, so a context must be current before
 * drawing. A draw sets the state and uniforms shared by all copies, sends the matrices once, then
 * refills three vertex buffers for each group in turn.
 */
#include "qt/kit3d_copies_gl.h"

#include <QObject>
#include <QOpenGLContext>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <map>

namespace vexa::qt::kit3d {

namespace {

// The matrix at location 3 takes locations 3 to 6, one per column, so nothing else may use those.
// The out names must match the fragment shader's inputs for the program to link.
const char* kCopyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
out vec3 vPos;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = aModel * vec4(aPos, 1.0);
  vPos = world.xyz;
  vNormal = mat3(aModel) * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

struct CopiesGL {
  GLuint program = 0, vao = 0;
  GLuint vbo[4] = {};
  // Keyed by the pointer, not the text: pass string literals, since a reused buffer holding
  // another name would return the old location. Names the program lacks are kept as -1, which
  // glUniform calls ignore.
  std::map<const char*, GLint> locations;
  GLint Loc(QOpenGLFunctions_3_3_Core& gl, const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    return locations[name] = gl.glGetUniformLocation(program, name);
  }
};

// One set per context: the viewports' contexts share nothing. A context's
// objects go with it, so only the entry is dropped when it ends.
std::map<QOpenGLContext*, CopiesGL>& PerContext() {
  // Never deleted, so a context that ends during program exit still finds the map to erase from.
  static auto* m = new std::map<QOpenGLContext*, CopiesGL>;
  return *m;
}

// A failed compile is logged but its shader is still returned; the failure then stops the link in
// Resources.
GLuint Compile(QOpenGLFunctions_3_3_Core& gl, GLenum type, const char* source) {
  const GLuint s = gl.glCreateShader(type);
  gl.glShaderSource(s, 1, &source, nullptr);
  gl.glCompileShader(s);
  GLint ok = 0;
  gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl.glGetShaderInfoLog(s, sizeof log, nullptr, log);
    DebugLine(QStringLiteral("copies shader: ") + QString::fromLatin1(log));
  }
  return s;
}

CopiesGL* Resources(QOpenGLFunctions_3_3_Core& gl) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context) return nullptr;
  auto& all = PerContext();
  auto it = all.find(context);
  // An entry without a program marks an earlier failed link: it returns null at once instead of
  // compiling again on every draw.
  if (it != all.end()) return it->second.program ? &it->second : nullptr;
  CopiesGL& r = all[context];
  QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [context] { PerContext().erase(context); });
  const GLuint v = Compile(gl, GL_VERTEX_SHADER, kCopyVertex), f = Compile(gl, GL_FRAGMENT_SHADER, kModelFragment);
  const GLuint p = gl.glCreateProgram();
  gl.glAttachShader(p, v);
  gl.glAttachShader(p, f);
  gl.glLinkProgram(p);
  // An attached shader is only marked for deletion here and goes with the program.
  gl.glDeleteShader(v);
  gl.glDeleteShader(f);
  GLint ok = 0;
  gl.glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    DebugLine(QStringLiteral("copies shader program not linked"));
    gl.glDeleteProgram(p);
    return nullptr;
  }
  r.program = p;
  gl.glGenVertexArrays(1, &r.vao);
  gl.glGenBuffers(4, r.vbo);
  return &r;
}

void Attribute(QOpenGLFunctions_3_3_Core& gl, GLuint buffer, GLuint index, const std::vector<float>& data, int size) {
  gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // The pointer call below records the buffer bound now, so the bind must come first.
  gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
  gl.glEnableVertexAttribArray(index);
  gl.glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, 0, nullptr);
}

}  // namespace

void DrawCopies(QOpenGLFunctions_3_3_Core& gl, const DrawItem& item, const Camera& camera, float aspect,
                const std::function<GLuint(int)>& textureOf) {
  if (!item.mesh || !item.instances || item.instances->empty()) return;
  // Read before anything here binds a vertex array, so it can be put back at the end.
  GLint boundVao = 0;
  gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundVao);
  CopiesGL* r = Resources(gl);
  if (!r) return;
  const Mesh& mesh = *item.mesh;
  const glm::vec3 eye(camera.Position().x, camera.Position().y, camera.Position().z);
  const glm::vec3 at(camera.LookAt().x, camera.LookAt().y, camera.LookAt().z);
  // With eye and target equal the view direction would have no length and the matrix would be NaN,
  // so the view looks along +Z.
  const glm::mat4 view = glm::lookAtLH(eye, at == eye ? eye + glm::vec3(0, 0, 1) : at, glm::vec3(0, 1, 0));
  const glm::mat4 viewProj =
      glm::perspectiveLH_NO(glm::radians(camera.Fov()), aspect, camera.Near(), camera.Far()) * view;

  gl.glBindVertexArray(r->vao);
  gl.glEnable(GL_DEPTH_TEST);
  gl.glDepthFunc(GL_LEQUAL);
  gl.glDepthMask(mesh.DepthWrite() ? GL_TRUE : GL_FALSE);
  if (mesh.Blending()) {
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    gl.glDisable(GL_BLEND);
  }
  gl.glUseProgram(r->program);
  gl.glUniformMatrix4fv(r->Loc(gl, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  const Material& m = Materials::Shared().Get(mesh.MaterialId());
  gl.glUniform4f(r->Loc(gl, "uAmbient"), m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a);
  gl.glUniform4f(r->Loc(gl, "uDiffuse"), m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a * m.opacity);
  const Lights& lights = Lights::Shared();
  const Rgba ga = lights.GlobalAmbient();
  gl.glUniform1i(r->Loc(gl, "uLit"), lights.Lighting());
  gl.glUniform3f(r->Loc(gl, "uGlobalAmbient"), ga.r, ga.g, ga.b);
  const PointLight* light = lights.Active();
  gl.glUniform1i(r->Loc(gl, "uLightOn"), light != nullptr);
  if (light) {
    gl.glUniform3f(r->Loc(gl, "uLightPos"), light->position.x, light->position.y, light->position.z);
    gl.glUniform3f(r->Loc(gl, "uLightColour"), light->colour.r, light->colour.g, light->colour.b);
    gl.glUniform1f(r->Loc(gl, "uLightRange"), light->range);
  }
  gl.glUniform3f(r->Loc(gl, "uEye"), eye.x, eye.y, eye.z);
  // An alpha reference of 51 becomes 0.2; without the test, -1 lies below every alpha.
  gl.glUniform1f(r->Loc(gl, "uAlphaCut"), mesh.AlphaTest() ? float(mesh.AlphaRef()) / 255.0f : -1.0f);
  gl.glUniform1i(r->Loc(gl, "uTexture"), 0);
  gl.glActiveTexture(GL_TEXTURE0);

  // The placements: a matrix is four vec4 attributes, one step per copy.
  const std::vector<float>& matrices = *item.instances;
  gl.glBindBuffer(GL_ARRAY_BUFFER, r->vbo[3]);
  gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(matrices.size() * sizeof(float)), matrices.data(), GL_STREAM_DRAW);
  for (GLuint c = 0; c < 4; ++c) {
    gl.glEnableVertexAttribArray(3 + c);
    // Matrices lie 64 bytes apart; column 2, for example, feeds location 5 from byte 32.
    gl.glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                             reinterpret_cast<const void*>(uintptr_t(c * 4 * sizeof(float))));
    gl.glVertexAttribDivisor(3 + c, 1);
  }
  // Rounds down: 40 floats give 2 copies, and the 8 left over are not drawn.
  const GLsizei count = GLsizei(matrices.size() / 16);
  for (const MeshGroup& g : mesh.Shape()) {
    if (!g.VertexCount()) continue;
    const GLuint tex = g.texture ? textureOf(g.texture) : 0;
    gl.glUniform1i(r->Loc(gl, "uTextured"), tex != 0);
    gl.glBindTexture(GL_TEXTURE_2D, tex);
    Attribute(gl, r->vbo[0], 0, g.positions, 3);
    Attribute(gl, r->vbo[1], 1, g.normals, 3);
    Attribute(gl, r->vbo[2], 2, g.uvs, 2);
    gl.glDrawArraysInstanced(GL_TRIANGLES, 0, g.VertexCount(), count);
  }
  // Depth clears obey this mask, so a blended mesh must not leave it off.
  gl.glDepthMask(GL_TRUE);
  gl.glBindVertexArray(GLuint(boundVao));
}

}  // namespace vexa::qt::kit3d
