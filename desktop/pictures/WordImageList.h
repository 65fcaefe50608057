// The word pictures' keyword list, "WordImages\WordImages.Cfg": one line
// "<picture>= <keywords>" per picture of the folder "WordImages", lines
// ended by CR LF, the list closed by the end marker "=&@". Its text lives in
// WordImagesCfgText; the editor (ImageEd) shows and changes it, the reply's
// picture step matches replies against it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// "WordImages\WordImages.Cfg", as the data folder's files are named.
QString WordImagesCfgFile();
// The pictures of the folder: ordinary files matching "*.jpg*", by name in
// any case; none while the folder is missing.
QStringList WordImageFiles();

// The list's load: WordImagesCfgText takes the file's text when it can be
// read (and keeps what it held otherwise). True when the file is there but
// cannot be read.
bool ReadWordImageList();
// The rest of the load: the text made to begin with a line end, the lines
// of pictures that are gone pruned, and the text written whole. A missing
// folder leaves the file unwritten, and so does a file that is there but
// could not be read (`unreadable`): the text in memory would take the place
// of the keywords it holds. Gives the text that says why the list was left
// unwritten, or none.
std::optional<QString> PruneAndWriteWordImageList(bool unreadable);

// The matching of one matcher call over the keyword list: `words` as split
// from the reply, phrases of `phraseWords` adjacent words starting at the
// first 80 words. Appends every candidate picture (once per counting keyword
// occurrence) to `candidates`; returns true when some phrase passed the gate.
bool FindWordImageCandidates(const QString& cfg, const QStringList& words, int phraseWords, QStringList& candidates);
// The keyword list's load-time pruning: the lines of pictures that `exists`
// does not find are removed with every identical line.
void PruneWordImages(QString& cfg, const std::function<bool(const QString&)>& exists);
// Save's change of the list: the picture's line rewritten (or appended before
// the end marker), then blanks and empty lines collapsed.
void SaveWordImageLine(QString& cfg, const QString& name, const QString& keywords);
// The keywords of a picture's line (with the blank after "="), or the empty
// text.
QString WordImageKeywords(const QString& cfg, const QString& name);
