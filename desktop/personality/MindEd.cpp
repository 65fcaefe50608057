/*
 * Lets the user tune how the chat engine picks a reply and keeps such settings as named profiles,
 * stored as text files with a settings record and a note. A changed control runs its handler,
 * which writes a program-wide variable and, where a matching engine property is set, passes the
 * value on. Loading a profile goes from the file to the variables, then to the controls and the
 * engine. The emotion chip must be on disk and handed to the engine before its switch stays on;
 * its download is run from here too. A small dialog writes new profiles from the same variables.
 */
#include "personality/MindEd.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <stdexcept>

#include "base/registry/registry.h"
#include "common/ChatEngine.h"
#include "common/EngineText.h"
#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "controls/PaintedWindow.h"
#include "personality/Related.h"
#include "personality/WordWeights.h"
#include "pictures/ImageEd.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/SettingsState.h"
#include "zuqai.h"

using vexa::qt::Form;
using vexa::qt::MsgBox;

namespace {

constexpr int kWidth = 560, kHeight = 480;
constexpr int kBoxTop = 206, kBoxStep = 24;
const QColor kTop(232, 220, 250), kBottom(186, 170, 226), kInk(40, 20, 80), kFace(96, 60, 170);

struct Caption {
  int x, y;
  const char* text;
};
// Each y is a text baseline, as drawText takes it for a point. The box rows start at 206 and are
// 24 apart, so the row of Word Weights has its box at 206 + 72 = 278 and its caption at 293.
constexpr Caption kCaptions[] = {
    {16, 52, "Minimum Relevance"},
    {16, 106, "Stay on Topic"},
    {16, 160, "Related Topics"},
    {40, kBoxTop + 15, "Hard Match"},
    {40, kBoxTop + 15 + kBoxStep, "On Topic"},
    {40, kBoxTop + 15 + 2 * kBoxStep, "Related Words"},
    {40, kBoxTop + 15 + 3 * kBoxStep, "Word Weights"},
    {40, kBoxTop + 15 + 4 * kBoxStep, "Emotion Chip"},
    {40, kBoxTop + 15 + 5 * kBoxStep, "Concept Relations"},
    {40, kBoxTop + 15 + 6 * kBoxStep, "Interests"},
    {16, 399, "Last Relevance"},
    {16, 429, "Think Time (sec)"},
    {40, 461, "Return immediately"},
    {300, 222, "Mind Profiles"},
};
const QRect kSlider5(16, 58, 240, 26), kSlider7(16, 112, 240, 26), kSlider6(16, 166, 240, 26);
// The button rectangles are used twice: Face paints a button there and the constructor lays a
// click area over it. Both must go on using the same constant, or a click would miss the painted
// button.
const QRect kRelated(300, 40, 244, 30), kImages(300, 76, 244, 30), kWeights(300, 112, 244, 30),
    kChatbot(300, 148, 244, 30), kProgress(300, 182, 244, 20);
const QRect kList(300, 228, 150, 150), kLoad(458, 228, 86, 30), kSave(458, 264, 86, 30), kSaveAs(458, 300, 86, 30),
    kDelete(458, 336, 86, 30), kNote(300, 384, 244, 80);
const QRect kRelevance(130, 384, 60, 22), kThink(130, 414, 50, 22);

void PaintHelp(QPainter& p, const QRect& r) {
  p.save();
  p.setBrush(QColor(250, 250, 255));
  p.setPen(kFace);
  p.drawEllipse(r);
  p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
  p.restore();
}

const QRect kHelp15(262, 60, 22, 22), kHelp9(262, 114, 22, 22), kHelp14(262, 168, 22, 22), kHelp2(196, 384, 22, 22),
    kHelp3(186, 414, 22, 22);

QPixmap Face(QSize size) {
  return PaintedBackground(size, {kWidth, kHeight}, kTop, kBottom, kInk, [](QPainter& p) {
    QFont f = p.font();
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRect(0, 6, kWidth, 28), Qt::AlignCenter, QStringLiteral("MindTweak"));
    f.setPixelSize(11);
    p.setFont(f);
    for (const Caption& c : kCaptions) p.drawText(QPointF(c.x, c.y), QLatin1String(c.text));
    for (const auto& [r, text] :
         {std::pair{kRelated, "Related Words"}, std::pair{kImages, "Word Images"}, std::pair{kWeights, "Word Weights"},
          std::pair{kChatbot, "Outside Chatbot"}, std::pair{kLoad, "Load"}, std::pair{kSave, "Save"},
          std::pair{kSaveAs, "Save As"}, std::pair{kDelete, "Delete"}})
      PaintButtonFace(p, r, kFace, QLatin1String(text));
    for (const QRect& r : {kHelp15, kHelp9, kHelp14, kHelp2, kHelp3}) PaintHelp(p, r);
  });
}

QString DataFolder() {
  QString base = AppPathOrDefault();
  if (!base.endsWith(QLatin1Char('\\')) && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('\\');
  return base + QStringLiteral("Data\\");
}

// Pads to at least two digits, not to exactly two: 5 gives "05" and 150 stays "150".
// LoadMindProfile cuts the record at its commas, so a third digit does no harm.
QString TwoDigits(int value) { return value <= 9 ? QStringLiteral("0%1").arg(value) : QString::number(value); }

// For the name "Calm" and the note "hi" this gives "CalmNoteBegin--hi--CalmNoteEnd". NoteOf and
// Image2_Click look for the same markers, so the three must change together.
QString NoteBlock(const QString& name, const QString& note) {
  return name + QStringLiteral("NoteBegin--") + note + QStringLiteral("--") + name + QStringLiteral("NoteEnd");
}

// The note between the profile's markers; nothing when the block is absent.
std::optional<QString> NoteOf(const QString& text, const QString& name) {
  const QString begin = name + QStringLiteral("NoteBegin--");
  const qsizetype at = text.indexOf(begin);
  if (at < 0) return std::nullopt;
  const qsizetype from = at + begin.size();
  const qsizetype end = text.indexOf(QStringLiteral("--") + name + QStringLiteral("NoteEnd"));
  // A missing end marker gives -1, which is below `from` as well, so one test covers both cases.
  // An empty note has `end` equal to `from` and comes back as an empty text, which clears the note
  // box; on nullopt the callers leave the box as it is.
  if (end < from) return std::nullopt;
  return text.mid(from, end - from);
}

// Takes the text from `from` up to, but not including, `to` and removes it wherever else it stands
// too, so an identical second record or note does not survive a save. A negative start, a reversed
// range or an empty piece changes nothing.
void RemoveEveryCopy(QString& text, qsizetype from, qsizetype to) {
  if (from < 0 || to < from) return;
  const QString piece = text.mid(from, to - from);
  if (!piece.isEmpty()) text.remove(piece);
}

IZUQAiEngine* Engine() { return ChatEngine(); }

// Does nothing while there is no engine; the choice is kept all the same, since the handlers store
// it in a variable as well. The engine's result code is not looked at.
void PutSwitch(HRESULT (IZUQAiEngine::*put)(VARIANT_BOOL), bool on) {
  if (IZUQAiEngine* e = Engine()) (e->*put)(on ? VARIANT_TRUE : VARIANT_FALSE);
}

void PutValue(HRESULT (IZUQAiEngine::*put)(DOUBLE), double value) {
  if (IZUQAiEngine* e = Engine()) (e->*put)(value);
}

QCheckBox* Box(QWidget* parent, const char* name, int x, int y) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(QLatin1String(name));
  DesignGeometry(box, x, y, 20, 20);
  return box;
}

ucSlider* Slider(QWidget* parent, const char* name, const QRect& r, int max) {
  auto* s = new ucSlider(parent);
  s->setObjectName(QLatin1String(name));
  s->setOrientation(0);
  s->setMax(max);
  DesignGeometry(s, r.x(), r.y(), r.width(), r.height());
  return s;
}

PictureBox* Spot(QWidget* parent, const char* name, const QRect& r) {
  return NewHotSpot(parent, name, r.x(), r.y(), r.width(), r.height());
}

}  // namespace

QString MindProfileFile(const QString& name) { return DataFolder() + name + QStringLiteral(".mtd"); }

// With 5, 20 and 0 and all switches on, "Calm" gives "Profile=Calm:05,20,00," and then "01," seven
// times. The order of the ten fields is the file format, as LoadMindProfile reads them by
// position. The comma after the last field is needed too, because the reader ends a field only at
// a comma. Think time and Return immediately are not part of a profile.
QString MindProfileRecord(const QString& name) {
  QString record = QStringLiteral("Profile=") + name + QLatin1Char(':');
  for (int v : {int(MinRelevance), int(SameWordLevel), int(RelatedWordLevel)})
    record += TwoDigits(v) + QLatin1Char(',');
  for (bool on : {HardMatchOn, OnTopicOn, RelatedOn, WordWeightsOn, EmotionChipOn, ZNetOn, InterestOn})
    record += (on ? QStringLiteral("01") : QStringLiteral("00")) + QLatin1Char(',');
  return record + QStringLiteral("\r\n");
}

QString EmotionChipFile() { return AppPathOrDefault() + QStringLiteral("\\Data\\tdat1.dt4"); }

// Slashes at the end of the registry value are cut off because the callers append paths that begin
// with one. An absent value gives an empty text, which they report as no server set.
QString EmotionChipServer() {
  const auto value =
      vexa::registry::ReadString(vexa::registry::Root::CurrentUser, "Software\\VexaDesk", "EmotionChipServer");
  QString server = value ? QString::fromStdString(*value).trimmed() : QString();
  while (server.endsWith(QLatin1Char('/'))) server.chop(1);
  return server;
}

// A missing version file counts as version 0, and so does one whose text yields no number. A
// fraction is dropped, so 3.7 gives "3".
QString ReadEmotionChipVersion() {
  const QString file = AppPathOrDefault() + QStringLiteral("\\Data\\ecv.txt");
  if (!DataFileExists(file)) return QStringLiteral("0");
  const std::optional<double> v = SettingDouble(ReadWholeText(file));
  return QString::number(v ? qint64(std::floor(*v)) : 0);
}

// --- MindEd ------------------------------------------------------------------

MindEd::MindEd() {
  Picture1 = SetUpPaintedDialog(this, "MindEd", "MindTweak", {kWidth, kHeight});
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  ucSlider5 = Slider(Picture1, "ucSlider5", kSlider5, 150);
  ucSlider7 = Slider(Picture1, "ucSlider7", kSlider7, 50);
  ucSlider6 = Slider(Picture1, "ucSlider6", kSlider6, 50);
  Picture15 = Spot(Picture1, "Picture15", kHelp15);
  Picture9 = Spot(Picture1, "Picture9", kHelp9);
  Picture14 = Spot(Picture1, "Picture14", kHelp14);
  Picture2 = Spot(Picture1, "Picture2", kHelp2);
  Picture3 = Spot(Picture1, "Picture3", kHelp3);
  Image6 = Spot(Picture1, "Image6", kRelated);
  Image9 = Spot(Picture1, "Image9", kImages);
  Image10 = Spot(Picture1, "Image10", kWeights);
  Image5 = Spot(Picture1, "Image5", kChatbot);
  Label2 = new QLabel(Picture1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignCenter);
  DesignGeometry(Label2, kProgress.x(), kProgress.y(), kProgress.width(), kProgress.height());
  // The order here is that of the rows from top to bottom and must match the captions in
  // kCaptions; the numbers in the names do not follow it. Check1, for instance, is the fourth row,
  // Word Weights.
  QCheckBox** boxes[] = {&Check3, &Check4, &Check5, &Check1, &Check6, &Check7, &Check8};
  const char* names[] = {"Check3", "Check4", "Check5", "Check1", "Check6", "Check7", "Check8"};
  for (int i = 0; i < 7; ++i) *boxes[i] = Box(Picture1, names[i], 16, kBoxTop + i * kBoxStep);
  List2 = new QListWidget(Picture1);
  List2->setObjectName(QStringLiteral("List2"));
  DesignGeometry(List2, kList.x(), kList.y(), kList.width(), kList.height());
  Image1 = Spot(Picture1, "Image1", kLoad);
  Image2 = Spot(Picture1, "Image2", kSave);
  Image3 = Spot(Picture1, "Image3", kSaveAs);
  Image4 = Spot(Picture1, "Image4", kDelete);
  Text1 = new QPlainTextEdit(Picture1);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DesignGeometry(Text1, kNote.x(), kNote.y(), kNote.width(), kNote.height());
  Label1 = new QLabel(QStringLiteral("0.0"), Picture1);
  Label1->setObjectName(QStringLiteral("Label1"));
  DesignGeometry(Label1, kRelevance.x(), kRelevance.y(), kRelevance.width(), kRelevance.height());
  Text2 = new QLineEdit(Picture1);
  Text2->setObjectName(QStringLiteral("Text2"));
  DesignGeometry(Text2, kThink.x(), kThink.y(), kThink.width(), kThink.height());
  Check2 = Box(Picture1, "Check2", 16, 446);

  // The signals are connected before Form_Load fills the controls. A box that Form_Load ticks
  // therefore runs its handler, as if the user had ticked it; one that stays empty emits nothing,
  // since `toggled` reports changes only.
  connect(ucSlider5, &ucSlider::Change, this, &MindEd::ucSlider5_Change);
  connect(ucSlider7, &ucSlider::Change, this, &MindEd::ucSlider7_Change);
  connect(ucSlider6, &ucSlider::Change, this, &MindEd::ucSlider6_Change);
  connect(Check3, &QCheckBox::toggled, this, &MindEd::Check3_Click);
  connect(Check4, &QCheckBox::toggled, this, &MindEd::Check4_Click);
  connect(Check5, &QCheckBox::toggled, this, &MindEd::Check5_Click);
  connect(Check1, &QCheckBox::toggled, this, &MindEd::Check1_Click);
  connect(Check6, &QCheckBox::toggled, this, &MindEd::Check6_Click);
  connect(Check7, &QCheckBox::toggled, this, &MindEd::Check7_Click);
  connect(Check8, &QCheckBox::toggled, this, &MindEd::Check8_Click);
  connect(Check2, &QCheckBox::toggled, this, &MindEd::Check2_Click);
  connect(Text2, &QLineEdit::textChanged, this, &MindEd::Text2_Change);
  connect(List2, &QListWidget::currentRowChanged, this, [this] { List2_Click(); });
  const std::pair<PictureBox*, void (MindEd::*)()> clicks[] = {
      {Image1, &MindEd::Image1_Click},     {Image2, &MindEd::Image2_Click},       {Image3, &MindEd::Image3_Click},
      {Image4, &MindEd::Image4_Click},     {Image6, &MindEd::Image6_Click},       {Image9, &MindEd::Image9_Click},
      {Image10, &MindEd::Image10_Click},   {Image5, &MindEd::Image5_Click},       {Picture15, &MindEd::Picture15_Click},
      {Picture9, &MindEd::Picture9_Click}, {Picture14, &MindEd::Picture14_Click}, {Picture2, &MindEd::Picture2_Click},
      {Picture3, &MindEd::Picture3_Click}};
  for (const auto& [picture, handler] : clicks) connect(picture, &PictureBox::Click, this, handler);
  Form_Load();
}

void MindEd::Form_Load() {
  Tolerant([this] {
    // Rescaling comes first: the background is painted for the size Picture1 has afterwards.
    vexa::qt::RescaleFixedToScreen(this);
    Picture1->setPixmap(Face(Picture1->size()));
  });
  const std::pair<QCheckBox*, bool> boxes[] = {{Check3, HardMatchOn},   {Check4, OnTopicOn},        {Check5, RelatedOn},
                                               {Check1, WordWeightsOn}, {Check6, EmotionChipOn},    {Check7, ZNetOn},
                                               {Check8, InterestOn},    {Check2, ReturnImmediately}};
  for (const auto& [box, on] : boxes) Tolerant([box = box, on = on] { box->setChecked(on); });
  Tolerant([this] { Text2->setText(QString::number(ThinkTime)); });
  // Brings the stored value into the slider's range before showing it, so that the variable and
  // the slider agree: 200 becomes 150, the maximum set in the constructor.
  MinRelevance = short(qBound(ucSlider5->Min(), int(MinRelevance), ucSlider5->Max()));
  Tolerant([this] { ucSlider5->setValue(MinRelevance); });
  Tolerant([this] { ucSlider6->setValue(RelatedWordLevel); });
  Tolerant([this] { ucSlider7->setValue(SameWordLevel); });
  Label1->setText(QString::number(LastReplyRelevance));
  Tolerant([this] { FillProfileList(); });
}

// Appends without clearing the list, so a second call would show the names twice; saving or
// deleting a profile adjusts the list by hand instead. "Calm.mtd" is listed as "Calm", its last
// four characters cut.
void MindEd::FillProfileList() {
  const QDir folder(AppFile(DataFolder()));
  for (const QString& file :
       folder.entryList({QStringLiteral("*.mtd*")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
    List2->addItem(file.left(file.size() - 4));
}

// Hides the window instead of closing it, so the filled list and an unsaved note are still there
// at the next showing. AppExiting must be set before the program closes its windows, or this
// refuses the close.
void MindEd::closeEvent(QCloseEvent* e) {
  if (AppExiting) {
    e->accept();
    return;
  }
  e->ignore();
  hide();
}

void MindEd::ucSlider5_Change() {
  MinRelevance = short(ucSlider5->Value());
  PutValue(&IZUQAiEngine::put_MinimumRelevance, MinRelevance);
}

void MindEd::ucSlider7_Change() {
  SameWordLevel = short(ucSlider7->Value());
  PutValue(&IZUQAiEngine::put_SameWordValue, SameWordLevel);
}

void MindEd::ucSlider6_Change() {
  RelatedWordLevel = short(ucSlider6->Value());
  PutValue(&IZUQAiEngine::put_RelatedWordValue, RelatedWordLevel);
}

void MindEd::Check3_Click() {
  HardMatchOn = Check3->isChecked();
  PutSwitch(&IZUQAiEngine::put_HardMatchEnabled, HardMatchOn);
}

void MindEd::Check4_Click() {
  OnTopicOn = Check4->isChecked();
  PutSwitch(&IZUQAiEngine::put_OnTopicEnabled, OnTopicOn);
}

void MindEd::Check5_Click() {
  RelatedOn = Check5->isChecked();
  PutSwitch(&IZUQAiEngine::put_RelatedEnabled, RelatedOn);
}

void MindEd::Check1_Click() {
  WordWeightsOn = Check1->isChecked();
  PutSwitch(&IZUQAiEngine::put_WordWeighsEnabled, WordWeightsOn);
}

// Concept Relations, Interests and Return immediately are kept as variables only; no engine
// property is set for them, neither here nor in LoadMindProfile.
void MindEd::Check7_Click() { ZNetOn = Check7->isChecked(); }
void MindEd::Check8_Click() { InterestOn = Check8->isChecked(); }
void MindEd::Check2_Click() { ReturnImmediately = Check2->isChecked(); }

// The box stays ticked only when the chip file has its full size and can be read: its text goes to
// the engine first, then the switch is turned on. Otherwise the box is unticked and a download is
// offered. A finished download does not tick the box; the user does that, and this handler then
// loads the file.
void MindEd::Check6_Click() {
  if (Check6->isChecked()) {
    const QFileInfo chip(AppFile(EmotionChipFile()));
    if (chip.isFile() && chip.size() >= kEmotionChipBytes) {
      bool read = false;
      const QString text = ReadWholeText(EmotionChipFile(), &read);
      if (read) {
        EmotionChipText = text;
        if (IZUQAiEngine* e = Engine()) e->LoadEmotionChip(BstrArg(EmotionChipText));
        PutSwitch(&IZUQAiEngine::put_ECEnabled, true);
        EmotionChipOn = true;
        return;
      }
    }
    EmotionChipOn = false;
    Check6->setChecked(false);  // runs this handler for the empty box
    OfferChipDownload(
        QStringLiteral("Emotion Chip has not been downloaded yet. Would you like to download now? "
                       "The current chip is 60 Megabytes big."));
    return;
  }
  EmotionChipOn = false;
  PutSwitch(&IZUQAiEngine::put_ECEnabled, false);
}

void MindEd::OfferChipDownload(const QString& question) {
  if (MsgBox(question, vexa::kMbOkCancel | vexa::kMbIconQuestion, QStringLiteral("Download?")) != vexa::kIdOk) return;
  const QString server = EmotionChipServer();
  try {
    if (server.isEmpty()) throw std::runtime_error("No download server for the emotion chip is set.");
    CopyURLToFile(server + QStringLiteral("/EC1/tdat1.txt"), EmotionChipFile(), QStringLiteral("chip"));
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), vexa::kMbIconWarning, QStringLiteral("Emotion Chip"));
  }
}

// Shows the progress in Label2 and reports a failure by throwing, so a normal return means that
// the download succeeded. The arguments, a running download and the scheme are checked before the
// flag, the box or the disk is touched.
void MindEd::CopyURLToFile(const QString& URL, const QString& FileName, const QString& Type1) {
  (void)Type1;  // names the kind of download only
  const double expected = double(kEmotionChipBytes);
  if (URL.isEmpty() || FileName.isEmpty()) throw std::invalid_argument("Invalid procedure call or argument");
  if (downloading_) throw std::runtime_error("A download is already running.");
  const QString scheme = URL.section(QLatin1Char(':'), 0, 0).toLower();
  if (!URL.contains(QLatin1String("://")) || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    throw std::runtime_error("An error occurred calling InternetOpenUrl function");

  downloading_ = true;
  Check6->setEnabled(false);
  const QString target = AppFile(FileName);
  QDir().mkpath(QFileInfo(target).path());
  const DownloadResult result = DownloadToFile(
      URL, target,
      [this, expected](qint64 total) {
        // The percentage is measured against kEmotionChipBytes, not against the length of the file
        // being fetched: half that many bytes shows 50%, and a larger file goes past 100%.
        Label2->setText(QStringLiteral("Downloading %1%").arg(qint64(std::floor(double(total) / expected * 100))));
      },
      ChipDownloadLimits);
  // Both are reset before the result is looked at, because the failure paths below throw:
  // otherwise the box would stay disabled and later downloads would be refused.
  downloading_ = false;
  Check6->setEnabled(true);
  if (result.ok) {
    Label2->setText(QStringLiteral("Download Complete"));
    return;
  }
  Label2->setText(QStringLiteral("Download failed"));
  if (result.bytes == 0)
    throw std::runtime_error(
        ("An error occurred calling InternetOpenUrl function (" + result.error + ")").toStdString());
  throw std::runtime_error(
      ("The download broke off (" + result.error + "); the file on disk is unchanged.").toStdString());
}

// Offers the chip when the server's version is higher than the one in ecv.txt or when no chip is
// on disk. With 3 on disk and 4 on the server the user is asked; with 4 on both and the chip
// present, Label1 says it is up to date.
void MindEd::CheckEmotionChipUpdate() {
  const QString local = ReadEmotionChipVersion();
  vexa::qt::Randomize();
  const qint64 n = qint64(std::floor(double(vexa::qt::Rnd()) * 9999999));
  const QString server = EmotionChipServer();
  const QString versionFile = AppPathOrDefault() + QStringLiteral("\\Data\\ecv%1.txt").arg(n);
  const QString sizeFile = AppPathOrDefault() + QStringLiteral("\\Data\\ecs%1.txt").arg(n);
  const auto removeTemporaries = [&] {
    QFile::remove(AppFile(versionFile));
    QFile::remove(AppFile(sizeFile));
  };
  try {
    if (server.isEmpty()) throw std::runtime_error("No download server for the emotion chip is set.");
    CopyURLToFile(server + QStringLiteral("/ecvnew.txt"), versionFile, QStringLiteral("null"));
    CopyURLToFile(server + QStringLiteral("/ecsize.txt"), sizeFile, QStringLiteral("null"));
  } catch (const std::exception& e) {
    removeTemporaries();
    MsgBox(QString::fromUtf8(e.what()), vexa::kMbIconWarning, QStringLiteral("Emotion Chip"));
    return;
  }
  const short serverVersion = SettingShort(ReadWholeText(versionFile)).value_or(0);
  if (local.toLongLong() >= serverVersion && DataFileExists(EmotionChipFile())) {
    Label1->setText(QStringLiteral("Chip is up to date."));
    removeTemporaries();
    return;
  }
  if (MsgBox(QStringLiteral("Would you like to download now? The current chip is 60 Megabytes big."),
             vexa::kMbOkCancel | vexa::kMbIconQuestion, QStringLiteral("Download?")) != vexa::kIdOk)
    return;
  bool downloaded = false;
  try {
    CopyURLToFile(server + QStringLiteral("/EC1/tdat1.txt"), EmotionChipFile(), QStringLiteral("chip"));
    downloaded = true;
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), vexa::kMbIconWarning, QStringLiteral("Emotion Chip"));
  }
  // The version on disk names the chip on disk: it moves on only with it.
  if (downloaded) {
    const QString current = AppFile(AppPathOrDefault() + QStringLiteral("\\Data\\ecv.txt"));
    // QFile::rename does not overwrite an existing file, so the old ecv.txt has to go first.
    QFile::remove(current);
    QFile::rename(AppFile(versionFile), current);
  }
  // After the rename the version file has already moved and only the size file is left to remove.
  // After a failed download both go and ecv.txt keeps its old number, so a later check can offer
  // the chip again.
  removeTemporaries();
}

void MindEd::Text2_Change() {
  if (const std::optional<short> seconds = SettingShort(Text2->text())) {
    ThinkTime = *seconds;
    return;
  }
  // An empty box is left empty, so that the user can clear it and type a new number, and counts as
  // 8 seconds meanwhile. Other text without a usable number is replaced by "8", which runs this
  // handler again.
  if (!Text2->text().isEmpty()) Text2->setText(QStringLiteral("8"));
  ThinkTime = 8;
}

// A row can be current without being selected; only one that is both counts as picked. An empty
// result means no profile: Load and Delete then do nothing, and Save points to Save As.
QString MindEd::SelectedProfile() const {
  const QListWidgetItem* item = List2->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

void MindEd::List2_Click() {
  // A mouse press makes the row current before it selects it: the note is
  // the current row's, the one clicked.
  const QListWidgetItem* item = List2->currentItem();
  const QString name = item ? item->text() : QString();
  if (name.isEmpty()) return;
  const QString text = ReadWholeText(MindProfileFile(name));
  if (const auto note = NoteOf(text, name)) Text1->setPlainText(*note);
}

// What the record lacks or holds in an unreadable form keeps its present value, so a short record
// changes only its leading fields. Without a record the present settings are put into the controls
// and the engine again.
void MindEd::LoadMindProfile(const QString& Profile) {
  const QString& name = Profile;
  if (name.isEmpty()) return;
  const QString text = ReadWholeText(MindProfileFile(name));
  const qsizetype record = text.indexOf(name + QLatin1Char(':'));
  if (record >= 0) {
    qsizetype at = record + name.size() + 1;
    const auto nextField = [&](QString& field) {
      const qsizetype comma = text.indexOf(QLatin1Char(','), at);
      if (comma < 0) return false;
      field = text.mid(at, comma - at);
      at = comma + 1;
      return true;
    };
    QString field;
    // Same order as in MindProfileRecord. A field that gives no number is still stepped over, so
    // the fields after it keep their places.
    for (short* value : {&MinRelevance, &SameWordLevel, &RelatedWordLevel}) {
      if (!nextField(field)) break;
      if (const std::optional<short> n = SettingShort(field)) *value = *n;
    }
    for (bool* on : {&HardMatchOn, &OnTopicOn, &RelatedOn, &WordWeightsOn, &EmotionChipOn, &ZNetOn, &InterestOn}) {
      if (!nextField(field)) break;
      if (field == QLatin1String("00")) *on = false;
      if (field == QLatin1String("01")) *on = true;
    }
  }
  // Setting a control can run its handler, which writes the variables again, so the loaded values
  // are copied before the first control is touched.
  const int minRelevance = MinRelevance, related = RelatedWordLevel, same = SameWordLevel;
  ucSlider5->setValue(minRelevance);
  ucSlider6->setValue(related);
  ucSlider7->setValue(same);
  const bool switches[] = {HardMatchOn, OnTopicOn, RelatedOn, WordWeightsOn, EmotionChipOn, ZNetOn, InterestOn};
  QCheckBox* boxes[] = {Check3, Check4, Check5, Check1, Check6, Check7, Check8};
  // Switch i belongs to box i, so both arrays must keep one order. Ticking the emotion chip
  // without its file unticks it again and turns EmotionChipOn off, so the engine must be given the
  // variable below, not this copy.
  for (int i = 0; i < 7; ++i) boxes[i]->setChecked(switches[i]);

  // Sent to the engine in full, because a box whose state did not change emits no signal and its
  // handler has not run.
  PutValue(&IZUQAiEngine::put_MinimumRelevance, MinRelevance);
  PutValue(&IZUQAiEngine::put_SameWordValue, SameWordLevel);
  PutValue(&IZUQAiEngine::put_RelatedWordValue, RelatedWordLevel);
  PutSwitch(&IZUQAiEngine::put_HardMatchEnabled, HardMatchOn);
  PutSwitch(&IZUQAiEngine::put_OnTopicEnabled, OnTopicOn);
  PutSwitch(&IZUQAiEngine::put_RelatedEnabled, RelatedOn);
  PutSwitch(&IZUQAiEngine::put_WordWeighsEnabled, WordWeightsOn);
  PutSwitch(&IZUQAiEngine::put_ECEnabled, EmotionChipOn);
  if (const auto note = NoteOf(text, name)) Text1->setPlainText(*note);
}

void MindEd::Image1_Click() { LoadMindProfile(SelectedProfile()); }

// Replaces the picked profile's record and note inside its file: the old ones are cut out of the
// text, the new ones, made from the present variables and the note box, are added at the end, and
// other text in the file stays. Default is refused, and so is a file that does not contain the
// profile's name.
void MindEd::Image2_Click() {
  const QString name = SelectedProfile();
  if (name.isEmpty()) {
    MsgBox(QStringLiteral("Use Save As..."));
    return;
  }
  if (name == QLatin1String("Default")) {
    MsgBox(QStringLiteral("Can't save over Default! Make a new one by clicking Save As."));
    return;
  }
  bool read = false;
  QString text = ReadWholeText(MindProfileFile(name), &read);
  if (!text.contains(name)) {
    MsgBox(QStringLiteral("Use Save As..."));
    return;
  }
  const QString head = QStringLiteral("Profile=") + name + QLatin1Char(':');
  if (const qsizetype at = text.indexOf(head); at >= 0) {
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"), at);
    RemoveEveryCopy(text, at, end < 0 ? text.size() : end + 2);
  }
  const QString begin = name + QStringLiteral("NoteBegin--");
  const QString finish = QStringLiteral("--") + name + QStringLiteral("NoteEnd");
  if (const qsizetype at = text.indexOf(begin); at >= 0) {
    // The end marker is looked for behind the begin marker only. A note without one is left
    // standing, as nothing tells where it ends.
    const qsizetype end = text.indexOf(finish, at + begin.size());
    if (end >= 0) RemoveEveryCopy(text, at, end + finish.size());
  }
  text += MindProfileRecord(name) + NoteBlock(name, BoxText(Text1));
  if (!SaveWholeText(MindProfileFile(name), text + QStringLiteral("\r\n"))) {
    MsgBox("The profile " + name + " could not be written.", vexa::kMbIconWarning);
    return;
  }
  MsgBox(QStringLiteral("Your profile has been saved."));
}

void MindEd::Image3_Click() {
  SaveMindProf& dialog = Form<SaveMindProf>();
  // A successful save only hides the dialog, so the name typed last would still be in the box.
  dialog.Text1->clear();
  dialog.show();
}

void MindEd::Image4_Click() {
  const QListWidgetItem* item = List2->currentItem();
  const QString name = SelectedProfile();
  if (name == QLatin1String("Default")) {
    MsgBox(QStringLiteral("Can't delete Defaults."));
    return;
  }
  if (name.isEmpty()) return;
  // A file that stays would bring the profile back at the next opening: the
  // list keeps it and the user hears why.
  const QString file = AppFile(MindProfileFile(name));
  // A profile whose file is already gone passes this test, and its row is removed all the same.
  if (QFileInfo::exists(file) && !QFile::remove(file)) {
    MsgBox("The profile " + name + " could not be deleted.", vexa::kMbIconWarning);
    return;
  }
  // takeItem hands the item over to the caller, so it has to be deleted here. Nothing may use
  // `item` after this line.
  delete List2->takeItem(List2->row(item));
}

void MindEd::Image6_Click() { ShowRelatedWindow(); }
void MindEd::Image9_Click() {
  ImageEd& w = Form<ImageEd>();
  w.show();
  w.raise();
}
void MindEd::Image10_Click() {
  WordWeights& w = Form<WordWeights>();
  w.show();
  w.raise();
}
void MindEd::Image5_Click() {
  if (ShowChatbotSettings) ShowChatbotSettings();
}

void MindEd::Picture15_Click() {
  MsgBox(
      QStringLiteral("A sentence in memory needs to return a value higher than this to even enter the running. Too "
                     "low a value may return dumb answers. Too high a value may return no answers."));
}
void MindEd::Picture9_Click() { MsgBox(QStringLiteral("Use this slider to make Vexa stay on topic.")); }
void MindEd::Picture14_Click() { MsgBox(QStringLiteral("Use this slider to make Vexa talk about related topics.")); }
void MindEd::Picture2_Click() {
  MsgBox(
      QStringLiteral("The number to the left is the relevance for the last outputed sentence from Vexa using the "
                     "current Mind Tweak settings."));
}
void MindEd::Picture3_Click() {
  MsgBox(QStringLiteral(
      "Let Vexa know how long to think about your message. If she is done, then you can have her return her response "
      "immediately. Its good for big personalities that take a long time to process or if you want Vexa to respond in "
      "exact amounts of time. The more she processes the more of her memory is taken into account. If your just "
      "starting out 5 seconds is good. If your Vexa is huge! then you might want to consider balancing her thinking "
      "time with your patience."));
}

// --- SaveMindProf ----------------------------------------------------------------

namespace {
constexpr int kDialogWidth = 300, kDialogHeight = 110;
const QRect kNameBox(16, 34, 268, 24), kSaveButton(100, 68, 100, 30);
}  // namespace

SaveMindProf::SaveMindProf() {
  Background = SetUpPaintedDialog(this, "SaveMindProf", "Save Profile", {kDialogWidth, kDialogHeight});
  Background->setObjectName(QStringLiteral("Background"));
  Text1 = new QLineEdit(Background);
  Text1->setObjectName(QStringLiteral("Text1"));
  DesignGeometry(Text1, kNameBox.x(), kNameBox.y(), kNameBox.width(), kNameBox.height());
  Picture1 = Spot(Background, "Picture1", kSaveButton);
  connect(Picture1, &PictureBox::Click, this, &SaveMindProf::Picture1_Click);
  Form_Load();
}

void SaveMindProf::Form_Load() {
  Tolerant([this] {
    vexa::qt::RescaleFixedToScreen(this);
    Background->setPixmap(
        PaintedBackground(Background->size(), {kDialogWidth, kDialogHeight}, kTop, kBottom, kInk, [](QPainter& p) {
          p.drawText(QPointF(16, 24), QStringLiteral("Name of the new profile:"));
          PaintButtonFace(p, kSaveButton, kFace, QStringLiteral("Save"));
        }));
  });
  Text1->clear();
}

// Writes the present variables and the main window's note box as a new profile. An empty name or
// Default is dropped without a message, and the dialog stays open.
void SaveMindProf::Picture1_Click() {
  const QString name = Text1->text();
  if (name.isEmpty() || name == QLatin1String("Default")) return;
  // The record inside would name the profile otherwise than its file: the
  // profile could be neither loaded nor saved over.
  if (const QString outside = CharactersOutsideCp1252(name); !outside.isEmpty()) {
    MsgBox(NameOutsideCp1252Text(outside), vexa::kMbIconWarning);
    return;
  }
  MindEd& mind = Form<MindEd>();
  // A profile that could not be written is told and not listed as saved;
  // the dialog stays open for another try.
  bool saved = false;
  Tolerant([&] {
    saved = SaveWholeTextOrSay(MindProfileFile(name),
                               MindProfileRecord(name) + NoteBlock(name, BoxText(mind.Text1)) + QStringLiteral("\r\n"));
  });
  if (!saved) return;
  // The main list reads the folder only while MindEd is built, so the new name has to be added
  // here.
  mind.List2->addItem(name);
  hide();
}
