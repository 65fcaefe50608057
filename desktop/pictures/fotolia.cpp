#include "pictures/fotolia.h"

#include <QCloseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/socket.h>

#include <cerrno>

#include "base/cp1252.h"
#include "common/SettingsFile.h"
#include "common/Windows.h"
#include "common/helpers.h"
#include "common/shellhelpers.h"
#include "qt/clock.h"
#include "qt/dialogs.h"
#include "qt/events.h"
#include "shell/MainInterface.h"
#include "state/SettingsState.h"
#include "state/WordImagesState.h"

namespace {

const QString kInternetSettings = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

}  // namespace

fotolia::fotolia() {
  setObjectName(QStringLiteral("fotolia"));
  setWindowTitle(QStringLiteral("HTTP Winsock"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  DesignSize(this, 520 * 15, 380 * 15);

  txtURL = new QLineEdit(this);
  txtURL->setObjectName(QStringLiteral("txtURL"));
  DesignGeometry(txtURL, 10, 10, 400, 22);
  cmdGet = new QPushButton(QStringLiteral("GO"), this);
  cmdGet->setObjectName(QStringLiteral("cmdGet"));
  DesignGeometry(cmdGet, 418, 9, 44, 24);
  Command1 = new QPushButton(QStringLiteral("Command1"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  DesignGeometry(Command1, 418, 346, 92, 24);
  DataArrival = new QPlainTextEdit(this);
  DataArrival->setObjectName(QStringLiteral("DataArrival"));
  DataArrival->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DesignGeometry(DataArrival, 10, 40, 500, 298);
  lblStatus = new QLabel(QStringLiteral("Ready"), this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  DesignGeometry(lblStatus, 10, 350, 60, 16);
  lblStatus->adjustSize();
  Inet1.UserAgent = QStringLiteral("VexaDesk");
  Inet1.MaxBytes = 8 << 20;

  notify_ = new QVWinsock::NotifyWindow(this);
  notify_->Notify = [this] { ReceiveSocketData(); };
  flushing_.setSingleShot(true);
  flushing_.setInterval(200);
  connect(&flushing_, &QTimer::timeout, this, &fotolia::ShowArrived);
  connect(cmdGet, &QPushButton::clicked, this, &fotolia::cmdGet_Click);
  connect(Command1, &QPushButton::clicked, this, &fotolia::Command1_Click);
  connect(txtURL, &QLineEdit::textChanged, this, &fotolia::txtURL_Change);

  vexa::qt::RescaleFixedToScreen(this);
  vexa::qt::CentreOnScreen(this);
}

fotolia::~fotolia() { QVWinsock::CloseSocket(Socket); }

QString fotolia::GetProxy() {
  using vexa::registry::Root;
  QString server =
      QVWinsock::ReadRegistryValue(Root::CurrentUser, kInternetSettings, QStringLiteral("ProxyServer"), "String")
          .toString();
  const QVariant enable =
      QVWinsock::ReadRegistryValue(Root::CurrentUser, kInternetSettings, QStringLiteral("ProxyEnable"), "Dword");
  if (!enable.isValid() || enable.toInt() == 0) return {};
  const qsizetype entry = server.indexOf(QLatin1String("http="), 0, Qt::CaseInsensitive);
  if (entry < 0) return server;
  const qsizetype from = entry + 5;
  const qsizetype end = server.indexOf(';', entry + 1);
  return end < 0 ? server.mid(from) : server.mid(from, end - from);
}

void fotolia::cmdGet_Click() {
  if (txtURL->text().isEmpty()) return;
  // A request still running is dropped: the window reads one socket, and one
  // left behind would stay open unread.
  DropSocket();
  flushing_.stop();
  arrived_.clear();
  DataArrival->clear();
  received_ = 0;
  cutOff_ = false;
  lblStatus->setText(QStringLiteral("Connection to host and sending request..."));
  lblStatus->adjustSize();
  vexa::qt::DoEvents();
  const qint32 socket =
      QVWinsock::SendHttpRequest(txtURL->text(), QStringLiteral("GET"), notify_, GetProxy(), QString());
  // A GO pressed while this one connected has made its own request: this
  // later answer is the one to show.
  DropSocket();
  Socket = socket;
  const qint64 start = vexa::qt::NowMs();
  for (;;) {
    const qint64 left = 20 - (vexa::qt::NowMs() - start) / 1000;
    if (left <= 0 || Socket <= 0) break;
    lblStatus->setText(QStringLiteral("Waiting for response from ... ") + QString::number(left));
    lblStatus->adjustSize();
    vexa::qt::WaitWhileHandlingEvents(10);
  }
  ShowArrived();
  ShowReady();
}

void fotolia::ShowReady() {
  const QString bound = MaxAnswerBytes >= (1 << 20) ? QStringLiteral("%1 MB").arg(MaxAnswerBytes >> 20)
                                                    : QStringLiteral("%1 KB").arg(MaxAnswerBytes >> 10);
  lblStatus->setText(cutOff_ ? "Ready - the answer was cut off after " + bound : QStringLiteral("Ready"));
  lblStatus->adjustSize();
}

void fotolia::DropSocket() {
  // Only this socket stops being watched: a clean-up would stop a newer one too.
  QVWinsock::CloseSocket(Socket);
  Socket = 0;
}

void fotolia::ReceiveSocketData() {
  if (Socket > 0) {
    char buffer[8192];
    const ssize_t n = ::recv(Socket, buffer, sizeof buffer, 0);
    if (n > 0) {
      // The pieces go into the box together, a few times a second, not each
      // on its own: every insertion costs a layout.
      arrived_.append(buffer, size_t(n));
      if (!flushing_.isActive()) flushing_.start();
      // An answer without end would fill the memory: past the bound the
      // connection is dropped, which ends the wait, and the status says so.
      received_ += n;
      if (received_ >= MaxAnswerBytes) {
        cutOff_ = true;
        DropSocket();
        QVWinsock::WinsockCleanup();
        ShowArrived();
        ShowReady();
      }
    } else if (!(n < 0 && (errno == EWOULDBLOCK || errno == EAGAIN))) {
      QVWinsock::CloseSocket(Socket);
      QVWinsock::WinsockCleanup();
      Socket = 0;
      ShowArrived();
    }
  }
  update();
}

void fotolia::ShowArrived() {
  flushing_.stop();
  if (arrived_.empty()) return;
  const QString text = QString::fromStdU16String(vexa::Cp1252ToUtf16(arrived_));
  arrived_.clear();
  // The box lays out a whole line again at each insertion into it, which on
  // one line of a megabyte took minutes: a line longer than kLongestRow goes
  // on in a row of its own.
  QTextCursor end(DataArrival->document());
  end.movePosition(QTextCursor::End);
  qsizetype row = end.block().length() - 1;
  for (qsizetype from = 0; from < text.size();) {
    const qsizetype feed = text.indexOf('\n', from);
    const qsizetype rowEnd = from + (kLongestRow - row);
    if (feed >= 0 && feed < rowEnd) {
      end.insertText(text.mid(from, feed + 1 - from));
      from = feed + 1;
      row = 0;
    } else if (rowEnd < text.size()) {
      end.insertText(text.mid(from, rowEnd - from) + '\n');
      from = rowEnd;
      row = 0;
    } else {
      end.insertText(text.mid(from));
      break;
    }
  }
  DataArrival->moveCursor(QTextCursor::End);
}

void fotolia::Command1_Click() {
  for (const char* word : {"basing", "bingg", "king"})
    vexa::qt::MsgBox(EndsWithIng(QLatin1String(word)) ? QStringLiteral("True") : QStringLiteral("False"));
}

void fotolia::Form_Unload() {
  if (Socket > 0) QVWinsock::CloseSocket(Socket);
  Socket = 0;
  QVWinsock::WinsockCleanup();
  // The program ends here: no farewell, no saving.
  EndProgram();
}

void fotolia::closeEvent(QCloseEvent* e) {
  Form_Unload();
  e->accept();
}

bool fotolia::GetFotoliaImage(const QString& words) {
  // The downloads handle events, so a reply that falls due meanwhile could
  // start a second search over the same page file: it finds nothing.
  if (searching_) return false;
  searching_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{searching_};
  DownloadStockPage(StockSearchUrl(words), QStringLiteral("Data\\fotolia1.txt"));
  bool read = false;
  PageText = ReadWholeText(QStringLiteral("Data\\fotolia1.txt"), &read);
  if (!read) throw std::runtime_error("File not found");
  return PickSearchImage();
}

bool fotolia::PickSearchImage() {
  const std::optional<QString> picked = PickStockImage(StockPageImages(PageText));
  if (!picked) return false;
  DownloadSearchImage(*picked);
  FotoliaImageId = StockImageId(*picked);
  return true;
}

void fotolia::DownloadSearchImage(const QString& address) {
  FotoliaImageFile = StockImageFileName(address);
  if (!FotoliaImageFile.isEmpty()) DownloadStockImage(Inet1, address, FotoliaImageFile);
}
