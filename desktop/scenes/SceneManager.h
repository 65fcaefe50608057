// SceneManager: the scene window ("Scenes"), a narrow tool window beside the
// main window. It lists the scenes of the scene folder and loads the one the
// user clicks, carries the Trig, Alt and Sound switches of the current scene,
// the skin selector, the button of the scene properties and its own minimise
// and hide buttons; and it hosts the skin engine's hue, size and volume
// sliders. The skin gives it its picture, outline and control places.
//
// The window is loaded once, by start-up's first use of it, and stays loaded
// (hidden when closed) until the exit sequence unloads every window.
//
// The scene handlers live in desktop/scenes/SceneManager.cpp, the sliders'
// in desktop/skins/SceneWindowSliders.cpp.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include "controls/PictureBox.h"
#include "controls/ucSlider.h"
#include "qt/timer.h"
#include "state/SkinState.h"

class QCloseEvent;

class SceneManager : public QWidget {
  Q_OBJECT
 public:
  SceneManager();

  // --- Controls ---------------------------------------------------------------
  QListWidget* List1;   // the scene list: one line per scene file, its name
  QCheckBox* Check1;    // "Trig": scene triggers on replies
  QCheckBox* Check2;    // "Alt": show the alternate picture now
  QCheckBox* Check3;    // "Sound": scene sounds
  QComboBox* Combo1;    // skin selector, "Choose Skin"
  PictureBox* Image1;   // minimise
  PictureBox* Image2;   // hide
  PictureBox* Image3;   // scene properties
  ucSlider* ucSlider1;  // hidden: skin by number, 1 to the skins listed
  ucSlider* ucSlider2;  // skin hue, 0 to 100
  ucSlider* ucSlider3;  // main window width in pixels, 200 to 1920
  ucSlider* ucSlider4;  // wave-out volume, 0 to 100

  // The settings and the skin shown in the window's boxes: scene triggers
  // and sounds on, the volume, the main window's width, the skin's number
  // and hue. Each runs the box's handler as a change by hand does; the hue
  // can be read back.
  void ShowTriggersOn(bool on) { Check1->setChecked(on); }
  void ShowSoundOn(bool on) { Check3->setChecked(on); }
  bool ShownTriggersOn() const { return Check1->isChecked(); }
  bool ShownSoundOn() const { return Check3->isChecked(); }
  void ShowVolume(int volume) { ucSlider4->setValue(volume); }
  void ShowMainWindowWidth(int px) { ucSlider3->setValue(px); }
  void ShowSkinNumber(int n) { ucSlider1->setValue(n); }
  void ShowSkinHue(int hue) { ucSlider2->setValue(hue); }
  int ShownSkinHue() const { return ucSlider2->Value(); }
  // The last row of the scene list that names `scene`, -1 for none.
  int SceneRow(const QString& scene) const {
    int row = -1;
    for (int i = 0; i < List1->count(); ++i)
      if (List1->item(i)->text() == scene) row = i;
    return row;
  }
  // The skin's elements of the window under the skin's names
  // (SceneWindowMinimizeButton, SceneWindowExitButton,
  // SceneWindowPropertiesButton, SceneWindowSoundCheck, SceneWindowAltCheck,
  // SceneWindowTrigCheck, SceneWindowComboBox, SceneWindowListBox,
  // SceneWindowSoundSlider, SceneWindowHueSlider), as the main window's are;
  // the scene list drawn anew.
  QRect SkinElementPlace(const QString& element) const;
  void PlaceSkinElement(const QString& element, const QRect& place);
  void RedrawSceneList() { List1->update(); }
  // The captions over the right end of the three sliders on show: "Size",
  // "Hue" and "Volume"; each follows its slider wherever the skin puts it.
  QLabel* SizeCaption;
  QLabel* HueCaption;
  QLabel* VolumeCaption;
  vexa::qt::Timer Timer2{500, false, this};  // delay and lock of the hue

  // --- Scenes (desktop/scenes) ----------------------------------------------------
  // Runs once, from the constructor.
  void Form_Load();
  void List1_Click();
  // Loads the scene SceneName names (the caller sets it first), once the
  // first greeting has been given.
  void LoadSMScene(short sceneIndex);
  void Check1_Click();
  void Check2_Click();
  void Check3_Click();
  void Combo1_Click();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();

  // --- Skin engine's sliders (SceneWindowSliders.cpp) --------------------------------
  // Tints the skin pictures on show by the hue slider's change since
  // CurrentSkinHue. A failing step ends it and goes to the caller.
  void ChangeSkinHue();
  void ucSlider1_MouseUp();
  void ucSlider2_MouseDown();
  void ucSlider2_Change();
  void ucSlider2_Click();
  void ucSlider2_MouseUp();
  void Timer2_Timer();
  void ucSlider3_Change();
  void ucSlider3_MouseUp();
  void ucSlider4_Change();
  // Moves the chat window, and this window too when `includingThis`, off the
  // main window after it grew.
  void KeepClearOfMainWindow(bool includingThis);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // Builds the list from the scene folder: names holding "Vexa" first.
  void FillSceneList();
  void FillSkinList();
};

// The wave-out volume word for a volume slider value 0 to 100: the value's
// share of 65535, halves to even, in both 16-bit halves.
quint32 VolumeWord(int percent);

// What the scenes and their window ask of the layers above them: the skins
// (which paint the scene window too) choose a skin by name, lay the main
// window's skin out again for its new size and tint every skin picture on
// show by a hue, and the conversation's chat window, when it is loaded,
// steps aside as the main window grows. The program that composes the
// windows sets them (app/Compose.cpp); unset, a scene keeps the skin on show.
struct SceneWindowComposer {
  void (*ChooseSkin)(const QString& name) = nullptr;
  void (*LayOutSkinForSize)() = nullptr;
  void (*TintSkin)(QWidget& sceneWindow, int hue) = nullptr;
  QWidget* (*LoadedChatWindow)() = nullptr;
};
inline SceneWindowComposer ComposeSceneWindow;
// Through the hooks above, each doing nothing while its hook is unset.
void ChooseSceneSkin(const QString& name);
void LayOutSkinForSize();
