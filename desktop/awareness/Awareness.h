// Awareness: the editor of the companion's awareness. Three emotion
// strengths (love, ego, libido) and ten ideas, each a text with a strength,
// with their behaviour switches. Every change goes at once into the
// program's awareness values; a strength, an idea text, the libido switch
// and the ideas-only switch also go at once into the engine, the other
// switches at the next start (through the settings file). The window also
// keeps the saved awareness profiles, the randomiser ("Schitzo") and the
// way into the sequencer.
//
// Setting a control from code runs its handler at once, as a user's change
// does: the profile loader and the randomiser rely on the handlers to carry
// values into the program and the engine. Closing the window unloads it.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QWidget>

#include <array>

#include "controls/PictureBox.h"
#include "controls/ucSlider.h"
#include "qt/timer.h"

class QCloseEvent;
struct ProfileRecord;

class Awareness : public QWidget {
  Q_OBJECT
 public:
  Awareness();

  ucSlider* ucSlider1;  // love
  ucSlider* ucSlider2;  // ego
  ucSlider* ucSlider3;  // libido
  ucSlider* ucSlider4;  // idea 1 ...
  ucSlider* ucSlider5;
  ucSlider* ucSlider6;
  ucSlider* ucSlider7;
  ucSlider* ucSlider8;
  ucSlider* ucSlider9;
  ucSlider* ucSlider10;
  ucSlider* ucSlider11;
  ucSlider* ucSlider12;
  ucSlider* ucSlider13;  // ... idea 10
  QCheckBox* Check1;     // Universe Code
  QCheckBox* Check2;     // libido switch
  QCheckBox* Check3;     // ego switch (hidden)
  QCheckBox* Check4;     // love switch (hidden)
  QCheckBox* Check5;     // idea 1 switch ... (all hidden)
  QCheckBox* Check6;
  QCheckBox* Check7;
  QCheckBox* Check8;
  QCheckBox* Check9;
  QCheckBox* Check10;
  QCheckBox* Check11;
  QCheckBox* Check12;
  QCheckBox* Check13;
  QCheckBox* Check14;  // ... idea 10 switch
  QCheckBox* Check16;  // the randomiser switch
  QCheckBox* Check19;  // ideas only
  QLineEdit* Text1;    // idea 1 text ...
  QLineEdit* Text2;
  QLineEdit* Text3;
  QLineEdit* Text4;
  QLineEdit* Text5;
  QLineEdit* Text6;
  QLineEdit* Text7;
  QLineEdit* Text8;
  QLineEdit* Text9;
  QLineEdit* Text10;     // ... idea 10 text
  QLineEdit* Text11;     // Universe Code number
  QLineEdit* Text12;     // randomiser interval in milliseconds
  QListWidget* List1;    // saved profiles
  PictureBox* Picture1;  // the randomiser's tick animation
  PictureBox* Picture2;  // its four frames, hidden
  PictureBox* Picture3;
  PictureBox* Picture4;
  PictureBox* Picture5;
  PictureBox* Picture6;    // Randomize
  PictureBox* Picture7;    // load profile
  PictureBox* Picture8;    // update profile
  PictureBox* Picture9;    // save as a new profile
  PictureBox* Picture10;   // delete profile
  PictureBox* Picture22;   // about ideas only
  PictureBox* Picture23;   // the sequencer
  vexa::qt::Timer Timer1;  // the randomiser's tick

  // The randomiser's own values; they outlive the window, so that closing
  // and opening it again keeps them.
  static inline short UniverseTimes = 3;
  static inline int CKeep = 0;
  static inline int Crunch = 0;

  // Slider n (1 to 13), idea box n (1 to 10), switch box n (2 to 14).
  ucSlider* Slider(int n) const { return sliders_[n]; }
  QLineEdit* IdeaBox(int n) const { return ideaBoxes_[n]; }
  QCheckBox* SwitchBox(int n) const { return switchBoxes_[n]; }
  // The switches as the window shows them, in record order: love, ego,
  // libido, idea 1 to idea 10.
  std::array<bool, 13> Switches() const;
  // The name of the selected profile; empty when none is selected.
  QString SelectedProfile() const;
  // The captions painted on the background, each with the place its line
  // takes in the window's pixels.
  struct Caption {
    QString text;
    QRect place;
  };
  QList<Caption> CaptionPlaces() const;

  void Form_Load();
  void Form_Unload();
  // The handler of ucSlider<n>.
  void ucSlider_Change(int n);
  // The handler of the idea box Text<n> (1 to 10).
  void Text_Change(int n);
  void Text11_Change();
  void Text12_Change();
  // The handler of the switch box Check<n> (2 to 14).
  void Check_Click(int n);
  void Check16_Click();
  void Check19_Click();
  void Picture6_Click();
  void Picture7_Click();
  void Picture8_Click();
  void Picture9_Click();
  void Picture10_Click();
  void Picture22_Click();
  void Picture23_Click();
  void Timer1_Timer();
  // One draw of all thirteen strengths, passed on through the sliders.
  void RandomizeStep();
  // The randomiser keeps the user's awareness as the profile "temp512"
  // while it runs: stored (over an older copy) when it is switched on,
  // loaded back and removed when it is switched off.
  void SaveTempAwarenessProfile();
  void RestoreTempAwarenessProfile();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void BuildStrengths();
  void BuildProfilesAndRandomiser();
  void ConnectControls();

  std::array<ucSlider*, 14> sliders_{};
  std::array<QLineEdit*, 11> ideaBoxes_{};
  std::array<QCheckBox*, 15> switchBoxes_{};
  QPixmap background_;
};

// A record's awareness made current: the values into the levels (and, when
// `direct`, straight into the engine too), then, in the Awareness window
// (loaded hidden if need be), the idea texts into their boxes, the switches
// into theirs and the levels onto the sliders, each control running its
// handler when it changes.
// `window` is the window to set, when it is the one being loaded.
void ApplyAwarenessRecord(const ProfileRecord& record, bool direct, Awareness* window = nullptr);
// Makes the named profile of the profile file current: in the program's
// awareness values, in the engine and in the Awareness window (loaded
// hidden when it is not open). A name the file lacks changes nothing.
void LoadAwarenessProfile(const QString& name);
