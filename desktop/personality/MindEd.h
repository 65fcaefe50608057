// MindEd ("MindTweak"): where the user tunes how the engine picks a reply:
// the three score values, the switches of the engine's scoring passes and of
// the program's own reply remarks, the think time and the return-immediately
// switch, and the relevance of the last reply. It keeps named mind profiles
// ("Data\<name>.mtd") with a note each, opens the related-words, word-image,
// word-weights and outside-chatbot windows, and carries the emotion-chip
// switch with the chip's download. Closing it hides it; it is unloaded only
// at the program's exit.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <utility>

#include "controls/PictureBox.h"
#include "controls/ucSlider.h"
#include "personality/BoxText.h"
#include "personality/FileDownload.h"

// The emotion chip is complete from this size on.
inline constexpr qint64 kEmotionChipBytes = 57953077;

// A mind profile's file: AppPath + "Data\" + name + ".mtd".
QString MindProfileFile(const QString& name);
// The record line of the current values: "Profile=<name>:" and ten fields,
// each followed by ",", then CR LF.
QString MindProfileRecord(const QString& name);
// The emotion chip's file, AppPath + "\Data\tdat1.dt4".
QString EmotionChipFile();
// The download server of the emotion chip: the value "EmotionChipServer" of
// HKEY_CURRENT_USER\Software\VexaDesk (scheme and host, "http://host");
// empty when it is not set.
QString EmotionChipServer();
// The chip's version on disk ("Data\ecv.txt", rounded down); 0 when the file
// is missing.
QString ReadEmotionChipVersion();

class MindEd : public QWidget {
  Q_OBJECT
 public:
  MindEd();

  PictureBox* Picture1;  // the painted face that carries the labels
  ucSlider* ucSlider5;   // MinRelevance, 0..150
  ucSlider* ucSlider7;   // SameWordLevel, 0..50
  ucSlider* ucSlider6;   // RelatedWordLevel, 0..50
  PictureBox* Picture15;
  PictureBox* Picture9;
  PictureBox* Picture14;
  PictureBox* Picture2;
  PictureBox* Picture3;
  PictureBox* Image6;   // related words
  PictureBox* Image9;   // word images
  PictureBox* Image10;  // word weights
  PictureBox* Image5;   // outside chatbot
  QLabel* Label2;       // emotion-chip download progress
  QCheckBox* Check3;    // HardMatchOn
  QCheckBox* Check4;    // OnTopicOn
  QCheckBox* Check5;    // RelatedOn
  QCheckBox* Check1;    // WordWeightsOn
  QCheckBox* Check6;    // EmotionChipOn
  QCheckBox* Check7;    // ZNetOn
  QCheckBox* Check8;    // InterestOn
  // The boxes follow the engine's passes, in this order; a box whose state
  // changes runs its handler.
  void ShowPasses(bool zNet, bool interest, bool hardMatch, bool onTopic, bool related, bool wordWeights,
                  bool emotionChip) {
    const std::pair<QCheckBox*, bool> boxes[] = {{Check7, zNet},       {Check8, interest}, {Check3, hardMatch},
                                                 {Check4, onTopic},    {Check5, related},  {Check1, wordWeights},
                                                 {Check6, emotionChip}};
    for (const auto& [box, on] : boxes) box->setChecked(on);
  }
  QListWidget* List2;     // mind profiles
  PictureBox* Image1;     // Load
  PictureBox* Image2;     // Save
  PictureBox* Image3;     // Save As
  PictureBox* Image4;     // Delete
  QPlainTextEdit* Text1;  // the profile's note
  QLabel* Label1;         // LastReplyRelevance
  void ShowRelevance(short relevance) { Label1->setText(QString::number(relevance)); }
  QLineEdit* Text2;   // ThinkTime
  QCheckBox* Check2;  // ReturnImmediately

  // The download limits (tests make them small).
  DownloadLimits ChipDownloadLimits;

  void LoadMindProfile(const QString& Profile);
  // Copies the resource at URL into FileName, replacing it only once the
  // whole answer has arrived, with the progress in Label2. Type1 ("chip",
  // "null") names the kind. Throws std::runtime_error when the download
  // cannot start or fails.
  void CopyURLToFile(const QString& URL, const QString& FileName, const QString& Type1);
  // Compares the chip on disk with the server's version and offers the
  // download of a newer one.
  void CheckEmotionChipUpdate();
  bool Downloading() const { return downloading_; }

  void Form_Load();
  void ucSlider5_Change();
  void ucSlider7_Change();
  void ucSlider6_Change();
  void Check3_Click();
  void Check4_Click();
  void Check5_Click();
  void Check1_Click();
  void Check6_Click();
  void Check7_Click();
  void Check8_Click();
  void Check2_Click();
  void Text2_Change();
  void List2_Click();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();
  void Image4_Click();
  void Image6_Click();
  void Image9_Click();
  void Image10_Click();
  void Image5_Click();
  void Picture15_Click();
  void Picture9_Click();
  void Picture14_Click();
  void Picture2_Click();
  void Picture3_Click();
  // Fills List2 with the profiles of "Data\".
  void FillProfileList();
  // Download of the chip after the user's OK; a failure is told in a box.
  void OfferChipDownload(const QString& question);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QString SelectedProfile() const;
  bool downloading_ = false;
};

// Shows the outside chatbot's settings window, which the conversation owns
// above this layer; the program that composes the windows sets it
// (app/Compose.cpp), and unset the picture does nothing.
inline void (*ShowChatbotSettings)() = nullptr;

// SaveMindProf ("Save Profile"): the name of a new mind profile.
class SaveMindProf : public QWidget {
  Q_OBJECT
 public:
  SaveMindProf();

  PictureBox* Background;
  QLineEdit* Text1;
  PictureBox* Picture1;  // save

  void Form_Load();
  void Picture1_Click();
};
