// The user's spelling corrections: pairs of a misspelling and its
// correction in "Data\Spellchecker.dat" (lines of misspelling, "#",
// correction), applied to every typed message before any reply is sought,
// and the two windows that edit them: Spellchecker (list, add, delete) and
// SpellEdit (change one pair).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "controls/PictureBox.h"

// The active pairs: index i holds pair i in file order; a pair with an
// empty misspelling is never applied, and the pairs after it still are. The
// file loads whole up to kSpellPairs pairs; the window adds none beyond, and
// a list edited by hand past them is told as cut.
inline constexpr int kSpellPairs = 5001;
inline QString MisspelledWords[kSpellPairs];
inline QString SpellCorrections[kSpellPairs];
// The file's text as last loaded, line breaks normalised; the windows change
// it and write it back whole.
inline QString SpellFileText;
// False while the file exists but could not be read: the windows then leave
// it alone rather than replace it with a text that lacks its pairs.
inline bool SpellFileReadable = true;

// The line rebuilt from its words, each replaced by its correction
// (corrections chain in list order), single blanks between them and ".",
// "?", "!" joined back to the word before.
QString SpellCorrected(const QString& line);

class Spellchecker : public QWidget {
  Q_OBJECT
 public:
  Spellchecker();

  PictureBox* Picture1;  // the painted background, holding the controls
  QListWidget* List1;    // misspellings
  QListWidget* List2;    // their corrections, row by row
  QLineEdit* Text1;      // a new misspelling
  QLineEdit* Text2;      // its correction
  PictureBox* Image1;    // Edit
  PictureBox* Image2;    // Delete
  PictureBox* Image3;    // SAVE: adds the pair in the boxes

  // (Re)loads SpellFileText, the pair tables and both lists from the file.
  void ListSpellCheker();

  void Form_Load();
  void List1_Click();
  void List2_Click();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();
};

class SpellEdit : public QWidget {
  Q_OBJECT
 public:
  SpellEdit();

  PictureBox* Picture1;
  QLabel* Label1;
  QLineEdit* Text1;  // the misspelling, to edit
  QLineEdit* Text2;  // the correction, to edit
  QLineEdit* Text3;  // the pair as it was, out of sight
  QLineEdit* Text4;
  QPushButton* Command1;  // Save

  void Command1_Click();
};
