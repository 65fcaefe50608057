// VexaNews: the news reader. It lists the feeds of one news service; a
// chosen feed is fetched and its articles listed with their dates; a chosen
// article's page is fetched, its lead cut out and read aloud by the
// companion, with the article's picture beside it.
#pragma once

#include <QListWidget>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <array>

#include "common/InternetTransfer.h"
#include "controls/PictureBox.h"
#include "qt/imaging.h"
#include "qt/timer.h"
#include "state/View3DState.h"

class QCloseEvent;

// Feed addresses by feed-list entry, and the links of the last parsed feed's
// kept items: article-list entry j has its link in NewsLinks[j + 2].
constexpr int kNewsSlots = 1000;
inline std::array<QString, kNewsSlots> NewsFeedUrls;
inline std::array<QString, kNewsSlots> NewsLinks;

// The article list's entries of a feed's RSS text, filling NewsLinks from
// slot 0. Throws std::runtime_error where the text breaks off (a title
// without its link or date markers, more than 1000 items); the entries made
// before then are in `entries`.
void ParseNewsFeed(const QString& rss, QStringList& entries);

// Plain text of an HTML page, as a browser's document gives its body's
// text: scripts, styles and tags gone, entities decoded, blanks collapsed,
// lines ended by CR LF and paragraphs separated by an empty line.
QString HtmlToPlainText(const QString& html);

class VexaNews : public QWidget {
  Q_OBJECT
 public:
  VexaNews();

  QListWidget* List2;  // feeds
  QListWidget* List1;  // articles of the chosen feed
  PictureBox* Image4;  // article picture
  PictureBox* Image1;  // pause and resume
  PictureBox* Image2;  // stop
  PictureBox* Image3;  // open in the browser
  PictureBox* Image5;  // 3D head panel (hidden, disabled)
  PictureBox* Image6;  // 3D head options
  // Hidden: the pressed looks of the buttons and the default article picture.
  PictureBox* Picture1;
  PictureBox* Picture2;
  PictureBox* Picture3;
  PictureBox* Picture4;
  // The window's standard picture in place of the article's.
  void ShowStandardPicture() { Image4->setPixmap(Picture4->pixmap()); }
  // The standard picture as the window keeps it; the article picture
  // emptied, and what it shows.
  void SetStandardPicture(const QPixmap& picture) { Picture4->setPixmap(picture); }
  void ClearArticlePicture() { Image4->clear(); }
  QPixmap ArticlePicture() const { return Image4->pixmap(); }
  PictureBox* Picture6;
  PictureBox* Picture7;
  PictureBox* Picture5;   // 3D head panel, right of the normal width
  QPlainTextEdit* Text1;  // below the visible area: the link and picture address
  PictureBox* Picture0;   // the background picture with the button faces
  InternetTransfer Inet1;
  vexa::qt::ImagingControl Xpress1;
  vexa::qt::Timer TimeOutTimer{1000, false, this};

  // Feed family of the last completed feed parse: "CNN", "BBC" or empty.
  QString RefferingNetwork;
  QString CurrentRSSLink;
  bool NewsPaused = false;
  int TimeOutTicks = 0;

  void Form_Load();
  void PopulateFeeds();
  void List2_Click();
  void List1_Click();
  void ReadCnnArticle();
  void ReadBbcArticle();
  QString CleanHTML(const QString& TheHTML) const { return HtmlToPlainText(TheHTML); }
  // Leaves the picture at `address` in "tempnewsimage.jpg"; false when it
  // could not be fetched or written there, and the file then still holds an
  // earlier article's picture (or nothing).
  bool DownloadNewsImage(const QString& address);
  void StopNewsReading();
  void TimeOutTimer_Timer();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();
  void Image5_Click();
  void Image6_Click();
  void Form_QueryUnload();
  void Form_Unload();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // BotMessage published and spoken; the reading ends with the speech.
  void Publish();
  void Fallback();
  void ShowDefaultPicture();
  void RestMouth();
  QString NewsFolder() const;
  // Held by a handler while it waits handling events (a transfer, the
  // voice); a close asked for meanwhile is carried out when the last ends.
  class Waiting {
   public:
    explicit Waiting(VexaNews* news);
    ~Waiting();

   private:
    VexaNews* news_;
  };
  bool feedBusy_ = false;
  int fetchingRow_ = -1;
  int readingRow_ = -1;  // the article row whose reading was last taken
  int waiting_ = 0;
  bool closePending_ = false;
};

// The news window's 3D head panel while the window is loaded and, with
// `shown`, on show; else null. Never loads the window.
QWidget* NewsHeadPanel(bool shown);
