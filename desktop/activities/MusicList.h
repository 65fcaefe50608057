// MusicList: the music-list window. For now its list of scanned files only;
// the side-activities work fills in the rest of it.
#pragma once

#include <QListWidget>
#include <QWidget>

class MusicList : public QWidget {
  Q_OBJECT
 public:
  MusicList() {
    setObjectName(QStringLiteral("MusicList"));
    setWindowTitle(QStringLiteral("Music List"));
    resize(300, 400);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(8, 8, 284, 384);
  }
  QListWidget* List1;
};
