// The word-weights builder: for every memory entry (walked from the last to
// the first) every ordered pair of its tokens longer than two characters
// becomes a line "A-B" of the word-pair map "Data\<name>.w3tmp"; the engine
// then counts identical lines into the personality's word weights
// "Personalities\<name>.dt3". The window WordWeights runs it for the loaded
// personality; text-to-personality runs it for a new one.
#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "controls/PictureBox.h"

// Builds the map from `text` and has the engine write the word weights of
// `name`, showing the progress in `status` (which may close meanwhile).
// A build started while another runs is refused, and one whose map cannot
// be made whole or written says so and leaves the word weights as they are
// (both return false).
bool BuildWordWeights(const QString& text, const QString& name, QLabel* status);
// True while a build runs (it lets events run, so others may ask).
bool WordWeightsBuilding();

class WordWeights : public QWidget {
  Q_OBJECT
 public:
  WordWeights();

  // The tokens of one entry into `extractedWords` from slot 0, the slot after
  // the last set empty; at most its size - 2 tokens.
  static void BreakUpSentenceW(const QString& sentence, QStringList& extractedWords);

  PictureBox* Picture1;  // the painted background
  PictureBox* Image1;    // the start button
  QLabel* Label1;        // the status line
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label11;

  void Form_Load();
  void Image1_Click();
};
