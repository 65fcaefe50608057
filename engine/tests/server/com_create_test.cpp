// A host's view: the built library registered for the user and created
// through CoCreateInstance, as VexaDesk does it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include "base/registry/registry.h"
#include "base/tests/registry_sandbox.h"
#include "zuqai.h"

namespace {

using CreateTest = RegistrySandbox;

// VEXA_BINARY_DIR has to be a string literal, since it is joined to the rest of the path at
// compile time.
const char kLibrary[] = VEXA_BINARY_DIR "/lib/libZUQAi.so";

TEST_F(CreateTest, AHostCreatesTheRegisteredEngineAndObjectsShareOneState) {
  void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto install = reinterpret_cast<DllInstallFn>(dlsym(lib, "DllInstall"));
  auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(lib, "DllCanUnloadNow"));
  ASSERT_TRUE(install && canUnload);
  // The word "user" sends the registration to the current user's classes. The read below goes
  // through ClassesRoot, the view that a class lookup uses.
  ASSERT_EQ(install(1, u"user"), S_OK);
  char real[PATH_MAX];
  // The registered path is compared in its resolved form, so links and relative parts in the build
  // path do not matter.
  ASSERT_NE(realpath(kLibrary, real), nullptr);
  EXPECT_EQ(vexa::registry::ReadString(vexa::registry::Root::ClassesRoot,
                                       "CLSID\\" + vexa::com::GuidToString(CLSID_ZUQAiEngine) + "\\InprocServer32", ""),
            real);

  IZUQAiEngine* a = nullptr;
  IZUQAiEngine* b = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ZUQAiEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IZUQAiEngine,
                             reinterpret_cast<void**>(&a)),
            S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_ZUQAiEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IZUQAiEngine,
                             reinterpret_cast<void**>(&b)),
            S_OK);
  EXPECT_NE(a, b);
  EXPECT_EQ(canUnload(), S_FALSE);

  // Exactly IUnknown, IDispatch and IZUQAiEngine, with one identity.
  IUnknown* unk = nullptr;
  IDispatch* disp = nullptr;
  ASSERT_EQ(a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
  ASSERT_EQ(a->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
  // IZUQAiEngine extends IDispatch directly, so both interfaces share one pointer.
  EXPECT_EQ(static_cast<void*>(disp), static_cast<void*>(a));
  // Starts out non-null so that the check below proves a refused QueryInterface clears the
  // caller's pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(a->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(a->QueryInterface(IID_ITypeInfo, &none), E_NOINTERFACE);
  // Both extra references must go before a is released, because that release is expected to return
  // exactly 0.
  disp->Release();
  unk->Release();

  // A value put through one object is read through the other.
  vexa::com::Bstr name = vexa::com::Bstr::FromUtf8("Vexa");
  ASSERT_EQ(a->put_BotName(name.get()), S_OK);
  ASSERT_EQ(a->put_EgoValue(12), S_OK);
  vexa::com::Bstr got;
  ASSERT_EQ(b->get_BotName(got.out()), S_OK);
  EXPECT_EQ(got.utf8(), "Vexa");
  double ego = 0;
  ASSERT_EQ(b->get_EgoValue(&ego), S_OK);
  EXPECT_EQ(ego, 12);

  // The first object is gone here, but b still lives and keeps the library from reporting that it
  // can be unloaded.
  EXPECT_EQ(a->Release(), 0u);
  EXPECT_EQ(canUnload(), S_FALSE);
  EXPECT_EQ(b->Release(), 0u);
  EXPECT_EQ(canUnload(), S_OK);
  // Comes last because canUnload and the objects' code live in the library.
  dlclose(lib);
}

}  // namespace
