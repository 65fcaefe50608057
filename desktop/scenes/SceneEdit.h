// Editing a scene file whole: the file of the current scene is read into
// SceneText, the old entries of the keys being changed are cut out, the new
// entries ("key=value;" and CR LF each) are put in front, and the whole text
// is written back ending with one CR LF. Keys are read at their first
// occurrence, so a new entry in front wins over any old one left behind.
#pragma once

#include <QString>
#include <QStringList>

// "Scenes\<SceneName>.scn" under the data folder; the empty text (so
// nothing is read or written) when the name holds a path part.
QString CurrentSceneFile();
// Reads the current scene's file into SceneText. False (SceneText kept)
// when it cannot be read.
bool ReadCurrentScene();
// Writes SceneText over the current scene's file, with a CR LF after it
// unless it already ends with one (so saving again never grows the file).
// False when it could not be written.
bool WriteCurrentScene();

// Cuts an entry out of the text by the key's first occurrence (exact case):
// the old entry runs from the key to the next ";", and every occurrence of
// it followed by ";" and CR LF is removed. An old entry whose ";" is not
// directly followed by CR LF stays. A key with no ";" after it changes
// nothing. Returns the old entry's text (key included, ";" not), or the
// empty text when the key is absent.
QString RemoveSceneEntry(QString& text, const QString& key);
// Removes every occurrence of exactly this text (exact case).
void RemoveSceneText(QString& text, const QString& exact);
// Every entry of the key (any case) gets the value: the old value, up to the
// entry's ";" or the end of its line, is replaced whole.
void SetSceneEntryValue(QString& text, const QString& key, const QString& value);
// "key" + value + ";" + CR LF in front of the text.
void PrependSceneEntry(QString& text, const QString& key, const QString& value);

// The names of the files of a folder under the data folder that match the
// pattern ("*.scn*", any case), in the folder's own order (by name), each
// less its last four characters. Empty when the folder is missing.
QStringList DataFolderNames(const QString& folder, const QString& pattern);
