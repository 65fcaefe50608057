// Related ("Related"): the related-words table of the loaded personality as
// a grid, one row per head word, where the user teaches a new relation,
// renames or removes a head word, changes, adds or removes a related word,
// and exports the grid to or imports the table from a comma-separated file.
// After every change the whole related-words text goes to the engine, whose
// copy the next save writes to the ".dt2".
#pragma once

#include <QLineEdit>
#include <QString>
#include <QTableWidget>
#include <QWidget>

#include <optional>

#include "controls/PictureBox.h"
#include "qt/keyup.h"

// The last clicked cell, kept between clicks and openings of the window.
inline std::optional<int> RelatedSelectedRow;
inline int RelatedSelectedCol = 0;
inline QString RelatedSelectedWord;
inline QString RelatedSelectedText;

// Fills Related.Flex2 from RelatedWordsText (creating the window, hidden,
// when it does not exist); an empty text leaves the grid as it is.
void ShowRelatedWords();
// Writes every row of the grid, cells joined by "," and each row ended by
// CR LF, to the file `path`; a file that cannot be written is told in a
// message box (false).
bool ExportGridToCsv(const QString& path, const QTableWidget& grid);
// Replaces RelatedWordsText by the table read from the CSV file `path` and
// hands it to the engine; the file, with a "," put before every line break,
// is kept as "Data\lastcsv_bu.csv". A file that cannot be read imports
// nothing and leaves the table as it is; a backup that cannot be written is
// told, and the import goes on.
void ImportCsvToMatchWords(const QString& path);
// Shows the window without blocking the others.
void ShowRelatedWindow();

class Related : public QWidget {
  Q_OBJECT
 public:
  Related();

  PictureBox* Background;
  QTableWidget* Flex2;  // row 0 is the header row
  QLineEdit* Text3;     // a new relation, taken on Enter
  QLineEdit* Text2;     // the selected cell's text, or "Empty"
  QLineEdit* Text1;     // the new text for the selected cell
  PictureBox* Image1;   // change
  PictureBox* Image2;   // delete
  PictureBox* Image3;   // import
  PictureBox* Image4;   // export

  void Form_Load();
  void Flex2_Click();
  void Text3_KeyUp(int keyCode);
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();
  void Image4_Click();
  // Empties the grid to one row and one column and fills it again.
  void RefillGrid();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  vexa::qt::KeyUpFilter text3Keys_;
};
