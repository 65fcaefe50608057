// Player: the small borderless media player. It plays a file set as its
// control's URL and, when a file ends, steps through the current music list
// by its play mode: "Random", "Repeat" or "Straight" (list order). Its
// title strip drags the window and holds the picture buttons; its menu
// picture pops up the player's menu.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "controls/PictureBox.h"
#include "qt/timer.h"

class QAudioOutput;
class QFrame;
class QMediaPlayer;
class QVideoWidget;

// The player control: setting a path as its URL opens that file and starts
// playing it; the empty URL stops. It reports a new play state, 8 when the
// media has ended.
class MediaPlayerControl : public QObject {
  Q_OBJECT
 public:
  explicit MediaPlayerControl(QWidget* videoParent);
  QString URL() const { return url_; }
  void SetURL(const QString& url);
  QVideoWidget* Video() const { return video_; }
  // Tests see every URL instead of playing it; returns the previous hook.
  static std::function<void(const QString&)> SetUrlHook(std::function<void(const QString&)> hook);

 signals:
  void PlayStateChange(int newState);

 private:
  void EnsurePlayer();
  QWidget* videoParent_;
  QVideoWidget* video_ = nullptr;
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QString url_;
};

class Player : public QWidget {
  Q_OBJECT
 public:
  Player();

  QFrame* Frame1;
  PictureBox* Picture5;   // title strip
  PictureBox* Picture21;  // close
  PictureBox* Picture24;  // menu
  PictureBox* Picture25;  // stop
  PictureBox* Picture20;  // random
  PictureBox* Picture1;   // next in list order
  PictureBox* Image1;     // repeat switch
  PictureBox* Picture22;  // smaller
  PictureBox* Picture23;  // larger
  PictureBox* Picture3;   // hidden: the repeat picture
  QPushButton* Command1;
  QComboBox* Combo1;  // saved playlists
  MediaPlayerControl* wmp1;
  vexa::qt::Timer Timer1{1, false, this};

  QString PlayMode;

  // What the other folders ask of the window: a media file loaded into the
  // player, a saved playlist's name added to the list of them.
  void LoadMediaFile(const QString& file);
  void AddPlaylistName(const QString& name);
  // The media file loaded, the saved playlists' names listed.
  QString MediaFile() const { return wmp1->URL(); }
  QStringList PlaylistNames() const;

  void Form_Load();
  void PlayNextTrack();
  void Timer1_Timer();
  void wmp1_PlayStateChange(int newState);
  void Picture1_Click();
  void Picture20_Click();
  void Command1_Click();
  void Image1_Click();
  void Picture25_Click();
  void Picture21_Click();
  void Picture22_Click();
  void Picture23_Click();
  void Picture5_MouseDown(Qt::MouseButton button, int x, int y);
  void Picture5_MouseMove(Qt::MouseButtons held, int x, int y);
  void Picture24_MouseDown();
  void Picture24_MouseUp();
  void Combo1_Click();
  // Sets the window's height for PlayerSizeStep.
  void ApplySizeStep();

 private:
  void Step(const QString& mode);
  // Plays track `number` of the current list; false (after saying so) when
  // the list has no such track.
  bool PlayTrack(int number);
  short pressX_ = 0;
  short pressY_ = 0;
};
