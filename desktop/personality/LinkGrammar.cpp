#include "personality/LinkGrammar.h"

#include <QString>

#include <link-grammar/dict-api.h>
#include <link-grammar/link-includes.h>

#include <algorithm>
#include <cstring>

namespace {

// The dictionary is opened once, at the first test, and kept for the run.
struct Parser {
  Dictionary dict = nullptr;
  Parse_Options opts = nullptr;
  Parser() {
    dict = dictionary_create_lang("en");
    opts = parse_options_create();
    parse_options_set_verbosity(opts, 0);
    // Only a complete linkage counts: no words left out.
    parse_options_set_max_null_count(opts, 0);
    parse_options_set_min_null_count(opts, 0);
    parse_options_set_max_parse_time(opts, 2);
    parse_options_set_linkage_limit(opts, 1);
  }
};

Parser& TheParser() {
  static Parser parser;
  return parser;
}

}  // namespace

int GetLinkDiagram(const QByteArray& sentence, QByteArray& buffer) {
  Parser& p = TheParser();
  if (!p.dict || !p.opts || sentence.trimmed().isEmpty()) return 0;
  // The parser reads UTF-8; the program's text is CP-1252, which for the
  // letters and marks of a sentence is the same as Latin-1.
  const QByteArray utf8 = QString::fromLatin1(sentence).toUtf8();
  Sentence sent = sentence_create(utf8.constData(), p.dict);
  if (!sent) return 0;
  int linkages = 0;
  if (sentence_split(sent, p.opts) == 0) linkages = sentence_parse(sent, p.opts);
  if (linkages > 0) {
    if (Linkage linkage = linkage_create(0, sent, p.opts)) {
      if (char* diagram = linkage_print_diagram(linkage, true, 800)) {
        const QByteArray text = QString::fromUtf8(diagram).toLatin1();
        std::memcpy(buffer.data(), text.constData(), size_t(std::min(text.size(), buffer.size())));
        linkage_free_diagram(diagram);
      }
      linkage_delete(linkage);
    }
  } else {
    linkages = 0;
  }
  sentence_delete(sent);
  return linkages;
}

bool LinksAsWholeSentence(const QString& sentence) {
  QString text = sentence.trimmed();
  qsizetype end = 0;
  while (end < text.size() && (text.at(end).isLetter() || text.at(end) == QLatin1Char('\''))) ++end;
  const QString first = text.left(end);
  // "I" and "I'm" are written with their capital wherever they stand.
  const bool ownCapital = first == QLatin1String("I") || first.startsWith(QLatin1String("I'"));
  if (!first.isEmpty() && first.at(0).isUpper() && !ownCapital) {
    const QString small = first.at(0).toLower() + first.mid(1);
    Parser& p = TheParser();
    if (p.dict && dictionary_word_is_known(p.dict, small.toUtf8().constData())) text.replace(0, end, small);
  }
  QByteArray diagram(400, ' ');
  return GetLinkDiagram(text.toLatin1(), diagram) > 0;
}
