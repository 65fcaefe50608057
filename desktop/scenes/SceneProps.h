// SceneProps ("Scene Properties"): edits the file of the current scene, the
// one SceneName names: which reply triggers are on, and which personality,
// voice and skin the scene brings along when it is loaded. Every change is
// written to the scene file at once; there is no save or cancel step.
//
// Created on first use: shown by the scene window's properties button, or
// loaded hidden when the scene window refreshes it after a scene change.
// Closing it unloads it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QWidget>

#include <array>

#include "controls/PictureBox.h"

class SceneProps : public QWidget {
  Q_OBJECT
 public:
  SceneProps();

  QListWidget* List1;    // the personalities
  PictureBox* Image1;    // the scene picture, stretched
  QLabel* Label1;        // associated personality
  QLabel* Label2;        // associated voice
  QLabel* Label3;        // associated skin
  PictureBox* Picture1;  // associate the chosen personality
  PictureBox* Picture2;  // remove the personality
  PictureBox* Picture3;  // remove the voice
  PictureBox* Picture4;  // remove the skin
  PictureBox* Picture5;  // associate the skin on show
  QComboBox* Combo1;     // the voices: older group's modes, then the newer group's voices
  // Check1 to Check10: ideas 1 to 10; Check11 love, Check12 ego, Check13
  // libido. Index 0 is Check1.
  std::array<QCheckBox*, 13> Check{};

  // Fills the window for the current scene. Setting the trigger boxes here
  // runs none of their edits. Public: the scene window runs it after every
  // scene chosen.
  void Form_Load();
  // Box n, 1 to 13.
  void Check_Click(int n);
  void Combo1_Click();
  void Picture1_Click();
  void Picture2_Click();
  void Picture3_Click();
  void Picture4_Click();
  void Picture5_Click();

 private:
  bool rescaled_ = false;
};

// The trigger key of box n (1 to 13): "Idea1Trig" .. "Idea10Trig",
// "LoveTrig", "EgoTrig", "LibidoTrig".
QString SceneTriggerKey(int n);

// After a scene change: runs SceneProps.Form_Load, loading the window hidden
// first when it is not loaded.
void RefreshSceneProps();
