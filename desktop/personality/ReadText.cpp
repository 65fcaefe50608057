/*
 * Keeps a folder of .txt files and sends a chosen file or a pasted text along one path:
 * SpeakableText trims and cleans it, BotMessage takes the result, and the main window publishes
 * and then speaks it. The constructor builds the controls in a 640 by 560 design space, wires the
 * painted buttons by index and ends with Form_Load, which paints the background and lists the
 * folder. The list holds bare file names, so the handlers join a name to LibraryFolder() whenever
 * they touch the file.
 */
#include "personality/ReadText.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <system_error>

#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/helpers.h"
#include "common/shellhelpers.h"
#include "controls/PaintedWindow.h"
#include "personality/MarkovMod.h"
#include "personality/Text2Memory.h"
#include "qt/dialogs.h"
#include "qt/speech.h"
#include "shell/MainInterface.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"

using vexa::qt::Form;
using vexa::qt::MsgBox;

namespace {

constexpr int kWidth = 640, kHeight = 560;
struct Button {
  const char* name;
  const char* caption;
  QRect face;
};
// The order is fixed: the constructor pairs entry i with images[i] and handlers[i]. Each face
// serves both the painted button and its hot spot, so moving a rectangle here moves the two
// together.
const Button kButtons[] = {
    {"Image1", "Add Text", {20, 300, 120, 34}},     {"Image2", "Read", {150, 300, 90, 34}},
    {"Image3", "Stop", {250, 300, 90, 34}},         {"Image4", "Delete", {350, 300, 90, 34}},
    {"Image5", "Read Pasted", {20, 520, 120, 30}},  {"Image6", "Clear", {150, 520, 90, 30}},
    {"Image7", "Markov Text", {250, 520, 120, 30}}, {"Image8", "Make Personality", {460, 300, 160, 34}},
};

QString LibraryFolder() {
  QString base = AppPathOrDefault();
  if (!base.endsWith(QLatin1Char('\\')) && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('\\');
  return AppFile(base + QStringLiteral("TextFiles"));
}

// The drawing uses design coordinates; only the first argument carries the real pixel size. The
// font is a copy, so a change of its size has to be set on the painter again before the next text.
QPixmap Background(QSize size) {
  return PaintedBackground(size, {kWidth, kHeight}, QColor(226, 240, 222), QColor(170, 206, 176), QColor(20, 70, 40),
                           [](QPainter& p) {
                             QFont f = p.font();
                             f.setPixelSize(20);
                             p.setFont(f);
                             p.drawText(QRect(0, 6, kWidth, 30), Qt::AlignCenter, QStringLiteral("Read Text"));
                             f.setPixelSize(12);
                             p.setFont(f);
                             p.drawText(QRect(20, 36, 300, 18), Qt::AlignLeft, QStringLiteral("Text library"));
                             p.drawText(QRect(460, 218, 170, 18), Qt::AlignLeft, QStringLiteral("New personality:"));
                             p.drawText(QRect(20, 344, 300, 18), Qt::AlignLeft, QStringLiteral("Paste a text to read"));
                             p.drawText(QRect(330, 344, 300, 18), Qt::AlignLeft, QStringLiteral("Markov text"));
                             for (const Button& b : kButtons)
                               PaintButtonFace(p, b.face, QColor(40, 110, 70), QLatin1String(b.caption));
                           });
}

// What the companion says and shows of a text: a pause (", ") at every line
// end that has no stop of its own, and none after the last line, so the
// chat shows no stray comma ("best friends.,").
QString SpeakableText(QString text) {
  // The trim comes before the cleaning, since a line end still at the tail would get a pause of
  // its own. "Bye\r\n \r\n" shrinks to "Bye", and a text of blanks and line ends alone becomes
  // empty.
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == QLatin1Char('\r') || text[end - 1] == QLatin1Char('\n') ||
                     text[end - 1] == QLatin1Char(' ')))
    --end;
  text.truncate(end);
  CleanTextForSpeech(text);
  // After a stop, and on an empty line, the pause is already there.
  static const QRegularExpression pauseAfterStop(QStringLiteral("(?:(?<=[.!?,\n])|^) *, \r\n"));
  // Drops the comma where a pause is already there: "Hi., \r\n" becomes "Hi. \r\n", while "best
  // friends, \r\n" keeps its comma. The ^ matches only the start of the text; empty lines further
  // down are caught by the \n in the lookbehind.
  text.replace(pauseAfterStop, QStringLiteral(" \r\n"));
  return text;
}

}  // namespace

ReadText::ReadText() {
  Picture1 = SetUpPaintedDialog(this, "ReadText", "Read Text", {kWidth, kHeight});
  const auto place = [](QWidget* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QLatin1String(name));
    DesignGeometry(w, x, y, width, height);
  };
  List1 = new QListWidget(Picture1);
  place(List1, "List1", 20, 56, 420, 236);
  Text4 = new QLineEdit(Picture1);
  place(Text4, "Text4", 460, 240, 160, 24);
  Label3 = new QLabel(QStringLiteral("Ready"), Picture1);
  place(Label3, "Label3", 460, 56, 160, 150);
  Label3->setWordWrap(true);
  Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Text1 = new QPlainTextEdit(Picture1);
  place(Text1, "Text1", 20, 364, 300, 148);
  // The generated text has a box of its own beside the pasted text.
  Text2 = new QPlainTextEdit(Picture1);
  place(Text2, "Text2", 330, 364, 290, 148);
  PictureBox** images[] = {&Image1, &Image2, &Image3, &Image4, &Image5, &Image6, &Image7, &Image8};
  void (ReadText::*handlers[])() = {&ReadText::Image1_Click, &ReadText::Image2_Click, &ReadText::Image3_Click,
                                    &ReadText::Image4_Click, &ReadText::Image5_Click, &ReadText::Image6_Click,
                                    &ReadText::Image7_Click, &ReadText::Image8_Click};
  // The 8 is the length of kButtons and of both arrays above; a new button needs an entry at the
  // same place in all three.
  for (int i = 0; i < 8; ++i) {
    const QRect& r = kButtons[i].face;
    *images[i] = NewHotSpot(Picture1, kButtons[i].name, r.x(), r.y(), r.width(), r.height());
    connect(*images[i], &PictureBox::Click, this, handlers[i]);
  }
  // Needs Picture1 and List1, so it runs after they are made; centring follows because Form_Load
  // rescales the window.
  Form_Load();
  vexa::qt::CentreOnScreen(this);
}

void ReadText::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  Picture1->setPixmap(Background(Picture1->size()));
  const QString folder = LibraryFolder();
  QDir dir(folder);
  if (!dir.exists()) {
    QDir().mkpath(folder);
    return;
  }
  List1->clear();
  // Name filters ignore case by default, so NOTES.TXT is listed too; the order is the one the file
  // system gives.
  const QStringList names = dir.entryList(QStringList{QStringLiteral("*.txt")}, QDir::Files, QDir::Unsorted);
  for (const QString& name : names) List1->addItem(name);
}

void ReadText::closeEvent(QCloseEvent* e) {
  // The window stays loaded with its list and boxes, except at the end of
  // the program.
  if (AppExiting) {
    e->accept();
    return;
  }
  e->ignore();
  hide();
}

// The current item can be unselected, so both are checked; callers take an empty name as no
// choice.
QString ReadText::Selected() const {
  const QListWidgetItem* item = List1->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// PublishOutMessage and SpeakOutMessage get no argument, so BotMessage must hold the text before
// either is called.
void ReadText::ReadAloud(QString text) {
  BotMessage = SpeakableText(std::move(text));
  MainInterface& main = Form<MainInterface>();
  main.PublishOutMessage();
  main.SpeakOutMessage();
}

void ReadText::Image1_Click() {
  const QString chosen = vexa::qt::Dialogs().OpenFileName(
      this, QString(), QString(), vexa::qt::QtFilterFromCommonDialog(QStringLiteral("Images Files (*.txt;)|*.txt")));
  if (chosen.isEmpty()) return;
  const QString name = QFileInfo(chosen).fileName();
  List1->addItem(name);
  const QString target = LibraryFolder() + "/" + name;
  if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) return;
  // The library's text of that name is replaced only by a whole copy: one
  // that fails (a file gone or unreadable, a full disk) leaves it as it was.
  const QString part = target + QStringLiteral(".part");
  // QFile::copy refuses to overwrite, so a .part left by an interrupted copy has to go first.
  QFile::remove(part);
  bool whole = QFile::copy(chosen, part);
  if (whole) {
    std::error_code error;
    // This rename can replace an existing target, which QFile::rename does not do; the error_code
    // form reports a failure without throwing.
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target).toStdString(), error);
    whole = !error;
  }
  if (!whole) QFile::remove(part);
}

void ReadText::Image2_Click() {
  const QString name = Selected();
  if (name.isEmpty()) {
    MsgBox(QStringLiteral("Please select a text file to read from the list or add one."));
    return;
  }
  // The flag decides, not the text: an empty file that was read is no error.
  bool read = false;
  const QString text = ReadUserText(LibraryFolder() + "/" + name, &read);
  if (!read) {
    MsgBox(QStringLiteral("The text file ") + name + QStringLiteral(" could not be read."));
    return;
  }
  ReadAloud(text);
}

void ReadText::Image3_Click() {
  // A reading in the user's role gives way as soon as the user is busy; the
  // companion's voice drops its line for a single blank, and the older
  // control stops.
  UserBusy = true;
  Form<MainInterface>().SilenceVoices();
}

void ReadText::Image4_Click() {
  const QString name = Selected();
  if (name.isEmpty()) {
    MsgBox(QStringLiteral("Please choose a file to delete from the list."));
    return;
  }
  const QString path = LibraryFolder() + "/" + name;
  // A file that is already gone counts as deleted and just loses its entry; one that cannot be
  // removed keeps it.
  if (QFile::exists(path) && !QFile::remove(path)) {
    MsgBox(QStringLiteral("The text file ") + name + QStringLiteral(" could not be deleted."));
    return;
  }
  // takeItem gives up the list's ownership, so the item must be deleted here.
  delete List1->takeItem(List1->currentRow());
}

void ReadText::Image5_Click() {
  if (!Text1->toPlainText().isEmpty()) ReadAloud(Text1->toPlainText());
}

void ReadText::Image6_Click() { Text1->clear(); }

void ReadText::Image7_Click() {
  if (Text1->toPlainText().isEmpty()) return;
  Text2->clear();
  // The box keeps its lines with LF; the chain reads them as CR LF.
  QString source = Text1->toPlainText();
  source.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // The chains are built first because the generator is passed only the output box, not the
  // source.
  BuildMarkovChains(source, 1);
  GenerateMarkovText(Text2, false);
}

void ReadText::Image8_Click() {
  if (Text4->text().isEmpty()) {
    MsgBox(QStringLiteral("Please name your new personality in the Name text box."));
    return;
  }
  TextToPersonality();
}
