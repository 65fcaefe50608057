// Sequence: the Awareness Sequencer. The user fills the 20-step table of
// the awareness sequence (each step a profile, a length in user messages
// and optionally a scene), switches the sequence on and off, chooses
// whether it loops at its end, and keeps named sequences in the sequence
// file "Data\Profile3.dat". The window edits the sequence state directly;
// everything it sets stays in effect when it is closed, which unloads it.
//
// Row r (1 to 20, step r, top to bottom): profile picker Picture<r>,
// profile box Text<r>, length box Text<20 + r>, scene box Text<61 - r>,
// scene picker Picture<41 - r>.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QWidget>

#include <array>

#include "controls/PictureBox.h"

class QCloseEvent;

// A text box that reports clicks, as the sequencer's row boxes need.
class ClickBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit ClickBox(QWidget* parent = nullptr) : QLineEdit(parent) {}
 signals:
  void Click();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

inline const QString kAwarenessSequenceFile = QStringLiteral("Data\\Profile3.dat");

// The 61 fields of a saved sequence from the table and the loop switch,
// each followed by ",": profiles 1 to 20, lengths 1 to 20, scenes 1 to 20,
// then "1" for Loop or "0" for End.
QString SequenceRecordFields();

class Sequence : public QWidget {
  Q_OBJECT
 public:
  Sequence();

  QCheckBox* Check1;      // On/Off
  QRadioButton* Option1;  // Loop
  QRadioButton* Option2;  // End
  PictureBox* Image1;     // load the selected saved sequence
  PictureBox* Image2;     // store over the selected saved sequence
  PictureBox* Image3;     // save as a new sequence
  PictureBox* Image4;     // delete the selected saved sequence
  PictureBox* Image5;     // clear the table
  QListWidget* List1;     // awareness profiles
  QListWidget* List2;     // scenes
  QListWidget* List3;     // saved sequences

  // Controls by their number: Text(1) to Text(60), Picture(1) to Picture(40).
  ClickBox* Text(int n) const { return texts_[n]; }
  PictureBox* Picture(int n) const { return pictures_[n]; }
  // The boxes of row r (step r).
  ClickBox* ProfileBox(int r) const { return texts_[r]; }
  ClickBox* LengthBox(int r) const { return texts_[20 + r]; }
  ClickBox* SceneBox(int r) const { return texts_[61 - r]; }

  void Form_Load();
  void Check1_Click();
  void Option1_Click();
  void Option2_Click();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();
  void Image4_Click();
  void Image5_Click();
  // The row handlers of row r.
  void ProfilePicker_Click(int r);
  void ProfileBox_Click(int r);
  void ScenePicker_Click(int r);
  void SceneBox_Click(int r);
  void LengthBox_Change(int r);
  void LengthBox_Click(int r);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::array<ClickBox*, 61> texts_{};
  std::array<PictureBox*, 41> pictures_{};
  bool loading_ = false;
  QPixmap background_;
};

// The scene of the sequence's step, loaded once a step asks for it
// (MainInterface.SequenceLoadScene hands on to it).
void LoadSequenceScene();
