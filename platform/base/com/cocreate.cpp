// Finding and loading in-process servers through the registry store.
#include <dlfcn.h>

#include <map>
#include <mutex>

#include "base/com/com.h"
#include "base/cp1252.h"
#include "base/registry/registry.h"

namespace {

using vexa::registry::Root;

std::mutex g_libsMutex;
// Libraries stay loaded for the life of the process, as they do under COM
// until someone asks for unused ones to be freed: objects they made may still
// be alive anywhere.
std::map<std::string, void*> g_libs;

HRESULT LoadServer(REFCLSID rclsid, DllGetClassObjectFn& entry) {
  const std::string key = "CLSID\\" + vexa::com::GuidToString(rclsid) + "\\InprocServer32";
  const auto path = vexa::registry::ReadString(Root::ClassesRoot, key, "");
  // Only a full path counts: a bare name would make the loader search for a
  // library by name, which is exactly what a registration is there to avoid.
  if (!path || path->empty() || path->front() != '/') return REGDB_E_CLASSNOTREG;

  std::lock_guard<std::mutex> lock(g_libsMutex);
  void*& handle = g_libs[*path];
  if (!handle) handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    g_libs.erase(*path);
    return CO_E_DLLNOTFOUND;
  }
  entry = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
  return entry ? S_OK : CO_E_ERRORINDLL;
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* /*pvReserved*/, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  DllGetClassObjectFn entry = nullptr;
  const HRESULT hr = LoadServer(rclsid, entry);
  if (FAILED(hr)) return hr;
  return entry(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  if (!factory) return E_UNEXPECTED;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  factory->Release();
  return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR progid, CLSID* clsid) {
  if (!progid || !clsid) return E_INVALIDARG;
  const std::string key = vexa::Utf16ToUtf8(progid) + "\\CLSID";
  const auto text = vexa::registry::ReadString(Root::ClassesRoot, key, "");
  if (!text || !vexa::com::GuidFromString(*text, *clsid)) return CO_E_CLASSSTRING;
  return S_OK;
}
