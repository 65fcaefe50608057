/*
 * Builds the avatar room in code and turns its controls' signals into changes of the head. Sliders
 * write morph weights straight to the loaded head, while the hair and texture choices also record
 * their names in shared variables, from which profiles are later written. Saving and loading
 * profiles goes through the profile functions, which read these sliders and set them again.
 * Closing the window merely hides it unless the program is exiting, so the slider values outlast
 * it.
 */
#include "head3d/Options3D.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "controls/PictureBox.h"
#include "controls/ucSlider.h"
#include "head3d/HeadAvatar.h"
#include "head3d/HeadProfiles.h"
#include "qt/dialogs.h"
#include "state/AppFlags.h"

namespace {

// One slider's caption and the morph target it drives. A null target marks the slider that
// SliderChange handles by itself.
struct SliderRow {
  const char* label;
  const char* morph;
};
// Row i belongs to slider i + 1. The profile code keeps its own lists in this order, so moving a
// row here means moving it there too.
const SliderRow kSliders[10] = {{"Asian", "Face1Asian"},  {"African", "Face1African"}, {"Arabic", "Face1Indian"},
                                {"Age", "Face1Old"},      {"Happy", "Face1Smile"},     {"Sad", "Face1Sad"},
                                {"Mad", "Face1Mad"},      {"Thin / Fat", nullptr},     {"Orvena", "Face1Orvena"},
                                {"Quilla", "Face1Quilla"}};
// Names and swatches are paired by index. The names are passed to SetHairColor and stored in
// profiles, so they must stay the ones it knows.
const char* const kColours[5] = {"black", "brown", "red", "blond", "pink"};
const char* const kSwatches[5] = {"#141414", "#5a3a1e", "#a8321e", "#e0c070", "#ff78b4"};

// The parent owns the label and deletes it with the window.
QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w, int h) {
  auto* l = new QLabel(text, parent);
  DesignGeometry(l, x, y, w, h);
  return l;
}

PictureBox* ClickArea(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  auto* p = new PictureBox(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->setText(text);
  p->setAlignment(Qt::AlignCenter);
  p->setFrameShape(QFrame::Panel);
  p->setCursor(Qt::PointingHandCursor);
  DesignGeometry(p, x, y, w, h);
  return p;
}

// A folder that does not exist gives an empty list.
QStringList PlainFiles(const QString& folder, const QString& pattern) {
  QDir dir(AppFile(folder));
  QStringList names;
  // Cutting four characters removes the suffix: "Orvena.tst" is listed as "Orvena", the form that
  // TextureSetFile and ProfileFile expect.
  for (const QString& f : dir.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
    names << f.left(f.size() - 4);
  return names;
}

}  // namespace

Options3D::Options3D() {
  setObjectName(QStringLiteral("Options3D"));
  setWindowTitle(QStringLiteral("LOADING..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  DesignSize(this, 9750, 5145);

  // Addresses of the named members, so that the loop can create the sliders and still fill each
  // member.
  ucSlider** sliders[10] = {&ucSlider1, &ucSlider2, &ucSlider3, &ucSlider4, &ucSlider5,
                            &ucSlider6, &ucSlider7, &ucSlider8, &ucSlider9, &ucSlider10};
  Caption(this, QStringLiteral("Face"), 10, 4, 200, 16);
  for (int i = 0; i < 10; ++i) {
    const int y = 24 + i * 30;
    Caption(this, QString::fromLatin1(kSliders[i].label), 10, y, 70, 22);
    auto* s = new ucSlider(this);
    s->setObjectName(QStringLiteral("ucSlider%1").arg(i + 1));
    // SliderChange finds its slider by this name, so the two patterns must agree.
    s->setOrientation(0);
    s->setMax(100);
    // Index 7 is slider 8, the one that runs both ways from 0.
    if (i == 7) s->setMin(-100);
    s->setValue(0);
    DesignGeometry(s, 80, y, 190, 22);
    *sliders[i] = s;
    // Connected after the first setValue, so building the room does not write zeros over the
    // weights of a head already loaded.
    connect(s, &ucSlider::Change, this, [this, i] { SliderChange(i + 1); });
  }

  Caption(this, QStringLiteral("Hair colour"), 290, 4, 200, 16);
  PictureBox** swatches[5] = {&Image1, &Image2, &Image3, &Image4, &Image5};
  for (int i = 0; i < 5; ++i) {
    // The temporary byte array lives until the call returns, which is long enough because
    // ClickArea copies the name into a QString.
    PictureBox* p = ClickArea(this, QStringLiteral("Image%1").arg(i + 1).toLatin1().constData(), QString(),
                              290 + i * 34, 24, 28, 28);
    p->setStyleSheet(QStringLiteral("background:%1").arg(QString::fromLatin1(kSwatches[i])));
    p->setToolTip(QString::fromLatin1(kColours[i]));
    *swatches[i] = p;
    const QString colour = QString::fromLatin1(kColours[i]);
    // The lambda holds its own copy of the colour, as the loop variable is gone by the time of a
    // click.
    connect(p, &PictureBox::Click, this, [this, colour] { HairColourClick(colour); });
  }
  Caption(this, QStringLiteral("Hair style"), 290, 60, 200, 16);
  QRadioButton** options[3] = {&Option1, &Option2, &Option3};
  const char* const styles[3] = {"Natural", "Bobbed", "Curly"};
  for (int i = 0; i < 3; ++i) {
    auto* o = new QRadioButton(QString::fromLatin1(styles[i]), this);
    o->setObjectName(QStringLiteral("Option%1").arg(i + 1));
    DesignGeometry(o, 290, 78 + i * 20, 150, 20);
    *options[i] = o;
  }
  // The buttons share a parent and so exclude one another: choosing one also sends `toggled` with
  // false from the button it replaces. The test drops that second signal, so one choice loads one
  // model. A button checked from code runs the handler as well.
  connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option1_Click();
  });
  connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option2_Click();
  });
  connect(Option3, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option3_Click();
  });

  Caption(this, QStringLiteral("Texture sets"), 290, 144, 150, 16);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  DesignGeometry(List1, 290, 162, 150, 150);
  // A mouse press makes a row current before it selects it, so the current
  // row's signal would find nothing selected yet: follow the selection, which
  // a click, the keys and code all change, while a focus that only makes a
  // row current leaves the texture set alone.
  connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });

  Caption(this, QStringLiteral("Profiles"), 460, 4, 180, 16);
  List2 = new QListWidget(this);
  List2->setObjectName(QStringLiteral("List2"));
  DesignGeometry(List2, 460, 24, 180, 180);
  connect(List2, &QListWidget::itemSelectionChanged, this, [this] { List2_Click(); });
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  DesignGeometry(Text1, 460, 210, 180, 22);
  Image6 = ClickArea(this, "Image6", QStringLiteral("Save"), 460, 238, 56, 24);
  Image7 = ClickArea(this, "Image7", QStringLiteral("Load"), 522, 238, 56, 24);
  Image8 = ClickArea(this, "Image8", QStringLiteral("Delete"), 584, 238, 56, 24);
  Image9 = ClickArea(this, "Image9", QStringLiteral("Background..."), 460, 278, 180, 24);
  connect(Image6, &PictureBox::Click, this, [this] { Image6_Click(); });
  connect(Image7, &PictureBox::Click, this, [this] { Image7_Click(); });
  connect(Image8, &PictureBox::Click, this, [this] { Image8_Click(); });
  connect(Image9, &PictureBox::Click, this, [this] { Image9_Click(); });
  // Has to come last, because it fills the lists and may check one of the buttons created above.
  Form_Load();
}

void Options3D::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  const QString base = Base3D();
  // The folders are read once, when the room is built. Afterwards the save and delete handlers
  // keep the profile list in step with the files.
  List1->addItems(PlainFiles(base + QStringLiteral("3DMedia\\TSets"), QStringLiteral("*.tst*")));
  List2->addItems(PlainFiles(base + QStringLiteral("3DMedia\\Data\\Profiles"), QStringLiteral("*.3p1*")));
  ShowWornHairStyle();
}

void Options3D::ShowWornHairStyle() {
  QRadioButton* worn = HairModelName == QLatin1String("natural")  ? Option1
                       : HairModelName == QLatin1String("bobbed") ? Option2
                       : HairModelName == QLatin1String("curly")  ? Option3
                                                                  : nullptr;
  // An unknown or empty model name leaves the buttons as they are.
  if (!worn || worn->isChecked()) return;
  // Quietly: the button's click would load the same hair once more.
  const QSignalBlocker quiet(worn);
  // Only this button is silenced. The one it replaces still reports false, which the constructor's
  // handlers ignore.
  worn->setChecked(true);
}

// Setting `cancel` tells closeEvent to refuse the close, so the window object and its sliders live
// on, hidden.
void Options3D::Form_Unload(bool& cancel) {
  if (!AppExiting) {
    cancel = true;
    hide();
  }
}

void Options3D::closeEvent(QCloseEvent* e) {
  bool cancel = false;
  Form_Unload(cancel);
  if (cancel)
    e->ignore();
  else
    e->accept();
}

// `n` counts from 1 to 10, as in the object names. Without a head the slider keeps its value and
// nothing else happens.
void Options3D::SliderChange(int n) {
  if (!HeadActor) return;
  ucSlider* s = findChild<ucSlider*>(QStringLiteral("ucSlider%1").arg(n));
  const int v = s->Value();
  // The body slider maps to two targets: -40 sets "Face1Thin" to 0.4 and 30 sets "Face1Fat" to
  // 0.3, while 0 counts as the fat side. It must return before the table lookup below, where its
  // row has no target.
  if (n == 8) {
    // Only the side the slider is on changes; the other keeps its weight.
    if (v < 0)
      HeadActor->SetMorphWeight(QStringLiteral("Face1Thin"), float(-v) / 100.0f);
    else
      HeadActor->SetMorphWeight(QStringLiteral("Face1Fat"), float(v) / 100.0f);
    return;
  }
  // For slider 3 at 55 this takes row 2 and sets "Face1Indian" to 0.55.
  HeadActor->SetMorphWeight(QString::fromLatin1(kSliders[n - 1].morph), float(v) / 100.0f);
}

void Options3D::HairColourClick(const QString& colour) {
  // SetHairColor leaves this name to its callers. Stored here, it colours the next hair model
  // loaded and goes into the next saved profile.
  HairColorName = colour;
  SetHairColor(colour);
}

// The name is recorded first, as SetHairNatural does not do it; profiles and ShowWornHairStyle
// read it. The other two handlers follow the same pattern.
void Options3D::Option1_Click() {
  HairModelName = QStringLiteral("natural");
  SetHairNatural();
}
void Options3D::Option2_Click() {
  HairModelName = QStringLiteral("bobbed");
  SetHairBobbed();
}
void Options3D::Option3_Click() {
  HairModelName = QStringLiteral("curly");
  SetHairCurly();
}

QString Options3D::SelectedText(QListWidget* list) {
  QListWidgetItem* item = list->currentItem();
  // A list can have a current row that is not selected, for example after gaining focus, so both
  // are checked.
  return item && item->isSelected() ? item->text() : QString();
}

void Options3D::List1_Click() {
  const QString name = SelectedText(List1);
  // Clearing the selection also sends the signal, and then there is no set to load.
  if (name.isEmpty()) return;
  LoadTextureSet(name);
  // Recorded so that the next saved profile names this set.
  TextureSetName = name;
}

void Options3D::List2_Click() {
  const QString name = SelectedText(List2);
  // Puts the name in the save box, ready for saving over that profile. The look itself changes
  // only through the Load button.
  if (!name.isEmpty()) Text1->setText(name);
}

void Options3D::Image6_Click() {
  const QString name = Text1->text();
  // The star lets an empty name through, so the message is shown just for unsuitable characters,
  // such as the space in "My Face"; an empty name is dropped silently below.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]*$"));
  if (!plain.match(name).hasMatch()) {
    vexa::qt::MsgBox(QStringLiteral(
        "Please choose another name for your profile. No special characters. Just letters and numbers."));
    return;
  }
  if (name.isEmpty()) return;
  ProfileText = BuildProfileText();
  // An exact match in the same case means the profile is already listed, so saving over it adds no
  // second row.
  if (List2->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) List2->addItem(name);
  if (!WriteProfile(name, ProfileText)) vexa::qt::MsgBox(QStringLiteral("The profile could not be saved."));
  Text1->clear();
}

// With nothing selected the name is empty, and Load3DProfile returns at once.
void Options3D::Image7_Click() { Load3DProfile(SelectedText(List2)); }

void Options3D::Image8_Click() {
  const QString name = SelectedText(List2);
  if (name.isEmpty()) return;
  // A file already gone still leaves the list.
  QFile::remove(ProfileFile(name));
  // takeItem hands the row over to the caller, so it has to be deleted here. The current row is
  // the selected one, as SelectedText has just confirmed.
  delete List2->takeItem(List2->currentRow());
}

void Options3D::Image9_Click() {
  const QString file = vexa::qt::Dialogs().OpenFileName(
      this, QString(), QString(),
      vexa::qt::QtFilterFromCommonDialog(QStringLiteral("Images Files (*.bmp;*.jpg)|*.bmp;*.jpg")));
  // Empty when the dialog is cancelled, in which case the present background stays.
  if (file.isEmpty()) return;
  // The path as chosen is kept, since BuildProfileText writes it under "Background=" and
  // Load3DProfile loads the picture from it.
  HeadBackgroundPath = file;
  Textures3D().Delete(HeadBackgroundTexture);
  HeadBackgroundTexture = Textures3D().Load(file);
}
