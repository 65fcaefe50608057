// DynamicPopupMenu: a control without a surface of its own that shows a
// popup menu built from a comma-separated list at the mouse pointer, waits
// until an entry is picked or the menu dismissed, and returns the text of
// the entry picked.
//
// Piece k of the list (counting from 1, empty pieces included) is entry k;
// a piece that is "-" after trimming is a separator line, an empty one gets
// no entry. A "&" marks the following letter as the entry's access key.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QMenu;

class DynamicPopupMenu : public QWidget {
  Q_OBJECT
 public:
  explicit DynamicPopupMenu(QWidget* parent = nullptr);
  ~DynamicPopupMenu() override;

  // The menu the control holds now; every Popup that shows a menu replaces
  // it by a new, empty one.
  QMenu* hwnd() const { return menu_.get(); }

  // Shows the entries and returns the text of the one picked, or the empty
  // text when the menu was dismissed or the list holds nothing but blanks
  // (then no menu is shown). The owner is the program's active window.
  // Throws std::out_of_range when a non-empty piece is numbered 1000 or more
  // and std::runtime_error when no window of the program is active; the
  // entries appended before stay in the menu, which is neither shown nor
  // replaced then.
  QString Popup(QString mItems);

  // Tests answer the menu instead of a user: the hook gets the menu about to
  // be shown and returns the command number picked (0 for none).
  using TrackHook = std::function<int(QMenu& menu)>;
  static TrackHook SetTrackHook(TrackHook hook);

 private:
  void AddMenuItem(int command, const QString& text);
  int TrackMenu();
  QString GetMenuItemText(int command) const;

  std::unique_ptr<QMenu> menu_;
  // Texts by command number; never cleared, index 0 stays empty.
  std::array<QString, 1000> texts_;
};
