/*
 * Builds the outside chatbot's settings window and runs its test exchange. The constructor makes
 * the controls over a painted background, connects them, then loads the stored settings into them.
 * From then on each change of a control goes straight into the shared settings, so there is no
 * save step and closing undoes nothing. The test button carries a conversation one step per press,
 * with the two labels showing the latest line of each side.
 */
#include "conversation/Zezadedor1.h"

#include <QCloseEvent>

#include "common/InternetTransfer.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "controls/PaintedWindow.h"
#include "conversation/ReplyPipeline.h"
#include "conversation/Zezadedor.h"
#include "personality/MemoryTools.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "state/ConversationState.h"
#include "state/SettingsState.h"

namespace {

constexpr int kWidth = 420, kHeight = 400;

struct Painted {
  int x, y;
  const char* text;
};
// Painted into the background, not widgets, so moving a control means moving its text here too.
// The y is the text's baseline: the slider captions at 62, 112, 152 and 192 sit 8 above their
// sliders at 70, 120, 160 and 200.
constexpr Painted kLabels[] = {
    {16, 22, "On/Off"},        {16, 62, "Percentage of Zezadedor to use in Vexa's conversations"},
    {16, 112, "Sensible"},     {340, 112, "Wacky"},
    {16, 152, "Shy"},          {340, 152, "Talkative"},
    {16, 192, "Self centred"}, {340, 192, "Attentive"},
    {16, 236, "API Key"},
};

QPixmap Background(QSize size) {
  return PaintedBackground(size, {kWidth, kHeight}, QColor(226, 244, 236), QColor(168, 212, 196), QColor(20, 80, 60),
                           [](QPainter& p) {
                             for (const Painted& l : kLabels) p.drawText(QPointF(l.x, l.y), QLatin1String(l.text));
                           });
}

QSlider* NewSlider(QWidget* parent, const char* name, int y) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(QLatin1String(name));
  s->setRange(0, 100);
  // 388 wide from x 16 ends at 404, which leaves the same margin of 16 on the right of the 420
  // wide design.
  DesignGeometry(s, 16, y, 388, 20);
  return s;
}

QLabel* NewLabel(QWidget* parent, const char* name, const char* text, int y) {
  auto* l = new QLabel(QLatin1String(text), parent);
  l->setObjectName(QLatin1String(name));
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  DesignGeometry(l, 16, y, 388, 36);
  return l;
}

}  // namespace

Zezadedor1::Zezadedor1() {
  Picture1 = SetUpPaintedDialog(this, "Zezadedor1", "Zezadedor API", {kWidth, kHeight});
  Check1 = new QCheckBox(Picture1);
  Check1->setObjectName(QStringLiteral("Check1"));
  DesignGeometry(Check1, 76, 10, 20, 18);
  ucSlider1 = NewSlider(Picture1, "ucSlider1", 70);
  ucSlider2 = NewSlider(Picture1, "ucSlider2", 120);
  ucSlider3 = NewSlider(Picture1, "ucSlider3", 160);
  ucSlider4 = NewSlider(Picture1, "ucSlider4", 200);
  Text1 = new QLineEdit(Picture1);
  Text1->setObjectName(QStringLiteral("Text1"));
  // A credential: never shown in clear.
  Text1->setEchoMode(QLineEdit::Password);
  DesignGeometry(Text1, 80, 224, 210, 22);
  Command1 = new QPushButton(QStringLiteral("GET API KEY"), Picture1);
  Command1->setObjectName(QStringLiteral("Command1"));
  DesignGeometry(Command1, 300, 222, 104, 26);
  Command2 = new QPushButton(QStringLiteral("SEND TEST MESSAGE"), Picture1);
  Command2->setObjectName(QStringLiteral("Command2"));
  DesignGeometry(Command2, 16, 262, 170, 26);
  Label1 = NewLabel(Picture1, "Label1", "Vexa:", 298);
  Label2 = NewLabel(Picture1, "Label2", "Zezadedor:", 346);

  connect(Check1, &QCheckBox::toggled, this, &Zezadedor1::Check1_Click);
  connect(Text1, &QLineEdit::textChanged, this, &Zezadedor1::Text1_Change);
  connect(ucSlider1, &QSlider::valueChanged, this, &Zezadedor1::ucSlider1_Change);
  connect(ucSlider2, &QSlider::valueChanged, this, &Zezadedor1::ucSlider2_Change);
  connect(ucSlider3, &QSlider::valueChanged, this, &Zezadedor1::ucSlider3_Change);
  connect(ucSlider4, &QSlider::valueChanged, this, &Zezadedor1::ucSlider4_Change);
  connect(Command1, &QPushButton::clicked, this, &Zezadedor1::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Zezadedor1::Command2_Click);
  // Comes last because it fills the controls made above, and with the connections already in place
  // the change handlers run while it does.
  Form_Load();
}

void Zezadedor1::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  // Painted after the rescale, because the picture is made to the size Picture1 has at this point.
  Picture1->setPixmap(Background(Picture1->size()));
  // Read all four before any slider's change handler writes its value back.
  const int percent = ZezadedorPercent, t1 = ZezadedorTweak1, t2 = ZezadedorTweak2, t3 = ZezadedorTweak3;
  Text1->setText(ZezadedorApiKey);
  // The slider holds 0 to 100, so a stored 130 becomes 100 here and its change handler writes 100
  // back to the setting.
  ucSlider1->setValue(percent);
  ucSlider2->setValue(t1);
  ucSlider3->setValue(t2);
  ucSlider4->setValue(t3);
  Check1->setChecked(ZezadedorEnabled);
}

void Zezadedor1::closeEvent(QCloseEvent* e) {
  // The window ends like an unloaded one: the next test exchange starts from
  // a new memory statement.
  TestStarted = false;
  // Back to the texts the constructor gave them, so a window shown again carries no lines of the
  // ended exchange.
  Label1->setText(QStringLiteral("Vexa:"));
  Label2->setText(QStringLiteral("Zezadedor:"));
  e->accept();
}

void Zezadedor1::Check1_Click() { ZezadedorEnabled = Check1->isChecked(); }
void Zezadedor1::Text1_Change() { ZezadedorApiKey = Text1->text(); }
void Zezadedor1::ucSlider1_Change() { ZezadedorPercent = ucSlider1->value(); }
// The numbering shifts by one from here: the first slider is the percentage, so sliders 2 to 4
// feed tweaks 1 to 3.
void Zezadedor1::ucSlider2_Change() { ZezadedorTweak1 = ucSlider2->value(); }
void Zezadedor1::ucSlider3_Change() { ZezadedorTweak2 = ucSlider3->value(); }
void Zezadedor1::ucSlider4_Change() { ZezadedorTweak3 = ucSlider4->value(); }

void Zezadedor1::Command1_Click() {
  QString site = ZezadedorSiteAddress.trimmed();
  while (site.endsWith(QLatin1Char('/'))) site.chop(1);
  // Without an address there is nothing to open: the browser is not at
  // fault.
  if (site.isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("No address to get an API key from is set."), vexa::kMbIconWarning);
    return;
  }
  // Every trailing slash was cut above, so exactly one stands before "api" however the address was
  // typed; an address of slashes alone ended up empty and got the warning.
  OpenInBrowser(site + "/api/");
}

void Zezadedor1::Command2_Click() {
  if (ZezadedorApiKey.isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("You need an API key."));
    return;
  }
  // One exchange at a time, and never a turn inside a running one: a press
  // made while either waits (the transfer and the turn handle events) is
  // not taken.
  if (testRunning_ || TurnInProgress()) return;
  testRunning_ = true;
  // Clears the flag on every way out, including an exception that the handler below does not
  // catch. It lives until the function ends, so presses are still refused while the failure
  // message is open.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{testRunning_};
  try {
    if (!TestStarted) {
      const QString statement = GetRandomMemoryEntry();
      TestStarted = true;
      // Shown before the request goes out, so the companion's line can be read while the service
      // is awaited.
      Label1->setText(statement);
      Label2->setText("Zezadedor: " + GetZezadedorReply(statement));
    } else {
      // Later presses run a full turn on the service's side as the label shows it. The turn must
      // return before BotMessage is read, as that is the reply shown and then sent to the service.
      ProcessUserMessage(Label2->text());
      Label1->setText("Vexa: " + BotMessage);
      Label2->setText("Zezadedor: " + GetZezadedorReply(BotMessage));
    }
  } catch (const TransferFailed& failure) {
    Label2->setText(QStringLiteral("Zezadedor: Error"));
    vexa::qt::MsgBox("The Zezadedor service could not be reached: " + QString::fromUtf8(failure.what()) + ".");
  }
}
