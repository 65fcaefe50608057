// CZUQAiEngine: the COM object behind ZUQAiEngine. It holds nothing but its
// reference count and its outer object; every member works on the engine's
// module globals, so all objects of a process share one engine.
//
// The object can be aggregated: it then delegates IUnknown to the outer
// object and hands its own, non-delegating IUnknown to the class factory.
#pragma once

#include <atomic>
#include <cstdint>

#include "zuqai.h"

namespace zuq::server {

class CZUQAiEngine final : public IZUQAiEngine {
 public:
  // Creates an object and asks it for `riid`. An outer object may only ask
  // for IUnknown (CLASS_E_NOAGGREGATION otherwise).
  static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);

  // IUnknown (delegating to the outer object when aggregated)
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch, served from the interface's type information
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                          DISPID* rgDispId) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // IZUQAiEngine
#define ZUQAI_DECLARE_OVERRIDE(kind, name, dispid, params) \
  HRESULT STDMETHODCALLTYPE ZUQAI_VTNAME(kind, name)       \
  params override;
  ZUQAI_ENGINE_MEMBERS(ZUQAI_DECLARE_OVERRIDE)
#undef ZUQAI_DECLARE_OVERRIDE

 private:
  explicit CZUQAiEngine(IUnknown* outer);
  ~CZUQAiEngine();

  // The identity of the object: its own IUnknown, whose count keeps it alive.
  class Inner final : public IUnknown {
   public:
    explicit Inner(CZUQAiEngine* self) : self_(self) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

   private:
    CZUQAiEngine* self_;
  };

  Inner inner_;
  IUnknown* outer_;  // the outer object, or &inner_
  std::atomic<ULONG> refs_{1};
};

// The member conventions for numbers: truncation toward zero, keeping the
// low 16 bits for a 16-bit engine value (70000 gives 4464).
std::int32_t TruncateToInt32(double value);
std::int16_t TruncateToInt16(double value);

// Independence on its 0..20 scale, kept as the two theme multipliers.
void SetIndependence(double x);
double Independence();

}  // namespace zuq::server
