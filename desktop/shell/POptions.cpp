/*
 * Builds the options window from fixed design positions, fills it from the program's globals and
 * writes every later change straight back to them. The constructor creates the controls, then
 * connects their signals, then runs Form_Load, so most values loaded into a control pass through
 * the same handler as a user's edit and reach the engine that way. The two voice boxes are the
 * exception: ShowVoicesInUse sets them with their signals blocked. Closing only hides the window
 * until AppExiting is set. The font buttons and the Awareness picture reach other windows through
 * the hooks in ComposePOptions.
 */
#include "shell/POptions.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

#include "common/ChatEngine.h"
#include "common/SettingsFile.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/SpeechState.h"

using vexa::qt::Form;

namespace {

// The window's labels are part of its background picture
// (Images\OptionsBack.png). Without the picture they are drawn here, at the
// same places.
struct BackgroundLabel {
  // Position in design pixels, on the 448 by 326 layout that paintEvent scales to the window's
  // real size.
  int x, y;
  const char* text;
};
// These positions follow the controls placed in the constructor: a mark at x = 234 is 14 wide and
// its caption starts at 250, and the caption of a text box sits 2 pixels below the box's top. Move
// a control and its entry here has to move with it, as does the picture.
constexpr BackgroundLabel kLabels[] = {
    {16, 62, "Vexa's name"},
    {16, 90, "Your name"},
    {16, 118, "Vexa's voice"},
    {16, 142, "Your voice"},
    {250, 62, "Speak my lines too"},
    {250, 82, "No speech at all"},
    {250, 102, "Learning on"},
    {250, 122, "Teaching On/Off"},
    {32, 192, "Talk on her own"},
    {32, 212, "Alternate speakers"},
    {16, 238, "Seconds between comments"},
    {250, 192, "One reply"},
    {250, 210, "Reply and elaborate"},
    {250, 228, "Random of the two"},
    {234, 250, "Questions"},
    {16, 293, "Reply font"},
    {128, 293, "Input font"},
    {316, 282, "Bot Level"},
    {372, 8, "Awareness"},
};

// The voice chosen at entry k of a voice list: the older group's modes come
// first (1-based mode k + 1), the newer group's voices after them (0-based
// voice k - modes).
void ChooseVoice(int k, short& version, short& index4, short& index5) {
  // An index of -1 means nothing is selected, so the stored voice stays.
  if (k < 0) return;
  MainInterface& main = Form<MainInterface>();
  if (!main.DirectSS1) {
    version = 5;
    return;
  }
  // With 3 modes, entry 2 gives index4 = 3 and version 4, while entry 3 gives index5 = 0 and
  // version 5. Only the chosen group's index is written; the other keeps its last value, and
  // SaveSettings stores both along with the version.
  const int modes = main.DirectSS1->CountEngines();
  if (k + 1 <= modes) {
    index4 = short(k + 1);
    version = 4;
  } else {
    index5 = short(k - modes);
    version = 5;
  }
}

// The entry of the voice in use (the older control's modes first, then the
// newer voices), or -1 when the stored voice is not in the list.
int StoredVoiceEntry(short version, short index4, short index5, int modes, int entries) {
  // The inverse of ChooseVoice. With 3 modes, version 4 and index4 = 3 give entry 2, and version 5
  // and index5 = 0 give entry 3. A version other than 4 or 5 leaves -1, which counts as no stored
  // voice.
  int k = -1;
  if (version == 4) k = index4 - 1;
  if (version == 5) k = modes + index5;
  // The bounds check covers an index stored when more voices were installed than the list holds
  // now.
  return k >= 0 && k < entries ? k : -1;
}

// The box stays its designed width; its list opens wide enough for whole
// voice names.
void FitListToNames(QComboBox* box) {
  QAbstractItemView* list = box->view();
  // Measured in the list's own font, because FitPlaceholderText may have given the box itself a
  // smaller one.
  const QFontMetrics metrics(list->font());
  int widest = 0;
  for (int i = 0; i < box->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
  // Room for the item's margins and the scroll bar beside a long list.
  list->setMinimumWidth(std::max(box->width(), widest + 2 * list->frameWidth() + 32));
}

// The box's text field, as its style lays it out.
int EditFieldWidth(const QComboBox* box) {
  // The width comes from the current style because the arrow and frame take a different share of
  // the box in each style. The option has to say whether the box is editable, as the style may lay
  // out the field differently for that.
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = box->isEditable();
  return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
}

// The box keeps its place; its own text gets smaller, half a point at a
// time, until the words it shows before a voice is chosen fit whole. Its
// list keeps the window's font.
void FitPlaceholderText(QComboBox* box) {
  QFont font = box->font();
  // A font sized in pixels reports a point size of -1, and then there is nothing to step down
  // from.
  if (font.pointSizeF() <= 0) return;
  QFont listFont = font;
  listFont.setPointSizeF(font.pointSizeF());  // set, so the box's own size does not reach it
  box->view()->setFont(listFont);
  const auto fits = [box](const QFont& f) {
    // A few pixels for the margin the style keeps inside the field.
    return QFontMetrics(f).horizontalAdvance(box->placeholderText()) + 4 <= EditFieldWidth(box);
  };
  // The width is measured again after each step. From 9 points the sizes tried are 8.5, 8 and so
  // on down to 6, where the loop stops even if the text is still too wide. A start of 8.25 can end
  // at 5.75, since the limit is tested before the step.
  while (!fits(font) && font.pointSizeF() > 6) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    box->setFont(font);
  }
}

void ApplyFont(const QFont& font, const QColor& color, QPlainTextEdit* main, int chatBox) {
  main->setFont(font);
  QPalette p = main->palette();
  // Only the text role changes in the copied palette, so the box keeps its background and
  // selection colours.
  p.setColor(QPalette::Text, color);
  main->setPalette(p);
  if (ComposePOptions.RestyleChatWindowBox) ComposePOptions.RestyleChatWindowBox(chatBox, font, color);
}

// The font dialog for one kind of box, starting from the main window's box;
// OK restyles it and its chat-window twin, cancel changes nothing.
void ChooseBoxFont(QWidget* owner, QPlainTextEdit* main, int chatBox) {
  QColor color = main->palette().color(QPalette::Text);
  // The colour goes in as the box's present one and is applied together with the font the dialog
  // returns. An empty result stands for cancel.
  if (auto font = vexa::qt::Dialogs().ChooseFont(owner, main->font(), &color)) ApplyFont(*font, color, main, chatBox);
}

}  // namespace

QString MemorySizeText(qsizetype length) {
  // Integer division drops the remainder: 12999 characters show as " 12" and 999 as " 0".
  const long long k = (long long)(length / 1000);
  return k >= 0 ? QStringLiteral(" %1").arg(k) : QString::number(k);
}

POptions::POptions() {
  setObjectName(QStringLiteral("POptions"));
  setWindowTitle(QStringLiteral("Options"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // At 15 units to the pixel this is 6720 / 15 = 448 by 4890 / 15 = 326, the same layout size that
  // paintEvent divides by. The control positions below are in those pixels.
  DesignSize(this, 6720, 4890);

  // Check boxes and option buttons are their 14-pixel marks; their captions
  // are in the background picture.
  auto line = [this](const char* name, int x, int y, int w) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    DesignGeometry(e, x, y, w, 20);
    return e;
  };
  auto check = [this](const char* name, int x, int y) {
    auto* c = new QCheckBox(this);
    c->setObjectName(QLatin1String(name));
    DesignGeometry(c, x, y, 14, 14);
    return c;
  };
  auto option = [this](const char* name, int x, int y) {
    auto* o = new QRadioButton(this);
    o->setObjectName(QLatin1String(name));
    DesignGeometry(o, x, y, 14, 14);
    return o;
  };
  auto combo = [this](const char* name, const char* initial, int y) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setPlaceholderText(QLatin1String(initial));
    DesignGeometry(c, 96, y, 118, 20);
    // Comes after the geometry and the placeholder text, since it compares the width of that text
    // with the field of the box at its final size.
    FitPlaceholderText(c);
    return c;
  };

  Text1 = line("Text1", 96, 60, 118);
  Text2 = line("Text2", 96, 88, 118);
  Combo1 = combo("Combo1", "Set Vexa's Voice Here", 116);
  Combo2 = combo("Combo2", "Set Your Voice Here", 140);
  Check1 = check("Check1", 234, 62);
  Check2 = check("Check2", 234, 82);
  Check4 = check("Check4", 234, 102);
  Check9 = check("Check9", 234, 122);
  // The caption is only painted, so the box needs a name that assistive tools can read.
  Check9->setAccessibleName(QStringLiteral("Teaching On/Off"));
  Check5 = check("Check5", 16, 192);
  Check6 = check("Check6", 16, 212);
  Check6->setEnabled(false);
  Text3 = line("Text3", 176, 236, 38);
  // The three buttons share this window as parent, which makes Qt treat them as one exclusive
  // group: checking one clears the others.
  Option1 = option("Option1", 234, 192);
  Option2 = option("Option2", 234, 210);
  Option5 = option("Option5", 234, 228);
  ucSlider4 = new QSlider(Qt::Horizontal, this);
  ucSlider4->setObjectName(QStringLiteral("ucSlider4"));
  ucSlider4->setRange(0, 99);
  // Set before the signals are connected, so this starting value does not overwrite
  // QuestionFrequency.
  ucSlider4->setValue(10);
  DesignGeometry(ucSlider4, 296, 250, 136, 18);
  Command1 = new QPushButton(QStringLiteral("F"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  DesignGeometry(Command1, 90, 290, 24, 22);
  Command2 = new QPushButton(QStringLiteral("F"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  DesignGeometry(Command2, 200, 290, 24, 22);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setPointSizeF(12);
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  DesignGeometry(Label1, 316, 298, 124, 20);
  Picture1 = new PictureBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setCursor(Qt::PointingHandCursor);
  DesignGeometry(Picture1, 356, 6, 84, 22);

  // Connecting first lets Form_Load pass the loaded values on to the engine through the handlers.
  // Qt signals only a real change, so a value equal to what the control already shows runs no
  // handler.
  ConnectControls();
  Form_Load();
}

// These signals fire for changes made by the program as well as by the user, so the header's Show
// methods also update the globals and the engine. Code that must only display a value has to block
// the signals, as ShowVoicesInUse does.
void POptions::ConnectControls() {
  connect(Text1, &QLineEdit::textChanged, this, &POptions::Text1_Change);
  connect(Text2, &QLineEdit::textChanged, this, &POptions::Text2_Change);
  connect(Text3, &QLineEdit::textChanged, this, &POptions::Text3_Change);
  connect(Combo1, &QComboBox::currentIndexChanged, this, &POptions::Combo1_Click);
  connect(Combo2, &QComboBox::currentIndexChanged, this, &POptions::Combo2_Click);
  connect(Check1, &QCheckBox::toggled, this, &POptions::Check1_Click);
  connect(Check2, &QCheckBox::toggled, this, &POptions::Check2_Click);
  connect(Check4, &QCheckBox::toggled, this, &POptions::Check4_Click);
  connect(Check5, &QCheckBox::toggled, this, &POptions::Check5_Click);
  connect(Check6, &QCheckBox::toggled, this, &POptions::Check6_Click);
  connect(Check9, &QCheckBox::toggled, this, &POptions::Check9_Click);
  // Switching modes toggles two buttons, one off and one on. Without the test, the button going
  // off would store its own mode too, and the result would depend on which signal came last.
  connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option1_Click();
  });
  connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option2_Click();
  });
  connect(Option5, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option5_Click();
  });
  connect(ucSlider4, &QSlider::valueChanged, this, &POptions::ucSlider4_Change);
  connect(Command1, &QPushButton::clicked, this, &POptions::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &POptions::Command2_Click);
  connect(Picture1, &PictureBox::Click, this, &POptions::Picture1_Click);
}

void POptions::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);

  MainInterface& main = Form<MainInterface>();
  // Modes go in before voices, and both boxes get the same entries in the same order. ChooseVoice
  // and StoredVoiceEntry turn entry numbers into voices by that order, so a change here has to be
  // made there as well.
  if (main.DirectSS1) {
    // Modes are numbered from 1, whereas the voices below are numbered from 0.
    for (int i = 1; i <= main.DirectSS1->CountEngines(); ++i) {
      Combo1->addItem(main.DirectSS1->ModeName(i));
      Combo2->addItem(main.DirectSS1->ModeName(i));
    }
  }
  if (main.Voice) {
    const vexa::qt::SpeechVoiceTokens voices = main.Voice->GetVoices();
    for (int i = 0; i < voices.Count(); ++i) Combo1->addItem(voices.Item(i).GetDescription());
    for (int i = 0; i < voices.Count(); ++i) Combo2->addItem(voices.Item(i).GetDescription());
  }
  // Has to follow the filling, because a stored voice is checked against the number of entries.
  ShowVoicesInUse();
  FitListToNames(Combo1);
  FitListToNames(Combo2);
  if (Combo1->count() == 0 || Combo2->count() == 0)
    vexa::qt::MsgBox(QStringLiteral("No Speech Engines Found! Please Install SAPI4 or SAPI5 voices!"),
                     vexa::kMbIconError | vexa::qt::kMbDefButton2, QStringLiteral("Error!!"));

  ShowMemorySize();

  // Comes before the talkative boxes on purpose: checking this one switches the engine's learning
  // on, and alternating speakers must then be able to switch it off again. In the reverse order
  // the engine would learn while the speakers alternate.
  if (LearningOn == 1) Check4->setChecked(true);
  Check6->setEnabled(false);
  if (AutoChatOn) {
    // Runs Check5_Click, which starts Timer3 and sets CurrentSpeaker.
    Check5->setChecked(true);
    Check6->setEnabled(true);
  }
  if (AlternateSpeakers) Check6->setChecked(true);
  Check1->setChecked(SpeakUserOn);
  Check2->setChecked(SpeechOff);
  Text2->setText(UserName);
  Text1->setText(BotsName);
  Text3->setText(QString::number(SecsBtwnComments));
  // A mode other than "1", "2" or "R" leaves the three buttons as they are.
  if (ElaborateMode == QLatin1String("1")) Option1->setChecked(true);
  if (ElaborateMode == QLatin1String("2")) Option2->setChecked(true);
  if (ElaborateMode == QLatin1String("R")) Option5->setChecked(true);
  // The slider clamps to 0 to 99 and its handler stores the result, so a loaded 150 becomes 99 in
  // QuestionFrequency as well.
  ucSlider4->setValue(QuestionFrequency);
}

void POptions::ShowMemorySize() { Label1->setText(MemorySizeText(MemoryText.size())); }

void POptions::ShowVoicesInUse() {
  // The initial text stays only where no voice is stored. Showing the voice
  // changes none, so the choice handlers do not run.
  MainInterface& main = Form<MainInterface>();
  // Without the older control the modes count as 0, so the newer voices start at entry 0.
  const int modes = main.DirectSS1 ? main.DirectSS1->CountEngines() : 0;
  const QSignalBlocker quiet1(Combo1), quiet2(Combo2);
  // An entry of -1 selects nothing and brings back the placeholder text.
  Combo1->setCurrentIndex(StoredVoiceEntry(BotVoiceVersion, BotVoiceIndex, BotVoiceIndex5, modes, Combo1->count()));
  Combo2->setCurrentIndex(StoredVoiceEntry(UserVoiceVersion, UserVoiceIndex, UserVoiceIndex5, modes, Combo2->count()));
}

void POptions::showEvent(QShowEvent* e) {
  // Start-up loads the window before it reads the voices from the settings,
  // and a scene may bring its own voice: each showing shows those in use.
  ShowVoicesInUse();
  QWidget::showEvent(e);
}

void POptions::closeEvent(QCloseEvent* e) {
  bool cancel = false;
  Form_Unload(cancel);
  // A refused event keeps the window alive; it is accepted only when Form_Unload leaves cancel
  // false, during the exit.
  e->setAccepted(!cancel);
}

void POptions::Form_Unload(bool& cancel) {
  if (AppExiting) return;
  cancel = true;
  // Talkative mode needs its timer, so it is set running here whatever state it was in while the
  // window was open.
  if (AutoChatOn) Form<MainInterface>().Timer3.SetEnabled(true);
  hide();
}

void POptions::Text1_Change() {
  // Runs at each keystroke, so unfinished and empty names reach the global and the engine too.
  BotsName = Text1->text();
  EngineSetBotName(BotsName);
}

void POptions::Text2_Change() {
  UserName = Text2->text();
  EngineSetUsersName(UserName);
}

void POptions::Text3_Change() {
  // Read as the settings file reads a 16-bit number, "." or "," allowed.
  if (const std::optional<short> secs = SettingShort(Text3->text())) {
    SecsBtwnComments = *secs;
    return;
  }
  SecsBtwnComments = 8;
  // Text that is no number, such as "abc", is replaced by "8"; that runs this handler once more,
  // which now reads 8 and returns. An empty box stays empty while the value is 8, so the user can
  // clear it and type a new number.
  if (!Text3->text().isEmpty()) Text3->setText(QStringLiteral("8"));
}

void POptions::Combo1_Click() { ChooseVoice(Combo1->currentIndex(), BotVoiceVersion, BotVoiceIndex, BotVoiceIndex5); }

void POptions::Combo2_Click() {
  ChooseVoice(Combo2->currentIndex(), UserVoiceVersion, UserVoiceIndex, UserVoiceIndex5);
}

void POptions::Check1_Click() { SpeakUserOn = Check1->isChecked(); }

void POptions::Check2_Click() { SpeechOff = Check2->isChecked(); }

void POptions::Check4_Click() {
  // LearningOn is the user's choice, which gets saved; the engine holds its own flag, which
  // alternating speakers can turn off without changing this one.
  LearningOn = Check4->isChecked() ? 1 : 0;
  EngineSetLearningEnabled(Check4->isChecked());
}

void POptions::Check5_Click() {
  MainInterface& main = Form<MainInterface>();
  if (Check5->isChecked()) {
    AutoChatOn = true;
    main.Timer3.SetEnabled(true);
    if (AlternateSpeakers) {
      EngineSetLearningEnabled(false);
      // Hands the turn to the other speaker: "User" becomes "Vexa" and "Vexa" becomes "User". Any
      // other value stays as it is.
      CurrentSpeaker = CurrentSpeaker == QLatin1String("User")   ? QStringLiteral("Vexa")
                       : CurrentSpeaker == QLatin1String("Vexa") ? QStringLiteral("User")
                                                                 : CurrentSpeaker;
    } else {
      CurrentSpeaker = QStringLiteral("User");
    }
  } else {
    AutoChatOn = false;
    main.Timer3.SetEnabled(false);
    CurrentSpeaker = QStringLiteral("Vexa");
    AlternateSpeakers = false;
  }
  Check6->setEnabled(Check5->isChecked());
}

void POptions::Check6_Click() {
  if (Check6->isChecked()) {
    AlternateSpeakers = true;
    // LearningOn is left alone here, so the saved setting still holds the user's choice and the
    // branch below knows whether to turn the engine's learning back on.
    EngineSetLearningEnabled(false);
  } else {
    AlternateSpeakers = false;
    if (LearningOn == 1) EngineSetLearningEnabled(true);
  }
}

void POptions::Check9_Click() { TeachingOn = Check9->isChecked(); }

void POptions::Option1_Click() { ElaborateMode = QStringLiteral("1"); }

void POptions::Option2_Click() { ElaborateMode = QStringLiteral("2"); }

void POptions::Option5_Click() { ElaborateMode = QStringLiteral("R"); }

void POptions::ucSlider4_Change() {
  QuestionFrequency = ucSlider4->value();
  EngineSetQuestionFrequencyValue(double(QuestionFrequency));
}

void POptions::Command1_Click() { ChooseBoxFont(this, Form<MainInterface>().Text1, 1); }

void POptions::Command2_Click() { ChooseBoxFont(this, Form<MainInterface>().Text2, 2); }

void POptions::Picture1_Click() {
  // The hook is null until the composing program sets it, and then a click does nothing.
  if (ComposePOptions.ShowAwareness) ComposePOptions.ShowAwareness();
}

void POptions::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Loaded at the first paint and kept. While the picture cannot be loaded, each repaint tries
  // again and draws the labels below instead.
  if (background_.isNull()) background_.load(AppFile(QStringLiteral("Images\\OptionsBack.png")));
  if (!background_.isNull()) {
    // Stretched over the whole window, so the captions in the picture stay beside controls that
    // were rescaled.
    p.drawPixmap(rect(), background_);
    return;
  }
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(244, 240, 255));
  g.setColorAt(1, QColor(222, 214, 248));
  p.fillRect(rect(), g);
  p.setPen(QColor(40, 32, 80));
  QFont f(QStringLiteral("Liberation Sans"));
  // The text is 11 pixels high at the design height of 326 and grows with the window: 22 at a
  // height of 652. At 200 the formula gives 6, and the lower limit makes it 8.
  f.setPixelSize(std::max(8, int(11 * height() / 326.0)));
  p.setFont(f);
  // At twice the design width sx is 2, so a label at x = 16 is drawn from 32.
  const double sx = width() / 448.0, sy = height() / 326.0;
  for (const BackgroundLabel& l : kLabels)
    p.drawText(QRectF(l.x * sx, l.y * sy, 200 * sx, 16 * sy), Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(l.text));
}
