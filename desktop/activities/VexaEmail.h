// VexaEmail: the companion's own mailbox. The user enters their address,
// the companion's, a POP3 and an SMTP account and turns the mail switch on;
// the mailbox is then fetched every few minutes, each new mail saved to the
// inbox folder, shown and answered by the engine in a reply mailed to the
// user. The settings live in "Data\MailSettings.dat", the passwords there
// protected for the user.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

#include <optional>

#include "controls/PictureBox.h"
#include "qt/timer.h"

class QCloseEvent;

class VexaEmail : public QWidget {
  Q_OBJECT
 public:
  VexaEmail();

  // Settings side
  QLineEdit* Text7;   // the user's address
  QLineEdit* Text6;   // the companion's address
  QLineEdit* Text1;   // POP3 server
  QLineEdit* Text8;   // POP3 user
  QLineEdit* Text9;   // POP3 password
  QLineEdit* Text10;  // POP3 port
  QCheckBox* Check2;  // POP3 over SSL
  QLineEdit* Text4;   // SMTP server
  QLineEdit* Text2;   // SMTP user
  QLineEdit* Text3;   // SMTP password
  QLineEdit* Text5;   // SMTP port
  QCheckBox* Check3;  // SMTP over SSL
  QCheckBox* chkLeaveCopy;
  QLineEdit* Text12;   // check interval, minutes
  QCheckBox* Check1;   // the mail switch
  PictureBox* Image1;  // save the settings
  // Inbox side
  PictureBox* Image2;  // check the mailbox now
  PictureBox* Image3;  // test mail
  PictureBox* Image4;  // delete the selected mail
  QListWidget* List1;
  QTextBrowser* webMail;
  QLabel* lblStatus;
  PictureBox* Picture0;  // background with the fields' captions
  vexa::qt::Timer Timer1{60000, false, this};

  int CheckMinutes = 0;
  int MinuteCount = 0;
  bool CancelMail = false;
  QString UidlFilePath;
  // The ".eml" file behind each inbox line.
  QStringList MailFiles;
  // What the mail view shows: a ".htm" path or "about:blank".
  QString WebMailLocation;

  // The user's address as typed in its box.
  void SetUserAddress(const QString& address) { Text7->setText(address); }

  void Form_Load();
  // False when the settings file could not be written (the user was told).
  bool SaveMailSettings();
  void LoadMailSettings();
  void Image1_Click();
  void Check1_Click();
  void chkLeaveCopy_Click();
  void Text12_Change();
  void Timer1_Timer();
  void Image2_Click();
  // A retrieval run and the listing after it; the status keeps the run's
  // error, when it had one, over the count.
  void CheckMailbox();
  void RetrieveMail();
  // Answers the saved mail; false when its answer could not be sent.
  bool AnswerMail(const QString& emlPath);
  // Writes the mail's view; gives the view made (also when it could not be
  // written: then `unsaved`, when given, says why), nullopt when the saved
  // mail cannot be read.
  std::optional<QString> ConvertMailToHtml(const QString& htmPath, const QString& emlPath, QString* unsaved = nullptr);
  void ShowMail(const QString& emlPath);
  void ListInbox();
  void List1_Click();
  void Image4_Click();
  // Mails the engine's answer to `sentence` when the mail switch is on;
  // false when that answer could not be sent.
  bool SendMailReply(const QString& sentence);
  void Image3_Click();
  void Navigate(const QString& target);
  QString InboxFolder() const;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool retrieving_ = false;
  QString runError_;
  QSet<QString> tooLarge_;  // server + tab + unique id of mails past the size limit
};

// Sends the companion's plain-text mail "From Vexa" to `recipient` over the
// SMTP account; false (and "Error sending email" in the mail window's
// status) when it could not.
bool SendMail(const QString& recipient, const QString& body);
