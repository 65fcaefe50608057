// ChatLog: the chat log. For now an empty window under its name and caption;
// its subsystem's work fills it in.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class ChatLog : public QWidget {
  Q_OBJECT
 public:
  ChatLog() {
    setObjectName(QStringLiteral("ChatLog"));
    setWindowTitle(QStringLiteral("Chat Log"));
    resize(400, 300);
  }
};
