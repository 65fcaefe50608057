#include "head3d/DreamView.h"

#include "personality/LinkGrammar.h"
#include "personality/WholeSentence.h"

#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "common/ChatEngine.h"
#include "common/Windows.h"
#include "common/helpers.h"
#include "head3d/DreamOptions.h"
#include "head3d/Main3d.h"
#include "head3d/Objects3D.h"
#include "head3d/SubMind.h"
#include "head3d/View3D.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"

using vexa::qt::Form;

namespace {

const QString kSeparator = QStringLiteral("\r\n\r\n");

// 1-based position of `what` at or after the 1-based `from`; 0 when absent.
qsizetype InStr(qsizetype from, const QString& text, const QString& what) {
  if (from < 1) from = 1;
  const qsizetype at = text.indexOf(what, from - 1);
  return at < 0 ? 0 : at + 1;
}

// Where the walk starts again when it has run off the end: inside the
// second separator, so the next paragraph is the fourth statement.
double RestartPosition() {
  const qsizetype a = InStr(1, MemoryText, kSeparator);
  const qsizetype r = InStr(a + 2, MemoryText, kSeparator);
  return double(r + 2);
}

}  // namespace

QString ReadDreamParagraph(double& position) {
  const qsizetype p = qsizetype(position);
  const qsizetype e = InStr(p, MemoryText, kSeparator);
  if (e <= 1) return QString();
  // The last separator that ends at or before p.
  const qsizetype found = MemoryText.left(p).lastIndexOf(kSeparator);
  const qsizetype b = found < 0 ? 1 : found + 1 + 4;
  position = double(b);
  MemoryCursor = double(b);
  return MemoryText.mid(b - 1, e - b);
}

QString NextDreamParagraph() {
  if (MemoryCursor <= 1) return QString();
  const qsizetype length = MemoryText.size();
  qsizetype s = InStr(qsizetype(MemoryCursor), MemoryText, kSeparator);
  if (s == 0 || s >= length) return QString();
  while (s > 1) {
    if (s >= length - 1) return QString();
    if (MemoryText.at(s - 1).unicode() < 32)
      ++s;
    else
      break;
  }
  MemoryCursor = double(s + 1);
  return ReadDreamParagraph(MemoryCursor);
}

void UpdateDreamCursor() {
  if (!IsShown<SubMind>() || DreamDrawing) return;
  MainInterface& main = Form<MainInterface>();
  main.StopDreamWalk();
  DreamLineCount = 0;
  // Positions count from 1, as the dream view reads them.
  const qsizetype found = MemoryText.indexOf(EngineLastRawOutMessages());
  MemoryCursor = double(found + 1) - 50;
  if (MemoryCursor <= 0) MemoryCursor = 1;
  EngineClearNiall();
  main.StartDreamWalk();
}

void DreamWalkTick(MainInterface& main) {
  QString text = NextDreamParagraph();
  if (text.isEmpty()) {
    // One restart only: a memory with too few paragraphs gives nothing to
    // feed, and the tick then ends rather than searching on.
    MemoryCursor = RestartPosition();
    text = NextDreamParagraph();
    if (text.isEmpty()) return;
  }
  if (text.contains(QStringLiteral("#["))) text = text.size() <= 6 ? QString() : text.left(text.size() - 6);
  EngineDeliveMessageNiall(text);
  if (DreamTickCount == 25) {
    DreamDrawing = true;
    SubMind& dream = Form<SubMind>();
    dream.Text1->setText(EngineNiallOutMessage());
    if (dream.Text1->text().size() > 2) {
      QString line = NameInsteadOfYou(dream.Text1->text());
      line = FixQuestionMarks(line);
      CapitalizeSentence(line);
      // The chatter runs on from word to word; only a whole sentence that
      // the grammar links from end to end is shown, else the last one stays.
      line = WholeSentence(line);
      if (!line.isEmpty() && LinksAsWholeSentence(line)) {
        DreamText = line;
        main.AppendScratchLine(DreamText);
      }
    }
    DreamTickCount = 0;
    if (dream.isVisible()) DreamFrame();
  }
  DreamDrawing = false;
  ++DreamTickCount;
}

void SubMind::closeEvent(QCloseEvent* event) {
  // Closing only hides the window: its last line stays for the next show.
  event->ignore();
  hide();
  if (!IsShown<Main3d>() && !News3DOpen) Render3DRunning = false;
}

void SubMind::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Nobody watches the dream once its window is gone: the walk would feed
  // the chatter and fill the main window's scratch box for the rest of the
  // run. The next reply shown with the window open starts it again.
  if (event->spontaneous()) return;
  if (MainInterface* main = vexa::qt::FormRegistry::IfLoaded<MainInterface>()) main->StopDreamWalk();
}

void SubMind::mnuOptions_Click() {
  DreamOptions& options = Form<DreamOptions>();
  options.show();
  options.raise();
}

void SubMind::mnuAbout_Click() {
  vexa::qt::MsgBox(QStringLiteral(
      "VexaLand v0.9\r\n\r\nThis is the beginning of Vexa's dream Ai. This is a first version still being heavily "
      "tested. You can chat to Vexa while having this window open and see what her subconscious is dreaming about "
      "or you can just watch her spin dreams. These are just dreams and reflect who your Vexa is. Sometimes they "
      "don't make sense at all but very often they do. Its her subconscious - her ghost. Watch for her \"ghost\" "
      "and see if your Vexa has one. ;-)"));
}
