#include "pictures/StockPhotos.h"

#include <QDir>
#include <QImage>

#include <algorithm>

#include "base/textfile.h"
#include "common/SubsystemLog.h"
#include "common/shellhelpers.h"
#include "qt/basicrnd.h"
#include "state/WordImagesState.h"

namespace {

constexpr long kInternetError = long(0x800403E8);

bool IsWebAddress(const QString& url) {
  return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A name cut from a page stays a plain file name inside its folder.
QString PlainFileName(QString name) {
  name.remove('/');
  name.remove('\\');
  name.remove(':');
  name.remove(QLatin1String(".."));
  return name;
}

}  // namespace

QString StockSearchUrl(const QString& words) {
  QString host = FotoliaHost;
  if (host.endsWith('/')) host.chop(1);
  return host + "/search?k=" + words;
}

void DownloadStockPage(const QString& url, const QString& file) {
  if (url.isEmpty() || file.isEmpty()) throw StockTransferError(5, "Invalid procedure call or argument");
  // Only web addresses are fetched.
  if (!IsWebAddress(url))
    throw StockTransferError(kInternetError, "An error occurred calling InternetOpenUrl function");
  InternetTransfer transfer;
  transfer.UserAgent = QStringLiteral("VexaDesk");
  transfer.MaxBytes = 4 << 20;
  QByteArray body;
  try {
    body = transfer.Fetch(url);
  } catch (const TransferFailed& e) {
    qCWarning(SubsystemLog(__FILE__)) << "the stock-photo page" << url << "was not fetched:" << e.what();
    throw StockTransferError(kInternetError, "An error occurred calling InternetOpenUrl function");
  }
  // The page replaces the old one whole. One that cannot be written fails
  // like a fetch, so the old page is never read as this search's answer.
  if (!vexa::AtomicSave(AppFile(file).toStdString(), body.toStdString()))
    throw StockTransferError(kInternetError, "An error occurred calling InternetOpenUrl function");
}

QStringList StockPageImages(const QString& page) {
  QStringList addresses;
  qsizetype from = 0;
  while (addresses.size() < 10000) {
    const qsizetype entry = page.indexOf(QLatin1String("<a name="), from, Qt::CaseInsensitive);
    if (entry < 0) break;
    const qsizetype lazy = page.indexOf(QLatin1String("data-lazy="), entry, Qt::CaseInsensitive);
    if (lazy < 0) break;
    const qsizetype jpg = page.indexOf(QLatin1String(".jpg"), lazy, Qt::CaseInsensitive);
    if (jpg < 0) break;
    const qsizetype start = lazy + 11;
    addresses << page.mid(start, std::max<qsizetype>(0, jpg - start)) + ".jpg";
    from = jpg + 1;
  }
  return addresses;
}

std::optional<QString> PickStockImage(const QStringList& addresses) {
  if (addresses.isEmpty()) return std::nullopt;
  vexa::qt::Randomize();
  const int count = int(addresses.size());
  int logoPicks = 0;
  short slot = 0;
  for (;;) {
    slot = short(int(count * double(vexa::qt::Rnd())));
    if (slot >= count) slot = short(count - 1);
    if (count > 1 && addresses[slot].contains(QLatin1String("fotolialogo"), Qt::CaseInsensitive)) {
      if (++logoPicks >= 21) return std::nullopt;
      continue;
    }
    break;
  }
  return addresses[slot];
}

QString StockImageId(const QString& address) {
  const qsizetype f = address.indexOf(QLatin1String("F_"));
  const qsizetype end = f < 0 ? -1 : address.indexOf('_', f + 2);
  return end < 0 ? QString() : address.mid(f + 2, end - f - 2);
}

QString StockImageFileName(const QString& address) { return PlainFileName(address.mid(address.lastIndexOf('/') + 1)); }

void DownloadStockImage(InternetTransfer& transfer, const QString& address, const QString& file) {
  if (!FolderExists(AppPathOrDefault() + "Data\\Fotolia\\"))
    QDir().mkpath(AppFile(QStringLiteral("Data")) + "/Fotolia");
  // Only web addresses are fetched; every failure leaves the file as it was.
  if (!IsWebAddress(address)) return;
  try {
    const QByteArray bytes = transfer.Fetch(address);
    // Only a picture replaces the file: an error page or broken bytes under
    // a picture's name would spoil the one kept from an earlier search.
    if (QImage::fromData(bytes).isNull()) return;
    if (!vexa::AtomicSave(AppFile(QStringLiteral("Data\\Fotolia\\") + file).toStdString(), bytes.toStdString()))
      qCWarning(SubsystemLog(__FILE__)) << "the picture" << file << "could not be saved";
  } catch (const std::exception& e) {
    qCWarning(SubsystemLog(__FILE__)) << "the picture" << file << "was not fetched:" << e.what();
  }
}
