// The typed turn that both input boxes share (the main window's and the
// chat window's), and the talkative and time-limit timers of the main
// window. Turns run on timer ticks, not in the key events: the key event
// arms the timer, its first tick shows the thinking picture, its second runs
// the turn, so the picture is painted before the work starts.
#pragma once

#include <QString>

#include <functional>

class PictureBox;
class QPlainTextEdit;

namespace vexa::qt {
class Timer;
}

// The typed line with its line ends removed.
QString CleanTypedLine(QString text);
// True for a line that is no turn: blank, or a single key.
bool IsNoTurnLine(const QString& cleaned);

// One tick of a typed-turn timer (MainInterface.Timer25, ChatWindow.Timer25),
// reading and emptying `input`. `ticks` is the handler's own tick counter.
// A turn that falls due while another runs is held back: the timer stays on
// and the turn starts on a later tick, after the running one has returned.
// A Plain line (the desktop view's) skips the spelling step and leaves
// UserMessageCopy as the last main or chat line set it.
enum class TypedLine { Main, Plain };
void TypedTurnTick(QPlainTextEdit* input, vexa::qt::Timer& timer, int& ticks, TypedLine kind = TypedLine::Main);
// The same for a line that its window reads, empties and stops the ticks
// of through its own operations.
struct TypedLineBox {
  std::function<QString()> text;
  std::function<void()> clear;
  std::function<void()> stopTicks;
};
void TypedTurnTick(const TypedLineBox& box, int& ticks, TypedLine kind = TypedLine::Main);

// Forgets a half-run typed turn of the chat window (a new chat window).
void ResetChatTurnTicks();
// Forgets the main window's half-run typed and talkative turns (a new main
// window).
void ResetMainTurnTicks();

// The pause picture of talkative mode, in either window.
void TogglePauseImage(PictureBox* image);
// The same for a window that shows the picture itself: `showPaused` is told
// whether the paused state's picture shows.
void TogglePause(const std::function<void(bool)>& showPaused);

// What the turn asks of the 3D views, which build on the conversation: the
// 3D head's window is on show (a typed turn waits for its blink), a line is
// being typed in the desktop view (talkative mode holds back), and the dream
// view follows the reply in the memory. The program that composes the
// windows sets them (app/Compose.cpp); unset, there are no 3D views.
struct TurnViewsComposer {
  bool (*HeadShown)() = nullptr;
  bool (*DesktopLineTyped)() = nullptr;
  void (*FollowReplyInDream)() = nullptr;
};
inline TurnViewsComposer ComposeTurnViews;
