// The viewports' instanced drawing of a mesh's copies (grass, scattered
// props): one draw call for all copies instead of one per copy.
#pragma once

#include <QOpenGLFunctions_3_3_Core>

#include <functional>

#include "qt/kit3d.h"

namespace vexa::qt::kit3d {

// The fragment shader the viewports' models are lit by: copies are lit by
// the same one (the material values they do not set stay zero).
extern const char* const kModelFragment;

// Draws item.mesh once at each model matrix of item.instances on the
// current context, lit like the viewport's models, with `textureOf` giving
// the context's texture of a kit texture id. Leaves the vertex array that
// was bound bound again.
void DrawCopies(QOpenGLFunctions_3_3_Core& gl, const DrawItem& item, const Camera& camera, float aspect,
                const std::function<GLuint(int)>& textureOf);

}  // namespace vexa::qt::kit3d
