/*
 * Edits what the current scene carries beyond its picture: reply triggers, a personality, a voice
 * and a skin with its hue, all kept as entries in SceneText. Each edit takes the same path: read
 * the file afresh, keep a copy of the text, change SceneText, write it back, and only after a
 * successful write update labels and live settings. Form_Load goes the other way and fills the
 * boxes from the scene text, at construction and again through RefreshSceneProps when a scene is
 * loaded. Signals are blocked wherever code sets a box itself, since the handlers write to the
 * scene file.
 */
#include "scenes/SceneProps.h"

#include <QPainter>

#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "scenes/SceneEdit.h"
#include "scenes/SceneFile.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"
#include "state/SpeechState.h"

using vexa::qt::Form;

namespace {

const QString kNotAssociated = QStringLiteral(" Not Associated");

// A button face: a raised rounded plate with its caption.
QPixmap ButtonFace(const QString& caption, QSize size) {
  QPixmap pm(size);
  // A new pixmap's content is undefined, so it is cleared first; the corners outside the rounded
  // plate stay transparent.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, QColor(240, 230, 252));
  g.setColorAt(1, QColor(150, 120, 200));
  p.setBrush(g);
  p.setPen(QPen(QColor(60, 40, 100), 1));
  // The half-pixel inset centres the 1-pixel pen on whole pixels, so the outline is sharp and its
  // far edges are not cut off.
  p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 5, 5);
  QFont f(QStringLiteral("Liberation Sans"));
  // Half the height, but at least 8 pixels: a 22-pixel button gets 11, a 12-pixel one gets 8
  // rather than 6.
  f.setPixelSize(std::max(8, size.height() / 2));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(30, 20, 60));
  p.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, caption);
  return pm;
}

PictureBox* NewButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w) {
  auto* b = new PictureBox(parent);
  b->setObjectName(QLatin1String(name));
  DesignGeometry(b, x, y, w, 22);
  // The face is drawn at the size the geometry call has just given, so that call has to come
  // first; a later resize only stretches this picture.
  b->setPixmap(ButtonFace(caption, b->size()));
  b->setScaledContents(true);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  DesignGeometry(l, x, y, w, 18);
  return l;
}

// The live flag behind trigger n, by reference so that Check_Click can assign to it. Numbers 11 to
// 13 are the named groups; 1 to 10 are ideas, stored from 0, so 3 gives IdeaTrigOn[2]. The number
// is not checked, so callers must keep to 1 to 13.
bool& TriggerFlag(int n) {
  if (n == 11) return LoveTrigOn;
  if (n == 12) return EgoTrigOn;
  if (n == 13) return LibidoTrigOn;
  return IdeaTrigOn[n - 1];
}

// The scene's value of a key read as a whole number; nullopt when it is
// absent or no number.
std::optional<int> SceneNumber(const QString& key) {
  const std::optional<QString> v = SceneValue(SceneText, key);
  return v ? SettingLong(*v) : std::nullopt;
}

// Writes the edited scene text. When the file cannot take it (the user has
// been told why), the text goes back to what the file still holds, so no
// box, caption, flag or message shows a change the scene does not have.
bool StoreScene(const QString& asRead) {
  // The argument must be the copy taken after ReadCurrentScene and before the first edit; a later
  // copy would keep part of the refused change.
  if (WriteCurrentScene()) return true;
  SceneText = asRead;
  return false;
}

// Combo1 lists the older voices first, so this count is also the row of the first newer voice.
int OlderVoiceModes() { return int(Form<MainInterface>().OlderVoiceModeNames().size()); }

}  // namespace

// The key comes without its "=", unlike those given to SceneValue; callers add "=1" or "=0".
// Trigger 1 is never found inside trigger 10, because "Trig" follows the number directly:
// "Idea1Trig" does not occur in "Idea10Trig".
QString SceneTriggerKey(int n) {
  if (n == 11) return QStringLiteral("LoveTrig");
  if (n == 12) return QStringLiteral("EgoTrig");
  if (n == 13) return QStringLiteral("LibidoTrig");
  return QStringLiteral("Idea%1Trig").arg(n);
}

SceneProps::SceneProps() {
  setObjectName(QStringLiteral("SceneProps"));
  setWindowTitle(QStringLiteral("Scene Properties"));
  // Closing destroys the window and its controls, so no pointer to it may be kept past a close.
  setAttribute(Qt::WA_DeleteOnClose);
  // The factor 15 lets the size be read in the units of the control places below: 460 by 318
  // leaves a margin of 10 beyond the rightmost edge at 450.
  DesignSize(this, 460 * 15, 318 * 15);

  Image1 = new PictureBox(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->setFrameShape(QFrame::StyledPanel);
  DesignGeometry(Image1, 10, 10, 210, 150);

  NewLabel(this, "LabelTriggers", QStringLiteral("Reply triggers:"), 10, 168, 210);
  const char* const groups[] = {"Love", "Ego", "Libido"};
  for (int i = 0; i < 13; ++i) {
    const int n = i + 1;
    const QString caption = n <= 10 ? QString::number(n) : QString::fromLatin1(groups[n - 11]);
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("Check%1").arg(n));
    // The groups share one row at x 10, 80 and 150; the ideas fill two rows of five. Idea 7 lands
    // at 10 + (6 % 5) * 42 = 52 in the second row.
    if (n > 10)
      DesignGeometry(box, 10 + (n - 11) * 70, 188, 68, 18);
    else
      DesignGeometry(box, 10 + ((n - 1) % 5) * 42, n <= 5 ? 212 : 234, 40, 18);
    box->setToolTip(n <= 10 ? QStringLiteral("Idea %1").arg(n) : caption);
    Check[i] = box;
    // This signal also fires when code changes the box, so each setChecked outside a real click
    // needs a signal blocker.
    connect(box, &QCheckBox::toggled, this, [this, n] { Check_Click(n); });
  }

  NewLabel(this, "LabelPersonality", QStringLiteral("Personality:"), 240, 4, 210);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  DesignGeometry(List1, 240, 22, 210, 86);
  Label1 = NewLabel(this, "Label1", kNotAssociated, 240, 110, 210);
  Picture1 = NewButton(this, "Picture1", QStringLiteral("Associate"), 240, 130, 102);
  Picture2 = NewButton(this, "Picture2", QStringLiteral("Remove"), 348, 130, 102);

  NewLabel(this, "LabelVoice", QStringLiteral("Voice:"), 240, 160, 210);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setPlaceholderText(QStringLiteral("Choose Voice Assoc."));
  DesignGeometry(Combo1, 240, 178, 210, 22);
  Label2 = NewLabel(this, "Label2", kNotAssociated, 240, 202, 210);
  Picture3 = NewButton(this, "Picture3", QStringLiteral("Remove"), 348, 222, 102);

  NewLabel(this, "LabelSkin", QStringLiteral("Skin:"), 240, 252, 210);
  Label3 = NewLabel(this, "Label3", kNotAssociated, 240, 268, 210);
  Picture5 = NewButton(this, "Picture5", QStringLiteral("Associate"), 240, 288, 102);
  Picture4 = NewButton(this, "Picture4", QStringLiteral("Remove"), 348, 288, 102);

  // Index -1 means no choice, as after a reset, and must not be stored as a voice.
  connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) Combo1_Click();
  });
  connect(Picture1, &PictureBox::Click, this, &SceneProps::Picture1_Click);
  connect(Picture2, &PictureBox::Click, this, &SceneProps::Picture2_Click);
  connect(Picture3, &PictureBox::Click, this, &SceneProps::Picture3_Click);
  connect(Picture4, &PictureBox::Click, this, &SceneProps::Picture4_Click);
  connect(Picture5, &PictureBox::Click, this, &SceneProps::Picture5_Click);

  // Comes last, because it rescales and fills the controls created above.
  Form_Load();
}

void SceneProps::Form_Load() {
  // The refreshes after a scene change do not rescale again: the controls
  // would grow by the factor at every refresh.
  if (!rescaled_) {
    Tolerant([this] { vexa::qt::RescaleToScreen(this); });
    rescaled_ = true;
  }
  Tolerant([this] {
    List1->clear();
    List1->addItems(DataFolderNames(QStringLiteral("Personalities"), QStringLiteral("*.mem*")));
  });
  Tolerant([this] { Image1->setPixmap(Form<MainInterface>().ScenePicture()); });
  // The result is ignored: after a failed read the steps below show whatever SceneText then holds.
  // The edit handlers, by contrast, stop.
  Tolerant([] { ReadCurrentScene(); });
  Tolerant([this] {
    const std::optional<QString> name = SceneValue(SceneText, QStringLiteral("Associated="));
    Label1->setText(name ? *name : kNotAssociated);
  });
  std::optional<int> voice, version;
  Tolerant([&] {
    // The two keys cannot be mistaken for each other: "Voice=" does not occur in "VoiceVers=",
    // where "Vers" stands before the "=".
    if (SceneText.contains(QLatin1String("Voice="), Qt::CaseSensitive))
      voice = SceneNumber(QStringLiteral("Voice="));
    else
      Label2->setText(kNotAssociated);
    if (SceneText.contains(QLatin1String("VoiceVers="), Qt::CaseSensitive))
      version = SceneNumber(QStringLiteral("VoiceVers="));
  });
  Tolerant([this] {
    const std::optional<QString> skin = SceneValue(SceneText, QStringLiteral("SkinAssoc="));
    if (!skin) {
      Label3->setText(kNotAssociated);
      return;
    }
    Label3->setText(*skin);
    if (DataFileExists(QStringLiteral("Skins\\") + *skin + QStringLiteral(".skn"))) return;
    // Only said: a refresh (which also runs while the window is hidden) never
    // edits the scene file; the association stays for when the skin is back.
    vexa::qt::MsgBox(QStringLiteral("The Skin that this Scene is associated with was not found on your hard drive."));
  });
  Tolerant([this] {
    for (int n = 1; n <= 13; ++n) {
      // Without the blocker, showing a tick would run Check_Click and could write to the scene
      // file during a mere refresh.
      const QSignalBlocker quiet(Check[n - 1]);
      Check[n - 1]->setChecked(SceneText.contains(SceneTriggerKey(n) + QStringLiteral("=1"), Qt::CaseSensitive));
    }
  });
  // Declared outside the step that fills them, because the label step needs them too; if filling
  // fails early, the list stays empty and no label is looked up.
  QStringList names;
  int modes = 0;
  Tolerant([&] {
    // A row becoming current during the refill would otherwise run Combo1_Click and store that
    // voice in the scene.
    const QSignalBlocker quiet(Combo1);
    Combo1->clear();
    const MainInterface& main = Form<MainInterface>();
    const QStringList older = main.OlderVoiceModeNames();
    modes = int(older.size());
    Combo1->addItems(older);
    Combo1->addItems(main.NewerVoiceNames());
    for (int i = 0; i < Combo1->count() && i <= 200; ++i) names << Combo1->itemText(i);
    Combo1->setCurrentIndex(-1);
  });
  Tolerant([&] {
    if (!voice || !version) return;
    int at = -1;
    // Reverses the numbering of Combo1_Click: version 4 counts from 1, version 5 from 0 behind the
    // older voices. With 3 older voices, version 4 number 2 is row 1, and version 5 number 2 is
    // row 5.
    if (*version == 4) at = *voice - 1;
    if (*version == 5) at = modes + *voice;
    // The number comes from the file and may exceed the voices installed here, so it is checked
    // before it indexes the list.
    if (at >= 0 && at < names.size()) Label2->setText(names[at]);
  });
  Tolerant([this] {
    if (Combo1->count() == 0)
      vexa::qt::MsgBox(QStringLiteral("No Speech Engines Found! Please Install SAPI4 or SAPI5 voices!"),
                       vexa::kMbIconError, QStringLiteral("Error!!"));
  });
}

void SceneProps::Check_Click(int n) {
  const bool ticked = Check[n - 1]->isChecked();
  // A scene file that cannot be read or written is left alone, and so is the
  // flag; the box goes back to what the file says.
  const auto putBack = [this, n, ticked] {
    const QSignalBlocker quiet(Check[n - 1]);
    // The box has already changed when its handler runs, so the earlier state is the opposite of
    // the new one.
    Check[n - 1]->setChecked(!ticked);
  };
  if (!ReadCurrentScene()) return putBack();
  const QString asRead = SceneText;
  const QString key = SceneTriggerKey(n);
  const QString now = key + (ticked ? QStringLiteral("=1") : QStringLiteral("=0"));
  const QString before = key + (ticked ? QStringLiteral("=0") : QStringLiteral("=1"));
  if (SceneText.contains(now, Qt::CaseSensitive)) return;
  // The opposite entry has to go, since Form_Load ticks a box when "=1" occurs anywhere in the
  // text. Ticking idea 3 takes out "Idea3Trig=0;" with its line end and puts "Idea3Trig=1;" in
  // front.
  if (SceneText.contains(before, Qt::CaseSensitive)) RemoveSceneText(SceneText, before + QStringLiteral(";\r\n"));
  SceneText.prepend(now + QStringLiteral(";\r\n"));
  if (!StoreScene(asRead)) return putBack();
  TriggerFlag(n) = ticked;
}

void SceneProps::Combo1_Click() {
  // A choice the scene file cannot take changes no voice: the list shows no
  // choice again.
  const auto putBack = [this] {
    const QSignalBlocker quiet(Combo1);
    Combo1->setCurrentIndex(-1);
  };
  if (!ReadCurrentScene()) return putBack();
  const QString asRead = SceneText;
  RemoveSceneEntry(SceneText, QStringLiteral("Voice="));
  RemoveSceneEntry(SceneText, QStringLiteral("VoiceVers="));
  const int i = Combo1->currentIndex();
  const int modes = OlderVoiceModes();
  // With 3 older voices, row 2 gives version 4 number 3, while row 3 gives version 5 number 0.
  const bool newer = i + 1 > modes;
  const short number = short(newer ? i - modes : i + 1);
  const short version = newer ? 5 : 4;
  PrependSceneEntry(SceneText, QStringLiteral("VoiceVers="), QString::number(version));
  PrependSceneEntry(SceneText, QStringLiteral("Voice="), QString::number(number));
  if (!StoreScene(asRead)) return putBack();
  (newer ? BotVoiceIndex5 : BotVoiceIndex) = number;
  // Says which of the two voice indexes applies; the index of the other kind keeps its value.
  BotVoiceVersion = version;
  Label2->setText(Combo1->currentText());
}

void SceneProps::Picture1_Click() {
  QListWidgetItem* chosen = List1->currentItem();
  // Qt keeps the current item apart from the selection, so a row can be current without being
  // selected; both are required.
  if (!chosen || !chosen->isSelected()) {
    vexa::qt::MsgBox(QStringLiteral("Please choose a Personality from the list box."));
    return;
  }
  if (!ReadCurrentScene()) return;
  const QString asRead = SceneText;
  const QString name = chosen->text();
  // Removed before the new entry is added: new entries go in front, where a later removal could
  // take the new one instead.
  RemoveSceneEntry(SceneText, QStringLiteral("Associated="));
  PrependSceneEntry(SceneText, QStringLiteral("Associated="), name);
  if (!StoreScene(asRead)) return;
  Label1->setText(name);
  // Only the file and the label have changed, no personality has been loaded here, hence the
  // request to reload.
  vexa::qt::MsgBox(QStringLiteral("Scene '") + SceneName + QStringLiteral("' is now associated with '") + name +
                   QStringLiteral("'.\r\nPlease reload the scene for changes to take effect."));
}

void SceneProps::Picture2_Click() {
  if (!ReadCurrentScene()) return;
  const QString asRead = SceneText;
  RemoveSceneEntry(SceneText, QStringLiteral("Associated="));
  if (!StoreScene(asRead)) return;
  Label1->setText(kNotAssociated);
}

void SceneProps::Picture3_Click() {
  if (!ReadCurrentScene()) return;
  const QString asRead = SceneText;
  // Both entries go together, since Form_Load needs number and version to name a voice.
  RemoveSceneEntry(SceneText, QStringLiteral("Voice="));
  RemoveSceneEntry(SceneText, QStringLiteral("VoiceVers="));
  if (!StoreScene(asRead)) return;
  Label2->setText(kNotAssociated);
  // The voice in use is not touched here, so the user is told to pick another.
  vexa::qt::MsgBox(
      QStringLiteral("You have disassociated the voice. However, for safety, you must manually select a new voice or "
                     "set the default voice in Main Options window."));
}

void SceneProps::Picture4_Click() {
  if (!ReadCurrentScene()) return;
  const QString asRead = SceneText;
  if (SceneText.contains(QLatin1String("SkinAssoc="), Qt::CaseSensitive)) {
    const std::optional<QString> skin = SceneValue(SceneText, QStringLiteral("SkinAssoc="));
    // A comma in the skin's name marks it as locked. The check comes before any removal, so this
    // return leaves SceneText as it was read.
    if (skin && skin->contains(QLatin1Char(','))) {
      vexa::qt::MsgBox(QStringLiteral("This skin cannot be disassociated, it is locked."));
      return;
    }
    RemoveSceneEntry(SceneText, QStringLiteral("SkinAssoc="));
  }
  // Also removed when the scene names no skin, so no hue is left without its association.
  RemoveSceneEntry(SceneText, QStringLiteral("SkinHue="));
  if (!StoreScene(asRead)) return;
  Label3->setText(kNotAssociated);
}

void SceneProps::Picture5_Click() {
  if (!ReadCurrentScene()) return;
  const QString asRead = SceneText;
  // A locked association is replaced as well.
  RemoveSceneEntry(SceneText, QStringLiteral("SkinAssoc="));
  RemoveSceneEntry(SceneText, QStringLiteral("SkinHue="));
  PrependSceneEntry(SceneText, QStringLiteral("SkinAssoc="), CurrentSkinName);
  // The hue is taken from the scene window's slider at this moment, 0 to 100, so the scene keeps
  // the skin as it is tinted now.
  PrependSceneEntry(SceneText, QStringLiteral("SkinHue="), QString::number(Form<SceneManager>().ucSlider2->Value()));
  if (!StoreScene(asRead)) return;
  Label3->setText(CurrentSkinName);
}

// Brings the properties in line with the scene just loaded. Neither path shows the window, so it
// may be refreshed or created while hidden. The early return matters: a new window already runs
// Form_Load in its constructor, and a second run would repeat its messages.
void RefreshSceneProps() {
  if (SceneProps* props = vexa::qt::FormRegistry::IfLoaded<SceneProps>()) {
    props->Form_Load();
    return;
  }
  // Loading it runs its load procedure.
  Form<SceneProps>();
}
