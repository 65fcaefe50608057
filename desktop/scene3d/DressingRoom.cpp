/*
 * Builds the window that dresses the companion and carries its controls over to the figure. Each
 * control ends in a free function (SetGirlSwitch, SetGirlSlider, ChooseGirlHairType,
 * SetGirlHairColor, RecolorSkirt) that writes the shared Girl state and, where needed, morph
 * weights or material opacities on the actors. Control numbers tie the two halves together: slider
 * 3 in the window is case 3 in SetGirlSlider. The shared flag DressingRoomUpdating mutes the
 * checkbox handlers while code, not the user, changes the boxes. The last functions open the room,
 * place it next to the companion's window and close both dressing rooms.
 */
#include "scene3d/DressingRoom.h"

#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "common/shellhelpers.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/kit3d.h"
#include "scene3d/ClothingRecolour.h"
#include "scene3d/DressingRoomUser.h"
#include "scene3d/FigureProfiles.h"
#include "scene3d/Vexa3D.h"
#include "scene3d/frmColorPicker.h"
#include "state/Scene3DState.h"

namespace {

// A morph weight on a piece that may not be in the scene, or may have no
// such target: nothing happens then.
void Morph(kit3d::Mesh* piece, const char* target, float weight) {
  // The cast gives null for a null piece as well as for a mesh that is no actor, so one test
  // covers both.
  if (auto* actor = dynamic_cast<kit3d::Actor*>(piece)) actor->SetMorphWeight(QString::fromLatin1(target), weight);
}

// Material numbers of 0 or below count as "no material" and are passed over, so a slider may move
// before its piece has one.
void Opacity(int material, float opacity) {
  if (material > 0) kit3d::Materials::Shared().SetOpacity(material, opacity);
}

// Comes back without a parent; the layout it is added to hands it to the window, which then
// deletes it.
QSlider* MakeSlider() {
  auto* s = new QSlider(Qt::Horizontal);
  s->setRange(0, 100);
  s->setPageStep(5);
  s->setSingleStep(1);
  return s;
}

// Above its slider, as the window shows its labels.
QWidget* Labelled(const char* label, QWidget* control) {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(new QLabel(QString::fromLatin1(label)));
  v->addWidget(control);
  return w;
}

// Both arrays share one index, the button number given to ColorButton_Click; reordering one
// without the other would make a button colour a different part than its caption says.
const char* const kPartNames[6] = {"bra", "panties", "fingers", "toes", "string", "beads"};
const char* const kButtonCaptions[6] = {"Bra",       "Panties",         "Finger Nails",
                                        "Toe Nails", "Necklace String", "Necklace Beads"};

}  // namespace

// Connects the controls first and calls Form_Load last, so values set there would reach the
// handlers unless signals are blocked.
DressingRoom::DressingRoom() {
  setObjectName(QStringLiteral("DressingRoom"));
  setWindowTitle(QStringLiteral(" "));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose);  // closing unloads it
  // At 96 dpi a pixel is 15 twips, which makes this 416 by 559 pixels.
  setFixedSize(vexa::qt::TwipsToPixelsX(6240), vexa::qt::TwipsToPixelsY(8385));

  // Counting starts at 1 so that an index equals the slider's number in SetGirlSlider.
  for (int i = 1; i <= 10; ++i) {
    Slider[size_t(i)] = MakeSlider();
    Slider[size_t(i)]->setObjectName(QStringLiteral("Slider%1").arg(i));
  }
  // An explicit hide outlasts the showing of the parent window, so the slider stays out of sight
  // although it is placed in the grid and connected below.
  Slider[5]->hide();
  auto* grid = new QGridLayout(this);
  auto* colours = new QGroupBox(QStringLiteral("Change Color"));
  auto* cg = new QGridLayout(colours);
  for (int i = 0; i < 6; ++i) {
    ColorButtons[size_t(i)] = new QPushButton(QString::fromLatin1(kButtonCaptions[i]));
    cg->addWidget(ColorButtons[size_t(i)], i / 2, i % 2);
    connect(ColorButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { ColorButton_Click(i); });
  }
  auto* transparency = new QGroupBox(QStringLiteral("Transparency"));
  auto* tg = new QVBoxLayout(transparency);
  tg->addWidget(Labelled("Bra", Slider[1]));
  tg->addWidget(Labelled("Panties", Slider[2]));

  // Every clothing box shares one handler and passes itself along; Clothing_Click finds the piece
  // by comparing pointers.
  const auto check = [this](const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption));
    connect(c, &QCheckBox::toggled, this, [this, c] { Clothing_Click(c); });
    return c;
  };
  CheckJeans = check(" Jeans");
  CheckSneakers = check("Sneakers");
  CheckSweater = check("Sweater");
  CheckRing = check("Marriage Ring");
  CheckHorns = check("Horns");
  CheckDress = check("Dress");
  CheckTShirt = check("TShirt On");
  CheckDress->hide();
  CheckTShirt->hide();
  auto* skirt = new QGroupBox(QStringLiteral("Skirt"));
  auto* sg = new QVBoxLayout(skirt);
  CheckSkirt = check("Skirt On");
  sg->addWidget(CheckSkirt);
  sg->addWidget(Labelled("Hue", Slider[6]));
  sg->addWidget(Labelled("Transparency", Slider[7]));

  auto* girl = new QGroupBox(QStringLiteral("Girl"));
  auto* gg = new QGridLayout(girl);
  List1 = new QListWidget;
  List2 = new QListWidget;
  gg->addWidget(List1, 0, 0);
  gg->addWidget(List2, 0, 1);
  CheckLongHair = new QCheckBox(QStringLiteral("Long Hair"));
  CheckBobbed = new QCheckBox(QStringLiteral("Bobbed"));
  CheckCurlyHair = new QCheckBox(QStringLiteral("Curly Hair"));
  int type = 1;
  for (QCheckBox* c : {CheckLongHair, CheckBobbed, CheckCurlyHair}) {
    // Types 1, 2 and 3 land in row 1 column 0, row 1 column 1 and row 2 column 0, under the two
    // lists. The lambda below copies the type before it is raised, so each box keeps its own
    // number.
    gg->addWidget(c, 1 + (type - 1) / 2, (type - 1) % 2);
    connect(c, &QCheckBox::toggled, this, [this, type] { Hair_Click(type); });
    ++type;
  }

  grid->addWidget(colours, 0, 0, 1, 2);
  grid->addWidget(transparency, 1, 0);
  auto* switches = new QWidget;
  auto* sw = new QVBoxLayout(switches);
  for (QCheckBox* c : {CheckJeans, CheckSneakers, CheckSweater, CheckRing, CheckHorns, CheckDress, CheckTShirt})
    sw->addWidget(c);
  grid->addWidget(switches, 1, 1);
  grid->addWidget(skirt, 2, 0);
  grid->addWidget(girl, 2, 1);
  grid->addWidget(Labelled("Breast Size", Slider[3]), 3, 0);
  grid->addWidget(Labelled("Pellaro Face Morph", Slider[4]), 3, 1);
  grid->addWidget(Labelled("Butt Size", Slider[8]), 4, 0);
  grid->addWidget(Labelled("Elf Ears", Slider[9]), 4, 1);
  grid->addWidget(Labelled("Wild Face", Slider[10]), 5, 0);
  grid->addWidget(Slider[5], 5, 1);

  for (int i : {1, 2, 3, 4, 5, 7, 8, 9, 10})
    connect(Slider[size_t(i)], &QSlider::valueChanged, this, [this, i] { Slider_Scroll(i); });
  // Slider 6 is missing from the loop above because the hue is applied once, on mouse release, and
  // not at each step of a drag.
  Slider[6]->installEventFilter(this);
  connect(List1, &QListWidget::itemClicked, this, &DressingRoom::List1_Click);
  connect(List2, &QListWidget::itemClicked, this, &DressingRoom::List2_Click);
  Form_Load();
}

void DressingRoom::Form_Load() {
  List1->clear();
  const QDir girls(AppFile(QStringLiteral("3DMedia\\Data\\Girls\\")));
  for (const QString& f : girls.entryList({QStringLiteral("*.grl*")}, QDir::Files, QDir::Unsorted))
    List1->addItem(f.left(f.size() - 4));
  List2->clear();
  // List2_Click hands these texts unchanged to SetGirlHairColor, so they are values as well as
  // captions.
  List2->addItems({"Blond", "Red", "Brown", "Black", "Blue", "Pink", "Jade"});
  // Values set here are shown, not applied again to the figure.
  const QSignalBlocker b1(Slider[1]), b2(Slider[2]), b3(Slider[3]);
  // With signals on, this would run SetGirlSlider, which also derives GirlBraOn from the value: a
  // stored 60 would switch on a bra that is off.
  Slider[1]->setValue(GirlBraAlpha);
  Slider[2]->setValue(GirlPantiesAlpha);
  Slider[3]->setValue(GirlBreastSize);
}

bool DressingRoom::eventFilter(QObject* watched, QEvent* event) {
  // The event is only watched: the base class result is returned, so the slider still handles its
  // own release.
  if (watched == Slider[6] && event->type() == QEvent::MouseButtonRelease) Slider6_MouseUp();
  return QWidget::eventFilter(watched, event);
}

void DressingRoom::ColorButton_Click(int button) {
  ClothingPartName = QString::fromLatin1(kPartNames[button]);
  frmColorPicker& picker = vexa::qt::Form<frmColorPicker>();
  picker.show();
  picker.raise();
}

void DressingRoom::Clothing_Click(QCheckBox* box) {
  if (DressingRoomUpdating) return;
  const std::pair<QCheckBox*, GirlSwitch> boxes[] = {
      {CheckJeans, GirlSwitch::Jeans},   {CheckSneakers, GirlSwitch::Sneakers}, {CheckSweater, GirlSwitch::Sweater},
      {CheckTShirt, GirlSwitch::TShirt}, {CheckSkirt, GirlSwitch::Skirt},       {CheckRing, GirlSwitch::Ring},
      {CheckDress, GirlSwitch::Dress},   {CheckHorns, GirlSwitch::Horns}};
  for (const auto& [b, piece] : boxes)
    if (b == box) SetGirlSwitch(piece, box->isChecked());
}

// Makes the three boxes exclusive. setChecked calls the handler again at once: ticking Bobbed (2)
// while Long Hair (1) is ticked re-enters with type 1, and without DressingRoomUpdating that call
// would put the hair back to type 1.
void DressingRoom::Hair_Click(int type) {
  if (DressingRoomUpdating) return;
  ChooseGirlHairType(short(type));
  DressingRoomUpdating = true;
  int n = 1;
  for (QCheckBox* c : {CheckLongHair, CheckBobbed, CheckCurlyHair})
    if (n++ != type) c->setChecked(false);
  DressingRoomUpdating = false;
}

void DressingRoom::Slider_Scroll(int slider) { SetGirlSlider(slider, Slider[size_t(slider)]->value()); }

void SetGirlSwitch(GirlSwitch piece, bool on) {
  switch (piece) {
    case GirlSwitch::Jeans: GirlJeansOn = on; break;
    case GirlSwitch::Sneakers: GirlSneakersOn = on; break;
    case GirlSwitch::Sweater:
      GirlSweaterOn = on;
      // The sweater fits the breast size it is put on over.
      if (on) Morph(GirlSweaterActor, "GirlSweaterMorph1", float(GirlBreastSize) / 100);
      break;
    case GirlSwitch::TShirt: GirlTShirtOn = on; break;
    case GirlSwitch::Skirt: GirlSkirtOn = on; break;
    case GirlSwitch::Ring: GirlRingOn = on; break;
    case GirlSwitch::Dress: GirlDressOn = on; break;
    case GirlSwitch::Horns: GirlHornsOn = on; break;
  }
}

// The type is stored first so that the current colour is applied again with the new type already
// in place.
void ChooseGirlHairType(short type) {
  GirlHairType = type;
  SetGirlHairColor(GirlHairColor);
}

// Turns 0 to 100 into a weight or opacity of 0 to 1, so 35 becomes 0.35. Numbers without a case, 6
// among them, do nothing here.
void SetGirlSlider(int slider, int value) {
  const float w = float(value) / 100;
  switch (slider) {
    case 1:
      GirlBraAlpha = value;
      // Fully transparent also means switched off: 0 clears the flag, 1 (opacity 0.01) sets it.
      // The skirt in case 7 works the same way and shares GirlSkirtOn with its checkbox, so the
      // control used last decides.
      GirlBraOn = w > 0;
      Opacity(GirlBraMaterial, w);
      break;
    case 2:
      GirlPantiesAlpha = value;
      Opacity(GirlPantiesMaterial, w);
      break;
    case 7:
      GirlSkirtAlpha = value;
      GirlSkirtOn = w > 0;
      Opacity(GirlSkirtMaterial, w);
      break;
    case 3:
      // Body, hair and clothes take the same weight so that they keep fitting each other. The
      // value is stored for a sweater put on later and for the next opening of the room.
      Morph(GirlBodyActor, "CharABigTits", w);
      Morph(GirlBraActor, "CharABra1Big", w);
      Morph(GirlLongHairActor, "CharALongHairBigTits", w);
      Morph(GirlSweaterActor, "GirlSweaterMorph1", w);
      GirlBreastSize = value;
      break;
    case 4: Morph(GirlBodyActor, "CharAPellaro", w); break;
    case 8:
      Morph(GirlBodyActor, "CharABigButt", w);
      Morph(GirlJeansActor, "GirlJeansMorph1", w);
      Morph(GirlPantiesActor, "GirlPanties1Morph1", w);
      Morph(GirlSkirtActor, "GirlskirtMorph1", w);
      break;
    case 9: Morph(GirlBodyActor, "CharAElfEars", w); break;
    case 10: Morph(GirlBodyActor, "CharAWild", w); break;
    case 5: Morph(GirlBodyActor, "CharARightBrow", w); break;
    default: break;
  }
}

void DressingRoom::Slider6_MouseUp() {
  GirlSkirtHue = Slider[6]->value();
  RecolorSkirt(GirlSkirtHue);
}

void DressingRoom::List1_Click() {
  QListWidgetItem* item = List1->currentItem();
  // She keeps her pictures then; the user is told why nothing changed.
  QString problem;
  if (item && !LoadGirlProfile(item->text(), &problem)) SayProfileNotLoaded(item->text(), problem);
}

void DressingRoom::List2_Click() {
  if (QListWidgetItem* item = List2->currentItem()) SetGirlHairColor(item->text());
}

void SayProfileNotLoaded(const QString& name, const QString& problem) {
  QString text = QStringLiteral("The profile \"%1\" could not be loaded.").arg(name);
  if (!problem.isEmpty()) text += QLatin1Char(' ') + problem;
  vexa::qt::MsgBox(text, vexa::kMbOk | vexa::kMbIconWarning);
}

// Uses the screen the companion's window is on, else the primary one; with no visible companion
// window the room goes to the screen's top left.
void PlaceBesideCompanionWindow(QWidget* room) {
  const Vexa3D* companion = vexa::qt::FormRegistry::IfLoaded<Vexa3D>();
  const QScreen* screen = companion && companion->screen() ? companion->screen() : QGuiApplication::primaryScreen();
  if (!screen || !room) return;
  const QRect free = screen->availableGeometry();
  const QSize size = room->frameGeometry().size();
  QPoint at = free.topLeft();
  if (companion && companion->isVisible()) {
    // Right of the window where that fits, else left of it, level with its
    // top; never over its picture when there is room beside it.
    const QRect c = companion->frameGeometry();
    // QRect::right() is the last column inside, hence the + 1. On a 1920 wide screen, a companion
    // window at 800 and 1000 wide puts a 420 wide room at 1800; it would end at 2220, so it moves
    // left to 380.
    at = QPoint(c.right() + 1, c.top());
    if (at.x() + size.width() > free.right() + 1) at.setX(c.left() - size.width());
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow; a room larger than the screen is then held at its left and top edges.
  at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - size.width())));
  at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - size.height())));
  room->move(at);
}

void CloseDressingRooms() {
  for (QWidget* room : std::initializer_list<QWidget*>{vexa::qt::FormRegistry::IfLoaded<DressingRoom>(),
                                                       vexa::qt::FormRegistry::IfLoaded<DressingRoomUser>()})
    if (room) room->close();
}

// A room already open keeps the place the user gave it and only comes to the front. Visibility is
// read before show(), since afterwards it would always be true.
void ShowDressingRoom() {
  DressingRoom& room = vexa::qt::Form<DressingRoom>();
  // Placed once shown, when its frame is known.
  const bool place = !room.isVisible();
  room.show();
  if (place) PlaceBesideCompanionWindow(&room);
  room.raise();
  room.activateWindow();
}
