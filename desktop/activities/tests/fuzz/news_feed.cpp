// A news feed's text turned into the article list, and an article page's
// markup into plain text.
#include <stdexcept>

#include "activities/VexaNews.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QStringList entries;
  try {
    ParseNewsFeed(text, entries);
  } catch (const std::exception&) {
    // A feed that breaks off, or holds more items than the table, is
    // reported this way; the fetch catches it the same way.
  }
  HtmlToPlainText(text);
  return 0;
}
