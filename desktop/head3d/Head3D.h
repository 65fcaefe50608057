// What the speech and the lip-sync ask of the 3D head: set a morph weight of
// the head, and draw one of the three 3D surfaces again (the head window,
// the news window's head, the dream window's text). The 3D subsystem puts
// its renderer here once it has set the head up; until then every call
// fails, as calls on 3D objects that do not exist yet do.
#pragma once

#include <QString>

#include <stdexcept>

#include "state/AnimationState.h"
#include "state/SpeechState.h"

enum class Surface3D { Head, News, Dream };

class SpeechHead3D {
 public:
  virtual ~SpeechHead3D() = default;
  // Makes the surface's viewport the render target.
  virtual void SelectViewport(Surface3D surface) = 0;
  // A morph target of the head ("Face1Ahh", "Face1Ooh"), 0 to 1; it stays
  // until set again.
  virtual void SetMorph(const QString& target, float weight) = 0;
  // One frame of the surface: select its viewport, clear, its background
  // over the surface's size, then the head and its hair (or the wrapped
  // dream text, centred), and present.
  virtual void Redraw(Surface3D surface) = 0;
};

// Throws std::runtime_error while no renderer is installed.
SpeechHead3D& Head3D();
// Installs the renderer (not owned; nullptr removes it); returns the
// previous one.
SpeechHead3D* SetHead3D(SpeechHead3D* head);
