// ImageEd: the word-image editor. The user gives each picture of the folder
// "WordImages" a line of keywords in "WordImages\WordImages.Cfg" and switches
// word pictures and stock-photo mode. Every load reads the list into memory,
// drops the lines of pictures that are gone and rewrites the file (the
// list's handling is WordImageList's); a file that cannot be read is not
// rewritten, and that, or a rewrite that fails, is told when the editor is
// shown.
//
// The window also carries the reply's picture step: three matchers that look
// for the reply's word triples, pairs and single words among the keywords
// and show a fitting picture in ImageShow, and the stock-photo search. They
// work on program-wide state only, so calling them never loads the window.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <optional>

#include "controls/PictureBox.h"
#include "pictures/WordImageList.h"
#include "qt/forms.h"

class ImageEd : public QWidget {
  Q_OBJECT
 public:
  ImageEd();

  QCheckBox* Check3;  // word pictures on
  void ShowWordPicturesOn() { Check3->setChecked(true); }
  QCheckBox* Check1;  // stock-photo mode
  QListWidget* List1;
  PictureBox* Image1;     // preview
  QLineEdit* Text1;       // the current picture's keywords
  PictureBox* Picture1;   // Save
  PictureBox* Picture2;   // hidden: Save pressed
  PictureBox* Picture3;   // hidden: Save at rest
  QPushButton* Command1;  // hidden: shows the HTTP test window

  void Form_Load();
  void List1_Click();
  void Picture1_Click();
  void Picture1_MouseDown();
  void Picture1_MouseUp();
  void Check1_Click();
  void Check3_Click();
  void Command1_Click();

  // --- The reply's picture step ---------------------------------------------
  // True when a triple (pair) of adjacent reply words passed the keyword
  // gate, whether or not a picture was then shown.
  static bool WordImageShow3(QString& Message);
  static bool WordImageShow2(QString& Message);
  // Single words; in stock-photo mode the stock search instead.
  static void WordImageShow(QString& Message);
  // The stock-photo search for the reply and its display.
  static void GoFotoliaShow(const QString& message);
  // The search words of a statement: every word that is neither trivial,
  // past tense nor shorter than 2 characters, each followed by "+".
  static QString GetFotoliaWords(const QString& statement);
  static bool IsPastTense(const QString& word);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void Preview(const QString& name);
  void ShowKeywords(const QString& name);

  // Why the load left the keyword list unwritten, until it is told.
  std::optional<QString> unsavedAtLoad_;
};
