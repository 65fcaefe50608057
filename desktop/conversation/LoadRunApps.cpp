#include "conversation/LoadRunApps.h"

#include "shell/SettingsFile.h"
#include "shell/shellhelpers.h"

void LoadRunApps() {
  const QString file = AppPathOrDefault() + "\\Data\\RunApps.dat";
  if (!DataFileExists(file)) return;
  RunAppsFileText = ReadWholeText(file);
  RunAppsTable.clear();
  const QString lineEnd = QStringLiteral("\r\n");
  for (qsizetype at = RunAppsFileText.indexOf(QLatin1Char('^')); at >= 0;
       at = RunAppsFileText.indexOf(QLatin1Char('^'), at + 1)) {
    const qsizetype before = at > 0 ? RunAppsFileText.lastIndexOf(lineEnd, at - 1) : -1;
    const qsizetype start = before < 0 ? 0 : before + 2;
    qsizetype end = RunAppsFileText.indexOf(lineEnd, at + 1);
    if (end < 0) end = RunAppsFileText.size();
    RunAppsTable.append({RunAppsFileText.mid(start, at - start), RunAppsFileText.mid(at + 1, end - at - 1)});
  }
  RunAppsCount = static_cast<int>(RunAppsTable.size());
}
