#include "personality/MemoryTools.h"

#include "personality/PersonalityState.h"
#include "qt/basicrnd.h"

QString GetRandomMemoryEntry() {
  const qsizetype start = qsizetype(vexa::qt::Rnd() * MemoryText.size());
  const QLatin1String gap("\r\n\r\n");
  const qsizetype first = MemoryText.indexOf(gap, start);
  if (first < 0) return {};
  const qsizetype from = first + gap.size();
  const qsizetype second = MemoryText.indexOf(gap, from);
  if (second < 0) return {};
  return MemoryText.mid(from, second - from);
}
