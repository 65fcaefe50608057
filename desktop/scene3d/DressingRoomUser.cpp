/*
 * Builds the window that dresses the user figure and passes each click straight on to a free
 * procedure or a scene variable. The constructor makes and connects the widgets, then has the skin
 * list filled from the folder of boy profiles and the colour list from fixed words. The text of a
 * list entry is itself the argument handed to the loaders, so the entries have to be words they
 * know.
 */
#include "scene3d/DressingRoomUser.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

#include "common/shellhelpers.h"
#include "qt/forms.h"
#include "qt/kit3d.h"
#include "scene3d/FigureProfiles.h"
#include "state/Scene3DState.h"

DressingRoomUser::DressingRoomUser() {
  setObjectName(QStringLiteral("DressingRoomUser"));
  // No caption: an empty title would be shown by the desktop as the
  // program's name, a blank one shows nothing (as the companion's room).
  setWindowTitle(QStringLiteral(" "));
  setWindowFlags(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);  // closing unloads it
  resize(vexa::qt::TwipsToPixelsX(7860), vexa::qt::TwipsToPixelsY(7785));

  auto* grid = new QGridLayout(this);
  auto* switches = new QWidget;
  auto* sw = new QVBoxLayout(switches);
  // Makes one clothing box and returns it for its field. The toggled signal also fires when code
  // changes the check, so setChecked acts on the figure just as a click does.
  const auto check = [this, sw](const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption));
    c->setObjectName(QString::fromLatin1(name));
    connect(c, &QCheckBox::toggled, this, [this, c] { Clothing_Click(c); });
    sw->addWidget(c);
    return c;
  };
  CheckJeans = check("CheckJeans", "Jeans");
  CheckJacket = check("CheckJacket", "Jacket");
  CheckTShirt = check("CheckTShirt", "T-Shirt");
  CheckSneakers = check("CheckSneakers", "Sneakers");
  CheckShoes = check("CheckShoes", "Shoes");

  auto* boy = new QGroupBox(QStringLiteral("Boy"));
  boy->setObjectName(QStringLiteral("Frame1"));
  auto* bg = new QGridLayout(boy);
  List1 = new QListWidget;
  List2 = new QListWidget;
  List3 = new QListWidget;
  List1->setObjectName(QStringLiteral("List1"));
  List2->setObjectName(QStringLiteral("List2"));
  List3->setObjectName(QStringLiteral("List3"));
  bg->addWidget(new QLabel(QStringLiteral("Skin")), 0, 0);
  bg->addWidget(new QLabel(QStringLiteral("Hair Color")), 0, 1);
  bg->addWidget(new QLabel(QStringLiteral("Iris Color")), 0, 2);
  bg->addWidget(List1, 1, 0);
  bg->addWidget(List2, 1, 1);
  bg->addWidget(List3, 1, 2);
  bg->addWidget(new QLabel(QStringLiteral("Hair Type")), 2, 0);
  OptionLong = new QRadioButton(QStringLiteral("Long Hair"));
  OptionShort = new QRadioButton(QStringLiteral("Short Hair"));
  OptionMessy = new QRadioButton(QStringLiteral("Messy"));
  // Styles count from 1 but grid columns from 0: Short Hair is style 2 in column 1. Each lambda
  // copies the number, so the later ++style does not reach it.
  short style = 1;
  for (QRadioButton* o : {OptionLong, OptionShort, OptionMessy}) {
    bg->addWidget(o, 3, style - 1);
    connect(o, &QRadioButton::clicked, this, [this, style] { HairStyle_Click(style); });
    ++style;
  }
  grid->addWidget(switches, 0, 0);
  grid->addWidget(boy, 0, 1);
  connect(List1, &QListWidget::itemClicked, this, &DressingRoomUser::List1_Click);
  connect(List2, &QListWidget::itemClicked, this, &DressingRoomUser::List2_Click);
  Form_Load();
}

// Both lists are emptied first, so a second call does not double the entries. "Sample.boy" is
// listed as "Sample", because LoadBoyProfile adds the extension itself.
void DressingRoomUser::Form_Load() {
  vexa::qt::RescaleToScreen(this);
  List1->clear();
  const QDir boys(AppFile(QStringLiteral("3DMedia\\Data\\Boys\\")));
  for (const QString& f : boys.entryList({QStringLiteral("*.boy*")}, QDir::Files, QDir::Unsorted))
    List1->addItem(f.left(f.size() - 4));
  List2->clear();
  List2->addItems({"Blond", "Red", "Brown", "Black"});
}

// Finds the piece by comparing widget pointers, so a new clothing box needs a row in this table
// before it does anything.
void DressingRoomUser::Clothing_Click(QCheckBox* box) {
  const std::pair<QCheckBox*, BoySwitch> boxes[] = {{CheckJeans, BoySwitch::Jeans},
                                                    {CheckJacket, BoySwitch::Jacket},
                                                    {CheckTShirt, BoySwitch::TShirt},
                                                    {CheckSneakers, BoySwitch::Sneakers},
                                                    {CheckShoes, BoySwitch::Shoes}};
  for (const auto& [b, piece] : boxes)
    if (b == box) SetBoySwitch(piece, box->isChecked());
}

// The jeans flag is set even while no material id is known; only the opacity change is skipped
// then.
void SetBoySwitch(BoySwitch piece, bool on) {
  switch (piece) {
    case BoySwitch::Jeans:
      BoyJeansOn = on;
      // The part of the figure the jeans cover is hidden while they are worn.
      if (BoyJeansHiddenMaterial > 0) kit3d::Materials::Shared().SetOpacity(BoyJeansHiddenMaterial, on ? 0.0f : 1.0f);
      break;
    case BoySwitch::Jacket: BoyJacketOn = on; break;
    case BoySwitch::TShirt: BoyTShirtOn = on; break;
    case BoySwitch::Sneakers: BoySneakersOn = on; break;
    case BoySwitch::Shoes: BoyShoesOn = on; break;
  }
}

// Builds no texture: SetBoyHairColor reads the number when a colour is next chosen.
void DressingRoomUser::HairStyle_Click(short style) { BoyHairStyle = style; }

void DressingRoomUser::List1_Click() {
  QListWidgetItem* item = List1->currentItem();
  QString problem;
  if (item && !LoadBoyProfile(item->text(), &problem)) SayProfileNotLoaded(item->text(), problem);
}

void DressingRoomUser::List2_Click() {
  if (QListWidgetItem* item = List2->currentItem()) SetBoyHairColor(item->text());
}

// Visibility is read before show(), which would make it true. A room already open is only brought
// forward and stays where the user moved it.
void ShowDressingRoomUser() {
  DressingRoomUser& room = vexa::qt::Form<DressingRoomUser>();
  // Placed once shown, when its frame is known.
  const bool place = !room.isVisible();
  room.show();
  if (place) PlaceBesideCompanionWindow(&room);
  room.raise();
  room.activateWindow();
}
