/*
 * Shows and edits the related words, held as one string, RelatedWordsText, with a line such as
 * %cat{|animal|pet| and a CR LF for each word. FillGrid turns the string into rows under a heading
 * row, and a click stores the chosen cell in the RelatedSelected variables. Change and Delete then
 * edit both the string and that cell, while teaching and importing rebuild the grid from the
 * string. After an edit SendToEngine hands over the table. Export writes the grid as CSV, and
 * import reads that layout back.
 */
#include "personality/Related.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStringList>

#include "common/ChatEngine.h"
#include "common/EngineText.h"
#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "controls/PaintedWindow.h"
#include "personality/PersonalityFiles.h"
#include "personality/RelatedWords.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "zuqai.h"

using vexa::qt::Form;

namespace {

constexpr int kWidth = 640, kHeight = 470;
constexpr int kMaxEntries = 201;
const QLatin1String kCrLf("\r\n");
// Heads the spare last column and also marks a blank cell in Text2, where the Change and Delete
// handlers compare against it to tell an empty cell from an entry.
const QLatin1String kEmpty("Empty");
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)|*.csv");
// Face paints the buttons and the constructor places the hot spots from these same rectangles, so
// a picture and its click area stay together.
const QRect kGrid(16, 40, 608, 270), kNew(150, 322, 474, 24), kShown(150, 356, 200, 24), kNewText(150, 390, 200, 24),
    kChange(366, 356, 122, 28), kDelete(502, 356, 122, 28), kImport(366, 396, 122, 28), kExport(502, 396, 122, 28);
const QColor kTop(220, 240, 250), kBottom(180, 210, 232), kInk(20, 50, 80), kFace(40, 100, 150);

QPixmap Face(QSize size) {
  return PaintedBackground(size, {kWidth, kHeight}, kTop, kBottom, kInk, [](QPainter& p) {
    QFont f = p.font();
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRect(0, 6, kWidth, 28), Qt::AlignCenter, QStringLiteral("Related Words"));
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QPointF(16, 338), QStringLiteral("Teach (cat=animal):"));
    p.drawText(QPointF(16, 372), QStringLiteral("Selected:"));
    p.drawText(QPointF(16, 406), QStringLiteral("Change to:"));
    PaintButtonFace(p, kChange, kFace, QStringLiteral("Change"));
    PaintButtonFace(p, kDelete, kFace, QStringLiteral("Delete"));
    PaintButtonFace(p, kImport, kFace, QStringLiteral("Import CSV"));
    PaintButtonFace(p, kExport, kFace, QStringLiteral("Export CSV"));
  });
}

// A cell that was never filled, or lies outside the grid, has no item and reads as empty text.
QString Cell(const QTableWidget& grid, int row, int col) {
  const QTableWidgetItem* item = grid.item(row, col);
  return item ? item->text() : QString();
}

void SetCell(QTableWidget& grid, int row, int col, const QString& text) {
  if (QTableWidgetItem* item = grid.item(row, col))
    item->setText(text);
  else
    grid.setItem(row, col, new QTableWidgetItem(text));
}

// Passes the whole table, not the difference. Without an engine nothing is sent, while the edit
// stays in RelatedWordsText.
void SendToEngine() {
  if (IZUQAiEngine* e = ChatEngine()) e->LoadMatchWords(BstrArg(RelatedWordsText));
}

// The word's line, from its "%" up to the next CR LF; nothing when absent.
std::optional<QString> LineOf(const QString& word) {
  // The % and { around the word make it match whole: cat finds neither %category{ nor %wildcat{.
  const qsizetype at = RelatedWordsText.indexOf(QLatin1Char('%') + word + QLatin1Char('{'));
  if (at < 0) return std::nullopt;
  qsizetype end = RelatedWordsText.indexOf(kCrLf, at);
  if (end < 0) end = RelatedWordsText.size();
  return RelatedWordsText.mid(at, end - at);
}

// The line with every entry equal to `old` passed through `change` (which
// gives the new entry, or nothing to drop it).
QString ChangedLine(const QString& line, const QString& old, const std::function<std::optional<QString>()>& change) {
  const qsizetype brace = line.indexOf(QLatin1Char('{'));
  const QString head = line.left(brace + 1);
  // For %cat{|animal|pet| the pieces are empty, animal, pet, empty. The loop below leaves out the
  // outer two, so changing animal to beast gives %cat{|beast|pet| and dropping it gives
  // %cat{|pet|.
  const QStringList pieces = line.mid(brace + 1).split(QLatin1Char('|'));
  if (pieces.size() < 2) return line;
  QString out = head + pieces.front() + QLatin1Char('|');
  for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
    if (pieces[i] != old) {
      out += pieces[i] + QLatin1Char('|');
    } else if (const std::optional<QString> now = change()) {
      out += *now + QLatin1Char('|');
    }
  }
  return out + pieces.back();
}

// Puts the new line in place of every copy of the old one and removes a line
// left with no entry.
void ReplaceLine(const QString& oldLine, const QString& newLine, const QString& word) {
  // Dropping the only entry turns %cat{|animal| into %cat{|, which the second step then removes
  // with its line end, so the order matters.
  RelatedWordsText.replace(oldLine, newLine);
  RelatedWordsText.remove(QLatin1Char('%') + word + QLatin1String("{|") + kCrLf);
}

}  // namespace

void ShowRelatedWindow() {
  Related& w = Form<Related>();
  w.show();
  w.raise();
}

namespace {

// Appends rows below what the grid already has and clears nothing, so the grid should arrive with
// one row and one column: row 0 is kept for the headings, column 0 for the words. An empty table
// returns early and leaves the grid without headings.
void FillGrid(QTableWidget& grid) {
  const QString& text = RelatedWordsText;
  if (text.isEmpty()) return;
  qsizetype scan = 0;
  for (;;) {
    const qsizetype percent = text.indexOf(QLatin1Char('%'), scan);
    if (percent < 0) break;
    const qsizetype brace = text.indexOf(QLatin1Char('{'), percent);
    if (brace < 0) break;
    // Moved on before the check for an empty head, so that the continue cannot find the same %
    // again.
    scan = brace + 1;
    const QString head = text.mid(percent + 1, brace - percent - 1);
    if (head.isEmpty()) continue;
    const int row = grid.rowCount();
    grid.setRowCount(row + 1);
    SetCell(grid, row, 0, head);
    qsizetype end = text.indexOf(kCrLf, brace);
    if (end < 0) end = text.size();
    // qMin covers a line that stops right after its brace, where brace + 2 would already lie
    // beyond the end.
    qsizetype at = qMin(brace + 2, end);  // just after "{|"
    for (int k = 1; k <= kMaxEntries && at < end; ++k) {
      qsizetype bar = text.indexOf(QLatin1Char('|'), at);
      // A bar past the line end belongs to the next word; text without a closing bar gets no cell.
      if (bar < 0 || bar > end) break;
      if (grid.columnCount() < k + 1) grid.setColumnCount(k + 1);
      const QString entry = text.mid(at, bar - at);
      if (!entry.isEmpty()) SetCell(grid, row, k, entry);
      at = bar + 1;
    }
  }
  // The headings wait until the rows have fixed the column count. ImportCsvToMatchWords knows the
  // heading line by the text "Word,Related 1", so the two have to change together.
  SetCell(grid, 0, 0, QStringLiteral("Word"));
  for (int k = 1; k < grid.columnCount(); ++k) SetCell(grid, 0, k, QStringLiteral("Related %1").arg(k));
  // The spare column gives even the word with the longest line a blank cell to click for adding an
  // entry.
  grid.setColumnCount(grid.columnCount() + 1);
  SetCell(grid, 0, grid.columnCount() - 1, kEmpty);
  if (grid.rowCount() > 10)
    while (grid.rowCount() > 1 && Cell(grid, grid.rowCount() - 1, 0).isEmpty()) grid.setRowCount(grid.rowCount() - 1);
}

}  // namespace

void ShowRelatedWords() { FillGrid(*Form<Related>().Flex2); }

bool ExportGridToCsv(const QString& path, const QTableWidget& grid) {
  QString out;
  for (int r = 0; r < grid.rowCount(); ++r) {
    QStringList cells;
    // Each row gets the full column count, the spare one included, so with two entry columns the
    // word cat with animal is written as cat,animal,, and a line end.
    for (int c = 0; c < grid.columnCount(); ++c) cells << Cell(grid, r, c);
    out += cells.join(QLatin1Char(',')) + kCrLf;
  }
  return SaveWholeTextOrSay(path, out);
}

void ImportCsvToMatchWords(const QString& path) {
  // A file that cannot be read would import as the empty table and take the
  // place of every related word.
  bool read = false;
  QString text = ReadUserText(path, &read);
  if (!read) {
    const QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    vexa::qt::MsgBox(name + QStringLiteral(" could not be read, so nothing was imported."),
                     vexa::kMbOk | vexa::kMbIconError);
    return;
  }
  // Closes the last cell of each CR LF line with a comma, as the loop below ignores what follows
  // the final comma: cat,animal becomes cat,animal, and then %cat{|animal|.
  text.replace(kCrLf, QLatin1String(",\r\n"));
  const QString backup = AppPathOrDefault() + QStringLiteral("\\Data\\lastcsv_bu.csv");
  // The table is read from the text just put into the backup, not from the
  // file: a backup that could not be written still holds an earlier import.
  const QString kept = text + kCrLf;
  SaveWholeTextOrSay(backup, kept);
  RelatedWordsText.clear();
  QString table;
  for (QString line : kept.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Leaves out the heading line of an exported grid and lines without a comma, such as the empty
    // piece after the final CR LF.
    if (line.contains(QLatin1String("Word,Related 1")) || !line.contains(QLatin1Char(','))) continue;
    const QStringList cells = line.split(QLatin1Char(','));
    // The text after the last comma is no cell of its own.
    for (qsizetype i = 0; i + 1 < cells.size(); ++i) {
      // Skips the blank cells that pad exported rows, which would otherwise become empty entries.
      if (cells[i].isEmpty()) continue;
      table += i == 0 ? QLatin1Char('%') + cells[i] + QLatin1String("{|") : cells[i] + QLatin1Char('|');
    }
    table += kCrLf;
  }
  RelatedWordsText = table;
  SendToEngine();
}

Related::Related() {
  Background = SetUpPaintedDialog(this, "Related", "Related", {kWidth, kHeight});
  Background->setObjectName(QStringLiteral("Background"));
  Flex2 = new QTableWidget(1, 1, Background);
  Flex2->setObjectName(QStringLiteral("Flex2"));
  Flex2->horizontalHeader()->hide();
  Flex2->verticalHeader()->hide();
  Flex2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Flex2->setSelectionMode(QAbstractItemView::SingleSelection);
  DesignGeometry(Flex2, kGrid.x(), kGrid.y(), kGrid.width(), kGrid.height());
  const auto box = [this](const char* name, const QRect& r) {
    auto* b = new QLineEdit(Background);
    b->setObjectName(QLatin1String(name));
    DesignGeometry(b, r.x(), r.y(), r.width(), r.height());
    return b;
  };
  Text3 = box("Text3", kNew);
  Text2 = box("Text2", kShown);
  Text2->setReadOnly(true);
  Text1 = box("Text1", kNewText);
  Image1 = NewHotSpot(Background, "Image1", kChange.x(), kChange.y(), kChange.width(), kChange.height());
  Image2 = NewHotSpot(Background, "Image2", kDelete.x(), kDelete.y(), kDelete.width(), kDelete.height());
  Image3 = NewHotSpot(Background, "Image3", kImport.x(), kImport.y(), kImport.width(), kImport.height());
  Image4 = NewHotSpot(Background, "Image4", kExport.x(), kExport.y(), kExport.width(), kExport.height());
  connect(Flex2, &QTableWidget::cellClicked, this, [this] { Flex2_Click(); });
  Text3->installEventFilter(this);
  connect(Image1, &PictureBox::Click, this, &Related::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &Related::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &Related::Image3_Click);
  connect(Image4, &PictureBox::Click, this, &Related::Image4_Click);
  Form_Load();
}

// Return and keypad Enter both reach Text3_KeyUp as 13. The event is not swallowed: the base class
// returns false, so Text3 still handles the key.
bool Related::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text3 && text3Keys_.IsKeyUp(event)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) Text3_KeyUp(13);
  }
  return QWidget::eventFilter(watched, event);
}

void Related::Form_Load() {
  Tolerant([this] {
    vexa::qt::RescaleFixedToScreen(this);
    Background->setPixmap(Face(Background->size()));
  });
  // The window is registered once its load has run, so its own grid is
  // filled directly.
  Tolerant([this] { FillGrid(*Flex2); });
}

void Related::RefillGrid() {
  // clear() empties the cells but keeps the grid's size; the counts must go back to 1 or FillGrid
  // would add its rows below the blank ones.
  Flex2->clear();
  Flex2->setRowCount(1);
  Flex2->setColumnCount(1);
  FillGrid(*Flex2);
}

// Remembers the cell for Change and Delete, which work from these values and not from the grid's
// current cell. The heading row is stored too, and their row check turns it away.
void Related::Flex2_Click() {
  RelatedSelectedRow = Flex2->currentRow();
  RelatedSelectedCol = Flex2->currentColumn();
  RelatedSelectedWord = Cell(*Flex2, *RelatedSelectedRow, 0);
  RelatedSelectedText = Cell(*Flex2, *RelatedSelectedRow, RelatedSelectedCol);
  Text2->setText(RelatedSelectedText.isEmpty() ? QString(kEmpty) : RelatedSelectedText);
}

void Related::Text3_KeyUp(int keyCode) {
  if (keyCode != 13) return;
  if (!Text3->text().contains(QLatin1Char('='))) {
    vexa::qt::MsgBox(QStringLiteral("You need to use the = to relate one concept with another"));
    return;
  }
  // What the user types here is taught as typed: the conversation's last
  // line, a question or not, has no say in it.
  const QString typed = Text3->text();
  if (typed.contains(QLatin1Char('?'))) {
    vexa::qt::MsgBox(
        QStringLiteral("A question teaches nothing: please type the relation without the ?, like cat=animal"));
    return;
  }
  if (!TeachRelation(typed)) {
    vexa::qt::MsgBox(QStringLiteral(
        "Please put the = directly between the two words, with no blank on either side, like cat=animal"));
    return;
  }
  SendToEngine();
  RefillGrid();
  Text3->clear();
}

void Related::Image1_Click() {
  const bool usable = RelatedSelectedRow && *RelatedSelectedRow > 0;
  // Nothing happens before a first click, on the heading row, or when both the old and the new
  // text are empty.
  if (!usable || (Text1->text().isEmpty() && Text2->text() == kEmpty)) return;
  const QString now = Text1->text();
  const QString& word = RelatedSelectedWord;
  if (RelatedSelectedCol == 0) {
    const QString head = QLatin1Char('%') + word + QLatin1Char('{');
    if (const qsizetype at = RelatedWordsText.indexOf(head); at >= 0) {
      RelatedWordsText.replace(at, head.size(), QLatin1Char('%') + now + QLatin1Char('{'));
      SetCell(*Flex2, *RelatedSelectedRow, 0, now);
    }
  } else if (const std::optional<QString> line = LineOf(word)) {
    QString changed;
    if (Text2->text() != kEmpty) {
      changed = ChangedLine(*line, RelatedSelectedText, [&]() -> std::optional<QString> {
        // An empty box drops the entry; a new one with a blank in it is put in apostrophes, so
        // wild animal is stored as 'wild animal'.
        if (now.isEmpty()) return std::nullopt;
        return now.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + now + QLatin1Char('\'') : now;
      });
    } else {
      // The line already ends in a bar, so %cat{|animal| with pet gives %cat{|animal|pet|.
      changed = *line + now + QLatin1Char('|');
    }
    ReplaceLine(*line, changed, word);
    SetCell(*Flex2, *RelatedSelectedRow, RelatedSelectedCol, now);
    Text1->clear();
  }
  SendToEngine();
}

void Related::Image2_Click() {
  const bool usable = RelatedSelectedRow && *RelatedSelectedRow > 0;
  if (!usable || Text2->text() == kEmpty) return;
  const QString& word = RelatedSelectedWord;
  const int row = *RelatedSelectedRow;
  if (RelatedSelectedCol == 0) {
    if (const std::optional<QString> line = LineOf(word)) {
      // Takes the line end along so that no blank line is left; the last line may have none.
      if (RelatedWordsText.contains(*line + kCrLf))
        RelatedWordsText.remove(*line + kCrLf);
      else
        RelatedWordsText.remove(*line);
      // The row is blanked, not removed, so the rows below keep their numbers.
      for (int c = 0; c < Flex2->columnCount(); ++c) SetCell(*Flex2, row, c, QString());
    }
  } else {
    // With only the first relation filled, these two cells are blank or outside the grid, and both
    // read as empty. That relation is not deleted here because the word would be left with no
    // entry.
    if (Cell(*Flex2, row, 2).isEmpty() && Cell(*Flex2, row, 3).isEmpty()) {
      vexa::qt::MsgBox(
          QStringLiteral("There is only 1 relation in this set. You can only change it or delete the parent word."));
      return;
    }
    if (const std::optional<QString> line = LineOf(word)) {
      ReplaceLine(*line, ChangedLine(*line, RelatedSelectedText, [] { return std::optional<QString>(); }), word);
      SetCell(*Flex2, row, RelatedSelectedCol, QString());
      Text1->clear();
    }
  }
  SendToEngine();
}

void Related::Image3_Click() {
  const QString file = vexa::qt::Dialogs().OpenFileName(this, QStringLiteral("Import"), AppPathOrDefault(),
                                                        vexa::qt::QtFilterFromCommonDialog(kCsvFilter));
  if (!file.isEmpty()) ImportCsvToMatchWords(file);
  RefillGrid();
}

void Related::Image4_Click() {
  QString file = vexa::qt::Dialogs().SaveFileName(this, QStringLiteral("Export"), AppPathOrDefault(),
                                                  vexa::qt::QtFilterFromCommonDialog(kCsvFilter));
  if (file.isEmpty()) return;
  // A name typed without an extension is a CSV file, as the dialog's filter
  // says. The dialog asked about replacing only the name as typed.
  if (QFileInfo(file).suffix().isEmpty()) {
    // The name words becomes words.csv; words. loses its dot first and does not end up as
    // words..csv.
    if (file.endsWith(QLatin1Char('.'))) file.chop(1);
    file += QStringLiteral(".csv");
    if (QFileInfo::exists(file) &&
        vexa::qt::MsgBox(QFileInfo(file).fileName() + QStringLiteral(" already exists. Do you want to replace it?"),
                         vexa::kMbYesNo | vexa::kMbIconQuestion, QStringLiteral("Export")) != vexa::kIdYes)
      return;
  }
  ExportGridToCsv(file, *Flex2);
}
