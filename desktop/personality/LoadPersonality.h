// LoadPersonality ("Choose Personality"): lists the personalities of the
// "Personalities\" folder, loads the one the user picks, shows and saves a
// free-text note per personality ("<name>.not") and sets the auto-save
// interval. It carries the auto-save timer, which saves the loaded
// personality every (AutosaveMinutes + 1) minutes for as long as the window
// exists, shown or hidden; start-up creates it without showing it. Closing
// the window hides it, so the auto-save goes on whatever windows are open;
// only the end of the program unloads it.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "controls/PictureBox.h"
#include "qt/timer.h"

// The text of the note box.
inline QString PersonalityNote;
// Minutes counted since the last auto-save; only a load through the window
// resets it.
inline int AutosaveCounter = 0;

// The note file of a personality: "Personalities\<name>.not".
QString PersonalityNoteFile(const QString& name);
// Shows the note of `name` in LoadPersonality.Text1 (creating the window,
// hidden, when it does not exist); a missing note file leaves the box as it
// is. A note comes back as one paragraph: every CR and LF is removed.
void LoadPersonalityNotes(const QString& name);
// The personalities of the folder: every file matching "*.mem*", named
// without its last four characters, in the order of the file names.
QStringList ListPersonalities();

class LoadPersonality : public QWidget {
  Q_OBJECT
 public:
  LoadPersonality();

  PictureBox* Picture1;   // the painted background, holding the controls
  QListWidget* List1;     // the personalities
  QPlainTextEdit* Text1;  // the note
  QLineEdit* Text2;       // the auto-save interval in minutes
  QLabel* Label1;         // the loaded personality
  void ShowPersonalityName(const QString& name) { Label1->setText(name); }
  QString ShownPersonalityName() const { return Label1->text(); }
  PictureBox* Image1;  // load the selected personality
  PictureBox* Image2;  // save the note
  vexa::qt::Timer SavePersonalityTimer{60000, true};
  // The auto-save runs from start-up on.
  void StartAutosave() { SavePersonalityTimer.SetEnabled(true); }

  void Form_Load();
  void Form_Unload();
  void List1_Click();
  void Text1_Change();
  void Text2_Change();
  void Image1_Click();
  void Image2_Click();
  void SavePersonalityTimer_Timer();
  // Refills List1 from the folder; the note box shows the loaded
  // personality's note again.
  void FillList();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // The boxes as an opening shows them: the list, the loaded personality
  // with its note, the interval.
  void ShowContents();
  // The note box: the note of the loaded personality, no row picked.
  void ShowLoadedNote();

  // Whose note the box shows, so that Save Note writes it back to that
  // personality's file: the loaded one until the user picks a row.
  QString noteOf_;
  // Closed by the user since it was last shown: showing it again is an
  // opening.
  bool closed_ = false;
};
