// fotolia: the "HTTP Winsock" test window, which sends a raw HTTP request
// over a plain socket and shows the answer as it arrives, and the host of the
// stock-photo search, which it runs through StockPhotos (the search page's
// download, the pick of one result picture and its download). The first
// search loads it hidden; no control a user can reach shows it. Its unload
// ends the program.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <string>

#include "common/InternetTransfer.h"
#include "pictures/QVWinsock.h"
#include "pictures/StockPhotos.h"

class fotolia : public QWidget {
  Q_OBJECT
 public:
  fotolia();
  ~fotolia() override;

  QLineEdit* txtURL;
  QPushButton* cmdGet;
  QPushButton* Command1;
  QPlainTextEdit* DataArrival;
  QLabel* lblStatus;
  InternetTransfer Inet1;  // the picture download

  void cmdGet_Click();
  void Command1_Click();
  void txtURL_Change() {}
  void Form_Unload();
  // The proxy of the registry's Internet settings as "host:port", or the
  // empty text for none.
  QString GetProxy();

  // --- The stock-photo search ---------------------------------------------
  // Downloads the search page for the query words into "Data\fotolia1.txt"
  // (StockTransferError when it cannot be had), picks one result picture and
  // downloads it; true when a picture was picked and its download tried.
  bool GetFotoliaImage(const QString& words);

  // The last search page, and the socket of the test request (0: none).
  QString PageText;
  qint32 Socket = 0;
  // The most of one answer the window takes in.
  qint64 MaxAnswerBytes = qint64(8) << 20;
  // The longest row the answer's box holds: a longer line goes on in a new row.
  static constexpr qsizetype kLongestRow = 4096;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool PickSearchImage();
  void DownloadSearchImage(const QString& address);
  void ReceiveSocketData();
  void DropSocket();
  void ShowReady();
  void ShowArrived();    // what arrived since the last showing, into DataArrival
  std::string arrived_;  // received, not yet in DataArrival
  QTimer flushing_;      // shows what arrived a moment after it began to
  qint64 received_ = 0;  // bytes of the current answer
  bool cutOff_ = false;  // the current answer reached MaxAnswerBytes
  QVWinsock::NotifyWindow* notify_;
  bool searching_ = false;
};
