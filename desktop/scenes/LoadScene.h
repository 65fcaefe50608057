// The scene loader: reads the current scene's file ("Scenes/" + SceneName +
// ".scn" under the data folder) into SceneText and dresses the main window
// and the scene window with it, one group of keys after the other. Each
// failing statement is skipped; a missing file applies the text read last.
#pragma once

void LoadScene();
