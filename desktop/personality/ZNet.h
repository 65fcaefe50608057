// Concept-relation remarks. The shipped file "Data\ZNet1.dat" lists relations
// between concepts, one an line: (Name "first" "second" "f=..."). After a
// reply, while the switch is on, the first noun of the reply that the file
// knows as a concept gives up to three sentences from its relations ("A car
// has wheel. Reminds me of road."); an item once said is not said again
// while the list has another.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

inline QString ZNetText;
// Every remark made since the start, joined without a separator.
inline QString ZNetRemarksSaid;

// ZNetText := the file's whole text, or empty when it is missing.
void LoadZNet();
// The remark about the reply `text`, or "".
QString MakeZNetRemark(const QString& text);

// The pieces, exposed for their tests.
struct ZNetCandidate {
  QString word;
  QString kind;  // "noun", "verb", or "" for a slot that holds neither
};
struct ZNetRelation {
  QString name, first, second;
  int side = 1;  // 2 when the word stood in the second concept
};
// The singular that is looked up; a plain "s" is taken off the word itself.
QString ZNetSingular(QString& word);
std::vector<ZNetCandidate> ListZNetCandidates(const QString& text);
std::vector<ZNetRelation> FindZNetRelations(const QString& word);
