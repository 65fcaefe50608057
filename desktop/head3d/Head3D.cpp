/*
 * Holds the one renderer pointer: SetHead3D swaps it, Head3D checks it on each call.
 */
#include "head3d/Head3D.h"

namespace {

SpeechHead3D* g_head3d = nullptr;

}  // namespace

SpeechHead3D& Head3D() {
  if (!g_head3d) throw std::runtime_error("the 3D head has not been set up");
  return *g_head3d;
}

SpeechHead3D* SetHead3D(SpeechHead3D* head) {
  SpeechHead3D* before = g_head3d;
  g_head3d = head;
  return before;
}
