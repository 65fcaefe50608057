/*
 * Shows a message through the hook when one is set; otherwise converts text and caption to CP-1252
 * bytes for the host's box.
 */
#include "common/Notice.h"

#include <QCoreApplication>

#include <string>

#include "base/cp1252.h"

NoticeBoxHook NoticeBox = nullptr;

int Notice(const QString& text, int flags, const QString& caption) {
  if (NoticeBox) return NoticeBox(text, flags, caption);
  const QString title = caption.isEmpty() ? QCoreApplication::applicationName() : caption;
  return vexa::ShowMessageBox(vexa::Utf16ToCp1252(text.toStdU16String()), vexa::Utf16ToCp1252(title.toStdU16String()),
                              flags);
}
