#include "conversation/LoadRunApps.h"

#include <QFileInfo>

#include <algorithm>

#include "common/Notice.h"
#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "qt/shell.h"
#include "state/ConversationState.h"

namespace {

const QString kFile = QStringLiteral("Data\\RunApps.dat");
const QString kLineEnd = QStringLiteral("\r\n");

}  // namespace

QList<RunAppsRow>& RunAppsRows() {
  if (RunAppsTable.size() < kRunAppsRows) RunAppsTable.resize(kRunAppsRows);
  return RunAppsTable;
}

void LoadRunApps() {
  const QString file = AppPathOrDefault() + "\\" + kFile;
  if (!DataFileExists(file)) return;
  bool read = false;
  const QString text = ReadWholeText(file, &read);
  RunAppsFileReadable = read;
  if (!read) {
    Notice(QStringLiteral("The program list RunApps.dat could not be read: its programs do not start from "
                          "chat in this run, and the file is kept as it is."),
           vexa::kMbOk | vexa::kMbIconError);
    return;
  }
  RunAppsFileText = text;
  RunAppsTable.clear();
  RunAppsRows();
  RunAppsCount = 0;
  // A row is a whole line that holds a "^" (the header holds none; a list
  // written by hand without it still reads). Splitting each line at its
  // first "^" keeps a phrase that holds a "^" in one row, so the list reads
  // back exactly as it was written.
  qsizetype start = 0;
  while (start >= 0 && RunAppsCount < kRunAppsRows) {
    const qsizetype end = RunAppsFileText.indexOf(kLineEnd, start);
    const QString line = RunAppsFileText.mid(start, end < 0 ? -1 : end - start);
    const qsizetype caret = line.indexOf(QLatin1Char('^'));
    if (caret >= 0) RunAppsTable[RunAppsCount++] = {line.left(caret), line.mid(caret + 1)};
    start = end < 0 ? -1 : end + 2;
  }
}

void SaveRunApps() {
  if (!RunAppsFileReadable) {
    Notice(QStringLiteral("The program list could not be saved: RunApps.dat could not be read when the "
                          "program started, and is kept as it is."),
           vexa::kMbOk | vexa::kMbIconError);
    return;
  }
  QString text = QStringLiteral("#RunApplications") + kLineEnd;
  for (const RunAppsRow& row : RunAppsRows())
    if (!row.Path.isEmpty()) text += row.Path + "^" + row.Phrase + kLineEnd;
  text += kLineEnd;
  // Told as every other file is: its name and the cause in plain words.
  SaveWholeTextOrSay(AppPathOrDefault() + "\\" + kFile, text);
}

QString RunAppName(const QString& path, bool dropExe) {
  // Commands chosen on this system use "/", older lists "\".
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  QString name = path.mid(cut + 1);
  if (dropExe) name.remove(QStringLiteral(".exe"), Qt::CaseInsensitive);
  return name;
}

void FindAppTrigger(const QString& line) {
  RunAppsIndex = -1;
  const QList<RunAppsRow>& rows = RunAppsRows();
  for (int i = 0; i < kRunAppsRows; ++i) {
    const RunAppsRow& row = rows[i];
    if (row.Phrase.isEmpty() || !line.contains(row.Phrase, Qt::CaseInsensitive)) continue;
    PendingReply = "Executing " + RunAppName(row.Path, true) + ".";
    RunAppsIndex = i;
    return;
  }
}

bool LaunchPendingApp() {
  if (RunAppsIndex < 0 || RunAppsIndex >= kRunAppsRows) return false;
  const QString command = RunAppsRows()[RunAppsIndex].Path.trimmed();
  // A program chosen in the file dialog is a bare path, blanks and all; a
  // command the user wrote with arguments is split as a command line. Either
  // way it starts from an argument vector, never through a shell.
  qint64 pid = 0;
  if (!command.isEmpty())
    pid = QFileInfo(command).isFile() ? vexa::qt::Launch(command) : vexa::qt::LaunchCommandLine(command);
  AppLaunched = pid != 0;
  return AppLaunched;
}
