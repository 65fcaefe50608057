#include "activities/VexaEmail.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <map>

#include "activities/MailMessage.h"
#include "activities/MailSettings.h"
#include "activities/MailText.h"
#include "activities/MailTransport.h"
#include "base/cp1252.h"
#include "base/textfile.h"
#include "common/ChatEngine.h"
#include "common/SettingsFile.h"
#include "common/SubsystemLog.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "controls/PaintedWindow.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "state/PersonalityState.h"

using vexa::qt::FormRegistry;

namespace {

constexpr int kWidth = 760, kHeight = 470;
constexpr int kMaxInbox = 100000;
const QString kSettingsFile = QStringLiteral("Data\\MailSettings.dat");
const QLatin1String kCrLf("\r\n");

struct Caption {
  int y;
  const char* text;
};
constexpr Caption kCaptions[] = {
    {16, "Your Email:"}, {46, "Vexa's Email:"}, {86, "POP3 Server:"},      {116, "POP3 User:"},
    {146, "Password:"},  {176, "Port:"},        {216, "SMTP Server:"},     {246, "SMTP User:"},
    {276, "Password:"},  {306, "Port:"},        {366, "Check (minutes):"},
};
struct Face {
  int x, y;
  const char* caption;
};
constexpr int kFaceWidth = 130, kFaceHeight = 28;
constexpr Face kFaces[4] = {
    {14, 420, "Save Settings"}, {300, 420, "Check Mail"}, {444, 420, "Test Mail"}, {588, 420, "Delete Mail"}};

// A value of the settings text: behind the first `key` (any case) up to the
// line end; nothing when the key or its line end is missing.
std::optional<QString> KeyValue(const QString& text, const QString& key) {
  const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
  if (at < 0) return std::nullopt;
  const qsizetype from = at + key.size();
  const qsizetype end = text.indexOf(kCrLf, from);
  if (end < 0) return std::nullopt;
  return text.mid(from, end - from);
}

bool WholeNumber(const QString& text, int& value) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (ok) value = v;
  return ok;
}

QString HtmPathOf(const QString& emlPath) {
  const qsizetype dot = emlPath.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? emlPath : emlPath.left(dot)) + QStringLiteral(".htm");
}

// The fetched mails of each server, by their unique id, kept in "uidl.txt":
// one line per mail of the server, the unique id and the local file name,
// separated by tabs.
class UidlRecord {
 public:
  void Load(const QString& path) {
    path_ = path;
    rows_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(kCrLf, Qt::SkipEmptyParts)) {
      const QStringList parts = line.split(QLatin1Char('\t'));
      if (parts.size() == 3) rows_.push_back({parts[0], parts[1], parts[2]});
    }
  }
  [[nodiscard]] bool Save() const {
    QString text;
    for (const Row& r : rows_) text += r.server + QLatin1Char('\t') + r.uidl + QLatin1Char('\t') + r.name + kCrLf;
    return vexa::AtomicSave(path_.toStdString(), text.toStdString());
  }
  // A mail is answered only while the record of answered mails can be kept:
  // one the record forgets would be answered again by the next run.
  void SaveOrStop() const {
    if (!Save()) throw MailError("The record of answered mails could not be saved, so no more mails are answered.");
  }
  bool Has(const QString& server, const QString& uidl) const {
    return std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.server == server && r.uidl == uidl; });
  }
  void Add(const QString& server, const QString& uidl, const QString& name) {
    if (!Has(server, uidl)) rows_.push_back({server, uidl, name});
  }
  // Forgets the mails of `server` that are no longer on it.
  void Sync(const QString& server, const std::vector<std::pair<int, QString>>& onServer) {
    std::erase_if(rows_, [&](const Row& r) {
      return r.server == server &&
             std::none_of(onServer.begin(), onServer.end(), [&](const auto& m) { return m.second == r.uidl; });
    });
  }

 private:
  struct Row {
    QString server, uidl, name;
  };
  QString path_;
  std::vector<Row> rows_;
};

QString UniqueMailName(const QString& folder, int position) {
  for (;;) {
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                         QStringLiteral("_%1_%2").arg(position).arg(QRandomGenerator::global()->bounded(1 << 20), 5, 16,
                                                                    QLatin1Char('0'));
    if (!QFile::exists(folder + QLatin1Char('/') + name + QStringLiteral(".eml"))) return name;
  }
}

// The mails the inbox folder holds, by their size, to find the saved copy of
// a mail fetched again: the folder is listed when the first mail of a run
// comes, and only a saved mail of the same size is read.
class InboxCopies {
 public:
  explicit InboxCopies(QString folder) : folder_(std::move(folder)) {}
  // The name of a saved mail of exactly these bytes; empty when there is none.
  QString Find(const QByteArray& raw) {
    if (!listed_) {
      for (const QFileInfo& f : QDir(folder_).entryInfoList({QStringLiteral("*.eml")}, QDir::Files))
        bySize_.emplace(f.size(), f.fileName());
      listed_ = true;
    }
    for (auto [at, end] = bySize_.equal_range(raw.size()); at != end; ++at) {
      QFile f(folder_ + QLatin1Char('/') + at->second);
      if (f.open(QIODevice::ReadOnly) && f.readAll() == raw) return at->second;
    }
    return {};
  }
  void Add(const QString& name, qint64 size) { bySize_.emplace(size, name); }

 private:
  QString folder_;
  bool listed_ = false;
  std::multimap<qint64, QString> bySize_;
};

MailAccount SmtpAccount() { return {SmtpServer, SmtpPort, SmtpUser, SmtpPassword, SmtpSsl}; }

// The mail view's text: a mail's own HTML is shown, and nothing it names is
// loaded. A picture or style sheet of the mail that named a local file
// ("/dev/zero", a file of the user's) would otherwise be read whole into
// memory, with no end for a device that never ends. (The view's own
// loadResource cannot stop it: the text falls back to reading the file.)
// A picture is one clear pixel: for no picture at all the view would load
// the file by its name itself.
class MailDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;

 protected:
  QVariant loadResource(int type, const QUrl&) override {
    if (type != ImageResource) return {};
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
  }
};

}  // namespace

VexaEmail::VexaEmail() {
  Picture0 = SetUpPaintedDialog(this, "VexaEmail", "Vexa EMail", {kWidth, kHeight});
  auto field = [this](const char* name, int y, int width = 150) {
    auto* t = new QLineEdit(Picture0);
    t->setObjectName(QLatin1String(name));
    DesignGeometry(t, 130, y, width, 22);
    return t;
  };
  auto box = [this](const char* name, const char* caption, int x, int y, int width) {
    auto* c = new QCheckBox(QLatin1String(caption), Picture0);
    c->setObjectName(QLatin1String(name));
    DesignGeometry(c, x, y, width, 22);
    return c;
  };
  Text7 = field("Text7", 14);
  Text6 = field("Text6", 44);
  Text1 = field("Text1", 84);
  Text8 = field("Text8", 114);
  Text9 = field("Text9", 144);
  Text10 = field("Text10", 174, 60);
  Check2 = box("Check2", "Use SSL", 200, 174, 90);
  Text4 = field("Text4", 214);
  Text2 = field("Text2", 244);
  Text3 = field("Text3", 274);
  Text5 = field("Text5", 304, 60);
  Check3 = box("Check3", "Use SSL", 200, 304, 90);
  chkLeaveCopy = box("chkLeaveCopy", "Leave a copy of message on server", 14, 336, 270);
  Text12 = field("Text12", 364, 40);
  Check1 = box("Check1", "On / Off", 200, 364, 90);
  for (QLineEdit* secret : {Text9, Text3}) secret->setEchoMode(QLineEdit::Password);
  Image1 = NewHotSpot(Picture0, "Image1", kFaces[0].x, kFaces[0].y, kFaceWidth, kFaceHeight);
  Image2 = NewHotSpot(Picture0, "Image2", kFaces[1].x, kFaces[1].y, kFaceWidth, kFaceHeight);
  Image3 = NewHotSpot(Picture0, "Image3", kFaces[2].x, kFaces[2].y, kFaceWidth, kFaceHeight);
  Image4 = NewHotSpot(Picture0, "Image4", kFaces[3].x, kFaces[3].y, kFaceWidth, kFaceHeight);
  List1 = new QListWidget(Picture0);
  List1->setObjectName(QStringLiteral("List1"));
  DesignGeometry(List1, 300, 14, 446, 130);
  webMail = new QTextBrowser(Picture0);
  webMail->setDocument(new MailDocument(webMail));
  webMail->setObjectName(QStringLiteral("webMail"));
  webMail->setOpenLinks(false);
  DesignGeometry(webMail, 300, 152, 446, 224);
  lblStatus = new QLabel(QStringLiteral("Ready"), Picture0);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  DesignGeometry(lblStatus, 300, 384, 446, 22);

  connect(Image1, &PictureBox::Click, this, &VexaEmail::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &VexaEmail::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &VexaEmail::Image3_Click);
  connect(Image4, &PictureBox::Click, this, &VexaEmail::Image4_Click);
  connect(Check1, &QCheckBox::toggled, this, &VexaEmail::Check1_Click);
  connect(chkLeaveCopy, &QCheckBox::toggled, this, &VexaEmail::chkLeaveCopy_Click);
  connect(Text12, &QLineEdit::textChanged, this, &VexaEmail::Text12_Change);
  connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) List1_Click();
  });
  connect(&Timer1, &vexa::qt::Timer::Tick, this, &VexaEmail::Timer1_Timer);
  Form_Load();
}

void VexaEmail::Form_Load() {
  // The window keeps its design layout.
  Picture0->setPixmap(PaintedBackground(
      Picture0->size(), {kWidth, kHeight}, QColor(236, 242, 252), QColor(200, 214, 240), QColor(20, 40, 90),
      [](QPainter& p) {
        for (const Caption& c : kCaptions)
          p.drawText(QRectF(14, c.y, 114, 22), Qt::AlignVCenter, QLatin1String(c.text));
        for (const Face& f : kFaces)
          PaintButtonFace(p, QRectF(f.x, f.y, kFaceWidth, kFaceHeight), QColor(40, 80, 150), QLatin1String(f.caption));
      }));
  LoadMailSettings();
  CancelMail = false;
  Navigate(QStringLiteral("about:blank"));
  UidlFilePath = InboxFolder() + QStringLiteral("/uidl.txt");
  ListInbox();
}

QString VexaEmail::InboxFolder() const { return AppFile(QStringLiteral("Data\\mail\\inbox")); }

bool VexaEmail::SaveMailSettings() {
  QString t;
  auto line = [&t](const char* key, const QString& value) { t += QLatin1String(key) + value + kCrLf; };
  line("UserEmail=", Text7->text());
  line("VexaEmail=", Text6->text());
  line("POPServer=", Text1->text());
  line("POPUser=", Text8->text());
  bool secretsKept = true;
  auto secret = [&secretsKept](const QString& clear) {
    const QString stored = ProtectSettingSecret(clear);
    if (stored.isEmpty() && !clear.isEmpty()) secretsKept = false;
    return stored;
  };
  line("POPPassword=", secret(Text9->text()));
  line("POPPort=", Text10->text());
  line("SMTPServer=", Text4->text());
  line("SMTPPort=", Text5->text());
  line("SMTPUser=", Text2->text());
  line("SMTPPassword=", secret(Text3->text()));
  PopSsl = Check2->isChecked();
  if (PopSsl) t += QStringLiteral("POPSSL=True") + kCrLf;
  SmtpSsl = Check3->isChecked();
  if (SmtpSsl) t += QStringLiteral("SMTPSSL=True") + kCrLf;
  LeaveMailOnServer = chkLeaveCopy->isChecked();
  if (LeaveMailOnServer) t += QStringLiteral("LeaveEmailOnServer=True") + kCrLf;
  line("CheckEmailMinutes=", QString::number(CheckMinutes));
  const bool written = SaveWholeTextOrSay(kSettingsFile, t + kCrLf);
  // A password is never written in clear: when it cannot be protected it is
  // left out, and the user is told so.
  if (!secretsKept)
    vexa::qt::MsgBox(QStringLiteral("The mail password could not be protected, so it was not saved. It is kept "
                                    "only until VexaDesk ends."),
                     vexa::kMbIconWarning, QStringLiteral("Vexa EMail"));

  MailUserAddress = Text7->text();
  MailCompanionAddress = Text6->text();
  PopServer = Text1->text();
  PopUser = Text8->text();
  PopPassword = Text9->text();
  WholeNumber(Text10->text(), PopPort);
  SmtpServer = Text4->text();
  WholeNumber(Text5->text(), SmtpPort);
  SmtpUser = Text2->text();
  SmtpPassword = Text3->text();
  return written;
}

void VexaEmail::LoadMailSettings() {
  if (!DataFileExists(kSettingsFile)) return;
  const QString text = ReadWholeText(kSettingsFile);
  struct Value {
    const char* key;
    QString* global;
    QLineEdit* field;
    bool secret;
  };
  const Value values[] = {
      {"UserEmail=", &MailUserAddress, Text7, false}, {"VexaEmail=", &MailCompanionAddress, Text6, false},
      {"POPServer=", &PopServer, Text1, false},       {"POPUser=", &PopUser, Text8, false},
      {"POPPassword=", &PopPassword, Text9, true},    {"POPPort=", nullptr, nullptr, false},
      {"SMTPServer=", &SmtpServer, Text4, false},     {"SMTPUser=", &SmtpUser, Text2, false},
      {"SMTPPassword=", &SmtpPassword, Text3, true},  {"SMTPPort=", nullptr, nullptr, false},
  };
  for (const Value& v : values) {
    const std::optional<QString> value = KeyValue(text, QLatin1String(v.key));
    if (!value) continue;
    if (!v.global) {
      WholeNumber(*value, QLatin1String(v.key) == QLatin1String("POPPort=") ? PopPort : SmtpPort);
      continue;
    }
    // A value that is not protected for this user is the password itself
    // (an older file); the next save protects it.
    *v.global = v.secret ? UnprotectSettingSecret(*value) : *value;
    v.field->setText(*v.global);
  }
  Text10->setText(QString::number(PopPort));
  Text5->setText(QString::number(SmtpPort));
  const std::tuple<QCheckBox*, bool*, const char*> flags[] = {
      {Check2, &PopSsl, "POPSSL=True"},
      {Check3, &SmtpSsl, "SMTPSSL=True"},
      {chkLeaveCopy, &LeaveMailOnServer, "LeaveEmailOnServer=True"}};
  for (const auto& [box, global, marker] : flags) {
    box->setChecked(false);
    if (*global) box->setChecked(true);
    if (text.contains(QLatin1String(marker), Qt::CaseInsensitive)) {
      *global = true;
      box->setChecked(true);
    }
  }
  if (const std::optional<QString> minutes = KeyValue(text, QStringLiteral("CheckEmailMinutes="))) {
    CheckMinutes = minutes->trimmed().toInt();
    Text12->setText(QString::number(CheckMinutes));
  }
  Check1->setChecked(EmailReplyEnabled);
}

void VexaEmail::Image1_Click() {
  // A file that could not be written has been told already: no success
  // message follows it.
  if (SaveMailSettings()) vexa::qt::MsgBox(QStringLiteral("Your settings have been saved."));
}

void VexaEmail::closeEvent(QCloseEvent* e) {
  // Closing only hides the window: it stays loaded and its timer goes on
  // checking the mailbox.
  e->ignore();
  SaveMailSettings();
  hide();
}

void VexaEmail::Check1_Click() {
  if (Check1->isChecked()) {
    EmailReplyEnabled = true;
    CancelMail = false;
    Timer1.SetEnabled(true);
  } else {
    EmailReplyEnabled = false;
    Timer1.SetEnabled(false);
    CancelMail = true;
  }
}

void VexaEmail::chkLeaveCopy_Click() { LeaveMailOnServer = chkLeaveCopy->isChecked(); }

void VexaEmail::Text12_Change() {
  bool ok = false;
  const int minutes = Text12->text().trimmed().toInt(&ok);
  if (ok) {
    CheckMinutes = minutes;
    return;
  }
  if (!Text12->text().isEmpty() && CheckMinutes != 0) Text12->setText(QStringLiteral("8"));
  CheckMinutes = 8;
}

void VexaEmail::Timer1_Timer() {
  // A tick let in by a running retrieval's events waits for the next one.
  if (retrieving_) return;
  ++MinuteCount;
  if (MinuteCount < CheckMinutes) return;
  MinuteCount = 0;
  CheckMailbox();
}

void VexaEmail::Image2_Click() {
  if (retrieving_) return;
  CheckMailbox();
}

void VexaEmail::CheckMailbox() {
  RetrieveMail();
  ListInbox();
  // The count must not hide why the run failed.
  if (!runError_.isEmpty()) lblStatus->setText(runError_);
}

void VexaEmail::RetrieveMail() {
  if (SmtpUser.isEmpty() || SmtpServer.isEmpty() || SmtpPassword.isEmpty()) {
    if (!retrieving_) runError_.clear();
    return;
  }
  // The client's events let clicks and timers in; a second run started from
  // them is refused while this one runs.
  if (retrieving_) return;
  retrieving_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{retrieving_};
  runError_.clear();
  // Until the server answers, the last run's error would read as this run's.
  lblStatus->clear();

  const QString folder = InboxFolder();
  QDir().mkpath(folder);
  UidlRecord record;
  InboxCopies copies(folder);
  Pop3Session session({PopServer, PopPort, PopUser, PopPassword, PopSsl},
                      {[this] { return CancelMail; }, [this](const QString& s) { lblStatus->setText(s); }});
  try {
    record.Load(UidlFilePath);
    const std::vector<std::pair<int, QString>> mails = session.ListUidls();
    record.Sync(PopServer, mails);
    record.SaveOrStop();
    QString skipped, unsent;
    for (std::size_t i = 0; i < mails.size(); ++i) {
      const auto& [number, uidl] = mails[i];
      if (record.Has(PopServer, uidl)) continue;
      const QString tooLargeKey = PopServer + QLatin1Char('\t') + uidl;
      QByteArray raw;
      try {
        // A mail found too large once is not fetched again in this run of
        // the program: each try would cost the whole limit in transfer.
        if (tooLarge_.contains(tooLargeKey))
          throw MailTooLarge("A mail on the server is too large to fetch; it stays there.");
        raw = session.Retrieve(number);
      } catch (const MailTooLarge& e) {
        // That one mail stays on the server, unanswered; the others go on.
        tooLarge_.insert(tooLargeKey);
        skipped = QString::fromUtf8(e.what());
        continue;
      }
      // A mail whose answer did not go out in an earlier run is fetched
      // again, and answered from the copy the inbox already holds.
      QString name = copies.Find(raw);
      if (name.isEmpty()) {
        name = UniqueMailName(folder, int(i)) + QStringLiteral(".eml");
        const QString saveAt = folder + QLatin1Char('/') + name;
        if (!vexa::AtomicSave(saveAt.toStdString(), raw.toStdString())) throw MailError("The mail could not be saved.");
        copies.Add(name, raw.size());
      }
      const QString path = folder + QLatin1Char('/') + name;
      if (AnswerMail(path)) {
        // Recorded at once, whatever happens to the run from here on, so no
        // later run answers this mail again.
        record.Add(PopServer, uidl, name);
        record.SaveOrStop();
      } else {
        // The mail was not answered: unrecorded, it stays on the server and
        // the next run answers it. The run must not end looking as if its
        // answers had gone.
        unsent = QStringLiteral("Error sending email");
      }
      const std::optional<MailSummary> mail = ReadMail(raw);
      List1->addItem((mail ? InboxLine(*mail) + QStringLiteral(" , ") + QString::number(mail->oleDate) : name));
      if (MailFiles.size() < List1->count()) MailFiles.resize(std::min(List1->count(), kMaxInbox));
      if (List1->count() <= kMaxInbox) MailFiles[List1->count() - 1] = path;
    }
    if (!chkLeaveCopy->isChecked()) {
      // Only mails taken in here (saved, and answered when the switch is
      // on) leave the server: one that could not be fetched or whose answer
      // did not go out stays, and so do mails that share their id with
      // another (only the first of them was ever fetched).
      std::map<QString, int> listed;
      for (const auto& mail : mails) ++listed[mail.second];
      for (const auto& [number, uidl] : mails) {
        if (!record.Has(PopServer, uidl) || listed[uidl] > 1) continue;
        session.Delete(number);
      }
    }
    // A deleted mail stays recorded: the server drops it only when the
    // exchange ends well, and a connection lost at its end leaves every mail
    // in place, to be answered again by the next run if the record had let
    // it go. The next run's listing shows which mails went, and the record
    // forgets those there.
    session.Quit();
    lblStatus->setText(QStringLiteral("Completed"));
    runError_ = unsent.isEmpty() ? skipped : unsent;
  } catch (const std::exception& e) {
    // The record was saved at each change; what the run got to stays there.
    runError_ = QString::fromUtf8(e.what());
    qCWarning(SubsystemLog(__FILE__)) << "the mail check ended early:" << e.what();
    lblStatus->setText(runError_);
  }
}

bool VexaEmail::AnswerMail(const QString& emlPath) {
  const QString htm = HtmPathOf(emlPath);
  if (!QFile::exists(htm)) {
    QString unsaved;
    ConvertMailToHtml(htm, emlPath, &unsaved);
    if (!unsaved.isEmpty()) throw MailError(unsaved.toStdString());
  }
  QFile f(htm);
  if (!f.open(QIODevice::ReadOnly)) throw MailError("The mail's view could not be read.");
  // Read as the ANSI text it is taken for: each byte one character.
  const std::string bytes = f.readAll().toStdString();
  const QString text = QString::fromStdU16String(vexa::Cp1252ToUtf16(bytes));
  // The mail being answered is the one in sight while its answer is made,
  // not the one before it.
  Navigate(htm);
  return SendMailReply(ExtractMailReply(CleanQuotedMail(StripHtmlTags(text))));
}

std::optional<QString> VexaEmail::ConvertMailToHtml(const QString& htmPath, const QString& emlPath, QString* unsaved) {
  QFile eml(emlPath);
  if (!eml.open(QIODevice::ReadOnly)) return std::nullopt;
  const std::optional<MailSummary> mail = ReadMail(eml.readAll());
  if (!mail) return std::nullopt;
  const QString html = QStringLiteral("<hr>") + mail->htmlBody;
  if (!vexa::AtomicSave(htmPath.toStdString(), html.toUtf8().toStdString())) {
    const int error = errno;
    const QString why =
        QStringLiteral("The mail's view could not be saved: ") + SaveFailureCause(error) + QLatin1Char('.');
    qCWarning(SubsystemLog(__FILE__)) << why << htmPath;
    if (unsaved) *unsaved = why;
  }
  return html;
}

void VexaEmail::ShowMail(const QString& emlPath) {
  const QString htm = HtmPathOf(emlPath);
  std::optional<QString> made;
  QString unsaved;
  if (!QFile::exists(htm)) made = ConvertMailToHtml(htm, emlPath, &unsaved);
  if (QFile view(htm); !view.open(QIODevice::ReadOnly)) {
    // The view could not be written (a full disk, a folder in its place):
    // the mail is shown as made from its saved copy, not as an empty page,
    // and the status line says why. The next showing tries to write the
    // view again.
    if (!made) made = ConvertMailToHtml(htm, emlPath, &unsaved);
    if (made) {
      WebMailLocation = htm;
      webMail->setHtml(*made);
      if (!unsaved.isEmpty()) lblStatus->setText(unsaved);
      return;
    }
  }
  Navigate(htm);
}

void VexaEmail::Navigate(const QString& target) {
  WebMailLocation = target;
  if (target == QLatin1String("about:blank")) {
    webMail->clear();
    return;
  }
  QFile f(target);
  // Only the local view is shown; nothing of it is fetched from elsewhere.
  webMail->setHtml(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
}

void VexaEmail::ListInbox() {
  const QSignalBlocker quiet(List1);
  List1->clear();
  MailFiles.clear();
  const QString folder = InboxFolder();
  QDir().mkpath(folder);
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
  int count = 0;
  for (const QString& file : files) {
    if (count >= kMaxInbox) break;
    const QString path = folder + QLatin1Char('/') + file;
    QFile f(path);
    std::optional<MailSummary> mail;
    if (f.open(QIODevice::ReadOnly)) mail = ReadMail(f.readAll());
    // A mail whose header cannot be read is listed by its file name.
    List1->addItem(mail ? InboxLine(*mail) : file);
    MailFiles << path;
    ++count;
  }
  lblStatus->setText(QStringLiteral("Total ") + QString::number(count) + QStringLiteral(" email(s)"));
}

void VexaEmail::List1_Click() {
  const int row = List1->currentRow();
  if (row >= 0 && row < MailFiles.size()) ShowMail(MailFiles[row]);
}

void VexaEmail::Image4_Click() {
  QListWidgetItem* item = List1->currentItem();
  if (!item || !item->isSelected() || item->text().isEmpty()) return;
  const int row = List1->currentRow();
  if (row < 0 || row >= MailFiles.size()) return;
  const QString path = MailFiles[row];
  {
    const QSignalBlocker quiet(List1);
    delete item;
  }
  const QString htm = HtmPathOf(path);
  const QFileInfo info(path);
  const QString folder = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
  if (!QFile::remove(path)) return;
  if (QFile::exists(htm) && !QFile::remove(htm)) return;
  if (QFileInfo(folder).isDir() && !QDir(folder).removeRecursively()) return;
  ListInbox();
  lblStatus->setText(QStringLiteral("Total ") + QString::number(List1->count()) + QStringLiteral(" email(s)"));
  if (List1->count() == 0) {
    Navigate(QStringLiteral("about:blank"));
    return;
  }
  ShowMail(MailFiles[std::min<int>(row, int(MailFiles.size()) - 1)]);
}

bool VexaEmail::SendMailReply(const QString& sentence) {
  Timer1.SetEnabled(false);
  lblStatus->setText(QStringLiteral("Generating response..."));
  if (!EmailReplyEnabled) return true;
  EngineSetLearningEnabled(false);
  QString input = sentence;
  QString reply;
  for (int pass = 0; pass < 5; ++pass) {
    EngineDeliverMessage(input);
    QString out;
    EngineOutMessage(out);
    reply += out + QLatin1Char(' ');
    input = out;
  }
  reply = reply.trimmed();
  if (LearningOn == 1) EngineSetLearningEnabled(true);
  const QString body = reply + QStringLiteral("\r\n\r\n---------------------\r\n\r\n") + sentence;
  const bool sent = SendMail(MailUserAddress, body);
  if (sent) lblStatus->setText(QStringLiteral("Email sent"));
  Timer1.SetEnabled(true);
  return sent;
}

void VexaEmail::Image3_Click() {
  if (!SendMail(MailUserAddress, QStringLiteral("I love you."))) return;
  // The status must not go on saying that an earlier mail could not be sent.
  lblStatus->setText(QStringLiteral("Email sent"));
  vexa::qt::MsgBox(QStringLiteral("Test message sent!"));
}

bool SendMail(const QString& recipient, const QString& body) {
  try {
    SendSmtpMail(SmtpAccount(), MailCompanionAddress, recipient, QStringLiteral("From Vexa"), body, 1000);
    return true;
  } catch (const std::exception& e) {
    qCWarning(SubsystemLog(__FILE__)) << "a mail to" << recipient << "was not sent:" << e.what();
    if (VexaEmail* mail = FormRegistry::IfLoaded<VexaEmail>())
      mail->lblStatus->setText(QStringLiteral("Error sending email"));
    return false;
  }
}
