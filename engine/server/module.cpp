/*
 * Provides the entry points through which COM and an installer use the library: handing out the
 * class object, telling whether the library can be unloaded, and writing or removing its registry
 * entries. A client's request goes from DllGetClassObject to one shared class factory, which
 * passes creation on to CZUQAiEngine::Create. Registration runs through chained Writer calls under
 * a classes root chosen from g_userRegistration when the Writer is made. DllInstall sets that flag
 * before it registers, and it stays set until ResetRegistrationTarget.
 */
#include "server/module.h"

#include <dlfcn.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "base/registry/registry.h"
#include "server/object.h"

namespace zuq::server {
namespace {

// Unloading is allowed only at zero. References to the class factory do not count here; LockServer
// does.
std::atomic<long> g_lockCount{0};
std::atomic<bool> g_userRegistration{false};

class ClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The module holds the class object for its whole life.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // Reaching zero deletes nothing, because the object is a static of Factory().
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    return CZUQAiEngine::Create(outer, riid, ppv);
  }
  // Each lock needs its matching unlock, or DllCanUnloadNow keeps answering S_FALSE.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      LockModule();
    else
      UnlockModule();
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

std::mutex g_factoryMutex;
std::atomic<ClassFactory*> g_factory{nullptr};

ClassFactory* Factory() {
  // The acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees a constructed object.
  ClassFactory* f = g_factory.load(std::memory_order_acquire);
  if (f) return f;
  std::lock_guard<std::mutex> lock(g_factoryMutex);
  // Another thread may have stored it while this one waited for the mutex; the mutex already gives
  // the ordering, so relaxed is enough.
  f = g_factory.load(std::memory_order_relaxed);
  if (!f) {
    static ClassFactory instance;
    f = &instance;
    g_factory.store(f, std::memory_order_release);
  }
  return f;
}

// --- Registration -----------------------------------------------------------
using vexa::registry::Root;

struct Target {
  Root root;
  std::string classes;  // the classes root inside that hive
};

Target RegistrationTarget() {
  // Both roots end in a backslash because Writer appends key names to them directly.
  if (g_userRegistration) return {Root::CurrentUser, "Software\\Classes\\"};
  return {Root::LocalMachine, "Software\\Classes\\"};
}

// Registry failures carry no code of their own here; they are reported as the
// access failure Windows gives for a key that cannot be written.
HRESULT Checked(bool ok) { return ok ? S_OK : E_ACCESSDENIED; }

// Keeps the first failure of a chain: after it Str and Key write nothing more, and result()
// returns it.
class Writer {
 public:
  explicit Writer(Target t) : t_(std::move(t)) {}
  Writer& Str(const std::string& key, std::string_view name, std::string_view value) {
    if (SUCCEEDED(hr_)) hr_ = Checked(vexa::registry::WriteString(t_.root, t_.classes + key, name, value));
    return *this;
  }
  Writer& Key(const std::string& key) {
    if (SUCCEEDED(hr_)) hr_ = Checked(vexa::registry::CreateKey(t_.root, t_.classes + key));
    return *this;
  }
  Writer& Delete(const std::string& key) {
    // Runs even after a failure, so that unregistering removes as much as it can. If the first of
    // three deletes fails, the other two are still tried and the first error is returned.
    const HRESULT hr = Checked(vexa::registry::DeleteKey(t_.root, t_.classes + key));
    if (SUCCEEDED(hr_)) hr_ = hr;
    return *this;
  }
  HRESULT result() const { return hr_; }

 private:
  Target t_;
  HRESULT hr_ = S_OK;
};

const std::string kAppId = vexa::com::GuidToString(APPID_ZUQAi);
const std::string kClsid = vexa::com::GuidToString(CLSID_ZUQAiEngine);
const std::string kLibId = vexa::com::GuidToString(LIBID_ZUQAiLib);
constexpr std::string_view kClassName = "ZUQAiEngine Class";

HRESULT RegisterAppId() {
  return Writer(RegistrationTarget())
      .Str("AppID\\" + kAppId, "", "ZUQAi")
      .Str("AppID\\ZUQAi.DLL", "AppID", kAppId)
      .result();
}

HRESULT UnregisterAppId() {
  return Writer(RegistrationTarget()).Delete("AppID\\" + kAppId).Delete("AppID\\ZUQAi.DLL").result();
}

HRESULT UpdateRegistry(bool doRegister) {
  Writer w(RegistrationTarget());
  const std::string progId = kZUQAiProgId;
  const std::string indep = kZUQAiVersionIndependentProgId;
  const std::string clsidKey = "CLSID\\" + kClsid;
  // Decided before the module path is looked up, as removal does not need it.
  if (!doRegister) return w.Delete(progId).Delete(indep).Delete(clsidKey).result();

  const std::string path = ModulePath();
  // Checked before this function's first write, so a missing path leaves the class entries as they
  // were.
  if (path.empty()) return E_UNEXPECTED;
  // The CLSID key is deleted before it is filled again, so that values of an earlier registration
  // do not linger; the delete must stay ahead of the writes beneath that key.
  return w.Str(progId, "", kClassName)
      .Str(progId + "\\CLSID", "", kClsid)
      .Str(indep, "", kClassName)
      .Str(indep + "\\CLSID", "", kClsid)
      .Str(indep + "\\CurVer", "", progId)
      .Delete(clsidKey)
      .Str(clsidKey, "", kClassName)
      .Str(clsidKey + "\\ProgID", "", progId)
      .Str(clsidKey + "\\VersionIndependentProgID", "", indep)
      .Key(clsidKey + "\\Programmable")
      .Str(clsidKey + "\\InprocServer32", "", path)
      .Str(clsidKey + "\\InprocServer32", "ThreadingModel", "Apartment")
      .Str(clsidKey + "\\TypeLib", "", kLibId)
      .result();
}

// "user" in any letter case, and nothing after it.
bool IsUserCommandLine(LPCOLESTR cmd) {
  if (!cmd) return false;
  static constexpr char16_t kUser[] = u"user";
  // The fifth step compares the terminating zero: "USER" matches, "users" fails there, and "us"
  // fails at its own end without reading past it.
  for (int i = 0; i < 5; ++i) {
    char16_t c = cmd[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kUser[i]) return false;
    if (c == 0) break;
  }
  return true;
}

}  // namespace

void LockModule() { ++g_lockCount; }
void UnlockModule() { --g_lockCount; }
long ModuleLockCount() { return g_lockCount.load(); }

std::string ModulePath() {
  Dl_info info{};
  // Any address inside this library would do; dladdr reports the file it was loaded from.
  if (!::dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) || !info.dli_fname) return {};
  char resolved[PATH_MAX];
  // Makes the path absolute with links resolved, so the registered value does not depend on the
  // current directory.
  if (!::realpath(info.dli_fname, resolved)) return {};
  return resolved;
}

void ResetRegistrationTarget() { g_userRegistration = false; }

}  // namespace zuq::server

using namespace zuq::server;

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!(rclsid == CLSID_ZUQAiEngine)) return CLASS_E_CLASSNOTAVAILABLE;
  // The reference that QueryInterface adds belongs to the caller.
  return Factory()->QueryInterface(riid, ppv);
}

HRESULT DllCanUnloadNow() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

// Windows switches the thread locale around self-registration; the texts
// written here do not depend on a locale, so nothing is switched.
HRESULT DllRegisterServer() {
  HRESULT hr = RegisterAppId();
  if (FAILED(hr)) return hr;
  return UpdateRegistry(true);
}

HRESULT DllUnregisterServer() {
  const HRESULT hr = UpdateRegistry(false);
  // Runs whatever the first step returned; when both fail, the first error is reported.
  const HRESULT hr2 = UnregisterAppId();
  return FAILED(hr) ? hr : hr2;
}

HRESULT DllInstall(BOOL bInstall, LPCOLESTR pszCmdLine) {
  if (IsUserCommandLine(pszCmdLine)) g_userRegistration = true;
  if (bInstall) {
    const HRESULT hr = DllRegisterServer();
    // Takes back a partly written registration; the caller still gets the error of the
    // registration, not that of the cleanup.
    if (FAILED(hr)) DllUnregisterServer();
    return hr;
  }
  return DllUnregisterServer();
}
