// Reading and writing the values of the settings file "Data\Settings.dat":
// one "Key=value" line per setting, each ended by CR LF.
//
// A key is found at its first occurrence anywhere in the text, without
// regard to case (the search is not tied to the start of a line); its value
// runs from just after the key up to the next CR LF. A key on a last line
// with no CR LF after it is not read. A switch is on when its key followed
// by "True" is present.
//
// Numbers are written with "." as the decimal separator whatever the locale,
// and read back with "." or ",", so a file moves between locales unchanged.
#pragma once

#include <QString>

#include <optional>
#include <vector>

// The value after `key` (which ends in "="), or nullopt when the key is
// absent or has no CR LF after it.
std::optional<QString> SettingValue(const QString& text, const QString& key);
// True when `keyAndValue` ("Talkative=True") occurs in the text, any case.
bool SettingPresent(const QString& text, const QString& keyAndValue);

// Number conversions of setting values, as the program's number reader
// does them: blanks around the number are ignored, "." or "," separates the
// fraction, a whole-number type rounds half to even, and a value out of the
// type's range or no number at all (the empty text too) gives nullopt.
std::optional<short> SettingShort(const QString& value);
std::optional<int> SettingLong(const QString& value);
std::optional<float> SettingSingle(const QString& value);
std::optional<double> SettingDouble(const QString& value);

// Writes a fraction with "." and no more digits than it needs ("36",
// "0.5").
QString SettingNumber(double value);

// The chatbot key as stored: protected for the current user. When no
// protection can be had the key is not written at all rather than in clear
// text (empty result).
QString ProtectSettingSecret(const QString& clear);
// Reads a stored key back; a value that is not protected for this user is
// taken as the key in clear text.
QString UnprotectSettingSecret(const QString& stored);

// A text file of the system read whole (CP-1252), the path resolved against
// the data folder as AppFile does. A file that cannot be read gives the
// empty text and, when `ok` is given, false there.
QString ReadWholeText(const QString& path, bool* ok = nullptr);
// A text of the user's own from outside the system's files (a text to read
// aloud or to make a personality from, a table to import), read whole: as
// UTF-8 when it is valid UTF-8 holding a character beyond ASCII, as the
// editors of this system write, else as CP-1252; a UTF-8 byte-order mark is
// left out, and every LF or CR that stands alone becomes the CR LF that the
// system's own texts break their lines with.
QString ReadUserText(const QString& path, bool* ok = nullptr);
// True when the path names an existing file.
bool DataFileExists(const QString& path);
// Replaces the file with the text as CP-1252, through the atomic save, the
// path resolved as ReadWholeText does. False when it could not be written
// (the old file is then untouched).
bool SaveWholeText(const QString& path, const QString& text, int* error = nullptr);
// What the user is told when a file could not be saved: the file, the cause
// in plain words (`error` is the errno of the failure) and that its earlier
// content is kept.
QString SaveFailureText(const QString& path, int error);
// The cause alone, in the same plain words ("the disk is full").
QString SaveFailureCause(int error);
// SaveWholeText that tells the user in a message box when the file could
// not be written.
bool SaveWholeTextOrSay(const QString& path, const QString& text);

// While one lives, a failed save that would be told in a box
// (SaveWholeTextOrSay, TellSaveFailure) is kept here instead, so that one
// question can name every file a step could not save (the exit's).
class SaveFailureCollector {
 public:
  struct Failure {
    QString path;
    int error = 0;
  };
  SaveFailureCollector();
  ~SaveFailureCollector();
  SaveFailureCollector(const SaveFailureCollector&) = delete;
  SaveFailureCollector& operator=(const SaveFailureCollector&) = delete;
  std::vector<Failure> failures;
  static SaveFailureCollector* Active();

 private:
  SaveFailureCollector* previous_;
};
// Tells that `path` could not be saved (`error`: its errno): in a box, or to
// the collector that lives.
void TellSaveFailure(const QString& path, int error);
// The files by cause, one sentence a cause: "Vexa.mem and Settings.dat could
// not be saved: the disk is full."
QString SaveFailuresText(const std::vector<SaveFailureCollector::Failure>& failures);
// The characters of `text` that CP-1252 has no byte for, each once, in the
// order they come; empty when there are none. The files write such a
// character as "?": a name holding one is not found again under itself, in
// the file that holds it or in the settings file that remembers it.
QString CharactersOutsideCp1252(const QString& text);
// The message that refuses a name holding such `characters`.
QString NameOutsideCp1252Text(const QString& characters);
// What the user is told when a change is not written because its file is
// there but could not be read: the file and that it keeps its content.
QString ChangeNotWrittenText(const QString& path);
// The whole text of a file that is about to be changed and written back:
// the empty text when there is no such file; nullopt, after a message box
// that says so, when the file is there but cannot be read, since the change
// written back would take the place of everything the file holds.
std::optional<QString> ReadForChange(const QString& path);
