#include "awareness/Sequence.h"
#include "scenes/LoadScene.h"
#include "state/SequenceState.h"
#include "state/SettingsState.h"

void LoadSequenceScene() {
  if (!SequenceOn || !SequenceScenePending) return;
  const int n = SequenceStep;
  if (n >= 1 && n <= 20) {
    const QString& scene = SequenceSteps[n - 1].Scene;
    // Step 12 leaves the scene alone while step 1's scene is on show.
    const bool held = n == 12 && SceneName == SequenceSteps[0].Scene;
    if (!scene.isEmpty() && scene != SceneName && !held) {
      SceneName = scene;
      LoadScene();
    }
  }
  SequenceScenePending = false;
}
