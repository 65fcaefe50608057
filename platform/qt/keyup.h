// A text box's KeyUp as a window's handler means it: the release of a key
// that went down in that same box. A key that closes a message box goes
// down in the message box and comes up in the text box that gets the focus
// back; taken as that box's KeyUp, it would raise the same message again,
// over and over.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QSet>

namespace vexa::qt {

class KeyUpFilter {
 public:
  // Feed every event of the watched box; true for a KeyUp to handle.
  bool IsKeyUp(const QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
      down_.insert(static_cast<const QKeyEvent*>(event)->key());
      return false;
    }
    if (event->type() == QEvent::KeyRelease) return down_.remove(static_cast<const QKeyEvent*>(event)->key());
    // Focus lost while a key is down: its release belongs to another window.
    if (event->type() == QEvent::FocusOut) down_.clear();
    return false;
  }

 private:
  QSet<int> down_;
};

}  // namespace vexa::qt
