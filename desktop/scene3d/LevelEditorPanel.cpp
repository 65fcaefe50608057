/*
 * Builds the level editor's controls and turns clicks, typed numbers and mouse drags into calls on
 * the level's operations. The constructor makes the tabs first, then connects the handlers, then
 * fills the controls from the level's shared globals. Number boxes only store their value, and a
 * separate Set button applies it. The object list runs parallel to LevelObjectCollection, so
 * adding or deleting an object must change both in the same order. Mouse drags take another path:
 * the event filter on the window decides whether a press starts a drag, and UpdateLevelEditor,
 * called for each frame, turns the movement into a transform of the selected object.
 */
#include "scene3d/LevelEditorPanel.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/kit3d_landscape.h"
#include "qt/paths.h"
#include "scene3d/ClassCamera.h"
#include "scene3d/ClassInput.h"
#include "scene3d/LevelEditor.h"
#include "scene3d/LevelGround.h"
#include "scene3d/WorldBuilder.h"
#include "state/ConversationState.h"

namespace {

// Null while no panel exists, so users of it must test it first. The latest panel constructed is
// the one kept here.
LevelEditorPanel* current = nullptr;

// A null name leaves the object name unset. The new button has no parent yet; it gets an owner
// when a layout takes it in.
QPushButton* Button(const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption));
  if (name) b->setObjectName(QString::fromLatin1(name));
  return b;
}
QCheckBox* Check(const char* name, const char* caption) {
  auto* c = new QCheckBox(QString::fromLatin1(caption));
  if (name) c->setObjectName(QString::fromLatin1(name));
  return c;
}
QLineEdit* Box(const char* name, const char* text = "") {
  auto* t = new QLineEdit(QString::fromLatin1(text));
  if (name) t->setObjectName(QString::fromLatin1(name));
  // Wide enough to show a number such as a grass amount whole.
  t->setMinimumWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
  return t;
}
QLabel* Label(const char* name, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text));
  if (name) l->setObjectName(QString::fromLatin1(name));
  return l;
}
QSlider* Slider() { return new QSlider(Qt::Horizontal); }

// A framed group of rows, each row a list of widgets side by side.
QGroupBox* Frame(const char* caption, std::initializer_list<std::initializer_list<QWidget*>> rows) {
  auto* g = new QGroupBox(QString::fromLatin1(caption));
  // Constructing the grid with the group installs it there, so widgets added directly become the
  // group's children and are deleted with it. It also makes radio buttons of one frame exclude
  // each other, since Qt groups them by parent.
  auto* grid = new QGridLayout(g);
  int r = 0;
  for (const auto& row : rows) {
    int c = 0;
    // A row of one control spans the frame, so its caption is not cut to the
    // first column's width.
    for (QWidget* w : row) grid->addWidget(w, r, c++, 1, row.size() == 1 ? -1 : 1);
    ++r;
  }
  return g;
}

// A tab's page. A page taller than the panel scrolls: squeezed into the
// panel's fixed height its number boxes and buttons would shrink to slivers
// that can be neither read nor typed into.
QWidget* Page(std::initializer_list<QWidget*> widgets) {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  for (QWidget* w : widgets) v->addWidget(w);
  // The stretch takes up the spare height, which keeps the controls together at the top of a tall
  // page.
  v->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The page then follows the width and height of the visible area and scrolls only once it cannot
  // shrink further. The scroll area owns the page, and it is the scroll area that callers put in
  // the tab.
  scroll->setWidgetResizable(true);
  scroll->setWidget(page);
  return scroll;
}

QWidget* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  // Without its own margins a nested row lines up with the single controls above and below it.
  h->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) h->addWidget(w);
  return row;
}

// A number box's change: its whole number into `value`; a text that is no
// number becomes the box's default, which stores through the same step.
void NumberBoxChanged(QLineEdit* box, const char* fallback, const std::function<void(int)>& store) {
  const QString text = box->text();
  // An empty box stores nothing, so the user can clear it and type a new number while the last
  // stored value stays in force.
  if (text.isEmpty()) return;
  int v = 0;
  if (WholeNumberOfText(text, v)) {
    store(v);
  } else {
    // Setting the text fires textChanged, which enters this function again through the box's
    // handler and stores the fallback there. Typing "abc" into Text5 thus shows "1" and stores 1.
    // The fallback must itself be a number, or the calls would not end in a store.
    box->setText(QString::fromLatin1(fallback));
  }
}

}  // namespace

// Accepts a comma as the decimal sign: "2,5" is read as 2.5 and gives 2, "3,5" gives 4. A text
// with both signs, such as "1,234.5", becomes "1.234.5" and is refused. On failure the caller's
// value is left untouched.
bool WholeNumberOfText(const QString& text, int& value) {
  bool ok = false;
  const double d = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d)) return false;
  const double r = std::nearbyint(d);  // halves to the even neighbour
  // The range is tested after rounding and before the cast, because converting a double outside
  // the range of int is undefined. 2147483647.4 rounds down and passes, while 2147483647.5 rounds
  // to 2147483648 and is refused.
  if (r < double(std::numeric_limits<int>::min()) || r > double(std::numeric_limits<int>::max())) return false;
  value = int(r) + 0;  // no negative zero
  return true;
}

bool SingleOfText(const QString& text, float& value) {
  bool ok = false;
  const double d = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
  // The size is tested while the number is still a double: "1e39" is finite there but beyond a
  // float, so it is refused instead of being narrowed. A number too small for a float, such as
  // "1e-50", passes and becomes 0.
  if (!ok || !std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
  value = float(d) + 0.0f;  // "-0" is the origin, not a signed zero
  return true;
}

LevelEditorPanel* CurrentLevelPanel() { return current; }

void RestoreLevelScene() {
  // The ground is restored first, so the box shows the state GrassPopulateOn has afterwards.
  // Without a panel only the ground is restored.
  RestoreLevelGround();
  if (current) current->ShowGrassShown();
}

void LevelEditorPanel::ShowGrassShown() {
  // Only shown: ticking the box by hand would ask for a placement picture.
  const QSignalBlocker quiet(Check9);
  Check9->setChecked(GrassPopulateOn);
}

// The order of the steps matters. The control pointers have no initial value, so the tabs that
// create them must come before ConnectControls and ShowLevel, which use them.
LevelEditorPanel::LevelEditorPanel(QWidget* window) : QTabWidget(window), window_(window) {
  setObjectName(QStringLiteral("SSTab1"));
  // Sizes are given in twips; at the usual 15 twips to a pixel this is 362 by 678 pixels.
  // FitInWindow uses it as the upper limit and never enlarges the panel beyond it.
  fullSize_ = QSize(vexa::qt::TwipsToPixelsX(5430), vexa::qt::TwipsToPixelsY(10170));
  resize(fullSize_);
  // Filled in the window's colour, the panel hides all that lies under it:
  // the companion scene's frames, painted beside it, then need not paint
  // it again, with its tabs, in every frame.
  setAutoFillBackground(true);
  current = this;
  AddLandscapeTab();
  AddModelsTab();
  AddActorsTreesAndGrassTabs();
  AddLightsTab();
  // The index counts from 0 in the order the tabs were added: Landscape, Models, Actors, Trees,
  // Grass, Lights. A tab inserted before Grass would need this number raised.
  setCurrentIndex(4);  // opens on "Grass"
  ConnectControls();
  // The filter lets the panel see the window's resizes, presses and releases without the window
  // knowing of it. A panel made without a window has no drags and keeps its full size.
  if (window_) window_->installEventFilter(this);
  PrepareLevelsFolder();
  FillObjectFiles();
  ShowLevel();
}

void LevelEditorPanel::AddLandscapeTab() {
  Command7 = Button("Command7", "Load ColorMap");
  Command9 = Button("Command9", "Load Sky Texture");
  Command4 = Button("Command4", "8x8");
  Command5 = Button("Command5", "16x16");
  Command6 = Button("Command6", "32x32");
  Text6 = Box("Text6", "1");
  Text5 = Box("Text5", "1");
  Command12 = Button("Command12", "Set");
  Command3 = Button("Command3", "Load HeightMap");
  auto* picture = new QLabel;
  picture->setMinimumHeight(40);
  addTab(Page({Row({Button(nullptr, "Chat File Association"), Button(nullptr, "New Level")}), Row({Command7, Command9}),
               Button(nullptr, "Load AiPath Node Map"),
               Row({Check(nullptr, "Show FPS"), Check(nullptr, "Show AiPathNodes")}), picture,
               Frame("Landscape Height and Scale",
                     // The size buttons share one line of their own: in the
                     // grid's columns, under the wide captions and boxes, the
                     // frame would be wider than the panel.
                     {{Row({Label(nullptr, "Size"), Command4, Command5, Command6})},
                      {Label(nullptr, "HeightTexture Value"), Text6},
                      {Label(nullptr, "Landscape Scale"), Text5, Command12},
                      {Command3}}),
               Frame("Birds", {{Check(nullptr, "Birds On")},
                               {Label(nullptr, "Number of Birds:"), Box(nullptr), Button(nullptr, "Set")},
                               {Button(nullptr, "Load Bird Texture")}}),
               Frame("Landscape Texture Animation", {{Check(nullptr, "Enable Animation")},
                                                     {Label(nullptr, "Image Count"), Box(nullptr)},
                                                     {Label(nullptr, "Speed"), Box(nullptr)}})}),
         QStringLiteral("Landscape"));
}

void LevelEditorPanel::AddModelsTab() {
  List1 = new QListWidget;
  List1->setObjectName(QStringLiteral("List1"));
  Command2 = Button("Command2", "Load Object As Mesh");
  List2 = new QListWidget;
  List2->setObjectName(QStringLiteral("List2"));
  Command14 = Button("Command14", "Delete Object");
  Check2 = Check("Check2", "Alpha Flag");
  Check2->setTristate(false);
  Check12 = Check("Check12", "X");
  Check13 = Check("Check13", "Y");
  Check14 = Check("Check14", "Z");
  // Ticked to agree with the initial values of AxisXOn, AxisYOn and AxisZOn. The handlers are
  // connected later, so these calls do not write to the globals.
  for (QCheckBox* c : {Check12, Check13, Check14}) c->setChecked(true);
  Option1 = new QRadioButton(QStringLiteral("Position"));
  Option2 = new QRadioButton(QStringLiteral("Rotation"));
  Option3 = new QRadioButton(QStringLiteral("Scale"));
  QFont bold(QStringLiteral("Arial"));
  bold.setPointSizeF(9.75);
  bold.setBold(true);
  // The counter gives the buttons the names Option1 to Option3, so the loop's order has to match
  // the members' numbers.
  int n = 1;
  for (QRadioButton* o : {Option1, Option2, Option3}) {
    o->setObjectName(QStringLiteral("Option%1").arg(n++));
    o->setFont(bold);
  }
  Text13 = Box("Text13");
  Text14 = Box("Text14");
  Text15 = Box("Text15");
  Command25 = Button("Command25", "Set");
  Command26 = Button("Command26", "Set");
  Command27 = Button("Command27", "Set");
  SCLabel15 = Label("SCLabel15", "Current ID: ");
  SCLabel4 = Label("SCLabel4", "Current Object:");
  // Created here with the other labels of the selection, but placed on the Actors tab by the next
  // step of the constructor.
  SCLabel7 = Label("SCLabel7", "Current Actor:");
  SCLabel1 = Label("SCLabel1", "PositionX");
  SCLabel2 = Label("SCLabel2", "PositionY");
  SCLabel3 = Label("SCLabel3", "PositionZ");
  List3 = new QListWidget;
  List3->setObjectName(QStringLiteral("List3"));
  addTab(Page({Label(nullptr, "Objects Available"), List1,
               // Two loading buttons to a line: three are wider than the panel.
               Row({Command2, Button(nullptr, "Load Object As Actor")}), Button(nullptr, "Clone Object"),
               Label(nullptr, "Objects in Scene"), List2, Row({Command14, Check2, Check(nullptr, "Is Invisible")}),
               Row({Check12, Check13, Check14}), Frame("Transforms", {{Option1, Option2, Option3}}),
               Frame("", {{Label(nullptr, "X"), Text13, Command25},
                          {Label(nullptr, "Y"), Text14, Command26},
                          {Label(nullptr, "Z"), Text15, Command27}}),
               SCLabel15, SCLabel4, SCLabel1, SCLabel2, SCLabel3, Label(nullptr, "Particles"), List3,
               Row({Button(nullptr, "Load TVP File"), Button(nullptr, "Delete TVP"), Button(nullptr, "CloneTVP")}),
               Frame("Water Objects", {{Check(nullptr, "Is a Water Object"), Button(nullptr, "Load Alpha Map")}})}),
         QStringLiteral("Models"));
}

// Must run after AddModelsTab, which creates the SCLabel7 placed on the first page here.
void LevelEditorPanel::AddActorsTreesAndGrassTabs() {
  addTab(Page({SCLabel7, new QListWidget,
               Frame("Actor Settings", {{Check(nullptr, "Has Animation")},
                                        {Label(nullptr, "Start Frame"), Box(nullptr, "0")},
                                        {Label(nullptr, "End Frame"), Box(nullptr, "100")},
                                        {Label(nullptr, "Speed"), Box(nullptr, "0.001")},
                                        {Button(nullptr, "Set")}})}),
         QStringLiteral("Actors"));

  // Trees
  addTab(Page({Frame("Tree Options", {{Check(nullptr, "Populate Trees Automatically")},
                                      {Check(nullptr, "Tropical"), Check(nullptr, "Deciduous"), Check(nullptr, "Pine")},
                                      {Label(nullptr, "Tree Amount"), Box(nullptr, "50")},
                                      {Button(nullptr, "Recompute")},
                                      {Button(nullptr, "Load Tree Placement Texture")}})}),
         QStringLiteral("Trees"));

  // Grass
  Check9 = Check("Check9", "Populate Grass Automatically");
  // This text is replaced by GrassCount when ShowLevel runs. The same number serves as the
  // fallback of Text11_Change.
  Text11 = Box("Text11", "5000");
  Command13 = Button("Command13", "Set");
  Command10 = Button("Command10", "Load Grass Blade Texture");
  Command11 = Button("Command11", "Load Grass Placement Texture");
  addTab(Page({Frame("Grass Options",
                     {{Check9}, {Label(nullptr, "Grass Amount"), Text11, Command13}, {Command10}, {Command11}})}),
         QStringLiteral("Grass"));
}

void LevelEditorPanel::AddLightsTab() {
  // Both radio buttons become children of the same Transforms frame, so switching one on switches
  // the other off.
  auto* positionOption = new QRadioButton(QStringLiteral("Position"));
  positionOption->setChecked(true);
  addTab(Page({new QListWidget, Row({Button(nullptr, "Add Point Light"), Button(nullptr, "Add Directional Light")}),
               Row({Button(nullptr, "Add Spot Light"), Button(nullptr, "Delete Light")}),
               Button(nullptr, "Move Camera to Light Position"),
               Frame("Current Light Properties", {{Check(nullptr, "Cast Shadow")},
                                                  {Label(nullptr, "Light Name"), Box(nullptr, "Light")},
                                                  {Label(nullptr, "Radius"), Box(nullptr, "5000")},
                                                  {Label(nullptr, "Specular"), Box(nullptr, "1")},
                                                  {Label(nullptr, "RED Intensity:"), Slider()},
                                                  {Label(nullptr, "GREEN Intensity:"), Slider()},
                                                  {Label(nullptr, "BLUE Intensity:"), Slider()},
                                                  {Label(nullptr, "Current Light:")},
                                                  {Button(nullptr, "Record to Level File")}}),
               Frame("Transforms", {{positionOption, new QRadioButton(QStringLiteral("Rotation"))}}),
               Frame("Directional Light Vector Values", {{Label(nullptr, "X"), Slider()},
                                                         {Label(nullptr, "Y"), Slider()},
                                                         {Label(nullptr, "Z"), Slider()}})}),
         QStringLiteral("Lights"));
}

void LevelEditorPanel::ConnectControls() {
  connect(Command7, &QPushButton::clicked, this, &LevelEditorPanel::Command7_Click);
  connect(Command9, &QPushButton::clicked, this, &LevelEditorPanel::Command9_Click);
  connect(Command3, &QPushButton::clicked, this, &LevelEditorPanel::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, [this] { SizeButton_Click(8); });
  connect(Command5, &QPushButton::clicked, this, [this] { SizeButton_Click(16); });
  connect(Command6, &QPushButton::clicked, this, [this] { SizeButton_Click(32); });
  connect(Text5, &QLineEdit::textChanged, this, &LevelEditorPanel::Text5_Change);
  connect(Text6, &QLineEdit::textChanged, this, &LevelEditorPanel::Text6_Change);
  connect(Text11, &QLineEdit::textChanged, this, &LevelEditorPanel::Text11_Change);
  connect(Command12, &QPushButton::clicked, this, &LevelEditorPanel::Command12_Click);
  connect(Command2, &QPushButton::clicked, this, &LevelEditorPanel::Command2_Click);
  // itemClicked reports the user's clicks only. When Command2_Click moves the current row to a new
  // object, List2_Click therefore does not run.
  connect(List2, &QListWidget::itemClicked, this, &LevelEditorPanel::List2_Click);
  connect(Command14, &QPushButton::clicked, this, &LevelEditorPanel::Command14_Click);
  connect(Check2, &QCheckBox::stateChanged, this, &LevelEditorPanel::Check2_Click);
  connect(Check12, &QCheckBox::toggled, this, &LevelEditorPanel::Check12_Click);
  connect(Check13, &QCheckBox::toggled, this, &LevelEditorPanel::Check13_Click);
  connect(Check14, &QCheckBox::toggled, this, &LevelEditorPanel::Check14_Click);
  // Changing the mode fires toggled twice, once for the button going off and once for the one
  // coming on. Option_Click reads all three buttons each time, so the result does not depend on
  // which signal comes first.
  for (QRadioButton* o : {Option1, Option2, Option3})
    connect(o, &QRadioButton::toggled, this, &LevelEditorPanel::Option_Click);
  connect(Command25, &QPushButton::clicked, this, [this] { CoordinateSet_Click(0); });
  connect(Command26, &QPushButton::clicked, this, [this] { CoordinateSet_Click(1); });
  connect(Command27, &QPushButton::clicked, this, [this] { CoordinateSet_Click(2); });
  connect(Check9, &QCheckBox::toggled, this, &LevelEditorPanel::Check9_Click);
  connect(Command13, &QPushButton::clicked, this, &LevelEditorPanel::Command13_Click);
  connect(Command10, &QPushButton::clicked, this, &LevelEditorPanel::Command10_Click);
  connect(Command11, &QPushButton::clicked, this, &LevelEditorPanel::Command11_Click);
}

// Rows are added in the order of LevelObjectCollection because Command14_Click uses the row number
// as an index into it. The " id=" part of the text is what List2_Click searches for, so the two
// formats must stay the same as in Command2_Click.
void LevelEditorPanel::ShowLevel() {
  // The boxes show the level's numbers (a level from an earlier run has
  // its own).
  Text5->setText(LevelNumber(LandscapeScale));
  Text6->setText(LevelNumber(LandscapeHeight));
  Text11->setText(QString::number(GrassCount));
  ShowGrassShown();
  // The objects already placed (by an earlier window, or from the level's
  // file) are listed as they were added.
  for (int s : LevelObjectCollection)
    if (kit3d::Mesh* mesh = LevelMesh(s))
      List2->addItem(mesh->Name() + QStringLiteral(" id=") + QString::number(LevelObjects[size_t(s)].id));
}

LevelEditorPanel::~LevelEditorPanel() {
  // If a newer panel has been made meanwhile, it stays current when this older one is destroyed.
  if (current == this) current = nullptr;
}

bool LevelEditorPanel::eventFilter(QObject* watched, QEvent* event) {
  // The window's size limits the panel's, so each resize of the window fits the panel again.
  if (watched == window_ && event->type() == QEvent::Resize) FitInWindow();
  if (watched == window_ && event->type() == QEvent::MouseButtonPress) {
    // A press that a control of the panel left unhandled reaches the window
    // too: only one over the scene starts a drag of the selection.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    // The panel's geometry is in the coordinates of its parent, the same window that reports the
    // press, so the two can be compared directly. A hidden panel covers nothing, and the whole
    // window then counts as scene.
    dragInScene_ = !(isVisible() && geometry().contains(at));
    // The drag starts where the button went down: the way the pointer came
    // there is no part of it.
    int dx = 0, dy = 0;
    // The results are thrown away on purpose: the call is made to use up the movement gathered
    // before the press, so that the next editor step receives only what came after it.
    bool b1 = false, b2 = false, b3 = false;
    if (dragInScene_) EditorMouse().GetMouseState(dx, dy, b1, b2, b3);
  }
  if (watched == window_ && event->type() == QEvent::MouseButtonRelease) {
    Form_MouseUp();
    // buttons() no longer includes the button just released. With left and right held, letting go
    // of the right one keeps the drag alive for the left; only the last release ends it.
    if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) dragInScene_ = false;
  }
  // The event is passed on to the base class and not swallowed, so the window still handles its
  // own mouse and resize events.
  return QTabWidget::eventFilter(watched, event);
}

void LevelEditorPanel::moveEvent(QMoveEvent* event) {
  QTabWidget::moveEvent(event);
  // The room left to the right and below depends on the panel's position, so a move changes the
  // size that fits.
  FitInWindow();
}

void LevelEditorPanel::FitInWindow() {
  if (!window_) return;
  // Never less than the tabs and a few lines of a page.
  const int least = 120;
  // With the panel at 0, 0, a full size of 362 by 678 and a window of 1000 by 600, the result is
  // 362 by 600. In a window only 80 high the lower limit wins and the panel is 120 high.
  resize(std::min(fullSize_.width(), std::max(least, window_->width() - x())),
         std::min(fullSize_.height(), std::max(least, window_->height() - y())));
}

// The dialog starts in the levels folder. The filter is written in the common dialog's form, a
// caption and its patterns parted by a bar, and converted for Qt. Callers take an empty result to
// mean that nothing was chosen.
QString LevelEditorPanel::ChooseFile(const QString& filter) {
  return vexa::qt::Dialogs().OpenFileName(this, QStringLiteral("Open"), LevelsFolder(),
                                          vexa::qt::QtFilterFromCommonDialog(filter));
}

void LevelEditorPanel::FillObjectFiles() {
  // Clearing first lets the list be filled again without duplicates. The entries are bare file
  // names, which is the form AddLevelMesh takes.
  List1->clear();
  const QStringList files =
      QDir(LevelsFolder()).entryList({QStringLiteral("*.x")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& f : files)
    if (f.compare(QLatin1String("grass1.x"), Qt::CaseInsensitive) != 0) List1->addItem(f);
}

void LevelEditorPanel::Command7_Click() {
  const QString path = ChooseFile(QStringLiteral("Images Files (*.jpg)|*.jpg"));
  // The empty test comes first, so a cancelled dialog neither reaches the image check nor changes
  // the level. The sky, height map and grass placement handlers follow the same order.
  if (!path.isEmpty() && ValidateLevelImage(path)) LoadLandscapeColorMap(path);
}

void LevelEditorPanel::Command9_Click() {
  const QString path = ChooseFile(QStringLiteral("Images Files (*.bmp;*.jpg)|*.bmp;*.jpg"));
  if (!path.isEmpty() && ValidateLevelImage(path)) LoadSkyTexture(path);
}

void LevelEditorPanel::Command3_Click() {
  const QString path = ChooseFile(QStringLiteral("Images Files (*.bmp;*.jpg)|*.bmp;*.jpg"));
  if (!path.isEmpty() && ValidateLevelImage(path)) LoadLandscapeHeightMap(path);
}

void LevelEditorPanel::SizeButton_Click(int size) {
  LandscapeSize = size;
  SetLandscapeSize(size);
}

// Only stores the number, at every keystroke; the landscape changes when Command12_Click passes
// scale and height on together. If the box is empty at that moment, the last stored number is
// used.
void LevelEditorPanel::Text5_Change() {
  NumberBoxChanged(Text5, "1", [](int v) { LandscapeScale = float(v); });
}
void LevelEditorPanel::Text6_Change() {
  NumberBoxChanged(Text6, "1", [](int v) { LandscapeHeight = float(v); });
}
void LevelEditorPanel::Text11_Change() {
  NumberBoxChanged(Text11, "5000", [](int v) { GrassCount = v; });
}

void LevelEditorPanel::Command12_Click() { SetLandscapeScaleHeight(LandscapeScale, LandscapeHeight); }

void LevelEditorPanel::Command2_Click() {
  // While this is false Form_MouseUp records nothing, so a mouse release handled during the load
  // or the message box does not write to the level text.
  ObjectLoadDone = false;
  QListWidgetItem* chosen = List1->currentItem();
  if (!chosen || chosen->text().isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("Please select an object file from the list."));
  } else if (const int s = AddLevelMesh(chosen->text())) {
    // AddLevelMesh has already recorded the object, so its slot holds the id shown here. A result
    // of 0 adds no row.
    List2->addItem(chosen->text() + QStringLiteral(" id=") + QString::number(LevelObjects[size_t(s)].id));
    // The list's selection follows the new object, so a delete takes it.
    List2->setCurrentRow(List2->count() - 1);
  }
  ObjectLoadDone = true;
  // After a load the new object is the selected one. A tick left over from the object before fires
  // Check2_Click, which clears the new object's alpha flag and records it; a box already unticked
  // fires nothing.
  Check2->setChecked(false);
}

void LevelEditorPanel::List2_Click() {
  QListWidgetItem* item = List2->currentItem();
  if (!item || item->text().isEmpty()) return;
  const QString text = item->text();
  // In "house.x id=7" the mark is found at 8, and the text from 11 on is the id "7". The id is
  // then looked up among the listed slots, as an object's id and its slot are separate numbers.
  const qsizetype at = text.indexOf(QLatin1String("id="));
  if (at < 0) return;
  const QString id = text.mid(at + 3);
  int slot = 0;
  for (int s : LevelObjectCollection)
    if (QString::number(LevelObjects[size_t(s)].id) == id) {
      slot = s;
      break;
    }
  // Slot 0 stands for none, so an id that no listed object has leaves the selection alone.
  if (!slot) return;
  SelectLevelObject(slot);
  try {
    CompanionCamera().Init2();
  } catch (const std::runtime_error&) {
    // The scene's companion is not there yet: the camera stays as it is.
  }
  // Input and camera are stepped here at once, after the selection has changed the camera's
  // target.
  CompanionInput().FrameUpdate();
  CompanionCamera().FrameUpdate();
  // This number is the slot in LevelObjects, not the id shown in the list row.
  SCLabel15->setText(QStringLiteral("MESH ID: ") + QString::number(slot));
  SCLabel4->setText(LevelMesh(slot)->Name());
  SCLabel7->setText(QStringLiteral("Model Not Actor"));
}

void LevelEditorPanel::Command14_Click() {
  const int row = List2->currentRow();
  // The current row is -1 when nothing is selected in the list. The upper test keeps takeAt inside
  // the collection.
  if (row < 0 || row >= LevelObjectCollection.size()) return;
  // The line removed is the listed object's own, whatever was selected last.
  SelectedObject = LevelObjectCollection.takeAt(row);
  // takeItem hands the item over to the caller, so it has to be deleted here. Both lists lose the
  // same row, which keeps them parallel.
  delete List2->takeItem(row);
  // Comes last because it works on SelectedObject, set above, and then clears it.
  DeleteLevelObject();
}

void LevelEditorPanel::Check2_Click() {
  const int s = SelectedObject;
  kit3d::Mesh* mesh = LevelMesh(s);
  // Also covers the case of no selection: slot 0 has no mesh.
  if (!mesh) return;
  const bool on = Check2->isChecked();
  LevelObjects[size_t(s)].alpha = on;
  // Alpha testing stays on once set; blending follows the box.
  mesh->SetAlphaMode(on || mesh->AlphaTest(), 128, on, mesh->DepthWrite());
  // Recorded after both the slot's flag and the mesh have changed, so the line is written from the
  // new state.
  RecordLevelObject();
}

void LevelEditorPanel::Check12_Click() { AxisXOn = Check12->isChecked(); }
void LevelEditorPanel::Check13_Click() { AxisYOn = Check13->isChecked(); }
void LevelEditorPanel::Check14_Click() { AxisZOn = Check14->isChecked(); }

void LevelEditorPanel::Option_Click() {
  // No mode button is checked at the start, so all three flags stay false until the user picks
  // one, and CoordinateSet_Click then changes nothing.
  MoveMode = Option1->isChecked();
  RotateMode = Option2->isChecked();
  ScaleMode = Option3->isChecked();
}

// Sets one component of the position, rotation or scale, whichever mode is on, to the typed
// number. With "2,5" in the Y box and Position chosen, a mesh at 10, 0, 30 goes to 10, 2.5, 30.
// The axis boxes play no part here.
void LevelEditorPanel::CoordinateSet_Click(int row) {
  QLineEdit* box = row == 0 ? Text13 : row == 1 ? Text14 : Text15;
  kit3d::Mesh* mesh = LevelMesh(SelectedObject);
  float v = 0;
  if (box->text().isEmpty() || !mesh || !SingleOfText(box->text(), v)) return;
  // Works on a copy of the vector and replaces the component of this row, so the other two go back
  // to the mesh unchanged.
  const auto with = [row, v](EngineVector p) {
    (row == 0 ? p.x : row == 1 ? p.y : p.z) = v;
    return p;
  };
  if (MoveMode) {
    const EngineVector p = with(mesh->Position());
    mesh->SetPosition(p.x, p.y, p.z);
  } else if (RotateMode) {
    const EngineVector r = with(mesh->Rotation());
    mesh->SetRotation(r.x, r.y, r.z);
  } else if (ScaleMode) {
    const EngineVector s = with(mesh->Scale());
    mesh->SetScale(s.x, s.y, s.z);
  }
}

void LevelEditorPanel::Check9_Click() {
  GrassPopulateOn = Check9->isChecked();
  // The flag above follows the box in any case. A picture is asked for only when the grass is
  // switched on, the program is ready and no placement texture is loaded yet.
  if (!AppReady || !GrassPopulateOn || GrassPlaceTexture != 0) return;
  vexa::qt::MsgBox(QStringLiteral("Please select a texture for grass placement."));
  const QString path = ChooseFile(QStringLiteral("Images Files (*.bmp;*.jpg;*.dds)|*.bmp;*.jpg;*.dds"));
  // A level text that already names a grass texture is left as it is, which prevents a second set
  // of grass lines.
  if (path.isEmpty() || LevelText.contains(QLatin1String("#grasstexture="))) return;
  GrassPlaceTexturePath = path;
  GrassCount = 5000;
  const QString work = LevelWorkFile("grassplacetemp.jpg");
  if (!MakeLevelWorkingCopy(path, work, "JPG", 1024)) return;
  auto& textures = kit3d::Textures::Shared();
  // The blade picture by its bare name where the kit looks, else the
  // levels folder's own.
  GrassBladeTexture = textures.Load(QStringLiteral("Flower1.dds"), QStringLiteral("grass"));
  if (!GrassBladeTexture)
    GrassBladeTexture = textures.Load(LevelsFolder() + QStringLiteral("Flower1.dds"), QStringLiteral("grass"));
  // The texture is loaded from the working copy, while the level text below records the path of
  // the picture the user chose.
  GrassPlaceTexture = textures.Load(work, QStringLiteral("grassplace"));
  PopulateGrass(GrassPlaceTexture);
  // The three lines go directly below the "//Grass" heading. The heading is matched together with
  // its carriage return and line feed, so a text without exactly that line stays unchanged.
  LevelText.replace(QStringLiteral("//Grass\r\n"),
                    QStringLiteral("//Grass\r\n#grasstexture=Flower1.dds\r\n#grassplacetexture=") + path +
                        QStringLiteral("\r\n#grasscount=5000\r\n"));
  // If the box showed another number, this fires Text11_Change, which stores the same 5000 in
  // GrassCount again.
  Text11->setText(QStringLiteral("5000"));
  SaveLevel();
}

// The number needs no reading here: Text11_Change has already stored it in GrassCount.
void LevelEditorPanel::Command13_Click() { SetGrassCount(); }

void LevelEditorPanel::Command10_Click() {
  const QString path = ChooseFile(QStringLiteral("Images Files (*.dds)|*.dds"));
  if (path.isEmpty()) return;
  // Only the bare name is looked up in the levels folder, so the test asks whether the folder
  // holds a file of that name, wherever the chosen one lies.
  if (QFileInfo::exists(vexa::qt::ResolvePath(FileNameOnly(path), LevelsFolder()))) {
    SetGrassTexture(path);
  } else {
    vexa::qt::MsgBox(QStringLiteral("Image is not in MyDocuments\\\\Vexa4Pro\\3DMedia\\Data\\Levels\\ folder."));
  }
}

void LevelEditorPanel::Command11_Click() {
  const QString path = ChooseFile(QStringLiteral("Images Files (*.bmp;*.jpg)|*.bmp;*.jpg"));
  if (!path.isEmpty() && ValidateLevelImage(path)) SetGrassPlacementTexture(path);
}

void LevelEditorPanel::Form_MouseUp() {
  // Runs for every button release the window receives, whether or not a drag was under way.
  if (LevelEditorVisible && ObjectLoadDone) RecordLevelObject();
}

vexa::qt::kit3d::Input& LevelEditorPanel::EditorMouse() {
  // Made once and then kept, because the press handler and the frame step must draw on the same
  // reader: the first uses up the old movement so that the second does not see it.
  if (!mouse_) {
    mouse_ = std::make_unique<vexa::qt::kit3d::Input>();
    mouse_->Init(false, true);
  }
  return *mouse_;
}

void LevelEditorPanel::UpdateLevelEditor() {
  if (!LevelEditorVisible) return;
  HighlightSelection();
  int dx = 0, dy = 0;
  bool left = false, right = false, middle = false;
  // Read in every frame, even with no button held, so that movement between drags does not pile up
  // and make the object jump when the next one starts.
  EditorMouse().GetMouseState(dx, dy, left, right, middle);
  // Buttons held over the panel (its scroll bars, its boxes) or pressed
  // outside the window leave the selection as it is.
  if (!dragInScene_) left = right = false;
  // The camera's turn about the vertical axis decides which way on the ground a sideways or upward
  // drag moves the object.
  const float yaw = CameraRotation(CompanionCamera().TVCameraObject()).y;
  const QStringList labels = TransformSelection(yaw, dx, dy, left, right);
  // An empty list means that nothing changed, and the labels keep their last texts.
  if (labels.size() == 3) {
    SCLabel1->setText(labels[0]);
    SCLabel2->setText(labels[1]);
    SCLabel3->setText(labels[2]);
  }
}
