// The randomiser of the Awareness window ("Schitzo"): new strengths once,
// on every tick while its switch is on, or for a Universe Code number of
// ticks. New values go through the sliders, whose handlers pass them on.
#include "awareness/Awareness.h"
#include "awareness/RecordText.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "state/AwarenessState.h"
#include "state/SettingsState.h"

void Awareness::RandomizeStep() {
  auto draw = [] { return QString::number(int(vexa::qt::Rnd() * 11)); };
  for (QString& level : IdeaLevel) level = draw();
  EgoLevel = draw();
  LibidoLevel = draw();
  LoveLevel = draw();
  ucSlider1->setValue(LoveLevel.toInt());
  ucSlider2->setValue(EgoLevel.toInt());
  ucSlider3->setValue(LibidoLevel.toInt());
  for (int n = 4; n <= 13; ++n) Slider(n)->setValue(IdeaLevel[n - 4].toInt());
}

void Awareness::Check16_Click() {
  if (Check16->isChecked()) {
    // Only the user's own switching on keeps the awareness to come back to:
    // reopening the window with the randomiser running ticks the box again,
    // and what it would store then are random values.
    if (!SchitzoOn) SaveTempAwarenessProfile();
    SchitzoOn = true;
    Timer1.SetEnabled(true);
  } else {
    SchitzoOn = false;
    Timer1.SetEnabled(false);
    CKeep = 0;
    RestoreTempAwarenessProfile();
  }
}

void Awareness::Text12_Change() {
  const std::optional<short> ms = BasicShort(Text12->text());
  if (ms && *ms >= 0) {
    SchitzoInterval = *ms;
    Timer1.SetInterval(SchitzoInterval);
    return;
  }
  if (!Text12->text().isEmpty()) Text12->setText(QStringLiteral("100"));
}

void Awareness::Text11_Change() {
  if (const std::optional<short> n = BasicShort(Text11->text())) {
    UniverseTimes = *n;
    return;
  }
  if (!Text11->text().isEmpty()) UniverseTimes = 3;
}

void Awareness::Picture6_Click() {
  if (!Check1->isChecked()) {
    RandomizeStep();
    return;
  }
  const QString code = Text11->text();
  if (code.isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("Randomize with Universe Code is activated. Please enter a number in the box."));
    return;
  }
  if (code.size() == 1 && !(code[0] >= QLatin1Char('0') && code[0] <= QLatin1Char('9')))
    Text11->setText(QStringLiteral("3"));
  Crunch = 0;
  Timer1.SetEnabled(true);
}

void Awareness::Timer1_Timer() {
  PictureBox* frames[4] = {Picture2, Picture3, Picture4, Picture5};
  Picture1->setPixmap(frames[Crunch & 3]->pixmap());
  Crunch = Crunch >= 3 ? 0 : Crunch + 1;
  ++CKeep;
  if (Check1->isChecked() && CKeep > UniverseTimes + 3) {
    CKeep = 0;
    Timer1.SetEnabled(false);
  }
  RandomizeStep();
  if (!SchitzoOn && !Check1->isChecked()) Timer1.SetEnabled(false);
}
