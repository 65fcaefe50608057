/*
 * Builds a menu from a comma-separated list, runs it and turns the command number picked back into
 * text. Popup drives the steps in order: AddMenuItem fills menu_ and texts_, TrackMenu yields a
 * number, GetMenuItemText looks it up, and a new menu takes the place of the used one.
 */
#include "controls/DynamicPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

#include <stdexcept>

namespace {

DynamicPopupMenu::TrackHook& Hook() {
  static DynamicPopupMenu::TrackHook hook;
  return hook;
}

// The run time's Trim: blanks only, at both ends.
QString TrimBlanks(const QString& s) {
  qsizetype from = 0, to = s.size();
  while (from < to && s[from] == QLatin1Char(' ')) ++from;
  while (to > from && s[to - 1] == QLatin1Char(' ')) --to;
  return s.mid(from, to - from);
}

const char* const kCommand = "command";

}  // namespace

DynamicPopupMenu::DynamicPopupMenu(QWidget* parent) : QWidget(parent), menu_(std::make_unique<QMenu>()) {
  setObjectName(QStringLiteral("DynamicPopupMenu"));
  resize(0, 0);
}

// Defined here because the unique_ptr needs the complete QMenu to delete it.
DynamicPopupMenu::~DynamicPopupMenu() = default;

DynamicPopupMenu::TrackHook DynamicPopupMenu::SetTrackHook(TrackHook hook) {
  TrackHook before = std::move(Hook());
  Hook() = std::move(hook);
  return before;
}

void DynamicPopupMenu::AddMenuItem(int command, const QString& text) {
  QAction* action = text == QLatin1String("-") ? menu_->addSeparator() : menu_->addAction(text);
  action->setProperty(kCommand, command);
  if (command < 0 || command >= int(texts_.size())) throw std::out_of_range("Subscript out of range");
  texts_[command] = text;
}

int DynamicPopupMenu::TrackMenu() {
  QWidget* owner = QApplication::activeWindow();
  if (!owner) throw std::runtime_error("no active window to own the menu");
  // The hook is asked after the owner check, so a test needs an active window too.
  if (Hook()) return Hook()(*menu_);
  QAction* picked = menu_->exec(QCursor::pos());
  // A dismissed menu gives 0, whose text stays empty because Popup numbers from 1.
  return picked ? picked->property(kCommand).toInt() : 0;
}

QString DynamicPopupMenu::GetMenuItemText(int command) const {
  if (command < 0 || command > 999) return QStringLiteral("UNKNOWN");
  return texts_[command];
}

QString DynamicPopupMenu::Popup(QString mItems) {
  if (TrimBlanks(mItems).isEmpty()) return {};
  const QStringList pieces = mItems.split(QLatin1Char(','));
  // Empty pieces use up a number: "Open,,Close" makes commands 1 and 3.
  for (int k = 1; k <= pieces.size(); ++k) {
    const QString piece = TrimBlanks(pieces[k - 1]);
    if (!piece.isEmpty()) AddMenuItem(k, piece);
  }
  const QString text = GetMenuItemText(TrackMenu());
  menu_ = std::make_unique<QMenu>();
  return text;
}
