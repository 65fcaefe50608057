/*
 * Runs the sentence generator's window: the engine builds three word tables, a loop strings random
 * followers into sentences, and those that pass are kept in a master list, from which the user
 * picks a chosen list. Command1_Click fills and saves the tables, and TestNLG walks them and
 * passes each new sentence to ListFoundSentence. The chat options are written to shared state, and
 * a list used in chat is loaded into the engine as its memory. Long work lets window events in,
 * and closing destroys the window, so code that goes on afterwards must first test its QPointer.
 * StopProcessing1 is how a handler ends a run.
 */
#include "personality/RADEzu.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QPointer>

#include "base/cp1252.h"
#include "common/ChatEngine.h"
#include "common/EngineText.h"
#include "common/SettingsFile.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "controls/PaintedWindow.h"
#include "personality/LinkGrammar.h"
#include "personality/NLGModule.h"
#include "personality/PersonalityFiles.h"
#include "personality/WholeSentence.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/events.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"
#include "zuqai.h"

using vexa::qt::Form;
using vexa::qt::MsgBox;

namespace {

constexpr int kWidth = 720, kHeight = 560;
const QString kCrLf = QStringLiteral("\r\n");
const QString kBlankLine = QStringLiteral("\r\n\r\n");
// The generator's random start gives up after this many tries: a table
// without a two-word line start would otherwise keep it searching for ever.
constexpr int kMaxStartTries = 5000;
// GetNLGMessageA stops after this many sentences that fail a test.
constexpr int kMaxSentenceTries = 200;

// The path follows PersonalityName at the moment of the call, so the same extension leads to
// another file once the personality is switched.
QString ListFile(const char* extension) { return PersonalityFile(QLatin1String(extension)); }

// Returns the widget with its own type, so that creating, naming and placing a control fit into
// one assignment.
template <class W>
W* Place(W* w, const char* name, int x, int y, int width, int height) {
  w->setObjectName(QLatin1String(name));
  DesignGeometry(w, x, y, width, height);
  return w;
}

QPushButton* Help(QWidget* parent, const char* name, int x, int y) {
  auto* b = Place(new QPushButton(QStringLiteral("?"), parent), name, x, y, 22, 22);
  return b;
}

QPixmap Background(QSize size) {
  return PaintedBackground(size, {kWidth, kHeight}, QColor(214, 226, 246), QColor(160, 180, 222), QColor(30, 40, 90),
                           [](QPainter& p) {
                             p.setPen(QColor(90, 110, 170));
                             p.setBrush(QColor(255, 255, 255, 60));
                             p.drawRoundedRect(QRectF(8, 8, 250, 170), 8, 8);
                             p.drawRoundedRect(QRectF(266, 8, 446, 170), 8, 8);
                             p.drawRoundedRect(QRectF(8, 186, 704, 366), 8, 8);
                           });
}

void LoadEngineMemory(const QString& text) {
  // Without an engine the call does nothing, and the handlers that use it need no test of their
  // own.
  if (IZUQAiEngine* engine = ChatEngine()) engine->LoadZUQMemory(BstrArg(text));
}

// Takes the engine's getter as a member pointer, so one routine serves the three table outputs and
// the progress label. No engine, or any result other than S_OK, gives an empty text, which a
// caller cannot tell from an empty output.
QString EngineText(HRESULT (STDMETHODCALLTYPE IZUQAiEngine::*get)(BSTR*)) {
  IZUQAiEngine* engine = ChatEngine();
  if (!engine) return {};
  vexa::com::Bstr out;
  if ((engine->*get)(out.out()) != S_OK) return {};
  return QString::fromStdU16String(vexa::com::BstrToUtf16(out.get()));
}

// Loads a list file into `text` and `box`: a sentence is a line followed by
// an empty line.
void ListSentences(const char* extension, QString& text, QListWidget* box, bool collapseRuns) {
  box->clear();
  const QString path = ListFile(extension);
  if (!DataFileExists(path)) return;
  text = ReadWholeText(path);
  if (collapseRuns) text.replace(QStringLiteral("\r\n\r\n\r\n"), kBlankLine);
  while (text.startsWith(kCrLf)) text.remove(0, 2);
  // The line end put in front gives the first sentence a line start to be found by. With "Hi." as
  // the only sentence, the blank line is at 5, the line end before it at 0, and mid(2, 3) gives
  // "Hi.".
  text.prepend(kCrLf);
  // The search moves on by a single character, so overlapping blank lines in a longer run of line
  // ends are met too; they yield an empty sentence, which is dropped below.
  for (qsizetype i = text.indexOf(kBlankLine); i >= 0; i = text.indexOf(kBlankLine, i + 1)) {
    const qsizetype line = text.lastIndexOf(kCrLf, i - 1);
    const QString sentence = text.mid(line + 2, i - line - 2);
    // An empty line between two empty lines is no sentence.
    if (!sentence.isEmpty()) box->addItem(sentence);
  }
}

}  // namespace

// Both timers start switched off: Command1_Click turns on the 10 ms one for its progress text,
// TestNLG the one-second one. The order of the calls matters: the controls must exist before they
// are connected, and they are connected before Form_Load, so a box set there runs its handler just
// as a click would.
RADEzu::RADEzu() : Timer1(10, false, this), Timer2(1000, false, this) {
  PlaceControls();
  ConnectHelp();
  ConnectHandlers();
  Form_Load();
  vexa::qt::CentreOnScreen(this);
}

void RADEzu::PlaceControls() {
  Picture1 = SetUpPaintedDialog(this, "RADEzu", "RAD Ezu", {kWidth, kHeight});
  // Closing destroys the window and does not merely hide it. This is why the long-running methods
  // hold a QPointer to it.
  setAttribute(Qt::WA_DeleteOnClose);
  QWidget* bg = Picture1;

  Label2 =
      Place(new QLabel(QStringLiteral("Use this part first to process your NLG Data."), bg), "Label2", 18, 16, 200, 36);
  Label2->setWordWrap(true);
  Command1 = Place(new QPushButton(QStringLiteral("Process RAD Ezu"), bg), "Command1", 18, 60, 170, 32);
  Command5 = Help(bg, "Command5", 196, 65);
  Label3 = Place(new QLabel(bg), "Label3", 18, 100, 232, 70);
  Label3->setWordWrap(true);
  Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Label7 = Place(new QLabel(QStringLiteral("Use this part if you want to use NLG while you chat."), bg), "Label7", 276,
                 16, 420, 20);
  Check1 = Place(new QCheckBox(QStringLiteral("Use RAD Ezu to chat"), bg), "Check1", 276, 42, 180, 22);
  Command8 = Help(bg, "Command8", 458, 42);
  // Radio buttons exclude each other within one parent, so these three need a widget of their own,
  // or they would form one group with other radio buttons on the background.
  auto* modes = new QWidget(bg);
  modes->setObjectName(QStringLiteral("FrameModes"));
  DesignGeometry(modes, 276, 70, 200, 80);
  Option1 = Place(new QRadioButton(QStringLiteral("Always"), modes), "Option1", 0, 0, 190, 22);
  Option2 = Place(new QRadioButton(QStringLiteral("Every other"), modes), "Option2", 0, 26, 190, 22);
  Option3 = Place(new QRadioButton(QStringLiteral("Random Integer"), modes), "Option3", 0, 52, 130, 22);
  Option1->setChecked(true);
  Text1 = Place(new QLineEdit(bg), "Text1", 412, 122, 50, 22);
  Label6 = Place(new QLabel(QStringLiteral("Global Scan Depth:"), bg), "Label6", 490, 70, 130, 22);
  Text2 = Place(new QLineEdit(QStringLiteral("25"), bg), "Text2", 620, 70, 50, 22);
  Command14 = Help(bg, "Command14", 676, 70);
  Command2 = Place(new QPushButton(QStringLiteral("Help"), bg), "Command2", 620, 140, 80, 28);

  Label8 = Place(new QLabel(QStringLiteral("Use this part to generate new sentences. Then decide if you want to keep "
                                           "them."),
                            bg),
                 "Label8", 18, 192, 680, 20);
  Label9 = Place(new QLabel(QStringLiteral("Master List"), bg), "Label9", 18, 218, 90, 22);
  Command9 = Help(bg, "Command9", 108, 218);
  Command3 = Place(new QPushButton(QStringLiteral("Process"), bg), "Command3", 140, 216, 80, 26);
  Command4 = Place(new QPushButton(QStringLiteral("Stop"), bg), "Command4", 226, 216, 70, 26);
  Command6 = Place(new QPushButton(QStringLiteral("Clear"), bg), "Command6", 302, 216, 70, 26);
  Check3 = Place(new QCheckBox(QStringLiteral("Speak while processing"), bg), "Check3", 380, 218, 170, 22);
  Command10 = Help(bg, "Command10", 552, 218);
  // The hidden box and its help button lie on the same strip as Label4, which shows the count of
  // found sentences there.
  Check3->hide();
  Command10->hide();
  Label4 = Place(new QLabel(QStringLiteral("ppp"), bg), "Label4", 380, 218, 320, 22);
  Check4 = Place(new QCheckBox(QStringLiteral("Use Master List in chat"), bg), "Check4", 18, 246, 180, 22);
  // Each list's "Use Alone" / "Use Memory too" pair, in a frame of its own.
  const auto listOptions = [bg](const char* frame, const char* alone, const char* too, int x, int y,
                                QRadioButton*& aloneOption, QRadioButton*& tooOption) {
    auto* f = Place(new QWidget(bg), frame, x, y, 250, 22);
    aloneOption = Place(new QRadioButton(QStringLiteral("Use Alone"), f), alone, 0, 0, 100, 22);
    tooOption = Place(new QRadioButton(QStringLiteral("Use Memory too"), f), too, 104, 0, 140, 22);
    // The default is set before ConnectHandlers has run, so it triggers no handler and no message
    // about an empty list.
    tooOption->setChecked(true);
    return f;
  };
  Frame1 = listOptions("Frame1", "Option4", "Option5", 200, 246, Option4, Option5);
  Command11 = Help(bg, "Command11", 452, 246);
  List1 = Place(new QListWidget(bg), "List1", 18, 272, 684, 110);
  Label5 = Place(new QLabel(bg), "Label5", 18, 384, 684, 20);
  Text3 = Place(new QLineEdit(bg), "Text3", 18, 406, 600, 24);
  Command7 = Place(new QPushButton(QString(QChar(0x2193)), bg), "Command7", 624, 404, 40, 28);
  Label10 = Place(new QLabel(QStringLiteral("Chosen List"), bg), "Label10", 18, 436, 90, 22);
  Command13 = Help(bg, "Command13", 108, 436);
  Check2 = Place(new QCheckBox(QStringLiteral("Use Chosen List in chat"), bg), "Check2", 140, 436, 180, 22);
  Frame2 = listOptions("Frame2", "Option6", "Option7", 322, 436, Option6, Option7);
  Command12 = Help(bg, "Command12", 574, 436);
  List2 = Place(new QListWidget(bg), "List2", 18, 462, 600, 84);
  Command15 = Place(new QPushButton(QStringLiteral("Delete"), bg), "Command15", 624, 462, 78, 28);
  Command16 = Place(new QPushButton(QStringLiteral("Clear"), bg), "Command16", 624, 496, 78, 28);
  // Below the window's inner area, as designed: the diagram is kept, not
  // shown.
  Text5 = Place(new QPlainTextEdit(bg), "Text5", 18, kHeight + 40, 680, 120);
}

void RADEzu::ConnectHelp() {
  // The lambda keeps only the pointer to the text. That is enough because the texts passed in are
  // string literals, which live as long as the program.
  const auto help = [this](QPushButton* b, const char* text) {
    connect(b, &QPushButton::clicked, this, [text] { MsgBox(QLatin1String(text)); });
  };
  help(Command2,
       "NLG needs to be processed for it to work on your personality. If you want to chat with NLG On you must first "
       "process the personality. Click the button that says Process RAD Ezu to process and then wait while VEXA works "
       "out your personality's NLG matrix. When Vexa is finished you may click on the Use NLG To Chat button. Then "
       "simply chat to Vexa as your would normally. She will respond using NLG. You can also process the NLG Master "
       "List and choose which sentences to keep.");
  help(Command5,
       "You must first process your Vexa's personality. Reprocess every few chat sessions after you've taught Vexa "
       "some new sentences.");
  help(Command8,
       "Check this to let Vexa make up new sentences while you chat. This allows Vexa to make new sentences on the "
       "fly. Note: Master Scan Depth may drastically increase time of response. Read Docs for more details. ");
  help(Command9,
       "Use this section to search for key sentences that Vexa can put together from all you've taught her. Click "
       "Process button to start, Stop to end processing, and Clear deletes all sentences that have been created. Scan "
       "Range is a number between 5 and 500. The bigger the number to more creative the sentences. Too big a number "
       "and the sentences will stop making sense. A good Scan Range is around 25.");
  help(Command10,
       "Check this while the Master List is processing to make Vexa speak the last sentence generated while "
       "processing.");
  for (QPushButton* b : {Command11, Command12})
    help(
        b,
        "Check these to use the sentences in the list while chatting. If Use Alone is checked Vexa will use only these "
        "sentences in her Memory to chat. If Add to Memory is checked Vexa will use these sentences plus her normal "
        "memory.");
  help(Command13, "Use the down arrow button to populate the Chosen List from the Master List.");
  help(Command14,
       "The bigger this number is the bigger the range of possible new sentences. However, this will also increase "
       "processing time especially for larger IQ personalities. A good number to start is 25. This number affects "
       "both on-the-fly NLG as well as the Master List processing. Read Docs for more details. Menu>Help.");
}

// The boxes are connected through toggled, not clicked, so a change made by the program runs the
// handler as well. The boxes rely on this to switch each other off.
void RADEzu::ConnectHandlers() {
  connect(Command1, &QPushButton::clicked, this, &RADEzu::Command1_Click);
  connect(Command3, &QPushButton::clicked, this, &RADEzu::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &RADEzu::Command4_Click);
  connect(Command6, &QPushButton::clicked, this, &RADEzu::Command6_Click);
  connect(Command7, &QPushButton::clicked, this, &RADEzu::Command7_Click);
  connect(Command15, &QPushButton::clicked, this, &RADEzu::Command15_Click);
  connect(Command16, &QPushButton::clicked, this, &RADEzu::Command16_Click);
  connect(Check1, &QCheckBox::toggled, this, &RADEzu::Check1_Click);
  connect(Check2, &QCheckBox::toggled, this, &RADEzu::Check2_Click);
  connect(Check3, &QCheckBox::toggled, this, &RADEzu::Check3_Click);
  connect(Check4, &QCheckBox::toggled, this, &RADEzu::Check4_Click);
  const auto option = [this](QRadioButton* o, void (RADEzu::*handler)()) {
    // A change of choice signals twice, once for the button going off and once for the one going
    // on; only the latter may act.
    connect(o, &QRadioButton::toggled, this, [this, handler](bool on) {
      if (on) (this->*handler)();
    });
  };
  option(Option1, &RADEzu::Option1_Click);
  option(Option2, &RADEzu::Option2_Click);
  option(Option3, &RADEzu::Option3_Click);
  option(Option4, &RADEzu::Option4_Click);
  // Both buttons of a pair share one handler, which reads the "Use Alone" button to learn which of
  // the two is on. The other list's pair below works the same way.
  option(Option5, &RADEzu::Option4_Click);
  option(Option6, &RADEzu::Option6_Click);
  option(Option7, &RADEzu::Option6_Click);
  connect(Text1, &QLineEdit::textChanged, this, &RADEzu::Text1_Change);
  connect(Text2, &QLineEdit::textChanged, this, &RADEzu::Text2_Change);
  // The signal also comes when the selection moves by keyboard and when a list is cleared, so the
  // handlers must expect that there is no current item.
  connect(List1, &QListWidget::currentRowChanged, this, &RADEzu::List1_Click);
  connect(List2, &QListWidget::currentRowChanged, this, &RADEzu::List2_Click);
  connect(&Timer1, &vexa::qt::Timer::Tick, this, &RADEzu::Timer1_Timer);
  connect(&Timer2, &vexa::qt::Timer::Tick, this, &RADEzu::Timer2_Timer);
}

RADEzu::~RADEzu() = default;

void RADEzu::closeEvent(QCloseEvent* e) {
  // A running generator ends with its window.
  StopProcessing1 = true;
  QWidget::closeEvent(e);
}

void RADEzu::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  Picture1->setPixmap(Background(Picture1->size()));
  bool anyMissing = false, anyPresent = false;
  // The conditional picks one of the two variables, and true is assigned to the one picked. With
  // only some of the tables present both become true, and the later label text stands.
  for (const char* ext : {".lg1", ".lg2", ".lg3"}) (DataFileExists(ListFile(ext)) ? anyPresent : anyMissing) = true;
  if (anyMissing) Label3->setText(QStringLiteral("Next Step: RAD Ezu needs to be processed."));
  if (anyPresent) Label3->setText(QStringLiteral("RAD Ezu has been processed for this personality. Reprocess?"));

  // The boxes for the three chat sources switch each other off through their handlers. A box set
  // further down that takes effect therefore clears one set earlier.
  Check1->setChecked(NLGChatEnabled);
  if (NLGChatAlways) Option1->setChecked(true);
  if (NLGChatEveryOther) Option2->setChecked(true);
  if (NLGChatRandom) Option3->setChecked(true);
  if (ChatWithNLG1) Check4->setChecked(true);
  if (ChatWithNLG2) Check2->setChecked(true);
  if (AutoNLGOn) Check3->setChecked(true);
  Text1->setText(QString::number(NLGChatRandomN));
  // Setting the text runs Text2_Change, which reads the same number back into NLGScanDepth.
  Text2->setText(QString::number(NLGScanDepth));
  ListNLGSentences1();
  ListNLGSentences2();
}

QString RADEzu::GetNLGMessage2(const QString& statement) { return BuildNLGReply(statement); }

// Draws a fresh sentence on each try and returns the first that passes both tests. The text filter
// comes first, so the grammar is asked only about sentences that survive it. After
// kMaxSentenceTries failures the result is empty, and the caller must be ready for that.
QString RADEzu::GetNLGMessageA(const QString& statement) {
  for (int tries = 0; tries < kMaxSentenceTries; ++tries) {
    QString sentence = BuildNLGSentence(statement);
    if (PassNLGFilter(sentence) && LinksAsSentence(sentence)) return sentence;
  }
  return {};
}

// Asks the link grammar for a diagram of the sentence and takes any "-" in it as the sign that
// words were linked. The text goes over in code page 1252 and the diagram comes back in the same
// encoding. As a side effect the diagram is left in Text5.
bool RADEzu::LinksAsSentence(const QString& sentence) {
  // The buffer starts as 400 blanks, so a call that writes nothing into it leaves no "-" and
  // counts as not linked.
  QByteArray buffer(400, ' ');
  const std::string ansi = vexa::Utf16ToCp1252(sentence.toStdU16String());
  GetLinkDiagram(QByteArray(ansi.data(), qsizetype(ansi.size())), buffer);
  QString shown = QString::fromStdU16String(vexa::Cp1252ToUtf16(buffer.toStdString()));
  shown.replace(QLatin1Char('\n'), kCrLf);
  Text5->setPlainText(shown);
  return shown.contains(QLatin1Char('-'));
}

// Only the master list has its runs of three line ends shortened to a blank line; the chosen list
// is read without that step.
void RADEzu::ListNLGSentences1() { ListSentences(".lgs", MasterListText, List1, true); }

void RADEzu::ListNLGSentences2() { ListSentences(".lgq", ChosenListText, List2, false); }

// Jumps to a random place in the second table and takes the first two words of the next line. A
// place with no line after it, or with too few blanks behind it, is simply drawn again, up to
// kMaxStartTries times; an empty result tells TestNLG that there is nothing to build from.
QString RADEzu::GetRandStart2() {
  const QString& table = NLGTable2Text;
  for (int tries = 0; tries < kMaxStartTries; ++tries) {
    vexa::qt::Randomize();
    const qsizetype p = RandomInRange(1, int(table.size()));
    // The drawn position counts from 1, the search from 0. The test keeps a draw of 0, possible
    // with an empty table, from becoming -1, which indexOf would count from the end.
    const qsizetype line = table.indexOf(kCrLf, p > 0 ? p - 1 : 0);
    if (line < 0) continue;
    const qsizetype b1 = table.indexOf(QLatin1Char(' '), line + 2);
    if (b1 < 0) continue;
    const qsizetype b2 = table.indexOf(QLatin1Char(' '), b1 + 1);
    if (b2 < 0) continue;
    // The text runs from behind the line end to the second blank. For a line "the old oak" whose
    // line end is at 0, the blanks are at 5 and 9, and mid(2, 7) gives "the old".
    return table.mid(line + 2, b2 - line - 2);
  }
  return {};
}

bool RADEzu::PassInspection1(const QString& sentence) { return PassNLGInspection(sentence); }

// Expects a sentence that FinishNLGSentence has already treated: the question words are matched
// with a capital letter, and the point they turn into a question mark must be there. "What we do."
// becomes "What we do?".
QString RADEzu::NLGSentFixes(QString sentence) {
  sentence.replace(QLatin1String("  "), QLatin1String(" "));
  sentence.replace(QLatin1String("each."), QLatin1String("each other."));
  for (const char* w : {"How ", "What ", "Why ", "When "}) {
    if (sentence.contains(QLatin1String(w))) {
      sentence.replace(QLatin1Char('.'), QLatin1Char('?'));
      // One match is enough, since the first replacement has already changed every point in the
      // text.
      break;
    }
  }
  return sentence;
}

// Lists, saves and (with the automatic option) says a new sentence of the
// master list; false once the window has gone meanwhile.
bool RADEzu::ListFoundSentence(const QString& sentence, bool& unsavedTold) {
  // Speaking, a message box and DoEvents can each let the window be closed. The pointer turns null
  // when that happens, and no member may be used after it.
  QPointer<RADEzu> self(this);
  List1->addItem(sentence);
  // The sentence is added with a blank line behind it, the shape ListSentences looks for when the
  // file is read again.
  MasterListText += sentence + kBlankLine;
  if (AutoNLGOn) {
    // The text is put into BotMessage first because the two calls below take no sentence of their
    // own.
    BotMessage = sentence;
    Form<MainInterface>().PublishOutMessage();
    Form<MainInterface>().SpeakOutMessage();
    if (!self) return false;
  }
  ++SentCount1;
  Label4->setText(QString::number(SentCount1) + " unique sentences have been processed.");
  // Remembers the seconds count at the moment of this find; TestNLG works out its rate from it.
  SentFindCounter2 = SentFindCounter1;
  // Once a failure has been told, later saves of the same run go on silently, so the file still
  // catches up if writing becomes possible again.
  if (unsavedTold) {
    SaveWholeText(ListFile(".lgs"), MasterListText + kCrLf);
  } else if (!SaveWholeTextOrSay(ListFile(".lgs"), MasterListText + kCrLf)) {
    unsavedTold = true;
    if (!self) return false;
  }
  vexa::qt::DoEvents();
  return !self.isNull();
}

// Repeats until StopProcessing1 is set or the window goes: draw a two-word start, follow it
// through the tables word by word, test the raw text, tidy it, and test the result again. It runs
// on the UI thread and relies on events being let in for the stop button to work.
void RADEzu::TestNLG() {
  QPointer<RADEzu> self(this);
  Timer2.SetEnabled(true);
  SentCount1 = 0;
  StopProcessing1 = false;
  int tries = 0;
  // The seconds counter runs on from earlier runs: the rate is this run's.
  const int runStart = SentFindCounter1;
  // The list is saved after each new sentence; a list that cannot be saved
  // is told once a run, not once a sentence.
  bool unsavedTold = false;
  // The lists get their full size up front because FindNLGFollowers drops what lies beyond a
  // list's size. They are shared by all lookups of the run, which saves making them anew for each
  // word.
  QStringList followers(10001), seconds(10001);
  QList<int> weights(10001);
  const auto follow = [&](const QString& key, const QString& table) {
    const int count = FindNLGFollowers(key, table, followers, weights, seconds);
    // Each follower read has the same chance, since the weights are filled but not used for the
    // choice. With the usual depth of 25 at most 26 lines are read, so the draw is from 0 to 25.
    // The test below guards the list's bounds.
    const int at = RandomInRange(count - 1, 0);
    return at >= 0 && at < followers.size() ? followers[at] : QString();
  };
  while (!StopProcessing1) {
    vexa::qt::Randomize();
    ++tries;
    const QString start = GetRandStart2();
    if (start.isEmpty()) {
      // No table to build from: the run cannot find anything.
      StopProcessing1 = true;
      MsgBox(QStringLiteral("Next Step: RAD Ezu needs to be processed."));
      return;
    }
    // Starts of this kind are thrown away before any lookup is made. The tests compare plain text
    // with exact case, not whole words, so "it was" is refused for its first letter.
    if (start.startsWith(QLatin1Char('i')) || start.contains(QLatin1String("you")) ||
        start.contains(QLatin1String("we ")) || start.contains(QLatin1String("my ")))
      continue;
    // A chain: each word found is the key for the next lookup, so the order cannot be changed.
    // Four steps use the first table, while the last uses the third, and its word closes the
    // sentence.
    const QString f1 = follow(start, NLGTable1Text);
    const QString f2 = follow(f1, NLGTable1Text);
    const QString f3 = follow(f2, NLGTable1Text);
    const QString f4 = follow(f3, NLGTable1Text);
    const QString f5 = follow(f4, NLGTable3Text);
    // The lookups let window events run, so the window may have been closed or the run stopped
    // meanwhile; the half-made sentence is then dropped.
    if (!self || StopProcessing1) break;
    QString sentence = start + " ";
    for (const QString* f : {&f1, &f2, &f3, &f4})
      if (!sentence.contains(*f, Qt::CaseInsensitive)) sentence += *f + " ";
    // If the last word is skipped as a repeat, no point is added here; FinishNLGSentence appends
    // it later.
    if (!sentence.contains(f5, Qt::CaseInsensitive)) sentence += f5 + ".";

    // The raw text is tested first, so that the tidying is done only for candidates that already
    // pass both tests.
    if (PassInspection1(sentence) && LinksAsSentence(sentence)) {
      // The list's sentences go into her chat as they stand: each is held to
      // what her other made-up sentences are, one whole sentence with no word
      // said twice ("at the worst moment moment I am doing" is none).
      sentence = WholeSentence(NLGSentFixes(FinishNLGSentence(sentence)));
      // The tidying may have emptied or changed the sentence, so it is linked once more in its
      // final form. The search in the list's text then keeps a sentence from being listed twice.
      if (!sentence.isEmpty() && LinksAsWholeSentence(sentence) && !MasterListText.contains(sentence)) {
        if (!ListFoundSentence(sentence, unsavedTold)) break;
      }
    }
    // The test also keeps the division below from dividing by zero.
    if (SentCount1 > 0) {
      // The rate is the time up to the last find, shared among the finds: a run that began at 100,
      // with its fourth sentence at 160, gives 60 / 4 = 15 seconds.
      const int every = std::max(0, SentFindCounter2 - runStart) / SentCount1;
      const QString tried = " out of " + QString::number(tries) + " tried possibilities.";
      // Sentences found faster than the seconds are counted are not found
      // "every 0 seconds".
      Label5->setText(every > 0 ? "Finding a sentence about every " + QString::number(every) + " seconds" + tried
                                : "Finding a sentence in less than a second" + tried);
    }
    // This is where clicks and timer ticks get their turn between two tries. A click may close the
    // window, so the pointer is tested straight after.
    vexa::qt::DoEvents();
    if (!self) break;
  }
  // MsgBox uses no member, so this line may be reached even after the window has gone.
  MsgBox(QStringLiteral("Done!"));
}

// Has the engine build the three tables one after the other, keeps each in its shared text and
// writes it to its file. Timer1 shows the progress meanwhile. The tables in memory are replaced
// even when a file cannot be written; such paths are gathered and told in a single message at the
// end.
void RADEzu::Command1_Click() {
  // The engine's table build is not made to run inside a running one.
  if (processingTables_) return;
  IZUQAiEngine* engine = ChatEngine();
  if (!engine) return;
  QPointer<RADEzu> self(this);
  processingTables_ = true;
  Command1->setEnabled(false);
  Timer1.SetEnabled(true);
  // The getters and the target texts stand in the same order, so step n uses entry n - 1 of both:
  // step 2 reads get_NLGOutput2A into NLGTable2Text and saves it as ".lg2".
  HRESULT(STDMETHODCALLTYPE IZUQAiEngine::*outputs[])
  (BSTR*) = {&IZUQAiEngine::get_NLGOutput1A, &IZUQAiEngine::get_NLGOutput2A, &IZUQAiEngine::get_NLGOutput3A};
  QString* tables[] = {&NLGTable1Text, &NLGTable2Text, &NLGTable3Text};
  QStringList unwritten;
  for (int n = 1; n <= 3; ++n) {
    // Set before the engine starts, because Timer1_Timer puts this number into its label.
    NLGProcessStep = n;
    engine->ProcessNLGWeights(n);
    *tables[n - 1] = EngineText(outputs[n - 1]);
    const QString path = ListFile(n == 1 ? ".lg1" : n == 2 ? ".lg2" : ".lg3");
    if (!SaveWholeText(path, *tables[n - 1] + kCrLf)) unwritten << path;
  }
  NLGProcessStep = 0;
  // The work up to here touches only shared state and files and is finished even if the window was
  // closed. Everything below uses members and needs the window.
  if (!self) return;
  processingTables_ = false;
  Command1->setEnabled(true);
  Timer1.SetEnabled(false);
  Label3->setText(QStringLiteral("Done!"));
  if (!unwritten.isEmpty()) MsgBox("These sentence tables could not be saved: " + unwritten.join(QStringLiteral(", ")));
}

void RADEzu::Timer1_Timer() {
  // Joins the step number and the engine's own progress text, so during the second table the label
  // begins with "Step 2: ".
  Label3->setText(QStringLiteral("Step %1: ").arg(NLGProcessStep) + EngineText(&IZUQAiEngine::get_NLGLabel));
}

void RADEzu::Command6_Click() {
  Timer2.SetEnabled(false);
  SentFindCounter1 = 0;
  // A running TestNLG ends when it next tests this flag. The box and the text are emptied together
  // so that they keep showing the same list.
  StopProcessing1 = true;
  MasterListText.clear();
  List1->clear();
}

void RADEzu::Command7_Click() {
  const QString text = Text3->text();
  // An empty text would add a blank entry that ListSentences would not read back as a sentence.
  if (text.isEmpty()) return;
  List2->addItem(text);
  ChosenListText += text + kBlankLine;
  SaveWholeTextOrSay(ListFile(".lgq"), ChosenListText + kCrLf);
}

// Deletes from the file's present text rather than from the copy in memory, then fills the box
// again from the saved file. Every whole entry with the selected words goes, so a sentence that
// was added twice disappears entirely.
void RADEzu::Command15_Click() {
  const QString path = ListFile(".lgq");
  if (List2Selected.isEmpty() || !DataFileExists(path)) return;
  // A list that cannot be read would be written back empty.
  const std::optional<QString> kept = ReadForChange(path);
  if (!kept) return;
  ChosenListText = *kept;
  // Only whole entries go: the same words at the end of a longer sentence
  // are part of that sentence.
  const QString entry = List2Selected + kBlankLine;
  // After a removal the position stays, since the following text has moved up to it; after a mere
  // partial match it moves on by one. With "Hi." selected, the entry "Oh Hi." matches at its
  // fourth character, is preceded by a blank and is kept.
  for (qsizetype at = ChosenListText.indexOf(entry); at >= 0; at = ChosenListText.indexOf(entry, at)) {
    if (at == 0 || ChosenListText[at - 1] == QLatin1Char('\n'))
      ChosenListText.remove(at, entry.size());
    else
      ++at;
  }
  SaveWholeTextOrSay(path, ChosenListText + kCrLf);
  List2->clear();
  ListNLGSentences2();
}

// Clears the box, the text and the file together; otherwise the next load of the list would bring
// the old sentences back.
void RADEzu::Command16_Click() {
  List2->clear();
  ChosenListText.clear();
  QFile::remove(AppFile(ListFile(".lgq")));
}

void RADEzu::List1_Click() {
  // There is no current item after the list has been cleared; the text box then keeps what it
  // holds.
  if (QListWidgetItem* item = List1->currentItem()) Text3->setText(item->text());
}

void RADEzu::List2_Click() {
  // The selected sentence is kept as text because Command15_Click looks for it by its words, not
  // by its row.
  if (QListWidgetItem* item = List2->currentItem()) List2Selected = item->text();
}

void RADEzu::Check1_Click() {
  if (Check1->isChecked()) {
    NLGChatEnabled = true;
    // Unchecking a box that was on runs its own handler. For Check2 that clears ChatWithNLG2 and
    // gives the engine the plain memory back.
    Check2->setChecked(false);
    Check4->setChecked(false);
  } else {
    NLGChatEnabled = false;
  }
}

void RADEzu::HandListToEngine(const QString& list, bool alone) {
  // Alone, the list takes the memory's place in the engine; otherwise it is added behind
  // MemoryText with a blank line between them. MemoryText itself is not changed, so the plain
  // memory can be loaded again later.
  LoadEngineMemory(alone ? list : MemoryText + kBlankLine + list);
}

void RADEzu::Check4_Click() {
  if (MasterListText.isEmpty()) {
    MsgBox(QStringLiteral("Please process the Master List to add some sentences to the list."));
    return;
  }
  if (Check4->isChecked()) {
    ChatWithNLG1 = true;
    // The other boxes are unchecked before the list is handed over. Check2_Click loads the plain
    // memory when its box goes off, and if it ran after the hand-over, that memory would follow
    // the list into the engine.
    Check2->setChecked(false);
    Check1->setChecked(false);
    HandListToEngine(MasterListText, Option4->isChecked());
  } else {
    ChatWithNLG1 = false;
    LoadEngineMemory(MemoryText);
  }
}

void RADEzu::Check2_Click() {
  if (Check2->isChecked()) {
    ChatWithNLG2 = true;
    // As in Check4_Click, the other boxes come first, so that the list is the last thing the
    // engine receives.
    Check4->setChecked(false);
    Check1->setChecked(false);
    HandListToEngine(ChosenListText, Option6->isChecked());
  } else {
    ChatWithNLG2 = false;
    // Switching off loads MemoryText again, whichever way the list had been handed over.
    LoadEngineMemory(MemoryText);
  }
}

void RADEzu::Check3_Click() { AutoNLGOn = Check3->isChecked(); }

// The three option handlers each set all three flags, so that exactly one is true after any of
// them has run.
void RADEzu::Option1_Click() {
  NLGChatAlways = true;
  NLGChatEveryOther = NLGChatRandom = false;
}

void RADEzu::Option2_Click() {
  NLGChatEveryOther = true;
  NLGChatAlways = NLGChatRandom = false;
}

void RADEzu::Option3_Click() {
  NLGChatRandom = true;
  NLGChatAlways = NLGChatEveryOther = false;
}

void RADEzu::Option4_Click() {
  if (MasterListText.isEmpty()) {
    MsgBox(QStringLiteral("Please process the Master List to add some sentences to the list."));
    return;
  }
  // The engine is given a new text only while the list is in use. Otherwise the choice just stays
  // in the radio button, and Check4_Click reads it when the box is checked.
  if (Check4->isChecked()) HandListToEngine(MasterListText, Option4->isChecked());
}

void RADEzu::Option6_Click() {
  if (ChosenListText.isEmpty()) {
    MsgBox(QStringLiteral("Please add some sentences to the list."));
    return;
  }
  // The same rule as for the master list, with Check2 and Option6 as the pair that decides.
  if (Check2->isChecked()) HandListToEngine(ChosenListText, Option6->isChecked());
}

// Runs at each change of the text. A text that gives no short number sets the value to 3 and is
// itself replaced, so "12a" turns into "3".
void RADEzu::Text1_Change() {
  const std::optional<short> n = SettingShort(Text1->text());
  if (n) {
    NLGChatRandomN = *n;
    return;
  }
  NLGChatRandomN = 3;
  // An empty box is left empty so that the user can clear it and type a new number. Setting "3"
  // runs this handler once more, which then finds a valid number and stops.
  if (!Text1->text().isEmpty()) Text1->setText(QStringLiteral("3"));
}

void RADEzu::Text2_Change() {
  const std::optional<short> n = SettingShort(Text2->text());
  // Unlike Text1, this box keeps what was typed: an unusable text only makes the depth 25, the
  // number the box is created with. The new depth applies from the next lookup on, even during a
  // run.
  NLGScanDepth = n ? *n : 25;
}
