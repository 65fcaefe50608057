// The character settings file as a file: where it lies, its text as it is
// written, how its bytes are read, its "Key=value" lines and the checks
// every value passes before the scene uses it. What the values do to the
// figures is Character3DSettings'.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

// "<documents>/Vexa4Pro/3DMedia/Data/Character3D.dat".
QString Character3DSettingsFile();

// The girl's morph weights the file keeps, each as a whole percentage (the
// kit's actor holds them).
struct Character3DMorphs {
  QString pellaro, bigBreasts, bigButt, elfEars;
};
// The file's text as it is written (without the closing line end the save
// adds): the figures' look as the 3D scene's state holds it, with the
// girl's morphs. The boy's switches have a line only while they are on.
QString Character3DText(const Character3DMorphs& morphs);

// The file holds a few dozen short lines: anything far larger is no
// settings file, and is not read into memory.
constexpr qint64 kLargestCharacter3DFile = 64 * 1024;

// The file's bytes, read only when it is a plain file of at most
// kLargestCharacter3DFile bytes (a pipe or device in its place is refused,
// not waited on); `why` says why not otherwise (empty: there is no file).
std::optional<std::string> ReadCharacter3DBytes(const QString& path, QString& why);

// The file's lines as key (lower case) and value, the first of each key;
// lines may end in CR LF, LF or CR, blank lines are skipped and lines
// without "=" are counted.
struct Character3DEntries {
  QHash<QString, QString> values;
  int damagedLines = 0;
  // The value of a key in any case, or none when the text lacks it.
  std::optional<QString> Value(const char* key) const;
};
Character3DEntries ParseCharacter3DText(const QString& text);

// Plain decimal digits only (no sign, blank, fraction or exponent), lo to hi.
std::optional<int> Character3DWholeNumber(const QString& v, int lo, int hi);
// "True" or "False" in any case.
std::optional<bool> Character3DSwitch(const QString& v);
// The word in lower case when it is one of `words` (lower case) in any
// case; empty otherwise.
QString OneOfWords(const QString& v, const QStringList& words);
// A name that can only be one file directly in its folder: no separator,
// no "..", no control character, at most 200 characters; and a file of that
// name (in any case, as the program finds its files) with the extension is
// in `folder`.
bool IsShippedFileName(const QString& name, const QString& folder, const QString& extension);
