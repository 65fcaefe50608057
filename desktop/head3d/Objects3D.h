// The shared 3D objects of the program: set up once by Init3DEngine, used
// by every 3D window, the speech events and the desktop view, and kept
// until the process ends.
#pragma once

#include <QString>

#include <functional>

#include "head3d/Head3D.h"
#include "qt/kit3d.h"

namespace kit3d = vexa::qt::kit3d;

inline kit3d::Engine* Engine3D = nullptr;
inline kit3d::Scene* Scene3D = nullptr;
inline kit3d::Screen2D* Screen2D = nullptr;
inline kit3d::Input* Input3D = nullptr;
// Textures, fonts, lights and materials are the kit's own, one each.
inline kit3d::Textures& Textures3D() { return kit3d::Textures::Shared(); }
inline kit3d::Text2D& Text2D() { return kit3d::Text2D::Shared(); }
inline kit3d::Lights& Lights3D() { return kit3d::Lights::Shared(); }
inline kit3d::Materials& Materials3D() { return kit3d::Materials::Shared(); }

// The five viewports: the dream window's picture, the news window's head
// panel, the 3D head window's picture, the full-screen desktop view and the
// 3D companion window.
inline kit3d::Viewport* DreamViewport = nullptr;
inline kit3d::Viewport* NewsViewport = nullptr;
inline kit3d::Viewport* HeadViewport = nullptr;
inline kit3d::Viewport* DesktopViewport = nullptr;
inline kit3d::Viewport* CompanionViewport = nullptr;

// The head, its hair and last-run profile are loaded (once per run).
inline bool HeadModelLoaded = false;
// The background of both head views.
inline QString HeadBackgroundPath;
inline int HeadBackgroundTexture = 0;
inline int DreamBackgroundTexture = 0;
// The dream line, as last wrapped and drawn, and its font's id.
inline QString DreamText;
inline QString DreamTextWrapped;
inline int DreamFontId = 0;
inline int HairMaterial = 0;
inline int Light3D = 0;

// Called on each pass of the render loop while the companion window is
// shown (the companion window itself draws on its own frame timer).
inline std::function<void()> CompanionSceneFrame;
