/*
 * Turns Windows-style box flags and dialog requests into Qt dialogs, or into scripted answers when
 * a recorder is installed. Calls reach the service through Dialogs(), which looks at one
 * unsynchronised global pointer each time, so an installed service takes effect from the next
 * call. The flag decoders are shared by the real box and the recorder, which keeps button order,
 * first button and escape answer the same in both. The real font dialog translates font names on
 * the way in and back on the way out, while the recorder notes each request before it takes an
 * answer from its queues.
 */
#include "qt/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace vexa::qt {
namespace {

// The sixteen colours of the common font dialog's colour list.
constexpr std::pair<const char*, QRgb> kFontColors[] = {
    {"Black", 0xFF000000},  {"Maroon", 0xFF800000},  {"Green", 0xFF008000}, {"Olive", 0xFF808000},
    {"Navy", 0xFF000080},   {"Purple", 0xFF800080},  {"Teal", 0xFF008080},  {"Gray", 0xFF808080},
    {"Silver", 0xFFC0C0C0}, {"Red", 0xFFFF0000},     {"Lime", 0xFF00FF00},  {"Yellow", 0xFFFFFF00},
    {"Blue", 0xFF0000FF},   {"Fuchsia", 0xFFFF00FF}, {"Aqua", 0xFF00FFFF},  {"White", 0xFFFFFFFF},
};

// The folders and the files this user may run.
class ProgramFilesOnly : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  // Folders pass first, whatever their permissions, so the user can still walk down to a program.
  // Anything else must be a regular file with execute permission. With a source model of another
  // type there is no file to judge, and the row is kept.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    return info.isDir() || (info.isFile() && info.isExecutable());
  }
};

// Built on first use and kept until the program ends, so the reference Dialogs() hands out stays
// valid.
QtDialogService& RealDialogs() {
  static QtDialogService service;
  return service;
}

// Null means the real dialogs. The pointer does not own its target: whoever installs a service
// must take it out again before that service is destroyed.
DialogService* g_service = nullptr;

// Ties Qt's button to the Windows id that callers compare against.
struct ButtonSpec {
  QMessageBox::StandardButton button;
  int id;
};

// The low four bits select the button set, and the order here matters: the first entry is the
// recorder's answer when none is queued, the last may be the escape answer, and the default-button
// flags count along this list. Values without a case, 0 among them, give a lone OK, so the list is
// never empty and front() and back() can be used on it without a check.
std::vector<ButtonSpec> ButtonsOf(int flags) {
  using B = QMessageBox;
  switch (flags & 0xF) {
    case vexa::kMbOkCancel: return {{B::Ok, vexa::kIdOk}, {B::Cancel, vexa::kIdCancel}};
    case kMbAbortRetryIgnore: return {{B::Abort, kIdAbort}, {B::Retry, kIdRetry}, {B::Ignore, kIdIgnore}};
    case kMbYesNoCancel: return {{B::Yes, vexa::kIdYes}, {B::No, vexa::kIdNo}, {B::Cancel, vexa::kIdCancel}};
    case vexa::kMbYesNo: return {{B::Yes, vexa::kIdYes}, {B::No, vexa::kIdNo}};
    case kMbRetryCancel: return {{B::Retry, kIdRetry}, {B::Cancel, vexa::kIdCancel}};
    default: return {{B::Ok, vexa::kIdOk}};
  }
}

// The icon sits in the second group of four bits, apart from the buttons and the default-button
// flags, so each part can be decoded alone.
QMessageBox::Icon IconOf(int flags) {
  switch (flags & 0xF0) {
    case vexa::kMbIconError: return QMessageBox::Critical;
    case vexa::kMbIconQuestion: return QMessageBox::Question;
    case vexa::kMbIconWarning: return QMessageBox::Warning;
    case vexa::kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Settings name fonts as the system does ("Arial", "Times New Roman"); here
// such a name is an alias of a face of another name that stands in for it,
// and the font dialog lists only real faces. Started on the bare name, the
// dialog would show some other face, and confirming it unchanged would swap
// the user's font for that one. It starts on the face standing in for the
// name, and a choice that keeps that face answers the name itself.
QFont AsListed(const QFont& initial) {
  // Family names are compared without regard to case, so "arial" counts as listed where "Arial"
  // is. Otherwise QFontInfo tells which face Qt really uses for the name, and only the family is
  // replaced: size, weight and effects carry over.
  if (QFontDatabase::families().contains(initial.family(), Qt::CaseInsensitive)) return initial;
  QFont listed = initial;
  listed.setFamily(QFontInfo(initial).family());
  return listed;
}

// Undoes AsListed after the choice. If "Arial" was shown as face F and the user picks F in bold,
// the result is "Arial" in bold; picking another face G returns G. When the two families are equal
// nothing was substituted, and the choice passes through as it is.
QFont AsNamed(QFont chosen, const QFont& initial, const QFont& listed) {
  if (listed.family() != initial.family() && chosen.family() == listed.family()) chosen.setFamily(initial.family());
  return chosen;
}

}  // namespace

int FirstButtonId(int flags) { return ButtonsOf(flags).front().id; }

// Cancel wins wherever the set has it, and a lone OK answers itself. For the rest the last entry
// counts: No for Yes/No, Ignore for Abort/Retry/Ignore.
int EscapeButtonId(int flags) {
  const auto buttons = ButtonsOf(flags);
  for (const auto& b : buttons)
    if (b.id == vexa::kIdCancel) return b.id;
  if (buttons.size() == 1) return buttons.front().id;
  // Yes/No and Abort/Retry/Ignore boxes cannot be dismissed; a forced close
  // counts as the last button.
  return buttons.back().id;
}

DialogService& Dialogs() { return g_service ? *g_service : RealDialogs(); }

// Returning the old pointer lets a caller restore it later, which is how recorders can be nested.
DialogService* SetDialogService(DialogService* service) {
  DialogService* previous = g_service;
  g_service = service;
  return previous;
}

int MsgBox(const QString& prompt, int flags, const QString& caption) {
  return Dialogs().MessageBox(nullptr, prompt, caption.isEmpty() ? QCoreApplication::applicationName() : caption,
                              flags);
}

// Walks the text in pairs of description and patterns: "Text files|*.txt;*.dat|All|*.*" becomes
// "Text files (*.txt *.dat);;All (*)". A last part without a partner is dropped.
QString QtFilterFromCommonDialog(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Brings both pattern lists to one form, separated by single spaces, so that "*.txt; *.dat" and
  // "*.txt;*.dat" compare equal below.
  const auto listed = [](QString patterns) {
    return patterns.replace(QLatin1Char(';'), QLatin1Char(' ')).simplified();
  };
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = listed(parts[i + 1]);
    // Read as a plain wildcard, "*.*" would ask for a dot in the name, while the common dialog
    // means every file by it. The comparison below uses the patterns before this change, so "All
    // (*.*)" is still recognised and ends as "All (*)".
    const QString group =
        QLatin1Char('(') + (patterns == QLatin1String("*.*") ? QStringLiteral("*") : patterns) + QLatin1Char(')');
    // A description that already shows its patterns ("CSV Files (*.csv)")
    // gets them once, in the form the dialog reads.
    QString description = parts[i].trimmed();
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && description.endsWith(QLatin1Char(')')) &&
        listed(description.mid(open + 1, description.size() - open - 2)) == patterns)
      description = description.left(open).trimmed();
    out << (description.isEmpty() ? group : description + QLatin1Char(' ') + group);
  }
  return out.join(QStringLiteral(";;"));
}

int QtDialogService::MessageBox(QWidget* owner, const QString& text, const QString& caption, int flags) {
  QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, owner);
  const auto buttons = ButtonsOf(flags);
  std::vector<std::pair<QAbstractButton*, int>> ids;
  // Keeps each button with its id in the order of ButtonsOf. Qt may arrange the buttons
  // differently on screen, so the default is picked by this list and not by position.
  for (const auto& b : buttons) ids.emplace_back(box.addButton(b.button), b.id);
  // The third-button flag is tested first and wins if both are set. With Yes/No/Cancel and 0x100
  // the index is 1, so No is the default; an index past the end, such as 2 for OK/Cancel, sets no
  // default here.
  const size_t def = (flags & kMbDefButton3) ? 2 : (flags & kMbDefButton2) ? 1 : 0;
  if (def < ids.size()) box.setDefaultButton(static_cast<QPushButton*>(ids[def].first));
  const int escape = EscapeButtonId(flags);
  for (const auto& [button, id] : ids)
    if (id == escape) box.setEscapeButton(button);
  box.exec();
  for (const auto& [button, id] : ids)
    if (box.clickedButton() == button) return id;
  // Reached when no button of the list was clicked, so closing the box gives the same id as its
  // escape button.
  return escape;
}

QString QtDialogService::InputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& initial) {
  bool ok = false;
  const QString text = QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, initial, &ok);
  // A cancel and an OK on an empty line both give an empty text, so callers that test isEmpty()
  // treat them alike.
  return ok ? text : QString();
}

QString QtDialogService::OpenFileName(QWidget* owner, const QString& title, const QString& folder,
                                      const QString& filter) {
  return QFileDialog::getOpenFileName(owner, title, folder, filter);
}

QString QtDialogService::SaveFileName(QWidget* owner, const QString& title, const QString& folder,
                                      const QString& filter) {
  return QFileDialog::getSaveFileName(owner, title, folder, filter);
}

QString QtDialogService::FolderName(QWidget* owner, const QString& title, const QString& folder) {
  return QFileDialog::getExistingDirectory(owner, title, folder, QFileDialog::ShowDirsOnly);
}

QString QtDialogService::OpenProgramName(QWidget* owner, const QString& title, const QString& folder) {
  QFileDialog dialog(owner, title, folder);
  // Only Qt's own dialog takes a filter on what a file is rather than on
  // its name.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Lets every name through, since programs here need no extension; the proxy model decides what
  // is shown.
  dialog.setNameFilter(QStringLiteral("Programs (*)"));
  // The dialog is the model's parent and deletes it when this function returns.
  dialog.setProxyModel(new ProgramFilesOnly(&dialog));
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

std::optional<QFont> QtDialogService::ChooseFont(QWidget* owner, const QFont& initial, QColor* color) {
  const QFont listed = AsListed(initial);
  // Without a colour to choose, Qt's ready-made font dialog is enough.
  if (!color) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, listed, owner);
    if (!ok) return std::nullopt;
    return AsNamed(font, initial, listed);
  }
  // The font dialog with a colour list below it, as the common font dialog
  // offers its colours among the effects.
  QDialog dialog(owner);
  dialog.setWindowTitle(QFontDialog::tr("Select Font"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* fonts = new QFontDialog(listed, &dialog);
  // The outer dialog has its own OK and Cancel below the colour list, so the font part must not
  // show a second pair.
  fonts->setOptions(QFontDialog::NoButtons);
  // A QDialog is a window of its own by default; this flag makes it an ordinary child that the
  // layout can hold.
  fonts->setWindowFlags(Qt::Widget);
  fonts->setSizeGripEnabled(false);
  // Enter and Escape inside the font part answer for the whole dialog (on
  // their own they would only close that part).
  QObject::connect(fonts, &QDialog::accepted, &dialog, &QDialog::accept);
  QObject::connect(fonts, &QDialog::rejected, &dialog, &QDialog::reject);
  layout->addWidget(fonts);
  auto* row = new QHBoxLayout;
  auto* colors = new QComboBox(&dialog);
  colors->setObjectName(QStringLiteral("colors"));
  auto* label = new QLabel(QStringLiteral("&Color:"), &dialog);
  label->setBuddy(colors);
  row->addWidget(label);
  row->addWidget(colors, 1);
  layout->addLayout(row);
  const auto swatch = [](const QColor& c) {
    QPixmap p(16, 12);
    p.fill(c);
    return QIcon(p);
  };
  // Each entry carries its QColor as item data. The search for the starting colour and the reading
  // of the result both use that data, never the shown name.
  for (const auto& [name, rgb] : kFontColors) colors->addItem(swatch(QColor(rgb)), QLatin1String(name), QColor(rgb));
  const QColor start(color->rgb());  // opaque, as the list holds its colours
  int current = colors->findData(start);
  // A colour outside the list gets an entry of its own at the top. Without it, confirming the
  // dialog unchanged would replace the user's colour with one of the listed ones.
  if (current < 0) {
    colors->insertItem(0, swatch(start), QStringLiteral("Custom"), start);
    current = 0;
  }
  colors->setCurrentIndex(current);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->setObjectName(QStringLiteral("buttons"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Leaves before *color is written, so a cancel keeps the caller's colour.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  *color = colors->currentData().value<QColor>();
  return AsNamed(fonts->currentFont(), initial, listed);
}

std::optional<QColor> QtDialogService::ChooseColor(QWidget* owner, const QColor& initial) {
  const QColor color = QColorDialog::getColor(initial, owner);
  // Qt reports a cancel as an invalid colour, which becomes "no value" here.
  if (!color.isValid()) return std::nullopt;
  return color;
}

// Installing and remembering the former service happen in one step. Nested recorders must end in
// reverse order, or a destructor would put back a service that is no longer the right one.
DialogRecorder::DialogRecorder() : previous_(SetDialogService(this)) {}

DialogRecorder::~DialogRecorder() { SetDialogService(previous_); }

std::vector<DialogRecorder::Request> DialogRecorder::Of(const QString& kind) const {
  std::vector<Request> out;
  for (const auto& r : requests)
    if (r.kind == kind) out.push_back(r);
  return out;
}

// The prompt is stored as the request's text and the title as its caption. The initial text is
// neither recorded nor used as an answer.
QString DialogRecorder::InputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& initial) {
  (void)initial;
  requests.push_back({QStringLiteral("input"), prompt, title, 0, owner});
  if (inputAnswers.empty()) return {};
  const QString answer = inputAnswers.front();
  inputAnswers.pop_front();
  return answer;
}

int DialogRecorder::MessageBox(QWidget* owner, const QString& text, const QString& caption, int flags) {
  requests.push_back({QStringLiteral("box"), text, caption, flags, owner});
  // With no answer queued the box counts as its first button, not its escape button: Yes/No gives
  // Yes. A queued id is returned as it is, without a check against the buttons in the flags.
  if (boxAnswers.empty()) return FirstButtonId(flags);
  const int answer = boxAnswers.front();
  boxAnswers.pop_front();
  return answer;
}

// All four file and folder dialogs draw on one queue, so answers must be queued in the order the
// dialogs open, whatever their kind. A queued empty text acts as a cancel. The name filter is not
// recorded.
QString DialogRecorder::NextFile(const QString& kind, QWidget* owner, const QString& title, const QString& folder) {
  requests.push_back({kind, title, folder, 0, owner});
  if (fileAnswers.empty()) return {};
  QString answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

QString DialogRecorder::OpenFileName(QWidget* owner, const QString& title, const QString& folder, const QString&) {
  return NextFile(QStringLiteral("open"), owner, title, folder);
}

QString DialogRecorder::SaveFileName(QWidget* owner, const QString& title, const QString& folder, const QString&) {
  return NextFile(QStringLiteral("save"), owner, title, folder);
}

QString DialogRecorder::FolderName(QWidget* owner, const QString& title, const QString& folder) {
  return NextFile(QStringLiteral("folder"), owner, title, folder);
}

QString DialogRecorder::OpenProgramName(QWidget* owner, const QString& title, const QString& folder) {
  return NextFile(QStringLiteral("program"), owner, title, folder);
}

std::optional<QFont> DialogRecorder::ChooseFont(QWidget* owner, const QFont&, QColor* color) {
  requests.push_back({QStringLiteral("font"), {}, {}, 0, owner});
  if (fontAnswers.empty()) return std::nullopt;
  auto answer = fontAnswers.front();
  fontAnswers.pop_front();
  // A colour answer is used up only when the font was accepted and the caller asked for a colour;
  // a cancelled font dialog leaves it queued for the next request. An empty colour entry is used
  // up too, but leaves *color unchanged.
  if (answer && color && !colorAnswers.empty()) {
    if (colorAnswers.front()) *color = *colorAnswers.front();
    colorAnswers.pop_front();
  }
  return answer;
}

// Shares its queue with the font dialog's colours, so a test that uses both must queue them in the
// order they are asked for.
std::optional<QColor> DialogRecorder::ChooseColor(QWidget* owner, const QColor&) {
  requests.push_back({QStringLiteral("color"), {}, {}, 0, owner});
  if (colorAnswers.empty()) return std::nullopt;
  auto answer = colorAnswers.front();
  colorAnswers.pop_front();
  return answer;
}

}  // namespace vexa::qt
