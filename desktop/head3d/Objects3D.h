// The 3D objects of the 3D views: set up once by Init3DEngine, used by
// every 3D window, the speech events and the desktop view, and kept until
// the process ends. The engine, the scene, the 2D screen, the companion's
// viewport, the light and the loaded head, which other subsystems use too,
// stand with the 3D views' state (state/View3DState.h).
#pragma once

#include <QString>

#include <functional>

#include "head3d/Head3D.h"
#include "qt/kit3d.h"
#include "state/View3DState.h"

namespace kit3d = vexa::qt::kit3d;

inline kit3d::Input* Input3D = nullptr;
// Textures, fonts, lights and materials are the kit's own, one each.
inline kit3d::Textures& Textures3D() { return kit3d::Textures::Shared(); }
inline kit3d::Text2D& Text2D() { return kit3d::Text2D::Shared(); }
inline kit3d::Lights& Lights3D() { return kit3d::Lights::Shared(); }
inline kit3d::Materials& Materials3D() { return kit3d::Materials::Shared(); }

// The viewports of the dream window's picture, the news window's head
// panel, the 3D head window's picture and the full-screen desktop view (the
// 3D companion window's is with the shared objects).
inline kit3d::Viewport* DreamViewport = nullptr;
inline kit3d::Viewport* NewsViewport = nullptr;
inline kit3d::Viewport* HeadViewport = nullptr;
inline kit3d::Viewport* DesktopViewport = nullptr;

// The background of both head views.
inline QString HeadBackgroundPath;
inline int HeadBackgroundTexture = 0;
inline int DreamBackgroundTexture = 0;
// The dream line, as last wrapped and drawn, and its font's id.
inline QString DreamText;
inline QString DreamTextWrapped;
inline int DreamFontId = 0;
inline int HairMaterial = 0;

// Called on each pass of the render loop while the companion window is
// shown (the companion window itself draws on its own frame timer).
inline std::function<void()> CompanionSceneFrame;
