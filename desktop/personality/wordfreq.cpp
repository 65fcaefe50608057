/*
 * Splits text into words, counts them in a table and shows the table as a list that can be sorted,
 * searched and saved. The table has two halves that must agree: words_ holds the entries in
 * listing order, and index_ finds an entry's place by its upper-cased word. The GO button fills
 * the table through parse, the sort buttons reorder and list it again without recounting, and
 * Reset empties it. ShowWordList also leaves the shown text in WordFreqText, which is what
 * SortByFreq saves, so sorting and listing must come before saving.
 */
#include "personality/wordfreq.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QTextCursor>

#include <algorithm>

#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "personality/PersonalityFiles.h"
#include "qt/dialogs.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"

namespace {

constexpr int kWidth = 620, kHeight = 470;
// The loops hand the window system a turn this often, so the windows stay
// alive through a long count without paying for a turn at every character.
constexpr int kYieldEvery = 256;

// Step 0 yields too, then 256, 512 and so on.
void Yield(qsizetype step) {
  if (step % kYieldEvery == 0) vexa::qt::DoEvents();
}

// Just ASCII letters, digits and the apostrophe count, so "don't" stays one word, while an
// accented letter ends a word: "café" is read as "caf".
bool IsWordCharacter(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('\'');
}

// What the run time reads as a number among texts of word characters:
// digits, with an exponent part ("1e5") at most.
bool ReadsAsNumber(const QString& word) {
  // Anchored at both ends: "3rd" and "2d" stay words, while "2d3" reads as a number.
  static const QRegularExpression number(QStringLiteral("^[0-9]+([eEdD][0-9]+)?$"));
  return number.match(word).hasMatch();
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
  auto* b = new QPushButton(QLatin1String(caption), parent);
  b->setObjectName(QLatin1String(name));
  DesignGeometry(b, x, y, w, 28);
  return b;
}

}  // namespace

wordfreq::wordfreq() {
  setObjectName(QStringLiteral("wordfreq"));
  setWindowTitle(QStringLiteral("Personality Analyzer"));
  // DesignSize is given fifteen units per designed pixel, here 9300 by 7050, whereas
  // DesignGeometry below is given pixels.
  DesignSize(this, kWidth * 15, kHeight * 15);
  main = new QPlainTextEdit(this);
  main->setObjectName(QStringLiteral("main"));
  main->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  main->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  main->setLineWrapMode(QPlainTextEdit::NoWrap);
  DesignGeometry(main, 10, 10, 600, 360);
  parsebutton = Button(this, "parsebutton", "GO", 10, 380, 80);
  freqbutton = Button(this, "freqbutton", "Sort by Freq", 100, 380, 110);
  lengthbutton = Button(this, "lengthbutton", "Sort by Length", 220, 380, 110);
  Search = Button(this, "Search", "Search", 340, 380, 80);
  Resetbutton = Button(this, "Resetbutton", "Reset", 430, 380, 80);
  Command1 = Button(this, "Command1", "MOBY", 530, 380, 80);
  prog = new QProgressBar(this);
  prog->setObjectName(QStringLiteral("prog"));
  prog->setRange(0, 100);
  DesignGeometry(prog, 10, 440, 500, 18);
  Label1 = new QLabel(QStringLiteral("One moment please... this may take  up to a few minutes depending on the size "
                                     "of your personality."),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  DesignGeometry(Label1, 10, 412, 500, 26);
  Label2 = new QLabel(QStringLiteral("Label2"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  DesignGeometry(Label2, 530, 440, 80, 18);
  // An explicit hide() keeps these hidden when the window itself is shown; parsebutton_Click
  // brings up what is needed.
  for (QWidget* hidden :
       {static_cast<QWidget*>(freqbutton), static_cast<QWidget*>(lengthbutton), static_cast<QWidget*>(Search),
        static_cast<QWidget*>(Resetbutton), static_cast<QWidget*>(prog), static_cast<QWidget*>(Label1)})
    hidden->hide();
  connect(parsebutton, &QPushButton::clicked, this, &wordfreq::parsebutton_Click);
  connect(freqbutton, &QPushButton::clicked, this, &wordfreq::freqbutton_Click);
  connect(lengthbutton, &QPushButton::clicked, this, &wordfreq::lengthbutton_Click);
  connect(Search, &QPushButton::clicked, this, &wordfreq::Search_Click);
  connect(Resetbutton, &QPushButton::clicked, this, &wordfreq::Resetbutton_Click);
  connect(Command1, &QPushButton::clicked, this, &wordfreq::Command1_Click);
  // Comes last because it uses main and prog, which must exist by then.
  Form_Load();
}

void wordfreq::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleFixedToScreen(this); });
  prog->hide();
  QString text = MemoryText;
  // Works on a copy, so MemoryText keeps its header line.
  text.remove(QStringLiteral("$MEMORY DISPATCH VERSION 3.07"));
  main->setPlainText(text);
}

void wordfreq::parse(QString& inText) {
  // A word is stored when the character after it is met, so without this line end a word at the
  // very end of the text would be lost.
  inText += QStringLiteral("\r\n");
  words_.clear();
  index_.clear();
  const QString trivial = TrivialWordsText1 + TrivialWordsText2 + TrivialWordsText3;
  QString word;
  for (qsizetype i = 0; i < inText.size(); ++i) {
    Yield(i);
    const QChar c = inText[i];
    // The CR before it has already closed the word, so the LF is passed over. It does not end a
    // word by itself: "cat" LF "dog" is read as "catdog".
    if (c == QLatin1Char('\n')) continue;
    if (IsWordCharacter(c)) {
      word += c;
      continue;
    }
    if (word.isEmpty()) continue;
    // The test looks for the word anywhere in the joined lists, even inside a longer one: a list
    // holding "there" also leaves out "here".
    if (!trivial.contains(word, Qt::CaseInsensitive)) AddWord(word);
    word.clear();
  }
  ShowWordList();
}

// Upper-casing the key makes "Cat" and "cat" one entry. The lookup comes before the size check, so
// words already in a full table go on being counted.
void wordfreq::AddWord(const QString& word) {
  const QString key = word.toUpper();
  if (const auto found = index_.constFind(key); found != index_.constEnd()) {
    short& count = words_[*found].count;
    if (count < 32767) ++count;
    return;
  }
  if (words_.size() >= kMaxWords) return;
  // The size before the append is the place the new entry is about to take.
  index_.insert(key, int(words_.size()));
  words_.append({word, 1});
}

// Rewrites the window's text and WordFreqText from the table in its present order. An empty table
// skips the loop, so the division by n never meets zero, and both texts become empty.
void wordfreq::ShowWordList() {
  prog->setValue(0);
  prog->show();
  QString list;
  const qsizetype n = words_.size();
  for (qsizetype i = 0; i < n; ++i) {
    Yield(i);
    // With 8 entries the third gives 3 * 100 / 8 = 37.
    prog->setValue(int((i + 1) * 100 / n));
    const Entry& e = words_[i];
    // Numbers keep their entry in the table and are left out of the listing alone.
    if (!ReadsAsNumber(e.word))
      list += QLatin1Char('#') + e.word + QLatin1Char(' ') + QString::number(e.count) + "\r\n";
  }
  main->setPlainText(list);
  WordFreqText = list;
  prog->hide();
  prog->setValue(0);
  Label1->hide();
}

// Sorted falling, equal keys kept in their order (as a bubble sort that
// swaps only a strictly greater neighbour keeps them).
void wordfreq::SortByCount() {
  std::stable_sort(words_.begin(), words_.end(), [](const Entry& a, const Entry& b) { return a.count > b.count; });
  Reindex();
}

void wordfreq::SortByLength() {
  std::stable_sort(words_.begin(), words_.end(),
                   [](const Entry& a, const Entry& b) { return a.word.size() > b.word.size(); });
  Reindex();
}

// index_ holds places, which a sort makes stale; without this, AddWord would raise the count of
// whatever entry now stands at the old place.
void wordfreq::Reindex() {
  index_.clear();
  for (int i = 0; i < words_.size(); ++i) index_.insert(words_[i].word.toUpper(), i);
}

void wordfreq::ResetWords() {
  main->setPlainText(MemoryText);
  Resetbutton->hide();
  words_.clear();
  index_.clear();
  parsebutton->show();
  Search->hide();
  freqbutton->hide();
  lengthbutton->hide();
}

// Writes the table in its present order, one "word^codes" line per entry, numbers included. Before
// a parse the table is empty and the file gets a bare line end.
void wordfreq::ExportPartsOfSpeech() {
  QString out;
  for (qsizetype i = 0; i < words_.size(); ++i) {
    Yield(i);
    out += words_[i].word + QLatin1Char('^') + GetWordInfo(words_[i].word) + "\r\n";
    Label2->setText(QString::number(i + 1));
  }
  SaveWholeTextOrSay(AppPathOrDefault() + QStringLiteral("\\Data\\localPOS.txt"), out + "\r\n");
}

// parse already lists the words, but in order of first occurrence; the second ShowWordList puts
// the sorted order into WordFreqText before it is saved.
void wordfreq::SortByFreq() {
  parse(MemoryText);
  SortByCount();
  ShowWordList();
  SaveWholeTextOrSay(PersonalityFile(QStringLiteral(".wfq")), WordFreqText + "\r\n");
}

void wordfreq::parsebutton_Click() {
  for (QWidget* w :
       {static_cast<QWidget*>(Label1), static_cast<QWidget*>(freqbutton), static_cast<QWidget*>(lengthbutton),
        static_cast<QWidget*>(Search), static_cast<QWidget*>(Resetbutton)})
    w->show();
  parsebutton->hide();
  parse(MemoryText);
  Label1->hide();
}

void wordfreq::freqbutton_Click() {
  Label1->show();
  SortByCount();
  ShowWordList();
  Label1->hide();
}

void wordfreq::lengthbutton_Click() {
  Label1->show();
  SortByLength();
  ShowWordList();
  Label1->hide();
}

// Finds the first match from the top, ignoring case. In "#cat 2", line end, "#dog 1", a search for
// "DOG" is found at 8 and selects 8 to 11. An empty string is found at 0, which moves the cursor
// to the start and selects nothing.
void wordfreq::Search_Click() {
  const QString wanted = vexa::qt::Dialogs().InputBox(this, QStringLiteral("Enter search string:"), windowTitle(), {});
  const QString text = main->toPlainText();
  const qsizetype at = text.toUpper().indexOf(wanted.toUpper());
  if (at < 0) {
    vexa::qt::MsgBox(QStringLiteral("Not found."));
    return;
  }
  QTextCursor cursor(main->document());
  cursor.setPosition(int(at));
  // KeepAnchor leaves the other end at the match's start, which makes the span a selection.
  cursor.setPosition(int(at + wanted.size()), QTextCursor::KeepAnchor);
  main->setTextCursor(cursor);
}

void wordfreq::Resetbutton_Click() { ResetWords(); }

void wordfreq::Command1_Click() { ExportPartsOfSpeech(); }
