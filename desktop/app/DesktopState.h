// The program's shared state as a whole: every subsystem's state header,
// and one reset that sets them all back to their start values, as a fresh
// program has them (the tests start each case from it).
#pragma once

#include "state/AnimationState.h"
#include "state/AwarenessState.h"
#include "state/CommonState.h"
#include "state/ConversationState.h"
#include "state/MagicBallState.h"
#include "state/MusicState.h"
#include "state/PersonalityState.h"
#include "state/Scene3DState.h"
#include "state/SceneState.h"
#include "state/SequenceState.h"
#include "state/SettingsState.h"
#include "state/SkinState.h"
#include "state/SpeechState.h"
#include "state/View3DState.h"
#include "state/WordImagesState.h"

inline void ResetAllDesktopState() {
  ResetCommonState();
  ResetAnimationState();
  ResetAwarenessState();
  ResetConversationState();
  ResetMagicBallState();
  ResetMusicState();
  ResetPersonalityState();
  ResetScene3DState();
  ResetSceneState();
  ResetSequenceState();
  ResetSettingsState();
  ResetSkinState();
  ResetSpeechState();
  ResetView3DState();
  ResetWordImagesState();
}
