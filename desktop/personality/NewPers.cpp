/*
 * Builds a painted dialog that takes a name and turns it into a new, loaded personality. Create
 * first checks the name, then asks before replacing an existing memory file, and only after that
 * saves the personality in use and writes the two seed files. PersonalityName is switched once
 * both files are on disk, because the loader builds its paths from it, and it is put back if the
 * loader refuses. After a good load the chat settings are reset and the chooser window is
 * refreshed.
 */
#include "personality/NewPers.h"

#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "controls/PaintedWindow.h"
#include "personality/LoadPersonality.h"
#include "personality/PersonalityFiles.h"
#include "personality/SavePersonality.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"

using vexa::qt::Form;

namespace {

constexpr int kWidth = 460, kHeight = 400;
// These design rectangles serve both the painting in Face and the controls laid over it, so a
// button's picture and its click area move together when one is changed.
const QRect kAdvice(16, 44, 428, 240), kName(130, 298, 314, 26), kCreate(130, 344, 150, 36), kCancel(294, 344, 150, 36);
const QColor kTop(250, 224, 236), kBottom(222, 200, 236), kInk(70, 30, 70), kFace(140, 60, 130);

const char* const kAdviceText =
    "Congratulations on your new personality!\r\n\r\n"
    "A new personality starts with an almost empty memory. It learns by suggestion: "
    "teach it with short statements, one thought leading to the next. Think of it as "
    "thought sculpting: every sentence you type becomes part of who it is.\r\n\r\n"
    "For a best friend you might begin with:\r\n"
    "  I am your best friend.\r\n  I like to listen to you.\r\n  Friends help each other.\r\n\r\n"
    "For a fantasy character you might begin with:\r\n"
    "  I am an elf from the silver forest.\r\n  The forest sings at night.\r\n  I guard the old oak.\r\n\r\n"
    "Relate two ideas with an equals sign, for example: cat=animal\r\n\r\n"
    "Praise your young personality when it answers well, and stay on its topic for a while "
    "before you move on. Watch the Bot Level in the bottom right corner of the options "
    "window: it grows as your personality develops.";

QPixmap Face(QSize size) {
  // The lambda draws in the design units of kWidth by kHeight; the real size is handed over
  // separately.
  return PaintedBackground(size, {kWidth, kHeight}, kTop, kBottom, kInk, [](QPainter& p) {
    QFont f = p.font();
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRect(0, 8, kWidth, 30), Qt::AlignCenter, QStringLiteral("New Personality"));
    f.setPixelSize(12);
    p.setFont(f);
    // The label is right-aligned and ends 8 units before the name box: it starts at 16 and is 130
    // - 24 = 106 wide, so its right edge is 122 and the box begins at 130.
    p.drawText(QRect(16, kName.top(), kName.left() - 24, kName.height()), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Name:"));
    PaintButtonFace(p, kCreate, kFace, QStringLiteral("Create"));
    PaintButtonFace(p, kCancel, kFace, QStringLiteral("Cancel"));
  });
}

// A name the file system takes as a file name, in both systems the
// personality folder may move between.
bool UsableFileName(const QString& name) {
  // The name is pasted into a path between the folder and the extension, so a slash or backslash
  // in it would lead to another folder. Control characters below 32 are refused along with these
  // nine.
  static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
  for (QChar c : name)
    if (c.unicode() < 32 || forbidden.contains(c)) return false;
  return !name.trimmed().isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

QString NewPersonalitySeedMemory() {
  // Each statement is followed by a blank line, the shape the memory is kept in.
  // LoadPersonalityFiles cuts out the trailer line before the text becomes MemoryText.
  return QStringLiteral(
      "\r\n\r\n"
      "I love you.\r\n\r\n"
      "Kiss.\r\n\r\n"
      "You love me.\r\n\r\n\r\n\r\n\r\n\r\n"
      "$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n");
}

// The controls are children of Background and lie over its painted face. Form_Load comes last
// because it rescales the window and paints Background, which must exist by then.
NewPers::NewPers() {
  Background = SetUpPaintedDialog(this, "NewPers", "New Personality", {kWidth, kHeight});
  Background->setObjectName(QStringLiteral("Background"));
  Text1 = new QPlainTextEdit(Background);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text1->setReadOnly(true);
  QFont bold = Text1->font();
  bold.setBold(true);
  Text1->setFont(bold);
  Text1->setPlainText(QString::fromLatin1(kAdviceText));
  DesignGeometry(Text1, kAdvice.x(), kAdvice.y(), kAdvice.width(), kAdvice.height());
  Text2 = new QLineEdit(Background);
  Text2->setObjectName(QStringLiteral("Text2"));
  DesignGeometry(Text2, kName.x(), kName.y(), kName.width(), kName.height());
  Picture2 = NewHotSpot(Background, "Picture2", kCreate.x(), kCreate.y(), kCreate.width(), kCreate.height());
  Picture1 = NewHotSpot(Background, "Picture1", kCancel.x(), kCancel.y(), kCancel.width(), kCancel.height());
  connect(Picture2, &PictureBox::Click, this, &NewPers::Picture2_Click);
  connect(Picture1, &PictureBox::Click, this, &NewPers::Picture1_Click);
  Form_Load();
}

void NewPers::Form_Load() {
  Tolerant([this] {
    vexa::qt::RescaleFixedToScreen(this);
    // The face is painted after the rescaling, so that Background->size() is already the final
    // size.
    Background->setPixmap(Face(Background->size()));
  });
}

// Cancel writes nothing and only hides the window, so the window object and the typed name remain.
void NewPers::Picture1_Click() { hide(); }

void NewPers::Picture2_Click() {
  const QString name = Text2->text();
  if (name.isEmpty()) {
    vexa::qt::MsgBox(QStringLiteral("Please name your new personality in the Name box."));
    return;
  }
  if (!UsableFileName(name)) {
    vexa::qt::MsgBox(QStringLiteral("A personality's name cannot hold any of the characters \\ / : * ? \" < > | "
                                    "and cannot be only blanks or points."),
                     vexa::kMbIconWarning);
    return;
  }
  // The message names the characters that code page 1252 cannot hold. Up to this point no file has
  // been touched, so each refusal leaves everything as it was.
  if (const QString outside = CharactersOutsideCp1252(name); !outside.isEmpty()) {
    vexa::qt::MsgBox(NameOutsideCp1252Text(outside), vexa::kMbIconWarning);
    return;
  }
  // Writing the seed files over an existing personality would lose its
  // memory and related words: only on the user's word.
  const QString mem = PersonalitiesFolder() + name + QStringLiteral(".mem");
  // Only the ".mem" file decides whether the name counts as taken, and the question is asked only
  // when that file exists. Any answer but Yes ends here, before the first write.
  if (DataFileExists(mem) &&
      vexa::qt::MsgBox("A personality named " + name + " already exists. Do you want to replace it with a new one?",
                       vexa::kMbYesNo | vexa::kMbIconQuestion, QStringLiteral("Replace?")) != vexa::kIdYes)
    return;

  // What the personality in use learnt since its last save would be lost
  // with the switch: it is saved first, as the chooser's load does.
  Tolerant(SavePersonality);
  // The seed is a changeable copy because LoadPersonalityFiles edits the text it is given; the
  // file receives the untouched seed plus one CR LF.
  QString seed = NewPersonalitySeedMemory();
  // Without its files there is no new personality to train: the failure is
  // told and the personality in use stays.
  if (!SaveWholeTextOrSay(mem, seed + QStringLiteral("\r\n")) ||
      !SaveWholeTextOrSay(PersonalitiesFolder() + name + QStringLiteral(".dt2"), QStringLiteral("\r\n\r\n")))
    return;
  MinRelevance = 5;
  // The old name is kept for the case that the load is refused. The new one must be set before the
  // load: with "Ann" the loader looks for "Ann.dt2" in the personalities folder.
  const QString previousName = PersonalityName;
  PersonalityName = name;
  // This stays true unless the loader itself returns false, which it does when a side file exists
  // but cannot be read.
  bool loaded = true;
  Tolerant([&] { loaded = LoadPersonalityFiles(seed); });
  if (!loaded) {
    PersonalityName = previousName;
    return;
  }
  AutoChatOn = false;
  Form<MainInterface>().SetTalkativeTicking(false);
  CurrentSpeaker = QStringLiteral("Vexa");
  ElaborateMode = QStringLiteral("1");
  // The chooser's list is filled again because the new files are on disk only now, and its label
  // then shows the personality in use.
  LoadPersonality& chooser = Form<LoadPersonality>();
  chooser.FillList();
  chooser.Label1->setText(PersonalityName);
  hide();
  vexa::qt::MsgBox(QStringLiteral("You may now begin to train your personality."));
}
