// The interface of the small in-process server the COM tests load.
#pragma once

#include "base/com/com.h"

constexpr CLSID CLSID_TestAdder = {0x6d1c2a11, 0x4b1e, 0x4f0a, {0x9a, 0x31, 0x02, 0x5e, 0x77, 0x10, 0xc4, 0x01}};
constexpr IID IID_IAdder = {0x6d1c2a12, 0x4b1e, 0x4f0a, {0x9a, 0x31, 0x02, 0x5e, 0x77, 0x10, 0xc4, 0x01}};

class IAdder : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) = 0;

 protected:
  ~IAdder() = default;
};
