// Player: the media player window (borderless). For now its playlist box and
// its media control; the side-activities work fills in the rest of it.
#pragma once

#include <QAudioOutput>
#include <QComboBox>
#include <QMediaPlayer>
#include <QWidget>

class Player : public QWidget {
  Q_OBJECT
 public:
  Player() {
    setObjectName(QStringLiteral("Player"));
    setWindowTitle(QStringLiteral("Player"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(320, 120);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(8, 8, 304, 24);
    wmp1 = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    wmp1->setAudioOutput(audio_);
  }
  QComboBox* Combo1;     // playlists
  QMediaPlayer* wmp1;    // setting a source and playing starts a file

 private:
  QAudioOutput* audio_;
};
