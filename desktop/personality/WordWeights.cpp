/*
 * Turns a personality's memory text into a file of token pairs and has the engine count that file
 * into word weights, behind a window with one button. The build walks the text backwards entry by
 * entry, splits each into a reused token list, gathers pair lines in buckets, joins them, saves
 * the map, calls the engine and deletes the map. Events run during the walk, so a file-wide flag
 * refuses a second build and the status label is held by a guarded pointer.
 */
#include "personality/WordWeights.h"

#include <QFile>
#include <QPointer>
#include <QThread>

#include <new>
#include <vector>

#include "common/ChatEngine.h"
#include "common/EngineText.h"
#include "common/SettingsFile.h"
#include "common/Windows.h"
#include "common/helpers.h"
#include "common/shellhelpers.h"
#include "controls/PaintedWindow.h"
#include "personality/MemoryTools.h"
#include "qt/clock.h"
#include "qt/events.h"
#include "state/PersonalityState.h"
#include "zuqai.h"

namespace {

// The splitter fills at most size - 2 slots, so an entry gives up to 199 tokens and the loops
// still meet an empty slot.
constexpr int kTokenSlots = 201;
constexpr int kBuckets = 10001;
constexpr int kUsableBuckets = 10000;
// Counted in characters and tested before a line is added, so a bucket can run past it by one
// line.
constexpr qsizetype kBucketFull = 15000;
constexpr int kWidth = 560, kHeight = 420;
// In design coordinates. The painted button and the hot spot both take it, which keeps them in one
// place.
const QRect kStart(200, 350, 160, 46);

bool g_building = false;

// A carriage return inside a token would break the map's rule of one pair per line.
bool Pairs(const QString& a, const QString& b) {
  return !a.contains(QLatin1Char('\r')) && !b.contains(QLatin1Char('\r')) && !a.contains(QLatin1Char('#')) &&
         !b.contains(QLatin1Char('#')) && a.size() > 2 && b.size() > 2;
}

// The label may have been deleted while events ran; the pointer is then null and the text is
// dropped.
void Show(const QPointer<QLabel>& status, const QString& text) {
  if (status) status->setText(text);
}

// A path under AppPath as the engine opens it. The engine is handed real
// file paths; on this system a path has no "\" to double.
QString EnginePath(const QString& relative) {
  QString base = AppPathOrDefault();
  if (!base.endsWith(QLatin1Char('\\')) && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('\\');
  return AppFile(base + relative);
}

QPixmap Background(QSize size) {
  return PaintedBackground(size, {kWidth, kHeight}, QColor(250, 228, 200), QColor(222, 178, 150), QColor(90, 40, 20),
                           [](QPainter& p) {
                             QFont f = p.font();
                             f.setPixelSize(22);
                             p.setFont(f);
                             p.drawText(QRect(0, 8, kWidth, 36), Qt::AlignCenter, QStringLiteral("Word Weights"));
                             PaintButtonFace(p, kStart, QColor(150, 70, 40), QStringLiteral("Start"));
                           });
}

}  // namespace

bool WordWeightsBuilding() { return g_building; }

bool BuildWordWeights(const QString& text, const QString& name, QLabel* statusLabel) {
  if (g_building) return false;
  g_building = true;
  // Clears the flag on each way out, the early return after a failed save included.
  struct Done {
    ~Done() { g_building = false; }
  } done;
  const QPointer<QLabel> status(statusLabel);

  std::vector<QString> buckets(kBuckets);
  int current = 0;
  QStringList tokens(kTokenSlots);
  bool full = false;
  // Starts behind the last entry and moves towards 0, so it doubles as the count of what is left.
  qsizetype position = text.size();
  while (!full) {
    vexa::qt::DoEvents();
    const QString entry = GetPreviousMemoryEntry(text, position);
    if (entry.isEmpty()) break;
    Show(status, QString::number(position) + " left to go.");
    WordWeights::BreakUpSentenceW(entry, tokens);
    for (int i = 0; i < kTokenSlots && !full; ++i) {
      vexa::qt::DoEvents();
      // An empty slot ends this entry. The list is reused, so slots behind it may still hold
      // tokens of a longer one.
      if (tokens[i].isEmpty()) break;
      for (int j = 0; j < kTokenSlots; ++j) {
        if (tokens[j].isEmpty()) break;
        if (buckets[current].size() > kBucketFull) ++current;
        // With the last usable bucket past its limit, `full` ends all three loops, and the map
        // keeps the pairs of the entries nearest the end of the text.
        if (current > kUsableBuckets - 1) {
          full = true;
          current = kUsableBuckets - 1;
          break;
        }
        // "cats like milk" gives six lines, among them "cats-like" and "like-cats". Positions are
        // compared, not words, so a word that stands twice in an entry also pairs with itself.
        if (j != i && Pairs(tokens[i], tokens[j])) buckets[current] += tokens[i] + "-" + tokens[j] + "\r\n";
      }
    }
  }

  Show(status, QStringLiteral("Final processing... please wait."));
  vexa::qt::DoEvents();
  QString map;
  bool joined = true;
  try {
    // Each bucket is emptied once it is joined, so the whole text is not held twice. Running out
    // of memory here is caught and ends as a refused build.
    for (int b = 0; b <= current; ++b) {
      map += buckets[b];
      buckets[b] = QString();
    }
  } catch (const std::bad_alloc&) {
    joined = false;
  }
  buckets.clear();

  const QString mapPath = EnginePath(QStringLiteral("Data\\") + name + ".w3tmp");
  const QString weightsPath = EnginePath(QStringLiteral("Personalities\\") + name + ".dt3");
  // A part of the map would make word weights that replace good ones with
  // less: a build that cannot finish leaves the existing file alone.
  if (!joined || !SaveWholeText(mapPath, map + "\r\n")) {
    Show(status, QStringLiteral("The word weights could not be built; the existing ones are kept."));
    return false;
  }
  vexa::qt::DoEvents();
  // The map settles on disk before the engine reads it; no events run.
  if (!vexa::qt::VirtualClock::Current()) QThread::msleep(1000);
  if (IZUQAiEngine* engine = ChatEngine()) engine->ParseWWMap(BstrArg(mapPath), BstrArg(weightsPath));
  // The map is a work file: once the engine has counted it into the word
  // weights it has served and does not stay in the user's folder.
  QFile::remove(mapPath);
  Show(status, QStringLiteral("Done!"));
  return true;
}

WordWeights::WordWeights() {
  Picture1 = SetUpPaintedDialog(this, "WordWeights", "Word Weights - DT3 Modifier", {kWidth, kHeight});
  setAttribute(Qt::WA_DeleteOnClose);
  const auto label = [this](const char* name, const QString& text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, Picture1);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DesignGeometry(l, x, y, w, h);
    return l;
  };
  Label6 = label("Label6", QStringLiteral("What are Word Weight Relations? "), 24, 52, 510, 20);
  Label7 = label("Label7",
                 QStringLiteral("Available in Vexa 3.1 are a new set of algorithms designed to process the weight of a "
                                "word in relation to the personality submatrix. This is a special set of clues that "
                                "helps Vexa understand subject and concept and helps to achieve full personality "
                                "integration. But its so much more than that! It gives the entire personality a sort "
                                "of \"padding\" that gives Vexa a much more life-like character."),
                 24, 74, 510, 120);
  Label9 = label("Label9", QStringLiteral("Tips:"), 24, 200, 510, 20);
  Label8 =
      label("Label8", QStringLiteral("- You should run Word Weights every few weeks to make sure Vexa us up to date. "),
            24, 222, 510, 36);
  Label11 =
      label("Label11", QStringLiteral("- You can always turn off Word Weights by clicking the checkbox in Mind Tweak."),
            24, 262, 510, 36);
  Label1 = label("Label1", QStringLiteral("Ready"), 24, 310, 510, 24);
  Label1->setAlignment(Qt::AlignCenter);
  Image1 = NewHotSpot(Picture1, "Image1", kStart.x(), kStart.y(), kStart.width(), kStart.height());
  connect(Image1, &PictureBox::Click, this, &WordWeights::Image1_Click);
  // Comes after the children exist, because it rescales the window and then paints for the
  // resulting size. Centring follows, when the size is final.
  Form_Load();
  vexa::qt::CentreOnScreen(this);
}

void WordWeights::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  Picture1->setPixmap(Background(Picture1->size()));
}

void WordWeights::BreakUpSentenceW(const QString& sentence, QStringList& extractedWords) {
  SplitWords(sentence, extractedWords);
}

// Clicks can arrive while a build runs, since it lets events run; such a click is refused without
// a message.
void WordWeights::Image1_Click() { BuildWordWeights(MemoryText, PersonalityName, Label1); }
