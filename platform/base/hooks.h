// Host hooks shared by everything loaded in one process: the message pump the
// engine drains while it works, the presenter of its message boxes, and the
// log its warnings go to.
//
// With no host the pump does nothing, and a message box or a warning prints to
// stderr. VexaDesk installs a pump that processes Qt events and a
// presenter that shows a real box; tests install recorders.
#pragma once

#include <functional>
#include <string>

namespace vexa {

using PumpHook = std::function<void()>;
// caption, text (both CP-1252), flags (Windows MB_* values) -> button id (IDOK = 1).
using MessageBoxHook = std::function<int(const std::string& caption, const std::string& text, int flags)>;

// Installs the pump; an empty function removes it. Returns the previous hook.
PumpHook SetMessagePump(PumpHook hook);
// Runs the pump, at most about once per millisecond; a call in between returns
// at once. `force` runs it regardless of the throttle.
void PumpMessages(bool force = false);

MessageBoxHook SetMessageBoxPresenter(MessageBoxHook hook);
int ShowMessageBox(const std::string& text, const std::string& caption, int flags = 0);

// category (the area, "zuqai.core"), text -> the host's log.
using WarningHook = std::function<void(const char* category, const std::string& text)>;
WarningHook SetWarningLog(WarningHook hook);
// Logs what a failing step left undone, so that it is never skipped in
// silence.
void LogWarning(const char* category, const std::string& text);
// Within a handler: the text of the exception being handled ("unknown
// exception" for one that is no std::exception).
std::string CurrentExceptionText();

constexpr int kMbOk = 0x0;
constexpr int kMbOkCancel = 0x1;
constexpr int kMbYesNo = 0x4;
constexpr int kMbIconError = 0x10;
constexpr int kMbIconQuestion = 0x20;
constexpr int kMbIconWarning = 0x30;
constexpr int kMbIconInformation = 0x40;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

}  // namespace vexa
