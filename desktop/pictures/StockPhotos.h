// The stock-photo search without its window: the search page's download,
// the result pictures a page lists, the pick of one and its download. The
// fotolia window runs a search through these.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

#include "common/InternetTransfer.h"

// The raised failures of the page download, with the numbers callers know.
struct StockTransferError : std::runtime_error {
  StockTransferError(long number, const std::string& what) : std::runtime_error(what), Number(number) {}
  long Number;
};

// The search page's address for the query words: FotoliaHost (without a
// closing "/") + "/search?k=" + the words.
QString StockSearchUrl(const QString& words);
// Downloads an http or https address into a file under the data folder,
// replacing it whole. Raises StockTransferError when the address or the
// file is empty (5), the address is no web address, it cannot be fetched or
// the file cannot be written (0x800403E8).
void DownloadStockPage(const QString& url, const QString& file);
// The result pictures' addresses of a search page, in its order, at most
// 10000: after each "<a name=", from 11 characters past its next
// "data-lazy=" to its next ".jpg" (any case), with ".jpg".
QStringList StockPageImages(const QString& page);
// One address picked at random; with more than one, the site's logo
// ("fotolialogo", any case) is picked again, 21 times at most. None when
// there is no address or every pick fell on the logo.
std::optional<QString> PickStockImage(const QStringList& addresses);
// The picture's id in its address: the text between "F_" and the next "_";
// empty when there is none.
QString StockImageId(const QString& address);
// The file a picture's address is kept under: its last part after "/",
// made a plain file name (no "/", "\", ":" or "..").
QString StockImageFileName(const QString& address);
// Fetches the picture with `transfer` into "Data\Fotolia\<file>", the folder
// made when missing. Only a picture fetched from a web address replaces the
// file: every failure leaves it as it was, and is logged.
void DownloadStockImage(InternetTransfer& transfer, const QString& address, const QString& file);
