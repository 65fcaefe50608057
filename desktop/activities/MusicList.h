// MusicList: the music-list window. It shows the library (selecting an entry
// plays it), edits a playlist from library entries and loads, saves and
// deletes saved playlists. SaveList is its small window that saves the
// edited playlist under a new name.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "controls/PictureBox.h"

class MusicList : public QWidget {
  Q_OBJECT
 public:
  MusicList();

  QListWidget* List1;  // the library
  QListWidget* List2;  // the playlist being edited
  QListWidget* List3;  // the saved playlists
  QLabel* Label1;
  QLabel* Label2;         // what List2 holds
  QPushButton* Command1;  // Load
  QPushButton* Command2;  // Save
  QPushButton* Command3;  // Save As...
  QPushButton* Command4;  // Delete
  QPushButton* Command5;  // >
  QPushButton* Command6;  // Clear List
  QPushButton* Command7;  // X

  // The library shows these names, and no others.
  void ShowLibrary(const QStringList& names);
  QStringList LibraryNames() const;

  void Form_Load();
  void List1_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  // Appends the first `count` tracks of a list text to List2, each entry
  // keeping its own path, so that a name found in several folders is saved
  // as the track that was listed.
  void AddPlaylistEntries(const QString& text, int count);
  // Writes List2 as the playlist file `name`; false (after saying why) when
  // an entry is not in the library or the file cannot be written.
  bool WritePlaylist(const QString& name);
};

class SaveList : public QWidget {
  Q_OBJECT
 public:
  SaveList();

  PictureBox* Picture0;  // background
  QLabel* Label1;
  QLineEdit* Text1;
  PictureBox* Picture1;  // save

  void Form_Load();
  void Picture1_Click();
};
