// wordfreq ("Personality Analyzer"): counts the words of the personality's
// memory (trivial words left out) and lists them, one "#word count" line
// each, sorted by count or by length; searches the list, exports the
// engine's part-of-speech codes of every word ("Data\localPOS.txt"), and
// SortByFreq writes the personality's word-frequency file (".wfq") that the
// interest remarks read.
#pragma once

#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QVector>
#include <QWidget>

class wordfreq : public QWidget {
  Q_OBJECT
 public:
  // The table holds this many distinct words; later new words are not
  // counted, and a count stops at the largest 16-bit number.
  static constexpr int kMaxWords = 5000;

  struct Entry {
    QString word;  // spelled as at its first occurrence
    short count = 0;
  };

  wordfreq();

  QPlainTextEdit* main;
  QPushButton* parsebutton;   // "GO"
  QPushButton* freqbutton;    // "Sort by Freq"
  QPushButton* lengthbutton;  // "Sort by Length"
  QPushButton* Search;
  QPushButton* Resetbutton;
  QPushButton* Command1;  // "MOBY"
  QProgressBar* prog;
  QLabel* Label1;  // the please-wait note
  QLabel* Label2;  // the entry being exported

  // Counts the words of `inText` (which gains a CR LF) and shows the list.
  void parse(QString& inText);
  // Counts MemoryText, sorts by count and writes the ".wfq".
  void SortByFreq();

  void AddWord(const QString& word);
  void ShowWordList();
  void SortByCount();
  void SortByLength();
  void ResetWords();
  void ExportPartsOfSpeech();

  void Form_Load();
  void parsebutton_Click();
  void freqbutton_Click();
  void lengthbutton_Click();
  void Search_Click();
  void Resetbutton_Click();
  void Command1_Click();

  // The entries in use, in table order.
  const QVector<Entry>& Words() const { return words_; }

 private:
  void Reindex();

  QVector<Entry> words_;
  // The place of each upper-cased word in the table.
  QHash<QString, int> index_;
};
