// The shell: opening a document or address with the user's programs,
// starting programs, and the special folders. Programs are always started
// with an argument vector, never through a command interpreter.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace vexa::qt {

// What the desktop does for us; replaced in tests.
class ShellBackend {
 public:
  virtual ~ShellBackend() = default;
  // Hands the address to the desktop's opener; false when it could not.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // Starts a program detached; false when it could not be started.
  virtual bool StartDetached(const QString& program, const QStringList& args, const QString& workingDir,
                             qint64* pid) = 0;
};

// QDesktopServices and QProcess::startDetached.
class QtShellBackend : public ShellBackend {
 public:
  bool OpenUrl(const QUrl& url) override;
  bool StartDetached(const QString& program, const QStringList& args, const QString& workingDir, qint64* pid) override;
};

ShellBackend& Shell();
// Installs `backend` (not owned; nullptr: the real one); returns the previous.
ShellBackend* SetShellBackend(ShellBackend* backend);

// Result codes of the shell's "open", as the system knows them: above 32
// success; 2 file not found; 31 no program associated with the type.
constexpr int kShellOk = 42;
constexpr int kShellFileNotFound = 2;
constexpr int kShellNoAssociation = 31;

// Opens a web address or a file with the user's program for it. A local path
// (absolute, or a file: address) must exist; a file of a type the system
// does not know has no program associated.
int ShellOpen(const QString& target);
// The scheme of a target that is an address ("https", "mailto", "file"), in
// lower case; the empty text for a path ("/x", "C:\x", "Docs\Docs.html").
QString AddressScheme(const QString& target);

// Splits a command line the way Windows programs read theirs: blanks
// separate arguments, double quotes group, \" is a literal quote.
QStringList SplitCommandLine(const QString& commandLine);
// Starts a program from a command line (its first word is the program);
// returns the process id, or 0 when it could not be started.
qint64 LaunchCommandLine(const QString& commandLine, const QString& workingDir = {});
qint64 Launch(const QString& program, const QStringList& args = {}, const QString& workingDir = {});

// The path of a shell special folder by its Windows number (CSIDL): 5 (or
// 0x0C) the documents folder, 0 or 0x10 the desktop, 0x0D music, 0x0E
// videos, 0x27 pictures, 0x1A / 0x1C application data, 0x28 the home folder,
// 0x14 fonts, 0x20 the temporary folder... The empty text for an unknown
// number. Paths have no trailing "/".
QString SpecialFolderPath(int csidl);

// A backend for tests: records every request and answers as told.
class ShellRecorder : public ShellBackend {
 public:
  ShellRecorder();
  ~ShellRecorder() override;
  struct Launched {
    QString program;
    QStringList args;
    QString workingDir;
  };
  std::vector<QUrl> opened;
  std::vector<Launched> launched;
  bool openSucceeds = true;
  bool startSucceeds = true;
  bool OpenUrl(const QUrl& url) override;
  bool StartDetached(const QString& program, const QStringList& args, const QString& workingDir, qint64* pid) override;

 private:
  ShellBackend* previous_;
};

}  // namespace vexa::qt
