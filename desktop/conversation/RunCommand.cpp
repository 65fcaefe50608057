/*
 * Asks for the phrase that launches a program and writes it into the launch table when OK or Enter
 * is pressed. RunApps sets EditRunCommand, and for an edit also RunCommandListNumber, before it
 * shows the window; the flag decides which row gets the phrase. Once the phrase is stored, the
 * window hides and the table is saved.
 */
#include "conversation/RunCommand.h"

#include "common/Windows.h"
#include "conversation/LoadRunApps.h"
#include "conversation/RunApps.h"
#include "qt/dialogs.h"
#include "qt/forms.h"

using vexa::qt::Form;

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int y, int h) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setWordWrap(true);
  DesignGeometry(l, 12, y, 296, h);
  return l;
}

}  // namespace

RunCommand::RunCommand() {
  setObjectName(QStringLiteral("RunCommand"));
  setWindowTitle(QStringLiteral("Run Command"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  DesignSize(this, 320 * 15, 150 * 15);
  Label1 = NewLabel(this, "Label1", QStringLiteral("Type in a command to run the app from Chat."), 8, 20);
  Label2 = NewLabel(this, "Label2", QStringLiteral("Example: \"Run iTunes\" or \"Execute WinAmp\""), 30, 20);
  Label3 = NewLabel(this, "Label3", QStringLiteral("Command:"), 60, 20);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  DesignGeometry(Text1, 12, 82, 296, 24);
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  DesignGeometry(Command1, 228, 114, 80, 26);
  connect(Command1, &QPushButton::clicked, this, &RunCommand::Command1_Click);
  // Enter in the phrase box is the OK its window offers.
  connect(Text1, &QLineEdit::returnPressed, this, &RunCommand::Command1_Click);
  Form_Load();
}

void RunCommand::Form_Load() { vexa::qt::RescaleFixedToScreen(this); }

void RunCommand::Command1_Click() {
  const QString phrase = Text1->text();
  // Spaces count too, as the text is not trimmed; a refused phrase stays in the box and the window
  // stays open.
  if (phrase.size() < 3) {
    vexa::qt::MsgBox(QStringLiteral("Please add more characters..."));
    return;
  }
  QList<RunAppsRow>& rows = RunAppsRows();
  if (EditRunCommand) {
    if (RunCommandListNumber >= 0 && RunCommandListNumber < kRunAppsRows) rows[RunCommandListNumber].Phrase = phrase;
    Text1->clear();
    hide();
    EditRunCommand = false;
    // Storing a phrase changes no selection, so List1_Click does not run and the caption has to be
    // set here.
    if (RunApps* list = vexa::qt::FormRegistry::IfLoaded<RunApps>()) list->Label1->setText(phrase);
    SaveRunApps();
  } else {
    // The list never grows past its last row.
    if (RunAppsCount >= kRunAppsRows) return;
    rows[RunAppsCount].Phrase = phrase;
    Text1->clear();
    // Completes the add begun in RunApps::Image1_Click: with a count of 4, path and phrase both go
    // to row 4, and the next program gets row 5.
    ++RunAppsCount;
    hide();
    SaveRunApps();
  }
}
