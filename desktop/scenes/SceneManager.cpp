#include "scenes/SceneManager.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPainter>

#include <cmath>
#include <utility>

#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "qt/forms.h"
#include "qt/sound.h"
#include "scenes/LoadScene.h"
#include "scenes/SceneEdit.h"
#include "scenes/SceneProps.h"
#include "shell/MainInterface.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"
#include "state/SkinState.h"

using Animation = MainInterface::Animation;

using vexa::qt::Form;

namespace {

// The sliders' rail: a sunken groove with a light edge below.
QPixmap SliderRail(int length) {
  QPixmap pm(length, 12);
  pm.fill(QColor(236, 228, 244));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 70, 120), 1));
  p.setBrush(QColor(160, 140, 190));
  p.drawRoundedRect(QRectF(1.5, 3.5, length - 3, 5), 2.5, 2.5);
  return pm;
}

// The sliders' thumb: a small round button.
QPixmap SliderThumb() {
  QPixmap pm(12, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 12, 16);
  g.setColorAt(0, QColor(250, 240, 255));
  g.setColorAt(1, QColor(120, 90, 170));
  p.setBrush(g);
  p.setPen(QPen(QColor(50, 30, 80), 1));
  p.drawRoundedRect(QRectF(0.5, 0.5, 11, 15), 3, 3);
  return pm;
}

ucSlider* NewSlider(QWidget* parent, const char* name, int min, int max, int value, int x, int y) {
  auto* s = new ucSlider(parent);
  s->setObjectName(QLatin1String(name));
  s->setOrientation(0);
  s->setSliderImage(SliderThumb());
  s->setRailImage(SliderRail(150));
  s->setRailStyle(99);
  s->setMax(max);
  s->setMin(min);
  s->setValue(value);
  // Designed like the other controls, so the load rescale keeps its place
  // on any density; the rail gives its size.
  DesignGeometry(s, x, y, 154, 16);
  return s;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const char* caption, int y) {
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(QLatin1String(name));
  DesignGeometry(c, 24, y, 80, 18);
  return c;
}

PictureBox* NewButton(QWidget* parent, const char* name, QChar glyph, int x) {
  auto* b = new PictureBox(parent);
  b->setObjectName(QLatin1String(name));
  DesignGeometry(b, x, 10, 22, 22);
  b->setPixmap(TitleGlyph(22, glyph));
  b->setScaledContents(true);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// A slider's caption stands over the right end of its rail, clear of the
// check boxes at the left, and moves, shows and hides with the slider.
class CaptionFollower : public QObject {
 public:
  CaptionFollower(QWidget* slider, QLabel* caption) : QObject(caption), slider_(slider), caption_(caption) {
    slider->installEventFilter(this);
    Place();
  }
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide) Place();
    return false;
  }

 private:
  void Place() {
    caption_->adjustSize();
    caption_->move(slider_->x() + slider_->width() - caption_->width(), slider_->y() - caption_->height() + 1);
    caption_->setVisible(slider_->isVisibleTo(slider_->parentWidget()));
    caption_->raise();
  }
  QWidget* slider_;
  QLabel* caption_;
};

QLabel* NewCaption(QWidget* parent, const char* name, const QString& text, QWidget* slider) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(10);
  f.setBold(true);
  l->setFont(f);
  // Light on a dark patch: readable on any skin picture and hue.
  l->setStyleSheet(
      QStringLiteral("color: white; background: rgba(0, 0, 0, 140); padding: 0px 3px; border-radius: 3px;"));
  new CaptionFollower(slider, l);
  return l;
}

bool HoldsAltOrTrigger(const QString& text) {
  return text.contains(QLatin1String("NI="), Qt::CaseSensitive) ||
         text.contains(QLatin1String("TP="), Qt::CaseSensitive);
}

}  // namespace

SceneManager::SceneManager() {
  setObjectName(QStringLiteral("SceneManager"));
  setWindowTitle(QStringLiteral("Scenes"));
  // A tool window without a system menu or title buttons of its own: the
  // skin gives it its picture, outline and the buttons' places.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  DesignSize(this, 6000, 4500);

  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  QFont listFont(QStringLiteral("Liberation Sans"));  // Arial's stand-in
  listFont.setPointSizeF(9.75);
  listFont.setBold(true);
  List1->setFont(listFont);
  // Focus from the keyboard or the window's activation would make the first
  // line current, and so load a scene nobody chose.
  List1->setFocusPolicy(Qt::ClickFocus);
  DesignGeometry(List1, 200, 52, 176, 220);

  Check1 = NewCheck(this, "Check1", "Trig", 44);
  Check2 = NewCheck(this, "Check2", "Alt", 64);
  Check3 = NewCheck(this, "Check3", "Sound", 84);

  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setPlaceholderText(QStringLiteral("Choose Skin"));
  DesignGeometry(Combo1, 24, 250, 160, 22);

  Image3 = NewButton(this, "Image3", QLatin1Char('='), 288);
  Image1 = NewButton(this, "Image1", QLatin1Char('-'), 316);
  Image2 = NewButton(this, "Image2", QLatin1Char('x'), 344);
  Image3->setToolTip(QStringLiteral("Scene Properties"));

  ucSlider1 = NewSlider(this, "ucSlider1", 1, 8, 1, 24, 200);
  ucSlider1->hide();
  ucSlider2 = NewSlider(this, "ucSlider2", 0, 100, 0, 24, 140);
  ucSlider3 = NewSlider(this, "ucSlider3", 200, 1920, 200, 24, 110);
  ucSlider4 = NewSlider(this, "ucSlider4", 0, 100, 0, 24, 170);
  ucSlider2->setToolTip(QStringLiteral("Skin Hue"));
  ucSlider3->setToolTip(QStringLiteral("Size"));
  ucSlider4->setToolTip(QStringLiteral("Volume"));
  SizeCaption = NewCaption(this, "SizeCaption", QStringLiteral("Size"), ucSlider3);
  HueCaption = NewCaption(this, "HueCaption", QStringLiteral("Hue"), ucSlider2);
  VolumeCaption = NewCaption(this, "VolumeCaption", QStringLiteral("Volume"), ucSlider4);

  connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) List1_Click();
  });
  connect(Check1, &QCheckBox::toggled, this, &SceneManager::Check1_Click);
  connect(Check2, &QCheckBox::toggled, this, &SceneManager::Check2_Click);
  connect(Check3, &QCheckBox::toggled, this, &SceneManager::Check3_Click);
  connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) Combo1_Click();
  });
  connect(Image1, &PictureBox::Click, this, &SceneManager::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &SceneManager::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &SceneManager::Image3_Click);
  connect(ucSlider1, &ucSlider::MouseUp, this, [this](short&) { ucSlider1_MouseUp(); });
  connect(ucSlider2, &ucSlider::MouseDown, this, [this](short&) { ucSlider2_MouseDown(); });
  connect(ucSlider2, &ucSlider::Change, this, &SceneManager::ucSlider2_Change);
  connect(ucSlider2, &ucSlider::Click, this, &SceneManager::ucSlider2_Click);
  connect(ucSlider2, &ucSlider::MouseUp, this, [this](short&) { ucSlider2_MouseUp(); });
  connect(&Timer2, &vexa::qt::Timer::Tick, this, &SceneManager::Timer2_Timer);
  connect(ucSlider3, &ucSlider::Change, this, &SceneManager::ucSlider3_Change);
  connect(ucSlider3, &ucSlider::MouseUp, this, [this](short&) { ucSlider3_MouseUp(); });
  connect(ucSlider4, &ucSlider::Change, this, &SceneManager::ucSlider4_Change);

  Form_Load();
}

namespace {

QWidget* SkinElementOf(const SceneManager& w, const QString& element) {
  const std::pair<const char*, QWidget*> elements[] = {
      {"SceneWindowMinimizeButton", w.Image1},   {"SceneWindowExitButton", w.Image2},
      {"SceneWindowPropertiesButton", w.Image3}, {"SceneWindowSoundCheck", w.Check3},
      {"SceneWindowAltCheck", w.Check2},         {"SceneWindowTrigCheck", w.Check1},
      {"SceneWindowComboBox", w.Combo1},         {"SceneWindowListBox", w.List1},
      {"SceneWindowSoundSlider", w.ucSlider4},   {"SceneWindowHueSlider", w.ucSlider2}};
  for (const auto& [name, control] : elements)
    if (element == QLatin1String(name)) return control;
  return nullptr;
}

}  // namespace

QRect SceneManager::SkinElementPlace(const QString& element) const {
  const QWidget* control = SkinElementOf(*this, element);
  return control ? control->geometry() : QRect();
}

void SceneManager::PlaceSkinElement(const QString& element, const QRect& place) {
  if (QWidget* control = SkinElementOf(*this, element)) control->setGeometry(place);
}

void SceneManager::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleToScreen(this); });
  Tolerant([this] {
    List1->clear();
    FillSceneList();
  });
  Tolerant([] {
    const QString settings = ReadWholeText(QStringLiteral("Data\\Settings.dat"));
    if (auto v = SettingValue(settings, QStringLiteral("SceneUI="))) SceneName = *v;
  });
  Tolerant([] { ReadCurrentScene(); });
  Tolerant([this] { Check2->setEnabled(HoldsAltOrTrigger(SceneText)); });
  Tolerant([this] { Check3->setChecked(SceneSoundOn); });
  Tolerant([this] { FillSkinList(); });
  Tolerant([this] { ucSlider1->setMax(SkinNames.size() > 1 ? int(SkinNames.size()) : 2); });
}

void SceneManager::FillSceneList() {
  const QStringList names = DataFolderNames(QStringLiteral("Scenes"), QStringLiteral("*.scn*"));
  // The companion's own scenes first, then the others, each in folder order.
  const QSignalBlocker quiet(List1);
  for (const QString& name : names)
    if (name.contains(QLatin1String("Vexa"), Qt::CaseSensitive)) List1->addItem(name);
  for (const QString& name : names)
    if (!name.contains(QLatin1String("Vexa"), Qt::CaseSensitive)) List1->addItem(name);
  List1->setCurrentRow(-1);
}

void SceneManager::FillSkinList() {
  SkinNames.clear();
  const QSignalBlocker quiet(Combo1);
  for (const QString& name : DataFolderNames(QStringLiteral("Skins"), QStringLiteral("*.skn*"))) {
    // A locked skin (its name holds ",") is not offered.
    if (name.contains(QLatin1Char(','))) continue;
    SkinNames << name;
    Combo1->addItem(name);
  }
  Combo1->setCurrentIndex(-1);
}

void SceneManager::List1_Click() {
  QListWidgetItem* item = List1->currentItem();
  if (!item) return;
  SceneListIndex = short(List1->currentRow());
  SceneName = item->text();
  LoadSMScene(short(SceneListIndex));
}

void SceneManager::LoadSMScene(short sceneIndex) {
  Q_UNUSED(sceneIndex);  // the scene is the one SceneName names
  if (!AppReady) return;
  Tolerant([this] { Check1->setChecked(false); });
  Tolerant(LoadScene);
  // A scene file that vanished after it was listed keeps the text the
  // loader left.
  Tolerant([] { ReadCurrentScene(); });
  Tolerant([this] {
    if (HoldsAltOrTrigger(SceneText)) {
      Check1->setEnabled(true);
      Check1->setChecked(true);
    } else {
      Check1->setEnabled(false);
    }
  });
  Tolerant(RefreshSceneProps);
}

void SceneManager::Check1_Click() { SceneTriggersOn = Check1->isChecked(); }

void SceneManager::Check2_Click() {
  MainInterface& main = Form<MainInterface>();
  const bool ticked = Check2->isChecked();
  if (TriggerFrameCount > -1) {
    AltPictureState = ticked ? QStringLiteral("Open") : QStringLiteral("Closed");
    TriggerRunIsEffect = false;  // the switch's picture stays until it is cleared
    main.SetAnimating(Animation::Trigger, true);
  } else {
    main.ShowScenePicture(ticked);
  }
}

void SceneManager::Check3_Click() {
  SceneSoundOn = Check3->isChecked();
  if (SceneSoundOn) return;
  // The looping scene sound plays outside the sound channels; those go on.
  Tolerant([] { vexa::qt::SndPlaySound(QString(), vexa::qt::kSndAsync); });
  SceneSound1Looping = false;
}

void SceneManager::Combo1_Click() {
  CurrentSkinName = Combo1->currentText();
  Tolerant([] { ChooseSceneSkin(CurrentSkinName); });
  Tolerant([this] { Form<MainInterface>().resize(MainWindowSizeFor(ucSlider3->Value())); });
  Tolerant(LayOutSkinForSize);
}

void SceneManager::Image1_Click() { showMinimized(); }

void SceneManager::Image2_Click() { hide(); }

void SceneManager::Image3_Click() {
  SceneProps& props = Form<SceneProps>();
  // It first opens below the scene window; where that place reaches past the
  // screen (a scene window on the right of a small screen), it comes in far
  // enough to be seen whole, its buttons and close box within reach.
  if (!props.isVisible()) {
    props.move(x(), frameGeometry().bottom() + 8);
    vexa::qt::KeepWhollyOnScreen(&props);
  }
  props.show();
  vexa::qt::KeepWhollyOnScreen(&props);
  props.raise();
}

void SceneManager::closeEvent(QCloseEvent* e) {
  // Hidden, not unloaded, until the exit sequence unloads every window.
  if (AppExiting) {
    e->accept();
    return;
  }
  hide();
  e->ignore();
}
