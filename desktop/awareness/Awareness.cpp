/*
 * Builds and runs the window that edits the companion's love, ego and libido levels, ten ideas
 * with strengths, and their switches. The control handlers copy each edit into the program's
 * globals and, where the engine has a matching member, on to ChatEngine(). The constructor creates
 * the controls, connects them and then fills them from the globals, so the settings outlast the
 * window, which is deleted on close. ApplyAwarenessRecord puts a stored profile through the same
 * globals and controls. The numbered control arrays and the order tables tie slider, box and
 * record positions together, so they must change together.
 */
#include "awareness/Awareness.h"

#include <QCloseEvent>
#include <QPainter>

#include <cmath>

#include "awareness/AwarenessArt.h"
#include "awareness/ProfileFile.h"
#include "awareness/RecordText.h"
#include "awareness/SaveProfile.h"
#include "awareness/Sequence.h"
#include "common/ChatEngine.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/onscreen.h"
#include "state/AwarenessState.h"
#include "state/SettingsState.h"
#include "zuqai.h"

using vexa::qt::Form;

namespace {

// The design size in twips. Control places are given on this grid, and painting and caption places
// scale from it to the real window size.
constexpr int kWidth = 6360, kHeight = 7320;

// Sends a value to the engine member that slider n (1 to 13) stands for:
// love, ego, libido, ideas 1 to 10.
void SendSliderValue(int n, double value) {
  IZUQAiEngine* e = ChatEngine();
  // With no engine the value is dropped here; the callers have already stored the level in its
  // global.
  if (!e) return;
  // Ideas are numbered from 1 for the engine but from 0 in IdeaLevel, so slider 4 is idea 1 here
  // (4 - 3) and IdeaLevel[0] in SliderLevel (4 - 4).
  if (n == 1)
    e->put_LoveValue(value);
  else if (n == 2)
    e->put_EgoValue(value);
  else if (n == 3)
    e->put_LibidoValue(value);
  else
    EngineSetIdeaValue(n - 3, value);
}

// The level that slider n (1 to 13) stands for.
QString& SliderLevel(int n) {
  // Returns a reference, so callers both read and assign the global through it. There is no range
  // check: an n outside 1 to 13 would index past IdeaLevel.
  if (n == 1) return LoveLevel;
  if (n == 2) return EgoLevel;
  if (n == 3) return LibidoLevel;
  return IdeaLevel[n - 4];
}

// The switch of box n (2 to 14).
bool& SwitchFlag(int n) {
  // Box numbers run libido, ego, love, the reverse of the slider order. Box 5 is idea 1 at index 0
  // and box 14 is idea 10 at index 9.
  if (n == 2) return LibidoBehaveOn;
  if (n == 3) return EgoBehaveOn;
  if (n == 4) return LoveBehaveOn;
  return IdeaBehaveOn[n - 5];
}

// A level as a whole number: unset counts as 0; nullopt for a text that is
// no number.
std::optional<int> LevelNumber(const QString& level) {
  if (level.isEmpty()) return 0;
  const std::optional<double> d = BasicNumber(level);
  // The size is tested before the cast because converting a double that does not fit an int is
  // undefined.
  if (!d || std::abs(*d) > 2147483647.0) return std::nullopt;
  // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return int(std::nearbyint(*d));
}

// Record order of the values: idea 1 to idea 10, ego, love, libido; as
// slider numbers.
constexpr int kValueSlider[13] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2, 1, 3};

// Box order in which a record's switches are applied, with each box's place
// in the record (love, ego, libido, idea 1 to idea 10).
struct BoxSwitch {
  // Pairs a check box number with an index into a record's switches. Reading the boxes and setting
  // them both go through this pairing, so a saved record comes back to the same boxes.
  int box, field;
};
constexpr BoxSwitch kSwitchOrder[13] = {{2, 2}, {3, 1},  {4, 0},  {5, 3},   {6, 4},   {7, 5},  {8, 6},
                                        {9, 7}, {10, 8}, {11, 9}, {12, 10}, {13, 11}, {14, 12}};

// Slider order of the profile loads: ideas 1 to 10, then love, ego, libido.
constexpr int kLoadSliderOrder[13] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 3};

// The captions painted on the background, by their left top in twips. Each
// stands clear of the box it names: a check box's caption starts 60 twips
// after the box.
struct CaptionText {
  // Painting and CaptionPlaces read the same entries, so the reported rectangles follow any
  // caption that is moved or reworded.
  int x, y;
  const char* text;
  int size;
  bool bold;
  bool subtitle;
};
constexpr CaptionText kCaptionTexts[] = {
    {150, 180, "Awareness", 420, true, false},
    {170, 780, "How strongly Vexa feels, and what is on her mind.", 150, false, true},
    {150, 1340, "Love", 165, true, false},
    {2150, 1340, "Ego", 165, true, false},
    {4170, 1340, "Libido", 165, true, false},
    {5195, 2200, "Behave", 150, false, false},
    {120, 2740, "Ideas", 165, true, false},
    {1700, 2740, "Strength", 165, true, false},
    {3960, 2740, "Profiles", 165, true, false},
    {5430, 4870, "Schitzo", 150, true, false},
    {4250, 6440, "Universe Code", 140, false, false},
    {4250, 6880, "Schitzo on, ms", 140, false, false},
    {500, 6895, "Ideas only", 150, false, false},
};

// The thumb and rail pictures are sized from the design size, not the widget's present size. The
// thumb is at most 22 pixels high, and lower on a slider whose row is lower.
ucSlider* MakeSlider(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* s = new ucSlider(parent);
  s->setObjectName(QLatin1String(name));
  s->setBackColor(0xFFFFFF);
  s->setOrientation(0);
  s->setRailStyle(99);
  PlaceTwips(s, x, y, w, h);
  const QSize design = DesignPixels(w, h);
  s->setSliderImage(SliderThumb(std::min(design.height(), 22)));
  s->setRailImage(SliderRail(design.width() - 4));
  s->setShowValueTip(true);
  return s;
}

// The box belongs to its parent. A hidden box still holds its state and takes part in loading and
// reading the switches.
QCheckBox* MakeCheck(QWidget* parent, const char* name, int x, int y, bool visible) {
  auto* c = new QCheckBox(parent);
  c->setObjectName(QLatin1String(name));
  PlaceTwips(c, x, y, 200, 200);
  c->setVisible(visible);
  return c;
}

QLineEdit* MakeLine(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& text = {}) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(QLatin1String(name));
  PlaceTwips(e, x, y, w, h);
  return e;
}

// An empty caption leaves the box without a picture, for callers that set their own pixmap.
PictureBox* MakePicture(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& caption) {
  auto* p = new PictureBox(parent);
  p->setObjectName(QLatin1String(name));
  PlaceTwips(p, x, y, w, h);
  p->setCursor(Qt::PointingHandCursor);
  if (!caption.isEmpty()) p->setPixmap(ButtonPicture(DesignPixels(w, h), caption));
  return p;
}

}  // namespace

Awareness::Awareness() {
  setObjectName(QStringLiteral("Awareness"));
  setWindowTitle(QStringLiteral("Awareness"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  DesignSize(this, kWidth, kHeight);

  // The order matters: connecting needs every control to exist, and Form_Load comes last so that
  // the values it sets run through the connected handlers.
  BuildStrengths();
  BuildProfilesAndRandomiser();
  ConnectControls();

  Form_Load();
}

// Love, ego and libido on top, then the ten idea rows.
void Awareness::BuildStrengths() {
  ucSlider1 = MakeSlider(this, "ucSlider1", 120, 1635, 1755, 390);
  ucSlider2 = MakeSlider(this, "ucSlider2", 2120, 1635, 1755, 390);
  ucSlider3 = MakeSlider(this, "ucSlider3", 4140, 1635, 1755, 390);
  Check4 = MakeCheck(this, "Check4", 870, 2190, false);
  Check3 = MakeCheck(this, "Check3", 2940, 2190, false);
  Check2 = MakeCheck(this, "Check2", 4935, 2190, true);

  // The ten idea rows, evenly spaced: a text, its strength centred beside
  // it and its (hidden) switch.
  for (int i = 0; i < 10; ++i) {
    // Row i carries idea i + 1, slider i + 4 and box i + 5. The first row is Text1, ucSlider4 and
    // Check5 at y 3060; the last is Text10, ucSlider13 and Check14 at y 3060 + 3330 = 6390.
    const QByteArray text = "Text" + QByteArray::number(i + 1);
    const QByteArray s = "ucSlider" + QByteArray::number(i + 4);
    const QByteArray c = "Check" + QByteArray::number(i + 5);
    const int y = 3060 + 370 * i;
    ideaBoxes_[i + 1] = MakeLine(this, text.constData(), 120, y, 1455, 285);
    sliders_[i + 4] = MakeSlider(this, s.constData(), 1660, y + 8, 1755, 270);
    switchBoxes_[i + 5] = MakeCheck(this, c.constData(), 3600, y + 45, false);
  }
  // The arrays are indexed by control number, not from zero. The top three sliders and their boxes
  // are entered too, so that loops can run over 1 to 13 and 2 to 14 without special cases.
  sliders_[1] = ucSlider1;
  sliders_[2] = ucSlider2;
  sliders_[3] = ucSlider3;
  switchBoxes_[2] = Check2;
  switchBoxes_[3] = Check3;
  switchBoxes_[4] = Check4;
  // The named members point to the same widgets as the array entries; neither set owns them, the
  // window does.
  Text1 = ideaBoxes_[1], Text2 = ideaBoxes_[2], Text3 = ideaBoxes_[3], Text4 = ideaBoxes_[4];
  Text5 = ideaBoxes_[5], Text6 = ideaBoxes_[6], Text7 = ideaBoxes_[7], Text8 = ideaBoxes_[8];
  Text9 = ideaBoxes_[9], Text10 = ideaBoxes_[10];
  ucSlider4 = sliders_[4], ucSlider5 = sliders_[5], ucSlider6 = sliders_[6], ucSlider7 = sliders_[7];
  ucSlider8 = sliders_[8], ucSlider9 = sliders_[9], ucSlider10 = sliders_[10], ucSlider11 = sliders_[11];
  ucSlider12 = sliders_[12], ucSlider13 = sliders_[13];
  Check5 = switchBoxes_[5], Check6 = switchBoxes_[6], Check7 = switchBoxes_[7], Check8 = switchBoxes_[8];
  Check9 = switchBoxes_[9], Check10 = switchBoxes_[10], Check11 = switchBoxes_[11], Check12 = switchBoxes_[12];
  Check13 = switchBoxes_[13], Check14 = switchBoxes_[14];
}

// The profile list and its buttons, the randomiser and the sequencer's row.
void Awareness::BuildProfilesAndRandomiser() {
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  PlaceTwips(List1, 3960, 3060, 1410, 2985);

  Picture7 = MakePicture(this, "Picture7", 5430, 3075, 900, 270, QStringLiteral("Load"));
  Picture8 = MakePicture(this, "Picture8", 5430, 3405, 900, 270, QStringLiteral("Update"));
  Picture9 = MakePicture(this, "Picture9", 5430, 3735, 900, 270, QStringLiteral("Save As"));
  Picture10 = MakePicture(this, "Picture10", 5430, 4540, 900, 270, QStringLiteral("Delete"));

  // The randomiser.
  Picture6 = MakePicture(this, "Picture6", 5430, 5110, 900, 330, QStringLiteral("Randomize"));
  Picture1 = MakePicture(this, "Picture1", 5500, 5500, 760, 760, {});
  // MakePicture sets a pointing hand; this box only displays frames and has no click handler, so
  // it gets the arrow back.
  Picture1->setCursor(Qt::ArrowCursor);
  Picture1->setAlignment(Qt::AlignCenter);
  const std::array<QPixmap, 4> frames = CrunchFrames(DesignPixels(760, 760));
  // Holds the addresses of the member pointers, so the loop can assign Picture2 to Picture5. These
  // boxes stay hidden and only store the frames.
  PictureBox** frameBoxes[4] = {&Picture2, &Picture3, &Picture4, &Picture5};
  for (int k = 0; k < 4; ++k) {
    const QByteArray name = "Picture" + QByteArray::number(k + 2);
    *frameBoxes[k] = MakePicture(this, name.constData(), 0, 0, 1215, 495, {});
    (*frameBoxes[k])->setPixmap(frames[k]);
    (*frameBoxes[k])->hide();
  }
  Picture1->setPixmap(frames[0]);
  Check1 = MakeCheck(this, "Check1", 3990, 6420, true);
  Text11 = MakeLine(this, "Text11", 5730, 6400, 600, 285, QStringLiteral("3"));
  Check16 = MakeCheck(this, "Check16", 3990, 6870, true);
  Text12 = MakeLine(this, "Text12", 5730, 6855, 600, 285, QStringLiteral("100"));
  // The timer rests until Form_Load or a later change starts it. Its interval matches the 100 that
  // Text12 begins with; that text is set before the signals are connected, so it calls no handler.
  Timer1.SetEnabled(false);
  Timer1.SetInterval(100);

  Check19 = MakeCheck(this, "Check19", 240, 6885, true);
  Picture23 = MakePicture(this, "Picture23", 1635, 6795, 1305, 330, QStringLiteral("Sequencer"));
  Picture22 = MakePicture(this, "Picture22", 3165, 6825, 255, 270, QStringLiteral("?"));
}

void Awareness::ConnectControls() {
  // The number is captured by value, because n is gone once the loop ends. Passing the window as
  // context drops the connection when the window is destroyed.
  for (int n = 1; n <= 13; ++n) connect(sliders_[n], &ucSlider::Change, this, [this, n] { ucSlider_Change(n); });
  for (int n = 1; n <= 10; ++n) connect(ideaBoxes_[n], &QLineEdit::textChanged, this, [this, n] { Text_Change(n); });
  // The toggled signal also fires when code changes a box, which is how loading a profile updates
  // the switch flags. It stays silent when the state does not change.
  for (int n = 2; n <= 14; ++n) connect(switchBoxes_[n], &QCheckBox::toggled, this, [this, n] { Check_Click(n); });
  connect(Text11, &QLineEdit::textChanged, this, &Awareness::Text11_Change);
  connect(Text12, &QLineEdit::textChanged, this, &Awareness::Text12_Change);
  connect(Check16, &QCheckBox::toggled, this, &Awareness::Check16_Click);
  connect(Check19, &QCheckBox::toggled, this, &Awareness::Check19_Click);
  connect(Picture6, &PictureBox::Click, this, &Awareness::Picture6_Click);
  connect(Picture7, &PictureBox::Click, this, &Awareness::Picture7_Click);
  connect(Picture8, &PictureBox::Click, this, &Awareness::Picture8_Click);
  connect(Picture9, &PictureBox::Click, this, &Awareness::Picture9_Click);
  connect(Picture10, &PictureBox::Click, this, &Awareness::Picture10_Click);
  connect(Picture22, &PictureBox::Click, this, &Awareness::Picture22_Click);
  connect(Picture23, &PictureBox::Click, this, &Awareness::Picture23_Click);
  connect(&Timer1, &vexa::qt::Timer::Tick, this, &Awareness::Timer1_Timer);
}

void Awareness::Form_Load() {
  Tolerant([&] { vexa::qt::RescaleFixedToScreen(this); });
  // Wherever the window manager or a former place puts it, it shows whole.
  vexa::qt::KeepWhollyOnScreenWhenShown(this);
  // The profile names are read afresh from the stored profiles each time the window loads.
  List1->clear();
  List1->addItems(ListRecordNames(ReadAwarenessProfiles()));
  for (int n = 1; n <= 10; ++n) ideaBoxes_[n]->setText(IdeaText[n - 1]);
  // A level that is no number leaves its slider where it is and the global as it was; an empty
  // level sets the slider to 0.
  for (int n = 1; n <= 13; ++n)
    if (const std::optional<int> v = LevelNumber(SliderLevel(n))) sliders_[n]->setValue(*v);
  // New boxes start unchecked, so only switches that are on need setting. Each one passes through
  // Check_Click, which for box 2 also tells the engine.
  constexpr int kOpenOrder[13] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  for (int n : kOpenOrder)
    if (SwitchFlag(n)) switchBoxes_[n]->setChecked(true);
  if (SchitzoOn) {
    Timer1.SetEnabled(true);
    Check16->setChecked(true);
    // Set after the box is checked, so that the stored interval is applied once Check16's handler
    // has run.
    Timer1.SetInterval(SchitzoInterval);
  }
  if (IdeasOnlyOn) Check19->setChecked(true);
}

void Awareness::closeEvent(QCloseEvent* e) {
  // Runs before the close is accepted, while the window and its timer still exist. The close
  // cannot be refused here.
  Form_Unload();
  e->accept();
}

void Awareness::Form_Unload() {
  // The timer lives in this window, so it cannot tick after closing. SchitzoOn itself is left set,
  // and the next Form_Load starts the timer again from it.
  if (SchitzoOn)
    vexa::qt::MsgBox(
        QStringLiteral("Schitzo is On. If you wish to keep Schitzo on while you talk you must leave this "
                       "window Open or Minimize it."));
  Timer1.SetEnabled(false);
}

std::array<bool, 13> Awareness::Switches() const {
  std::array<bool, 13> on{};
  // Reads the boxes and files each under its record place: box 4, love, goes to index 0 and box 2,
  // libido, to index 2.
  for (const BoxSwitch& b : kSwitchOrder) on[b.field] = switchBoxes_[b.box]->isChecked();
  return on;
}

QString Awareness::SelectedProfile() const {
  const QListWidgetItem* item = List1->currentItem();
  // A list can have a current item that is not selected, so both are checked. An empty string
  // means no profile is chosen.
  return item && item->isSelected() ? item->text() : QString();
}

void Awareness::ucSlider_Change(int n) {
  // Levels are kept as text, which LevelNumber turns back into a number. The global is written
  // before the engine is told.
  SliderLevel(n) = QString::number(sliders_[n]->Value());
  SendSliderValue(n, double(sliders_[n]->Value()));
}

void Awareness::Text_Change(int n) {
  IdeaText[n - 1] = ideaBoxes_[n]->text();
  EngineSetIdeaText(n, IdeaText[n - 1]);
}

void Awareness::Check_Click(int n) {
  SwitchFlag(n) = switchBoxes_[n]->isChecked();
  // Of these switches only libido's is passed to the engine here; the others are kept in their
  // flags alone.
  if (n == 2)
    if (IZUQAiEngine* e = ChatEngine()) e->put_Libido_Behave(LibidoBehaveOn ? VARIANT_TRUE : VARIANT_FALSE);
}

void Awareness::Check19_Click() {
  IdeasOnlyOn = Check19->isChecked();
  if (IZUQAiEngine* e = ChatEngine()) e->put_IdeasOnlyEnable(IdeasOnlyOn ? VARIANT_TRUE : VARIANT_FALSE);
}

// Applies a record in three passes: levels to the globals, then idea texts and switches, then
// sliders. With direct set, values and texts are also sent to the engine here, rather than relying
// on control signals, which a control already holding the same content may not give.
void ApplyAwarenessRecord(const ProfileRecord& record, bool direct, Awareness* window) {
  for (int k = 0; k < 13; ++k) {
    // The record's value order differs from the slider order: values[0] goes to slider 4 (idea 1),
    // values[10] to slider 2 (ego) and values[11] to slider 1 (love).
    const int n = kValueSlider[k];
    // A value absent from the record keeps the former level. The globals are filled before the
    // window may be created below, so a window opened by this call already loads the new levels.
    if (record.values[k]) SliderLevel(n) = QString::number(*record.values[k]);
    // A level that is unset or no number is sent as 0.
    if (direct) SendSliderValue(n, double(LevelNumber(SliderLevel(n)).value_or(0)));
  }
  // The window's first use: loaded here when it is not open.
  Awareness& w = window ? *window : Form<Awareness>();
  for (int n = 1; n <= 10; ++n) {
    w.IdeaBox(n)->setText(record.texts[n - 1]);
    // Taken back from the box, so the global holds exactly what the box shows even if setting the
    // text raised no change signal.
    IdeaText[n - 1] = w.IdeaBox(n)->text();
    if (direct) EngineSetIdeaText(n, IdeaText[n - 1]);
  }
  for (const BoxSwitch& b : kSwitchOrder) w.SwitchBox(b.box)->setChecked(record.switches[b.field]);
  // An unreadable level leaves its slider unmoved, although the direct pass has sent 0 for it.
  for (int n : kLoadSliderOrder)
    if (const std::optional<int> v = LevelNumber(SliderLevel(n))) w.Slider(n)->setValue(*v);
}

void Awareness::Picture9_Click() {
  SaveProfile& dialog = Form<SaveProfile>();
  // Raising and activating bring the dialog to the front when it is already open behind another
  // window.
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

void Awareness::Picture22_Click() {
  vexa::qt::MsgBox(
      QStringLiteral("Selecting this options will bypass ALL other Awareness modifications. This Option "
                     "works great with the Sequencer - especially with AutoChat on."));
}

void Awareness::Picture23_Click() {
  Sequence& w = Form<Sequence>();
  w.show();
  w.raise();
  w.activateWindow();
}

QList<Awareness::Caption> Awareness::CaptionPlaces() const {
  QList<Caption> out;
  // Twips to pixels for the present window size. At 424 pixels wide the factor is 424 / 6360, so a
  // place at x 4170 lands on pixel 278. The aligned rectangle is widened to whole pixels, so it
  // never cuts into the caption's place.
  const double fx = width() / double(kWidth), fy = height() / double(kHeight);
  for (const CaptionText& c : kCaptionTexts) {
    const QRectF t = AwareLabelPlace(c.x, c.y, QLatin1String(c.text), c.size, c.bold);
    out.push_back(
        {QLatin1String(c.text), QRectF(t.x() * fx, t.y() * fy, t.width() * fx, t.height() * fy).toAlignedRect()});
  }
  return out;
}

void Awareness::paintEvent(QPaintEvent*) {
  // The background is kept and redrawn only when the window size differs from it, so ordinary
  // repaints just copy the pixmap.
  if (background_.size() != size()) {
    background_ = AwareBackground(size(), QSize(kWidth, kHeight), [](QPainter& p) {
      for (const CaptionText& c : kCaptionTexts) {
        p.setPen(c.subtitle ? QColor(200, 180, 240) : kAwareInk);
        AwareLabel(p, c.x, c.y, QLatin1String(c.text), c.size, c.bold);
      }
      // Sets the pen anew, since the last caption left its own colour. The line spans the width
      // between the feelings on top and the idea rows.
      p.setPen(QColor(160, 130, 210));
      p.drawLine(120, 2600, 6240, 2600);
    });
  }
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
}
