// Every message box and common dialog of the program goes through one
// service, so that tests can answer them. The program uses QtDialogService;
// tests install a DialogRecorder.
#pragma once

#include "base/hooks.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace vexa::qt {

// Message-box flags and answers: the Windows values (the old MsgBox's vb*
// constants are the same numbers). The common ones live in base/hooks.h.
constexpr int kMbAbortRetryIgnore = 0x2;
constexpr int kMbYesNoCancel = 0x3;
constexpr int kMbRetryCancel = 0x5;
constexpr int kMbDefButton2 = 0x100;
constexpr int kMbDefButton3 = 0x200;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Shows a box with the buttons and icon of `flags`; returns the button's id
  // (kIdOk, kIdCancel, kIdYes ...). Closing the box answers Cancel (or No,
  // or OK when those are the only buttons).
  virtual int MessageBox(QWidget* owner, const QString& text, const QString& caption, int flags) = 0;
  // File dialogs: `filter` in Qt's form ("Text (*.txt);;All (*)"); the empty
  // text on cancel.
  virtual QString OpenFileName(QWidget* owner, const QString& title, const QString& folder, const QString& filter) = 0;
  virtual QString SaveFileName(QWidget* owner, const QString& title, const QString& folder, const QString& filter) = 0;
  // A folder picker; the empty text on cancel.
  virtual QString FolderName(QWidget* owner, const QString& title, const QString& folder) = 0;
  // An open dialog for a program to start: it lists folders and the files
  // this user may run (the executable bit), whatever their names, as
  // "*.exe" lists the programs on Windows. The empty text on cancel.
  virtual QString OpenProgramName(QWidget* owner, const QString& title, const QString& folder) = 0;
  // Font and colour pickers: the chosen value, or nothing on cancel. The font
  // dialog offers the effects (underline, strikethrough) and, when `color`
  // is given, the text colour too: it starts from *color and receives the
  // colour chosen on OK.
  virtual std::optional<QFont> ChooseFont(QWidget* owner, const QFont& initial, QColor* color = nullptr) = 0;
  virtual std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial) = 0;
  // The old InputBox: a prompt and a line to type in; the text typed, or the
  // empty text on cancel.
  virtual QString InputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& initial) = 0;
};

// The real dialogs: QMessageBox, QFileDialog, QFontDialog, QColorDialog.
class QtDialogService : public DialogService {
 public:
  int MessageBox(QWidget* owner, const QString& text, const QString& caption, int flags) override;
  QString OpenFileName(QWidget* owner, const QString& title, const QString& folder, const QString& filter) override;
  QString SaveFileName(QWidget* owner, const QString& title, const QString& folder, const QString& filter) override;
  QString FolderName(QWidget* owner, const QString& title, const QString& folder) override;
  QString OpenProgramName(QWidget* owner, const QString& title, const QString& folder) override;
  std::optional<QFont> ChooseFont(QWidget* owner, const QFont& initial, QColor* color = nullptr) override;
  std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial) override;
  QString InputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& initial) override;
};

// The service in use (a QtDialogService unless one was installed).
DialogService& Dialogs();
// Installs `service` (not owned; nullptr goes back to the real dialogs) and
// returns the previous one.
DialogService* SetDialogService(DialogService* service);

// The old MsgBox: the caption defaults to the program's name.
int MsgBox(const QString& prompt, int flags = vexa::kMbOk, const QString& caption = {});

// "Text files|*.txt;*.dat|All|*.*" (the common dialog's form) as a Qt filter.
QString QtFilterFromCommonDialog(const QString& filter);

// A service for tests: records every request and answers from queues
// (a box with no queued answer answers its first button, a dialog with none
// is cancelled). Installs itself for its lifetime.
class DialogRecorder : public DialogService {
 public:
  struct Request {
    QString kind;     // "box", "open", "save", "folder", "program", "font", "color", "input"
    QString text;     // box text, or dialog title
    QString caption;  // box caption, or start folder
    int flags = 0;    // box flags
    QWidget* owner = nullptr;
  };

  DialogRecorder();
  ~DialogRecorder() override;

  std::vector<Request> requests;
  std::deque<int> boxAnswers;
  std::deque<QString> fileAnswers;  // open, save, folder and program dialogs
  std::deque<std::optional<QFont>> fontAnswers;
  std::deque<std::optional<QColor>> colorAnswers;  // also the colour of a font dialog's OK
  std::deque<QString> inputAnswers;                // input boxes ("input" requests); none queued: cancelled

  // The requests of one kind, in order.
  std::vector<Request> Of(const QString& kind) const;

  int MessageBox(QWidget* owner, const QString& text, const QString& caption, int flags) override;
  QString OpenFileName(QWidget* owner, const QString& title, const QString& folder, const QString& filter) override;
  QString SaveFileName(QWidget* owner, const QString& title, const QString& folder, const QString& filter) override;
  QString FolderName(QWidget* owner, const QString& title, const QString& folder) override;
  QString OpenProgramName(QWidget* owner, const QString& title, const QString& folder) override;
  std::optional<QFont> ChooseFont(QWidget* owner, const QFont& initial, QColor* color = nullptr) override;
  std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial) override;
  QString InputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& initial) override;

 private:
  QString NextFile(const QString& kind, QWidget* owner, const QString& title, const QString& folder);
  DialogService* previous_;
};

// The id a box with `flags` answers for its first button, and for being
// closed without a choice.
int FirstButtonId(int flags);
int EscapeButtonId(int flags);

}  // namespace vexa::qt
