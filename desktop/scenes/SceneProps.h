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

  // What the other folders ask of the window, each choice or tick made as
  // by hand: the personality chosen in the list, trigger box n (1 to 13),
  // the voice chosen (-1 for none) among the voices listed, and the
  // captions of the personality, voice and skin associated, in that order.
  void ChoosePersonality(int row) { List1->setCurrentRow(row); }
  void SetTrigger(int n, bool on) { Check.at(n - 1)->setChecked(on); }
  bool TriggerOn(int n) const { return Check.at(n - 1)->isChecked(); }
  int VoiceCount() const { return Combo1->count(); }
  void ChooseVoice(int index) { Combo1->setCurrentIndex(index); }
  int ChosenVoice() const { return Combo1->currentIndex(); }
  QStringList AssociationCaptions() const { return {Label1->text(), Label2->text(), Label3->text()}; }

 private:
  bool rescaled_ = false;
};

// The trigger key of box n (1 to 13): "Idea1Trig" .. "Idea10Trig",
// "LoveTrig", "EgoTrig", "LibidoTrig".
QString SceneTriggerKey(int n);

// After a scene change: runs SceneProps.Form_Load, loading the window hidden
// first when it is not loaded.
void RefreshSceneProps();
