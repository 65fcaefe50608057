// Texts handed to the engine: a QString as a BSTR that the caller owns for
// the length of the call.
#pragma once

#include <QString>

#include "base/com/com.h"

inline vexa::com::Bstr EngineBstr(const QString& text) {
  return vexa::com::Bstr(vexa::com::BstrFromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()))));
}

// A text for the members that take a string by reference (BSTR*) and only
// read it: engine->LoadZUQSettings(BstrArg(text)).
class BstrArg {
 public:
  explicit BstrArg(const QString& text) : owned_(EngineBstr(text)), raw_(owned_.get()) {}
  operator BSTR*() { return &raw_; }

 private:
  vexa::com::Bstr owned_;
  BSTR raw_;
};
