// The music lists: the library "Data\mpfiles.dat" that a folder scan writes
// and the playlists "Data\<name>.mpd", all of one form: lines "<n>* <path>"
// numbered from 1, then "NumberFiles=<count>" and an empty line. The state
// here is how the lists reach the media player.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The current list the player steps through: the library or a playlist.
inline QString MusicFilesText;
// The library as the music-list window read it on its load.
inline QString MusicLibraryText;
// The track number the player's in-order step plays next.
inline int MusicTrackIndex = 0;
// The media file last handed to the player.
inline QString CurrentMusicFile;

inline const QString kMusicLibraryFile = QStringLiteral("Data\\mpfiles.dat");

// The count of a list text: the number after its first "NumberFiles=" (any
// case) up to the line end; nothing when the text has no such line.
std::optional<int> MusicListCount(const QString& text);
// The display names of the first `count` lines: each line's text after its
// last folder separator.
QStringList MusicDisplayNames(const QString& text, int count);
// The path of track `k`: behind the first blank after the first "<k>*"
// that starts a line. Nothing when no line starts with "<k>*".
std::optional<QString> MusicTrackPath(const QString& text, int k);
// The path of a display name: behind the "* " of the first track line whose
// text after its last folder separator is the whole name. Nothing when no
// line has that name.
std::optional<QString> MusicPathOfName(const QString& text, const QString& name);
// The path of the line at 0-based `row` of the track lines that
// MusicDisplayNames walks, when that line's display name is `name`; else the
// path MusicPathOfName finds. One name can stand in several folders (every
// album's "01 Intro.mp3"), and only the row tells which of them was chosen.
std::optional<QString> MusicPathOfRow(const QString& text, int row, const QString& name);
// The paths of the first `count` lines, as MusicDisplayNames walks them; an
// empty path for a line without "*".
QStringList MusicLinePaths(const QString& text, int count);
// A playlist's text from display names, each resolved against `library` as
// MusicPathOfName resolves it, except where `paths` gives the entry's own
// path (non-empty at its index); nothing when a name to resolve is not in
// the library (`missing` receives it).
std::optional<QString> PlaylistText(const QStringList& names, const QString& library, QString* missing = nullptr,
                                    const QStringList& paths = {});
// The file a list's path stands for. The lists are CP-1252 text, so a
// character of a file name that has no place there is stored as "?": a part
// of the path not found as written (nor without case) is the one entry of
// its folder whose name reads so in CP-1252. Several such entries match
// none, so that no other track plays in its place.
QString PlayableMediaPath(const QString& stored, const QString& appPath);
// The names of the saved playlists in "Data\", without ".mpd".
QStringList SavedPlaylistNames();

// Every value above back at its start.
inline void ResetMusicState() {
  MusicFilesText = {};
  MusicLibraryText = {};
  MusicTrackIndex = 0;
  CurrentMusicFile = {};
}
