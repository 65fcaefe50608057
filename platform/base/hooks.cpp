/*
 * Keeps one pump, one message box presenter and one warning log for the process, all guarded by
 * one mutex. Callers copy a hook under the lock and run it after unlocking, so a hook may itself
 * call these functions without deadlock.
 */
#include "hooks.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>

namespace vexa {
namespace {

std::mutex g_hookMutex;
PumpHook g_pump;
MessageBoxHook g_box;
WarningHook g_warning;
// Per thread, so one thread's pumping does not throttle another's.
thread_local std::chrono::steady_clock::time_point t_lastPump{};

}  // namespace

PumpHook SetMessagePump(PumpHook hook) {
  std::lock_guard lock(g_hookMutex);
  std::swap(g_pump, hook);
  return hook;
}

void PumpMessages(bool force) {
  PumpHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    if (!g_pump) return;
    hook = g_pump;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - t_lastPump < std::chrono::milliseconds(1)) return;
  // Set before the hook runs, so an unforced call from inside it is throttled too.
  t_lastPump = now;
  hook();
}

MessageBoxHook SetMessageBoxPresenter(MessageBoxHook hook) {
  std::lock_guard lock(g_hookMutex);
  std::swap(g_box, hook);
  return hook;
}

int ShowMessageBox(const std::string& text, const std::string& caption, int flags) {
  MessageBoxHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_box;
  }
  if (hook) return hook(caption, text, flags);
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  // The low four bits select the buttons: 0x24 (yes/no with question icon) gives 4, answered with
  // yes.
  return (flags & 0xF) == kMbYesNo ? kIdYes : kIdOk;
}

WarningHook SetWarningLog(WarningHook hook) {
  std::lock_guard lock(g_hookMutex);
  std::swap(g_warning, hook);
  return hook;
}

void LogWarning(const char* category, const std::string& text) {
  WarningHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_warning;
  }
  if (hook) return hook(category, text);
  std::fprintf(stderr, "%s: %s\n", category, text.c_str());
}

std::string CurrentExceptionText() {
  try {
    // Rethrows the current exception to learn its type; with none active this would terminate the
    // program.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace vexa
